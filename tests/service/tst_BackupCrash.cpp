#include "database/ClassConnectionBaseUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "service/ClassBackupUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>

// Backup and restore killed with SIGKILL at many points: at the start of
// every step, and at moments spread over a whole run (inside the backup and
// the restore). After every kill the database opens and holds the rows it
// held, and the backup of the first run is still there and restores with
// gbak (firebird3.0-utils), the engine's own tool and not this program. The
// run itself is a child process of this program (childRun).

namespace {

const char *kChildMark = "QV_BACKUP_CRASH_CHILD";
const char *kKillAt = "QV_BACKUP_KILL_AT";
constexpr int kRows = 3000;

const QStringList kSteps = {"check",   "disconnect", "backup",    "clear", "restore",
                            "replace", "keep",       "reconnect", "done"};

std::unique_ptr<TIBDatabase> Attach(const QString &path, QString *error)
{
    auto db = std::make_unique<TIBDatabase>();
    db->DatabaseName = path;
    db->Params = TIBDatabase::StandardParams(QStringLiteral("vortexpig"));
    try {
        db->Open();
    } catch (const std::exception &e) {
        *error = ExceptionText(e);
        return nullptr;
    }
    return db;
}

} // namespace

class TestBackupCrash : public QObject {
    Q_OBJECT

    // Runs childRun in a new process; kills it after killAfterMs unless
    // negative. Returns the elapsed time; output in *output.
    qint64 RunChild(const QString &home, const QString &killAt, int killAfterMs, QString *output, bool *finished)
    {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kChildMark), QStringLiteral("1"));
        env.insert(QStringLiteral("QUORVANEL_HOME"), home);
        if (!killAt.isEmpty())
            env.insert(QString::fromLatin1(kKillAt), killAt);
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childRun")});
        child.waitForStarted(10000);
        if (killAfterMs >= 0) {
            if (!child.waitForFinished(killAfterMs))
                child.kill(); // SIGKILL
        }
        child.waitForFinished(60000);
        *output = QString::fromLocal8Bit(child.readAll());
        *finished = child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
        return timer.elapsed();
    }

    // The database opens and holds kRows streets; false with the reason.
    bool Intact(const QString &path, QString *why)
    {
        if (!QFileInfo::exists(path)) {
            *why = QStringLiteral("the database file is gone");
            return false;
        }
        auto db = Attach(path, why);
        if (!db)
            return false;
        auto c = TClassConnectionBase::CreateFor(db.get());
        const int rows = c->GetValue(QStringLiteral("select count(*) from street")).toInt();
        const QString last =
            c->GetValue(QStringLiteral("select max(street_id) || ' ' || min(name) from street")).toString();
        c.reset();
        db->Close();
        if (rows != kRows || last != QStringLiteral("2999 Улица 0")) {
            *why = QStringLiteral("%1 rows, last %2").arg(rows).arg(last);
            return false;
        }
        return true;
    }

    // The backup restores with gbak into a new database that holds kRows
    // streets; false with the reason.
    bool BackupRestores(const QString &backup, const QString &scratch, QString *why)
    {
        const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
        if (gbak.isEmpty()) {
            *why = QStringLiteral("gbak (firebird3.0-utils) is not installed");
            return false;
        }
        QFile::remove(scratch);
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(gbak, {QStringLiteral("-c"), QStringLiteral("-user"), QStringLiteral("SYSDBA"),
                          QStringLiteral("-password"), QStringLiteral("vortexpig"), backup, scratch});
        if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
            *why = QStringLiteral("gbak cannot restore %1: %2").arg(backup, QString::fromLocal8Bit(tool.readAll()));
            return false;
        }
        const bool intact = Intact(scratch, why);
        QFile::remove(scratch);
        return intact;
    }

private Q_SLOTS:
    void initTestCase() { RegisterStandardConnections(); }

    // The child: one backup and restore of the folder's database, killing
    // itself at the start of the step named in the environment.
    void childRun()
    {
        if (!qEnvironmentVariableIsSet(kChildMark))
            QSKIP("runs as a child of killedAtManyPoints");
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        QString error;
        auto db = Attach(settings->DBParam->DatabasePath, &error);
        QVERIFY2(db, qPrintable(error));
        auto main = TClassConnectionBase::CreateFor(db.get());
        TClassBackup backup(*settings, *main);
        const QString killAt = qEnvironmentVariable(kKillAt);
        backup.OnStep = [&](const QString &step) {
            if (step == killAt)
                std::raise(SIGKILL);
        };
        QString errorText;
        backup.RunBackupRestore(errorText);
        QVERIFY2(errorText.isEmpty(), qPrintable(errorText + backup.Errors().GetText()));
        main.reset();
        db->Close();
    }

    void killedAtManyPoints()
    {
        if (qEnvironmentVariableIsSet(kChildMark))
            QSKIP("the parent's case");
        TTestDatabase database;
        QVERIFY2(database.CreateFromTemplate(), qPrintable(database.Error));
        {
            auto c = TClassConnectionBase::CreateFor(&database.Database());
            c->SetSQL(
                QStringLiteral("insert into street (city_id,street_id,name,sokr) values ('37000001000',:s,:n,'ул')"));
            for (int i = 0; i < kRows; ++i) {
                c->SetParamValue(QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("s"));
                c->SetParamValue(QStringLiteral("Улица %1").arg(i), QStringLiteral("n"));
                QVERIFY(c->Execute());
            }
            QVERIFY(c->Commit());
        }
        database.Database().Close();
        const QString home = database.Folder().Path();
        const QString path = database.FilePath();

        // A whole run first: it must pass, and its length spreads the kills.
        QString output;
        bool finished = false;
        const qint64 whole = RunChild(home, QString(), -1, &output, &finished);
        QVERIFY2(finished, qPrintable(output));
        QString why;
        QVERIFY2(Intact(path, &why), qPrintable(why));
        const QString backup =
            home + QStringLiteral("BackUp/") + QFileInfo(path).completeBaseName() + QStringLiteral(".gbk");
        const QString scratch = home + QStringLiteral("restored-by-gbak.fdb");
        QVERIFY2(BackupRestores(backup, scratch, &why), qPrintable(why));

        QStringList points;
        for (const QString &step : kSteps)
            points.append(QStringLiteral("step ") + step);
        for (int i = 1; i <= 12; ++i)
            points.append(QStringLiteral("after %1 ms").arg(whole * i / 13));
        for (const QString &point : std::as_const(points)) {
            const bool atStep = point.startsWith(QLatin1String("step "));
            RunChild(home, atStep ? point.mid(5) : QString(), atStep ? -1 : point.mid(6).section(' ', 0, 0).toInt(),
                     &output, &finished);
            QVERIFY2(Intact(path, &why), qPrintable(point + QStringLiteral(": ") + why));
            QVERIFY2(BackupRestores(backup, scratch, &why), qPrintable(point + QStringLiteral(": ") + why));
        }

        // And the next run after all that goes through.
        RunChild(home, QString(), -1, &output, &finished);
        QVERIFY2(finished, qPrintable(output));
        QVERIFY2(Intact(path, &why), qPrintable(why));
        QVERIFY2(BackupRestores(backup, scratch, &why), qPrintable(why));
        QCOMPARE(
            QDir(home + QStringLiteral("BackUp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{QFileInfo(backup).fileName()});
    }
};

QTEST_GUILESS_MAIN(TestBackupCrash)
#include "tst_BackupCrash.moc"
