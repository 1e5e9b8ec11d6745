// The report dialog on a real database: the user confirms or cancels it
// (driven headless), the checks answer with their boxes, and a confirmed
// report lands in the chosen file, read back by openpyxl.

#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "reports/ClassXLSUnit.h"
#include "support/DomainFixtureUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/TestPathsUnit.h"
#include "support/XlsxPeerUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameDialogUnit.h"
#include "ui/screens/reports/ReportDialogUnit.h"
#include "ui/screens/selectors/FrameSelectLpuUnit.h"
#include "ui/screens/selectors/FrameSelectSectorUnit.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

namespace {

// Guid of the sector that init inserts; the same value keys both the ma_sector row and its ma_addr
// row, and the test loads the sector by it.
const QString kSector = QStringLiteral("{11111111-2222-3333-4444-555555555555}");

} // namespace

// QtTest calls init before each data row of dialog and cleanup after it, so every row runs on a
// freshly created database and fresh settings.
class TstReportDialog : public QObject {
    Q_OBJECT

    TDomainFixture m_db;
    // Recreated in init and released in cleanup, so settings written by one row never reach the
    // next.
    std::unique_ptr<TClassMainSettings> m_settings;
    // Paths handed to the report opener during the current row; rows that build a report expect
    // exactly one entry.
    QStringList m_opened;
    // Opener that was installed before init, kept so cleanup can put it back.
    TClassXLS::TOpener m_previousOpener;

private Q_SLOTS:
    void init()
    {
        QVERIFY2(m_db.Create(), qPrintable(m_db.Error));
        // Both rows use lpunpp 5, and the address refers to the fixture's town, so the sector
        // belongs to the LPU that the test loads later.
        QVERIFY2(m_db.Run({QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                                          "('%1',5,4,'Четвертый',1,0)")
                               .arg(kSector),
                           QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                                          "('%1',5,'%2','0002',12,'')")
                               .arg(kSector, TDomainFixture::Town())}),
                 qPrintable(m_db.Error));
        m_settings = std::make_unique<TClassMainSettings>();
        // The settings object names the templates folder; it is created and RList.json is copied
        // into it so the dialog can find the template there.
        QVERIFY(QDir().mkpath(m_settings->TemplatesFolder));
        QVERIFY(QFile::copy(TestPaths::Templates("RList.json"),
                            m_settings->TemplatesFolder + QStringLiteral("/RList.json")));
        m_opened.clear();
        m_previousOpener = TClassXLS::Opener();
        // Opener() is assigned through, so it returns the shared opener itself; the replacement
        // only records the path and reports success.
        TClassXLS::Opener() = [this](const QString &file) {
            m_opened << file;
            return true;
        };
    }
    void cleanup()
    {
        // The previous opener is restored first so that later tests never call a lambda capturing
        // this object.
        TClassXLS::Opener() = m_previousOpener;
        m_settings.reset();
        m_db.Stop();
    }

    void dialog_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withSector");
        QTest::addColumn<QString>("path"); // "" leaves the proposed one; "-" empties it
        QTest::addColumn<bool>("confirm");
        // The single text expected under "message"; an empty string means no message may be shown.
        QTest::addColumn<QString>("message");
        // Expected return value of RunReportDialog; it also decides whether the opener must have
        // been called.
        QTest::addColumn<bool>("built");
        // clang-format off
        QTest::newRow("R1")               << 1 << true  << ""                    << true  << ""                                      << true;
        QTest::newRow("R2")               << 2 << false << ""                    << true  << ""                                      << true;
        QTest::newRow("cancelled")        << 1 << true  << ""                    << false << ""                                      << false;
        QTest::newRow("no file name")     << 1 << true  << "-"                   << true  << "Не внесено имя файла!"                 << false;
        QTest::newRow("no such folder")   << 2 << false << "nowhere/r.xlsx"      << true  << "Не найдена указанная папка для отчета!" << false;
        // Kind 1 needs a sector, so a missing one is reported; kind 2 rows run without one.
        QTest::newRow("R1 without sector")<< 1 << false << ""                    << true  << "Не внесен участок!"                    << false;
        // clang-format on
    }
    void dialog()
    {
        QFETCH(int, kind);
        QFETCH(bool, withSector);
        QFETCH(QString, path);
        QFETCH(bool, confirm);
        QFETCH(QString, message);
        QFETCH(bool, built);
        // The sector object always exists, but it is loaded and passed to the dialog only when
        // withSector is set.
        auto sector = MakeObject<TClassSector>(&m_db.Database());
        if (withSector)
            QVERIFY(sector->Load(kSector));
        auto lpu = MakeObject<TClassLpu>(&m_db.Database());
        QVERIFY(lpu->Load(TDomainFixture::kLpu));

        // Filled by the driver callback while the dialog is shown and checked only after
        // RunReportDialog returns.
        QString proposed, lpuShown, sectorShown;
        bool sectorHidden = false;
        bool sectorReadOnly = false;
        bool lpuReadOnly = false;
        int report = -1;
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            auto *file = modal->findChild<TFrameDialog *>(QStringLiteral("FrFile"));
            proposed = file->FileName;
            lpuShown = modal->findChild<TFrameSelectLpu *>(QStringLiteral("FrLpu"))->Lpu().npp;
            lpuReadOnly = modal->findChild<TFrameSelectLpu *>(QStringLiteral("FrLpu"))->GetReadOnly();
            auto *sectorFrame = modal->findChild<TFrameSelectSector *>(QStringLiteral("FrSector"));
            sectorReadOnly = sectorFrame->GetReadOnly();
            sectorShown = sectorFrame->EditFrame->text();
            sectorHidden = sectorFrame->isHidden();
            report = modal->findChild<TFrameBaseCombo *>(QStringLiteral("FrReport"))->GetItemIndex();
            // "-" clears the file name, any other non-empty value becomes a file under the fixture
            // folder, and an empty value keeps what the dialog proposed.
            if (path == QLatin1String("-"))
                file->SetPath(QString());
            else if (!path.isEmpty())
                file->SetPath(m_db.Folder().File(path));
            // The key goes to the focused widget, or to the dialog itself if nothing has focus; F9
            // confirms and Esc cancels.
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, confirm ? Qt::Key_F9 : Qt::Key_Escape);
        });
        const bool result = RunReportDialog(nullptr, &m_db.Database(), kind, withSector ? sector.get() : nullptr,
                                            lpu.get(), *m_settings);
        // A timed-out driver means the callback's captures never filled, so the remaining checks
        // would be meaningless.
        QVERIFY(!driver.TimedOut);
        QCOMPARE(result, built);

        // What the dialog showed.
        QCOMPARE(proposed, QDir(m_settings->ProgramFolder + QStringLiteral("Reports"))
                               .filePath(QStringLiteral("Список адресов участка.xlsx")));
        QCOMPARE(lpuShown, QStringLiteral("005"));
        QVERIFY(lpuReadOnly);
        // Only kind 2 hides the sector frame, although it is read-only in every row.
        QCOMPARE(sectorHidden, kind == 2);
        QCOMPARE(sectorShown.isEmpty(), !withSector);
        QVERIFY(sectorReadOnly);
        // The report combo is zero-based: kind 1 selects entry 0 and kind 2 selects entry 1.
        QCOMPARE(report, kind - 1);

        QCOMPARE(m_db.Ui().ShownTexts(QStringLiteral("message")),
                 message.isEmpty() ? QStringList{} : QStringList{message});
        // For built rows the path column is empty, so the opened file must be the proposed one.
        QCOMPARE(m_opened, built ? QStringList{proposed} : QStringList{});
        if (!built)
            return;
        // The folder of the built file is stored under "R1.Dir" for both kinds.
        QCOMPARE(m_settings->ReadParam(QStringLiteral("Report"), QStringLiteral("R1.Dir")),
                 QFileInfo(proposed).absolutePath());
        TXlsxPeer peer;
        QVERIFY2(peer.Read(proposed), qPrintable(peer.Error));
        // The workbook read back has a single sheet, named after the report kind.
        QCOMPARE(peer.SheetNames(), QStringList{kind == 1 ? "R1" : "R2"});
    }
};

QTEST_MAIN(TstReportDialog)
#include "tst_ReportDialog.moc"
