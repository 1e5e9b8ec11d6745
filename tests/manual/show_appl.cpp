// A look at the application screens on a fresh test database with a few
// applications of one institution: unprocessed (yellow status), processed
// (green), a detachment (reddish type), one without sector (sky blue), one
// whose sector is not in the registry (blue) and a child in an adults'
// sector (red age). "list" shows the list with its filter panel; "edit"
// the editor of a stored application; "new" the editor of a new one. Not a
// test; run it by hand under a virtual screen (see show_lists.cpp):
//
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm -f /tmp/twmrc & T=$!; sleep 1;
//       ./show_appl list 7 & sleep 5; import -window root /tmp/appl.png; wait $!; kill $T'
//
// The window closes itself after the given seconds.
#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/screens/applications/FormMAApplEditUnit.h"
#include "ui/screens/applications/FormMAApplUnit.h"

#include <QApplication>
#include <QDate>
#include <QLocale>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("list");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 5;

    TWidgetsUi ui;
    SetUi(&ui);
    TTestDatabase test;
    if (!test.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    const QString child = QDate::currentDate().addYears(-9).toString(Qt::ISODate);
    const QString recent = QDate::currentDate().addDays(-3).toString(Qt::ISODate);
    auto c = TClassConnectionBase::CreateFor(&test.Database());
    const QStringList rows = {
        QStringLiteral(
            "insert into lpu (npp,nppprev,nppprev2,name,fomc,master) values (1,0,0,'Кварсельский район',1,0)"),
        QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,fomc,master) values "
                       "(5,1,1,'ОБУЗ Городская поликлиника № 5',1,1)"),
        QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                       "('{AAAAAAAA-0000-0000-0000-000000000007}',5,7,'СЕДЬМОЙ',1,0)"),
        QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                       "('{AAAAAAAA-0000-0000-0000-000000000003}',5,3,'ДЕТСКИЙ',2,1)"),
    };
    // status, type, sector type, sector number, surname, name, patronymic, sex, birth, date, note.
    const QStringList appls = {
        QStringLiteral("0,1,1,7,'ИВАНОВ','ИВАН','ИВАНОВИЧ',1,'1980-05-17','%1','по справке'"),
        QStringLiteral("1,1,1,7,'ПЕТРОВА','АННА','СЕРГЕЕВНА',0,'1975-03-05','2024-05-15',null"),
        QStringLiteral("0,2,null,null,'Д''АРТАНЬЯН','ШАРЛЬ','',1,'1990-01-01','%1','ошибочное прикрепление'"),
        QStringLiteral("0,1,null,null,'СИДОРОВ','ПЁТР','ПЕТРОВИЧ',1,'1966-11-02','%1',null"),
        QStringLiteral("1,1,2,9,'КУЗНЕЦОВА','МАРИЯ','ИВАНОВНА',0,'2001-07-30','2024-04-02',null"),
        QStringLiteral("0,1,1,7,'СМИРНОВ','ДМИТРИЙ','ОЛЕГОВИЧ',1,'%2','%1','ребенок на взрослом участке'"),
    };
    int n = 0;
    QStringList all = rows;
    for (const QString &a : appls) {
        ++n;
        const QString policy = QString::number(n) + QStringLiteral("123456789012345");
        all << QStringLiteral("insert into ma_appl (guid,lpunpp,status,rtype,sectype_id,idsect,fam,im,ot,w,dr,d_at,cmt,"
                              "vpolis,spolis,npolis,n_at) values ('{00000000-0000-0000-0000-00000000000%1}',5,%2,3,"
                              "null,'%3','%1')")
                   .arg(QString::number(n),
                        QString(a).replace(QStringLiteral("%1"), recent).replace(QStringLiteral("%2"), child), policy);
    }
    for (const QString &sql : std::as_const(all)) {
        if (!c->ExecuteDirect(sql)) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(c->Errors().GetText()));
            return 1;
        }
    }
    c->Commit();

    TClassLpu lpu;
    lpu.SetConnection(&test.Database());
    lpu.SetQueryIndex(1);
    lpu.Load(5);
    std::unique_ptr<TFormBase> form;
    if (what == QLatin1String("list")) {
        auto list = MakeObject<TFormMAAppl>();
        list->SetData(&test.Database());
        list->Lpu().Assign(&lpu);
        form = std::move(list);
    } else {
        auto edit = MakeObject<TFormMAApplEdit>();
        edit->SetData(&test.Database());
        edit->LpuCode = 5;
        if (what == QLatin1String("edit"))
            edit->Guid = QStringLiteral("{00000000-0000-0000-0000-000000000001}");
        form = std::move(edit);
    }
    QTimer::singleShot(seconds * 1000, form.get(), [&form] { form->reject(); });
    form->exec();
    return 0;
}
