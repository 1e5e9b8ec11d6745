// The merge of attachment applications over a real database: merge files
// built here from the format's rules (python seals and zips them), the
// three rules of replacing earlier applications, loading the same file
// twice, an archive name that is a statement, a failure inside the load
// that leaves ma_appl as it was, and a file exported by the program on one
// program folder loaded into another.

#include "domain/ClassLpuUnit.h"
#include "exchange/ApplMergeUnit.h"
#include "exchange/UnitUploadSector.h"
#include "foundation/ClockUnit.h"
#include "support/MergeFilesUnit.h"
#include "support/RegistryWorldUnit.h"

#include <QtTest>

using MergeFiles::TLeaves;

namespace {

// In the file: an attachment (kOne), a detachment without a sector (kTwo),
// and an application of institution 12 (kAlien).
const QString kOne = QStringLiteral("{30000000-0000-0000-0000-000000000001}");
const QString kTwo = QStringLiteral("{30000000-0000-0000-0000-000000000002}");
const QString kAlien = QStringLiteral("{30000000-0000-0000-0000-000000000003}");
// In the database before: kOne's GUID with an older content, another GUID
// with kOne's policy, another with kTwo's person, and one unrelated.
const QString kSamePolicy = QStringLiteral("{40000000-0000-0000-0000-000000000002}");
const QString kSamePerson = QStringLiteral("{40000000-0000-0000-0000-000000000003}");
const QString kUnrelated = QStringLiteral("{40000000-0000-0000-0000-000000000004}");

// Leaves of one application in the merge file. Name, patronymic, sex and birth date are fixed and
// equal to those Row inserts, so only GUID, institution, policy and surname tell records apart. An
// empty sectype and idsect, as kTwo has, arrive as nulls in ma_appl.
TLeaves Appl(const QString &guid, int lpu, int rtype, int vpolis, const QString &spolis, const QString &npolis,
             const QString &fam, const QString &sectype, const QString &idsect)
{
    return {{"GUID", guid},
            {"LPUNPP", QString::number(lpu)},
            {"RTYPE", QString::number(rtype)},
            {"VPOLIS", QString::number(vpolis)},
            {"SPOLIS", spolis},
            {"NPOLIS", npolis},
            {"FAM", fam},
            {"IM", "МАРИЯ"},
            {"OT", "ИВАНОВНА"},
            {"W", "2"},
            {"DR", "1981-02-03"},
            {"N_AT", "15"},
            {"D_AT", "2024-03-01"},
            {"SECTYPE", sectype},
            {"IDSECT", idsect},
            {"CMT", "из файла"},
            {"NUMEXPORT", "2"},
            {"DO_LPU", "2024-03-04T09:00:00"}};
}

// Insert of an earlier application of institution 5 with status 1, export 1 and file old.zip. The
// chained arg calls fill %1 with the GUID and %2 with the policy type, then %3 to %5 in one call.
// An empty series becomes SQL null and any other is quoted, so Row(kSamePerson, 1, "ЛР", "999999",
// "АБРАМОВА") yields ...,1,'ЛР','999999','АБРАМОВА',...
QString Row(const QString &guid, int vpolis, const QString &spolis, const QString &npolis, const QString &fam)
{
    return QStringLiteral("insert into ma_appl (guid,lpunpp,rtype,vpolis,spolis,npolis,fam,im,ot,w,dr,d_at,status,"
                          "numexport,filename) values ('%1',5,1,%2,%3,'%4','%5','МАРИЯ','ИВАНОВНА',2,'1981-02-03',"
                          "'2023-01-01',1,1,'old.zip')")
        .arg(guid)
        .arg(vpolis)
        .arg(spolis.isEmpty() ? QStringLiteral("null") : "'" + spolis + "'", npolis, fam);
}

} // namespace

// init builds a fresh world for every case, so one case's merges never meet another's rows.
class TestApplMerge : public QObject {
    Q_OBJECT

    TRegistryWorld m_world;
    // The institution whose applications, those with LPUNPP 5, the merges take. It works on the
    // world's database, so cleanup drops it before the world stops.
    std::unique_ptr<TClassLpu> m_lpu;
    // Folder the archives are written to, inside the world's folder. Its trailing slash lets an
    // archive name be appended directly.
    QString m_out;

    // Seals an XML merge file of kOne, kTwo and kAlien and zips it as appluni_005_240305.xml under
    // archiveName in m_out. QVERIFY can only return from a void function, so the steps run in a
    // lambda called at once; a failure marks the case failed and the path is still returned.
    QString Archive(const QString &archiveName = QStringLiteral("ApplUni_005_240305.zip"))
    {
        const QList<MergeFiles::TDocument> documents = {
            {"DA_DOC",
             "DA",
             {Appl(kOne, 5, 1, 3, "", "3750000000000001", "СИДОРОВА", "1", "5"),
              Appl(kTwo, 5, 2, 1, "ЛР", "123456", "АБРАМОВА", "", ""),
              Appl(kAlien, 12, 1, 3, "", "3750000000000009", "ЗАЙЦЕВА", "1", "5")}}};
        const QString source = m_world.Folder().File("appluni.xml");
        const QString archive = m_out + archiveName;
        [&] {
            QVERIFY(MergeFiles::WriteSealed(source, MergeFiles::Text(MergeFiles::ApplHeader(), documents)));
            // sameFileTwiceAddsOnce builds the archive twice under one name, so any earlier one is
            // removed before zipping.
            QFile::remove(archive);
            QVERIFY(MergeFiles::Zip(archive, {{"appluni_005_240305.xml", source}}));
        }();
        return archive;
    }

    // Snapshot of every application in GUID order, with a missing sector type or sector shown as
    // -1. It is used to tell whether a merge changed ma_appl at all.
    QStringList Applications()
    {
        return m_world.Rows("select guid, lpunpp, fam, status, filename, numexport, coalesce(sectype_id, -1), "
                            "coalesce(idsect, -1) from ma_appl order by guid");
    }

    // Runs a merge in the order it needs: PrepareTables, then OpenArchive, then Load with a
    // headless log. A failing step returns Failed and prints the errors as a warning; added
    // receives the number of inserted applications.
    TApplMerge::TLoad Load(const QString &archive, const TApplMerge::TOptions &options, int *added)
    {
        TApplMerge merge(&m_world.Database(), *m_lpu);
        if (!merge.PrepareTables() || !merge.OpenArchive(archive)) {
            qWarning("%s", qPrintable(merge.Errors().GetText()));
            return TApplMerge::TLoad::Failed;
        }
        auto log = CreateHeadlessInfoView();
        const TApplMerge::TLoad result = merge.Load(options, *log, added);
        if (result != TApplMerge::TLoad::Loaded)
            qWarning("%s", qPrintable(merge.Errors().GetText()));
        return result;
    }

private Q_SLOTS:
    void init()
    {
        // Each case starts from a new world and installs the exchange schemas into its folder.
        QVERIFY2(m_world.Create(), qPrintable(m_world.Error));
        QVERIFY(ExchangePeers::InstallSchemas(m_world.Folder().Path()));
        // Four earlier rows. kOne has policy ...77 and surname СТАРАЯ. kSamePolicy holds
        // 3750000000000001, the policy kOne arrives with. kSamePerson has kTwo's surname АБРАМОВА
        // and shares the fixed name and birth date, so it is kTwo's person. kUnrelated matches
        // nothing.
        QVERIFY2(m_world.Run({Row(kOne, 3, "", "3750000000000077", "СТАРАЯ"),
                              Row(kSamePolicy, 3, "", "3750000000000001", "ПОЛИСОВА"),
                              Row(kSamePerson, 1, "ЛР", "999999", "АБРАМОВА"),
                              Row(kUnrelated, 1, "ЛР", "888888", "ПОСТОРОННЯЯ")}),
                 qPrintable(m_world.Error));
        m_lpu = MakeObject<TClassLpu>(&m_world.Database());
        m_lpu->SetQueryIndex(1);
        QVERIFY(m_lpu->Load(TDomainFixture::kLpu));
        m_out = m_world.Folder().File("out/");
        QVERIFY(QDir().mkpath(m_out));
    }
    // The institution object is released before the world stops, and a clock fixed by a case is
    // cleared so the next case reads the real time.
    void cleanup()
    {
        m_lpu.reset();
        Clock::ClearFixed();
        m_world.Stop();
    }

    // clang-format off
    void replacing_data()
    {
        QTest::addColumn<bool>("sameGuid");
        QTest::addColumn<bool>("samePolicy");
        QTest::addColumn<bool>("samePerson");
        QTest::addColumn<int>("added");
        QTest::addColumn<QStringList>("left"); // guid and surname of what ma_appl holds
        const QString one = kOne + "|СИДОРОВА", old = kOne + "|СТАРАЯ", two = kTwo + "|АБРАМОВА",
                      policy = kSamePolicy + "|ПОЛИСОВА", person = kSamePerson + "|АБРАМОВА",
                      other = kUnrelated + "|ПОСТОРОННЯЯ";
        // Options go in as sameGuid, samePolicy, samePerson. Here kOne replaces its older row,
        // kTwo is added and kAlien of institution 12 is not loaded: 2 inserted, 5 rows left.
        QTest::newRow("same GUID replaced")   << true  << false << false << 2 << QStringList{one, two, policy, person, other};
        // Without replacing by GUID, kOne is left out and the old СТАРАЯ row stays; only kTwo is
        // inserted.
        QTest::newRow("same GUID kept")       << false << false << false << 1 << QStringList{old, two, policy, person, other};
        // kSamePolicy goes because its policy is the one incoming kOne carries.
        QTest::newRow("same policy replaced") << true  << true  << false << 2 << QStringList{one, two, person, other};
        // kSamePerson goes because incoming kTwo is the same person.
        QTest::newRow("same person replaced") << true  << false << true  << 2 << QStringList{one, two, policy, other};
    }
    // clang-format on
    void replacing()
    {
        QFETCH(bool, sameGuid);
        QFETCH(bool, samePolicy);
        QFETCH(bool, samePerson);
        QFETCH(int, added);
        QFETCH(QStringList, left);
        int inserted = -1;
        // inserted starts at -1, so a Load that never sets it fails the next comparison.
        QCOMPARE(Load(Archive(), {sameGuid, samePolicy, samePerson}, &inserted), TApplMerge::TLoad::Loaded);
        QCOMPARE(inserted, added);
        QCOMPARE(m_world.Rows("select guid, fam from ma_appl order by guid"), left);
        // Incoming ones arrive new, with the archive's name, their GUID and
        // export counter; the detachment without a sector keeps none.
        if (sameGuid)
            QCOMPARE(m_world.Rows("select status, filename, numexport, sectype_id, idsect from ma_appl where guid='" +
                                  kOne + "'"),
                     QStringList{"0|ApplUni_005_240305.zip|2|1|5"});
        // kTwo is inserted under every combination of options, always with status 0.
        QCOMPARE(m_world.Rows("select status, sectype_id, idsect from ma_appl where guid='" + kTwo + "'"),
                 QStringList{"0|<null>|<null>"});
        // Rows of another institution are never written, whatever the options.
        QCOMPARE(m_world.Value("select count(*) from ma_appl where lpunpp=12"), "0");
        // The scratch rows went with the merge.
        QCOMPARE(m_world.Value("select count(*) from tmp_ma_appl"), "0");
    }

    // With no replacing, the first load adds only kTwo, because kOne's GUID is already there. The
    // second load finds kTwo's GUID present too, adds nothing and leaves every column, status and
    // file name included, as it was.
    void sameFileTwiceAddsOnce()
    {
        int inserted = -1;
        QCOMPARE(Load(Archive(), {false, false, false}, &inserted), TApplMerge::TLoad::Loaded);
        QCOMPARE(inserted, 1);
        const QStringList after = Applications();
        QCOMPARE(Load(Archive(), {false, false, false}, &inserted), TApplMerge::TLoad::Loaded);
        QCOMPARE(inserted, 0);
        QCOMPARE(Applications(), after);
    }

    void archiveNameIsNeverSql()
    {
        // The archive name holds a quote and SQL statement text; it must reach the filename column
        // as plain data.
        const QString name = "ApplUni_005_240305_'); delete from ma_appl; --.zip";
        int inserted = -1;
        QCOMPARE(Load(Archive(name), {true, false, false}, &inserted), TApplMerge::TLoad::Loaded);
        QCOMPARE(inserted, 2);
        // 5 rows: the four seeded ones, with kOne replaced rather than added, plus kTwo, so the
        // name's text deleted nothing.
        QCOMPARE(m_world.Value("select count(*) from ma_appl"), "5");
        QCOMPARE(m_world.Value("select filename from ma_appl where guid='" + kTwo + "'"), name);
    }

    void failureLeavesApplicationsAsTheyWere()
    {
        // The trigger raises an exception on any insert with surname АБРАМОВА, so inserting kTwo
        // fails after the replacing rules have removed rows.
        QVERIFY2(m_world.Run({"create exception qv_test_refused 'refused by the test'",
                              "create trigger qv_test_appl for ma_appl before insert as begin if (new.fam = "
                              "'АБРАМОВА') then exception qv_test_refused; end"}),
                 qPrintable(m_world.Error));
        const QStringList before = Applications();
        // The steps are done here rather than through Load, so the merge's own Errors can be read
        // after the failure.
        TApplMerge merge(&m_world.Database(), *m_lpu);
        QVERIFY(merge.PrepareTables());
        QVERIFY2(merge.OpenArchive(Archive()), qPrintable(merge.Errors().GetText()));
        auto log = CreateHeadlessInfoView();
        // All three rules are on: removing kOne's old row, kSamePolicy and kSamePerson would all
        // show if the load were not undone as a whole.
        QCOMPARE(merge.Load({true, true, true}, *log), TApplMerge::TLoad::Failed);
        // The message opens with a load-error heading and CR LF, and it carries the trigger's
        // exception text.
        QVERIFY(merge.Errors().GetText().startsWith("Ошибка при загрузке данных!\r\n"));
        QVERIFY(merge.Errors().GetText().contains("refused by the test"));
        // The deletions went back with the insert.
        QCOMPARE(Applications(), before);
    }

    void noApplicationOfTheInstitution()
    {
        auto other = MakeObject<TClassLpu>(&m_world.Database());
        QVERIFY(other->Load(TDomainFixture::kClosedLpu));
        // An archive of institution 12 whose file holds only 5's and 12's
        // rows under 12's name: rows of 5 are not 12's to load.
        TApplMerge merge(&m_world.Database(), *other);
        QVERIFY(merge.PrepareTables());
        // The file's only application is of institution 5, while the archive and its header name
        // institution 12.
        const QList<MergeFiles::TDocument> documents = {
            {"DA_DOC", "DA", {Appl(kOne, 5, 1, 3, "", "3750000000000001", "СИДОРОВА", "1", "5")}}};
        const QString source = m_world.Folder().File("appluni_012.xml");
        QVERIFY(MergeFiles::WriteSealed(source,
                                        MergeFiles::Text(MergeFiles::ApplHeader("ApplUni_012_240305.zip"), documents)));
        QVERIFY(MergeFiles::Zip(m_out + "ApplUni_012_240305.zip", {{"appluni_012_240305.xml", source}}));
        QVERIFY2(merge.OpenArchive(m_out + "ApplUni_012_240305.zip"), qPrintable(merge.Errors().GetText()));
        // One row is read into the scratch table even though none of it is 12's.
        QCOMPARE(merge.CountInTable(), 1);
        const QStringList before = Applications();
        auto log = CreateHeadlessInfoView();
        // With default options and nothing of institution 12 to take, Load returns NoData with the
        // message that no application was selected, writes no log line and changes no row.
        QCOMPARE(merge.Load({}, *log), TApplMerge::TLoad::NoData);
        QCOMPARE(merge.Errors().GetText(), "Не выбрано ни одного заявления для загрузки!");
        QCOMPARE(log->LineCount(), 0);
        QCOMPARE(Applications(), before);
    }

    void exportedOnOneFolderLoadsIntoAnother()
    {
        // A fixed clock makes the export's dates known; the 240305 in the archive name is the same
        // day.
        Clock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)));
        // All four rows become status 0 with sector type 1 and sector 5, and kSamePerson becomes a
        // detachment (rtype 2). The four inserted later show that each of them is exported.
        QVERIFY(m_world.Run({"update ma_appl set status=0, sectype_id=1, idsect=5 where guid<>'" + kSamePerson + "'",
                             "update ma_appl set status=0, rtype=2 where guid='" + kSamePerson + "'"}));
        // The archive is kept in its own temporary folder, apart from the world's.
        QTemporaryDir carrier;
        const QString archive = carrier.filePath("ApplUni_005_240305.zip");
        // The scripted UI answers the export's next file question with this path.
        m_world.Ui().Files.enqueue(archive);
        QVERIFY2(UnitUploadSector::ExportApplFromMenu(m_lpu.get(), UnitUploadSector::kApplMerge),
                 qPrintable(m_world.ShownText()));
        // What was sent, compared later with what the other folder loads. Status and file name are
        // left out here and checked separately.
        const QStringList sent = m_world.Rows("select guid, rtype, vpolis, coalesce(spolis,''), npolis, fam, im, ot, "
                                              "w, dr, d_at, sectype_id, idsect from ma_appl order by guid");
        // The institution works on the old database, so it is dropped before that database is
        // replaced.
        m_lpu.reset();

        // Calls the base fixture's Create directly: this gives a new database without the rows
        // init inserted, so ma_appl starts empty.
        QVERIFY2(m_world.TDomainFixture::Create(), qPrintable(m_world.Error));
        QVERIFY(ExchangePeers::InstallSchemas(m_world.Folder().Path()));
        m_lpu = MakeObject<TClassLpu>(&m_world.Database());
        m_lpu->SetQueryIndex(1);
        QVERIFY(m_lpu->Load(TDomainFixture::kLpu));
        int inserted = -1;
        QCOMPARE(Load(archive, {}, &inserted), TApplMerge::TLoad::Loaded);
        // Each of the four exported applications is inserted.
        QCOMPARE(inserted, 4);
        QCOMPARE(m_world.Rows("select guid, rtype, vpolis, coalesce(spolis,''), npolis, fam, im, ot, w, dr, d_at, "
                              "sectype_id, idsect from ma_appl order by guid"),
                 sent);
        // All four arrive as new, with status 0, under the carrier archive's name.
        QCOMPARE(m_world.Value("select count(*) from ma_appl where status=0 and filename='ApplUni_005_240305.zip'"),
                 "4");
    }
};

QTEST_GUILESS_MAIN(TestApplMerge)
#include "tst_ApplMerge.moc"
