/*
 * Drives selector frames built on TFrameBaseSelectDel and TFrameBaseLabelEx through key, mouse and
 * button input, and checks when the chooser opens, what value is shown and which buttons appear.
 * TFrameSelectType opens a TFormChooser from Select and copies its current row into Value and the
 * edit. TFormHost puts it above a plain edit frame so that focus moves can be observed. A
 * TModalDriver is given actions for the next modal form before the input that opens it, and it
 * reports what it handled and whether it timed out. TFrameSeries counts UpdateView and Select
 * calls to show what the buttons of a label frame trigger.
 */
#include "support/KeyboardUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/ScriptedUiUnit.h"
#include "ui/framework/forms/FormBaseUnit.h"
#include "ui/framework/frames/FrameBaseLabelExUnit.h"
#include "ui/framework/frames/FrameBaseSelectDelUnit.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The list form a selector opens: a list of sector types, OK takes the
// current one.
class TFormChooser : public TFormBase {
public:
    // Starts on the first row; OK ends the form with mrOk, which is the only result Select accepts
    // as a choice.
    TFormChooser()
    {
        SetVersion(QStringLiteral("TFormChooser"), QStringLiteral("1.0.0.1"), QStringLiteral("01.01.2021\\01.01.2021"));
        auto *layout = new QVBoxLayout(this);
        List = new QListWidget(this);
        List->addItems({QStringLiteral("Терапевтический"), QStringLiteral("Педиатрический")});
        List->setCurrentRow(0);
        layout->addWidget(List);
        // Both actions are enabled so that keys sent by the driver can trigger them.
        ActionOK->setEnabled(true);
        ActionClose->setEnabled(true);
        connect(ActionOK, &QAction::triggered, this, [this] { SetModalResult(mrOk); });
    }
    QListWidget *List = nullptr;
};

// A selector as the screens make them: Select opens the list form and takes
// the chosen entry.
class TFrameSelectType : public TFrameBaseSelectDel {
public:
    explicit TFrameSelectType(QWidget *parent = nullptr) : TFrameBaseSelectDel(parent)
    {
        SetVersion(QStringLiteral("TFrameSelectType"), QStringLiteral("1.0.0.1"),
                   QStringLiteral("01.01.2021\\01.01.2021"));
    }

    bool Select() override
    {
        // The base Select runs first, and Opened counts every call whatever the base does, so
        // tests can tell whether this override was reached.
        TFrameBaseSelectDel::Select();
        ++Opened;
        TFormChooser chooser;
        // Any result other than mrOk leaves Value and the edit untouched and reports that nothing
        // was chosen.
        if (chooser.exec() != mrOk)
            return false;
        Value = chooser.List->currentItem()->text();
        // Shows the chosen entry at once; the tests find it both as the edit's text and as its
        // tooltip.
        UpdateView();
        return true;
    }
    void Clear() override
    {
        TFrameBaseSelectDel::Clear();
        Value.clear();
    }
    void UpdateView() override
    {
        EditFrame->setText(Value);
        TFrameBaseSelectDel::UpdateView();
    }

    int Opened = 0;
    QString Value;
};

class TFormHost : public TFormBase {
public:
    TFormHost()
    {
        SetVersion(QStringLiteral("TFormHost"), QStringLiteral("1.0.0.1"), QStringLiteral("01.01.2021\\01.01.2021"));
        auto *layout = new QVBoxLayout(this);
        FrType = new TFrameSelectType(this);
        FrType->setObjectName(QStringLiteral("FrType"));
        // FrNext follows FrType in the layout, so the tests can see Enter move focus onto its
        // edit.
        FrNext = new TFrameBaseEdit(this);
        FrNext->setObjectName(QStringLiteral("FrNext"));
        layout->addWidget(FrType);
        layout->addWidget(FrNext);
        resize(360, 90);
    }
    TFrameSelectType *FrType = nullptr;
    TFrameBaseEdit *FrNext = nullptr;
};

// Content of its own between the caption and the buttons.
class TFrameSeries : public TFrameBaseLabelEx {
public:
    explicit TFrameSeries(QWidget *parent = nullptr) : TFrameBaseLabelEx(parent)
    {
        SetVersion(QStringLiteral("TFrameSeries"), QStringLiteral("1.0.0.1"), QStringLiteral("01.01.2021\\01.01.2021"));
        // The edit goes into PanelContent, between the caption and the buttons; Clear below
        // empties it.
        Edit = new QLineEdit(PanelContent);
        PanelContent->layout()->addWidget(Edit);
    }
    // Counters only, so the button tests can see how many times each override ran.
    void UpdateView() override { ++Views; }
    bool Select() override
    {
        ++Selected;
        return true;
    }
    void Clear() override { Edit->clear(); }

    QLineEdit *Edit = nullptr;
    int Views = 0;
    int Selected = 0;
};

// Tests that send keys wait for the window to become active so that focus and key events land;
// returns false if it never does.
bool ShowActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

// Picks the second entry in the chooser and confirms with F9.
void ChooseSecond(TModalDriver &driver)
{
    // Queued for the next modal form: pick row 1 and press F9, which the chooser takes as OK.
    driver.Then([](QWidget *modal) {
        static_cast<TFormChooser *>(modal)->List->setCurrentRow(1);
        QTest::keyClick(modal, Qt::Key_F9);
    });
}

} // namespace

class TestFrameBaseSelect : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void constructedLook()
    {
        TFrameSelectType frame;
        // A fresh selector is not editable: its edit is read-only, Mode is 0, and the edit's base
        // colour is the palette's tooltip base.
        QVERIFY(!frame.Editable);
        QVERIFY(frame.EditFrame->isReadOnly());
        QCOMPARE(frame.Mode, 0);
        QCOMPARE(frame.SBSelectRef->toolTip(), QStringLiteral("Выбрать из справочника"));
        QCOMPARE(frame.SBDelRef->toolTip(), QStringLiteral("Очистить"));
        QCOMPARE(frame.EditFrame->palette().color(QPalette::Base),
                 QApplication::palette(frame.EditFrame).color(QPalette::ToolTipBase));
        // The buttons take no focus: Tab walks through the inputs only.
        QCOMPARE(frame.SBSelectRef->focusPolicy(), Qt::NoFocus);
    }

    // clang-format off
    void opensTheChooser_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("a typed Latin letter") << "a";
        QTest::newRow("a typed Cyrillic letter") << "ж";
        QTest::newRow("double click") << "dblclick";
        QTest::newRow("select button") << "button";
    }
    // clang-format on
    void opensTheChooser()
    {
        QFETCH(QString, how);
        TFormHost form;
        QVERIFY(ShowActive(form));
        form.FrType->setFocus();
        // The driver is set up before the input, because the chooser's exec does not return until
        // the driver answers it.
        TModalDriver driver;
        ChooseSecond(driver);
        QLineEdit *edit = form.FrType->EditFrame;
        // Each data row opens the chooser in a different way; any other value of how is typed as
        // text.
        if (how == QLatin1String("enter"))
            QTest::keyClick(edit, Qt::Key_Return);
        else if (how == QLatin1String("dblclick"))
            QTest::mouseDClick(edit, Qt::LeftButton);
        else if (how == QLatin1String("button"))
            QTest::mouseClick(form.FrType->SBSelectRef, Qt::LeftButton);
        else
            TKeyboard::Type(edit, how);
        // No timeout and exactly one handled form mean the chooser opened once and was answered.
        QVERIFY(!driver.TimedOut);
        QCOMPARE(form.FrType->Opened, 1);
        QCOMPARE(driver.Handled.size(), 1);
        // The chosen value is shown, the typed letter is not.
        QCOMPARE(edit->text(), QStringLiteral("Педиатрический"));
        QCOMPARE(edit->toolTip(), QStringLiteral("Педиатрический"));
        // Focus returns to the selector's edit after the chooser closes.
        QCOMPARE(form.focusWidget(), edit);
    }

    void cancelledChooserKeepsTheValue()
    {
        TFormHost form;
        QVERIFY(ShowActive(form));
        // Value is set and UpdateView called directly to give the frame a current value before
        // Enter is pressed.
        form.FrType->Value = QStringLiteral("Терапевтический");
        form.FrType->UpdateView();
        form.FrType->setFocus();
        TModalDriver driver;
        // Escape closes the chooser without mrOk, so Select returns false and Value is kept.
        driver.PressKey(Qt::Key_Escape);
        QTest::keyClick(form.FrType->EditFrame, Qt::Key_Return);
        QVERIFY(!driver.TimedOut);
        QCOMPARE(form.FrType->Opened, 1);
        QCOMPARE(form.FrType->Text(), QStringLiteral("Терапевтический"));
    }

    void withoutCanSelectNothingOpens()
    {
        TFormHost form;
        // With selecting turned off, the select button panel is hidden and no input below reaches
        // the chooser.
        form.FrType->SetCanSelect(false);
        QVERIFY(form.FrType->PanelSB->isHidden());
        QVERIFY(ShowActive(form));
        form.FrType->setFocus();
        QLineEdit *edit = form.FrType->EditFrame;

        // One Cyrillic and one Latin letter; neither opens anything nor reaches the edit.
        TKeyboard::Type(edit, QStringLiteral("тz"));
        QTest::mouseDClick(edit, Qt::LeftButton);
        form.FrType->SBSelectRefClick();
        QCOMPARE(form.FrType->Opened, 0);
        QVERIFY(edit->text().isEmpty());
        // Enter walks on instead.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(form.FrType->Opened, 0);
        QCOMPARE(form.focusWidget(), form.FrNext->EditFrame);
    }

    void withoutTypingEveryCharacterIsDropped()
    {
        TFormHost form;
        form.FrType->AllowTyping = false;
        // Even an editable field takes nothing.
        form.FrType->SetEditable(true);
        QVERIFY(ShowActive(form));
        form.FrType->setFocus();
        // Letters in two scripts, a space and a digit; none opens the chooser or reaches the edit.
        TKeyboard::Type(form.FrType->EditFrame, QStringLiteral("ab 1я"));
        QCOMPARE(form.FrType->Opened, 0);
        QVERIFY(form.FrType->EditFrame->text().isEmpty());
    }

    void editableSelectorTakesTyping()
    {
        TFormHost form;
        // Editable: letters go into the edit and open nothing, unlike the read-only default, where
        // a typed letter opens the chooser.
        form.FrType->SetEditable(true);
        QVERIFY(ShowActive(form));
        form.FrType->setFocus();
        TKeyboard::Type(form.FrType->EditFrame, QStringLiteral("Тер"));
        QCOMPARE(form.FrType->Opened, 0);
        QCOMPARE(form.FrType->EditFrame->text(), QStringLiteral("Тер"));
    }

    // clang-format off
    void deleteClears_data()
    {
        QTest::addColumn<bool>("canClear");
        QTest::newRow("clear button shown") << true;
        QTest::newRow("clear button hidden") << false;
    }
    // clang-format on
    void deleteClears()
    {
        // Delete and the clear button empty Value and text only after SetCanClear(true); with
        // clearing off, both are left alone.
        QFETCH(bool, canClear);
        TFormHost form;
        form.FrType->SetCanClear(canClear);
        QCOMPARE(form.FrType->PanelSBDel->isHidden(), !canClear);
        form.FrType->Value = QStringLiteral("Педиатрический");
        form.FrType->UpdateView();
        QVERIFY(ShowActive(form));
        form.FrType->setFocus();
        QTest::keyClick(form.FrType->EditFrame, Qt::Key_Delete);
        QCOMPARE(form.FrType->Value.isEmpty(), canClear);
        QCOMPARE(form.FrType->Text().isEmpty(), canClear);
        // Value is reset without UpdateView, so only Value is checked after the clear-button
        // handler.
        form.FrType->Value = QStringLiteral("Педиатрический");
        form.FrType->SBDelRefClick();
        QCOMPARE(form.FrType->Value.isEmpty(), canClear);
    }

    // clang-format off
    void readOnlyHidesButtonsAndColourComesBack_data()
    {
        QTest::addColumn<bool>("canSelect");
        QTest::addColumn<bool>("canClear");
        QTest::newRow("both buttons") << true << true;
        QTest::newRow("select only") << true << false;
        QTest::newRow("clear only") << false << true;
    }
    // clang-format on
    void readOnlyHidesButtonsAndColourComesBack()
    {
        QFETCH(bool, canSelect);
        QFETCH(bool, canClear);
        TFormHost form;
        TFrameSelectType *frame = form.FrType;
        frame->SetCanSelect(canSelect);
        frame->SetCanClear(canClear);
        QVERIFY(ShowActive(form));
        // Captured after showing so the restore can be compared against it; it must differ from
        // the button face for the later checks to mean anything.
        const QColor own = frame->EditFrame->palette().color(QPalette::Base);
        const QColor face = QApplication::palette(frame->EditFrame).color(QPalette::Button);
        QVERIFY(own != face);

        // Read-only disables the whole frame, hides both button panels and paints the disabled
        // base with the button face colour.
        frame->SetReadOnly(true);
        QVERIFY(frame->GetReadOnly());
        QVERIFY(!frame->isEnabled());
        QVERIFY(frame->PanelSB->isHidden());
        QVERIFY(frame->PanelSBDel->isHidden());
        QCOMPARE(frame->EditFrame->palette().color(QPalette::Disabled, QPalette::Base), face);
        // A read-only frame opens nothing.
        QTest::keyClick(frame->EditFrame, Qt::Key_Return);
        QCOMPARE(frame->Opened, 0);

        // Leaving read-only restores the frame's own colour and shows each button panel again only
        // as its CanSelect or CanClear setting allows.
        frame->SetReadOnly(false);
        QVERIFY(frame->isEnabled());
        QCOMPARE(frame->EditFrame->palette().color(QPalette::Base), own);
        QCOMPARE(frame->PanelSB->isHidden(), !canSelect);
        QCOMPARE(frame->PanelSBDel->isHidden(), !canClear);
    }

    void labelExButtons()
    {
        TFrameSeries frame;
        // Nothing to press until the descendant asks for the buttons.
        QVERIFY(frame.PanelSB->isHidden());
        QVERIFY(frame.PanelSBDel->isHidden());
        // Calling the handlers of buttons not yet enabled reaches neither Select nor UpdateView.
        frame.SBSelectRefClick();
        frame.SBDelRefClick();
        QCOMPARE(frame.Selected, 0);
        QCOMPARE(frame.Views, 0);

        frame.SetCanSelect(true);
        frame.SetCanClear(true);
        frame.show();
        QVERIFY(frame.PanelSB->isVisible());
        QVERIFY(frame.PanelSBDel->isVisible());
        frame.Edit->setText(QStringLiteral("ЛР"));
        // The clear button ends in Clear, which empties the edit, followed by exactly one
        // UpdateView.
        QTest::mouseClick(frame.SBDelRef, Qt::LeftButton);
        QVERIFY(frame.Edit->text().isEmpty());
        QCOMPARE(frame.Views, 1);
        QTest::mouseClick(frame.SBSelectRef, Qt::LeftButton);
        QCOMPARE(frame.Selected, 1);

        // Read-only hides both panels; turning it off shows them again, since both were enabled
        // above.
        frame.SetReadOnly(true);
        QVERIFY(frame.PanelSB->isHidden());
        QVERIFY(frame.PanelSBDel->isHidden());
        frame.SetReadOnly(false);
        QVERIFY(frame.PanelSB->isVisible());
        QVERIFY(frame.PanelSBDel->isVisible());
    }
};

QTEST_MAIN(TestFrameBaseSelect)
#include "tst_FrameBaseSelect.moc"
