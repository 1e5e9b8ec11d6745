/*
 * Tests the backup reminder dialog, which edits the BackUpDays setting. Each period row stores a
 * value, opens the form through Execute, and lets the modal driver read the title, caption, length
 * limit and shown text. The driver then types a period and presses F9 or Esc. The row then checks
 * what was saved and that the refresh callback ran exactly once, even when the dialog was
 * cancelled.
 */
#include "foundation/ClassMainSettingsUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/screens/service/FormBackupSettingsUnit.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestFormBackupSettings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void period_data()
    {
        QTest::addColumn<QString>("stored");   // "BackUpDays" before
        QTest::addColumn<QString>("shown");    // in the field when the dialog opens
        QTest::addColumn<QString>("entered");  // the field's text when the user leaves
        QTest::addColumn<int>("key");          // F9 or Esc
        QTest::addColumn<QString>("after");    // "BackUpDays" after
        // The rows pin the rules: a stored empty value or a non-number is shown as 45, a pasted
        // "-7" is saved as 7, an emptied field saves 45, and 0 is kept as the switch-off value.
        QTest::newRow("-7 pasted")     << ""    << "45" << "-7"  << int(Qt::Key_F9)     << "7";
        QTest::newRow("0 switches off") << "30" << "30" << "0"   << int(Qt::Key_F9)     << "0";
        QTest::newRow("emptied")       << "30"  << "30" << ""    << int(Qt::Key_F9)     << "45";
        QTest::newRow("not a number")  << "abc" << "45" << "120" << int(Qt::Key_F9)     << "120";
        QTest::newRow("Esc keeps")     << "30"  << "30" << "90"  << int(Qt::Key_Escape) << "30";
    }
    // clang-format on

    void period()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(QString, entered);
        QFETCH(int, key);
        QFETCH(QString, after);
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        settings->WriteParam(QStringLiteral("BackUpDays"), stored);

        QString seen;
        QString caption;
        QString title;
        int maxLength = 0;
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            // The modal widget handed to the callback is the form itself, so it can be cast to
            // reach FrPeriod.
            auto *form = static_cast<TFormBackupSettings *>(modal);
            title = form->windowTitle();
            caption = form->FrPeriod->LabelFrame->text();
            maxLength = form->FrPeriod->EditFrame->maxLength();
            seen = form->FrPeriod->EditFrame->text();
            // setText bypasses key filtering, so text typed by paste, like "-7", reaches the form
            // unfiltered.
            form->FrPeriod->EditFrame->setText(entered);
            QTest::keyClick(form->FrPeriod->EditFrame, Qt::Key(key));
        });
        int refreshed = 0;
        // The lambda counts refresh calls; ok is true only when the user confirmed with F9.
        const bool ok = TFormBackupSettings::Execute(*settings, [&] { ++refreshed; });
        QVERIFY(!driver.TimedOut);
        QCOMPARE(title, QStringLiteral("Выбор параметров"));
        QCOMPARE(caption, QStringLiteral("Напоминать о резервировании БД с периодом, дней (0-отключить)"));
        QCOMPARE(maxLength, 3);
        QCOMPARE(seen, shown);
        QCOMPARE(ok, key == Qt::Key_F9);
        QCOMPARE(settings->ReadParam(QStringLiteral("BackUpDays")), after);
        // Esc restores the stored value, yet it still triggers one refresh.
        QCOMPARE(refreshed, 1);
    }

    void onlyDigitsCanBeTyped()
    {
        TTestProgramFolder folder;
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            auto *form = static_cast<TFormBackupSettings *>(modal);
            form->FrPeriod->EditFrame->clear();
            // Typed keys are filtered: the minus sign and the letter are dropped, and the
            // three-character limit stops after "123".
            QTest::keyClicks(form->FrPeriod->EditFrame, QStringLiteral("-1a2345"));
            QTest::keyClick(form->FrPeriod->EditFrame, Qt::Key_F9);
        });
        // Execute is called without a refresh callback, which must still work.
        QVERIFY(TFormBackupSettings::Execute(*settings));
        QCOMPARE(settings->ReadParam(QStringLiteral("BackUpDays")), QStringLiteral("123"));
    }
};

QTEST_MAIN(TestFormBackupSettings)
#include "tst_FormBackupSettings.moc"
