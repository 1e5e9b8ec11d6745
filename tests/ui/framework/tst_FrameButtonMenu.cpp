/*
 * Checks the drop-down of TFrameButtonMenu. Either button pops FramePM at the arrow button's
 * top-right corner unless MenuEnabled is false. MenuSelect reports the chosen item's position
 * through BoundAction, and SetReadOnly toggles both buttons.
 */
#include "ui/framework/frames/FrameButtonMenuUnit.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

class TestFrameButtonMenu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void buttonsDropTheMenu_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("wide button") << "SBOper";
        QTest::newRow("arrow button") << "SBOperSel";
    }
    // clang-format on
    void buttonsDropTheMenu()
    {
        QFETCH(QString, button);
        TFrameButtonMenu frame;
        frame.SBOper->setText(QStringLiteral("Операции"));
        frame.FramePM->addAction(QStringLiteral("Выгрузить в ФОМС"));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Buttons are looked up by object name, so each data row clicks one of the two.
        QTest::mouseClick(frame.findChild<QToolButton *>(button), Qt::LeftButton);
        // Polled, because the menu may appear only after the click has returned.
        QTRY_VERIFY(frame.FramePM->isVisible());
        // At the top-right corner of the arrow button.
        const QPoint corner = frame.SBOperSel->mapToGlobal(QPoint(frame.SBOperSel->width(), 0));
        QCOMPARE(frame.FramePM->pos(), corner);
        frame.FramePM->hide();
    }

    void disabledMenuStaysShut()
    {
        TFrameButtonMenu frame;
        frame.FramePM->addAction(QStringLiteral("Удалить"));
        frame.MenuEnabled = false;
        frame.show();
        QTest::mouseClick(frame.SBOperSel, Qt::LeftButton);
        // A short wait gives a popup time to appear before checking that none did.
        QTest::qWait(20);
        QVERIFY(!frame.FramePM->isVisible());
    }

    void menuSelect()
    {
        TFrameButtonMenu frame;
        QAction *first = frame.FramePM->addAction(QStringLiteral("Изменить статус"));
        frame.FramePM->addSeparator();
        QAction *third = frame.FramePM->addAction(QStringLiteral("Удалить"));
        QMenu *sub = frame.FramePM->addMenu(QStringLiteral("Печать"));
        sub->addAction(QStringLiteral("Заявление"));
        QAction *inSub = sub->addAction(QStringLiteral("Список"));

        // Without a bound action nothing is chosen.
        frame.SelectedIndex = 5;
        // With no BoundAction set, MenuSelect resets SelectedIndex to -1, here from 5.
        frame.MenuSelect(third);
        QCOMPARE(frame.SelectedIndex, -1);

        QAction bound;
        QList<int> seen;
        // Records SelectedIndex when the bound action fires, which is after MenuSelect has set it.
        connect(&bound, &QAction::triggered, this, [&] { seen.append(frame.SelectedIndex); });
        frame.BoundAction = &bound;
        // first is at 0, the separator at 1 and third at 2, while inSub is at 1 in its submenu.
        frame.MenuSelect(first);
        frame.MenuSelect(third);
        frame.MenuSelect(inSub);
        // Positions in the item's own menu, separators counted.
        QCOMPARE(seen, QList<int>({0, 2, 1}));
    }

    void readOnlyDisablesBothButtons()
    {
        TFrameButtonMenu frame;
        frame.SetReadOnly(true);
        QVERIFY(!frame.SBOper->isEnabled());
        QVERIFY(!frame.SBOperSel->isEnabled());
        frame.SetReadOnly(false);
        QVERIFY(frame.SBOper->isEnabled());
        QVERIFY(frame.SBOperSel->isEnabled());
    }
};

QTEST_MAIN(TestFrameButtonMenu)
#include "tst_FrameButtonMenu.moc"
