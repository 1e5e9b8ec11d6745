// Cold start of the program against a bare attach of the same database.
//
// Each start is a process of its own (this program run again with "program"
// or "attach"), so every one pays for loading the engine and the libraries,
// as a user's start does. The parent times each child from its launch to the
// line "ready" on its output:
//   program  the program's own run (RunProgram, as main.cpp runs it) with
//            the real main window and the Widgets user interface,
//            offscreen: locale, single-instance lock, settings, every
//            start-up check, run records; ready when the main window is
//            exposed;
//   attach   a bare QIBASE attach of the same file; ready once attached;
//   window   an empty window of the toolkit, no database: what the toolkit
//            alone costs of the program's time.
// The database has its reference tables filled and the one-time notice is
// marked as seen, so no start-up message waits for the user.

#include "app/ProgramRunUnit.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/DatabaseDefaultsUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/screens/mainwindow/main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlDatabase>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRuns = 15;

// The program's own run, with a watch that says "ready" once the main
// window is exposed and then closes it.
int RunWatchedProgram(int argc, char *argv[])
{
    return RunProgram(argc, argv, [](QApplication &app) {
        auto *watch = new QTimer(&app);
        QObject::connect(watch, &QTimer::timeout, watch, [watch] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *form = qobject_cast<TFormMain *>(w))
                    if (form->isVisible() && form->windowHandle() && form->windowHandle()->isExposed()) {
                        std::printf("ready\n");
                        std::fflush(stdout);
                        watch->stop();
                        form->close();
                    }
        });
        watch->start(0);
    });
}

int RunAttach(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    FirebirdApi::PrepareEnvironment();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), QStringLiteral("bare"));
        db.setDatabaseName(QString::fromLocal8Bit(qgetenv("QUORVANEL_HOME")) + QStringLiteral("/quorvanel.gdb"));
        db.setUserName(DatabaseDefaults::UserName());
        db.setPassword(DatabaseDefaults::Password());
        if (!db.open())
            return 1;
        std::printf("ready\n");
        std::fflush(stdout);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("bare"));
    FirebirdApi::Shutdown();
    return 0;
}

int RunWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1024, 700);
    window.show();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
        if (window.windowHandle() && window.windowHandle()->isExposed()) {
            std::printf("ready\n");
            std::fflush(stdout);
            watch.stop();
            window.close();
        }
    });
    watch.start(0);
    return QApplication::exec();
}

// Milliseconds from launch to "ready"; negative when the child failed.
double TimeChild(const QString &mode)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {mode});
    double ready = -1;
    while (child.state() != QProcess::NotRunning || child.bytesAvailable() > 0) {
        if (child.canReadLine() || child.waitForReadyRead(20000)) {
            if (child.readLine().trimmed() == "ready") {
                ready = static_cast<double>(timer.nsecsElapsed()) / 1e6;
                break;
            }
        } else {
            break;
        }
    }
    child.waitForFinished(20000);
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return -1;
    return ready;
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

bool PrepareFolder(TTestProgramFolder &folder)
{
    const QString path = folder.File(QStringLiteral("quorvanel.gdb"));
    if (!QFile::copy(TTestDatabase::TemplatePath(), path))
        return false;
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        TIBDatabase db;
        db.DatabaseName = path;
        db.Params = TIBDatabase::StandardParams(DatabaseDefaults::Password());
        db.Open();
        auto c = TClassConnectionBase::CreateFor(&db);
        const QStringList statements = {
            QStringLiteral("insert into lpu (npp, name, master) values (1, 'Поликлиника', 1)"),
            QStringLiteral("insert into city (city_id, name, sokr) values ('77000000000', 'Город', 'г')"),
            QStringLiteral("insert into street (city_id, street_id, name, sokr, street_npp) "
                           "values ('77000000000', '0001', 'Ленина', 'ул', 1)")};
        for (const QString &s : statements)
            if (!c->Execute(s))
                return false;
        c->Commit();
    }
    auto settings = MakeObject<TClassMainSettings>();
    return settings->WriteParam(QStringLiteral("Notice"), QStringLiteral("v1_2_0_1"), QStringLiteral("1"));
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "program") == 0)
        return RunWatchedProgram(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "attach") == 0)
        return RunAttach(argc, argv);
    if (argc > 1 && qstrcmp(argv[1], "window") == 0)
        return RunWindow(argc, argv);

    QCoreApplication app(argc, argv);
    FirebirdApi::PrepareEnvironment();
    TTestProgramFolder folder;
    if (!PrepareFolder(folder)) {
        std::fprintf(stderr, "cannot prepare the program folder\n");
        return 1;
    }

    QList<double> program;
    QList<double> attach;
    QList<double> window;
    // Alternating, so that a busy moment of the machine hits both alike.
    for (int i = 0; i < kRuns; ++i) {
        const double p = TimeChild(QStringLiteral("program"));
        const double a = TimeChild(QStringLiteral("attach"));
        const double w = TimeChild(QStringLiteral("window"));
        if (p < 0 || a < 0 || w < 0) {
            std::fprintf(stderr, "a start failed (program %.1f, attach %.1f, window %.1f)\n", p, a, w);
            return 1;
        }
        program << p;
        attach << a;
        window << w;
    }
    const double p = Median(program);
    const double a = Median(attach);
    std::printf("cold start to the main window   %8.1f ms (median of %d)\n", p, kRuns);
    std::printf("bare embedded attach            %8.1f ms (median of %d)\n", a, kRuns);
    std::printf("empty toolkit window            %8.1f ms (median of %d)\n", Median(window), kRuns);
    std::printf("ratio start / attach            %8.2f\n", p / a);
    FirebirdApi::Shutdown();
    return 0;
}
