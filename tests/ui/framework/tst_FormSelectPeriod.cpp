/*
 * Tests the period-selection window, both by reading its public fields and by sending it simulated
 * key presses, with the clock pinned by init so every expected date follows from one known today.
 * Play turns a space-separated script into key clicks. Each click goes to whichever widget holds
 * the focus, or into an open popup. The keyboard test hands Play to a modal driver so that the
 * script runs while SelectPeriod's own modal window is open. The other tests build the form with
 * MakeObject and check its pickers, period label and tab bar directly.
 */
#include "domain/period/SPeriodUnit.h"
#include "foundation/ClassBaseOneUnit.h"
#include "foundation/ClockUnit.h"
#include "support/KeyboardUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/ScriptedUiUnit.h"
#include "ui/framework/ColorMapUnit.h"
#include "ui/framework/period/DateEditUnit.h"
#include "ui/framework/period/FormSelectPeriodUnit.h"
#include "ui/framework/period/FrameDateYearPartUnit.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

namespace {

// The user at the keyboard: one token a key press, in the control that has
// the focus (or in the open list or calendar).
//   ^Down ^Up ^Tab ^BTab   Ctrl+Down, Ctrl+Up, Ctrl+Tab, Ctrl+Shift+Tab
//   Enter Space Down Up Right F1 F4 F9 Esc
//   Clear                  End, then Backspace until the field is empty
//   #text                  the characters of text typed
bool Play(QWidget *modal, const QString &script)
{
    // Shortcuts (F9, Esc) reach the active window only, and the toolkit's
    // idea of it may lag behind the window system's.
    modal->activateWindow();
    // If the window never becomes active, Play gives up and returns false, so the caller's check
    // on its result fails rather than hanging on keys sent to the wrong window.
    if (!QTest::qWaitFor([modal] { return modal->isActiveWindow(); }))
        return false;
    const QStringList tokens = script.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &token : tokens) {
        if (!modal->isVisible())
            return false; // keys left over after the window closed
        // Without a focused child the keys go to the window itself, which still lets its F9 and
        // Esc shortcuts fire.
        QWidget *target = modal->focusWidget() ? modal->focusWidget() : modal;
        // An open drop-down list or calendar takes the key instead of the field underneath. The
        // code tries the popup's focused widget first, then its item view, then the popup itself.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            target = popup->focusWidget();
            if (!target)
                target = popup->findChild<QAbstractItemView *>();
            if (!target)
                target = popup;
        }
        // Built once and shared by every call. Tokens not found here and not starting with '#' or
        // equal to "Clear" abort the script.
        static const QMap<QString, QPair<int, Qt::KeyboardModifiers>> keys{
            {"^Down", {Qt::Key_Down, Qt::ControlModifier}},
            {"^Up", {Qt::Key_Up, Qt::ControlModifier}},
            {"^Tab", {Qt::Key_Tab, Qt::ControlModifier}},
            {"^BTab", {Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier}},
            {"Enter", {Qt::Key_Return, Qt::NoModifier}},
            {"Space", {Qt::Key_Space, Qt::NoModifier}},
            {"Down", {Qt::Key_Down, Qt::NoModifier}},
            {"Up", {Qt::Key_Up, Qt::NoModifier}},
            {"Right", {Qt::Key_Right, Qt::NoModifier}},
            {"F1", {Qt::Key_F1, Qt::NoModifier}},
            {"F4", {Qt::Key_F4, Qt::NoModifier}},
            {"F9", {Qt::Key_F9, Qt::NoModifier}},
            {"Esc", {Qt::Key_Escape, Qt::NoModifier}},
        };
        if (token.startsWith(QLatin1Char('#'))) {
            TKeyboard::Type(target, token.mid(1));
        } else if (token == QLatin1String("Clear")) {
            // Twelve backspaces after End are enough to empty a ten-character dd.mm.yyyy date or a
            // four-digit year.
            QTest::keyClick(target, Qt::Key_End);
            for (int i = 0; i < 12; ++i)
                QTest::keyClick(target, Qt::Key_Backspace);
        } else if (keys.contains(token)) {
            QTest::keyClick(target, Qt::Key(keys[token].first), keys[token].second);
        } else {
            qWarning("unknown token %s", qPrintable(token));
            return false;
        }
        // The short pause lets each key's effects (focus moves, popups opening, recalculation)
        // settle before the next token picks its target.
        QTest::qWait(30);
    }
    return true;
}

// Tab texts in index order, keeping only the tabs SetTabs left visible.
QStringList VisibleTabs(const TFormSelectPeriod &form)
{
    QStringList tabs;
    for (int tag = 0; tag < form.PCMode->count(); ++tag)
        if (form.PCMode->isTabVisible(tag))
            tabs << form.PCMode->tabText(tag);
    return tabs;
}

// QLabel and QCheckBox draw their text in the WindowText role, so this is the colour the form sets
// to mark state.
QColor TextColour(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

class TestFormSelectPeriod : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Saturday 15 June 2024 everywhere.
    void init() { TClock::SetFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0))); }
    // Undoes init, so the fixed clock does not leak into the next test function.
    void cleanup() { TClock::ClearFixed(); }

    void constructed()
    {
        // An empty Shown list means construction raised no message box.
        TScriptedUi ui;
        auto form = MakeObject<TFormSelectPeriod>();
        QVERIFY(ui.Shown.isEmpty());
        QCOMPARE(form->windowTitle(), QStringLiteral("Выбор временного периода"));
        QCOMPARE(form->Version, QStringLiteral("1.0.0.12"));

        QStringList pages;
        QStringList captions;
        for (int tag = 0; tag < form->PCMode->count(); ++tag) {
            pages << form->Page(tag)->objectName();
            captions << form->PCMode->tabText(tag);
        }
        QCOMPARE(pages, QStringList({"TSYear", "TSHalfYear", "TSQuarter", "TSMonth", "TSMonthDiapason", "TSWeek",
                                     "TSDay", "TSDiapason"}));
        QCOMPARE(captions,
                 QStringList({"Год", "Полугодие", "Квартал", "Месяц", "Месяцы", "Неделя", "День", "Произвольно"}));

        // Each picker shows today's part of the year: June is in the first
        // half-year and the second quarter.
        QCOMPARE(form->FrYear->Year(), 2024);
        QCOMPARE(form->FrHalfYear->PartKind, QStringLiteral("H"));
        QCOMPARE(form->FrHalfYear->CBYearPart->currentText(), QStringLiteral("1-е полугодие"));
        QCOMPARE(form->FrQuarter->PartKind, QStringLiteral("Q"));
        QCOMPARE(form->FrQuarter->CBYearPart->currentText(), QStringLiteral("2-й квартал"));
        QCOMPARE(form->FrMonth->CBYearPart->currentText(), QStringLiteral("Июнь"));
        QCOMPARE(form->FrMonthDiapBeg->Caption(), QStringLiteral("c"));
        QCOMPARE(form->FrMonthDiapEnd->Caption(), QStringLiteral("по"));
        QCOMPARE(form->deSelWeek->text(), QStringLiteral("15.06.2024"));
        QCOMPARE(form->DEDay->text(), QStringLiteral("15.06.2024"));
        // With nothing given, the free range opens on the whole current month, 01.06 to 30.06.
        QCOMPARE(form->DEDiapasonBeg->text(), QStringLiteral("01.06.2024"));
        QCOMPARE(form->DEDiapasonEnd->text(), QStringLiteral("30.06.2024"));
        QCOMPARE(form->LabelSelWeek->text(), QStringLiteral("Выберите неделю \r\n(любой день из нужной недели):"));

        // The first tab is computed at once, in blue, and marked.
        QCOMPARE(form->PCMode->currentIndex(), 0);
        QCOMPARE(form->LabelPeriod->text(), QStringLiteral("Выбран период: с 01.01.2024 по 31.12.2024"));
        QCOMPARE(TextColour(form->LabelPeriod), QColor(Qt::blue));
        QVERIFY(form->LabelPeriod->font().bold());
        // The selected tab is marked only by its text colour, so it must differ from the colour of
        // an unselected tab.
        QVERIFY(form->PCMode->tabBar()->tabTextColor(0) != form->PCMode->tabBar()->tabTextColor(1));
        QVERIFY(form->PanelUnlimitDE->isHidden());
        QVERIFY(!form->OpenEnd);
        QCOMPARE(form->BBOK->text(), QStringLiteral("OK (F9)"));
        QCOMPARE(form->BBCancel->text(), QStringLiteral("Закрыть (Esc)"));
        QCOMPARE(form->ActionHelp->shortcut(), QKeySequence(Qt::Key_F1));
    }

    // clang-format off
    void setTabs_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QString>("active");

        // With the default letters the month tab is active, and the week and day tabs stay hidden
        // because their letters are absent.
        QTest::newRow("default letters")   << "myhqpd" << QStringList{"Год", "Полугодие", "Квартал", "Месяц", "Месяцы", "Произвольно"} << "Месяц";
        QTest::newRow("the day tab only")  << "c"      << QStringList{"День"}                                          << "День";
        QTest::newRow("upper case")        << "WD"     << QStringList{"Неделя", "Произвольно"}                         << "Неделя";
        // 'x' matches no tab and is ignored; the year tab is active even though 'q' comes before
        // 'y' in the letters.
        QTest::newRow("no tab for the first letter") << "xqy" << QStringList{"Год", "Квартал"}                        << "Год";
    }
    // clang-format on
    void setTabs()
    {
        QFETCH(QString, letters);
        QFETCH(QStringList, visible);
        QFETCH(QString, active);
        auto form = MakeObject<TFormSelectPeriod>();
        form->SetTabs(letters);
        QCOMPARE(VisibleTabs(*form), visible);
        QCOMPARE(form->PCMode->tabText(form->PCMode->currentIndex()), active);
    }

    void setPeriodShowsItOnEveryTab()
    {
        auto form = MakeObject<TFormSelectPeriod>();
        // The end date comes first and the begin date second: DEDiapasonBeg below shows the later
        // argument, 15.08.2024.
        form->SetPeriod(QDate(2025, 1, 20), QDate(2024, 8, 15));
        QCOMPARE(form->FrYear->Year(), 2024);
        QCOMPARE(form->FrHalfYear->CBYearPart->currentText(), QStringLiteral("2-е полугодие"));
        QCOMPARE(form->FrQuarter->CBYearPart->currentText(), QStringLiteral("3-й квартал"));
        QCOMPARE(form->FrMonth->CBYearPart->currentText(), QStringLiteral("Август"));
        QCOMPARE(form->FrMonthDiapBeg->Year(), 2024);
        QCOMPARE(form->FrMonthDiapBeg->CBYearPart->currentText(), QStringLiteral("Август"));
        QCOMPARE(form->FrMonthDiapEnd->Year(), 2025);
        QCOMPARE(form->FrMonthDiapEnd->CBYearPart->currentText(), QStringLiteral("Январь"));
        QCOMPARE(form->deSelWeek->text(), QStringLiteral("15.08.2024"));
        QCOMPARE(form->DEDay->text(), QStringLiteral("15.08.2024"));
        QCOMPARE(form->DEDiapasonBeg->text(), QStringLiteral("15.08.2024"));
        QCOMPARE(form->DEDiapasonEnd->text(), QStringLiteral("20.01.2025"));

        // Each tab now says its own range of that period.
        const QStringList expected{"с 01.01.2024 по 31.12.2024", "с 01.07.2024 по 31.12.2024",
                                   "с 01.07.2024 по 30.09.2024", "с 01.08.2024 по 31.08.2024",
                                   "с 01.08.2024 по 31.01.2025", "с 12.08.2024 по 18.08.2024",
                                   "с 15.08.2024 по 15.08.2024", "с 15.08.2024 по 20.01.2025"};
        QStringList said;
        for (int tag = 0; tag < form->PCMode->count(); ++tag) {
            // Switching tabs recomputes LabelPeriod for the new tab, which is why reading the
            // label after each setCurrentIndex gives that tab's range.
            form->PCMode->setCurrentIndex(tag);
            said << form->LabelPeriod->text().remove(QStringLiteral("Выбран период: "));
        }
        QCOMPARE(said, expected);
    }

    // clang-format off
    void setPeriodText_data()
    {
        QTest::addColumn<QString>("beginText");
        QTest::addColumn<QString>("endText");
        QTest::addColumn<QString>("dayShown");
        QTest::addColumn<QString>("rangeEndShown");

        QTest::newRow("a range")            << "15.03.2024" << "20.05.2024" << "15.03.2024" << "20.05.2024";
        // An empty end makes the period a single day: the end takes the begin date.
        QTest::newRow("no end: one day")    << "15.03.2024" << ""           << "15.03.2024" << "15.03.2024";
        // Every invalid pair falls back to the defaults derived from today, 15.06.2024 for the day
        // and 30.06.2024 for the range end. "15.3.2024" counts as invalid because the month must
        // be two digits.
        QTest::newRow("end before begin")   << "15.03.2024" << "01.03.2024" << "15.06.2024" << "30.06.2024";
        QTest::newRow("begin not a date")   << "15.3.2024"  << "20.05.2024" << "15.06.2024" << "30.06.2024";
        QTest::newRow("end not a date")     << "15.03.2024" << "32.05.2024" << "15.06.2024" << "30.06.2024";
    }
    // clang-format on
    void setPeriodText()
    {
        QFETCH(QString, beginText);
        QFETCH(QString, endText);
        QFETCH(QString, dayShown);
        QFETCH(QString, rangeEndShown);
        auto form = MakeObject<TFormSelectPeriod>();
        form->SetPeriodText(beginText, endText);
        QCOMPARE(form->DEDay->text(), dayShown);
        QCOMPARE(form->DEDiapasonEnd->text(), rangeEndShown);
    }

    // clang-format off
    void keyboard_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("beginText");
        QTest::addColumn<QString>("endText");
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QStringList>("result"); // begin, end, end-next
        QTest::addColumn<QStringList>("boxes");

        // Every refused or cancelled run expects all three outputs emptied. endNextText starts as
        // "old", so an untouched value would show up as a failure.
        const QStringList none{"", "", ""};
        QTest::newRow("F9 takes the month it opens on")
            << "myhqpd" << "" << "" << "F9"
            << true << QStringList{"01.06.2024", "30.06.2024", "01.07.2024"} << QStringList();
        QTest::newRow("Esc takes nothing")
            << "myhqpd" << "15.03.2024" << "20.05.2024" << "Esc"
            << false << none << QStringList();
        QTest::newRow("opens on the month of the given begin")
            << "myhqpd" << "15.03.2024" << "20.05.2024" << "F9"
            << true << QStringList{"01.03.2024", "31.03.2024", "01.04.2024"} << QStringList();
        // The form opens on the month tab, and Ctrl+Up moves it one tab back, to the quarters. The
        // year is set to 2023 and the quarter list starts on the second quarter, so two Down
        // presses reach the fourth: 01.10.2023 to 31.12.2023.
        QTest::newRow("quarter of another year from the list")
            << "myhqpd" << "" << "" << "^Up Clear #2023 Enter Enter Down Down Enter F9"
            << true << QStringList{"01.10.2023", "31.12.2023", "01.01.2024"} << QStringList();
        QTest::newRow("second half-year, Ctrl+Down from the year")
            << "yh" << "" << "" << "^Down Enter Space Down Space F9"
            << true << QStringList{"01.07.2024", "31.12.2024", "01.01.2025"} << QStringList();
        // With the six offered tabs, three Ctrl+Tab presses from the month tab go Month, Months,
        // Arbitrary, then wrap round to Year, giving the whole of 2024.
        QTest::newRow("Ctrl+Tab goes round the offered tabs")
            << "myhqpd" << "" << "" << "^Tab ^Tab ^Tab F9"
            << true << QStringList{"01.01.2024", "31.12.2024", "01.01.2025"} << QStringList();
        // Five Ctrl+Shift+Tab presses from the month tab go Quarter, Half-year, Year, then wrap to
        // Arbitrary and on to Months. Typing 2025 into the end year makes the range run from June
        // 2024 to 30.06.2025.
        QTest::newRow("Ctrl+Shift+Tab back to the range of months")
            << "myhqpd" << "" << "" << "^BTab ^BTab ^BTab ^BTab ^BTab Down Down Clear #2025 F9"
            << true << QStringList{"01.06.2024", "30.06.2025", "01.07.2025"} << QStringList();
        // 09.06.2024 is a Sunday, and its week is the one starting Monday 03.06, so weeks run
        // Monday to Sunday.
        QTest::newRow("week of a Sunday typed")
            << "w" << "" << "" << "Clear #09062024 F9"
            << true << QStringList{"03.06.2024", "09.06.2024", "10.06.2024"} << QStringList();
        // F4 opens the calendar on 15.06, Right moves to 16.06 and Enter picks it. The end-next
        // output is always the day after the end.
        QTest::newRow("day picked in the calendar")
            << "c" << "" << "" << "F4 Right Enter F9"
            << true << QStringList{"16.06.2024", "16.06.2024", "17.06.2024"} << QStringList();
        QTest::newRow("day typed over the one it opens on")
            << "c" << "" << "" << "#16062024 F9"
            << true << QStringList{"16.06.2024", "16.06.2024", "17.06.2024"} << QStringList();
        QTest::newRow("range typed")
            << "d" << "" << "" << "Clear #01032024 Enter Clear #15032024 F9"
            << true << QStringList{"01.03.2024", "15.03.2024", "16.03.2024"} << QStringList();
        // F9 is refused with a message box, and the form stays open until Esc closes it, so
        // SelectPeriod returns false.
        QTest::newRow("range typed backwards is refused")
            << "d" << "" << "" << "Clear #15032024 Enter Clear #01032024 F9 Esc"
            << false << none << QStringList{"\r\nДата начала больше даты окончания!"};
        // 31.02.2024 is no date, and it gets the same message as an empty field.
        QTest::newRow("no such day is refused")
            << "d" << "" << "" << "Clear #31022024 F9 Esc"
            << false << none << QStringList{"\r\nНе установлена дата начала\\окончания!"};
        QTest::newRow("a field left empty is refused")
            << "c" << "" << "" << "Clear F9 Esc"
            << false << none << QStringList{"\r\nНе установлена дата начала\\окончания!"};
        QTest::newRow("F1 says how to switch tabs")
            << "myhqpd" << "" << "" << "F1 Esc"
            << false << none << QStringList{"Для перехода по вкладкам выбора временных\r\nпериодов используйте "
                                            "CTRL + клавиша \"вверх\"\\\"вниз\"\r\nили \u0421TRL + TAB."};
    }
    // clang-format on
    void keyboard()
    {
        QFETCH(QString, letters);
        QFETCH(QString, beginText);
        QFETCH(QString, endText);
        QFETCH(QString, script);
        QFETCH(bool, accepted);
        QFETCH(QStringList, result);
        QFETCH(QStringList, boxes);

        TScriptedUi ui;
        // The driver waits for the modal window SelectPeriod opens and runs the callback on it.
        // TimedOut reports that the window never came or never closed.
        TModalDriver driver(10000);
        bool played = false;
        driver.Then([&](QWidget *modal) { played = Play(modal, script); });
        QString endNextText = QStringLiteral("old");
        // SelectPeriod blocks until the script closes the window. It writes the chosen begin, end
        // and end-next texts back into the three strings passed in.
        QCOMPARE(TFormSelectPeriod::SelectPeriod(beginText, endText, letters, endNextText), accepted);
        QVERIFY(!driver.TimedOut);
        QVERIFY(played);
        QCOMPARE(QStringList({beginText, endText, endNextText}), result);
        QCOMPARE(ui.ShownTexts(), boxes);
    }

    void invalidDateSaysSoAndTurnsRed()
    {
        auto form = MakeObject<TFormSelectPeriod>();
        form->SetTabs(QStringLiteral("d"));
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        // With only the range tab offered, the form gives the focus to the range's begin field.
        QCOMPARE(QApplication::focusWidget(), form->DEDiapasonBeg);
        TKeyboard::Type(form->DEDiapasonBeg, QStringLiteral("31022024"));
        // The typed digits gain the points on their own, so the field holds well-formed text that
        // still names no real day.
        QCOMPARE(form->DEDiapasonBeg->text(), QStringLiteral("31.02.2024"));
        QCOMPARE(form->LabelPeriod->text(), QStringLiteral("Дата начала\\окончания периода не выбрана"));
        QCOMPARE(TextColour(form->LabelPeriod), QColor(Qt::red));

        // Leaving the field marks the text that is no date.
        const QColor normal = form->DEDiapasonBeg->palette().color(QPalette::Text);
        QTest::keyClick(form->DEDiapasonBeg, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->DEDiapasonEnd);
        QCOMPARE(form->DEDiapasonBeg->palette().color(QPalette::Text), QColor(Qt::red));
        // Mended, it is a date again.
        form->DEDiapasonBeg->SetDate(QDate(2024, 2, 29));
        // 2024 is a leap year, so 29.02.2024 is valid. The range end stays at the default
        // 30.06.2024.
        QCOMPARE(form->DEDiapasonBeg->palette().color(QPalette::Text), normal);
        QCOMPARE(form->LabelPeriod->text(), QStringLiteral("Выбран период: с 29.02.2024 по 30.06.2024"));
    }

    void openEnd()
    {
        TScriptedUi ui;
        auto form = MakeObject<TFormSelectPeriod>();
        form->SetTabs(QStringLiteral("p"));
        // The months range opens on March 2024, from the begin 01.03.2024.
        form->SetPeriod(QDate(2024, 4, 30), QDate(2024, 3, 1));
        // Not offered: the state cannot be switched on.
        form->SetOpenEnd(true, false);
        QVERIFY(!form->OpenEnd);

        // Giving an open-end date is what offers the check box, and the panel shows only after it.
        form->SetOpenEndDate(QStringLiteral("01.01.2100"));
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QVERIFY(form->PanelUnlimitDE->isVisible());
        QCOMPARE(form->CBUnlimitDE->text(), QStringLiteral("Дата конца периода открыта"));

        // Ticked from the keyboard: the end is the open one and its month
        // cannot be picked.
        form->CBUnlimitDE->setFocus();
        QTest::keyClick(form->CBUnlimitDE, Qt::Key_Space);
        QVERIFY(form->CBUnlimitDE->isChecked());
        QVERIFY(form->OpenEnd);
        QVERIFY(form->FrMonthDiapEnd->GetReadOnly());
        QVERIFY(!form->FrMonthDiapBeg->GetReadOnly());
        QCOMPARE(TextColour(form->CBUnlimitDE), QColor(Qt::red));
        QCOMPARE(form->LabelPeriod->text(), QStringLiteral("Выбран период: с 01.03.2024 по 01.01.2100"));
        // The open date itself counts as the last day, so EndNext is one day after it, 02.01.2100.
        QCOMPARE(form->Period().EndNext, QDate(2100, 1, 2));

        // Unticked: the end goes back to the begin.
        QTest::keyClick(form->CBUnlimitDE, Qt::Key_Space);
        QVERIFY(!form->OpenEnd);
        QVERIFY(!form->FrMonthDiapEnd->GetReadOnly());
        // Unticked, the box's text colour goes back to the ordinary window-text colour from the
        // application palette.
        QCOMPARE(TextColour(form->CBUnlimitDE),
                 ColorToQColor(Colors::clWindowText, QApplication::palette(form->CBUnlimitDE)));
        QCOMPARE(form->LabelPeriod->text(), QStringLiteral("Выбран период: с 01.03.2024 по 31.03.2024"));

        // Switched on by the host, then the offer withdrawn.
        form->SetOpenEnd(true, false);
        QVERIFY(form->CBUnlimitDE->isChecked());
        QVERIFY(form->FrMonthDiapEnd->GetReadOnly());
        // An empty date withdraws the offer, which also unticks the box and unlocks the end
        // picker.
        form->SetOpenEndDate(QString());
        QVERIFY(!form->CBUnlimitDE->isChecked());
        QVERIFY(!form->FrMonthDiapEnd->GetReadOnly());
        // None of these steps may raise a message box.
        QVERIFY(ui.Shown.isEmpty());
    }
};

QTEST_MAIN(TestFormSelectPeriod)
#include "tst_FormSelectPeriod.moc"
