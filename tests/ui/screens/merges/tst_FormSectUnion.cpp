// The sector merge window by keyboard on a real database: a merge file
// (built from the format's rules) chosen, the file's sectors with the
// marks and colours of the marking, Enter switching a sector off and
// refusing a red one, the load, and the scratch tables gone once the
// window closed; a damaged file says why and changes nothing.

#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "support/MergeFilesUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/RegistryWorldUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/screens/merges/FormSectUnionUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using MergeFiles::TLeaves;

namespace {

// Both GUIDs appear in the archive and are also used by the test to find rows in the grid and to
// read back results.
const QString kNew = QStringLiteral("{20000000-0000-0000-0000-000000000001}");
const QString kTaken = QStringLiteral("{20000000-0000-0000-0000-000000000004}");

// One sector record of institution code 5, with the fixed doctor TRegistryWorld::kDoctor and
// department 1; only the GUID, number and name vary.
TLeaves Sector(const QString &guid, int number, const QString &name)
{
    return {{"MCOD", "5"},
            {"IDSECT", QString::number(number)},
            {"NAMESECT", name},
            {"SECTYPE", "1"},
            {"ATP", "0"},
            {"NUMEXPORT", "0"},
            {"DEFSECT", ""},
            {"GUID", guid},
            {"DOCT_SS", TRegistryWorld::kDoctor},
            {"DEPT_ID", "1"},
            {"DO_LPU", "2024-03-01T08:00:00"}};
}

// Key clicks reach only an active window, so the modal is activated first if it has lost
// activation. The key goes to the focused widget, or to the modal itself when nothing has focus.
void Press(int key)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && !modal->isActiveWindow()) {
        modal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(modal));
    }
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : modal, Qt::Key(key));
}

} // namespace

class TestFormSectUnion : public QObject {
    Q_OBJECT

    TRegistryWorld m_world;

    // kNew (1/9, new: navy text), kFirst's number under another name
    // (green), kTaken named like kOther (red); one address each.
    QString Archive(bool damaged = false)
    {
        // Must match the by used in mergeByKeyboard, which looks up and checks the row carrying
        // this GUID.
        const QString by = QStringLiteral("{20000000-0000-0000-0000-000000000002}");
        // Four documents, two of them empty. Only kNew has an address, house 40, which the test
        // reads back after the load joined on ma_sector.
        const QList<MergeFiles::TDocument> documents = {
            {"DS_DOC", "DS", {Sector(kNew, 9, "ТЕРАПИЯ 9"), Sector(by, 5, "ПЯТЫЙ"), Sector(kTaken, 8, "ПЕДИАТРИЯ 2")}},
            {"DD_DOC", "DD", {}},
            {"DP_DOC", "DP", {}},
            {"DA_DOC",
             "DA",
             {{{"GUID", kNew},
               {"CID", TDomainFixture::Town()},
               {"SID", TDomainFixture::TownStreet()},
               {"HS", "40"},
               {"INDHS", ""},
               {"DO_LPU", "2024-03-01"}}}}};
        const QString source = m_world.Folder().File("sectuni.xml");
        const QString archive = m_world.Folder().File("SectUni_005_240305.zip");
        // The void lambda lets QVERIFY, which returns without a value on failure, be used inside a
        // function returning QString.
        [&] {
            QVERIFY(MergeFiles::WriteSealed(source, MergeFiles::Text(MergeFiles::SectorsHeader(), documents)));
            // The seal is written first and the house is changed afterwards, so the packed file no
            // longer matches its seal. damagedFileSaysWhy expects the checksum message for exactly
            // this.
            if (damaged) {
                QByteArray bytes = ExchangePeers::ReadAll(source);
                bytes.replace("<HS>40</HS>", "<HS>41</HS>");
                QVERIFY(ExchangePeers::WriteAll(source, bytes));
            }
            QVERIFY(MergeFiles::Zip(archive, {{"sectuni_005_240305.xml", source}}));
        }();
        return archive;
    }

    // The file's rows as "guid|Загрузить|colour of the row|colour of the
    // text": the row's own colour, or the list's where it has none (what
    // the user sees either way); a text without its own colour is "-".
    static QStringList Rows(TFrameEhGrid4DS &grid)
    {
        // Fetching everything first makes rowCount cover every record of the file, not only the
        // rows fetched so far.
        grid.Commands().TBFetchAllClick();
        QStringList rows;
        // Index of the column whose text is the load mark and whose roles carry the marking
        // colours; the GUID is read from the data set instead.
        const int guid = grid.FindColumn("bloadname");
        const QString background = grid.Grid()->palette().color(QPalette::Base).name();
        for (int r = 0; r < grid.Model()->rowCount(); ++r) {
            const QModelIndex index = grid.Model()->index(r, guid);
            const QVariant brush = index.data(Qt::BackgroundRole);
            const QVariant font = index.data(Qt::ForegroundRole);
            TDataSet *data = grid.DataSet();
            // A model row need not be the data set's row, so the record is reached through
            // DataSetRowRole before the GUID is read.
            const int row = index.data(TGridDataModel::DataSetRowRole).toInt();
            rows << data->CellValue(row, data->FindField("guid")->Index()).toString() + "|" + index.data().toString() +
                        "|" + (brush.isValid() ? brush.value<QBrush>().color().name() : background) + "|" +
                        (font.isValid() ? font.value<QBrush>().color().name() : "-");
        }
        // Sorting makes the result independent of the grid's order. The GUIDs end in 001, 002 and
        // 004, so the list reads kNew, by, kTaken, matching the expected lists.
        rows.sort();
        return rows;
    }

    // Makes the record with this GUID current. Each model row is mapped through column 0's
    // DataSetRowRole to its data-set row, and the test fails when no row matches.
    static void GoTo(TFrameEhGrid4DS &grid, const QString &guid)
    {
        TDataSet *data = grid.DataSet();
        for (int r = 0; r < grid.Model()->rowCount(); ++r)
            if (data->CellValue(grid.Model()->index(r, 0).data(TGridDataModel::DataSetRowRole).toInt(),
                                data->FindField("guid")->Index())
                    .toString() == guid) {
                grid.View().GoToRow(r);
                return;
            }
        QFAIL(qPrintable("no row " + guid));
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY2(m_world.Create(), qPrintable(m_world.Error));
        QVERIFY(ExchangePeers::InstallSchemas(m_world.Folder().Path()));
    }
    void cleanup() { m_world.Stop(); }

    void mergeByKeyboard()
    {
        const QString by = QStringLiteral("{20000000-0000-0000-0000-000000000002}");
        m_world.Ui().Files.enqueue(Archive());
        QStringList shown, afterSwitch, caption;
        QString file, background;
        TModalDriver driver(30000);
        driver.Then([&](QWidget *modal) {
            // Key presses need an active window, and the driver acts as soon as the window is
            // modal.
            modal->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(modal));
            auto *form = static_cast<TFormSectUnion *>(modal);
            caption << form->windowTitle();
            form->SBLoadXMLFile->click();
            file = form->EditFile->text();
            // The list's own colour, captured while the window is open; a switched-off row is
            // expected to show it.
            background = form->FrGridXml->Grid()->palette().color(QPalette::Base).name();
            shown = Rows(*form->FrGridXml);
            form->FrGridXml->Grid()->setFocus();
            // by reuses kFirst's number 5 under another name. Switching it off keeps kFirst's
            // stored name, checked after the load.
            GoTo(*form->FrGridXml, by);
            Press(Qt::Key_Return); // off
            GoTo(*form->FrGridXml, kTaken);
            // kTaken is red, so Enter is refused: its mark stays as it was and a single message
            // box is recorded.
            Press(Qt::Key_Return); // refused with a box
            afterSwitch = Rows(*form->FrGridXml);
            form->BitBtnStart->click();
            // Escape closes the window after Start, so Execute returns with the load done.
            Press(Qt::Key_Escape);
        });
        QVERIFY(TFormSectUnion::Execute(nullptr, &m_world.Database(), "5"));
        QVERIFY(!driver.TimedOut);
        QCOMPARE(caption,
                 QStringList{"Слияние участков для ЛПУ: " + m_world.Value("select name from lpu where npp=5")});
        QCOMPARE(file, m_world.Folder().File("SectUni_005_240305.zip"));
        // Money green to load, navy text for a new sector, red refused; a
        // sector switched off has a colour of its own, the list's.
        QCOMPARE(shown, QStringList({kNew + "|Да|#c0dcc0|#000080", by + "|Да|#c0dcc0|-", kTaken + "|Нет|#ff0000|-"}));
        QCOMPARE(afterSwitch, QStringList({kNew + "|Да|#c0dcc0|#000080", by + "|Нет|" + background + "|-",
                                           kTaken + "|Нет|#ff0000|-"}));
        // Guards the comparison of afterSwitch: if the list's colour equalled a marking colour, a
        // switched-off row could not be told apart.
        QVERIFY2(background != "#c0dcc0" && background != "#ff0000", qPrintable(background));
        QCOMPARE(m_world.Ui().ShownTexts("message"),
                 QStringList{"Нельзя изменить признак загрузки для данного участка!\r\nУчасток с таким именем уже "
                             "имеется в базе, но не \r\nсовпадают его номер или тип."});
        // Only the new sector was loaded, with its address.
        QCOMPARE(m_world.Value("select count(*) from ma_sector where lpunpp=5"), "5");
        // The address of the new sector, number 9, arrived with it: house 40 from the archive.
        QCOMPARE(m_world.Value("select a.house from ma_addr a join ma_sector s on s.guid=a.guid where s.idsect=9"),
                 "40");
        QCOMPARE(m_world.Value("select namesect from ma_sector where guid='" + TRegistryWorld::kFirst + "'"),
                 "ТЕРАПИЯ 5");
        const auto &log = m_world.Ui().InfoViews.back();
        QVERIFY2(log->Texts().contains("ОПЕРАЦИИ ЗАВЕРШЕНЫ."), qPrintable(log->Texts().join('\n')));
        // The scratch rows went with the window.
        for (const char *table : {"tmp_ma_sector", "tmp_ma_doct", "tmp_ma_dept", "tmp_ma_addr"})
            QCOMPARE(m_world.Value(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), "0");
    }

    void damagedFileSaysWhy()
    {
        // A file whose content no longer matches its seal; the whole database is snapshotted
        // before the window opens.
        m_world.Ui().Files.enqueue(Archive(true));
        const QStringList before = m_world.Everything();
        int rows = -1;
        TModalDriver driver(30000);
        driver.Then([&](QWidget *modal) {
            auto *form = static_cast<TFormSectUnion *>(modal);
            form->SBLoadXMLFile->click();
            // Zero rows: the file is refused on opening, so nothing reaches the grid.
            rows = form->FrGridXml->ShownRecordCount();
            form->BitBtnStart->click();
            form->ActionClose->trigger();
        });
        QVERIFY(TFormSectUnion::Execute(nullptr, &m_world.Database(), "5"));
        QVERIFY(!driver.TimedOut);
        QCOMPARE(rows, 0);
        QVector<TShownItem> shown;
        // File choices are also recorded in Shown; dropping them leaves the two messages, the
        // opening error and then Start's complaint that there is no data.
        for (const TShownItem &item : m_world.Ui().Shown)
            if (item.kind != "file")
                shown << item;
        QVERIFY2(shown.size() == 2, qPrintable(m_world.ShownText()));
        QCOMPARE(shown[0].title, "Ошибка открытия");
        QVERIFY(shown[0].text.startsWith("Несовпадение контрольной суммы файла слияния!"));
        QCOMPARE(shown[1].text, "Нет данных для загрузки!\r\nВыберите файл слияния");
        QCOMPARE(m_world.Everything(), before);
    }
};

QTEST_MAIN(TestFormSectUnion)
#include "tst_FormSectUnion.moc"
