/*
 * Tests TFrameBaseFrameArray, which creates frames of the requested classes stacked top to bottom
 * and binds caller pointers to them. It also tests TFormFrameArray, the dialog that hosts such an
 * array above its buttons and an optional info panel. Frames are requested with FrameClass<T>()
 * entries, and pointers are bound by position through LinkTo entries; CreateAndLinkFrames does
 * both. The later tests run the dialog modally through TModalDriver, whose callback acts on the
 * open dialog. Others send keys to the active window and check which frame ends up with the focus,
 * whether the list is open and which entry is chosen.
 */
#include "support/ModalDriverUnit.h"
#include "support/ScriptedUiUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseSelectUnit.h"
#include "ui/framework/frames/FrameDialogUnit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using TArray = TFrameBaseFrameArray;

// The class order fixes each frame's index and its object name, for example FrameBaseCombo1 for
// the second frame.
const QList<TArray::TFrameClass> ThreeFrames{TArray::FrameClass<TFrameBaseEdit>(),
                                             TArray::FrameClass<TFrameBaseCombo>(), TArray::FrameClass<TFrameDialog>()};

// A dialog as the registries build theirs: an edit, a drop-down list, an
// edit and a chooser, walked by the keyboard alone.
struct TKeyWalk {
    // The code field accepts digits only, and the list starts on entry 0 because SetItems selects
    // the first entry; keyboardWalk_data expects this value when no pick happens.
    TKeyWalk()
    {
        form.FrArray->CreateAndLinkFrames(
            {TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameBaseCombo>(),
             TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameBaseSelect>()},
            {TArray::LinkTo(code), TArray::LinkTo(kind), TArray::LinkTo(name), TArray::LinkTo(chooser)});
        code->SetInputKind(QStringLiteral("digit"));
        kind->SetItems({QStringLiteral("0. Первый"), QStringLiteral("1. Второй"), QStringLiteral("2. Третий")});
    }
    // The frame that holds the focus (the open list belongs to its combo),
    // or the name of the focused control outside the frames.
    QString Focused() const
    {
        // Walking up from the focused widget finds the owning frame even when the focus sits
        // inside a combo or its popup; the result is the frame's index as text, matching the
        // focused column of keyboardWalk_data.
        QWidget *focus = QApplication::focusWidget();
        for (QWidget *w = focus; w; w = w->parentWidget())
            if (auto *frame = qobject_cast<TFrameBase *>(w); frame && form.FrArray->Frames.contains(frame))
                return QString::number(form.FrArray->Frames.indexOf(frame));
        // Outside the frames this gives the control's object name, such as BBOK or BBCancel.
        return focus ? focus->objectName() : QStringLiteral("nothing");
    }
    bool ListOpen() const { return TKeyEvents::ListOpen(kind->ComboBoxFrame); }

    TFormFrameArray form;
    TFrameBaseEdit *code = nullptr;
    TFrameBaseCombo *kind = nullptr;
    TFrameBaseEdit *name = nullptr;
    TFrameBaseSelect *chooser = nullptr;
};

// A key as the window system delivers it: to the window that has the
// keyboard focus, which stays the dialog while a drop-down list is open (the
// list only grabs the keyboard); the application hands it on to the open
// list or the focused control.
void Press(const QString &key)
{
    // The names used in the key strings of the data table; Shift+Tab is sent as Backtab with
    // Shift, as Qt delivers it from a keyboard.
    static const QMap<QString, QPair<Qt::Key, Qt::KeyboardModifiers>> keys{
        {QStringLiteral("Tab"), {Qt::Key_Tab, Qt::NoModifier}},
        {QStringLiteral("S-Tab"), {Qt::Key_Backtab, Qt::ShiftModifier}},
        {QStringLiteral("Enter"), {Qt::Key_Return, Qt::NoModifier}},
        {QStringLiteral("Down"), {Qt::Key_Down, Qt::NoModifier}},
        {QStringLiteral("Up"), {Qt::Key_Up, Qt::NoModifier}},
        {QStringLiteral("Space"), {Qt::Key_Space, Qt::NoModifier}},
    };
    // Sending to the active window rather than to a widget lets the application route the key, so
    // an open popup or the focused control receives it.
    QWidget *window = QApplication::activeWindow();
    QVERIFY(window && window->windowHandle());
    // A single digit maps to its key code, so "7" becomes Key_0 + 7, which is Key_7.
    if (key.size() == 1 && key.at(0).isDigit()) {
        QTest::keyClick(window->windowHandle(), Qt::Key(Qt::Key_0 + key.at(0).digitValue()));
        return;
    }
    // An unknown key name fails with the name as the message.
    QVERIFY2(keys.contains(key), qPrintable(key));
    QTest::keyClick(window->windowHandle(), keys[key].first, keys[key].second);
}

} // namespace

class TestFrameBaseFrameArray : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createFrames()
    {
        TScriptedUi ui;
        TArray array;
        int fits = 0;
        // CreateFrames triggers ActionAutoFit once after building the frames.
        connect(array.ActionAutoFit, &QAction::triggered, this, [&fits] { ++fits; });
        array.CreateFrames(ThreeFrames);
        QCOMPARE(array.Frames.size(), 3);
        QStringList names;
        for (TFrameBase *frame : array.Frames) {
            names.append(frame->objectName());
            // Each frame is a direct child of the array.
            QCOMPARE(frame->parentWidget(), &array);
        }
        QCOMPARE(names, QStringList({QStringLiteral("FrameBaseEdit0"), QStringLiteral("FrameBaseCombo1"),
                                     QStringLiteral("FrameDialog2")}));
        QCOMPARE(fits, 1);
        // Stacked from the top in the order asked for.
        array.resize(400, 300);
        array.show();
        // Each frame starts where the previous one ends, in the order given.
        QCOMPARE(array.Frames[0]->y(), 0);
        QCOMPARE(array.Frames[1]->y(), array.Frames[0]->height());
        QCOMPARE(array.Frames[2]->y(), array.Frames[1]->y() + array.Frames[1]->height());
        QVERIFY(ui.Shown.isEmpty());
    }

    void linkFrames()
    {
        TScriptedUi ui;
        TArray array;
        TFrameBaseEdit *number = nullptr;
        TFrameDialog *file = nullptr;
        // An empty link skips the combo, so only the first and third frames are bound.
        QVERIFY(array.CreateAndLinkFrames(ThreeFrames, {TArray::LinkTo(number), {}, TArray::LinkTo(file)}));
        QCOMPARE(number, array.Frames[0]);
        QCOMPARE(file, array.Frames[2]);
        QVERIFY(ui.Shown.isEmpty());
    }

    // clang-format off
    void bindingErrors_data()
    {
        QTest::addColumn<bool>("tooMany");
        QTest::newRow("four references over three frames") << true;
        QTest::newRow("a reference of another class") << false;
    }
    // clang-format on
    void bindingErrors()
    {
        QFETCH(bool, tooMany);
        TScriptedUi ui;
        TArray array;
        array.CreateFrames(ThreeFrames);
        TFrameBaseEdit *number = nullptr;
        TFrameBaseCombo *kind = nullptr;
        TFrameDialog *file = nullptr;
        TFrameBaseCombo *extra = nullptr;
        QList<TArray::TFrameLink> links{TArray::LinkTo(number), TArray::LinkTo(kind)};
        // Four links over three frames, or the third link is a combo pointer facing the dialog
        // frame.
        if (tooMany) {
            links << TArray::LinkTo(file) << TArray::LinkTo(extra);
        } else {
            // The dialog frame is no drop-down list.
            links << TArray::LinkTo(extra);
        }
        // The failure returns false and shows one exception box naming the method.
        QVERIFY(!array.LinkFrames(links));
        QCOMPARE(ui.ShownTexts(QStringLiteral("exception")),
                 QStringList{QStringLiteral("\r\nОшибка привязки переменных!\r\nTFrameBaseFrameArray.LinkFrames")});
        // Nothing is linked.
        QCOMPARE(number, nullptr);
        QCOMPARE(kind, nullptr);
        QCOMPARE(file, nullptr);
        QCOMPARE(extra, nullptr);
    }

    void dialogFitsItsFrames()
    {
        TScriptedUi ui;
        TFormFrameArray form;
        // The dialog starts with its title and info label set and the info panel hidden.
        QCOMPARE(form.windowTitle(), QStringLiteral("Выбор параметров"));
        QCOMPARE(form.LabelInfo->text(), QStringLiteral("Информация"));
        QVERIFY(form.PanelInfo->isHidden());
        TFrameBaseEdit *number = nullptr;
        TFrameBaseCombo *kind = nullptr;
        TFrameDialog *file = nullptr;
        QVERIFY(form.FrArray->CreateAndLinkFrames(
            ThreeFrames, {TArray::LinkTo(number), TArray::LinkTo(kind), TArray::LinkTo(file)}));
        const int buttons = form.PanelButton->height();
        const int row = number->height();
        // Each frame row is 27 pixels, and the dialog fits the button panel plus one row per
        // frame: buttons + 3 × 27.
        QCOMPARE(row, 27);
        QCOMPARE(form.height(), buttons + 3 * row);

        // A hidden frame counts until the host asks for visible ones only.
        kind->hide();
        // The array's own auto-fit still counts the hidden combo; the dialog counts only visible
        // frames once CountVisibleOnly is set and its own ActionAutoFit runs.
        form.FrArray->ActionAutoFit->trigger();
        QCOMPARE(form.height(), buttons + 3 * row);
        form.CountVisibleOnly = true;
        form.ActionAutoFit->trigger();
        QCOMPARE(form.height(), buttons + 2 * row);

        // Showing the info panel adds its height to the fitted size.
        form.ShowInfoPanel(true);
        QVERIFY(!form.PanelInfo->isHidden());
        QCOMPARE(form.height(), buttons + 2 * row + form.PanelInfo->height());

        // It stays that size when shown.
        form.show();
        QCOMPARE(form.height(), buttons + 2 * row + form.PanelInfo->height());
        // The hidden combo takes no space, so the third frame sits one row below the first.
        QCOMPARE(file->y() - number->y(), row);
    }

    // clang-format off
    void okAndClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expected");
        // F9 and the OK button confirm with mrOk; Esc and the close button cancel with mrCancel.
        QTest::newRow("F9") << "F9" << int(mrOk);
        QTest::newRow("OK button") << "BBOK" << int(mrOk);
        QTest::newRow("Esc") << "Esc" << int(mrCancel);
        QTest::newRow("close button") << "BBCancel" << int(mrCancel);
    }
    // clang-format on
    void okAndClose()
    {
        QFETCH(QString, how);
        QFETCH(int, expected);
        TScriptedUi ui;
        TFormFrameArray form;
        TFrameBaseEdit *number = nullptr;
        QVERIFY(form.FrArray->CreateAndLinkFrames({TArray::FrameClass<TFrameBaseEdit>()}, {TArray::LinkTo(number)}));
        // The callback sends F9 and Esc to the focused widget, so the focus is first placed on the
        // edit.
        form.FirstFocusControl = number;
        TModalDriver driver;
        // The callback runs against the dialog while exec's event loop is running.
        driver.Then([how](QWidget *modal) {
            auto *dialog = static_cast<TFormFrameArray *>(modal);
            if (how == QLatin1String("F9"))
                QTest::keyClick(dialog->focusWidget(), Qt::Key_F9);
            else if (how == QLatin1String("Esc"))
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
            else
                QTest::mouseClick(dialog->findChild<QPushButton *>(how), Qt::LeftButton);
        });
        QCOMPARE(form.exec(), expected);
        QVERIFY(!driver.TimedOut);
    }

    void enterInAFieldDoesNotConfirm()
    {
        TScriptedUi ui;
        TFormFrameArray form;
        TFrameBaseEdit *first = nullptr;
        TFrameBaseEdit *second = nullptr;
        QVERIFY(form.FrArray->CreateAndLinkFrames(
            {TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameBaseEdit>()},
            {TArray::LinkTo(first), TArray::LinkTo(second)}));
        // With EnterMoves off, Enter in the field must neither close nor confirm the dialog; with
        // it on, Enter moves the focus to the next frame.
        first->EnterMoves = false;
        form.FirstFocusControl = first;
        TModalDriver driver;
        bool stillOpen = false;
        bool focusMoved = false;
        driver.Then([&](QWidget *modal) {
            QTest::keyClick(first->EditFrame, Qt::Key_Return);
            stillOpen = modal->isVisible();
            first->EnterMoves = true;
            QTest::keyClick(first->EditFrame, Qt::Key_Return);
            focusMoved = modal->focusWidget() == second->EditFrame;
            // Closing through the modal result lets exec return once both checks are recorded.
            static_cast<TFormBase *>(modal)->SetModalResult(mrCancel);
        });
        form.exec();
        QVERIFY(!driver.TimedOut);
        QVERIFY(stillOpen);
        QVERIFY(focusMoved);
    }

    // clang-format off
    void keyboardWalk_data()
    {
        QTest::addColumn<int>("start");        // the frame focused first
        QTest::addColumn<QString>("keys");     // pressed one after another
        QTest::addColumn<QString>("focused");  // the frame (or control) focused then
        QTest::addColumn<bool>("listOpen");
        QTest::addColumn<int>("entry");        // of the drop-down list
        // The code field takes digits only; its filter must let Tab by.
        QTest::newRow("digits: Tab")           << 0 << "Tab"                    << "1"        << false << 0;
        QTest::newRow("digits: Shift+Tab")     << 0 << "S-Tab"                  << "BBCancel" << false << 0;
        QTest::newRow("digits: Enter")         << 0 << "Enter"                  << "1"        << false << 0;
        QTest::newRow("digits: Down")          << 0 << "Down"                   << "1"        << false << 0;
        QTest::newRow("edit: Tab")             << 2 << "Tab"                    << "3"        << false << 0;
        QTest::newRow("edit: Shift+Tab")       << 2 << "S-Tab"                  << "1"        << false << 0;
        QTest::newRow("edit: Enter")           << 2 << "Enter"                  << "3"        << false << 0;
        QTest::newRow("edit: Up")              << 2 << "Up"                     << "1"        << false << 0;
        QTest::newRow("closed list: Tab")      << 1 << "Tab"                    << "2"        << false << 0;
        QTest::newRow("closed list: Shift+Tab")<< 1 << "S-Tab"                  << "0"        << false << 0;
        QTest::newRow("closed list: Down")     << 1 << "Down"                   << "2"        << false << 0;
        QTest::newRow("closed list: Up")       << 1 << "Up"                     << "0"        << false << 0;
        QTest::newRow("closed list: Enter")    << 1 << "Enter"                  << "1"        << true  << 0;
        QTest::newRow("open list: Down")       << 1 << "Enter Down"             << "1"        << true  << 0;
        QTest::newRow("open list: Enter")      << 1 << "Enter Down Enter"       << "1"        << false << 1;
        QTest::newRow("open list: Space")      << 1 << "Space Down Space"       << "1"        << false << 1;
        QTest::newRow("open list: Tab")        << 1 << "Enter Down Tab"         << "2"        << false << 1;
        QTest::newRow("open list: Shift+Tab")  << 1 << "Enter Down Down S-Tab"  << "0"        << false << 2;
        QTest::newRow("picked: Tab")           << 1 << "Enter Down Enter Tab"   << "2"        << false << 1;
        QTest::newRow("picked: Down")          << 1 << "Enter Down Enter Down"  << "2"        << false << 1;
        QTest::newRow("picked: Shift+Tab")     << 1 << "Enter Down Enter S-Tab" << "0"        << false << 1;
        QTest::newRow("picked: Enter opens")   << 1 << "Enter Down Enter Enter" << "1"        << true  << 1;
        QTest::newRow("chooser: Shift+Tab")    << 3 << "S-Tab"                  << "2"        << false << 0;
        QTest::newRow("chooser: Up")           << 3 << "Up"                     << "2"        << false << 0;
        QTest::newRow("chooser: Tab")          << 3 << "Tab"                    << "BBOK"     << false << 0;
        QTest::newRow("whole way by Tab")      << 0 << "Tab Tab Tab"            << "3"        << false << 0;
        QTest::newRow("whole way back")        << 3 << "S-Tab S-Tab S-Tab"      << "0"        << false << 0;
    }
    // clang-format on
    // Every key through the window, as the keyboard sends it; then a digit
    // typed lands in the field the focus reached (a list or a chooser takes
    // no text).
    void keyboardWalk()
    {
        QFETCH(int, start);
        QFETCH(QString, keys);
        QFETCH(QString, focused);
        QFETCH(bool, listOpen);
        QFETCH(int, entry);
        TScriptedUi ui;
        TKeyWalk walk;
        walk.form.show();
        walk.form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&walk.form));
        // The walk starts with the focus placed directly in the start frame, and the next line
        // checks that it landed there.
        walk.form.FrArray->Frames[start]->setFocus();
        QCOMPARE(walk.Focused(), QString::number(start));
        for (const QString &key : keys.split(QLatin1Char(' ')))
            Press(key);
        QCOMPARE(walk.Focused(), focused);
        QCOMPARE(walk.ListOpen(), listOpen);
        QCOMPARE(walk.kind->GetItemIndex(), entry);

        // Only the code field and the name field take the typed digit, and each only when it holds
        // the focus. The combo and the chooser take no text, so the chooser stays empty.
        const QString typed = QStringLiteral("7");
        Press(typed);
        QCOMPARE(walk.code->Text(), focused == QLatin1String("0") ? typed : QString());
        QCOMPARE(walk.name->Text(), focused == QLatin1String("2") ? typed : QString());
        QVERIFY(walk.chooser->Text().isEmpty());
        // No row shows a box during the walk.
        QVERIFY(ui.Shown.isEmpty());
    }
};

// QTEST_MAIN creates the QApplication and runs the slots; the moc include is needed because
// Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestFrameBaseFrameArray)
#include "tst_FrameBaseFrameArray.moc"
