#include "support/ModalDriverUnit.h"
#include "support/ScriptedUiUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"
#include "ui/framework/frames/FrameDialogUnit.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

using TArray = TFrameBaseFrameArray;

const QList<TArray::TFrameClass> ThreeFrames{TArray::FrameClass<TFrameBaseEdit>(),
                                             TArray::FrameClass<TFrameBaseCombo>(), TArray::FrameClass<TFrameDialog>()};

} // namespace

class TestFrameBaseFrameArray : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createFrames()
    {
        TScriptedUi ui;
        TArray array;
        int fits = 0;
        connect(array.ActionAutoFit, &QAction::triggered, this, [&fits] { ++fits; });
        array.CreateFrames(ThreeFrames);
        QCOMPARE(array.Frames.size(), 3);
        QStringList names;
        for (TFrameBase *frame : array.Frames) {
            names.append(frame->objectName());
            QCOMPARE(frame->parentWidget(), &array);
        }
        QCOMPARE(names, QStringList({QStringLiteral("FrameBaseEdit0"), QStringLiteral("FrameBaseCombo1"),
                                     QStringLiteral("FrameDialog2")}));
        QCOMPARE(fits, 1);
        // Stacked from the top in the order asked for.
        array.resize(400, 300);
        array.show();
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
        if (tooMany) {
            links << TArray::LinkTo(file) << TArray::LinkTo(extra);
        } else {
            // The dialog frame is no drop-down list.
            links << TArray::LinkTo(extra);
        }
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
        QCOMPARE(row, 27);
        QCOMPARE(form.height(), buttons + 3 * row);

        // A hidden frame counts until the host asks for visible ones only.
        kind->hide();
        form.FrArray->ActionAutoFit->trigger();
        QCOMPARE(form.height(), buttons + 3 * row);
        form.CountVisibleOnly = true;
        form.ActionAutoFit->trigger();
        QCOMPARE(form.height(), buttons + 2 * row);

        form.ShowInfoPanel(true);
        QVERIFY(!form.PanelInfo->isHidden());
        QCOMPARE(form.height(), buttons + 2 * row + form.PanelInfo->height());

        // It stays that size when shown.
        form.show();
        QCOMPARE(form.height(), buttons + 2 * row + form.PanelInfo->height());
        QCOMPARE(file->y() - number->y(), row);
    }

    // clang-format off
    void okAndClose_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("expected");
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
        form.FirstFocusControl = number;
        TModalDriver driver;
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
            static_cast<TFormBase *>(modal)->SetModalResult(mrCancel);
        });
        form.exec();
        QVERIFY(!driver.TimedOut);
        QVERIFY(stillOpen);
        QVERIFY(focusMoved);
    }
};

QTEST_MAIN(TestFrameBaseFrameArray)
#include "tst_FrameBaseFrameArray.moc"
