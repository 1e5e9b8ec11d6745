/*
 * Tests the date-period frame: its defaults, how SetPeriod turns an end and a begin date into
 * display text, tooltip and formatted bounds, what a refused period leaves behind, Delete clearing
 * it, and picking a period from the keyboard through the period dialog. init pins the clock and
 * cleanup releases it, so every test sees the same "now". The dialog tests put the frame in a
 * THost and show it active with focus on its edit. Each registers a TModalDriver callback before
 * the key press or Select call that opens the dialog; the callback inspects the dialog and answers
 * it with a key, and the checks run after the dialog has closed.
 */
#include "foundation/ClockUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/ScriptedUiUnit.h"
#include "ui/framework/period/FormSelectPeriodUnit.h"
#include "ui/framework/period/FrameDateYearPartUnit.h"
#include "ui/framework/period/FrameSelectDatePeriodUnit.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Parses a dd.MM.yyyy literal for the data tables; text that does not match gives an invalid
// QDate, the same value the tables pass as "no date".
QDate D(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy"));
}

// A window holding the frame, as a list window's filter panel does.
struct THost {
    QWidget window;
    TFrameSelectDatePeriod *frame;

    // The frame is a child of the window and is destroyed with it; the extra line edit gives the
    // window a second focusable widget besides the frame.
    THost() : frame(new TFrameSelectDatePeriod(&window))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(frame);
        layout->addWidget(new QLineEdit(&window));
        window.resize(360, 80);
    }

    // Returns false when the window is not activated within qWaitForWindowActive's timeout;
    // callers QVERIFY the result so keys are never sent to an inactive window. Focus goes to
    // EditFrame because the tests click their keys onto it.
    bool Show()
    {
        window.show();
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            return false;
        frame->EditFrame->setFocus();
        return true;
    }
};

// Gives an empty string when the modal is not a TFormSelectPeriod, so an unexpected dialog fails
// the tab-name comparison instead of dereferencing null.
QString ActiveTab(QWidget *modal)
{
    auto *form = qobject_cast<TFormSelectPeriod *>(modal);
    return form ? form->PCMode->tabText(form->PCMode->currentIndex()) : QString();
}

} // namespace

class TestFrameSelectDatePeriod : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every date the frame derives from "today" is the same on each run; cleanup clears this so no
    // other test inherits the fixed clock.
    void init() { TClock::SetFixed(QDateTime(QDate(2024, 6, 15), QTime(10, 0))); }
    void cleanup() { TClock::ClearFixed(); }

    void constructed()
    {
        TFrameSelectDatePeriod frame;
        QCOMPARE(frame.Caption(), QStringLiteral("Период:"));
        // Six letters by default, one for each tab the dialog may offer.
        QCOMPARE(frame.TabLetters, QStringLiteral("myhqpd"));
        QVERIFY(frame.FirstTab.isEmpty());
        QVERIFY(frame.OpenEndDate.isEmpty());
        QVERIFY(!frame.OpenEnd);
        QVERIFY(frame.IsEmpty());
        QVERIFY(frame.EditFrame->isReadOnly());
        QVERIFY(frame.Text().isEmpty());
    }

    // clang-format off
    void setPeriod_data()
    {
        // SetPeriod takes the end first, so the columns follow that order; an empty text means the
        // period is refused and the frame stays empty.
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<bool>("beginOnly");
        QTest::addColumn<bool>("endOnly");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("endNext");

        // endNext is the day after the end, so 30.09.2024 gives 01.10.2024.
        QTest::newRow("range")             << D("30.09.2024") << D("01.07.2024") << false << false << "с 01.07.2024 по 30.09.2024" << "01.10.2024";
        QTest::newRow("one day, one date") << D("09.06.2024") << D("09.06.2024") << false << false << "09.06.2024"                 << "10.06.2024";
        QTest::newRow("no end: the begin") << QDate()         << D("09.06.2024") << false << false << "09.06.2024"                 << "10.06.2024";
        // ShowBeginOnly and ShowEndOnly change only the text; endNext still follows the real end,
        // 01.10.2024.
        QTest::newRow("begin only")        << D("30.09.2024") << D("01.07.2024") << true  << false << "01.07.2024"                 << "01.10.2024";
        QTest::newRow("end only")          << D("30.09.2024") << D("01.07.2024") << false << true  << "30.09.2024"                 << "01.10.2024";
        // An end before the begin, or a missing begin, is refused: no text, and both formatted
        // bounds are empty.
        QTest::newRow("end before begin")  << D("01.03.2024") << D("15.03.2024") << false << false << ""                           << "";
        QTest::newRow("no begin")          << D("01.03.2024") << QDate()         << false << false << ""                           << "";
    }
    // clang-format on
    void setPeriod()
    {
        QFETCH(QDate, end);
        QFETCH(QDate, begin);
        QFETCH(bool, beginOnly);
        QFETCH(bool, endOnly);
        QFETCH(QString, text);
        QFETCH(QString, endNext);
        TFrameSelectDatePeriod frame;
        frame.ShowBeginOnly = beginOnly;
        frame.ShowEndOnly = endOnly;
        frame.SetPeriod(end, begin);
        QCOMPARE(frame.Text(), text);
        QCOMPARE(frame.EditFrame->toolTip(), text);
        QCOMPARE(frame.IsEmpty(), text.isEmpty());
        QCOMPARE(frame.FormatEndNext(), endNext);
        // FormatBegin is empty exactly when the text is, so a refused period has no bounds either.
        QCOMPARE(frame.FormatBegin().isEmpty(), text.isEmpty());
    }

    void refusedPeriodKeepsThePrevious()
    {
        TFrameSelectDatePeriod frame;
        frame.SetPeriod(D("31.03.2024"), D("01.03.2024"));
        // The second call is refused (end before begin) and must leave the March period from the
        // first call in place.
        frame.SetPeriod(D("01.03.2024"), D("15.03.2024"));
        QCOMPARE(frame.Text(), QStringLiteral("с 01.03.2024 по 31.03.2024"));
        // The format string uses lowercase mm for the month, and the expected 2024-03-01 proves
        // that FormatBegin reads it as a month; in Qt's own date format mm would be minutes,
        // giving 00.
        QCOMPARE(frame.FormatBegin(QStringLiteral("yyyy-mm-dd")), QStringLiteral("2024-03-01"));
    }

    void deleteClears()
    {
        THost host;
        host.frame->SetPeriod(D("31.03.2024"), D("01.03.2024"));
        QVERIFY(host.Show());
        // Delete clears the period even though the edit is read-only, and both formatted bounds
        // become empty with it.
        QTest::keyClick(host.frame->EditFrame, Qt::Key_Delete);
        QVERIFY(host.frame->IsEmpty());
        QVERIFY(host.frame->Text().isEmpty());
        QVERIFY(host.frame->FormatBegin().isEmpty());
        QVERIFY(host.frame->FormatEndNext().isEmpty());
    }

    // clang-format off
    void selectFromTheKeyboard_data()
    {
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QString>("firstTab");
        QTest::addColumn<int>("opener");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("tabShown");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("text");

        // The period runs from 15.03.2024 to 20.05.2024. With no FirstTab the dialog opens on the
        // month tab, and F9 takes March, the month of the begin date.
        QTest::newRow("Enter, F9: the month of the period")  << "myhqpd" << ""  << int(Qt::Key_Return) << int(Qt::Key_F9)     << "Месяц"       << true  << "с 01.03.2024 по 31.03.2024";
        // FirstTab "d" overrides the default tab, and the arbitrary range taken unchanged keeps
        // the period as it was.
        QTest::newRow("first tab named by the host")         << "myhqpd" << "d" << int(Qt::Key_Return) << int(Qt::Key_F9)     << "Произвольно" << true  << "с 15.03.2024 по 20.05.2024";
        // Any typed letter (X here) opens the dialog as Enter does; on the quarter tab F9 takes
        // 01.01–31.03, the quarter holding 15.03.
        QTest::newRow("a letter typed opens it too")         << "myhqpd" << "q" << int(Qt::Key_X)      << int(Qt::Key_F9)     << "Квартал"     << true  << "с 01.01.2024 по 31.03.2024";
        // With TabLetters "c" only the day tab is offered, and taking it gives a single date, the
        // begin date, with no "с … по" range.
        QTest::newRow("the day tab alone: one date")         << "c"      << ""  << int(Qt::Key_Return) << int(Qt::Key_F9)     << "День"        << true  << "15.03.2024";
        // Esc cancels, so the frame keeps 15.03–20.05 and the dialog finishes with mrCancel.
        QTest::newRow("Esc keeps the period")                << "myhqpd" << ""  << int(Qt::Key_Return) << int(Qt::Key_Escape) << "Месяц"       << false << "с 15.03.2024 по 20.05.2024";
    }
    // clang-format on
    void selectFromTheKeyboard()
    {
        QFETCH(QString, letters);
        QFETCH(QString, firstTab);
        QFETCH(int, opener);
        QFETCH(int, answer);
        QFETCH(QString, tabShown);
        QFETCH(bool, taken);
        QFETCH(QString, text);

        TScriptedUi ui;
        THost host;
        host.frame->TabLetters = letters;
        host.frame->FirstTab = firstTab;
        host.frame->SetPeriod(D("20.05.2024"), D("15.03.2024"));
        QVERIFY(host.Show());

        TModalDriver driver;
        QString shown;
        int result = -1;
        // The callback must be registered before the key that opens the dialog, since the dialog
        // runs modally inside that key press.
        driver.Then([&](QWidget *modal) {
            shown = ActiveTab(modal);
            // The dialog's finished code is recorded so the test can compare it with mrOk or
            // mrCancel after the dialog has closed.
            connect(static_cast<QDialog *>(modal), &QDialog::finished, this, [&result](int code) { result = code; });
            // Shortcuts (F9, Esc) reach the active window only, and the
            // toolkit's idea of it may lag behind the window system's.
            modal->activateWindow();
            QTRY_VERIFY(modal->isActiveWindow());
            QTest::keyClick(modal->focusWidget(), Qt::Key(answer));
        });
        // By the time keyClick returns the dialog has been shown, answered and closed, so the
        // checks below see the final state.
        QTest::keyClick(host.frame->EditFrame, Qt::Key(opener));
        QVERIFY(!driver.TimedOut);
        QCOMPARE(driver.Handled, QStringList{"TFormSelectPeriod"});
        QCOMPARE(shown, tabShown);
        QCOMPARE(host.frame->Text(), text);
        QCOMPARE(result, taken ? int(mrOk) : int(mrCancel));
        // The frame raised no message box of its own through the scripted UI.
        QVERIFY(ui.Shown.isEmpty());
    }

    void openEndKeptBetweenSelections()
    {
        TScriptedUi ui;
        THost host;
        host.frame->TabLetters = QStringLiteral("p");
        // OpenEndDate is the end the frame uses when the open-end box is ticked; it appears as the
        // end in the expected text.
        host.frame->OpenEndDate = QStringLiteral("01.01.2100");
        host.frame->SetPeriod(D("30.04.2024"), D("01.03.2024"));
        QVERIFY(host.Show());

        // Ticked in the dialog and taken.
        TModalDriver driver;
        driver.Then([](QWidget *modal) {
            auto *form = static_cast<TFormSelectPeriod *>(modal);
            modal->activateWindow();
            QTRY_VERIFY(modal->isActiveWindow());
            QVERIFY(form->PanelUnlimitDE->isVisible());
            QVERIFY(!form->CBUnlimitDE->isChecked());
            form->CBUnlimitDE->setFocus();
            // Space ticks the box, then F9 takes the selection with it ticked.
            QTest::keyClick(form->CBUnlimitDE, Qt::Key_Space);
            QTest::keyClick(form->CBUnlimitDE, Qt::Key_F9);
        });
        // Select returns true when the dialog is taken and false when it is cancelled, as the
        // second call shows.
        QVERIFY(host.frame->Select());
        QVERIFY(!driver.TimedOut);
        QVERIFY(host.frame->OpenEnd);
        QCOMPARE(host.frame->Text(), QStringLiteral("с 01.03.2024 по 01.01.2100"));

        // Opened again: the box is ticked, the end is the open one and its
        // month cannot be picked; closed without taking, the state stays.
        bool ticked = false;
        bool endLocked = false;
        QString said;
        // The state is read before Esc is sent, because it describes how the dialog opens with an
        // open end already chosen.
        driver.Then([&](QWidget *modal) {
            auto *form = static_cast<TFormSelectPeriod *>(modal);
            ticked = form->CBUnlimitDE->isChecked();
            endLocked = form->FrMonthDiapEnd->GetReadOnly();
            said = form->LabelPeriod->text();
            modal->activateWindow();
            QTRY_VERIFY(modal->isActiveWindow());
            QTest::keyClick(modal->focusWidget(), Qt::Key_Escape);
        });
        QVERIFY(!host.frame->Select());
        QVERIFY(!driver.TimedOut);
        QVERIFY(ticked);
        QVERIFY(endLocked);
        QCOMPARE(said, QStringLiteral("Выбран период: с 01.03.2024 по 01.01.2100"));
        // Cancelling the second dialog leaves OpenEnd as the first selection set it.
        QVERIFY(host.frame->OpenEnd);
        QVERIFY(ui.Shown.isEmpty());
    }
};

QTEST_MAIN(TestFrameSelectDatePeriod)
#include "tst_FrameSelectDatePeriod.moc"
