// The sector registry driven by the keyboard over a real database: as a
// chooser, through its input frame, and as the working registry that adds,
// renumbers and deletes sectors.

#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/RegistryChangesUnit.h"
#include "support/KeyboardUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/RegistryWorldUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/screens/registries/FormSectorReestrUnit.h"
#include "ui/screens/selectors/FrameSelectMADeptUnit.h"
#include "ui/screens/selectors/FrameSelectMADoctorUnit.h"
#include "ui/screens/selectors/FrameSelectSecTypeUnit.h"
#include "ui/screens/selectors/FrameSelectSectorUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

void Activate(QWidget *modal)
{
    modal->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(modal));
}

// To the focused control of the modal window. Right after a nested window
// closed the one below is not active yet, and its shortcuts would miss the key.
void Press(int key)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && !modal->isActiveWindow()) {
        modal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(modal));
    }
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : modal, Qt::Key(key));
}

// A key as the window system delivers it: to the window with the keyboard
// focus, which stays the dialog while a drop-down list is open.
void PressInWindow(int key)
{
    QWidget *window = QApplication::activeWindow();
    QVERIFY(window && window->windowHandle());
    QTest::keyClick(window->windowHandle(), Qt::Key(key));
}

QString CurrentGuid(TFormSectorReestr &form)
{
    return form.FrGrid->HasData() ? form.FieldByName(QStringLiteral("guid")).AsString() : QString();
}

QStringList Column(TFormSectorReestr &form, const QString &field)
{
    QStringList values;
    const int column = form.FrGrid->FindColumn(field);
    for (int r = 0; r < form.FrGrid->Model()->rowCount(); ++r)
        values << form.FrGrid->Model()->index(r, column).data().toString();
    return values;
}

// The frames of the sector dialog, in the order it stacks them.
struct TSectorDialog {
    explicit TSectorDialog(QWidget *modal)
    {
        const QList<TFrameBase *> &frames = static_cast<TFormFrameArray *>(modal)->FrArray->Frames;
        type = qobject_cast<TFrameSelectSecType *>(frames.at(0));
        number = qobject_cast<TFrameBaseEdit *>(frames.at(1));
        name = qobject_cast<TFrameBaseEdit *>(frames.at(2));
        age = qobject_cast<TFrameBaseCombo *>(frames.at(3));
        doctor = qobject_cast<TFrameSelectMADoctor *>(frames.at(5));
        dept = qobject_cast<TFrameSelectMADept *>(frames.at(6));
    }
    // Replaces the text of an edit as the user would: select all, type.
    static void Retype(TFrameBaseEdit *frame, const QString &text)
    {
        frame->EditFrame->setFocus();
        frame->EditFrame->selectAll();
        TKeyboard::Type(frame->EditFrame, text.isEmpty() ? QStringLiteral("\b") : text);
    }
    void PickType(int entry)
    {
        type->ComboBoxFrame->setCurrentIndex(entry);
        Q_EMIT type->ComboBoxFrame->activated(entry);
    }
    TFrameSelectSecType *type = nullptr;
    TFrameBaseEdit *number = nullptr;
    TFrameBaseEdit *name = nullptr;
    TFrameBaseCombo *age = nullptr;
    TFrameSelectMADoctor *doctor = nullptr;
    TFrameSelectMADept *dept = nullptr;
};

} // namespace

class TestFormSectorReestr : public QObject {
    Q_OBJECT

    TRegistryWorld m_fx;
    std::unique_ptr<TClassLpu> m_lpu;

    // The working registry on institution 5, its list on row guid.
    std::unique_ptr<TFormSectorReestr> Registry()
    {
        auto form = MakeObject<TFormSectorReestr>();
        form->SetData(&m_fx.Database());
        form->Lpu().Assign(m_lpu.get());
        return form;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        m_lpu = MakeObject<TClassLpu>(&m_fx.Database());
        m_lpu->SetQueryIndex(1);
        QVERIFY(m_lpu->Load(TDomainFixture::kLpu));
    }
    void cleanup()
    {
        m_lpu.reset();
        m_fx.Stop();
    }

    // The chooser opens on the sector asked for and gives the one confirmed.
    // clang-format off
    void chooserReturnsTheChosenSector_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");      // pressed in the list before the last key
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("chosen"); // empty: nothing comes back
        QTest::newRow("the one it opened on") << TRegistryWorld::kSecond << 0             << int(Qt::Key_F9)     << TRegistryWorld::kSecond;
        QTest::newRow("the next one")         << TRegistryWorld::kSecond << int(Qt::Key_Down) << int(Qt::Key_Return) << TRegistryWorld::kChild;
        QTest::newRow("cancelled")            << TRegistryWorld::kFirst  << int(Qt::Key_Down) << int(Qt::Key_Escape) << "";
    }
    // clang-format on
    void chooserReturnsTheChosenSector()
    {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(int, last);
        QFETCH(QString, chosen);
        TModalDriver driver;
        QString openedOn;
        bool operationsShown = true;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            auto *form = static_cast<TFormSectorReestr *>(modal);
            openedOn = CurrentGuid(*form);
            operationsShown = form->TE_BBAdd->isVisible() || form->ActionAdd->isEnabled();
            Press(Qt::Key_F2); // no operations: nothing opens
            form->FrGrid->Grid()->setFocus();
            if (key != 0)
                Press(key);
            Press(last);
        });
        const std::unique_ptr<TClassSector> sector =
            TFormSectorReestr::ChooseSector(&m_fx.Database(), *m_lpu, start, false);
        QVERIFY(!driver.TimedOut);
        QCOMPARE(driver.Handled, QStringList({"TFormSectorReestr"}));
        QCOMPARE(openedOn, start);
        QVERIFY(!operationsShown);
        QCOMPARE(sector ? sector->guid : QString(), chosen);
        if (sector)
            QCOMPARE(sector->Lpu().CodeAsInt(), TDomainFixture::kLpu);
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
    }

    // The field shows the sector chosen in the registry it opens on its own.
    void frameTakesTheChoice()
    {
        TFrameSelectSector frame;
        frame.SetData(&m_fx.Database());
        QVERIFY(frame.Sector().Load(TRegistryWorld::kChild));
        frame.UpdateView();
        TModalDriver driver;
        QString openedOn;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            auto *form = static_cast<TFormSectorReestr *>(modal);
            openedOn = CurrentGuid(*form);
            form->FrGrid->Grid()->setFocus();
            Press(Qt::Key_Up);
            Press(Qt::Key_F9);
        });
        QVERIFY(frame.Select());
        QVERIFY(!driver.TimedOut);
        QCOMPARE(openedOn, TRegistryWorld::kChild);
        QCOMPARE(frame.Sector().guid, TRegistryWorld::kSecond);
        QCOMPARE(frame.EditFrame->text(), QStringLiteral("[Терапевтический №6] ТЕРАПИЯ 6. (ВК: Взр)"));
    }

    // F4, a new number, F9: the sector gets a new GUID, its three
    // addresses follow it and the list stands on it.
    void renumberingByKeyboard()
    {
        auto form = Registry();
        TModalDriver driver;
        QString after;
        QString count;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            QCOMPARE(CurrentGuid(*form), TRegistryWorld::kFirst);
            Press(Qt::Key_F4);
            after = CurrentGuid(*form);
            count = form->FieldByName(QStringLiteral("cnt_addr")).AsString();
            Press(Qt::Key_Escape);
        });
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            TSectorDialog dialog(modal);
            QCOMPARE(dialog.number->Text(), QStringLiteral("5"));
            TSectorDialog::Retype(dialog.number, QStringLiteral("7"));
            Press(Qt::Key_F9);
        });
        form->exec();
        QVERIFY(!driver.TimedOut);
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
        QVERIFY(after != TRegistryWorld::kFirst);
        // A window that shows the sector finds it under its new GUID.
        QCOMPARE(form->RenumberedGuid(TRegistryWorld::kFirst), after);
        QCOMPARE(form->RenumberedGuid(TRegistryWorld::kSecond), TRegistryWorld::kSecond);
        QCOMPARE(count, QStringLiteral("3"));
        QCOMPARE(m_fx.Value(QStringLiteral("select idsect from ma_sector where guid='%1'").arg(after)),
                 QStringLiteral("7"));
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_addr where guid='%1'").arg(after)),
                 QStringLiteral("3"));
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_sector s where s.guid='%1' or exists "
                                           "(select * from ma_addr a where a.guid='%1')")
                                .arg(TRegistryWorld::kFirst)),
                 QStringLiteral("0"));
    }

    // Another workplace saves the sector while its dialog is open here: the
    // save is refused with the question, nothing is overwritten, and the
    // user's choice decides what the dialog shows and what a second F9
    // saves.
    // clang-format off
    void aSectorSavedElsewhereMeanwhileIsNotOverwritten_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("shown");  // the name field after the question
        QTest::addColumn<int>("last");       // pressed in the dialog then
        QTest::addColumn<QString>("stored"); // the name in the database at the end
        QTest::newRow("keep mine, save again")  << int(mrYes) << "МОЁ ИМЯ"      << int(Qt::Key_F9)     << "МОЁ ИМЯ";
        QTest::newRow("show theirs, close")     << int(mrNo)  << "ДРУГОЕ МЕСТО" << int(Qt::Key_Escape) << "ДРУГОЕ МЕСТО";
    }
    // clang-format on
    void aSectorSavedElsewhereMeanwhileIsNotOverwritten()
    {
        QFETCH(int, answer);
        QFETCH(QString, shown);
        QFETCH(int, last);
        QFETCH(QString, stored);
        m_fx.Ui().Answers.enqueue(answer);
        auto form = Registry();
        TModalDriver driver;
        QString afterQuestion;
        QString storedWhileOpen;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            Press(Qt::Key_F4);
            Press(Qt::Key_Escape);
        });
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            QVERIFY(m_fx.Run({QStringLiteral("update ma_sector set namesect='ДРУГОЕ МЕСТО' where guid='%1'")
                                  .arg(TRegistryWorld::kFirst)}));
            TSectorDialog dialog(modal);
            TSectorDialog::Retype(dialog.name, QStringLiteral("МОЁ ИМЯ"));
            Press(Qt::Key_F9);
        });
        // The dialog again, after the question.
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            TSectorDialog dialog(modal);
            afterQuestion = dialog.name->Text();
            storedWhileOpen = m_fx.Value(
                QStringLiteral("select namesect from ma_sector where guid='%1'").arg(TRegistryWorld::kFirst));
            Press(last);
        });
        form->exec();
        QVERIFY(!driver.TimedOut);
        const QStringList texts = m_fx.Ui().ShownTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(RegistryChanges::ChangedElsewhereText()), qPrintable(texts.first()));
        QVERIFY2(texts.first().contains(QStringLiteral("Сохранено там: [Терапевтический №5] ДРУГОЕ МЕСТО. (ВК: Взр)")),
                 qPrintable(texts.first()));
        QCOMPARE(storedWhileOpen, QStringLiteral("ДРУГОЕ МЕСТО"));
        QCOMPARE(afterQuestion, shown);
        QCOMPARE(
            m_fx.Value(QStringLiteral("select namesect from ma_sector where guid='%1'").arg(TRegistryWorld::kFirst)),
            stored);
    }

    // F2 and every field by the keyboard, the doctor and the department
    // chosen in their own registries.
    void addingByKeyboard()
    {
        auto form = Registry();
        TModalDriver driver;
        QString after;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            Press(Qt::Key_F2);
            after = CurrentGuid(*form);
            Press(Qt::Key_Escape);
        });
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            TSectorDialog fields(modal);
            fields.PickType(3); // 3. Врач общей практики
            TSectorDialog::Retype(fields.number, QStringLiteral("12"));
            TSectorDialog::Retype(fields.name, QStringLiteral("общая практика"));
            fields.age->SetItemIndex(2);
            fields.doctor->EditFrame->setFocus();
            Press(Qt::Key_Return);
            fields.dept->EditFrame->setFocus();
            Press(Qt::Key_Return);
            Press(Qt::Key_F9);
        });
        driver.Then([&](QWidget *modal) { // the doctors, ordered by surname: ИВАНОВ first
            Activate(modal);
            Press(Qt::Key_F9);
        });
        driver.Then([&](QWidget *modal) { // the departments: the second one
            Activate(modal);
            auto *departments = static_cast<TFormGridView *>(modal);
            departments->FrGrid->Grid()->setFocus();
            Press(Qt::Key_Down);
            Press(Qt::Key_F9);
        });
        form->exec();
        QVERIFY(!driver.TimedOut);
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
        QCOMPARE(driver.Handled, QStringList({"TFormSectorReestr", "TFormFrameArray", "TFormMADoctor", "TFormMADept"}));
        QCOMPARE(m_fx.Rows(QStringLiteral("select lpunpp,sectype_id,idsect,namesect,atp,doct_ss,dept_id,numexport "
                                          "from ma_sector where guid='%1'")
                               .arg(after)),
                 QStringList({"5|3|12|ОБЩАЯ ПРАКТИКА|2|11223344595|2|0"}));
    }

    // The type picked from its open list, the number typed after Tab lands
    // in its field, and Tab leaves the digits-only number for the name.
    void typeListThenNumberByKeys()
    {
        auto form = Registry();
        TModalDriver driver;
        int picked = -2;
        QString number;
        bool onName = false;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            Press(Qt::Key_F2);
            Press(Qt::Key_Escape);
        });
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            TSectorDialog dialog(modal);
            QCOMPARE(QApplication::focusWidget(), dialog.type->ComboBoxFrame);
            const int before = dialog.type->GetItemIndex();
            for (int key :
                 {Qt::Key_Return, Qt::Key_Down, Qt::Key_Return, Qt::Key_Tab, Qt::Key_1, Qt::Key_2, Qt::Key_Tab})
                PressInWindow(key);
            picked = dialog.type->GetItemIndex() - before;
            number = dialog.number->Text();
            onName = QApplication::focusWidget() == dialog.name->EditFrame;
            Press(Qt::Key_Escape);
        });
        form->exec();
        QVERIFY(!driver.TimedOut);
        QCOMPARE(picked, 1);
        QCOMPARE(number, QStringLiteral("12"));
        QVERIFY(onName);
    }

    // The dialog stays open with the reason: the sector's own checks, a
    // number taken by another sector, text the database cannot hold.
    // clang-format off
    void dialogSaysWhyNot_data()
    {
        QTest::addColumn<QString>("start");  // the row changed; empty: a new sector
        QTest::addColumn<int>("type");       // entry of the type list; -1: as it is
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("age");        // -1: as it is
        QTest::addColumn<QString>("message");
        QTest::newRow("sector checks")    << QString() << 2 << "9" << "ДЕТИ" << 0
            << "[C3].[Не указан участковый врач.]\r\n[C4].[Не указано подразделение ЛПУ.]\r\n"
               "[C6].[Несовместимые тип и возрастная категория участка.]";
        QTest::newRow("forbidden type")   << TRegistryWorld::kSecond << 6 << "6" << "ТЕРАПИЯ 6" << -1
            << "[C2].[Данный тип участка запрещен для внесения.]";
        QTest::newRow("number taken")     << TRegistryWorld::kSecond << -1 << "5" << "ТЕРАПИЯ 6" << -1
            << "Не удалось вставить\\изменить запись!!!\r\nВ ЛПУ уже есть участок этого типа с номером 5.";
        QTest::newRow("not in cp1251")    << TRegistryWorld::kSecond << -1 << "6" << "ТЕРАПИЯ 中" << -1
            << "В поле \"Наимен-е\" есть знаки, которых нет в кодировке Windows-1251.";
    }
    // clang-format on
    void dialogSaysWhyNot()
    {
        QFETCH(QString, start);
        QFETCH(int, type);
        QFETCH(QString, number);
        QFETCH(QString, name);
        QFETCH(int, age);
        QFETCH(QString, message);
        const QStringList before = m_fx.Everything();
        auto form = Registry();
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            if (!start.isEmpty()) {
                form->FrGrid->OpenAt({start});
                Press(Qt::Key_F4);
            } else {
                Press(Qt::Key_F2);
            }
            Press(Qt::Key_Escape);
        });
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            TSectorDialog dialog(modal);
            if (type >= 0)
                dialog.PickType(type);
            TSectorDialog::Retype(dialog.number, number);
            TSectorDialog::Retype(dialog.name, name);
            if (age >= 0)
                dialog.age->SetItemIndex(age);
            Press(Qt::Key_F9);
        });
        QString kept;
        driver.Then([&](QWidget *modal) { // shown again with what was typed
            Activate(modal);
            kept = TSectorDialog(modal).name->Text();
            Press(Qt::Key_Escape);
        });
        form->exec();
        QVERIFY(!driver.TimedOut);
        const QVector<TShownItem> &shown = m_fx.Ui().Shown;
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, QStringLiteral("Ошибка"));
        QVERIFY2(shown.first().text.startsWith(message), qPrintable(shown.first().text));
        QCOMPARE(kept, name);
        QCOMPARE(m_fx.Everything(), before);
    }

    // F3 asks; Yes deletes the sector with its addresses, No keeps both.
    // clang-format off
    void deletingByKeyboard_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("sectors");
        QTest::addColumn<QString>("addresses");
        QTest::newRow("yes") << int(mrYes) << "3" << "4";
        QTest::newRow("no")  << int(mrNo)  << "4" << "7";
    }
    // clang-format on
    void deletingByKeyboard()
    {
        QFETCH(int, answer);
        QFETCH(QString, sectors);
        QFETCH(QString, addresses);
        m_fx.Ui().Answers.enqueue(answer);
        auto form = Registry();
        TModalDriver driver;
        QStringList shownAfter;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            Press(Qt::Key_F3);
            shownAfter = Column(*form, QStringLiteral("namesect"));
            Press(Qt::Key_Escape);
        });
        form->exec();
        QVERIFY(!driver.TimedOut);
        QCOMPARE(m_fx.Ui().ShownTexts(),
                 QStringList({"Выбран для удаления участок:\r\n\"ТЕРАПИЯ 5\"\r\nПри удалении участка будут удалены "
                              "все его\r\nранее определенные связи c адресами.\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"}));
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_sector where lpunpp=5")), sectors);
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_addr")), addresses);
        QCOMPARE(shownAfter.size(), sectors.toInt());
    }

    // The type list restricts the rows; its first entry lifts it.
    void typeRestriction()
    {
        auto form = Registry();
        TModalDriver driver;
        QStringList seen;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            seen << Column(*form, QStringLiteral("namesect")).join(QLatin1Char(','));
            auto pick = [&](int entry) {
                form->AF_FrSecType->ComboBoxFrame->setCurrentIndex(entry);
                Q_EMIT form->AF_FrSecType->ComboBoxFrame->activated(entry);
                seen << Column(*form, QStringLiteral("namesect")).join(QLatin1Char(','));
            };
            pick(2);
            pick(0);
            seen << form->AF_FrSecType->ComboBoxFrame->itemText(0);
            Press(Qt::Key_Escape);
        });
        form->exec();
        QVERIFY(!driver.TimedOut);
        QCOMPARE(seen, QStringList({"ТЕРАПИЯ 5,ТЕРАПИЯ 6,ПЕДИАТРИЯ 1,ПЕДИАТРИЯ 2", "ПЕДИАТРИЯ 1,ПЕДИАТРИЯ 2",
                                    "ТЕРАПИЯ 5,ТЕРАПИЯ 6,ПЕДИАТРИЯ 1,ПЕДИАТРИЯ 2", "ВСЕ ТИПЫ УЧАСТКОВ"}));
    }

    void noInstitutionClosesAtOnce()
    {
        auto form = MakeObject<TFormSectorReestr>();
        form->SetData(&m_fx.Database());
        QCOMPARE(form->exec(), int(mrCancel));
        QCOMPARE(m_fx.Ui().ShownTexts(), QStringList({"Не выбрано ЛПУ!!!"}));
    }
};

QTEST_MAIN(TestFormSectorReestr)
#include "tst_FormSectorReestr.moc"
