#include "ui/framework/WidgetsUiUnit.h"

#include <QApplication>
#include <QComboBox>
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
    auto attempt = std::make_shared<std::function<void()>>();
    *attempt = [action, attempt]() {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            action(box);
            return;
        }
        QTimer::singleShot(10, *attempt);
    };
    QTimer::singleShot(0, *attempt);
}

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
            ButtonWithText(box, QStringLiteral("Нет"))->click();
        });
        const int result =
            ui.MessageDialog(QStringLiteral("Сохранить?"), QString(), mbYes | mbNo | mbCancel, mtConfirmation);
        QCOMPARE(result, int(mrNo));
        captions.sort();
        QStringList expected{QStringLiteral("Да"), QStringLiteral("Нет"), QStringLiteral("Отмена")};
        expected.sort();
        QCOMPARE(captions, expected);
        QCOMPARE(parent, &main);
        QCOMPARE(title, QStringLiteral("Подтверждение"));
    }

    void mainWindowWhenNothingIsActive()
    {
        QMainWindow main;
        main.show();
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
            above = combo->geometry().bottom() <= buttons->geometry().top();
            combo->setCurrentIndex(2);
            ButtonWithText(box, QStringLiteral("OK"))->click();
        });
        int index = -1;
        const int result = ui.ChooseFromList(QStringLiteral("Выберите"), QStringLiteral("Выбор"),
                                             {QStringLiteral("а"), QStringLiteral("б"), QStringLiteral("в")}, index,
                                             mbOK | mbCancel, mtConfirmation);
        QCOMPARE(result, int(mrOk));
        QCOMPARE(initial, 0);
        QCOMPARE(index, 2);
        QVERIFY(above);
    }

    // clang-format off
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("expected");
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
