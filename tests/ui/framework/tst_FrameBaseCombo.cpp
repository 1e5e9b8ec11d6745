/*
 * Tests TFrameBaseCombo, a frame around a QComboBox that keeps the shown entries in Items and a
 * parallel list of values in Values. The tests cover filling both lists from a query dataset,
 * selecting by index, reading the selected value, and the Delete and arrow keys inside a form.
 * They also check the read-only palette. Each test gets a new TScriptedUi and a database built
 * from a template in init, and both are dropped in cleanup. A failed fill is checked through the
 * boxes TScriptedUi collects, read by kind through ShownTexts.
 */
#include "database/ClassConnectionBaseUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/forms/FormBaseUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A form with the combo placed between two edit frames, so a key that moves the focus can be seen
// leaving the combo and coming back.
class TFormCombo : public TFormBase {
public:
    TFormCombo()
    {
        SetVersion(QStringLiteral("TFormCombo"), QStringLiteral("1.0.0.1"), QStringLiteral("01.01.2021\\01.01.2021"));
        auto *layout = new QVBoxLayout(this);
        FrBefore = new TFrameBaseEdit(this);
        FrBefore->setObjectName(QStringLiteral("FrBefore"));
        FrKind = new TFrameBaseCombo(this);
        FrKind->setObjectName(QStringLiteral("FrKind"));
        FrAfter = new TFrameBaseEdit(this);
        FrAfter->setObjectName(QStringLiteral("FrAfter"));
        // The frames are created and laid out as FrBefore, FrKind, FrAfter, and listKeys relies on
        // this when Down moves from the combo to FrAfter.
        for (QWidget *w : std::initializer_list<QWidget *>{FrBefore, FrKind, FrAfter})
            layout->addWidget(w);
        FrKind->SetItems({QStringLiteral("0. Только взрослые"), QStringLiteral("1. Только дети"),
                          QStringLiteral("2. Взрослые и дети")});
        // Values match Items by index, so entry 1 carries the value 1, as listKeys checks after
        // picking it.
        FrKind->SetValues({0, 1, 2});
        resize(360, 120);
    }
    TFrameBaseEdit *FrBefore = nullptr;
    TFrameBaseCombo *FrKind = nullptr;
    TFrameBaseEdit *FrAfter = nullptr;
};

// Key clicks reach the focused widget only in an active window; this returns false if activation
// times out, so callers wrap it in QVERIFY.
bool ShowActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

const char *const TypesSql = "select sectype_id, name from ma_sectype where sectype_id <= 3 order by sectype_id";

} // namespace

class TestFrameBaseCombo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<TScriptedUi>();
        m_db = std::make_unique<TTestDatabase>();
        QVERIFY2(m_db->CreateFromTemplate(), qPrintable(m_db->Error));
    }
    void cleanup()
    {
        m_db.reset();
        m_ui.reset();
    }

    void fillFromAQuery()
    {
        std::unique_ptr<TDataSet> types =
            TClassConnectionBase::OpenQuery(&m_db->Database(), QString::fromLatin1(TypesSql));
        QVERIFY(types);
        TFrameBaseCombo frame;
        // With a third argument of 2, the result starts with two empty entries and then the three
        // rows: entry 3 shows the second row's name and, below, carries sectype_id 2.
        frame.FillItems(types.get(), 1, 2);
        // The values are filled from column 0 in the same layout, so the two leading entries get
        // invalid values.
        frame.FillValues(types.get(), 0, 2);

        const QStringList expected{QString(), QString(), QStringLiteral("Терапевтический"),
                                   QStringLiteral("Педиатрический"), QStringLiteral("Врач общей практики")};
        QCOMPARE(frame.Items, expected);
        QCOMPARE(frame.ComboBoxFrame->count(), 5);
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(frame.ComboBoxFrame->itemText(i), expected[i]);
        QCOMPARE(frame.Values.size(), 5);
        QVERIFY(!frame.Values[0].isValid());
        QVERIFY(!frame.Values[1].isValid());
        // Nothing chosen yet; the host selects.
        QCOMPARE(frame.GetItemIndex(), -1);
        QVERIFY(!frame.GetValue().isValid());
        frame.SetItemIndex(3);
        QCOMPARE(frame.ComboBoxFrame->currentText(), QStringLiteral("Педиатрический"));
        QCOMPARE(frame.GetValue().toInt(), 2);
        // A successful fill shows no box.
        QVERIFY(m_ui->Shown.isEmpty());
    }

    // clang-format off
    void fillFromNothing_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("column");
        QTest::addColumn<QStringList>("boxes");
        // An empty result is no error and shows nothing; columns 2 and -1 lie outside the two
        // selected columns and give the column-index box.
        QTest::newRow("empty result") << "select sectype_id, name from ma_sectype where sectype_id < 0" << 1
                                      << QStringList();
        QTest::newRow("column beyond the last")
            << QString::fromLatin1(TypesSql) << 2 << QStringList{QStringLiteral("\r\nИндекс столбца превышает кол-во полей!")};
        QTest::newRow("negative column")
            << QString::fromLatin1(TypesSql) << -1 << QStringList{QStringLiteral("\r\nИндекс столбца превышает кол-во полей!")};
    }
    // clang-format on
    void fillFromNothing()
    {
        QFETCH(QString, sql);
        QFETCH(int, column);
        QFETCH(QStringList, boxes);
        std::unique_ptr<TDataSet> data = TClassConnectionBase::OpenQuery(&m_db->Database(), sql);
        QVERIFY(data);
        TFrameBaseCombo frame;
        // The old entry and value are set first to show that an empty or failed fill clears the
        // lists rather than keeping them.
        frame.SetItems({QStringLiteral("старое")});
        frame.SetValues({7});
        frame.FillItems(data.get(), column, 2);
        QVERIFY(frame.Items.isEmpty());
        QCOMPARE(frame.ComboBoxFrame->count(), 0);
        frame.FillValues(data.get(), column, 2);
        QVERIFY(frame.Values.isEmpty());
        // One box per failed fill.
        QStringList expected = boxes + boxes;
        QCOMPARE(m_ui->ShownTexts(QStringLiteral("exception")), expected);
    }

    // A closed dataset and a null pointer both leave the list empty without a box, unlike an
    // out-of-range column.
    void fillFromAClosedDataSet()
    {
        std::unique_ptr<TDataSet> types =
            TClassConnectionBase::OpenQuery(&m_db->Database(), QString::fromLatin1(TypesSql));
        QVERIFY(types);
        types->Close();
        TFrameBaseCombo frame;
        frame.FillItems(types.get(), 1, 1);
        frame.FillItems(nullptr, 1, 1);
        QVERIFY(frame.Items.isEmpty());
        QVERIFY(m_ui->Shown.isEmpty());
    }

    void itemsAndValues()
    {
        TFrameBaseCombo frame;
        // Setting entries selects the first one, so the index is 0 without a call to SetItemIndex.
        frame.SetItems({QStringLiteral("Взр"), QStringLiteral("Дет")});
        QCOMPARE(frame.GetItemIndex(), 0);
        // Fewer values than entries: the entry without one has no value.
        frame.SetValues({QStringLiteral("0")});
        QCOMPARE(frame.GetValue().toString(), QStringLiteral("0"));
        frame.SetItemIndex(1);
        QVERIFY(!frame.GetValue().isValid());
        // An index past the end is not clamped; it leaves no selection.
        frame.SetItemIndex(5);
        QCOMPARE(frame.GetItemIndex(), -1);
        frame.SetItemIndex(1);
        // ResetSelection drops only the selection and keeps both entries; Clear then empties the
        // combo, Items and Values.
        frame.ResetSelection();
        QCOMPARE(frame.GetItemIndex(), -1);
        QCOMPARE(frame.ComboBoxFrame->count(), 2);
        frame.Clear();
        QCOMPARE(frame.ComboBoxFrame->count(), 0);
        QVERIFY(frame.Items.isEmpty());
        QVERIFY(frame.Values.isEmpty());
    }

    // clang-format off
    void deleteKey_data()
    {
        QTest::addColumn<bool>("deleteClears");
        QTest::newRow("DeleteClears on") << true;
        QTest::newRow("DeleteClears off") << false;
    }
    // clang-format on
    void deleteKey()
    {
        QFETCH(bool, deleteClears);
        TFormCombo form;
        form.FrKind->DeleteClears = deleteClears;
        form.FrKind->SetItemIndex(2);
        // The form must be active before the focus and the key click take effect.
        QVERIFY(ShowActive(form));
        form.FrKind->setFocus();
        QTest::keyClick(form.FrKind->ComboBoxFrame, Qt::Key_Delete);
        QCOMPARE(form.FrKind->GetItemIndex(), deleteClears ? -1 : 2);
    }

    void listKeys()
    {
        TFormCombo form;
        QVERIFY(ShowActive(form));
        QComboBox *combo = form.FrKind->ComboBoxFrame;
        form.FrKind->setFocus();
        // Focusing the frame puts the focus on its inner combo.
        QCOMPARE(form.focusWidget(), combo);
        // Down and Up walk while the list is closed.
        QTest::keyClick(combo, Qt::Key_Down);
        QCOMPARE(form.focusWidget(), form.FrAfter->EditFrame);
        QTest::keyClick(form.FrAfter->EditFrame, Qt::Key_Up);
        QCOMPARE(form.focusWidget(), combo);
        // Walking out and back does not change the selection, which is still entry 0 from
        // SetItems.
        QCOMPARE(form.FrKind->GetItemIndex(), 0);
        // Enter opens it, Enter in the open list picks and stays.
        QTest::keyClick(combo, Qt::Key_Return);
        // QTRY_VERIFY polls because the popup becomes visible only after events are processed.
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Down);
        QTest::keyClick(combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!combo->view()->isVisible());
        QCOMPARE(form.FrKind->GetItemIndex(), 1);
        QCOMPARE(form.FrKind->GetValue().toInt(), 1);
        // Picking from the open list keeps the focus on the combo instead of moving on.
        QCOMPARE(form.focusWidget(), combo);
    }

    // The combo's own Button colour equals the application's ToolTipBase colour. The read-only
    // look disables the frame and gives its disabled Button role the normal Button colour; turning
    // the look off restores the own colour.
    void readOnlyLook()
    {
        TFrameBaseCombo frame;
        const QColor own = frame.ComboBoxFrame->palette().color(QPalette::Button);
        QCOMPARE(own, QApplication::palette(frame.ComboBoxFrame).color(QPalette::ToolTipBase));
        frame.SetReadOnlyLook(true, Colors::clBtnFace);
        QVERIFY(!frame.isEnabled());
        QCOMPARE(frame.ComboBoxFrame->palette().color(QPalette::Disabled, QPalette::Button),
                 QApplication::palette(frame.ComboBoxFrame).color(QPalette::Button));
        frame.SetReadOnlyLook(false, Colors::clBtnFace);
        QVERIFY(frame.isEnabled());
        QCOMPARE(frame.ComboBoxFrame->palette().color(QPalette::Button), own);
    }

private:
    // Held by pointer so that init can build a new instance for every test.
    std::unique_ptr<TScriptedUi> m_ui;
    std::unique_ptr<TTestDatabase> m_db;
};

QTEST_MAIN(TestFrameBaseCombo)
#include "tst_FrameBaseCombo.moc"
