/*
 * Tests the edit frame TFrameBaseEdit inside a small window of three such frames and a button. The
 * tests cover how each input kind filters keys, how Enter and the arrows move between frames, and
 * trimming, letter case and read-only colours. They also cover the message box for a class without
 * a version record, and how Assign copies settings between frames. ShowActive makes the window
 * active before any key is sent, and FocusedFrame reports the focused frame by name. Each test
 * builds its own window, so the tests share no state except the clipboard.
 */
#include "database/ComponentUnit.h"
#include "foundation/ClassBaseOneUnit.h"
#include "support/KeyboardUnit.h"
#include "support/ScriptedUiUnit.h"
#include "ui/framework/forms/FormBaseUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// A window of three edit frames and a button, in tab order.
class TFormEdits : public TFormBase {
public:
    TFormEdits()
    {
        // The third argument holds two dates separated by a backslash.
        SetVersion(QStringLiteral("TFormEdits"), QStringLiteral("1.0.0.1"), QStringLiteral("01.01.2021\\01.01.2021"));
        auto *layout = new QVBoxLayout(this);
        // The loop goes through pointers to the members so that it can assign each new frame back
        // into its field. The frames are created in layout order, which is also their tab order.
        for (TFrameBaseEdit **frame : {&FrFirst, &FrSecond, &FrThird}) {
            *frame = new TFrameBaseEdit(this);
            layout->addWidget(*frame);
        }
        FrFirst->setObjectName(QStringLiteral("FrFirst"));
        FrSecond->setObjectName(QStringLiteral("FrSecond"));
        FrThird->setObjectName(QStringLiteral("FrThird"));
        Button = new QPushButton(QStringLiteral("Сохранить"), this);
        layout->addWidget(Button);
        resize(320, 160);
    }
    TFrameBaseEdit *FrFirst = nullptr;
    TFrameBaseEdit *FrSecond = nullptr;
    TFrameBaseEdit *FrThird = nullptr;
    QPushButton *Button = nullptr;
};

class TFrameNumber : public TFrameBaseEdit {
public:
    explicit TFrameNumber(QWidget *parent = nullptr) : TFrameBaseEdit(parent)
    {
        SetVersion(QStringLiteral("TFrameNumber"), QStringLiteral("1.0.0.3"), QStringLiteral("02.02.2012\\03.03.2013"));
    }
};

// Forgot its own version record.
class TFrameForgetful : public TFrameNumber {};

bool ShowActive(QWidget &window)
{
    window.show();
    window.activateWindow();
    // Key clicks are handled only by the active window, so tests that type check this first.
    return QTest::qWaitForWindowActive(&window);
}

// The frame's edit as the focus ends on it, by the frame's name.
QString FocusedFrame(QWidget &window)
{
    QWidget *focus = window.focusWidget();
    // Goes up from the focused widget to the first TFrameBase, so an edit inside a frame reports
    // the frame's name. Otherwise it reports the focused widget's own name, as with the button.
    for (QWidget *w = focus; w; w = w->parentWidget())
        if (qobject_cast<TFrameBase *>(w))
            return w->objectName();
    return focus ? focus->objectName() : QString();
}

} // namespace

class TestFrameBase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void inputKinds_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");

        // Hosts write the kind in lower case, sometimes with blanks.
        QTest::newRow("digit: letters and signs dropped") << " digit " << "" << 0 << "1a2,3-4Ж" << "1234";
        QTest::newRow("digit: backspace") << "DIGIT" << "" << 0 << "12\b3" << "13";
        // "\x16" is the Ctrl+V character. With the caret at 2, the clipboard's "45", set in the
        // test body, is pasted after "12".
        QTest::newRow("digit: Ctrl+V pastes") << "digit" << "12" << 2 << "\x16" << "1245";
        QTest::newRow("number: comma becomes point") << "number" << "" << 0 << "1,5" << "1.5";
        // The first comma becomes a point and every later separator is dropped, so "1,5.2,7"
        // becomes "1.527".
        QTest::newRow("number: second separator refused") << "number" << "" << 0 << "1,5.2,7" << "1.527";
        QTest::newRow("number: minus refused") << "number" << "" << 0 << "-1/2" << "12";
        QTest::newRow("negnumber: leading minus") << "negnumber" << "" << 0 << "-1,5" << "-1.5";
        QTest::newRow("negnumber: minus after digits refused") << "negnumber" << "" << 0 << "12-" << "12";
        QTest::newRow("negnumber: minus with caret at start") << "negnumber" << "15" << 0 << "-" << "-15";
        // A minus is accepted only with the caret at position 0, and only when the text has none
        // yet.
        QTest::newRow("negnumber: minus with caret inside") << "negnumber" << "15" << 1 << "-" << "15";
        QTest::newRow("negnumber: second minus refused") << "negnumber" << "" << 0 << "--7" << "-7";
        QTest::newRow("date: digits and points") << "date" << "" << 0 << "01.02.2020" << "01.02.2020";
        QTest::newRow("date: letters, slash, minus dropped") << "date" << "" << 0 << "1/2-3г" << "123";
        QTest::newRow("charset: only allowed, Cyrillic typed") << "charset" << "" << 0 << "АxБ1Вя" << "АБВ";
        // Backspace is itself a character outside the allowed set, so it is refused and the text
        // stays as it was.
        QTest::newRow("charset: backspace not in the set") << "charset" << "АБ" << 2 << "\b" << "АБ";
        QTest::newRow("other kind: every character") << "text" << "" << 0 << "Ул. Мира, 5-a/1" << "Ул. Мира, 5-a/1";
    }
    // clang-format on
    void inputKinds()
    {
        QFETCH(QString, kind);
        QFETCH(QString, initial);
        QFETCH(int, caret);
        QFETCH(QString, typed);
        QFETCH(QString, expected);

        // Set before each row because the paste row reads it.
        QApplication::clipboard()->setText(QStringLiteral("45"));
        TFormEdits form;
        // Only the charset kind uses this set. Setting it for every row keeps the rows alike.
        form.FrFirst->AllowedChars = {QChar(0x0410), QChar(0x0411), QChar(0x0412)}; // А Б В
        form.FrFirst->SetInputKind(kind);
        QCOMPARE(form.FrFirst->InputKind, kind.trimmed().toUpper());
        QVERIFY(ShowActive(form));
        QLineEdit *edit = form.FrFirst->EditFrame;
        edit->setFocus();
        edit->setText(initial);
        edit->setCursorPosition(caret);
        TKeyboard::Type(edit, typed);
        QCOMPARE(edit->text(), expected);
    }

    void changingTheKindReplacesTheFilter()
    {
        TFormEdits form;
        QVERIFY(ShowActive(form));
        QLineEdit *edit = form.FrFirst->EditFrame;
        edit->setFocus();
        form.FrFirst->SetInputKind(QStringLiteral("digit"));
        TKeyboard::Type(edit, QStringLiteral("1x"));
        form.FrFirst->SetInputKind(QStringLiteral("Text"));
        TKeyboard::Type(edit, QStringLiteral("2я"));
        QCOMPARE(edit->text(), QStringLiteral("12я"));
    }

    void frameFiltersDifferFromTheWindows()
    {
        // The frame's digit filter lets the clipboard keys through; the
        // window's does not.
        TFormEdits form;
        // 3 and 22 are the Ctrl+C and Ctrl+V characters. A null key after the call means the
        // filter refused it.
        for (const ushort code : {3, 22}) {
            QChar key(code);
            form.FrFirst->KeyPressOnlyDigits(form.FrFirst->EditFrame, key);
            QCOMPARE(key, QChar(code));
            key = QChar(code);
            form.KeyPressOnlyDigits(form.FrFirst->EditFrame, key);
            QVERIFY(key.isNull());
        }
        // The frame's number filters also read the text of a drop-down list.
        QComboBox combo;
        combo.addItems({QStringLiteral("1.5")});
        QChar key = QLatin1Char(',');
        // The combo's text already holds a point, so the frame's filter refuses a second
        // separator. The window's filter does not look at the combo and turns the comma into a
        // point.
        form.FrFirst->KeyPressNumbers(&combo, key);
        QVERIFY(key.isNull());
        key = QLatin1Char(',');
        form.KeyPressNumbers(&combo, key);
        QCOMPARE(key, QLatin1Char('.'));
    }

    // clang-format off
    void enterAndArrowsWalk_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enterMoves");
        QTest::addColumn<QString>("expected");
        QTest::newRow("enter") << "FrFirst" << int(Qt::Key_Return) << true << "FrSecond";
        QTest::newRow("keypad enter") << "FrSecond" << int(Qt::Key_Enter) << true << "FrThird";
        QTest::newRow("down") << "FrFirst" << int(Qt::Key_Down) << true << "FrSecond";
        QTest::newRow("up") << "FrThird" << int(Qt::Key_Up) << true << "FrSecond";
        // Enter on the last frame moves on to the next widget in tab order, the button.
        QTest::newRow("enter on the last reaches the button") << "FrThird" << int(Qt::Key_Return) << true
                                                                << "Сохранить";
        QTest::newRow("EnterMoves off: stays") << "FrFirst" << int(Qt::Key_Return) << false << "FrFirst";
    }
    // clang-format on
    void enterAndArrowsWalk()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(bool, enterMoves);
        QFETCH(QString, expected);

        TFormEdits form;
        // The button gets a name so that FocusedFrame can report it when no frame holds the focus.
        form.Button->setObjectName(QStringLiteral("Сохранить"));
        QVERIFY(ShowActive(form));
        auto *frame = form.findChild<TFrameBaseEdit *>(from);
        QVERIFY(frame);
        frame->EnterMoves = enterMoves;
        // Focusing the frame puts the caret into its edit.
        frame->setFocus();
        QCOMPARE(form.focusWidget(), frame->EditFrame);
        QTest::keyClick(frame->EditFrame, Qt::Key(key));
        QCOMPARE(FocusedFrame(form), expected);
    }

    void leavingTheEditTrimsAndHints()
    {
        TFormEdits form;
        QVERIFY(ShowActive(form));
        form.FrFirst->setFocus();
        form.FrFirst->SetText(QStringLiteral("  ул. Ленина  "));
        QTest::keyClick(form.FrFirst->EditFrame, Qt::Key_Tab);
        QCOMPARE(form.FrFirst->Text(), QStringLiteral("ул. Ленина"));
        // After trimming, the tooltip repeats the edit's text.
        QCOMPARE(form.FrFirst->EditFrame->toolTip(), QStringLiteral("ул. Ленина"));

        form.FrSecond->TrimOnExit = false;
        form.FrSecond->setFocus();
        form.FrSecond->SetText(QStringLiteral(" 5 "));
        QTest::keyClick(form.FrSecond->EditFrame, Qt::Key_Tab);
        QCOMPARE(form.FrSecond->Text(), QStringLiteral(" 5 "));
    }

    void upperCaseTyping()
    {
        TFormEdits form;
        form.FrFirst->SetCharCase(TFrameBaseEdit::ecUpperCase);
        QVERIFY(ShowActive(form));
        form.FrFirst->EditFrame->setFocus();
        TKeyboard::Type(form.FrFirst->EditFrame, QStringLiteral("уч. №5б"));
        QCOMPARE(form.FrFirst->Text(), QStringLiteral("УЧ. №5Б"));
    }

    void editableColours()
    {
        TFrameBaseEdit frame;
        const QPalette system = QApplication::palette(frame.EditFrame);
        QCOMPARE(frame.EditFrame->palette().color(QPalette::Base), system.color(QPalette::Base));
        frame.SetEditable(false);
        QVERIFY(frame.EditFrame->isReadOnly());
        // A frame that cannot be edited shows the tooltip background as its base colour.
        QCOMPARE(frame.EditFrame->palette().color(QPalette::Base), system.color(QPalette::ToolTipBase));
        frame.SetEditable(true);
        QVERIFY(!frame.EditFrame->isReadOnly());
        QCOMPARE(frame.EditFrame->palette().color(QPalette::Base), system.color(QPalette::Base));
    }

    void readOnlyLookComesBack()
    {
        TFrameBaseEdit frame;
        frame.SetEditable(false);
        const QColor own = frame.EditFrame->palette().color(QPalette::Base);
        const QColor face = QApplication::palette(frame.EditFrame).color(QPalette::Button);

        // The look also disables the frame, and the disabled base colour becomes the palette's
        // button colour.
        frame.SetReadOnlyLook(true, Colors::clBtnFace);
        QVERIFY(frame.GetReadOnly());
        QVERIFY(!frame.isEnabled());
        QCOMPARE(frame.EditFrame->palette().color(QPalette::Disabled, QPalette::Base), face);
        // Asked twice, the look still remembers the edit's own colour.
        frame.SetReadOnlyLook(true, Colors::clBtnFace);
        frame.SetReadOnlyLook(false, Colors::clBtnFace);
        QVERIFY(!frame.GetReadOnly());
        QVERIFY(frame.isEnabled());
        QCOMPARE(frame.EditFrame->palette().color(QPalette::Base), own);
        QCOMPARE(frame.SavedColor, own);
    }

    void missingVersionBox()
    {
        TScriptedUi ui;
        auto good = MakeObject<TFrameNumber>();
        QVERIFY(ui.Shown.isEmpty());
        // MakeObject names the object after its class without the leading T.
        QCOMPARE(good->objectName(), QStringLiteral("FrameNumber"));
        QCOMPARE(good->Version, QStringLiteral("1.0.0.3"));

        auto forgetful = MakeObject<TFrameForgetful>();
        // MakeObject checks the version record at once and shows one box when the class has none
        // of its own.
        QCOMPARE(ui.Shown.size(), 1);
        QCOMPARE(ui.Shown[0].title, QStringLiteral("EFrameBaseException"));
        QCOMPARE(ui.Shown[0].text, QStringLiteral("\r\nКласс TFrameForgetful. Не указана версия и дата!"));
        // The frame still works, with its ancestor's record.
        QCOMPARE(forgetful->Version, QStringLiteral("1.0.0.3"));

        // Made without MakeObject: the box comes when it is first shown.
        TFrameForgetful plain;
        QCOMPARE(ui.Shown.size(), 1);
        plain.show();
        plain.hide();
        plain.show();
        // Without MakeObject the check happens on the first show only: hiding and showing again
        // adds no second box.
        QCOMPARE(ui.Shown.size(), 2);
    }

    void contextAndMode()
    {
        TFrameBaseEdit frame;
        // A new frame has no data component.
        QCOMPARE(frame.GetData(), nullptr);
        struct TFakeComponent : TComponent {
            QString ClassName() const override { return QStringLiteral("TFake"); }
        } component;
        frame.SetData(&component);
        QCOMPARE(frame.GetData(), &component);
        frame.SetMode(3);
        QCOMPARE(frame.Mode, 3);
    }

    void assignCopiesTheConfiguration()
    {
        TFrameBaseEdit source;
        // The caption's label panel gets 90 as its minimum width, and the label is set in bold.
        TFrameBaseLabel::SetLabelStyle(&source, QStringLiteral("Наимен-е:"), fsBold, 90);
        source.SetInputKind(QStringLiteral("digit"));
        source.SetCharCase(TFrameBaseEdit::ecUpperCase);
        source.SetEditable(false);
        source.EnterMoves = false;
        source.SetText(QStringLiteral("ТЕР"));
        source.AllowedChars = {QLatin1Char('x')};

        TFrameBaseEdit copy;
        copy.Assign(&source);
        QCOMPARE(copy.Caption(), QStringLiteral("Наимен-е:"));
        QCOMPARE(copy.PanelLabel->minimumWidth(), 90);
        QVERIFY(copy.LabelFrame->font().bold());
        QCOMPARE(copy.InputKind, QStringLiteral("DIGIT"));
        QCOMPARE(copy.CharCase(), TFrameBaseEdit::ecUpperCase);
        QVERIFY(!copy.Editable);
        QVERIFY(!copy.EnterMoves);
        QCOMPARE(copy.Text(), QStringLiteral("ТЕР"));
        QCOMPARE(copy.AllowedChars, source.AllowedChars);

        // A level named in the exclusion list keeps its own settings.
        TFrameBaseEdit partial;
        // Naming both levels keeps the label's default caption and an empty text, but AllowedChars
        // is still copied.
        partial.AssignExclude = QStringLiteral("TFrameBaseLabel|TFrameBaseEdit");
        partial.Assign(&source);
        QCOMPARE(partial.Caption(), QStringLiteral("Название:"));
        QVERIFY(partial.Text().isEmpty());
        QCOMPARE(partial.AllowedChars, source.AllowedChars);
    }
};

QTEST_MAIN(TestFrameBase)
#include "tst_FrameBase.moc"
