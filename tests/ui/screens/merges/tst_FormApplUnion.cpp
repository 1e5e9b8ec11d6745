// The application merge window on a real database: a merge file (built
// from the format's rules) chosen, the count of its records, the load with
// the default choice (earlier applications of the same GUID replaced), the
// window closing itself after it, and the scratch table gone; an archive
// of no application of the institution says so and loads nothing.

#include "domain/ClassLpuUnit.h"
#include "support/MergeFilesUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/RegistryWorldUnit.h"
#include "ui/screens/merges/FormApplUnionUnit.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// GUID of the row seeded in init and of the archive's first record; the archive's second record
// derives its own GUID from it.
const QString kOne = QStringLiteral("{30000000-0000-0000-0000-000000000001}");

// Leaves of one application record in the merge format. Every value is fixed except the GUID, the
// institution code LPUNPP and the surname, so records differ only where the tests look.
MergeFiles::TLeaves Appl(const QString &guid, int lpu, const QString &fam)
{
    return {{"GUID", guid},
            {"LPUNPP", QString::number(lpu)},
            {"RTYPE", "1"},
            {"VPOLIS", "3"},
            {"SPOLIS", ""},
            {"NPOLIS", "3750000000000001"},
            {"FAM", fam},
            {"IM", "МАРИЯ"},
            {"OT", ""},
            {"W", "2"},
            {"DR", "1981-02-03"},
            {"N_AT", "15"},
            {"D_AT", "2024-03-01"},
            {"SECTYPE", "1"},
            {"IDSECT", "5"},
            {"CMT", ""},
            {"NUMEXPORT", "0"},
            {"DO_LPU", "2024-03-04T09:00:00"}};
}

} // namespace

class TestFormApplUnion : public QObject {
    Q_OBJECT

    TRegistryWorld m_world;

    // Writes one document with two records: kOne for institution lpu, and a second GUID that is
    // always for institution 12. kOne.left(36) drops the final "1}" of the 38-character braced
    // GUID and "2}" is appended, giving one that ends in 002. Archive(5) therefore holds one
    // record of institution 5 among two, and Archive(12) holds none.
    QString Archive(int lpu)
    {
        const QString source = m_world.Folder().File("appluni.xml");
        const QString archive = m_world.Folder().File("ApplUni_005_240305.zip");
        // QVERIFY leaves its function with a bare return on failure, which does not compile in a
        // function returning QString. The immediately called lambda gives it a void body: a
        // failure is still recorded, and Archive still returns the path.
        [&] {
            QVERIFY(MergeFiles::WriteSealed(
                source,
                MergeFiles::Text(
                    MergeFiles::ApplHeader(),
                    {{"DA_DOC", "DA", {Appl(kOne, lpu, "СИДОРОВА"), Appl(kOne.left(36) + "2}", 12, "ЗАЙЦЕВА")}}})));
            QVERIFY(MergeFiles::Zip(archive, {{"appluni_005_240305.xml", source}}));
        }();
        return archive;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY2(m_world.Create(), qPrintable(m_world.Error));
        QVERIFY(ExchangePeers::InstallSchemas(m_world.Folder().Path()));
        // The seeded row with kOne (surname, status 1, numexport 1, an earlier attestation date)
        // is the earlier application that the load must replace.
        QVERIFY(m_world.Run({"insert into ma_appl (guid,lpunpp,rtype,vpolis,npolis,fam,im,w,dr,d_at,status,numexport) "
                             "values ('" +
                             kOne + "',5,1,3,'3750000000000077','СТАРАЯ','МАРИЯ',2,'1981-02-03','2023-01-01',1,1)"}));
    }
    void cleanup() { m_world.Stop(); }

    void load()
    {
        // Queued before the window opens, so the file choice that SBLoadXMLFile triggers takes
        // this archive.
        m_world.Ui().Files.enqueue(Archive(5));
        QString count, caption;
        bool guidChecked = false;
        TModalDriver driver(30000);
        // The order inside matters: caption and checkbox are read before any click, the count
        // right after the file is chosen, and Start comes last because the window closes after the
        // load.
        driver.Then([&](QWidget *modal) {
            // The cast relies on the merge form opened by Execute being the only modal window.
            auto *form = static_cast<TFormApplUnion *>(modal);
            caption = form->windowTitle();
            guidChecked = form->CBGuid->isChecked();
            form->SBLoadXMLFile->click();
            count = form->LabelCount->text();
            form->BitBtnStart->click(); // closes the window when loaded
        });
        QVERIFY(TFormApplUnion::Execute(nullptr, &m_world.Database(), "5"));
        QVERIFY(!driver.TimedOut);
        QCOMPARE(caption, "Слияние заявлений для ЛПУ: " + m_world.Value("select name from lpu where npp=5"));
        QVERIFY(guidChecked);
        // Both records reach the scratch table, though only the record of institution 5 is added,
        // as the log line checked below shows.
        QCOMPARE(count, "Загружено записей во временную таблицу из файла слияния: 2");
        // One row remains, not two: the surname comes from the file, the status is back to 0 and
        // the archive's name is stored as filename.
        QCOMPARE(m_world.Rows("select guid, fam, status, filename from ma_appl"),
                 QStringList{kOne + "|СИДОРОВА|0|ApplUni_005_240305.zip"});
        QVERIFY(m_world.Ui().InfoViews.back()->Texts().contains("Добавлено заявлений в базу - 1"));
        // The scratch rows went with the window.
        QCOMPARE(m_world.Value("select count(*) from tmp_ma_appl"), "0");
    }

    void nothingOfTheInstitution()
    {
        // Only institution 12's records for a window working for 5, so Start has nothing to
        // choose. ActionClose then shuts the window, because no load took place.
        m_world.Ui().Files.enqueue(Archive(12));
        // Snapshot taken before the window opens, to show that the refused load left ma_appl as it
        // was.
        const QStringList before = m_world.Rows("select guid, fam from ma_appl");
        TModalDriver driver(30000);
        driver.Then([&](QWidget *modal) {
            auto *form = static_cast<TFormApplUnion *>(modal);
            form->SBLoadXMLFile->click();
            form->BitBtnStart->click();
            form->ActionClose->trigger();
        });
        QVERIFY(TFormApplUnion::Execute(nullptr, &m_world.Database(), "5"));
        QVERIFY(!driver.TimedOut);
        QCOMPARE(m_world.Ui().ShownTexts("message"), QStringList{"Не выбрано ни одного заявления для загрузки!"});
        QCOMPARE(m_world.Rows("select guid, fam from ma_appl"), before);
    }
};

QTEST_MAIN(TestFormApplUnion)
#include "tst_FormApplUnion.moc"
