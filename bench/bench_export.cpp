// The full sector file for the fund of an institution with 10 000 and with
// 100 000 addresses (200 sectors, their doctors and departments, streets of
// 50 houses, every place in the classifier and none given twice): the time
// from the first query to the finished archive, against the sum, measured
// in the same run on the same rows and file, of
//   - a bare fetch of the same rows (QSqlQuery, every value read),
//   - a SHA-1 of the finished XML file,
//   - xmllint --schema of it,
//   - a ZIP of it written with libarchive alone.
// Goal: at most 1.5 times that sum. Each size runs in a process of its own,
// which also reports how much its resident set grew while exporting, and
// while only fetching the rows: the rows are streamed, so what the export
// adds beyond the fetch must not follow the number of rows.

#include "BenchMemoryUnit.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "exchange/ClassArchiverUnit.h"
#include "exchange/UnitUploadSector.h"
#include "support/ExchangePeersUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <archive.h>
#include <archive_entry.h>
#include <cstdio>

namespace {

constexpr int kLpu = 101;
constexpr int kSectors = 200;
constexpr int kHousesPerStreet = 50;
constexpr int kRuns = 3;

bool Check(TClassConnectionBase &c, bool ok, const char *what)
{
    if (!ok)
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(c.Errors().GetText()));
    return ok;
}

// Sector n's GUID: decimal digits are hexadecimal ones too, so the
// generating block below can spell it the same way.
QString Guid(int n)
{
    return QStringLiteral("{00000101-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

bool Generate(TClassConnectionBase &c, int addresses)
{
    const int streets = addresses / kHousesPerStreet;
    const QStringList fixed = {
        QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,nameshort,okato,ogrn,fomc,master) values "
                       "(%1,0,0,'Больница для замера','Замер','24401000000','1023700000101',1,1)")
            .arg(kLpu),
        QStringLiteral("insert into dbset (name,val_str) values ('DBGUID','{BE000000-0000-4000-8000-000000000001}')"),
        // Twenty settlements' worth of streets per settlement, 50 houses each.
        QStringLiteral("execute block as declare k int = 0; declare cid varchar(11); begin "
                       "while (k < %1) do begin "
                       "  cid = '37' || lpad(k / 20 + 1, 6, '0') || '000'; "
                       "  if (mod(k, 20) = 0) then "
                       "    insert into city (city_id,name,sokr) values (:cid, 'Поселок ' || (:k / 20), 'п'); "
                       "  insert into street (city_id,street_id,name,sokr) values "
                       "    (:cid, lpad(mod(:k, 20) + 1, 4, '0'), 'Улица ' || :k, 'ул'); "
                       "  k = k + 1; end end")
            .arg(streets),
        QStringLiteral("execute block as declare k int = 0; declare h int; declare cid varchar(11); "
                       "declare g varchar(38); begin "
                       "while (k < %1) do begin "
                       "  cid = '37' || lpad(k / 20 + 1, 6, '0') || '000'; "
                       "  g = '{00000101-0000-4000-8000-' || lpad(mod(k, %2), 12, '0') || '}'; "
                       "  h = 1; "
                       "  while (h <= %3) do begin "
                       "    insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house,dateins) values "
                       "      (:g, %4, :cid, lpad(mod(:k, 20) + 1, 4, '0'), :h, '', current_timestamp); "
                       "    h = h + 1; end "
                       "  k = k + 1; end end")
            .arg(streets)
            .arg(kSectors)
            .arg(kHousesPerStreet)
            .arg(kLpu),
    };
    for (const QString &sql : fixed)
        if (!Check(c, c.ExecuteDirect(sql), "generate"))
            return false;
    for (int d = 0; d < 20; ++d) {
        if (!Check(c,
                   c.Execute(QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval,dateins) values "
                                            "(%1,'%2','ВРАЧ','НОМЕР','%3','1970-01-01',1,current_timestamp)")
                                 .arg(kLpu)
                                 .arg(10000000000LL + d)
                                 .arg(d)),
                   "doctor") ||
            !Check(c,
                   c.Execute(QStringLiteral("insert into ma_dept (lpunpp,dept_id,name) values (%1,'%2','Отделение %2')")
                                 .arg(kLpu)
                                 .arg(d)),
                   "department"))
            return false;
    }
    c.SetSQL(QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp,doct_ss,dept_id,"
                            "numexport,dateins) values (:g,:l,:i,:n,:t,:a,:d,:p,0,current_timestamp)"));
    for (int n = 0; n < kSectors; ++n) {
        c.SetParamValue(Guid(n), QStringLiteral("g"));
        c.SetParamValue(kLpu, QStringLiteral("l"));
        c.SetParamValue(1 + n % 100, QStringLiteral("i"));
        c.SetParamValue(QStringLiteral("Участок %1").arg(n), QStringLiteral("n"));
        c.SetParamValue(n < 100 ? 1 : 2, QStringLiteral("t"));
        c.SetParamValue(n < 100 ? 0 : 1, QStringLiteral("a"));
        c.SetParamValue(QString::number(10000000000LL + n % 20), QStringLiteral("d"));
        c.SetParamValue(QString::number(n % 20), QStringLiteral("p"));
        if (!Check(c, c.Execute(), "sector"))
            return false;
    }
    return Check(c, c.Commit(), "commit");
}

double Ms(const QElapsedTimer &timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The four documents' statements, read row by row with nothing kept.
double BareFetch(const TIBDatabase &database, qint64 &rows)
{
    const QString code = QString::number(kLpu);
    const QStringList statements = {
        QStringLiteral("select 'DS' TAG_,'op=\"I\"' TAG_ATTR_, lpunpp mcod, idsect, namesect, sectype_id sectype, "
                       "atp, numexport, defsect, guid, doct_ss, dept_id, coalesce(dateoper,dateins,current_timestamp) "
                       "do_lpu from ma_sector where lpunpp=") +
            code,
        QStringLiteral("select 'DD' TAG_,'op=\"I\"' TAG_ATTR_, lpunpp mcod, ss, fam, im, ot, dr, kval, "
                       "coalesce(dateoper,dateins,current_timestamp) do_lpu from ma_doct d where exists (select * "
                       "from ma_sector s where s.lpunpp=d.lpunpp and s.doct_ss=d.ss) and lpunpp=") +
            code,
        QStringLiteral("select 'DP' TAG_,'op=\"I\"' TAG_ATTR_, lpunpp mcod, dept_id, name, "
                       "coalesce(dateoper,dateins,current_timestamp) do_lpu from ma_dept d where exists (select * "
                       "from ma_sector s where s.lpunpp=d.lpunpp and s.dept_id=d.dept_id) and lpunpp=") +
            code,
        QStringLiteral("select 'DA' TAG_,'op=\"I\"' TAG_ATTR_, s.guid guid, sa.city_id cid, sa.street_id sid, "
                       "sa.house hs, sa.ind_house indhs, coalesce(sa.dateoper,current_timestamp) do_lpu from ma_addr "
                       "sa, ma_sector s where s.lpunpp=") +
            code + QStringLiteral(" and sa.guid=s.guid order by sa.city_id,sa.street_id,sa.house,sa.ind_house"),
    };
    QElapsedTimer timer;
    timer.start();
    rows = 0;
    QSqlQuery query(QSqlDatabase::database(database.ConnectionName(), false));
    query.setForwardOnly(true);
    for (const QString &sql : statements) {
        if (!query.exec(sql)) {
            std::fprintf(stderr, "fetch failed\n");
            return -1;
        }
        const int columns = query.record().count();
        while (query.next()) {
            for (int i = 0; i < columns; ++i)
                query.value(i);
            ++rows;
        }
    }
    return Ms(timer);
}

double Sha1(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    hash.result();
    return Ms(timer);
}

double Xmllint(const QString &path, const QString &schema)
{
    QElapsedTimer timer;
    timer.start();
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"), schema, path});
    if (!lint.waitForFinished(600000) || lint.exitCode() != 0) {
        std::fprintf(stderr, "xmllint: %s\n", lint.readAllStandardError().constData());
        return -1;
    }
    return Ms(timer);
}

double PlainZip(const QString &path, const QString &zip)
{
    QElapsedTimer timer;
    timer.start();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    const QByteArray zipName = QFile::encodeName(zip);
    archive_write_open_filename(writer, zipName.constData());
    archive_entry *entry = archive_entry_new();
    archive_entry_set_pathname(entry, "sectors.xml");
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, file.size());
    archive_write_header(writer, entry);
    QByteArray block;
    while (!(block = file.read(64 * 1024)).isEmpty())
        archive_write_data(writer, block.constData(), static_cast<size_t>(block.size()));
    archive_write_close(writer);
    archive_entry_free(entry);
    archive_write_free(writer);
    return Ms(timer);
}

// The peak resident set starts again from the current one (Linux 4.0+).
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

int RunSize(int addresses)
{
    TScriptedUi ui;
    TTestDatabase test;
    if (!test.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    if (!ExchangePeers::InstallSchemas(test.Folder().Path()))
        return 1;
    auto c = TClassConnectionBase::CreateFor(&test.Database());
    if (!Generate(*c, addresses))
        return 1;
    auto lpu = MakeObject<TClassLpu>(&test.Database());
    if (!lpu->Load(kLpu))
        return 1;
    const QString out = test.Folder().File(QStringLiteral("out/"));
    QDir().mkpath(out);
    const QString archive = out + QStringLiteral("xmlsectors.zip");

    qint64 rows = 0;
    BareFetch(test.Database(), rows); // the pages into the cache, as for every run below

    double exportMs = 1e18, fileMs = 1e18, fetchMs = 1e18, shaMs = 1e18, lintMs = 1e18, zipMs = 1e18;
    long rssBefore = 0, peakGrowth = 0, fetchPeakGrowth = 0;
    for (int run = 0; run < kRuns; ++run) {
        // The whole export as the menu item runs it: checks, confirmation,
        // file, archive.
        ui.Files.enqueue(archive);
        ui.Answers.clear();
        if (QFileInfo::exists(archive))
            ui.Answers.enqueue(mrOk); // replace the archive of the run before
        ResetPeak();
        const long rss = BenchMemory::StatusKb("VmRSS");
        QElapsedTimer timer;
        timer.start();
        if (!UnitUploadSector::UploadSectors(*lpu, UnitUploadSector::kSectorFund)) {
            std::fprintf(stderr, "export failed: %s\n", qPrintable(ui.ShownTexts().join(QStringLiteral("\n"))));
            for (const auto &view : ui.InfoViews)
                std::fprintf(stderr, "%s\n", qPrintable(view->Texts().join(QStringLiteral("\n"))));
            return 1;
        }
        exportMs = std::min(exportMs, Ms(timer));
        const long growth = BenchMemory::StatusKb("VmHWM") - rss;
        if (run == 0 || growth < peakGrowth) {
            peakGrowth = growth;
            rssBefore = rss;
        }

        // From the first query to the finished archive, without the checks
        // before it; the XML file stays for the baselines.
        const QString xml = out + QStringLiteral("sectors.xml");
        timer.restart();
        QString error;
        TClassArchiver archiver;
        if (!UnitUploadSector::WriteSectorsFile(xml, archive, *lpu, 1, &error) || !archiver.PackFile(xml, archive) ||
            !c->Commit()) {
            std::fprintf(stderr, "file failed: %s %s\n", qPrintable(error), qPrintable(archiver.Errors().GetText()));
            return 1;
        }
        fileMs = std::min(fileMs, Ms(timer));

        ResetPeak();
        const long fetchRss = BenchMemory::StatusKb("VmRSS");
        fetchMs = std::min(fetchMs, BareFetch(test.Database(), rows));
        const long fetchGrowth = BenchMemory::StatusKb("VmHWM") - fetchRss;
        if (run == 0 || fetchGrowth < fetchPeakGrowth)
            fetchPeakGrowth = fetchGrowth;
        shaMs = std::min(shaMs, Sha1(xml));
        lintMs = std::min(lintMs, Xmllint(xml, ExchangePeers::SourceSchema(QStringLiteral("kestro_sectors.xsd"))));
        zipMs = std::min(zipMs, PlainZip(xml, out + QStringLiteral("plain.zip")));
        if (run + 1 == kRuns)
            std::printf("xml %.1f MB, zip %.1f MB, rows %lld\n", QFileInfo(xml).size() / 1048576.0,
                        QFileInfo(archive).size() / 1048576.0, static_cast<long long>(rows));
        QFile::remove(xml);
    }
    const double sum = fetchMs + shaMs + lintMs + zipMs;
    std::printf("addresses %6d: export %8.1f ms, file and archive %8.1f ms; fetch %7.1f + sha1 %6.1f + xmllint "
                "%7.1f + zip %7.1f = %8.1f ms\n",
                addresses, exportMs, fileMs, fetchMs, shaMs, lintMs, zipMs, sum);
    std::printf("ratio export / sum %.2f, file and archive / sum %.2f (goal <= 1.50)\n", exportMs / sum, fileMs / sum);
    // The embedded engine sorts the ordered address rows in this process:
    // the bare fetch grows by that much too. What the export adds beyond it
    // is its own, and must stay the same for any number of rows.
    std::printf("resident set %ld KB before the export, peak +%ld KB during it; the bare fetch alone +%ld KB; "
                "the export beyond the fetch %+ld KB\n",
                rssBefore, peakGrowth, fetchPeakGrowth, peakGrowth - fetchPeakGrowth);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 1)
        return RunSize(QString::fromLatin1(argv[1]).toInt());
    int status = 0;
    for (const char *size : {"10000", "100000"}) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(size)});
        child.waitForFinished(-1);
        status |= child.exitCode();
    }
    return status;
}
