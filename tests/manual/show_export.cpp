// A look at the exports' information window on a fresh test database with
// the program's own windows: the confirmation of a sector file ("sectors"
// and the kind 1, 2 or 3), of an application file ("appl" and the kind 1
// or 2), or the window of an export stopped by its checks ("overlap": two
// sectors of one age share a house). Not a test; run it by hand (twm must
// place windows by itself, or it holds the screen waiting for a click):
//
//     printf 'RandomPlacement\nUsePPosition "on"\n' > /tmp/twmrc
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm -f /tmp/twmrc & T=$!; sleep 1;
//       ./show_export sectors 2 6 & sleep 4; import -window root /tmp/export.png; wait $!; kill $T'
//
// Every window waiting for the user is cancelled after the given seconds,
// so the export ends without a file.
#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "exchange/UnitUploadSector.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/WidgetsUiUnit.h"

#include <QApplication>
#include <QDialog>
#include <QLocale>
#include <QTimer>
#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sectors");
    const int kind = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 2;
    const int seconds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 5;

    TWidgetsUi ui;
    SetUi(&ui);
    TTestDatabase test;
    if (!test.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    auto c = TClassConnectionBase::CreateFor(&test.Database());
    QStringList rows = {
        QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,okato,ogrn,fomc,master,adress) values "
                       "(26,0,0,'ОБУЗ Городская поликлиника № 1','24401000000','1023700000026',1,1,"
                       "'г. Кварсель, ул. Ленина, 1')"),
        QStringLiteral("insert into city (city_id,name,sokr) values ('37000001000','Кварсель','г')"),
        QStringLiteral("insert into street (city_id,street_id,name,sokr) values ('37000001000','0001','Ленина','ул')"),
        QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval,dateins) values "
                       "(26,'11223344595','ИВАНОВ','ПЕТР','ИВАНОВИЧ','1970-05-01',1,current_timestamp)"),
        QStringLiteral("insert into ma_dept (lpunpp,dept_id,name,dateins) values "
                       "(26,'1','Основное подразделение',current_timestamp)"),
        QStringLiteral("insert into ma_sector (guid,lpunpp,sectype_id,idsect,namesect,atp,doct_ss,dept_id,numexport,"
                       "dateins) values ('{A0000000-0000-4000-8000-000000000001}',26,1,5,'ТЕРАПИЯ 5',0,'11223344595',"
                       "'1',0,current_timestamp)"),
        QStringLiteral("insert into ma_sector (guid,lpunpp,sectype_id,idsect,namesect,atp,doct_ss,dept_id,numexport,"
                       "dateins) values ('{A0000000-0000-4000-8000-000000000002}',26,1,6,'ТЕРАПИЯ 6',0,'11223344595',"
                       "'1',0,current_timestamp)"),
        QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                       "('{A0000000-0000-4000-8000-000000000001}',26,'37000001000','0001',1,'')"),
        QStringLiteral("insert into ma_appl (guid,lpunpp,rtype,vpolis,npolis,fam,im,w,dr,d_at,status,numexport,"
                       "sectype_id,idsect) values ('{B0000000-0000-4000-8000-000000000001}',26,1,3,'3750000000000001',"
                       "'СИДОРОВА','МАРИЯ',2,'1981-02-03','2024-03-01',0,0,1,5)"),
    };
    if (which == QLatin1String("overlap"))
        rows << QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                               "('{A0000000-0000-4000-8000-000000000002}',26,'37000001000','0001',1,'')");
    for (const QString &row : rows) {
        if (!c->Execute(row)) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(row), qPrintable(c->Errors().GetText()));
            return 1;
        }
    }
    c->Commit();
    auto lpu = MakeObject<TClassLpu>(&test.Database());
    if (!lpu->Load(26)) {
        std::fprintf(stderr, "%s\n", qPrintable(lpu->Errors().GetText()));
        return 1;
    }

    // Whatever waits for the user is cancelled once it has been looked at.
    QTimer cancel;
    QObject::connect(&cancel, &QTimer::timeout, &cancel, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    cancel.start(seconds * 1000);

    auto settings = MakeObject<TClassMainSettings>();
    if (which == QLatin1String("appl"))
        UnitUploadSector::ExportApplFromMenu(lpu.get(), kind);
    else
        UnitUploadSector::ExportSectorsFromMenu(*settings, lpu.get(), kind);
    return 0;
}
