// The merge of sectors over a real database and real archives: merge files
// built here from the format's rules (python seals and zips them), the
// marking of each kind of sector, switching, loading the chosen ones in one
// transaction (a failure halfway leaves nothing), a file without addresses,
// every refusal of a wrong or hostile file with nothing changed, and a file
// exported by the program on one program folder loaded into another.

#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "exchange/SectorMergeUnit.h"
#include "exchange/UnitUploadSector.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ClockUnit.h"
#include "support/MergeFilesUnit.h"
#include "support/RegistryWorldUnit.h"

#include <QtTest>

using MergeFiles::TLeaves;

namespace {

// The file's sectors (institution 5 unless said):
//   kNew      1/9  "ТЕРАПИЯ 9"    a new sector, a new doctor and department, two addresses
//   kByNumber 1/5  "ПЯТЫЙ"        type and number of kFirst, another GUID; houses 1 (held) and 12
//   kSecond   1/7  "ТЕРАПИЯ 6"    kSecond's GUID under a number nobody has; house 20
//   kTaken    1/8  "ПЕДИАТРИЯ 2"  the name of kOther (2/2): cannot be loaded
//   kAlien    of institution 12
const QString kNew = QStringLiteral("{20000000-0000-0000-0000-000000000001}");
const QString kByNumber = QStringLiteral("{20000000-0000-0000-0000-000000000002}");
const QString kTaken = QStringLiteral("{20000000-0000-0000-0000-000000000004}");
const QString kAlien = QStringLiteral("{20000000-0000-0000-0000-000000000005}");
// kNewDoctor is named only by kNew's sector; kIdleDoctor is in the doctors' document but no sector
// names it, so loadChosen can show that a doctor no loaded sector uses is not added.
const QString kNewDoctor = QStringLiteral("22233344405");
const QString kIdleDoctor = QStringLiteral("33344455506");

// Builds one DS record as ordered leaves. The order matters: index 7 is GUID, which refusals
// overwrites by position for its injection case. DEFSECT is always empty, which gives the doctype
// and nesting cases an empty element in the text to replace.
TLeaves Sector(const QString &guid, int lpu, int type, int number, const QString &name, int atp, const QString &doctor,
               const QString &dept)
{
    return {{"MCOD", QString::number(lpu)},
            {"IDSECT", QString::number(number)},
            {"NAMESECT", name},
            {"SECTYPE", QString::number(type)},
            {"ATP", QString::number(atp)},
            {"NUMEXPORT", "0"},
            {"DEFSECT", ""},
            {"GUID", guid},
            {"DOCT_SS", doctor},
            {"DEPT_ID", dept},
            {"DO_LPU", "2024-03-01T08:00:00"}};
}

// Every doctor belongs to institution 5. The file gives kDoctor another surname, so loadChosen can
// check that a doctor already in the database keeps "ИВАНОВ".
TLeaves Doctor(const QString &ss, const QString &fam)
{
    return {{"MCOD", "5"}, {"SS", ss},           {"FAM", fam},  {"IM", "ОЛЬГА"},
            {"OT", ""},    {"DR", "1975-04-03"}, {"KVAL", "1"}, {"DO_LPU", "2024-03-01"}};
}

// Department "1" already exists and is marked -1. "3" is new and named by kNew. "4" is named by no
// sector, so it is marked but never added.
TLeaves Dept(const QString &id, const QString &name)
{
    return {{"MCOD", "5"}, {"DEPT_ID", id}, {"NAME", name}, {"DO_LPU", "2024-03-01"}};
}

// GUID is leaf 0, which valuesAreCheckedBeforeSql overwrites by position. With no index, INDHS is
// empty. Five of the six standard addresses have no index (10, 1, 12, 20 and kAlien's 1), which is
// the count of 5 that marking expects for ind_house=''.
TLeaves Address(const QString &guid, int house, const QString &index = QString())
{
    return {{"GUID", guid},
            {"CID", TDomainFixture::Town()},
            {"SID", TDomainFixture::TownStreet()},
            {"HS", QString::number(house)},
            {"INDHS", index},
            {"DO_LPU", "2024-03-01T08:00:00"}};
}

// The documents come in a fixed order: DS, DD, DP, then DA only when addresses is true.
// valuesAreCheckedBeforeSql relies on documents[3] being DA_DOC, so the default must stay true
// there.
QList<MergeFiles::TDocument> StandardDocuments(bool addresses = true)
{
    QList<MergeFiles::TDocument> documents = {
        {"DS_DOC",
         "DS",
         {Sector(kNew, 5, 1, 9, "ТЕРАПИЯ 9", 0, kNewDoctor, "3"),
          Sector(kByNumber, 5, 1, 5, "ПЯТЫЙ", 2, TRegistryWorld::kNurse, "2"),
          Sector(TRegistryWorld::kSecond, 5, 1, 7, "ТЕРАПИЯ 6", 0, TRegistryWorld::kDoctor, "1"),
          Sector(kTaken, 5, 1, 8, "ПЕДИАТРИЯ 2", 0, TRegistryWorld::kDoctor, "1"),
          Sector(kAlien, 12, 1, 1, "ЧУЖОЙ 1", 0, TRegistryWorld::kDoctor, "1")}},
        {"DD_DOC",
         "DD",
         {Doctor(TRegistryWorld::kDoctor, "ИВАНОВ-ИЗ-ФАЙЛА"), Doctor(kNewDoctor, "НОВИКОВА"),
          Doctor(kIdleDoctor, "ПРАЗДНОВА")}},
        {"DP_DOC", "DP", {Dept("1", "Из файла"), Dept("3", "Новое отделение"), Dept("4", "Лишнее отделение")}},
    };
    // fileWithoutAddresses passes false, which leaves the file with no DA_DOC at all rather than
    // an empty one.
    if (addresses)
        documents.append({"DA_DOC",
                          "DA",
                          {Address(kNew, 10), Address(kNew, 11, "А"), Address(kByNumber, 1), Address(kByNumber, 12),
                           Address(TRegistryWorld::kSecond, 20), Address(kAlien, 1)}});
    return documents;
}

} // namespace

// Each test function and each data row gets a fresh registry world from init. cleanup tears it
// down, so no test sees another's rows.
class TestSectorMerge : public QObject {
    Q_OBJECT

    TRegistryWorld m_world;
    // Loaded over m_world's database. cleanup and exportedOnOneFolderLoadsIntoAnother both reset
    // it before the world is stopped or recreated.
    std::unique_ptr<TClassLpu> m_lpu;
    // The "out/" folder under the world's folder, ending in "/". Archive names are appended to it
    // directly, and marking compares ArchivePath against m_out plus the name.
    QString m_out;

    // Seals text as the entry's file and packs it into archiveName.
    QString Archive(const QString &archiveName, const QString &text,
                    const QString &entry = QStringLiteral("sectuni_005_240305.xml"))
    {
        // The source file is named by the hash of the entry name. Archives with the same entry
        // reuse and overwrite one sealed file, while different entries, such as the refusal rows'
        // paths, get separate files.
        const QString source = m_world.Folder().File("src/") + QString::number(qHash(entry)) + ".xml";
        const QString archive = m_out + archiveName;
        // QVERIFY returns from a void function, so the checks sit in a lambda. A failure is
        // recorded, but Archive still returns the path and the caller goes on with it.
        [&] {
            QVERIFY(QDir().mkpath(QFileInfo(source).path()));
            QVERIFY(MergeFiles::WriteSealed(source, text));
            QVERIFY(MergeFiles::Zip(archive, {{entry, source}}));
        }();
        return archive;
    }
    // The archive name and the default inner entry both carry institution 005 and date 240305, the
    // pairing OpenArchive accepts.
    QString StandardArchive(bool addresses = true)
    {
        return Archive("SectUni_005_240305.zip",
                       MergeFiles::Text(MergeFiles::SectorsHeader(), StandardDocuments(addresses)));
    }

    // Each row is the columns joined by "|", for example "guid|1|1|Будет создан новый участок".
    // Rows are sorted by GUID, so comparisons depend on the GUIDs' sort order.
    QStringList Marks()
    {
        return m_world.Rows("select guid, bload, toguid, toguidname from tmp_ma_sector order by guid");
    }
    // Counts come back as text, so comparisons are against strings such as "0".
    QString Scalar(const QString &sql) { return m_world.Value(sql); }

private Q_SLOTS:
    // The schemas are installed into the world's folder before anything opens an archive. The
    // institution is loaded once here and shared by every merge built in the test.
    void init()
    {
        QVERIFY2(m_world.Create(), qPrintable(m_world.Error));
        QVERIFY(ExchangePeers::InstallSchemas(m_world.Folder().Path()));
        m_lpu = MakeObject<TClassLpu>(&m_world.Database());
        m_lpu->SetQueryIndex(1);
        QVERIFY(m_lpu->Load(TDomainFixture::kLpu));
        m_out = m_world.Folder().File("out/");
        QVERIFY(QDir().mkpath(m_out));
    }
    // The clock is unfixed here because exportedOnOneFolderLoadsIntoAnother fixes it, and a fixed
    // time would otherwise reach later tests.
    void cleanup()
    {
        m_lpu.reset();
        Clock::ClearFixed();
        m_world.Stop();
    }

    // bload 1 means load, 0 means switched off, and -1 means refused or already present. kSecond
    // is matched by GUID, kByNumber by type and number 1/5 to kFirst (hence the name "ТЕРАПИЯ 5"),
    // and kNew is new. kTaken clashes on name, and kAlien keeps bload 1 but has no target.
    void marking()
    {
        TSectorMerge merge(&m_world.Database(), *m_lpu);
        QVERIFY2(merge.PrepareTables(), qPrintable(merge.Errors().GetText()));
        QVERIFY2(merge.OpenArchive(StandardArchive()), qPrintable(merge.Errors().GetText()));
        QCOMPARE(merge.ArchivePath(), m_out + "SectUni_005_240305.zip");
        const QStringList expected = {
            TRegistryWorld::kSecond + "|1|" + TRegistryWorld::kSecond + "|БУДЕТ СКОПИРОВАН В УЧАСТОК \"ТЕРАПИЯ 6\"",
            kNew + "|1|1|Будет создан новый участок",
            kByNumber + "|1|" + TRegistryWorld::kFirst + "|БУДЕТ СКОПИРОВАН В УЧАСТОК \"ТЕРАПИЯ 5\"",
            kTaken + "|-1|0|Не будет загружен",
            kAlien + "|1|0|Не будет загружен",
        };
        QCOMPARE(Marks(), expected);
        QCOMPARE(m_world.Rows("select ss, bload from tmp_ma_doct order by ss"),
                 QStringList({TRegistryWorld::kDoctor + "|-1", kNewDoctor + "|1", kIdleDoctor + "|1"}));
        QCOMPARE(m_world.Rows("select dept_id, bload from tmp_ma_dept order by dept_id"),
                 QStringList({"1|-1", "3|1", "4|1"}));
        // The empty house index arrives as the empty text, not as null.
        QCOMPARE(Scalar("select count(*) from tmp_ma_addr where ind_house=''"), "5");
        // Five sectors in the file minus kAlien of institution 12 gives 4.
        QCOMPARE(merge.CountInFile(), 4);
        // The 4 minus kTaken, which cannot be loaded, gives 3: kNew, kByNumber and kSecond.
        QCOMPARE(merge.CountToLoad(), 3);
    }

    void switching()
    {
        TSectorMerge merge(&m_world.Database(), *m_lpu);
        QVERIFY(merge.PrepareTables());
        QVERIFY2(merge.OpenArchive(StandardArchive()), qPrintable(merge.Errors().GetText()));
        // This snapshot lets the later steps prove that a refusal changes nothing and that
        // switching back on restores the marking exactly.
        const QStringList marked = Marks();
        // The one refused row alone: refused, nothing changes.
        QCOMPARE(merge.Switch({kTaken}), TSectorMerge::TSwitch::Refused);
        QCOMPARE(Marks(), marked);
        // Off, with the refused row among them: it stays.
        QCOMPARE(merge.Switch({kByNumber, kTaken}), TSectorMerge::TSwitch::Switched);
        // Switched off, a row loses its target (toguid 0) and takes the "not loaded" text.
        QVERIFY(Marks().contains(kByNumber + "|0|0|Не будет загружен"));
        QVERIFY(Marks().contains(kTaken + "|-1|0|Не будет загружен"));
        // Of the 3 to load, kByNumber is now off, leaving kNew and kSecond.
        QCOMPARE(merge.CountToLoad(), 2);
        // On again: the marking's target once more.
        QCOMPARE(merge.Switch({kByNumber}), TSectorMerge::TSwitch::Switched);
        QCOMPARE(Marks(), marked);
        // The companion's choice: only these stay on.
        QVERIFY(merge.KeepOnly({kNew, kTaken}));
        QCOMPARE(merge.Warnings().Count(), 1);
        QCOMPARE(m_world.Rows("select guid from tmp_ma_sector where bload=1 and lpunpp=5 order by guid"),
                 QStringList{kNew});
    }

    void loadChosen()
    {
        // A snapshot of institution 12's sectors, to show that kAlien's row never reaches them.
        const QStringList before12 = m_world.Rows("select * from ma_sector where lpunpp=12");
        TSectorMerge merge(&m_world.Database(), *m_lpu);
        QVERIFY(merge.PrepareTables());
        QVERIFY2(merge.OpenArchive(StandardArchive()), qPrintable(merge.Errors().GetText()));
        auto log = CreateHeadlessInfoView();
        TSectorMerge::TLoaded loaded;
        QVERIFY2(merge.Load(*log, &loaded), qPrintable(merge.Errors().GetText()));
        // Only kNew creates a sector. kByNumber and kSecond are copied into kFirst and kSecond,
        // which exist already.
        QCOMPARE(loaded.sectors, 1);
        QCOMPARE(loaded.addresses, 4); // 10, 11А; 12 (1 was held); 20
        // One doctor (kNewDoctor) and one department ("3") are added. kDoctor and department "1"
        // exist, and kIdleDoctor and department "4" are used by no loaded sector.
        QCOMPARE(loaded.doctors, 1);
        QCOMPARE(loaded.departments, 1);

        // kFirst keeps its name, type and number and takes the file's age,
        // doctor and department; kSecond keeps its number.
        QCOMPARE(m_world.Rows("select guid, idsect, namesect, sectype_id, atp, doct_ss, dept_id from ma_sector where "
                              "lpunpp=5 and guid in ('" +
                              TRegistryWorld::kFirst + "','" + TRegistryWorld::kSecond + "') order by guid"),
                 QStringList({TRegistryWorld::kFirst + "|5|ТЕРАПИЯ 5|1|2|" + TRegistryWorld::kNurse + "|2",
                              TRegistryWorld::kSecond + "|6|ТЕРАПИЯ 6|1|0|" + TRegistryWorld::kDoctor + "|1"}));
        // The new sector has a GUID of its own.
        const QString created = Scalar("select guid from ma_sector where lpunpp=5 and idsect=9");
        // The file's kNew GUID is not reused. The stored one only has to differ from it and begin
        // with a brace.
        QVERIFY(created != kNew && created.startsWith('{'));
        QCOMPARE(Scalar("select namesect||'|'||doct_ss||'|'||dept_id||'|'||numexport from ma_sector where guid='" +
                        created + "'"),
                 "ТЕРАПИЯ 9|" + kNewDoctor + "|3|0");
        QCOMPARE(m_world.Rows("select house, ind_house from ma_addr where guid='" + created + "' order by 1, 2"),
                 QStringList({"10|", "11|А"}));
        // House 1 was already on kFirst and is not doubled. Only 12 is added to the existing 1, 2
        // and 3.
        QCOMPARE(m_world.Rows("select house from ma_addr where guid='" + TRegistryWorld::kFirst + "' order by 1"),
                 QStringList({"1", "2", "3", "12"}));
        QCOMPARE(m_world.Rows("select house from ma_addr where guid='" + TRegistryWorld::kSecond + "' order by 1"),
                 QStringList({"4", "5", "20"}));
        // Refused and foreign sectors are not there; 12's sector untouched.
        QCOMPARE(Scalar("select count(*) from ma_sector where guid in ('" + kTaken + "','" + kAlien +
                        "') or namesect='ЧУЖОЙ 1'"),
                 "0");
        QCOMPARE(m_world.Rows("select * from ma_sector where lpunpp=12"), before12);
        // The doctor already there is not changed; the idle one not added.
        QCOMPARE(m_world.Rows("select ss, fam from ma_doct where lpunpp=5 order by ss"),
                 QStringList({TRegistryWorld::kDoctor + "|ИВАНОВ", TRegistryWorld::kNurse + "|ПЕТРОВА",
                              kNewDoctor + "|НОВИКОВА"}));
        QCOMPARE(m_world.Rows("select dept_id, name from ma_dept where lpunpp=5 order by 1"),
                 QStringList({"1|Основное подразделение", "2|Детское отделение", "3|Новое отделение"}));
        // The file loads once: the scratch tables are empty again.
        QCOMPARE(Scalar("select count(*) from tmp_ma_sector"), "0");
        QCOMPARE(Scalar("select count(*) from tmp_ma_addr"), "0");
        QVERIFY(!QFileInfo::exists(m_world.Folder().File("_tmp_")));
        QStringList lines;
        for (int i = 0; i < log->LineCount(); ++i)
            lines << log->Line(i);
        // The four totals follow the closing line in a fixed order. done > 0 also requires some
        // earlier log line before it.
        const qsizetype done = lines.indexOf("ОПЕРАЦИИ ЗАВЕРШЕНЫ.");
        QVERIFY2(done > 0, qPrintable(lines.join('\n')));
        QCOMPARE(lines.mid(done + 1), QStringList({"Добавлено участков - 1", "Добавлено адресов - 4",
                                                   "Добавлено врачей - 1", "Добавлено подразделений - 1"}));
    }

    // The trigger fires only for house 12, which in the standard file only kByNumber's address
    // has. The error therefore comes after earlier sectors' rows were inserted in the same
    // transaction.
    void failureHalfwayLeavesNothing()
    {
        // A real refusal of the engine at kByNumber's house 12, after kSecond
        // and kNew were loaded in the same transaction.
        QVERIFY2(m_world.Run({"create exception qv_test_refused 'refused by the test'",
                              "create trigger qv_test_addr for ma_addr before insert as begin if (new.house = 12) "
                              "then exception qv_test_refused; end"}),
                 qPrintable(m_world.Error));
        // A snapshot of every table, compared after the failure to prove the rollback left no
        // partial rows.
        const QStringList before = m_world.Everything();
        TSectorMerge merge(&m_world.Database(), *m_lpu);
        QVERIFY(merge.PrepareTables());
        QVERIFY2(merge.OpenArchive(StandardArchive()), qPrintable(merge.Errors().GetText()));
        auto log = CreateHeadlessInfoView();
        TSectorMerge::TLoaded loaded;
        QVERIFY(!merge.Load(*log, &loaded));
        // Although earlier sectors were inserted before the failure, the reported count is 0,
        // matching the rolled-back state.
        QCOMPARE(loaded.sectors, 0);
        // The error names the failing sector by its file name and file GUID, followed by the
        // engine's own message.
        QVERIFY2(merge.Errors().GetText().contains("участок \"ПЯТЫЙ\" (" + kByNumber + ")"),
                 qPrintable(merge.Errors().GetText()));
        QVERIFY(merge.Errors().GetText().contains("refused by the test"));
        QCOMPARE(m_world.Everything(), before);
        QCOMPARE(Scalar("select count(*) from tmp_ma_sector"), "0");
    }

    void fileWithoutAddresses()
    {
        TSectorMerge merge(&m_world.Database(), *m_lpu);
        QVERIFY(merge.PrepareTables());
        QVERIFY2(merge.OpenArchive(StandardArchive(false)), qPrintable(merge.Errors().GetText()));
        // Without addresses the marking still finds the same 3 sectors to load.
        QCOMPARE(merge.CountToLoad(), 3);
        const QString addresses = Scalar("select count(*) from ma_addr");
        auto log = CreateHeadlessInfoView();
        TSectorMerge::TLoaded loaded;
        QVERIFY2(merge.Load(*log, &loaded), qPrintable(merge.Errors().GetText()));
        QCOMPARE(loaded.sectors, 1);
        QCOMPARE(loaded.addresses, 0);
        QCOMPARE(loaded.doctors, 1);
        // The load still adds the sector and the doctor; only ma_addr stays at its earlier count.
        QCOMPARE(Scalar("select count(*) from ma_addr"), addresses);
    }

    void leftoverRowsAreEmptied()
    {
        // An earlier merge on this attachment stopped before it cleaned up:
        // its rows are still in the scratch tables.
        QVERIFY(m_world.Run({"insert into tmp_ma_sector (lpunpp,idsect,namesect,guid,sectype_id,doct_ss,dept_id,atp) "
                             "values (5,77,'ОСТАТОК','" +
                                 kTaken + "',1,'1','1',0)",
                             "insert into tmp_ma_addr (guid,city_id,street_id,house,ind_house) values ('" + kTaken +
                                 "','37000001000','0001',1,'')"}));
        {
            TSectorMerge merge(&m_world.Database(), *m_lpu);
            QVERIFY2(merge.PrepareTables(), qPrintable(merge.Errors().GetText()));
            QCOMPARE(Scalar("select count(*) from tmp_ma_sector"), "0");
            QVERIFY2(merge.OpenArchive(StandardArchive()), qPrintable(merge.Errors().GetText()));
            QCOMPARE(merge.CountInFile(), 4);
        }
        // Gone with the merge; the tables themselves stay, as the schema
        // made them: private to each attachment.
        QCOMPARE(Scalar("select count(*) from tmp_ma_sector"), "0");
        QCOMPARE(Scalar("select count(*) from tmp_ma_addr"), "0");
        // In Firebird's system table, relation type 4 is a connection-level global temporary
        // table. Its rows belong to one attachment until it ends, so the merge must empty the
        // tables itself.
        QCOMPARE(m_world.Rows("select trim(rdb$relation_name), rdb$relation_type from rdb$relations where "
                              "rdb$relation_name starting with 'TMP_MA_' order by 1"),
                 QStringList({"TMP_MA_ADDR|4", "TMP_MA_APPL|4", "TMP_MA_DEPT|4", "TMP_MA_DOCT|4", "TMP_MA_SECTOR|4"}));
    }

    // clang-format off
    void archiveNames_data()
    {
        QTest::addColumn<QString>("name");
        // Rows are refused on the read alone: the date is the six characters after the second "_".
        // Year "99" is read as 2099, and "2401151" and "240115_2" both start with "240115". Five
        // digits followed by ".", letters, a sign, month 13 or 30 February all fail.
        QTest::addColumn<QDate>("date"); // invalid: refused
        QTest::newRow("as exported")             << "SectUni_007_240115.zip"     << QDate(2024, 1, 15);
        QTest::newRow("a browser's second copy") << "SectUni_007_240115 (1).zip" << QDate(2024, 1, 15);
        QTest::newRow("more after the date")     << "SectUni_007_2401151.zip"    << QDate(2024, 1, 15);
        QTest::newRow("a third part")            << "SectUni_007_240115_2.zip"   << QDate(2024, 1, 15);
        QTest::newRow("no extension")            << "SectUni_007_991231"         << QDate(2099, 12, 31);
        QTest::newRow("five digits")             << "SectUni_007_24011.zip"      << QDate();
        QTest::newRow("five digits, a third")    << "SectUni_007_24011_5.zip"    << QDate();
        QTest::newRow("letters")                 << "SectUni_007_2401ab.zip"     << QDate();
        QTest::newRow("month 13")                << "SectUni_007_241301.zip"     << QDate();
        QTest::newRow("30 February")             << "SectUni_007_240230.zip"     << QDate();
        QTest::newRow("a sign in the day")       << "SectUni_007_2401+1.zip"     << QDate();
        QTest::newRow("one part only")           << "SectUni_007.zip"            << QDate();
    }
    // clang-format on
    // The date of an archive is the six characters after its second "_":
    // whatever follows them (a browser's " (1)" of a second download) is
    // no part of it.
    void archiveNames()
    {
        QFETCH(QString, name);
        QFETCH(QDate, date);
        QDate read;
        // read starts invalid. On refusal the comparison needs it still invalid, and on success
        // equal to the row's date.
        QCOMPARE(TMergeFile::ArchiveDate(name, read), date.isValid());
        QCOMPARE(read, date);
    }

    void browsersSecondCopyLoads()
    {
        TSectorMerge merge(&m_world.Database(), *m_lpu);
        QVERIFY(merge.PrepareTables());
        // The inner entry keeps the plain name "sectuni_005_240305.xml". The archive's " (1)" has
        // to be ignored for institution and date to match it.
        const QString archive =
            Archive("SectUni_005_240305 (1).zip", MergeFiles::Text(MergeFiles::SectorsHeader(), StandardDocuments()));
        QVERIFY2(merge.OpenArchive(archive), qPrintable(merge.Errors().GetText()));
        QCOMPARE(merge.CountInFile(), 4);
    }

    // clang-format off
    void fundFilesByTheSetting_data()
    {
        QTest::addColumn<QString>("setting");   // Exchange / FundHostGuid; empty: not set
        QTest::addColumn<QString>("hostGuid");  // HOST_GUID of the file
        QTest::addColumn<bool>("exempt");       // from the inner-name check
        // With no setting, only the default sender "3700000000000" is exempt. Once the setting
        // names another sender, the default loses its exemption, and blanks around the setting are
        // trimmed.
        QTest::newRow("not set, the fund's default")   << ""              << "3700000000000" << true;
        QTest::newRow("not set, another sender")       << ""              << "3700000000099" << false;
        QTest::newRow("set, that sender")              << "3700000000099" << "3700000000099" << true;
        QTest::newRow("set, the default is no more")   << "3700000000099" << "3700000000000" << false;
        QTest::newRow("set with blanks around it")     << " 3700000000099 " << "3700000000099" << true;
    }
    // clang-format on
    // A file the fund made carries the fund's sender id and its own name
    // inside: it is exempt from the inner-name check. The id is a setting.
    void fundFilesByTheSetting()
    {
        QFETCH(QString, setting);
        QFETCH(QString, hostGuid);
        QFETCH(bool, exempt);
        if (!setting.isEmpty())
            QVERIFY(MakeObject<TClassMainSettings>()->WriteParam("Exchange", "FundHostGuid", setting));
        // The inner name "SECTORS_FOMS_0001.zip" never matches the archive name. OpenArchive
        // therefore succeeds only when the HOST_GUID is exempt.
        MergeFiles::THeader header = MergeFiles::SectorsHeader("SECTORS_FOMS_0001.zip");
        header.hostGuid = hostGuid;
        const QString archive = Archive("SectUni_005_240305.zip", MergeFiles::Text(header, StandardDocuments()));
        TSectorMerge merge(&m_world.Database(), *m_lpu);
        QVERIFY(merge.PrepareTables());
        QCOMPARE(merge.OpenArchive(archive), exempt);
        if (!exempt)
            QVERIFY2(merge.Errors().GetText().startsWith("Несовпадение внутреннего имени файла:\r\n"),
                     qPrintable(merge.Errors().GetText()));
    }

    // clang-format off
    void refusals_data()
    {
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        // Rows with an empty change use the standard header and documents, varying only the
        // archive or entry name.
        const QString ok = "SectUni_005_240305.zip";
        const QString inner = "sectuni_005_240305.xml";
        QTest::newRow("no date in the name")  << "SectUni_005.zip"        << inner << ""          << "Имя архива не соответствует формату!";
        QTest::newRow("no such date")         << "SectUni_005_241399.zip" << inner << ""          << "Имя архива не соответствует формату!";
        // The entry is named for institution 12, so the file expected for institution 5 is not
        // found in the archive.
        QTest::newRow("another institution")  << ok << "sectuni_012_240305.xml"    << ""          << "Не найден файл:\r\n";
        QTest::newRow("protocol")             << ok << inner << "protocol"  << "Несовпадение протокола XML (д.б. SECTORS_REESTR)!";
        QTest::newRow("version")              << ok << inner << "version"   << "Несовпадение версии XML-файла: д.б. 9.0 вместо 8.0";
        // ecp carries the inner name. Dated 240101, it no longer matches the archive's 240305.
        QTest::newRow("inner name")           << ok << inner << "ecp"       << "Несовпадение внутреннего имени файла:\r\n";
        QTest::newRow("damaged after sealing")<< ok << inner << "damage"    << "Несовпадение контрольной суммы файла слияния!";
        // The statement replaces kNew's GUID and must be stopped by the XSD check before any SQL
        // runs.
        QTest::newRow("statement as a GUID")  << ok << inner << "injection" << "Не пройдена проверка по XSD-схеме!";
        QTest::newRow("DOCTYPE with entities")<< ok << inner << "doctype"   << "Ошибка подключения класса XmlDloReader!";
        QTest::newRow("deep nesting")         << ok << inner << "nesting"   << "Ошибка подключения класса XmlDloReader!";
        QTest::newRow("entry ../x")           << ok << "../" + inner                << "" << "Не удалось распаковать архив";
        QTest::newRow("absolute entry")       << ok << "/tmp/qv_merge_probe_" + inner << "" << "Не удалось распаковать архив";
        // The entry unpacks to 64 MiB of zeros, eight times the 8 MiB SizeLimit set below.
        QTest::newRow("bomb")                 << ok << inner << "bomb"      << "Не удалось распаковать архив";
    }
    // clang-format on
    void refusals()
    {
        QFETCH(QString, archiveName);
        QFETCH(QString, entry);
        QFETCH(QString, change);
        QFETCH(QString, message);
        MergeFiles::THeader header = MergeFiles::SectorsHeader();
        QList<MergeFiles::TDocument> documents = StandardDocuments();
        QString prolog;
        if (change == "protocol")
            header.protocol = "APPL_REESTR";
        if (change == "version")
            header.ver = "8.0";
        if (change == "ecp")
            header.ecp = "SectUni_005_240101.zip";
        if (change == "injection")
            documents[0].records[0][7].second = "'); delete from ma_sector; --";
        if (change == "doctype")
            prolog = "\r\n<!DOCTYPE MAIN [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>";
        QString text = MergeFiles::Text(header, documents, prolog);
        if (change == "doctype")
            text.replace("<DEFSECT></DEFSECT>", "<DEFSECT>&b;</DEFSECT>");
        if (change == "nesting")
            text.replace("<DEFSECT></DEFSECT>",
                         "<DEFSECT>" + QString("<x>").repeated(120) + QString("</x>").repeated(120) + "</DEFSECT>");
        QString archive;
        if (change == "bomb") {
            archive = m_out + archiveName;
            QVERIFY(MergeFiles::ZipOfZeros(archive, entry, qint64(64) << 20));
        } else {
            archive = Archive(archiveName, text, entry);
        }
        // The damage is made after sealing: the sealed file is rewritten with one name changed,
        // then zipped again over the archive made above. The names are matched in cp1251, the
        // encoding used to find them in the sealed bytes.
        if (change == "damage") {
            // One letter of a name changed inside the sealed file.
            const QString source = m_world.Folder().File("src/damaged.xml");
            QVERIFY(MergeFiles::WriteSealed(source, text));
            QByteArray bytes = ExchangePeers::ReadAll(source);
            const QByteArray name = Codec::ToCp1251("ТЕРАПИЯ 9");
            QVERIFY(bytes.contains(name));
            bytes.replace(name, Codec::ToCp1251("ТЕРАПИЯ 8"));
            QVERIFY(ExchangePeers::WriteAll(source, bytes));
            QFile::remove(archive);
            QVERIFY(MergeFiles::Zip(archive, {{entry, source}}));
        }
        // This is where the absolute entry would land. It is removed first so that the check at
        // the end cannot pass or fail on a file from an earlier run.
        const QString outside = "/tmp/qv_merge_probe_" + entry.section('/', -1);
        QFile::remove(outside);
        const QStringList before = m_world.Everything();

        TSectorMerge merge(&m_world.Database(), *m_lpu);
        // The limit is set before OpenArchive, so the bomb is refused while unpacking.
        merge.File().SizeLimit = qint64(8) << 20;
        QVERIFY(merge.PrepareTables());
        QVERIFY(!merge.OpenArchive(archive));
        QVERIFY2(merge.Errors().GetText().startsWith(message), qPrintable(merge.Errors().GetText()));
        // A refused archive leaves no path behind.
        QVERIFY(merge.ArchivePath().isEmpty());
        QCOMPARE(m_world.Everything(), before);
        QCOMPARE(Scalar("select count(*) from tmp_ma_sector"), "0");
        // Nothing written outside the temporary folder, and that folder gone.
        QVERIFY(!QFileInfo::exists(m_world.Folder().File("_tmp_")));
        // The entry's bare name must not appear in the program folder either, which covers the
        // "../" row.
        QVERIFY(!QFileInfo::exists(m_world.Folder().File(entry.section('/', -1))));
        QVERIFY(!QFileInfo::exists(outside));
    }

    void valuesAreCheckedBeforeSql()
    {
        // Past the schema (called directly): a GUID that is a statement is
        // refused, never run, never stored.
        TSectorMerge merge(&m_world.Database(), *m_lpu);
        QVERIFY(merge.PrepareTables());
        QList<MergeFiles::TDocument> documents = StandardDocuments();
        // documents[3] is DA_DOC. The first address's GUID becomes an SQL statement and reaches
        // FillTable without any schema check.
        documents[3].records[0][0].second = "'); delete from ma_sector; --";
        const QString path = m_world.Folder().File("direct.xml");
        QVERIFY(MergeFiles::WriteSealed(path, MergeFiles::Text(MergeFiles::SectorsHeader(), documents)));
        const QString sectors = Scalar("select count(*) from ma_sector");
        auto c = TClassConnectionBase::CreateFor(&m_world.Database());
        QStringList errors;
        // Only the GUID column is mapped, with the Guid check. The failure must be reported per
        // record and element, with ma_sector untouched and nothing left in tmp_ma_addr.
        QVERIFY(!TMergeFile::FillTable(*c, path, "TMP_MA_ADDR", "DA_DOC", "DA",
                                       {{"guid", "GUID", TMergeFile::TValue::Guid}}, nullptr, errors));
        QVERIFY2(errors.join('\n').contains("Запись 1, элемент GUID: не идентификатор (GUID)"),
                 qPrintable(errors.join('\n')));
        QCOMPARE(Scalar("select count(*) from ma_sector"), sectors);
        QCOMPARE(Scalar("select count(*) from tmp_ma_addr"), "0");
    }

    void exportedOnOneFolderLoadsIntoAnother()
    {
        // Workplace one exports its merge file with the program's own export.
        Clock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
        QTemporaryDir carrier;
        const QString archive = carrier.filePath("SectUni_005_240305.zip");
        // The export takes its save path from the Files queue in place of a dialog.
        m_world.Ui().Files.enqueue(archive);
        {
            auto settings = MakeObject<TClassMainSettings>();
            QVERIFY2(UnitUploadSector::ExportSectorsFromMenu(*settings, m_lpu.get(), UnitUploadSector::kSectorMerge),
                     qPrintable(m_world.ShownText()));
        }
        // Snapshots of the exporting side's sectors, addresses, doctors and departments. Addresses
        // are keyed by sector type and number, not by GUID, because the loading side makes new
        // GUIDs.
        const QStringList sectors =
            m_world.Rows("select guid, idsect, namesect, sectype_id, atp, doct_ss, dept_id from ma_sector where "
                         "lpunpp=5 order by sectype_id, idsect");
        const QStringList addresses = m_world.Rows("select s.sectype_id, s.idsect, a.city_id, a.street_id, a.house, "
                                                   "a.ind_house from ma_addr a join ma_sector s on s.guid=a.guid "
                                                   "where s.lpunpp=5 order by 1, 2, 3, 4, 5, 6");
        const QStringList doctors =
            m_world.Rows("select ss, fam, im, ot, dr, kval from ma_doct where lpunpp=5 order by 1");
        const QStringList depts = m_world.Rows("select dept_id, name from ma_dept where lpunpp=5 order by 1");
        // Released before the world is recreated under it.
        m_lpu.reset();

        // Workplace two: another program folder with the institution alone.
        QVERIFY2(m_world.TDomainFixture::Create(), qPrintable(m_world.Error));
        QVERIFY(ExchangePeers::InstallSchemas(m_world.Folder().Path()));
        m_lpu = MakeObject<TClassLpu>(&m_world.Database());
        m_lpu->SetQueryIndex(1);
        QVERIFY(m_lpu->Load(TDomainFixture::kLpu));
        TSectorMerge merge(&m_world.Database(), *m_lpu);
        QVERIFY(merge.PrepareTables());
        // The writer named the file inside in lower case.
        QVERIFY2(merge.OpenArchive(archive), qPrintable(merge.Errors().GetText()));
        auto log = CreateHeadlessInfoView();
        QVERIFY2(merge.Load(*log), qPrintable(merge.Errors().GetText()));

        // Every sector new, under a GUID of its own, with the same content.
        QStringList loaded;
        for (const QString &row : m_world.Rows("select guid, idsect, namesect, sectype_id, atp, doct_ss, dept_id "
                                               "from ma_sector where lpunpp=5 order by sectype_id, idsect"))
            loaded << row.section('|', 1);
        QStringList expected;
        for (const QString &row : sectors)
            expected << row.section('|', 1);
        QCOMPARE(loaded, expected);
        QCOMPARE(m_world.Rows("select s.sectype_id, s.idsect, a.city_id, a.street_id, a.house, a.ind_house from "
                              "ma_addr a join ma_sector s on s.guid=a.guid where s.lpunpp=5 order by 1, 2, 3, 4, 5, 6"),
                 addresses);
        QCOMPARE(m_world.Rows("select ss, fam, im, ot, dr, kval from ma_doct where lpunpp=5 order by 1"), doctors);
        QCOMPARE(m_world.Rows("select dept_id, name from ma_dept where lpunpp=5 order by 1"), depts);
    }
};

// Runs without a GUI application. The merge reports through the headless info view and the world's
// scripted UI.
QTEST_GUILESS_MAIN(TestSectorMerge)
#include "tst_SectorMerge.moc"
