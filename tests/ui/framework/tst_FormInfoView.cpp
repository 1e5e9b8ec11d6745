/*
 * Tests the info window TFormInfoView: its log lines, their formats, its progress bar and the
 * closing rules of its running and finished states. Many tests apply the same IInfoView calls both
 * to the window and to the recording view of TScriptedUi and expect the same lines and bar. Modal
 * cases hand TModalDriver a callback or a key that acts inside the loop of ShowInfo. The results
 * are compared after ShowInfo returns. Other tests cover the copy menu, live event processing,
 * toggling controls by name and the window that TWidgetsUi builds.
 */
#include "support/ModalDriverUnit.h"
#include "support/ScriptedUiUnit.h"
#include "ui/framework/WidgetsUiUnit.h"
#include "ui/framework/forms/FormInfoViewUnit.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

namespace {

// The window and the recording view of tests, side by side: the same calls
// must leave both with the same lines and the same bar.
struct TBothViews {
    // Declared first because the two members below read it. Members are initialised in declaration
    // order, so record takes the last entry of InfoViews only after recorder has been created.
    TScriptedUi ui;
    TFormInfoView form;
    std::unique_ptr<IInfoView> recorder = ui.CreateInfoView();
    std::shared_ptr<TInfoRecord> record = ui.InfoViews.back();

    // The window comes first and the recorder second. Each loop over Views makes every call on
    // both.
    QList<IInfoView *> Views() { return {&form, recorder.get()}; }
    QStringList FormLines() const
    {
        QStringList lines;
        for (int i = 0; i < form.LineCount(); ++i)
            lines.append(form.Line(i));
        return lines;
    }
};

// Counts the show and hide events of one window.
class TShowHideCounter : public QObject {
public:
    explicit TShowHideCounter(QWidget *window) { window->installEventFilter(this); }
    int Shown = 0;
    int Hidden = 0;

protected:
    // Counts the events and returns false, so the window still handles every show and hide as
    // usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            ++Shown;
        else if (event->type() == QEvent::Hide)
            ++Hidden;
        return false;
    }
};

// Returns the result rather than asserting, so that the caller can wrap it in QVERIFY.
bool ShowActive(QWidget &window)
{
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

class TestFormInfoView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void incProgress_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("callsPerPoint");
        // With a total of 100 or less the bar moves by one per call: for a total of 50, the 25th
        // call expects 25 and not 50. On the last call it jumps to 100.
        QTest::newRow("total 100: a point per call") << 100 << 1;
        QTest::newRow("total 50: still a point per call") << 50 << 1;
        // With a total of 200, integer division gives the bar: the 3rd call expects 3 / 2 = 1, and
        // the 200th expects 100.
        QTest::newRow("total 200: a point every second call") << 200 << 2;
    }
    // clang-format on
    void incProgress()
    {
        QFETCH(int, total);
        QFETCH(int, callsPerPoint);
        TBothViews views;
        // This turns off event processing in each call, which the liveUpdate test shows. The loop
        // then makes up to 200 calls on a hidden window without running events.
        views.form.SetLiveUpdate(false);
        for (IInfoView *view : views.Views())
            view->StartProgress(total, 0);
        for (int call = 1; call <= total; ++call) {
            for (IInfoView *view : views.Views())
                view->IncProgress(1);
            // Worked case: total 200, call 7 expects 7 / 2 = 3. The last call is special-cased to
            // 100.
            const int expected = call == total ? 100 : call / callsPerPoint;
            QCOMPARE(views.form.GaugeInfo->value(), expected);
            QCOMPARE(views.record->bar, expected);
        }
        QCOMPARE(views.form.ProgressPosition(), total);
        QCOMPARE(views.recorder->ProgressPosition(), total);
        // Past the end the bar stays full.
        views.form.IncProgress(1);
        QCOMPARE(views.form.GaugeInfo->value(), 100);
    }

    void barStillWhileHidden()
    {
        TBothViews views;
        // No StartProgress yet: the position counts the 5 steps while the bar stays at 0 in both
        // views.
        for (IInfoView *view : views.Views())
            view->IncProgress(5);
        QCOMPARE(views.form.ProgressPosition(), 5);
        QCOMPARE(views.form.GaugeInfo->value(), 0);
        QCOMPARE(views.record->position, 5);
        QCOMPARE(views.record->bar, 0);

        // At the end of the work the bar is swapped for the OK button: it
        // stops following the position.
        for (IInfoView *view : views.Views()) {
            view->StartProgress(10, 0);
            view->IncProgress(1);
            // Hides the bar and shows the OK panel. The IncProgress after it moves the position to
            // 6 but leaves the bar at 1.
            view->ToggleControlsVisible({QStringLiteral("PanelGauge"), QStringLiteral("PanelOK")});
            view->IncProgress(5);
        }
        QCOMPARE(views.form.GaugeInfo->value(), 1);
        QCOMPARE(views.record->bar, 1);
        QVERIFY(views.form.PanelGauge->isHidden());
        QVERIFY(!views.form.PanelOK->isHidden());
    }

    void showProgressStartsRunningState()
    {
        TFormInfoView form;
        form.ShowProgress(7, 1);
        // Shown without blocking the caller (we are here), yet already in
        // the mode it ends in: the other windows wait while the work runs.
        QVERIFY(form.isVisible());
        // ShowProgress has already returned, yet the window is the active modal widget and is not
        // closable.
        QCOMPARE(QApplication::activeModalWidget(), &form);
        QVERIFY(!form.CanClose);
        QVERIFY(!form.PanelGauge->isHidden());
        QVERIFY(form.PanelOK->isHidden());
        QVERIFY(form.PanelClose->isHidden());
        QCOMPARE(form.Progress().Total(), 7);
        QCOMPARE(form.GaugeInfo->value(), 0);
    }

    // clang-format off
    void replaceLine_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QStringList>("expected");
        // An index of -1 picks the last line. Replacing never changes the count, checked inside
        // the loop.
        QTest::newRow("-1: the last of three") << -1 << QStringList{"Шаг 1...", "Шаг 2...", "Готово"};
        QTest::newRow("the middle one") << 1 << QStringList{"Шаг 1...", "Готово", "Шаг 3..."};
        QTest::newRow("the first one") << 0 << QStringList{"Готово", "Шаг 2...", "Шаг 3..."};
    }
    // clang-format on
    void replaceLine()
    {
        QFETCH(int, index);
        QFETCH(QStringList, expected);
        TBothViews views;
        for (IInfoView *view : views.Views()) {
            view->AddLine(QStringLiteral("Шаг 1..."));
            view->AddLine(QStringLiteral("Шаг 2..."));
            view->AddLine(QStringLiteral("Шаг 3..."));
            view->ReplaceLine(QStringLiteral("Готово"), index);
            QCOMPARE(view->LineCount(), 3);
        }
        QCOMPARE(views.FormLines(), expected);
        QCOMPARE(views.record->Texts(), expected);
    }

    // clang-format off
    void deleteLine_data()
    {
        QTest::addColumn<QList<int>>("deletes");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("-1: the last") << QList<int>{-1} << QStringList{"a", "b"};
        QTest::newRow("the first") << QList<int>{0} << QStringList{"b", "c"};
        QTest::newRow("the middle") << QList<int>{1} << QStringList{"a", "c"};
        // Three deletes of -1 empty the log. In the next row the fourth delete finds no line, and
        // both views leave the log empty.
        QTest::newRow("all of them") << QList<int>{-1, -1, -1} << QStringList{};
        QTest::newRow("more than there are") << QList<int>{0, 0, 0, 0} << QStringList{};
    }
    // clang-format on
    void deleteLine()
    {
        QFETCH(QList<int>, deletes);
        QFETCH(QStringList, expected);
        TBothViews views;
        for (IInfoView *view : views.Views()) {
            for (const char *text : {"a", "b", "c"})
                view->AddLine(QString::fromLatin1(text));
            for (int index : deletes)
                view->DeleteLine(index);
        }
        QCOMPARE(views.FormLines(), expected);
        QCOMPARE(views.record->Texts(), expected);
        QCOMPARE(views.form.LineCount(), expected.size());

        // The log goes on from there without a stray empty line.
        views.form.AddLine(QStringLiteral("d"));
        QCOMPARE(views.FormLines(), expected + QStringList{"d"});
    }

    void emptyLineCountsAsLine()
    {
        TFormInfoView form;
        QCOMPARE(form.LineCount(), 0);
        // The empty document already has one block while LineCount reported 0. An added empty line
        // still counts, so the count is not simply the block count.
        form.AddLine(QString());
        QCOMPARE(form.LineCount(), 1);
        form.AddLine(QStringLiteral("Уведомление"));
        QCOMPARE(form.LineCount(), 2);
        QCOMPARE(form.Line(0), QString());
    }

    void messageWithBreaksIsOneLine()
    {
        // An errors text of several lines is added, and later replaced, as one.
        TFormInfoView form;
        form.AddLine(QStringLiteral("Проверка..."));
        // The arguments after the text are size, style and colour. A text with \r\n stays one
        // line, and Line returns it with its \r\n.
        form.AddLine(QStringLiteral("Ошибка!!!\r\nОбратитесь к разработчику."), 10, 0, Colors::clRed);
        QCOMPARE(form.LineCount(), 2);
        QCOMPARE(form.Line(1), QStringLiteral("Ошибка!!!\r\nОбратитесь к разработчику."));
        form.ReplaceLine(QStringLiteral("OK"));
        QCOMPARE(form.LineCount(), 2);
        QCOMPARE(form.Line(1), QStringLiteral("OK"));
    }

    // clang-format off
    void lineFormats_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<uint>("style");
        QTest::addColumn<int>("colour");
        QTest::addColumn<QColor>("expected");   // invalid: the palette's text colour

        QTest::newRow("step line") << 8 << 0u << int(Colors::clWindowText) << QColor();
        QTest::newRow("error: red, size 10") << 10 << 0u << int(Colors::clRed) << QColor(255, 0, 0);
        QTest::newRow("warning: maroon") << 10 << 0u << int(Colors::clMaroon) << QColor(128, 0, 0);
        QTest::newRow("notice: green bold") << 10 << uint(fsBold) << int(Colors::clGreen) << QColor(0, 128, 0);
        QTest::newRow("navy italic underlined") << 12 << uint(fsItalic | fsUnderline) << int(Colors::clNavy)
                                                << QColor(0, 0, 128);
        // The int is read as 0x00BBGGRR: from 0x00336699 the red is 0x99, the green 0x66 and the
        // blue 0x33.
        QTest::newRow("mixed channels") << 9 << uint(fsStrikeOut) << int(0x00336699) << QColor(0x99, 0x66, 0x33);
    }
    // clang-format on
    void lineFormats()
    {
        QFETCH(int, size);
        QFETCH(uint, style);
        QFETCH(int, colour);
        QFETCH(QColor, expected);
        TFormInfoView form;
        // clWindowText rows expect the edit's palette text colour rather than a fixed one.
        if (!expected.isValid())
            expected = form.RichEditInfo->palette().color(QPalette::Text);
        form.AddLine(QStringLiteral("первая"));
        form.AddLine(QStringLiteral("строка"), size, style, colour);

        const QTextCharFormat format = form.LineFormat(1);
        QCOMPARE(format.foreground().color(), expected);
        QCOMPARE(format.fontPointSize(), qreal(size));
        QCOMPARE(format.fontWeight() == QFont::Bold, bool(style & fsBold));
        QCOMPARE(format.fontItalic(), bool(style & fsItalic));
        QCOMPARE(format.fontUnderline(), bool(style & fsUnderline));
        QCOMPARE(format.fontStrikeOut(), bool(style & fsStrikeOut));

        // Replacing the line writes it with the new attributes.
        form.ReplaceLine(QStringLiteral("строка...OK"), -1, 0, Colors::clWindowText, 8);
        QCOMPARE(form.LineFormat(1).foreground().color(), form.RichEditInfo->palette().color(QPalette::Text));
        QCOMPARE(form.LineFormat(1).fontPointSize(), qreal(8));
        // The line before keeps its own.
        QCOMPARE(form.LineFormat(0).fontPointSize(), qreal(8));
    }

    void runningStateRefusesClose()
    {
        TFormInfoView form;
        form.ShowProgress(7, 1);
        QVERIFY(ShowActive(form));
        // While running, close() is refused, returns false and leaves the window visible.
        QVERIFY(!form.close());
        QVERIFY(form.isVisible());

        // Even in a modal loop, a window that is not closable stays put
        // whatever the user presses; once the work is done, Enter closes it.
        form.RichEditInfo->setFocus();
        TModalDriver driver;
        QStringList closedBy;
        driver.Then([&](QWidget *modal) {
            // Each key goes to the edit while the window is not closable. Any key that hides the
            // modal window would be recorded in closedBy, and the test expects none.
            for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_F9}) {
                QTest::keyClick(form.RichEditInfo, key);
                if (!modal->isVisible())
                    closedBy.append(QKeySequence(key).toString());
            }
            form.ActionOK->trigger();
            form.reject();
            // The OK action, reject and close are also ignored. Setting CanClose ends the running
            // state so that the Return that follows closes the window with mrOk.
            if (!form.close() && modal->isVisible())
                form.CanClose = true;
            QTest::keyClick(form.RichEditInfo, Qt::Key_Return);
        });
        // In the shown cases the first argument picks a modal loop. With the second false the
        // window stays not closable, which is why the callback sets CanClose itself.
        QCOMPARE(form.ShowInfo(true, false), int(mrOk));
        QCOMPARE(closedBy, QStringList());
        QVERIFY(!driver.TimedOut);
    }

    // The end of the work keeps the window on screen: a window hidden and
    // shown again at once may stay unmapped, and the program would wait for
    // a window nobody sees.
    void endOfWorkKeepsTheWindowShown()
    {
        TFormInfoView form;
        TShowHideCounter counter(&form);
        form.ShowProgress(2, 1);
        form.AddLine(QStringLiteral("Поиск базы..."));
        form.ReplaceLine(QStringLiteral("Поиск базы...OK"));
        form.AddLine(QStringLiteral("Отсутствует файл базы данных"), 10, 0, Colors::clRed);
        form.ToggleControlsVisible({QStringLiteral("PanelGauge"), QStringLiteral("PanelOK")});

        TModalDriver driver;
        int shownWhenRead = -1;
        int hiddenWhenRead = -1;
        bool closable = false;
        driver.Then([&](QWidget *modal) {
            // Read inside the loop: one show from ShowProgress and no hide means ShowInfo reused
            // the window already on screen.
            shownWhenRead = counter.Shown;
            hiddenWhenRead = counter.Hidden;
            closable = modal == &form && form.CanClose;
            QTest::keyClick(modal, Qt::Key_Return);
        });
        QCOMPARE(form.ShowInfo(true, true), int(mrOk));
        QVERIFY(!driver.TimedOut);
        QCOMPARE(shownWhenRead, 1);
        QCOMPARE(hiddenWhenRead, 0);
        QVERIFY(closable);
        // The single hide comes from Return closing the window.
        QCOMPARE(counter.Hidden, 1);
    }

    // A modeless log that stays for reading leaves the other windows free;
    // the running state before it blocked them.
    void closableModelessLogLeavesOtherWindowsFree()
    {
        TFormInfoView form;
        form.ShowProgress(1, 0);
        form.ToggleControlsVisible({QStringLiteral("PanelGauge"), QStringLiteral("PanelOK")});
        // Modeless, ShowInfo returns 0 at once and leaves the window open, closable and not modal.
        QCOMPARE(form.ShowInfo(false, true), 0);
        QVERIFY(form.isVisible());
        QVERIFY(form.CanClose);
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // clang-format off
    void finishedState_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("enterIsOK");
        QTest::addColumn<int>("expected");
        QTest::newRow("Enter is OK") << int(Qt::Key_Return) << true << int(mrOk);
        QTest::newRow("F9 is OK") << int(Qt::Key_F9) << true << int(mrOk);
        QTest::newRow("Esc cancels") << int(Qt::Key_Escape) << true << int(mrCancel);
        // F9 gives mrOk whatever EnterIsOK is; only Enter depends on it.
        QTest::newRow("F9 is OK without EnterIsOK") << int(Qt::Key_F9) << false << int(mrOk);
    }
    // clang-format on
    void finishedState()
    {
        QFETCH(int, key);
        QFETCH(bool, enterIsOK);
        QFETCH(int, expected);
        TFormInfoView form;
        form.SetEnterIsOK(enterIsOK);
        // A long operation: running, then finished.
        form.ShowProgress(2, 1);
        form.AddLine(QStringLiteral("Шаг..."));
        form.ReplaceLine(QStringLiteral("Шаг...OK"));
        form.IncProgress(1);
        form.ToggleControlsVisible({QStringLiteral("PanelGauge"), QStringLiteral("PanelOK")});

        // The modal loop of ShowInfo gets its key from the driver.
        TModalDriver driver;
        driver.PressKey(key);
        QCOMPARE(form.ShowInfo(true, true), expected);
        QVERIFY(!driver.TimedOut);
        QVERIFY(!form.isVisible());
        // Handled lists the windows the driver acted on: here only the info window, once.
        QCOMPARE(driver.Handled, QStringList{"TFormInfoView"});
    }

    void enterIgnoredWithoutEnterIsOK()
    {
        TFormInfoView form;
        // The field is set directly here, where finishedState goes through SetEnterIsOK.
        form.EnterIsOK = false;
        form.ShowProgress(1, 0);
        form.ToggleControlsVisible({QStringLiteral("PanelGauge"), QStringLiteral("PanelOK")});
        form.RichEditInfo->setFocus();
        TModalDriver driver;
        bool stillOpen = false;
        driver.Then([&](QWidget *modal) {
            QTest::keyClick(form.RichEditInfo, Qt::Key_Return);
            // Return is ignored, so the window is still open when Esc ends the loop with mrCancel.
            stillOpen = modal->isVisible();
            QTest::keyClick(form.RichEditInfo, Qt::Key_Escape);
        });
        QCOMPARE(form.ShowInfo(true, true), int(mrCancel));
        QVERIFY(stillOpen);
        QVERIFY(!driver.TimedOut);
    }

    void okOnlyWhileOkButtonShown()
    {
        // F9 confirms only through the visible OK button: while the bar still
        // stands in its place, the closable window waits for Esc.
        TFormInfoView form;
        form.ShowProgress(1, 0);
        TModalDriver driver;
        bool stillOpen = false;
        driver.Then([&](QWidget *modal) {
            // No toggle has swapped in the OK panel, so F9 leaves the window open even though
            // ShowInfo made it closable.
            QTest::keyClick(modal, Qt::Key_F9);
            stillOpen = modal->isVisible();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QCOMPARE(form.ShowInfo(true, true), int(mrCancel));
        QVERIFY(stillOpen);
    }

    void copyMenu()
    {
        TFormInfoView form;
        const QList<QAction *> items = form.PMInfo->actions();
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0]->text(), QStringLiteral("Копировать все"));
        QCOMPARE(items[1]->text(), QStringLiteral("Копировать выделенное"));

        form.AddLine(QStringLiteral("Первая"));
        form.AddLine(QStringLiteral("Вторая\r\nс переносом"));
        form.AddLine(QStringLiteral("Третья"));
        QGuiApplication::clipboard()->clear();
        form.NCopyAll->trigger();
        // Copy all joins lines with \n, and the \r\n inside the second line also becomes \n.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Первая\nВторая\nс переносом\nТретья"));
        QVERIFY(!form.RichEditInfo->textCursor().hasSelection());

        // Block 2 is "Третья": the break inside the second line did not start a new block. The
        // cursor selects that block from its start to its end.
        QTextCursor cursor(form.RichEditInfo->document()->findBlockByNumber(2));
        cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        form.RichEditInfo->setTextCursor(cursor);
        form.NCopySelected->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Третья"));
    }

    // clang-format off
    void liveUpdate_data()
    {
        QTest::addColumn<bool>("live");
        QTest::newRow("live: events processed") << true;
        QTest::newRow("not live: events wait") << false;
    }
    // clang-format on
    void liveUpdate()
    {
        QFETCH(bool, live);
        TFormInfoView form;
        form.SetLiveUpdate(live);
        form.StartProgress(10, 0);
        const QList<std::function<void()>> changes = {
            [&] { form.AddLine(QStringLiteral("a")); },
            [&] { form.ReplaceLine(QStringLiteral("b")); },
            [&] { form.DeleteLine(); },
            [&] { form.IncProgress(1); },
        };
        for (const auto &change : changes) {
            bool processed = false;
            // A zero-delay timer fires only when events are processed, so processed shows whether
            // the change ran the event loop.
            QTimer::singleShot(0, &form, [&] { processed = true; });
            change();
            QCOMPARE(processed, live);
            // Runs the pending timer before the next pass, so it cannot fire later into a
            // processed variable that no longer exists.
            QCoreApplication::processEvents();
        }
    }

    void controlsToggledByName()
    {
        TFormInfoView form;
        QVERIFY(form.PanelGauge->isHidden());
        QVERIFY(!form.PanelOK->isHidden());
        form.ToggleControlsVisible(
            {QStringLiteral("PanelGauge"), QStringLiteral("PanelOK"), QStringLiteral("Nothing")});
        QVERIFY(!form.PanelGauge->isHidden());
        QVERIFY(form.PanelOK->isHidden());
        QVERIFY(!form.PanelClose->isHidden());
    }

    void widgetsUiCreatesTheWindow()
    {
        TScriptedUi boxes; // catches a missing-version box, should one come
        TWidgetsUi widgets;
        std::unique_ptr<IInfoView> view = widgets.CreateInfoView();
        // The cast shows that the factory returns the widget window and not another IInfoView.
        auto *form = dynamic_cast<TFormInfoView *>(view.get());
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Информация"));
        QCOMPARE(form->objectName(), QStringLiteral("FormInfoView"));
        QCOMPARE(form->Version, QStringLiteral("1.0.0.12"));
        QCOMPARE(form->VersionDates, QStringLiteral("27.08.2018\\27.08.2018"));
        QVERIFY(boxes.Shown.isEmpty());
        // SetCaption sets the window title.
        view->SetCaption(QStringLiteral("Загрузка справочников"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Загрузка справочников"));
    }
};

QTEST_MAIN(TestFormInfoView)
#include "tst_FormInfoView.moc"
