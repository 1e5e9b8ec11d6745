// The five exports over a real database, a real folder and the scripted
// user: each archive is opened by python's zipfile, its XML checked by
// xmllint against the schema and its checksum recomputed by hashlib; every
// check and refusal with its text; and failures in the middle that must
// leave the user's folder (an earlier archive of the same name included)
// and the database as they were.

#include "domain/ClassLpuUnit.h"
#include "exchange/UnitUploadSector.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ClockUnit.h"
#include "support/ExchangePeersUnit.h"
#include "support/FullDiskUnit.h"
#include "support/RegistryWorldUnit.h"

#include "QuorvanelVersion.h"
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <QtTest>

using namespace UnitUploadSector;

namespace {

// The day every export of these tests runs on, and its yymmdd.
const QDateTime kNow(QDate(2024, 3, 5), QTime(10, 20, 30));
// The database's identifier: init stores it in dbset as DBGUID, and VerifyArchive expects it back
// as the TITLE header of every archive.
const QString kDbGuid = QStringLiteral("{5A5A5A5A-0000-4000-8000-00000000AAAA}");

// Attachment to kFirst (type 1, number 5), a detachment without a sector,
// one already sent and one of institution 12: the new ones of 5 are the
// first two.
const QString kAttach = QStringLiteral("{A0000000-0000-4000-8000-000000000001}");
// A detachment (rtype 2) of institution 5 with null sector columns; applFiles expects it first
// among the exported records, with an empty IDSECT.
const QString kDetach = QStringLiteral("{A0000000-0000-4000-8000-000000000002}");
// Inserted with status 1, so no export picks it up; applFiles expects it to keep status 1, counter
// 0 and a null filename after a successful export.
const QString kSent = QStringLiteral("{A0000000-0000-4000-8000-000000000003}");
// Belongs to institution 12, so an export for institution 5 must leave its status at 0.
const QString kForeignAppl = QStringLiteral("{A0000000-0000-4000-8000-000000000004}");

// Builds one insert into ma_appl. The sector text is spliced in raw as two values, sectype_id and
// idsect, so "1,5" gives sectype_id 1 and idsect 5, while "null,null" leaves both empty. The
// comment column carries an ampersand and double quotes, which applFiles expects back unchanged in
// CMT once the XML has been parsed.
QString Application(const QString &guid, int lpu, int rtype, const QString &fam, int status, const QString &sector)
{
    // Each arg fills the lowest remaining placeholder in turn. Only guid and fam sit inside
    // quotes, so lpu, rtype, status and the sector pair must be valid SQL literals as given.
    return QStringLiteral("insert into ma_appl (guid,lpunpp,rtype,vpolis,spolis,npolis,fam,im,ot,w,dr,n_at,d_at,"
                          "status,numexport,sectype_id,idsect,cmt,dateins) values ('%1',%2,%3,3,null,"
                          "'3750000000000001','%4','МАРИЯ','ИВАНОВНА',2,'1981-02-03','15','2024-03-01',%5,0,%6,"
                          "'Заявление & \"просьба\"','2024-03-04 09:00:00')")
        .arg(guid)
        .arg(lpu)
        .arg(rtype)
        .arg(fam)
        .arg(status)
        .arg(sector);
}

// What python's zipfile and ElementTree see in an archive: its entries and,
// for an archive of one XML file, the checksum recomputed over its window,
// the header, and every record of every document as {leaf: text}.
const char *kInspect = R"(
import sys, json, hashlib, zipfile, xml.etree.ElementTree as ET
z = zipfile.ZipFile(sys.argv[1])
out = {'names': z.namelist(), 'bad': z.testzip()}
if len(out['names']) == 1:
    d = z.read(out['names'][0])
    open(sys.argv[2], 'wb').write(d)
    i = d.find(b'<MAIN'); j = d.find(b'>', i); k = d.find(b'</MAIN', j + 1)
    out['digest'] = hashlib.sha1(bytes(b for b in d[j + 1:k] if b > 32)).hexdigest().upper()
    out['declaration'] = d[:d.find(b'\r\n')].decode('ascii')
    root = ET.fromstring(d)
    out['chsm'] = root.get('chsm')
    out['header'] = {e.tag: e.text or '' for e in root if len(e) == 0}
    out['sendinfo'] = {e.tag: e.text or '' for e in root.find('SENDINFO')}
    docs = root.find('DATAMAIN/DOCUMENTS')
    out['documents'] = [doc.tag for doc in docs]
    out['records'] = {doc.tag: [{c.tag: c.text or '' for c in r} for r in doc] for doc in docs}
print(json.dumps(out, ensure_ascii=False))
)";

// Holds the JSON that kInspect prints and the path its single entry was written to. Each accessor
// returns an empty string or list when a key is absent, because a missing QJsonObject key converts
// to an empty value.
struct TArchive {
    // Keys are names and bad (null when zipfile's testzip finds no corrupt entry). For one-entry
    // archives there are also digest, declaration, chsm, header, sendinfo, documents and records.
    QJsonObject json;
    QString xmlPath; // the entry, extracted for xmllint

    // Entry names in the order zipfile lists them. VerifyArchive compares them as a whole list, so
    // an extra entry fails.
    QStringList Names() const
    {
        QStringList names;
        for (const QJsonValue &v : json.value("names").toArray())
            names << v.toString();
        return names;
    }
    // Header holds only the root's children that have no children of their own, so SENDINFO and
    // DATAMAIN never appear here, and an element without text reads as an empty string.
    QString Header(const char *name) const
    {
        return json.value("header").toObject().value(QLatin1String(name)).toString();
    }
    // The child elements of SENDINFO, tag to text; a missing tag reads as empty.
    QString SendInfo(const char *name) const
    {
        return json.value("sendinfo").toObject().value(QLatin1String(name)).toString();
    }
    // Document tags under DATAMAIN/DOCUMENTS in file order, so the order of sections is part of
    // every comparison that uses this.
    QStringList Documents() const
    {
        QStringList names;
        for (const QJsonValue &v : json.value("documents").toArray())
            names << v.toString();
        return names;
    }
    // One column of every record of document, in file order.
    QStringList Column(const char *document, const char *column) const
    {
        // A record without the column still adds an empty string rather than being skipped, so the
        // list always has one value per record.
        QStringList values;
        for (const QJsonValue &r : json.value("records").toObject().value(QLatin1String(document)).toArray())
            values << r.toObject().value(QLatin1String(column)).toString();
        return values;
    }
};

// The file for the fund of either export.
int FundKind(bool sectors)
{
    // The kind that asks either export for the fund's file. declined, failures and the later tests
    // use it so one data row can drive both exports.
    return sectors ? int(kSectorFund) : int(kApplFund);
}

// Takes the list by value, so the caller's list keeps its order. It is used where the export's
// record order is not under test.
QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

// QtTest calls init before and cleanup after every row of every test function. Each row therefore
// starts from a newly created world, four applications, a fixed clock and an empty output folder.
class TestUnitUploadSector : public QObject {
    Q_OBJECT

    TRegistryWorld m_world;
    // Made in init after the clock is fixed and reset in cleanup before the clock is released.
    std::unique_ptr<TClassMainSettings> m_settings;
    // Every path here is built as m_out + name, which relies on this value ending in a separator.
    QString m_out; // the folder the user saves into

    // Loads the institution with this code into a TClassLpu on the world's database; code 0
    // returns an object that was never loaded. QVERIFY2 sits in a lambda because QVERIFY returns
    // from its enclosing function on failure and so needs a void one. A failed load is recorded
    // and the object is still returned.
    std::unique_ptr<TClassLpu> Lpu(int code)
    {
        auto lpu = MakeObject<TClassLpu>(&m_world.Database());
        if (code != 0)
            [&] { QVERIFY2(lpu->Load(code), qPrintable(lpu->Errors().GetText())); }();
        return lpu;
    }

    // Code 0 passes nullptr, which the export treats as no institution selected. The loaded object
    // stays owned by lpu until the export has returned.
    bool ExportSectors(int code, int kind)
    {
        auto lpu = Lpu(code);
        return ExportSectorsFromMenu(*m_settings, code == 0 ? nullptr : lpu.get(), kind);
    }
    // The same for applications; this entry point takes no settings object.
    bool ExportAppl(int code, int kind)
    {
        auto lpu = Lpu(code);
        return ExportApplFromMenu(code == 0 ? nullptr : lpu.get(), kind);
    }
    // Lets the data-driven tests run either export from one row.
    bool Export(bool sectors, int code, int kind)
    {
        return sectors ? ExportSectors(code, kind) : ExportAppl(code, kind);
    }

    // Runs kInspect under python3 on the archive and asks it to write the single entry to
    // inspected.xml. A nonzero exit records a failure with python's stderr, and the output is
    // parsed anyway, giving an empty object if it is not JSON.
    TArchive Inspect(const QString &archive)
    {
        TArchive result;
        // The same path on every call, so a later Inspect overwrites the previous extraction.
        result.xmlPath = m_world.Folder().File("inspected.xml");
        const ExchangePeers::TPeerRun run =
            ExchangePeers::Run("/usr/bin/python3", {"-c", QString::fromUtf8(kInspect), archive, result.xmlPath});
        [&] { QVERIFY2(run.exitCode == 0, run.err.constData()); }();
        result.json = QJsonDocument::fromJson(run.out).object();
        return result;
    }

    // What the user's folder holds, by name.
    QStringList OutFiles() const { return QDir(m_out).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    // The world's rows for the query. The expectations in this file read each row as fields joined
    // by '|', with null shown as <null>.
    QStringList Column(const QString &sql) { return m_world.Rows(sql); }

    // The texts of the one information window of the export, as it was left.
    QStringList WindowLines(int index = 0) const
    {
        // const_cast because this method is const but Ui() is reached through a non-const world.
        // An index past the end yields the single line "<no window>" instead of reading out of
        // range, so the comparisons fail cleanly.
        const auto &views = const_cast<TRegistryWorld &>(m_world).Ui().InfoViews;
        return index < int(views.size()) ? views[size_t(index)]->Texts() : QStringList{"<no window>"};
    }

    // Checks of an archive of this program: one entry named inner, the
    // XML valid by the schema (xmllint), the checksum recomputed, the
    // header of the protocol and the archive's name.
    void VerifyArchive(const TArchive &archive, const QString &inner, const QString &archiveName,
                       const QString &protocol, const QString &schema, const QString &ver, const QString &clean)
    {
        // Exactly one entry, named inner.
        QCOMPARE(archive.Names(), QStringList{inner});
        // testzip returns None when every entry's CRC matches, and json prints that as null.
        QVERIFY(archive.json.value("bad").isNull());
        // Validates the extracted XML against the schema from the source tree, with xmllint's
        // stderr as the failure text.
        const ExchangePeers::TPeerRun lint =
            ExchangePeers::Xmllint(archive.xmlPath, ExchangePeers::SourceSchema(schema));
        QVERIFY2(lint.exitCode == 0, lint.err.constData());
        // The declaration is the bytes before the first CRLF, so the file must use CRLF line ends
        // and open with exactly this Windows-1251 declaration.
        QCOMPARE(archive.json.value("declaration").toString(),
                 QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>"));
        // The root's chsm must equal the uppercase SHA-1 of the bytes between the end of the
        // opening MAIN tag and the start of its closing tag. kInspect keeps only bytes above 32
        // there, so spaces, tabs, CR and LF do not count.
        QCOMPARE(archive.json.value("chsm").toString(), archive.json.value("digest").toString());
        // Also demands 40 uppercase hex digits, so two absent values that compare equal as empty
        // strings still fail.
        QVERIFY(QRegularExpression("^[0-9A-F]{40}$").match(archive.json.value("chsm").toString()).hasMatch());
        QCOMPARE(archive.Header("PROTOCOL"), protocol);
        QCOMPARE(archive.Header("VER"), ver);
        QCOMPARE(archive.Header("CLEAN"), clean);
        // ECP carries the archive's own file name. applFiles shows this is the name the user
        // chose, not the proposed one.
        QCOMPARE(archive.Header("ECP"), archiveName);
        QCOMPARE(archive.Header("TITLE"), kDbGuid);
        // QV_FILE_VERSION is a string literal, joined to the product name at compile time.
        QCOMPARE(archive.Header("CREATE_BY"), QStringLiteral("Quorvanel " QV_FILE_VERSION));
        // kNow as set in init, written with a T separator and no time zone.
        QCOMPARE(archive.Header("CREATE_TIME"), QStringLiteral("2024-03-05T10:20:30"));
        QCOMPARE(archive.SendInfo("HOST_GUID"), QStringLiteral("005 1023700000001"));
        QCOMPARE(archive.SendInfo("PACKAGE_NUMBER"), QStringLiteral("1"));
        // SEND_GUID is new on each export, so only its form is checked: a braced GUID in uppercase
        // hex.
        QVERIFY(QRegularExpression("^\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}$")
                    .match(archive.SendInfo("SEND_GUID"))
                    .hasMatch());
    }

    // Checks only the last shown item, the box that closes a successful export. Its text is a
    // fixed line, CRLF, then the full archive path.
    void VerifySuccessBox(const QString &archivePath)
    {
        const TShownItem &last = m_world.Ui().Shown.last();
        QCOMPARE(last.text, QStringLiteral("Отгрузка данных прошла успешно.\r\n") + archivePath);
        QCOMPARE(last.title, QStringLiteral("Операция завершена"));
        QCOMPARE(last.dlgType, mtInformation);
    }

    // One row per sector in guid order: the institution, the export counter, and 1 when dateexport
    // is set or 0 when it is null.
    QStringList SectorCounters()
    {
        return Column("select lpunpp, numexport, iif(dateexport is null, 0, 1) from ma_sector order by guid");
    }
    // filename is where a sent application records the archive it went out in.
    QStringList Applications() { return Column("select guid, status, numexport, filename from ma_appl order by guid"); }

private Q_SLOTS:
    // A failed world creation or seed ends init and, with it, that row.
    void init()
    {
        QVERIFY2(m_world.Create(), qPrintable(m_world.Error));
        QVERIFY(ExchangePeers::InstallSchemas(m_world.Folder().Path()));
        // One string fills both sector columns through Application's last placeholder: sectype_id
        // 1 and idsect 5.
        const QString sector = QStringLiteral("1,5");
        QVERIFY2(m_world.Run({QStringLiteral("insert into dbset (name,val_str) values ('DBGUID','%1')").arg(kDbGuid),
                              Application(kAttach, 5, 1, "СИДОРОВА", 0, sector),
                              Application(kDetach, 5, 2, "АБРАМОВА", 0, "null,null"),
                              Application(kSent, 5, 1, "ВОЛКОВА", 1, sector),
                              Application(kForeignAppl, 12, 1, "ЗАЙЦЕВА", 0, sector)}),
                 qPrintable(m_world.Error));
        // Fixed before settings are made, so every date the export writes comes from kNow: 240305
        // in the archive names and CREATE_TIME.
        Clock::SetFixed(kNow);
        m_settings = MakeObject<TClassMainSettings>();
        // mkpath also creates any missing parents; every test reads the user's folder through
        // OutFiles.
        m_out = m_world.Folder().File("out/");
        QVERIFY(QDir().mkpath(m_out));
    }
    // Undoes init in reverse order. The archiver hook that refusals may replace is cleared here,
    // so later rows find the archiver again.
    void cleanup()
    {
        m_settings.reset();
        Clock::ClearFixed();
        TClassPrivFunc::SetArchiverCheck(nullptr);
        m_world.Stop();
    }

    // clang-format off
    void sectorFiles_data()
    {
        // For ExportSectors, per the row names: 1 is the merge file, 2 the fund's file and 3 the
        // update.
        QTest::addColumn<int>("kind");
        // SQL run before the export.
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<QString>("inner");
        // The expected CLEAN header, which differs for each kind.
        QTest::addColumn<QString>("clean");
        QTest::addColumn<QStringList>("documents");
        QTest::addColumn<int>("numexport"); // of institution 5's sectors afterwards
        // The expected document tags in file order; the update rows expect no DA_DOC.
        const QStringList all{"DS_DOC", "DD_DOC", "DP_DOC", "DA_DOC"};
        const QStringList noAddresses{"DS_DOC", "DD_DOC", "DP_DOC"};
        // The update leaves addresses alone, and so does not look at them.
        const QString overlap = QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) "
                                               "values ('%1',5,'%2','%3',1,'')")
                                    .arg(TRegistryWorld::kSecond, TDomainFixture::Town(), TDomainFixture::TownStreet());
        // Archive names carry the institution code padded to three digits and kNow as yymmdd, 005
        // and 240305. The merge file's entry is the archive's stem in lowercase plus .xml, while
        // the other two use fixed entry names.
        QTest::newRow("merge file")   << 1 << QStringList{} << "SectUni_005_240305.zip"        << "sectuni_005_240305.xml"
                                      << "0" << all << 0;
        QTest::newRow("fund's file")  << 2 << QStringList{} << "xmlsectors_005_240305.zip"     << "sectors.xml"
                                      << "1" << all << 1;
        QTest::newRow("update")       << 3 << QStringList{} << "xmlsectorsattr_005_240305.zip" << "sectorsattr.xml"
                                      << "2" << noAddresses << 0;
        // Adds a second address in the same house for kSecond. The update still succeeds, while
        // checksAbort shows the same row stopping the fund's and merge files.
        QTest::newRow("update over an overlap") << 3 << QStringList{overlap} << "xmlsectorsattr_005_240305.zip"
                                      << "sectorsattr.xml" << "2" << noAddresses << 0;
    }
    // clang-format on
    void sectorFiles()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, changes);
        QFETCH(QString, archiveName);
        QFETCH(QString, inner);
        QFETCH(QString, clean);
        QFETCH(QStringList, documents);
        QFETCH(int, numexport);
        // The row's changes go in before the dialog answer is queued and before the export runs.
        QVERIFY2(m_world.Run(changes), qPrintable(m_world.Error));
        const QString archivePath = m_out + archiveName;
        // The scripted file dialog returns this path, so the archive lands in m_out.
        m_world.Ui().Files.enqueue(archivePath);

        // On failure the message shows every text shown and the info window's lines.
        QVERIFY2(ExportSectors(5, kind), qPrintable(m_world.ShownText() + WindowLines().join('\n')));

        // The dialog proposed the name of the rule, as a ZIP.
        const QStringList files = m_world.Ui().ShownTexts("file");
        // The file dialog was opened exactly once.
        QCOMPARE(files.size(), 1);
        // The dialog is recorded as start folder, proposed name, filter title and pattern joined
        // by '|'. Here that is the home folder, the rule's name and a ZIP filter.
        QCOMPARE(files[0], QDir::homePath() + "|" + archiveName + "|ZIP|*.zip");
        VerifySuccessBox(archivePath);
        // Only the archive is left in the user's folder: no XML or temporary file beside it.
        QCOMPARE(OutFiles(), QStringList{archiveName});

        const TArchive archive = Inspect(archivePath);
        // The sector protocol at version 9.0, with this row's CLEAN value.
        VerifyArchive(archive, inner, archiveName, "SECTORS_REESTR", "kestro_sectors.xsd", "9.0", clean);
        QCOMPARE(archive.Header("FORMAT_GUID"), QStringLiteral("{55183CB8-6582-498C-925A-A6162F89048A}"));
        QCOMPARE(archive.Documents(), documents);
        // Institution 5's four sectors (not 12's), the doctor and the
        // feldsher they name, both departments.
        QCOMPARE(Sorted(archive.Column("DS_DOC", "GUID")),
                 QStringList({TRegistryWorld::kFirst, TRegistryWorld::kSecond, TRegistryWorld::kChild,
                              TRegistryWorld::kOther}));
        // Four copies of "5": MCOD is the institution code without padding.
        QCOMPARE(archive.Column("DS_DOC", "MCOD"), QStringList(4, "5"));
        // The counter as it was when the file was written.
        QCOMPARE(archive.Column("DS_DOC", "NUMEXPORT"), QStringList(4, "0"));
        // The SS column of the doctor records is compared as a set, since their order is not under
        // test.
        QCOMPARE(Sorted(archive.Column("DD_DOC", "SS")), Sorted({TRegistryWorld::kDoctor, TRegistryWorld::kNurse}));
        // Birth dates are written as ISO dates.
        QCOMPARE(Sorted(archive.Column("DD_DOC", "DR")), QStringList({"1970-05-01", "1980-02-03"}));
        QCOMPARE(Sorted(archive.Column("DP_DOC", "DEPT_ID")), QStringList({"1", "2"}));
        if (documents.contains("DA_DOC")) {
            // Ordered by settlement, street and house.
            QCOMPARE(archive.Column("DA_DOC", "HS"), QStringList({"1", "2", "3", "4", "5", "6"}));
            // In settlement, street and house order, the first address belongs to kFirst.
            QCOMPARE(archive.Column("DA_DOC", "GUID").first(), TRegistryWorld::kFirst);
            // All six addresses lie on the same street.
            QCOMPARE(archive.Column("DA_DOC", "SID"), QStringList(6, TDomainFixture::TownStreet()));
        }
        // Only the fund's full file counts as an export; 12's sector stays.
        const QString raised = numexport ? "1" : "0";
        const QString dated = numexport ? "1" : "0";
        // Built from the rows actually read, so the number of sectors is not hard-coded. Rows of
        // 12 must stay at 0 and 0; rows of 5 take raised and dated, which are 1 only for the
        // fund's file row.
        QStringList expected;
        for (const QString &row : SectorCounters())
            expected << (row.startsWith("12|") ? QStringLiteral("12|0|0") : "5|" + raised + "|" + dated);
        QCOMPARE(SectorCounters(), expected);
    }

    // clang-format off
    void applFiles_data()
    {
        // For ExportAppl, per the rows: 1 is the fund's file and 2 the merge file, the reverse of
        // the sector kinds.
        QTest::addColumn<int>("kind");
        // The name the dialog offers; chosen is the path the scripted user returns.
        QTest::addColumn<QString>("proposed");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("inner");
        // The first window line, leading space included.
        QTest::addColumn<QString>("title");
        // The fund's file enters the archive as appl.xml. The merge file's entry is its stem in
        // lowercase plus .xml.
        QTest::newRow("fund's file")  << 1 << "xmlappl_005_240305.zip" << "xmlappl_005_240305.zip" << "appl.xml"
                                      << " Файл для отправки в ФОМС";
        QTest::newRow("merge file")   << 2 << "ApplUni_005_240305.zip" << "ApplUni_005_240305.zip"
                                      << "appluni_005_240305.xml" << " Файл для слияния заявлений";
        // The user's own name is the archive's, inside and in the database;
        // the XML keeps the name of the rule.
        QTest::newRow("fund's file under another name") << 1 << "xmlappl_005_240305.zip" << "для фонда 'март'.zip"
                                      << "appl.xml" << " Файл для отправки в ФОМС";
    }
    // clang-format on
    void applFiles()
    {
        QFETCH(int, kind);
        QFETCH(QString, proposed);
        QFETCH(QString, chosen);
        QFETCH(QString, inner);
        QFETCH(QString, title);
        // The user's chosen name, which may differ from the proposed one.
        const QString archivePath = m_out + chosen;
        m_world.Ui().Files.enqueue(archivePath);

        // On failure the message shows everything that was shown.
        QVERIFY2(ExportAppl(5, kind), qPrintable(m_world.ShownText() + WindowLines().join('\n')));

        // The confirmation window shown before the file dialog: the title first, a count line
        // among the others, and the question to continue last.
        const QStringList window = WindowLines();
        QCOMPARE(window.first(), title);
        // Two new applications: kAttach and kDetach. kSent already has status 1 and kForeignAppl
        // belongs to 12.
        QVERIFY2(window.contains("Всего обнаружено новых заявлений: 2."), qPrintable(window.join('\n')));
        QCOMPARE(window.last(), QStringLiteral("ПРОДОЛЖИТЬ?"));
        // The dialog proposes the rule's name even in the row where the user then picks another.
        QCOMPARE(m_world.Ui().ShownTexts("file"), QStringList{QDir::homePath() + "|" + proposed + "|ZIP|*.zip"});
        VerifySuccessBox(archivePath);
        QCOMPARE(OutFiles(), QStringList{chosen});

        const TArchive archive = Inspect(archivePath);
        // The applications protocol at version 2.0, and CLEAN is 0 for both kinds.
        VerifyArchive(archive, inner, chosen, "APPL_REESTR", "kestro_appl.xsd", "2.0", "0");
        QCOMPARE(archive.Header("FORMAT_GUID"), QStringLiteral("{E906EC3A-8760-4017-AEF0-7A170C90C208}"));
        QCOMPARE(archive.Documents(), QStringList{"DA_DOC"});
        // The new applications of 5, by name; the detachment has no sector.
        QCOMPARE(archive.Column("DA_DOC", "GUID"), QStringList({kDetach, kAttach}));
        // The detachment's null idsect is read back as an empty string, which covers both an empty
        // element and a missing one.
        QCOMPARE(archive.Column("DA_DOC", "IDSECT"), QStringList({"", "5"}));
        // ElementTree unescapes the entities, so this checks that the ampersand and quotes were
        // escaped and survive the round trip.
        QCOMPARE(archive.Column("DA_DOC", "CMT"), QStringList(2, "Заявление & \"просьба\""));
        // The dateins timestamp is written in ISO form with a T separator.
        QCOMPARE(archive.Column("DA_DOC", "DO_LPU"), QStringList(2, "2024-03-04T09:00:00"));

        // Sent, counted and named after the archive; the rest untouched.
        QCOMPARE(Applications(), QStringList({kAttach + "|1|1|" + chosen, kDetach + "|1|1|" + chosen,
                                              kSent + "|1|0|<null>", kForeignAppl + "|0|0|<null>"}));

        // Nothing new is left to send.
        m_world.Ui().Shown.clear();
        // A second run with the same kind finds every application of 5 at status 1 and refuses.
        // Shown items were cleared, so this box is the only one compared.
        QVERIFY(!ExportAppl(5, kind));
        QCOMPARE(m_world.Ui().ShownTexts(), QStringList{"Нет данных для отгрузки!\r\nМожно выгрузить только "
                                                        "необработанные записи (ST=0)."});
        QCOMPARE(m_world.Ui().Shown.first().title, QStringLiteral("Информация"));
    }

    // clang-format off
    void refusals_data()
    {
        // true runs the sector export, false the application export.
        QTest::addColumn<bool>("sectors");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind");
        // false makes the archiver check always fail for that row.
        QTest::addColumn<bool>("archiver");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        // No SQL changes.
        const QStringList none;
        const QString noSectors = "Нет данных для отгрузки!\r\nНе введено ни одного участка ЛПУ.";
        // %1 is replaced in refusals by the settings' program folder before comparing.
        QTest::newRow("sectors, no archiver")      << true << 5 << 1 << false << none << int(mtError) << "Ошибка"
            << "Отстуствует файл архиватора 7z!!!\r\nПерепешите файл 7z.exe и 7z.dll в указанное место:\r\n"
               "%1\r\nОтменена следующая операция:\r\nОтгрузка файла слияния.";
        // Code 0 passes no institution. The sector export warns here, while the application export
        // shows an error.
        QTest::newRow("sectors, no institution")   << true << 0 << 1 << true << none << int(mtWarning) << "Внимание"
            << "Не выбрано ЛПУ!";
        // Institution 12 is refused for kinds 2 and 3, while checksAbort shows the merge file
        // running for 12 up to its checks.
        QTest::newRow("fund's file, no fund")      << true << 12 << 2 << true << none << int(mtError) << "Ошибка"
            << "Можно отгружать участки только для ЛПУ-фондодержателей!";
        QTest::newRow("update, no fund")           << true << 12 << 3 << true << none << int(mtError) << "Ошибка"
            << "Можно отгружать участки только для ЛПУ-фондодержателей!";
        // Removes every address and then every sector of institution 5, so nothing is left to
        // export.
        QTest::newRow("sectors, none entered")     << true << 5 << 1 << true
            << QStringList{"delete from ma_addr where lpunpp=5", "delete from ma_sector where lpunpp=5"}
            << int(mtError) << "Ошибка" << noSectors;
        QTest::newRow("applications, no institution") << false << 0 << 1 << true << none << int(mtError) << "Ошибка"
            << "Не выбрано ЛПУ!";
        QTest::newRow("applications, no fund")     << false << 12 << 2 << true << none << int(mtError) << "Ошибка"
            << "Можно отгружать заявления только для ЛПУ-фондодержателей!";
        // Every application is marked processed, leaving none with status 0.
        QTest::newRow("applications, none new")    << false << 5 << 1 << true
            << QStringList{"update ma_appl set status=1"} << int(mtInformation) << "Информация"
            << "Нет данных для отгрузки!\r\nМожно выгрузить только необработанные записи (ST=0).";
        // Clears kAttach's sector before a merge file. The count is 1, and the text ends by saying
        // the export was stopped.
        QTest::newRow("attachment without a sector") << false << 5 << 2 << true
            << QStringList{"update ma_appl set sectype_id=0, idsect=null where guid='" + kAttach + "'"}
            << int(mtError) << "Ошибка"
            << "Найдены заявки о прикреплении\r\nс незаполненными данными об участках.\r\nВсего таких записей: 1"
               "\r\nВыгрузка прервана.";
        // Points every status-0 application at sector 99, yet the expected count is 1. Of the
        // three rows changed, only kAttach is an attachment of institution 5.
        QTest::newRow("attachment to an unknown sector") << false << 5 << 1 << true
            << QStringList{"update ma_appl set idsect=99 where status=0"}
            << int(mtError) << "Ошибка"
            << "Найдены заявки о прикреплении\r\nс данными об участках, отсутствующих в реестре.\r\n"
               "Всего таких записей: 1\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ.";
    }
    // clang-format on
    void refusals()
    {
        QFETCH(bool, sectors);
        QFETCH(int, code);
        QFETCH(int, kind);
        QFETCH(bool, archiver);
        QFETCH(QStringList, changes);
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // Changes run before the snapshot, so before already includes them.
        QVERIFY2(m_world.Run(changes), qPrintable(m_world.Error));
        // Replaces the archiver check with one that always reports the archiver missing; cleanup
        // restores it.
        if (!archiver)
            TClassPrivFunc::SetArchiverCheck([] { return false; });
        // A snapshot of counters and statuses that every refusal must leave unchanged.
        const QStringList before = SectorCounters() + Applications();

        QVERIFY(!Export(sectors, code, kind));

        // The archiver's message names the program folder.
        QCOMPARE(m_world.Ui().ShownTexts(), QStringList{QString(text).replace("%1", m_settings->ProgramFolder)});
        // Checks the title and type of the single box.
        QCOMPARE(m_world.Ui().Shown.first().title, title);
        QCOMPARE(int(m_world.Ui().Shown.first().dlgType), type);
        // No info window was opened, so each refusal happens before any checking starts.
        QVERIFY(m_world.Ui().InfoViews.empty());
        // A refused export leaves nothing in the user's folder.
        QCOMPARE(OutFiles(), QStringList{});
        QCOMPARE(SectorCounters() + Applications(), before);
    }

    // clang-format off
    void checksAbort_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("changes");
        // Only the abort line is appended in the test itself.
        QTest::addColumn<QStringList>("lines"); // before "Операция прервана."
        QTest::addColumn<QStringList>("boxes");
        // The first line of the window when a check runs.
        const QString checking = "Выполняется предварительная проверка...";
        const QString overlap = QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) "
                                               "values ('%1',5,'%2','%3',1,'')")
                                    .arg(TRegistryWorld::kSecond, TDomainFixture::Town(), TDomainFixture::TownStreet());
        // Adds an address for kOther that the lost-place check reports, per lostLines.
        const QString lost = QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) "
                                            "values ('%1',5,'37999000000','0000',0,'')").arg(TRegistryWorld::kOther);
        // These rows expect the window to hold exactly these lines followed by the abort line.
        const QStringList overlapLines{
            "Найдены пересечения адресов внутри участков. Эта ситуация возникает, когда имеются пересечения внутри "
            "участков с одинаковой возрастной категорией.\r\n Виды пересечений:\r\n 1) Когда указана вся улица или "
            "н.п.(номер дома 0), и, одновременно, перечень домов, стоящих на этих улицах или в населенных пунктах."
            "\r\n 2) Когда один и тот же дом имеется в разных участках с выставленной одинаковой возрастной "
            "категорией населения.",
            "Чтобы найти перечень пересечений адресов, можно воспользоваться отчетом в меню \"Отчеты - Список "
            "неоптимизированных адресов\"",
            "Кроме того, в главном окне в закладках \"Улицы\" и \"Поселки\" красным цветом подсвечены "
            "улицы\\поселки, имеющие избыточность (только для случая пересечения внутри одного участка)."};
        const QStringList lostLines{
            "Найдены адреса, улицы или населенные пункты которых удалены или помечены как неиспользуемые в "
            "справочниках городов(CITY) и улиц(STREET). Такие адреса нужно исключить из прикрепления к участку. "
            "Также рекомендуется загрузить с сайта ФОМСа актуальные справочники городов\\улиц.",
            "Чтобы найти неоптимизированные адреса, можно воспользоваться отчетом в меню \"Отчеты - Список "
            "неоптимизированных адресов\"."};
        // The merge file may come from any institution, but 12's sector
        // names a doctor and a department of 5's registries.
        QTest::newRow("merge file, registries of another") << 12 << 1 << QStringList{}
            << QStringList{checking, "[DD].[C4].[Привязанный к участку СНИЛС отсутствует в реестре врачей.];"
                                     "[DD].[C5].[Привязанный к участку код подразд-я отсутствует в реестре "
                                     "подразд-ий.]"} << QStringList{};
        // Takes the doctor and department off kOther for the update. Both findings arrive on one
        // line, separated by ';'.
        QTest::newRow("no doctor, no department") << 5 << 3
            << QStringList{"update ma_sector set doct_ss=null, dept_id=null where guid='" + TRegistryWorld::kOther + "'"}
            << QStringList{checking, "[DD].[C2].[Не все участки имеют привязку к врачам.];"
                                     "[DD].[C3].[Не все участки имеют привязку к подразделениям.]"} << QStringList{};
        // The same overlap that the update in sectorFiles passes stops the fund's file and the
        // merge file.
        QTest::newRow("fund's file, an overlap")  << 5 << 2 << QStringList{overlap} << overlapLines << QStringList{};
        QTest::newRow("merge file, an overlap")   << 5 << 1 << QStringList{overlap} << overlapLines << QStringList{};
        // The lost place stops the fund's file.
        QTest::newRow("fund's file, a lost place") << 5 << 2 << QStringList{lost} << lostLines << QStringList{};
        // A count that cannot be made stops the export as a finding would.
        QTest::newRow("overlaps not counted") << 5 << 1 << QStringList{"drop view ma_cscross_v"}
            << QStringList{checking, "Ошибка при определении оптимизации!!!"}
            << QStringList{"Не удалось вычислить пересечения адресов!"};
        // Without the view the count itself fails. The window shows an error line, and a message
        // box names the count that could not be made.
        QTest::newRow("lost places not counted") << 5 << 2 << QStringList{"drop view ma_csdel_v"}
            << QStringList{checking, "Ошибка при определении оптимизации!!!"}
            << QStringList{"Не удалось вычислить удаленные н.п.\\улицы!"};
    }
    // clang-format on
    void checksAbort()
    {
        QFETCH(int, code);
        QFETCH(int, kind);
        QFETCH(QStringList, changes);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, boxes);
        QVERIFY2(m_world.Run(changes), qPrintable(m_world.Error));
        // Only sector counters, since sector checks touch no application.
        const QStringList before = SectorCounters();

        QVERIFY(!ExportSectors(code, kind));

        // The whole window: the row's lines, then the abort line.
        QCOMPARE(WindowLines(), lines + QStringList{"Операция прервана."});
        const TInfoRecord &window = *m_world.Ui().InfoViews.front();
        // The abort line is drawn in red.
        QCOMPARE(window.lines.last().colour, Colors::clRed);
        // Shown while checking without buttons, then waiting with Close alone.
        QCOMPARE(window.shown, (QVector<QPair<bool, bool>>{{false, false}, {true, true}}));
        // Which panels were toggled on each of the two showings.
        QCOMPARE(window.toggled, (QVector<QStringList>{{"PanelOK", "PanelClose"}, {"PanelClose"}}));
        // Message boxes appear only in the rows where a count failed.
        QCOMPARE(m_world.Ui().ShownTexts("message"), boxes);
        // No file dialog: the checks run before the user is asked for a name.
        QVERIFY(m_world.Ui().ShownTexts("file").isEmpty());
        QCOMPARE(OutFiles(), QStringList{});
        // The counters of every sector are unchanged.
        QCOMPARE(SectorCounters(), before);
    }

    // The user changes their mind: nothing is written, an earlier archive of
    // the name stays as it was.
    // clang-format off
    void declined_data()
    {
        QTest::addColumn<bool>("sectors");
        // The answer given to the confirmation window.
        QTest::addColumn<int>("confirmation");
        // Whether the scripted file dialog returns the earlier file's path; when false, nothing is
        // queued for it.
        QTest::addColumn<bool>("chooses");
        // The answer to the replace prompt; only a nonzero value is queued.
        QTest::addColumn<int>("replace");
        QTest::addColumn<QStringList>("boxes");
        const QString replace = "Файл уже существует, заменить?";
        // Cancelled at the confirmation, so the file dialog never opens.
        QTest::newRow("sectors, not confirmed")   << true  << int(mrCancel) << false << 0 << QStringList{};
        // Confirmed, but the dialog gives no file.
        QTest::newRow("sectors, no archive")      << true  << int(mrOk)     << false << 0 << QStringList{};
        // The user picks the existing name and declines to replace it.
        QTest::newRow("sectors, not replaced")    << true  << int(mrOk)     << true  << int(mrCancel)
                                                  << QStringList{replace};
        QTest::newRow("applications, not confirmed") << false << int(mrCancel) << false << 0 << QStringList{};
        QTest::newRow("applications, no archive") << false << int(mrOk)     << false << 0 << QStringList{};
        QTest::newRow("applications, not replaced") << false << int(mrOk)   << true  << int(mrCancel)
                                                  << QStringList{replace};
    }
    // clang-format on
    void declined()
    {
        QFETCH(bool, sectors);
        QFETCH(int, confirmation);
        QFETCH(bool, chooses);
        QFETCH(int, replace);
        QFETCH(QStringList, boxes);
        // The rule's name for the fund's file of each export, so the proposed name collides with
        // it.
        const QString earlier = m_out + QLatin1String(sectors ? "xmlsectors_005_240305.zip" : "xmlappl_005_240305.zip");
        // The earlier file's content must be identical at the end of the row.
        QVERIFY(ExchangePeers::WriteAll(earlier, "an earlier archive"));
        // The confirmation window, the file dialog and the message boxes each read from their own
        // queue.
        m_world.Ui().InfoAnswers.enqueue(confirmation);
        if (chooses)
            m_world.Ui().Files.enqueue(earlier);
        if (replace)
            m_world.Ui().Answers.enqueue(replace);
        const QStringList before = SectorCounters() + Applications();

        // Either export's fund's file for institution 5.
        QVERIFY(!Export(sectors, 5, FundKind(sectors)));

        QCOMPARE(m_world.Ui().ShownTexts("message"), boxes);
        // The file dialog opens only after an mrOk at the confirmation.
        QCOMPARE(m_world.Ui().ShownTexts("file").size(), confirmation == mrOk ? 1 : 0);
        // The earlier file is the only entry in the folder.
        QCOMPARE(OutFiles(), QStringList{QFileInfo(earlier).fileName()});
        QCOMPARE(ExchangePeers::ReadAll(earlier), QByteArray("an earlier archive"));
        QCOMPARE(SectorCounters() + Applications(), before);
        // Declining is not an abort, so no abort line appears.
        QVERIFY(!WindowLines().contains("Операция прервана."));
    }

    // Failures half-way: the earlier archive of the name survives byte for
    // byte, no XML file is left, and no counter or status changes.
    // clang-format off
    void failures_data()
    {
        QTest::addColumn<bool>("sectors");
        QTest::addColumn<QString>("archiveName");
        // Existing comment covers it; the empty and other cases are handled in failures.
        QTest::addColumn<QString>("blocker");  // a folder made under this name in the user's folder
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<QString>("box");      // the error box, or empty
        QTest::addColumn<QString>("boxTitle");
        QTest::addColumn<QString>("reason");   // a text the abort lines hold, or empty when none is shown
        // In the row, %1 is the bare archive name; failures widens it to the blocker's full path
        // before comparing.
        const QString cannot = "Не удалось удалить предыдущий файл:\r\n%1\r\nВозможно он используется.";
        // The archive's name is a non-empty folder, so removing the earlier entry fails. The box
        // names it, and no abort line is expected.
        QTest::newRow("sectors, archive name taken by a folder") << true << "xmlsectors_005_240305.zip"
            << "xmlsectors_005_240305.zip" << QStringList{} << cannot.arg("xmlsectors_005_240305.zip") << "Ошибка"
            << QString();
    }
    // clang-format on
    void failures()
    {
        QFETCH(bool, sectors);
        QFETCH(QString, archiveName);
        QFETCH(QString, blocker);
        QFETCH(QStringList, changes);
        QFETCH(QString, box);
        QFETCH(QString, boxTitle);
        QFETCH(QString, reason);
        // The row's changes run before anything is written.
        QVERIFY2(m_world.Run(changes), qPrintable(m_world.Error));
        const QString archivePath = m_out + archiveName;
        // When the blocker is the archive name itself, the archive path becomes a non-empty
        // folder. Otherwise a real earlier archive is written and another name may be blocked.
        if (blocker == archiveName) {
            // mkpath creates the folder and a child named inside, so the path is a folder with
            // contents rather than an empty one.
            QVERIFY(QDir().mkpath(archivePath + "/inside"));
        } else {
            QVERIFY(ExchangePeers::WriteAll(archivePath, "an earlier archive"));
            if (!blocker.isEmpty())
                QVERIFY(QDir().mkpath(m_out + blocker + "/inside"));
        }
        // A listing taken before the export; the same listing must remain afterwards.
        const QStringList filesBefore = OutFiles();
        m_world.Ui().Files.enqueue(archivePath);
        // The user agrees to replace, which lets the export reach the step that fails.
        m_world.Ui().Answers.enqueue(mrOk); // replace the earlier one
        const QStringList before = SectorCounters() + Applications();

        QVERIFY(!Export(sectors, 5, FundKind(sectors)));

        const QStringList boxes = m_world.Ui().ShownTexts("message");
        // The first box is always the replace prompt.
        QCOMPARE(boxes.first(), QStringLiteral("Файл уже существует, заменить?"));
        if (box.isEmpty()) {
            QCOMPARE(boxes.size(), 1);
        } else {
            QCOMPARE(boxes.size(), 2);
            // Puts the blocker's full path in m_out into the expected box before comparing.
            QCOMPARE(boxes[1], blocker.isEmpty() ? box : QString(box).replace(blocker, m_out + blocker));
            QCOMPARE(m_world.Ui().Shown.last().title, boxTitle);
        }
        const QStringList lines = WindowLines();
        // An empty reason means the window must show no abort line.
        if (reason.isEmpty()) {
            QVERIFY(!lines.contains("Операция прервана."));
        } else {
            QCOMPARE(lines.last(), QStringLiteral("Операция прервана."));
            QVERIFY2(lines.join('\n').contains(reason), qPrintable(lines.join('\n')));
        }
        QCOMPARE(OutFiles(), filesBefore);
        // Checks the content only when a real earlier archive existed.
        if (blocker != archiveName)
            QCOMPARE(ExchangePeers::ReadAll(archivePath), QByteArray("an earlier archive"));
        // Counters and statuses are unchanged.
        QCOMPARE(SectorCounters() + Applications(), before);
    }

    // A name at the file system's limit: the archive is made in the
    // working folder under that name and moved into place whole.
    void archiveNameAtTheLimit_data()
    {
        QTest::addColumn<bool>("sectors");
        QTest::newRow("sectors") << true;
        QTest::newRow("applications") << false;
    }
    void archiveNameAtTheLimit()
    {
        QFETCH(bool, sectors);
        // 251 characters plus ".zip" gives a 255-character name, the common single-name limit on
        // Linux file systems, so no longer name can be derived from it in the same folder.
        const QString longName = QString(251, 'a') + ".zip";
        // An earlier archive under the long name, which the user then agrees to replace.
        QVERIFY(ExchangePeers::WriteAll(m_out + longName, "an earlier archive"));
        m_world.Ui().Files.enqueue(m_out + longName);
        m_world.Ui().Answers.enqueue(mrOk);

        // On failure the message shows everything that was shown and the window's lines.
        QVERIFY2(Export(sectors, 5, FundKind(sectors)), qPrintable(m_world.ShownText() + WindowLines().join('\n')));

        // Only the new archive remains, with no companion files.
        QCOMPARE(OutFiles(), QStringList{longName});
        // Its single entry has the fund's fixed file name.
        QCOMPARE(Inspect(m_out + longName).Names(),
                 QStringList{QString::fromLatin1(sectors ? "sectors.xml" : "appl.xml")});
    }

    // The XML file is no longer written into the user's folder: a folder of
    // its name there is none of the export's business.
    void xmlNameTakenInTheUserFolder_data()
    {
        QTest::addColumn<bool>("sectors");
        QTest::addColumn<QString>("xmlName");
        QTest::newRow("sectors") << true << "sectors.xml";
        QTest::newRow("applications") << false << "appl.xml";
    }
    void xmlNameTakenInTheUserFolder()
    {
        QFETCH(bool, sectors);
        QFETCH(QString, xmlName);
        // A non-empty folder with the name of the XML entry in the user's folder.
        QVERIFY(QDir().mkpath(m_out + xmlName + "/inside"));
        const QString archiveName =
            QString::fromLatin1(sectors ? "xmlsectors_005_240305.zip" : "xmlappl_005_240305.zip");
        m_world.Ui().Files.enqueue(m_out + archiveName);

        QVERIFY2(Export(sectors, 5, FundKind(sectors)), qPrintable(m_world.ShownText() + WindowLines().join('\n')));

        // Both the folder and the archive are present after the export.
        QCOMPARE(Sorted(OutFiles()), Sorted({archiveName, xmlName}));
        QVERIFY(QFileInfo(m_out + xmlName + "/inside").isDir());
        // The entry still carries the name that the folder occupies in the user's folder.
        QCOMPARE(Inspect(m_out + archiveName).Names(), QStringList{xmlName});
    }

    // A file that fails its schema is whole: it is kept beside the archive
    // under a name that says so, the finding's "url:" names it, and the line
    // it names is the line the independent validator stops at. The earlier
    // archive, the counters and the statuses stay as they were.
    void schemaFailureKeepsTheFile_data()
    {
        QTest::addColumn<bool>("sectors");
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("schema");
        QTest::addColumn<QString>("change");
        // kOther's guid becomes text that is not a GUID, which the sector schema rejects.
        QTest::newRow("sectors") << true << "xmlsectors_005_240305.zip"
                                 << "sectors_ошибка_XSD.xml"
                                 << "kestro_sectors.xsd"
                                 << "update ma_sector set guid='не GUID' where guid='" + TRegistryWorld::kOther + "'";
        // The same for kDetach in the application export.
        QTest::newRow("applications") << false << "xmlappl_005_240305.zip"
                                      << "appl_ошибка_XSD.xml"
                                      << "kestro_appl.xsd"
                                      << "update ma_appl set guid='не GUID' where guid='" + kDetach + "'";
    }
    void schemaFailureKeepsTheFile()
    {
        QFETCH(bool, sectors);
        QFETCH(QString, archiveName);
        QFETCH(QString, kept);
        QFETCH(QString, schema);
        QFETCH(QString, change);
        // Applies the change that breaks the schema.
        QVERIFY2(m_world.Run({change}), qPrintable(m_world.Error));
        const QString archivePath = m_out + archiveName;
        // An earlier archive under the target name, which must survive byte for byte.
        QVERIFY(ExchangePeers::WriteAll(archivePath, "an earlier archive"));
        m_world.Ui().Files.enqueue(archivePath);
        // The user agrees to replace, so the export goes on to build and validate the file.
        m_world.Ui().Answers.enqueue(mrOk);
        const QStringList before = SectorCounters() + Applications();

        QVERIFY(!Export(sectors, 5, FundKind(sectors)));

        // The last box reports the schema mismatch.
        QCOMPARE(m_world.Ui().ShownTexts("message").last(),
                 QStringLiteral("В XML-файле обнаружены несоответствия XSD-схеме!"));
        // The kept XML sits beside the earlier archive, under the row's kept name.
        QCOMPARE(Sorted(OutFiles()), Sorted({archiveName, kept}));
        QCOMPARE(ExchangePeers::ReadAll(archivePath), QByteArray("an earlier archive"));
        QCOMPARE(SectorCounters() + Applications(), before);
        const QStringList lines = WindowLines();
        QCOMPARE(lines.last(), QStringLiteral("Операция прервана."));
        const QString text = lines.join('\n');
        // The window names the kept file's full path.
        QVERIFY2(text.contains("Файл XML с несоответствиями сохранен для просмотра:\r\n" + m_out + kept),
                 qPrintable(text));
        QVERIFY2(text.contains("url: file://" + m_out + kept), qPrintable(text));
        // The line the finding names is where xmllint stops too, and holds
        // the text the finding quotes.
        const QRegularExpressionMatch where =
            QRegularExpression("Строка: (\\d+), позиция: \\d+\r\nТекст: ([^\r\n]*)").match(text);
        // The finding quotes a 1-based line, a position and the text of that line. Capture 1 is
        // the line and capture 2 the text.
        QVERIFY2(where.hasMatch(), qPrintable(text));
        // xmllint against the same source schema must reject the kept file as well.
        const ExchangePeers::TPeerRun lint = ExchangePeers::Xmllint(m_out + kept, ExchangePeers::SourceSchema(schema));
        QVERIFY(lint.exitCode != 0);
        // xmllint reports errors as path:line:, so finding ":N:" in its stderr shows it stops on
        // the line the finding names.
        QVERIFY2(lint.err.contains(":" + where.captured(1).toLatin1() + ":"), lint.err.constData());
        // Reads the kept file as cp1251 with newline='' so CR is kept, splits on CRLF and prints
        // line N. For "Строка: 12" it prints index 11.
        const ExchangePeers::TPeerRun line = ExchangePeers::Run(
            "/usr/bin/python3", {"-c",
                                 "import sys\nprint(open(sys.argv[1], encoding='cp1251', newline='').read()"
                                 ".split('\\r\\n')[int(sys.argv[2]) - 1])",
                                 m_out + kept, where.captured(1)});
        // Both sides are trimmed: print adds a newline, and the quoted text may differ in
        // surrounding spaces.
        QCOMPARE(QString::fromUtf8(line.out).trimmed(), where.captured(2).trimmed());
    }

    // A disk that fills up while the file is written: the user's folder, or
    // the program's temporary folder the XML file is written in. The reason
    // names the full disk and its folder.
    void fullDisk_data()
    {
        QTest::addColumn<bool>("sectors");
        QTest::addColumn<bool>("temporaryFolder");
        QTest::newRow("sectors") << true << false;
        QTest::newRow("applications") << false << false;
        QTest::newRow("sectors, temporary folder") << true << true;
        QTest::newRow("applications, temporary folder") << false << true;
    }
    void fullDisk()
    {
        QFETCH(bool, sectors);
        QFETCH(bool, temporaryFolder);
        // A small mounted file system that can be filled; when it cannot be mounted, the row is
        // skipped with the given reason.
        TFullDisk disk;
        QString reason;
        if (!disk.Mount(&reason, 64))
            QSKIP(qPrintable(reason));
        const QString name = QLatin1String(sectors ? "xmlsectors_005_240305.zip" : "xmlappl_005_240305.zip");
        // Temporary-folder rows keep the archive in m_out and make the program's temporary folder
        // full. The other rows put the earlier archive itself on the full disk.
        const QString archivePath = temporaryFolder ? m_out + name : disk.File(name);
        // The program's temporary folder under the world's folder. For temporary-folder rows a
        // symbolic link named this way points at the full disk.
        const QString temp = m_world.Folder().File("_tmp_");
        if (temporaryFolder)
            QVERIFY(QFile::link(disk.Path(), temp));
        QVERIFY(ExchangePeers::WriteAll(archivePath, "an earlier archive"));
        // Filled after the earlier archive is written, so that archive fits and the export's own
        // writes are what run out of space.
        QVERIFY(disk.Fill());
        m_world.Ui().Files.enqueue(archivePath);
        m_world.Ui().Answers.enqueue(mrOk);
        const QStringList before = SectorCounters() + Applications();

        // The export must fail on the full disk.
        QVERIFY(!Export(sectors, 5, FundKind(sectors)));

        // The reason may appear in the window or in a box, so both are searched.
        const QString said = WindowLines().join('\n') + m_world.ShownText();
        // The folder named is the link's path for temporary-folder rows and the cleaned mount path
        // otherwise.
        QVERIFY2(said.contains("Диск заполнен: нет свободного места в папке " +
                               (temporaryFolder ? temp : QDir::cleanPath(disk.Path()))),
                 qPrintable(said));
        QCOMPARE(WindowLines().last(), QStringLiteral("Операция прервана."));
        QCOMPARE(ExchangePeers::ReadAll(archivePath), QByteArray("an earlier archive"));
        // Hidden and System are needed to list .fill, the file that fills the disk.
        const QStringList left =
            QDir(disk.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
        // On the disk only .fill remains, plus the earlier archive in rows that placed it there;
        // the export leaves nothing of its own.
        QCOMPARE(left, temporaryFolder ? QStringList{".fill"} : QStringList({".fill", name}));
        // The user's folder holds the earlier archive only when it was put there.
        QCOMPARE(OutFiles(), temporaryFolder ? QStringList{name} : QStringList{});
        // Counters and statuses are unchanged.
        QCOMPARE(SectorCounters() + Applications(), before);
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication with no GUI; every dialog and window
// here comes from the world's scripted Ui.
QTEST_GUILESS_MAIN(TestUnitUploadSector)
#include "tst_UnitUploadSector.moc"
