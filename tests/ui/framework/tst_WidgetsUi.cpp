/*
 * Tests TWidgetsUi's message boxes: button captions and return codes, titles and icons by message
 * kind, which window becomes the parent, centring on a registered main window, choosing from a
 * list, and converting filter strings to Qt's file-dialog syntax. MessageDialog and ChooseFromList
 * run the box modally, so each test first queues an action with WhenBoxShows. The action polls
 * until the box is the active modal widget, records what the test needs and clicks a button, which
 * ends the call. The recorded values are compared only after the call returns.
 */
#include "ui/framework/WidgetsUiUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace {

// Runs action on the modal box once it is up; the box's exec() keeps
// the event loop turning meanwhile.
void WhenBoxShows(std::function<void(QMessageBox *)> action)
{
    // Held in a shared_ptr so the lambda can schedule a copy of itself on each retry while it
    // waits for the box.
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [action, attempt]() {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            action(box);
            return;
        }
        // Retries every 10 ms. There is no retry limit: polling stops only when a QMessageBox
        // becomes the active modal widget.
        QTimer::singleShot(10, *attempt);
    };
    // A zero delay makes the first attempt run once the event loop turns, which happens inside the
    // box's exec().
    QTimer::singleShot(0, *attempt);
}

// Finds a button by its visible caption and returns nullptr when none matches; callers click the
// result directly.
QAbstractButton *ButtonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *b : box->buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

class TestWidgetsUi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void russianButtonsOnTheActiveWindow()
    {
        QMainWindow main;
        main.show();
        // The main window is made active so the box is expected to take it as its parent.
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));

        TWidgetsUi ui;
        QStringList captions;
        QWidget *parent = nullptr;
        QString title;
        WhenBoxShows([&](QMessageBox *box) {
            for (QAbstractButton *b : box->buttons())
                captions.append(b->text());
            parent = box->parentWidget();
            title = box->windowTitle();
            // Clicking "Нет" must make MessageDialog return mrNo.
            ButtonWithText(box, QStringLiteral("Нет"))->click();
        });
        const int result =
            ui.MessageDialog(QStringLiteral("Сохранить?"), QString(), mbYes | mbNo | mbCancel, mtConfirmation);
        QCOMPARE(result, int(mrNo));
        // Both lists are sorted because only the set of captions is checked, not the order the box
        // lays them out in.
        captions.sort();
        QStringList expected{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")};
        expected.sort();
        QCOMPARE(captions, expected);
        QCOMPARE(parent, &main);
        QCOMPARE(title, QStringLiteral("Подтверждение"));
    }

    // A box given no title takes the one of its kind; a plain message
    // speaks for the program by its name, never by the file name of the
    // executable.
    // clang-format off
    void untitledBoxesTakeTheirKindsTitle_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        // Each kind maps to a default title and a QMessageBox icon; a plain message has no icon
        // and takes the program's name as its title.
        QTest::newRow("plain message") << int(mtCustom)       << "Кварсель"       << int(QMessageBox::NoIcon);
        QTest::newRow("warning")       << int(mtWarning)      << "Предупреждение" << int(QMessageBox::Warning);
        QTest::newRow("error")         << int(mtError)        << "Ошибка"         << int(QMessageBox::Critical);
        QTest::newRow("information")   << int(mtInformation)  << "Информация"     << int(QMessageBox::Information);
    }
    // clang-format on
    void untitledBoxesTakeTheirKindsTitle()
    {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(int, icon);
        TWidgetsUi ui;
        QString shownTitle;
        int shownIcon = -1;
        WhenBoxShows([&](QMessageBox *box) {
            shownTitle = box->windowTitle();
            shownIcon = box->icon();
            ButtonWithText(box, QStringLiteral("OK"))->click();
        });
        QCOMPARE(ui.MessageDialog(QStringLiteral("Текст"), QString(), mbOK, TMsgDlgType(kind)), int(mrOk));
        QCOMPARE(shownTitle, title);
        QCOMPARE(shownIcon, icon);
    }

    void mainWindowWhenNothingIsActive()
    {
        QMainWindow main;
        main.show();
        // With no active window the box still takes the visible main window as its parent.
        QApplication::setActiveWindow(nullptr);
        TWidgetsUi ui;
        QWidget *parent = nullptr;
        WhenBoxShows([&](QMessageBox *box) {
            parent = box->parentWidget();
            ButtonWithText(box, QStringLiteral("OK"))->click();
        });
        QCOMPARE(ui.MessageDialog(QStringLiteral("x"), QStringLiteral("Ошибка"), mbOK, mtError), int(mrOk));
        QCOMPARE(parent, &main);
    }

    // The program's main window is a dialog like every other window; with
    // nothing active, the box still belongs to it and stands in its middle,
    // not beside another window that happens to be open.
    void registeredMainWindowWhenNothingIsActive()
    {
        QDialog main;
        main.setGeometry(330, 170, 440, 360);
        // The registered main window becomes the parent when nothing is active, even though the
        // other dialog is also shown.
        TWidgetsUi::SetMainWindow(&main);
        QDialog other;
        other.setGeometry(10, 10, 200, 150);
        main.show();
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QApplication::setActiveWindow(nullptr);

        TWidgetsUi ui;
        QWidget *parent = nullptr;
        QPoint boxCentre;
        WhenBoxShows([&](QMessageBox *box) {
            parent = box->parentWidget();
            boxCentre = box->frameGeometry().center();
            ButtonWithText(box, QStringLiteral("OK"))->click();
        });
        QCOMPARE(ui.MessageDialog(QStringLiteral("Программа \"Кварсель\" уже запущена."), QStringLiteral("Внимание"),
                                  mbOK, mtWarning),
                 int(mrOk));
        QCOMPARE(parent, &main);
        const QPoint mainCentre = main.frameGeometry().center();
        // The centres may differ by at most 4 pixels in summed x and y, which leaves room for
        // rounding from frame margins.
        QVERIFY2((boxCentre - mainCentre).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("box at %1,%2, main window at %3,%4")
                                .arg(boxCentre.x())
                                .arg(boxCentre.y())
                                .arg(mainCentre.x())
                                .arg(mainCentre.y())));

        // Gone with its window: the registration never outlives it.
        {
            QDialog shortLived;
            // SetMainWindow registers the dialog, and destroying it must clear the registration,
            // which MainWindow() then reports as null.
            TWidgetsUi::SetMainWindow(&shortLived);
        }
        QVERIFY(TWidgetsUi::MainWindow() == nullptr);
    }

    void chooseFromListShowsTheListAboveTheButtons()
    {
        QMainWindow main;
        main.show();
        QApplication::setActiveWindow(&main);
        TWidgetsUi ui;
        bool above = false;
        int initial = -5;
        WhenBoxShows([&](QMessageBox *box) {
            auto *combo = box->findChild<QComboBox *>();
            auto *buttons = box->findChild<QDialogButtonBox *>();
            QVERIFY(combo && buttons);
            initial = combo->currentIndex();
            // The combo's bottom edge must not fall below the top of the button box.
            above = combo->geometry().bottom() <= buttons->geometry().top();
            combo->setCurrentIndex(2);
            ButtonWithText(box, QStringLiteral("OK"))->click();
        });
        int index = -1;
        const int result = ui.ChooseFromList(QStringLiteral("Выберите"), QStringLiteral("Выбор"),
                                             {QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")}, index,
                                             mbOK | mbCancel, mtConfirmation);
        QCOMPARE(result, int(mrOk));
        // The list starts on its first item; index is an out parameter that receives the item
        // chosen in the box, here 2.
        QCOMPARE(initial, 0);
        QCOMPARE(index, 2);
        QVERIFY(above);
    }

    // clang-format off
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
        // The input is description|masks pairs joined by "|"; each pair becomes "description
        // (masks)", masks split on ";" are rejoined with spaces, and pairs are joined with ";;".
        // An empty filter gives an empty string.
        QTest::newRow("spreadsheet") << "Excel|*.xlsx" << "Excel (*.xlsx)";
        QTest::newRow("two") << "Excel|*.xlsx|Все файлы|*.*" << "Excel (*.xlsx);;Все файлы (*.*)";
        QTest::newRow("several masks") << "Архивы|*.zip;*.rar" << "Архивы (*.zip *.rar)";
        QTest::newRow("none") << "" << "";
    }
    // clang-format on
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, expected);
        QCOMPARE(TWidgetsUi::ToQtFilter(filter), expected);
    }
};

QTEST_MAIN(TestWidgetsUi)
#include "tst_WidgetsUi.moc"
