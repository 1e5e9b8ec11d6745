// A look at the two merge windows over a real merge file: a first program
// folder with two sectors, a doctor, a department and an application writes
// its merge files with the program's own export (file, checksum, schema,
// archive); a second program folder, where the institution holds a sector
// of the same type and number under another name and a sector whose name
// the file's second sector uses, opens "sectors" (Слияние участков) or
// "appl" (Слияние заявлений) and reads the archive into it. Not a test; run
// it by hand (twm must place windows by itself):
//
//     printf 'RandomPlacement\nUsePPosition "on"\n' > /tmp/twmrc
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm -f /tmp/twmrc & T=$!; sleep 1;
//       ./show_merge sectors 8 & sleep 6; import -window root /tmp/merge.png; wait $!; kill $T'
//
// The window closes by itself after the given seconds; nothing is loaded
// unless the user presses "Начать загрузку" before.
#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "exchange/ClassArchiverUnit.h"
#include "exchange/UnitUploadSector.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/screens/merges/FormApplUnionUnit.h"
#include "ui/screens/merges/FormSectUnionUnit.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace {

bool Run(TIBDatabase &database, const QStringList &rows)
{
    auto c = TClassConnectionBase::CreateFor(&database);
    for (const QString &row : rows)
        if (!c->Execute(row)) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(row), qPrintable(c->Errors().GetText()));
            return false;
        }
    return c->Commit();
}

QStringList Institution()
{
    return {
        QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,okato,ogrn,fomc,master,adress) values "
                       "(26,0,0,'ОБУЗ Городская поликлиника № 1','24401000000','1023700000026',1,1,"
                       "'г. Кварсель, ул. Ленина, 1')"),
        QStringLiteral("insert into city (city_id,name,sokr) values ('37000001000','Кварсель','г')"),
        QStringLiteral("insert into street (city_id,street_id,name,sokr) values ('37000001000','0001','Ленина','ул')"),
        QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval,dateins) values "
                       "(26,'11223344595','ИВАНОВ','ПЕТР','ИВАНОВИЧ','1970-05-01',1,current_timestamp)"),
        QStringLiteral("insert into ma_dept (lpunpp,dept_id,name,dateins) values "
                       "(26,'1','Основное подразделение',current_timestamp)"),
    };
}

QString Sector(const QString &guid, int number, const QString &name)
{
    return QStringLiteral("insert into ma_sector (guid,lpunpp,sectype_id,idsect,namesect,atp,doct_ss,dept_id,"
                          "numexport,dateins) values ('%1',26,1,%2,'%3',0,'11223344595','1',0,current_timestamp)")
        .arg(guid)
        .arg(number)
        .arg(name);
}

// The merge files of the first folder, written and packed by the program.
bool Export(const QString &carrier)
{
    TTestDatabase first;
    if (!first.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(first.Error));
        return false;
    }
    const QString templates = first.Folder().Path() + QStringLiteral("Templates/");
    QDir().mkpath(templates);
    for (const char *name : {"kestro_sectors.xsd", "kestro_appl.xsd"})
        QFile::copy(QStringLiteral(QV_TEMPLATES_DIR "/") + QLatin1String(name), templates + QLatin1String(name));
    QStringList rows = Institution();
    rows << Sector(QStringLiteral("{A0000000-0000-4000-8000-000000000001}"), 5, QStringLiteral("ТЕРАПИЯ 5"))
         << Sector(QStringLiteral("{A0000000-0000-4000-8000-000000000002}"), 6, QStringLiteral("ТЕРАПИЯ 6"))
         << Sector(QStringLiteral("{A0000000-0000-4000-8000-000000000003}"), 7, QStringLiteral("ТЕРАПИЯ 7"));
    for (int house = 1; house <= 4; ++house)
        rows << QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                               "('{A0000000-0000-4000-8000-00000000000%1}',26,'37000001000','0001',%2,'')")
                    .arg(house % 3 + 1)
                    .arg(house);
    rows << QStringLiteral("insert into ma_appl (guid,lpunpp,rtype,vpolis,npolis,fam,im,w,dr,d_at,status,numexport,"
                           "sectype_id,idsect) values ('{B0000000-0000-4000-8000-000000000001}',26,1,3,"
                           "'3750000000000001','СИДОРОВА','МАРИЯ',2,'1981-02-03','2024-03-01',0,0,1,5)");
    if (!Run(first.Database(), rows))
        return false;
    auto lpu = MakeObject<TClassLpu>(&first.Database());
    lpu->Load(26);
    const QString date = QDate::currentDate().toString(QStringLiteral("yyMMdd"));
    TClassArchiver archiver;
    for (const bool sectors : {true, false}) {
        const QString stem = QStringLiteral("uni_026_") + date;
        const QString archive = carrier +
                                (sectors ? QStringLiteral("/SectUni_026_") : QStringLiteral("/ApplUni_026_")) + date +
                                QStringLiteral(".zip");
        const QString xml =
            carrier + (sectors ? QStringLiteral("/sect") : QStringLiteral("/appl")) + stem + QStringLiteral(".xml");
        QString error;
        const bool written = sectors ? UnitUploadSector::WriteSectorsFile(xml, archive, *lpu, 0, &error)
                                     : UnitUploadSector::WriteApplFile(xml, archive, *lpu, &error);
        if (!written || !archiver.PackFile(xml, archive)) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(error), qPrintable(archiver.Errors().GetText()));
            return false;
        }
        QFile::remove(xml);
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("sectors");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 8;
    TWidgetsUi ui;
    SetUi(&ui);

    QTemporaryDir carrier;
    if (!Export(carrier.path()))
        return 1;
    const QString date = QDate::currentDate().toString(QStringLiteral("yyMMdd"));

    // The second program folder.
    TTestDatabase second;
    if (!second.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(second.Error));
        return 1;
    }
    const QString templates = second.Folder().Path() + QStringLiteral("Templates/");
    QDir().mkpath(templates);
    for (const char *name : {"kestro_sectors.xsd", "kestro_appl.xsd"})
        QFile::copy(QStringLiteral(QV_TEMPLATES_DIR "/") + QLatin1String(name), templates + QLatin1String(name));
    QStringList rows = Institution();
    rows << Sector(QStringLiteral("{C0000000-0000-4000-8000-000000000001}"), 5, QStringLiteral("ПЯТЫЙ УЧАСТОК"))
         << Sector(QStringLiteral("{C0000000-0000-4000-8000-000000000002}"), 9, QStringLiteral("ТЕРАПИЯ 6"));
    if (!Run(second.Database(), rows))
        return 1;

    QTimer close;
    QObject::connect(&close, &QTimer::timeout, &close, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    close.start(seconds * 1000);
    // The archive is read in once the window is up.
    QTimer open;
    QObject::connect(&open, &QTimer::timeout, &open, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        bool done = false;
        if (auto *form = qobject_cast<TFormSectUnion *>(modal); form && form->Merge())
            done = form->OpenArchive(carrier.filePath(QStringLiteral("SectUni_026_") + date + QStringLiteral(".zip")));
        else if (auto *appl = qobject_cast<TFormApplUnion *>(modal); appl && appl->Merge())
            done = appl->OpenArchive(carrier.filePath(QStringLiteral("ApplUni_026_") + date + QStringLiteral(".zip")));
        if (done || modal)
            open.stop();
    });
    open.start(300);
    if (which == QLatin1String("appl"))
        TFormApplUnion::Execute(nullptr, &second.Database(), QStringLiteral("26"));
    else
        TFormSectUnion::Execute(nullptr, &second.Database(), QStringLiteral("26"));
    return 0;
}
