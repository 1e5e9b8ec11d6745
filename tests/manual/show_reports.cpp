// A look at the reports by hand, on a fresh test database with a small
// institution world (a sector with whole settlements, whole streets, houses
// and a long street, a second sector that crosses it, a settlement the
// classifier lacks). Not a test.
//
//     show_reports dialog 1 6     the report dialog of R1 (2: R2), closed after 6 seconds
//     show_reports files DIR      R1, R2 and a grid export written into DIR
//
// The dialog under a virtual screen (twm must place windows by itself):
//
//     printf 'RandomPlacement\nUsePPosition "on"\n' > /tmp/twmrc
//     xvfb-run -a -s "-screen 0 1280x800x24" sh -c 'twm -f /tmp/twmrc & T=$!; sleep 1;
//       ./show_reports dialog 1 6 & sleep 4; import -window root /tmp/report.png; wait $!; kill $T'
//
// The files as pages:
//
//     QT_QPA_PLATFORM=offscreen ./show_reports files /tmp/rep
//     libreoffice --headless --convert-to pdf --outdir /tmp/rep /tmp/rep/*.xlsx
//     pdftoppm -png -r 60 /tmp/rep/R1.pdf /tmp/rep/R1
#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "reports/ClassReportParamUnit.h"
#include "reports/ClassXLSUnit.h"
#include "reports/SectorReportsUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/framework/forms/FormBaseUnit.h"
#include "ui/framework/grid/ClassXLSGridUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/screens/reports/ReportDialogUnit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTimer>
#include <cstdio>

namespace {

// The two sector keys are also the guid values of the ma_addr rows below, so each address belongs
// to one of them. main loads kSector for the R1 dialog, and WriteFiles passes it as the report's
// sector.
const QString kSector = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
const QString kSector2 = QStringLiteral("{22222222-2222-3333-4444-555555555555}");

// Runs each insert through c.Execute and commits only when every one of them succeeds. The first
// failing statement is printed with the connection's errors, the fill stops there, and nothing is
// committed. The result is Commit's, so main exits with 1 on either kind of failure.
bool Fill(TClassConnectionBase &c)
{
    // Two institutions, five city rows, four street rows and the two sectors, all of which belong
    // to institution 26.
    QStringList rows = {
        QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,nameshort,okato,ogrn,fomc,master) values "
                       "(1,0,0,'Территориальный фонд ОМС','ТФОМС','24401000000','1',1,0)"),
        QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,nameshort,okato,ogrn,fomc,master) values "
                       "(26,1,1,'ОБУЗ Городская поликлиника № 1 г. Кварсель','ГП 1','24401000000',"
                       "'1023700000001',1,1)"),
        QStringLiteral("insert into city (city_id,name,sokr) values ('37000000000','Ивановская','обл')"),
        QStringLiteral("insert into city (city_id,name,sokr) values ('37000001000','Кварсель','г')"),
        QStringLiteral("insert into city (city_id,name,sokr) values ('37002000000','Заречный','р-н')"),
        QStringLiteral("insert into city (city_id,name,sokr) values ('37002000005','Сосновка','д')"),
        QStringLiteral("insert into city (city_id,name,sokr) values ('37002000006','Березовка','с')"),
        QStringLiteral(
            "insert into street (city_id,street_id,name,sokr) values ('37000001000','0001','Ленина','пр-кт')"),
        QStringLiteral("insert into street (city_id,street_id,name,sokr) values ('37000001000','0002','8 Марта','ул')"),
        QStringLiteral("insert into street (city_id,street_id,name,sokr) values ('37000001000','0003','Садовая','ул')"),
        QStringLiteral(
            "insert into street (city_id,street_id,name,sokr) values ('37002000006','0001','Центральная','ул')"),
        QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                       "('%1',26,7,'Седьмой',1,0)")
            .arg(kSector),
        QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                       "('%1',26,8,'Восьмой',1,0)")
            .arg(kSector2),
    };
    // Builds one ma_addr insert for institution 26. The chained arg calls fill %1 to %3 with the
    // guid, city and street, then %4 with the house as a bare number and %5 with the index, which
    // defaults to an empty text. For example, addr(kSector, "37002000006", "0001", 5, "А") stores
    // house 5 with index А.
    auto addr = [](const QString &guid, const char *city, const char *street, int house, const char *index = "") {
        return QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                              "('%1',26,'%2','%3',%4,'%5')")
            .arg(guid, QLatin1String(city), QLatin1String(street))
            .arg(house)
            .arg(QString::fromUtf8(index));
    };
    // Street 0000 with house 0, and street 0001 of the city with house 0, give the header's whole
    // settlement and whole street. The last row's city code has no row in city, so it is the
    // settlement the classifier lacks.
    rows << addr(kSector, "37002000005", "0000", 0) << addr(kSector, "37000001000", "0001", 0)
         << addr(kSector, "37002000006", "0001", 3) << addr(kSector, "37002000006", "0001", 5, "А")
         << addr(kSector, "37099000001", "0000", 0);
    // The long street has houses 1 to 240 on street 0002. Every fortieth house (40, 80, 120, 160,
    // 200 and 240, six in all) gets index Б.
    for (int h = 1; h <= 240; ++h)
        rows << addr(kSector, "37000001000", "0002", h, h % 40 == 0 ? "Б" : "");
    // The second sector takes house 12 of that same long street plus streets 0003 and 0001 with
    // house 0, so its addresses overlap the first sector's.
    rows << addr(kSector2, "37000001000", "0002", 12) << addr(kSector2, "37000001000", "0003", 0)
         << addr(kSector2, "37000001000", "0001", 0);
    for (const QString &sql : rows)
        if (!c.Execute(sql)) {
            std::fprintf(stderr, "%s\n%s\n", qPrintable(sql), qPrintable(c.Errors().GetText()));
            return false;
        }
    return c.Commit();
}

// Creates folder, then writes R1.xlsx, R2.xlsx and grid.xlsx into it. It returns false at the
// first report builder that fails, and true only when the grid export returns zero or more.
bool WriteFiles(TTestDatabase &test, const QString &folder)
{
    QDir().mkpath(folder);
    // Clears the opener hook before anything is built. In tst_ClassXLS, this same hook is what
    // OpenInSpreadsheet calls with a file's path.
    TClassXLS::Opener() = nullptr;
    // One parameter object serves both reports. R2 reuses the template and sector given for R1,
    // and only its file name changes.
    auto params = MakeObject<TClassReportParam>(&test.Database());
    params->TemplateFile = QStringLiteral(QV_TEMPLATES_DIR "/RList.json");
    params->SectGuid = kSector;
    params->RepFileName = folder + QStringLiteral("/R1.xlsx");
    if (!BuildReportR1(*params))
        return false;
    // The institution is loaded between the two builds, so only R2 is built with institution 26 in
    // params.
    params->Lpu().Load(26);
    params->RepFileName = folder + QStringLiteral("/R2.xlsx");
    if (!BuildReportR2(*params))
        return false;

    auto frame = MakeObject<TFrameEhGrid4DS>();
    frame->SetData(&test.Database());
    // Lists every address joined to its sector, with one column per address field plus the sector
    // number.
    frame->SetSQL(QStringLiteral("select s.idsect, a.city_id, a.street_id, a.house, a.ind_house, a.dateins "
                                 "from ma_addr a join ma_sector s on s.guid=a.guid where 1=1"));
    frame->SetColumns({QStringLiteral("idsect"), QStringLiteral("city_id"), QStringLiteral("street_id"),
                       QStringLiteral("house"), QStringLiteral("ind_house"), QStringLiteral("dateins")});
    // The titles share leading parts separated by |: Адрес over four columns and Дом over two of
    // them. The multi-level title switched on below can stack these parts.
    frame->SetTitles({QStringLiteral("Участок"), QStringLiteral("Адрес|Код н.п."), QStringLiteral("Адрес|Код улицы"),
                      QStringLiteral("Адрес|Дом|Номер"), QStringLiteral("Адрес|Дом|Индекс"), QStringLiteral("Внесен")});
    frame->Export().SetMultiTitle(true);
    // The display format and footer cells are keyed by upper-case column names, while SetColumns
    // takes the lower-case ones.
    frame->Export().SetDisplayFormat(QStringLiteral("HOUSE"), QStringLiteral("#,##0"));
    // One fixed footer row, with Всего: under the sector column and the text 250 under the houses.
    // The footer does not count the rows.
    frame->Export().SetFooterRows(
        {{{QStringLiteral("IDSECT"), QStringLiteral("Всего:")}, {QStringLiteral("HOUSE"), QStringLiteral("250")}}});
    // Sorts by sector, settlement, street and house, the first four selected columns.
    frame->SetOrderBy(QStringLiteral("1,2,3,4"));
    frame->OpenList(false);
    return TClassXLSGrid::ExportGrid(*frame, folder + QStringLiteral("/grid.xlsx"), -1, false, 1, 1, true) >= 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // With no argument, the program opens the report dialog.
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("dialog");
    TWidgetsUi ui;
    SetUi(&ui);
    TTestDatabase test;
    if (!test.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    auto c = TClassConnectionBase::CreateFor(&test.Database());
    if (!Fill(*c))
        return 1;
    // files mode writes the three workbooks and exits without ever showing a window; the folder
    // defaults to /tmp/rep.
    if (what == QLatin1String("files"))
        return WriteFiles(test, argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("/tmp/rep")) ? 0 : 1;

    // Kind 1 is given the loaded sector; any other kind gets a null sector.
    const int kind = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 1;
    const int seconds = argc > 3 ? QString::fromLocal8Bit(argv[3]).toInt() : 5;
    TClassMainSettings settings;
    QDir().mkpath(settings.TemplatesFolder);
    // The dialog is given these settings, so the form is copied into their templates folder.
    // QFile::copy does not overwrite, so an older copy already there stays as it is.
    QFile::copy(QStringLiteral(QV_TEMPLATES_DIR "/RList.json"),
                settings.TemplatesFolder + QStringLiteral("/RList.json"));
    auto sector = MakeObject<TClassSector>(&test.Database());
    sector->Load(kSector);
    auto lpu = MakeObject<TClassLpu>(&test.Database());
    lpu->Load(26);
    // Closes the dialog unanswered after the given time.
    QTimer::singleShot(seconds * 1000, &app, [] {
        // Only a TFormBase modal is cancelled. If some other widget is modal, or none is, the
        // timer does nothing and the dialog stays open.
        if (auto *modal = qobject_cast<TFormBase *>(QApplication::activeModalWidget()))
            modal->SetModalResult(mrCancel);
    });
    // The dialog has no parent window; main returns 0 whatever the dialog's outcome.
    RunReportDialog(nullptr, &test.Database(), kind, kind == 1 ? sector.get() : nullptr, lpu.get(), settings);
    return 0;
}
