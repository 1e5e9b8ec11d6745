/*
 * Puts TFormBase through small sample windows: key filters on an edit, focus moving on Enter, Up
 * and Down, the drop-down list, Esc and F9, modal windows opened from modal windows, the version
 * record and its warning box, the class info box, saved placement and shared minimising.
 * TFormSample supplies the controls and their key handlers. The other forms derive from it or from
 * TFormBase and switch on one feature each. TScriptedUi records the boxes the code shows, and
 * TModalDriver presses a key or runs a callback on the modal window while exec waits.
 */
#include "foundation/ClassBaseOneUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/forms/FormBaseUnit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

// A window with the usual inputs, in tab order: three edits walking on
// Enter/Down/Up, a drop-down list, a button, a check box and an edit with
// no key handler.
class TFormSample : public TFormBase {
public:
    // The Add calls run in tab order, and the focus rows depend on it: Edit1, Edit2, ComboKind,
    // Edit3, BBSave, CBFlag, Edit4.
    explicit TFormSample(QWidget *parent = nullptr) : TFormBase(parent)
    {
        // Each form class sets its own record; a class that does not is the case missingVersionBox
        // checks.
        SetVersion(QStringLiteral("TFormSample"), QStringLiteral("1.0.0.2"), QStringLiteral("01.03.2020\\02.03.2020"));
        auto *layout = new QVBoxLayout(this);
        Edit1 = Add<QLineEdit>(layout, "Edit1");
        Edit2 = Add<QLineEdit>(layout, "Edit2");
        Combo = Add<QComboBox>(layout, "ComboKind");
        // Three entries, index 0 to 2, which the drop-down cases step through.
        Combo->addItems({QStringLiteral("Взр"), QStringLiteral("Дет"), QStringLiteral("Взр и дет")});
        Edit3 = Add<QLineEdit>(layout, "Edit3");
        Button = Add<QPushButton>(layout, "BBSave");
        Check = Add<QCheckBox>(layout, "CBFlag");
        Edit4 = Add<QLineEdit>(layout, "Edit4");
        // Edit4 is left out on purpose, so Enter on it keeps the focus and the key filter cases
        // can attach a filter alone.
        for (QLineEdit *edit : {Edit1, Edit2, Edit3})
            SetOnKeyDown(edit, &TFormBase::KeyDownProcess);
        // The list gets its own handlers: closed, Up and Down move the focus, and Enter or Space
        // open it.
        SetOnKeyDown(Combo, &TFormBase::KeyDownProcessCombo);
        SetOnKeyPress(Combo, &TFormBase::KeyPressProcessCombo);
        resize(300, 260);
    }

    // Parents the widget to the form, which then owns it, gives it the object name the cases find
    // it by, and stacks it in the layout.
    template <class W> W *Add(QVBoxLayout *layout, const char *name)
    {
        auto *widget = new W(this);
        widget->setObjectName(QString::fromLatin1(name));
        layout->addWidget(widget);
        return widget;
    }

    // Pointers to the form's own children, valid for as long as the form lives.
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QComboBox *Combo;
    QPushButton *Button;
    QCheckBox *Check;
};

// Forgot its own version record.
class TFormForgetful : public TFormSample {};

// The fourth SetVersion argument, the author, adds a last line to the class info box.
class TFormAuthored : public TFormBase {
public:
    TFormAuthored()
    {
        SetVersion(QStringLiteral("TFormAuthored"), QStringLiteral("1.0.0.4"), QStringLiteral("05.05.2015\\06.06.2016"),
                   QStringLiteral("Петров"));
    }
};

// A dialog that takes Esc and F9, as most dialogs do.
class TFormConfirm : public TFormSample {
public:
    TFormConfirm()
    {
        SetVersion(QStringLiteral("TFormConfirm"), QStringLiteral("1.0.0.1"), QStringLiteral("01.01.2021\\01.01.2021"));
        // Both actions start disabled in TFormBase; enabling them is how a window takes Esc and
        // F9.
        ActionClose->setEnabled(true);
        ActionOK->setEnabled(true);
        // F9 sets mrOk as the modal result, which exec then returns.
        connect(ActionOK, &QAction::triggered, this, [this] { SetModalResult(mrOk); });
    }
};

// A window that remembers where it was, and its check box.
class TFormPlaced : public TFormSample {
public:
    TFormPlaced()
    {
        SetVersion(QStringLiteral("TFormPlaced"), QStringLiteral("1.0.0.1"), QStringLiteral("01.01.2021\\01.01.2021"));
        // Active switches the storage on, and the check box's "checked" property is saved along
        // with the placement.
        FormStorageBase.Active = true;
        FormStorageBase.AddStoredValue(Check, "checked");
    }
};

using TFilter = void (TFormBase::*)(QWidget *, QChar &);

// Maps a data row's filter name to a key-press member; any other name, "CharSet" among them, gets
// KeyPressCharSet, which passes only the form's AllowedChars.
TFilter FilterByName(const QString &name)
{
    if (name == QLatin1String("OnlyDigits"))
        return &TFormBase::KeyPressOnlyDigits;
    if (name == QLatin1String("Numbers"))
        return &TFormBase::KeyPressNumbers;
    if (name == QLatin1String("NegNumbers"))
        return &TFormBase::KeyPressNegNumbers;
    return &TFormBase::KeyPressCharSet;
}

// One key press per character, the way a keyboard sends them (Cyrillic
// included); "\b" is Backspace.
void Type(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        // Printable ASCII gets its upper-case code, which is Qt's key code for a letter; other
        // characters, Cyrillic included, go as Key_unknown with the text alone.
        int key = Qt::Key_unknown;
        if (ch == QLatin1Char('\b'))
            key = Qt::Key_Backspace;
        else if (ch.unicode() >= 0x20 && ch.unicode() < 0x7F)
            key = ch.toUpper().unicode();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
        // sendEvent delivers at once, so the edit's text is already updated when Type returns.
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// Focus-dependent cases need an active window, not only a shown one; false when the window system
// never activates it.
bool ShowActive(QWidget &form)
{
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

} // namespace

class TestFormBase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void keyFilters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");

        QTest::newRow("digits: letters dropped") << "OnlyDigits" << "" << 0 << "1a2b3" << "123";
        QTest::newRow("digits: separators and minus dropped") << "OnlyDigits" << "" << 0 << "1,2.3-4" << "1234";
        QTest::newRow("digits: backspace works") << "OnlyDigits" << "" << 0 << "12\b3" << "13";

        QTest::newRow("numbers: comma becomes point") << "Numbers" << "" << 0 << "1,5" << "1.5";
        // "1,5" becomes "1.5", then the second "," and the "." are refused and the digits stay:
        // "1.523".
        QTest::newRow("numbers: second separator refused") << "Numbers" << "" << 0 << "1,5,2.3" << "1.523";
        QTest::newRow("numbers: minus and slash refused") << "Numbers" << "" << 0 << "-1/2" << "12";
        QTest::newRow("numbers: letters refused") << "Numbers" << "" << 0 << "1a" << "1";
        // The initial text is set directly and keeps its comma; with one separator already there,
        // the point is refused.
        QTest::newRow("numbers: point refused after a comma") << "Numbers" << "1,5" << 3 << "." << "1,5";
        QTest::newRow("numbers: backspace works") << "Numbers" << "" << 0 << "1.\b5" << "15";

        QTest::newRow("neg: leading minus") << "NegNumbers" << "" << 0 << "-1,5" << "-1.5";
        QTest::newRow("neg: minus after digits refused") << "NegNumbers" << "" << 0 << "1-" << "1";
        QTest::newRow("neg: second minus refused") << "NegNumbers" << "" << 0 << "--1" << "-1";
        // A minus is taken only at caret 0 with no minus yet: caret 0 gives "-15", caret 1 leaves
        // "15".
        QTest::newRow("neg: minus with caret at start") << "NegNumbers" << "15" << 0 << "-" << "-15";
        QTest::newRow("neg: minus with caret inside") << "NegNumbers" << "15" << 1 << "-" << "15";
        QTest::newRow("neg: second separator refused") << "NegNumbers" << "" << 0 << "1.2,3" << "1.23";
        QTest::newRow("neg: letters refused") << "NegNumbers" << "" << 0 << "x1" << "1";

        QTest::newRow("charset: only allowed") << "CharSet" << "" << 0 << "АxБ1В" << "АБВ";
        // Backspace arrives as a character outside the allowed set, so CharSet drops it like any
        // other.
        QTest::newRow("charset: backspace is not in the set") << "CharSet" << "" << 0 << "АБ\b" << "АБ";
    }
    // clang-format on
    void keyFilters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, initial);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, expected);

        TScriptedUi ui;
        TFormSample form;
        form.AllowedChars = {QChar(0x0410), QChar(0x0411), QChar(0x0412)}; // А Б В
        // The filter goes on Edit4, which has no key-down handler, so only the filter acts on what
        // is typed.
        form.SetOnKeyPress(form.Edit4, FilterByName(filter));
        QVERIFY(ShowActive(form));
        form.Edit4->setFocus();
        form.Edit4->setText(initial);
        // Set after the text, because setText moves the caret to the end.
        form.Edit4->setCursorPosition(caret);
        Type(form.Edit4, typed);
        QCOMPARE(form.Edit4->text(), expected);
    }

    void filtersLeaveOtherControlsAlone()
    {
        // The checks against the text are for edits only; on another control
        // the filter only judges the character.
        TFormSample form;
        QChar key = QLatin1Char(',');
        // On a button, "," still becomes ".", and "-" passes because there is no text or caret to
        // refuse it by.
        form.KeyPressNegNumbers(form.Button, key);
        QCOMPARE(key, QLatin1Char('.'));
        key = QLatin1Char('-');
        form.KeyPressNegNumbers(form.Button, key);
        QCOMPARE(key, QLatin1Char('-'));
    }

    // clang-format off
    void focusMovement_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");

        QTest::newRow("enter on edit") << "Edit1" << int(Qt::Key_Return) << "Edit2";
        QTest::newRow("keypad enter on edit") << "Edit1" << int(Qt::Key_Enter) << "Edit2";
        // Up and Down follow the tab order both ways: Down from Edit2 and Up from Edit3 both land
        // on ComboKind.
        QTest::newRow("down on edit") << "Edit2" << int(Qt::Key_Down) << "ComboKind";
        QTest::newRow("up on edit") << "Edit3" << int(Qt::Key_Up) << "ComboKind";
        QTest::newRow("down on closed list") << "ComboKind" << int(Qt::Key_Down) << "Edit3";
        QTest::newRow("up on closed list") << "ComboKind" << int(Qt::Key_Up) << "Edit2";
        // TFormSample sets no handler on BBSave or CBFlag, yet these rows expect Up and Down to
        // move from them as well.
        QTest::newRow("down on button") << "BBSave" << int(Qt::Key_Down) << "CBFlag";
        QTest::newRow("up on button") << "BBSave" << int(Qt::Key_Up) << "Edit3";
        QTest::newRow("down on check box") << "CBFlag" << int(Qt::Key_Down) << "Edit4";
        QTest::newRow("enter on edit without handler stays") << "Edit4" << int(Qt::Key_Return) << "Edit4";
    }
    // clang-format on
    void focusMovement()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, expected);

        TFormSample form;
        QVERIFY(ShowActive(form));
        auto *start = form.findChild<QWidget *>(from);
        QVERIFY(start);
        start->setFocus();
        // Makes sure the start really holds the focus, so a failure below is about the key and not
        // the set-up.
        QCOMPARE(form.focusWidget(), start);
        QTest::keyClick(start, Qt::Key(key));
        QVERIFY(form.focusWidget());
        QCOMPARE(form.focusWidget()->objectName(), expected);
        // The list keeps its entry: Up and Down walk instead of choosing.
        QCOMPARE(form.Combo->currentIndex(), 0);
    }

    void dropDownList()
    {
        TFormSample form;
        QVERIFY(ShowActive(form));
        form.Combo->setFocus();
        QAbstractItemView *list = form.Combo->view();

        // Enter opens a closed list.
        QTest::keyClick(form.Combo, Qt::Key_Return);
        // Polled, because the popup opens through the event loop.
        QTRY_VERIFY(list->isVisible());
        // Enter in the open list picks the entry; the focus stays.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        QTRY_VERIFY(!list->isVisible());
        // One Down from index 0 before Return gives 1.
        QCOMPARE(form.Combo->currentIndex(), 1);
        QCOMPARE(form.focusWidget(), form.Combo);

        // Space opens it too, and Space closes it on the entry moved to.
        QTest::keyClick(form.Combo, Qt::Key_Space);
        QTRY_VERIFY(list->isVisible());
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Space);
        QTRY_VERIFY(!list->isVisible());
        // One more Down gives 2, the last entry.
        QCOMPARE(form.Combo->currentIndex(), 2);
        QCOMPARE(form.focusWidget(), form.Combo);
    }

    void emptyDropDownList_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("chosen");
        QTest::newRow("Enter picks the entry shown") << QList<int>{Qt::Key_Return} << 0;
        QTest::newRow("Down moves from the entry shown") << QList<int>{Qt::Key_Down, Qt::Key_Return} << 1;
    }
    // A list with nothing chosen yet opens on its first entry, marked, so
    // the entry the user sees is the one the keys start from.
    void emptyDropDownList()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, chosen);
        TFormSample form;
        // -1 means nothing is chosen; the popup must still open on row 0 with that row selected.
        form.Combo->setCurrentIndex(-1);
        QVERIFY(ShowActive(form));
        form.Combo->setFocus();
        QAbstractItemView *list = form.Combo->view();
        QTest::keyClick(form.Combo, Qt::Key_Return);
        QTRY_VERIFY(list->isVisible());
        QCOMPARE(list->currentIndex().row(), 0);
        QVERIFY(list->selectionModel()->isSelected(list->currentIndex()));
        for (int key : keys)
            QTest::keyClick(list, Qt::Key(key));
        QTRY_VERIFY(!list->isVisible());
        QCOMPARE(form.Combo->currentIndex(), chosen);
    }

    void actionCaptions()
    {
        TFormSample form;
        QCOMPARE(form.ActionClose->text(), QStringLiteral("Закрыть (Esc)"));
        QCOMPARE(form.ActionClose->shortcut(), QKeySequence(Qt::Key_Escape));
        QCOMPARE(form.ActionOK->text(), QStringLiteral("OK (F9)"));
        QCOMPARE(form.ActionOK->shortcut(), QKeySequence(Qt::Key_F9));
        // A window opts in to Esc and F9.
        QVERIFY(!form.ActionClose->isEnabled());
        QVERIFY(!form.ActionOK->isEnabled());
    }

    // clang-format off
    void escAndF9_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");
        QTest::newRow("Esc cancels") << int(Qt::Key_Escape) << int(mrCancel);
        QTest::newRow("F9 confirms") << int(Qt::Key_F9) << int(mrOk);
    }
    // clang-format on
    void escAndF9()
    {
        QFETCH(int, key);
        QFETCH(int, expected);
        TFormConfirm form;
        // Edit1 takes the focus on the first show, so the driver's key has a control to start
        // from.
        form.FirstFocusControl = form.Edit1;
        TModalDriver driver;
        // Queued before exec, which blocks until the form closes; the driver presses the key while
        // the dialog runs.
        driver.PressKey(key);
        QCOMPARE(form.exec(), expected);
        QVERIFY(!driver.TimedOut);
        QVERIFY(!form.isVisible());
    }

    // Once a window opened from a dialog has closed, the dialog's own F9
    // works again with no one activating the dialog by hand. The keys go as
    // the window system hands them over: to the window, where the shortcuts
    // of the active window are matched before any control sees the key.
    // clang-format off
    void shortcutsAfterNestedModalCloses_data()
    {
        QTest::addColumn<QString>("nested");
        QTest::addColumn<int>("closeKey");
        QTest::addColumn<bool>("keptAlive");
        // keptAlive false destroys the inner dialog right after its exec, so both a destroyed and
        // a surviving nested window are covered.
        QTest::newRow("chooser picked by F9, then destroyed") << "form"   << int(Qt::Key_F9)     << false;
        QTest::newRow("chooser closed by Esc, still alive")   << "form"   << int(Qt::Key_Escape) << true;
        QTest::newRow("plain box closed by Esc, destroyed")   << "dialog" << int(Qt::Key_Escape) << false;
    }
    // clang-format on
    void shortcutsAfterNestedModalCloses()
    {
        QFETCH(QString, nested);
        QFETCH(int, closeKey);
        QFETCH(bool, keptAlive);
        TFormConfirm form;
        form.FirstFocusControl = form.Edit1;
        TModalDriver driver;
        bool nestedRan = false;
        bool activeAgain = false;
        driver.Then([&](QWidget *modal) {
            // Either another TFormConfirm, closed by its own F9 or Esc, or a plain QDialog, which
            // closes on Esc by itself.
            auto inner = nested == QLatin1String("form") ? std::unique_ptr<QDialog>(new TFormConfirm)
                                                         : std::make_unique<QDialog>();
            // Reparenting keeps the dialog's own flags, so it stays a separate window over the
            // outer one instead of becoming a child widget.
            inner->setParent(modal, inner->windowFlags());
            TModalDriver innerDriver;
            innerDriver.Then([&](QWidget *chooser) {
                nestedRan = chooser->isActiveWindow();
                QTest::keyClick(chooser->windowHandle(), Qt::Key(closeKey));
            });
            inner->exec();
            if (!keptAlive)
                inner.reset();
            // No one activates the dialog by hand, as no one would on a
            // window manager that leaves it to the program.
            activeAgain = QTest::qWaitFor([modal] { return modal->isActiveWindow(); }, 1000);
            // Sent even when activeAgain is false, so the failure shows in the check below rather
            // than as a hang.
            QTest::keyClick(modal->windowHandle(), Qt::Key_F9);
            // F9 went nowhere: the test fails rather than waits.
            if (modal->isVisible())
                static_cast<TFormBase *>(modal)->SetModalResult(mrCancel);
        });
        // mrOk can only come from F9 reaching the outer dialog after the inner one closed.
        QCOMPARE(form.exec(), int(mrOk));
        QVERIFY(!driver.TimedOut);
        QVERIFY(nestedRan);
        QVERIFY(activeAgain);
    }

    // A modal window closing while the program is in the background leaves
    // the activation alone: the user is working elsewhere.
    void nestedModalClosingInBackgroundActivatesNothing()
    {
        TFormConfirm form;
        TModalDriver driver;
        // Starts true, so the check at the end passes only if qWaitFor really returned false.
        bool activated = true;
        driver.Then([&](QWidget *modal) {
            TFormConfirm inner;
            inner.setParent(modal, inner.windowFlags());
            TModalDriver innerDriver;
            innerDriver.Then([&](QWidget *chooser) {
                // Clearing the active window before closing stands for the user having switched to
                // another program.
                QApplication::setActiveWindow(nullptr);
                static_cast<TFormBase *>(chooser)->SetModalResult(mrOk);
            });
            inner.exec();
            // A shorter wait, as the expected outcome here is that activation never comes.
            activated = QTest::qWaitFor([modal] { return modal->isActiveWindow(); }, 300);
            // Closed by hand either way, so exec returns mrCancel without waiting for the driver's
            // timeout.
            static_cast<TFormBase *>(modal)->SetModalResult(mrCancel);
        });
        QCOMPARE(form.exec(), int(mrCancel));
        QVERIFY(!driver.TimedOut);
        QVERIFY(!activated);
    }

    void escIgnoredWhileActionCloseDisabled()
    {
        TFormSample form;
        TModalDriver driver;
        bool stillOpen = false;
        driver.Then([&](QWidget *modal) {
            // The key goes to the focused control if there is one, otherwise to the window.
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
            stillOpen = modal->isVisible();
            // Closing with mrOk afterwards keeps the result apart from mrCancel, which Esc would
            // have given.
            static_cast<TFormBase *>(modal)->SetModalResult(mrOk);
        });
        QCOMPARE(form.exec(), int(mrOk));
        QVERIFY(stillOpen);
        QVERIFY(!driver.TimedOut);
    }

    void firstShow()
    {
        TFormSample form;
        form.FirstFocusControl = form.Edit3;
        // WasShown turns true only on the first show, when FirstFocusControl takes the focus
        // instead of the first control in tab order.
        QVERIFY(!form.WasShown);
        QVERIFY(ShowActive(form));
        QVERIFY(form.WasShown);
        QCOMPARE(form.focusWidget(), form.Edit3);
    }

    void missingVersionBox()
    {
        TScriptedUi ui;
        auto good = MakeObject<TFormSample>();
        // A form with its own record shows nothing.
        QVERIFY(ui.Shown.isEmpty());

        // TFormForgetful runs TFormSample's constructor, so its record names TFormSample, and
        // creation through MakeObject reports the mismatch for TFormForgetful.
        auto forgetful = MakeObject<TFormForgetful>();
        QCOMPARE(ui.Shown.size(), 1);
        QCOMPARE(ui.Shown[0].kind, QStringLiteral("exception"));
        QCOMPARE(ui.Shown[0].title, QStringLiteral("EFormBaseException"));
        QCOMPARE(ui.Shown[0].text, QStringLiteral("\r\nФорма TFormForgetful. Не указана версия и дата!"));
        // The window still opens, with its ancestor's record; showing it
        // does not repeat the box.
        QCOMPARE(forgetful->Version, QStringLiteral("1.0.0.2"));
        QVERIFY(ShowActive(*forgetful));
        QCOMPARE(ui.Shown.size(), 1);

        // Made without MakeObject: the box comes when it is first shown.
        TFormForgetful plain;
        QCOMPARE(ui.Shown.size(), 1);
        // Made directly, the check runs on the first show and gives the same text.
        plain.show();
        QCOMPARE(ui.Shown.size(), 2);
        QCOMPARE(ui.Shown[1].text, ui.Shown[0].text);
    }

    // clang-format off
    void classInfoBox_data()
    {
        QTest::addColumn<bool>("authored");
        QTest::addColumn<QString>("expected");
        // The form name is the class name without its leading T; lines are joined by "\r\n", and
        // the author line appears only when SetVersion got a fourth argument.
        QTest::newRow("no author line") << false
            << QStringLiteral("Имя формы: FormSample\r\nКласс Формы: TFormSample\r\nВерсия класса: 1.0.0.2\r\n"
                              "Дата созд-я\\изм-я: 01.03.2020\\02.03.2020");
        QTest::newRow("with author") << true
            << QStringLiteral("Имя формы: FormAuthored\r\nКласс Формы: TFormAuthored\r\nВерсия класса: 1.0.0.4\r\n"
                              "Дата созд-я\\изм-я: 05.05.2015\\06.06.2016\r\nРазработчик: Петров");
    }
    // clang-format on
    void classInfoBox()
    {
        QFETCH(bool, authored);
        QFETCH(QString, expected);
        TScriptedUi ui;
        std::unique_ptr<TFormBase> form;
        if (authored)
            form = MakeObject<TFormAuthored>();
        else
            form = MakeObject<TFormSample>();
        QVERIFY(ShowActive(*form));
        // The shortcut that stands in for the system menu item.
        QTest::keyClick(form.get(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
        // Only boxes of kind "message" are taken, and exactly one is expected.
        QCOMPARE(ui.ShownTexts(QStringLiteral("message")), QStringList{expected});
        QCOMPARE(form->ActionClassInfo->text(), QStringLiteral("Доп. информация"));
    }

    void placementSavedAndRestored()
    {
        TTestProgramFolder folder;
        QVERIFY(folder.IsValid());
        // The file sits in the folder TTestProgramFolder provides and is named after the test
        // program, such as "tst_FormBase.ini" for a program tst_FormBase.
        const QString ini =
            folder.File(QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() + QStringLiteral(".ini"));
        const QRect placed(130, 140, 420, 260);
        {
            // Each block destroys its form at its closing brace, so the next form reads what the
            // last one saved on close.
            TFormPlaced form;
            QCOMPARE(form.FormStorageBase.IniFileName, ini);
            form.show();
            form.setGeometry(placed);
            form.Check->setChecked(true);
            form.close();
        }
        QVERIFY(QFileInfo::exists(ini));
        {
            TFormPlaced form;
            form.show();
            QCOMPARE(form.geometry(), placed);
            QVERIFY(form.Check->isChecked());
            QVERIFY(!form.isMaximized());
            // Closed while maximised: the next form opens maximised yet keeps the normal geometry,
            // which showNormal brings back.
            form.showMaximized();
            form.close();
        }
        {
            TFormPlaced form;
            form.show();
            QVERIFY(form.isMaximized());
            form.showNormal();
            QCOMPARE(form.geometry(), placed);
        }
        // A window that did not ask for it leaves nothing behind.
        {
            TFormSample form;
            form.show();
            form.close();
        }
        QSettings settings(ini, QSettings::IniFormat);
        // TFormPlaced's group is the only one, so TFormSample, whose storage is off, wrote
        // nothing.
        QCOMPARE(settings.childGroups(), QStringList{QStringLiteral("TFormPlaced")});
    }

    void unplacedWindowStartsCentred()
    {
        TTestProgramFolder folder;
        TFormSample form;
        form.show();
        const QRect screen = form.screen()->availableGeometry();
        // The frame is only known once shown: centred to within its width.
        QVERIFY(qAbs(form.frameGeometry().center().x() - screen.center().x()) <= 4);
        QVERIFY(qAbs(form.frameGeometry().center().y() - screen.center().y()) <= 4);
        // Centring must not change the 300 by 260 size set in the constructor.
        QVERIFY(form.size() == QSize(300, 260));
    }

    void minimisingOneMinimisesAll()
    {
        TFormSample first;
        TFormSample second;
        first.show();
        second.show();
        // The case creates no link between the two windows, so minimising one must reach the other
        // through TFormBase alone.
        second.showMinimized();
        QVERIFY(first.isMinimized());
        // Bringing one back brings back the rest.
        first.showNormal();
        QVERIFY(!second.isMinimized());
    }
};

// QTEST_MAIN creates the application object the widgets need and runs each private slot in turn;
// with no init or cleanup, each case builds its own forms.
QTEST_MAIN(TestFormBase)
#include "tst_FormBase.moc"
