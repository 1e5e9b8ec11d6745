// The department registry driven by the keyboard over a real database:
// codes written as plain numbers, a new code that the sectors follow, and
// deleting a department the sectors use.

#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassMADeptUnit.h"
#include "domain/RegistryChangesUnit.h"
#include "support/KeyboardUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/RegistryWorldUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/screens/registries/FormMADeptUnit.h"

#include <QApplication>
#include <QLineEdit>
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

TFrameBaseEdit *Edit(QWidget *modal, int index)
{
    return qobject_cast<TFrameBaseEdit *>(static_cast<TFormFrameArray *>(modal)->FrArray->Frames.at(index));
}

void Retype(TFrameBaseEdit *frame, const QString &text)
{
    frame->EditFrame->setFocus();
    frame->EditFrame->selectAll();
    TKeyboard::Type(frame->EditFrame, text.isEmpty() ? QStringLiteral("\b") : text);
}

} // namespace

class TestFormMADept : public QObject {
    Q_OBJECT

    TRegistryWorld m_fx;
    std::unique_ptr<TClassLpu> m_lpu;

    std::unique_ptr<TFormMADept> Registry()
    {
        auto form = MakeObject<TFormMADept>();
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

    // F2, code and name, F9; a refusal keeps the dialog open.
    // clang-format off
    void addingByKeyboard_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("box");    // the one box shown; empty: none
        QTest::addColumn<QString>("stored"); // the new row; empty: none
        QTest::newRow("leading zeros")     << "007" << "  Хирургия О'Нила " << "" << "7|Хирургия О'Нила";
        QTest::newRow("zero is no code")   << "000" << "Хирургия"
            << "Имеются пустые обязательные значения!\r\nКод(число) и наименование." << "";
        QTest::newRow("no name")           << "7"   << "  "
            << "Имеются пустые обязательные значения!\r\nКод(число) и наименование." << "";
        QTest::newRow("code taken")        << "01"  << "Хирургия"
            << "Не удалось вставить\\изменить запись!!!\r\nВозможно есть дублирующее значение." << "";
        QTest::newRow("not in cp1251")     << "7"   << "Хирургия ✓"
            << "В поле \"Наимен-е\" есть знаки, которых нет в кодировке Windows-1251.\r\n"
               "База данных не может их сохранить: замените или удалите их." << "";
    }
    // clang-format on
    void addingByKeyboard()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, box);
        QFETCH(QString, stored);
        auto form = Registry();
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            Press(Qt::Key_F2);
            Press(Qt::Key_Escape);
        });
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            Retype(Edit(modal, 0), code);
            Retype(Edit(modal, 1), name);
            Press(Qt::Key_F9);
        });
        if (stored.isEmpty())
            driver.Then([&](QWidget *modal) {
                Activate(modal);
                Press(Qt::Key_Escape);
            });
        form->exec();
        QVERIFY(!driver.TimedOut);
        QCOMPARE(m_fx.Ui().ShownTexts(), box.isEmpty() ? QStringList() : QStringList({box}));
        QCOMPARE(m_fx.Rows(QStringLiteral("select dept_id,name from ma_dept where dept_id not in ('1','2')")),
                 stored.isEmpty() ? QStringList() : QStringList({stored}));
    }

    // F4 on department 1, code 7: its two sectors follow, the other
    // institution's sector with code 1 does not.
    void newCodeFollowsIntoSectors()
    {
        auto form = Registry();
        TModalDriver driver;
        QString current;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            // The list has no order of its own.
            form->FrGrid->OpenAt({QStringLiteral("5"), QStringLiteral("1")});
            QCOMPARE(form->FieldByName(QStringLiteral("dept_id")).AsString(), QStringLiteral("1"));
            QCOMPARE(form->FieldByName(QStringLiteral("cnt_sect")).AsString(), QStringLiteral("2"));
            Press(Qt::Key_F4);
            current = form->FieldByName(QStringLiteral("dept_id")).AsString();
            Press(Qt::Key_Escape);
        });
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            Retype(Edit(modal, 0), QStringLiteral("7"));
            Press(Qt::Key_F9);
        });
        form->exec();
        QVERIFY(!driver.TimedOut);
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
        QCOMPARE(current, QStringLiteral("7"));
        QCOMPARE(m_fx.Rows(QStringLiteral("select lpunpp||':'||dept_id from ma_sector order by guid")),
                 QStringList({"5:7", "5:7", "5:2", "5:2", "12:1"}));
    }

    // Another workplace renames or deletes department 1 while its dialog is
    // open: the save is refused with the reason and writes nothing over it.
    // clang-format off
    void aDepartmentSavedElsewhereMeanwhileIsNotOverwritten_data()
    {
        QTest::addColumn<QString>("elsewhere"); // what the other workplace runs
        QTest::addColumn<QString>("shown");     // the name after the question; empty: the dialog ended
        QTest::addColumn<QString>("box");       // what the one box says besides the reason
        QTest::addColumn<QString>("stored");    // the name at the end; empty: gone
        QTest::newRow("show theirs")
            << "update ma_dept set name='Там' where lpunpp=5 and dept_id='1'" << "Там"
            << "Сохранено там: [1] Там."                                    << "Там";
        QTest::newRow("deleted there")
            << "delete from ma_dept where lpunpp=5 and dept_id='1'"           << ""
            << "Подразделение удалено на другом рабочем месте."             << "";
    }
    // clang-format on
    void aDepartmentSavedElsewhereMeanwhileIsNotOverwritten()
    {
        QFETCH(QString, elsewhere);
        QFETCH(QString, shown);
        QFETCH(QString, box);
        QFETCH(QString, stored);
        m_fx.Ui().Answers.enqueue(mrNo);
        auto form = Registry();
        TModalDriver driver;
        QString afterQuestion;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            form->FrGrid->OpenAt({QStringLiteral("5"), QStringLiteral("1")});
            Press(Qt::Key_F4);
            Press(Qt::Key_Escape);
        });
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            QVERIFY(m_fx.Run({elsewhere}));
            Retype(Edit(modal, 1), QStringLiteral("Здесь"));
            Press(Qt::Key_F9);
        });
        if (!shown.isEmpty())
            driver.Then([&](QWidget *modal) {
                Activate(modal);
                afterQuestion = Edit(modal, 1)->Text();
                Press(Qt::Key_Escape);
            });
        form->exec();
        QVERIFY(!driver.TimedOut);
        const QStringList texts = m_fx.Ui().ShownTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(RegistryChanges::ChangedElsewhereText()), qPrintable(texts.first()));
        QVERIFY2(texts.first().contains(box), qPrintable(texts.first()));
        QCOMPARE(afterQuestion, shown);
        QCOMPARE(m_fx.Rows(QStringLiteral("select name from ma_dept where lpunpp=5 and dept_id='1'")),
                 stored.isEmpty() ? QStringList() : QStringList({stored}));
    }

    // F3 on a department the sectors use: the warning, then the sectors are
    // left without a department.
    void deletingAUsedDepartment()
    {
        m_fx.Ui().Answers.enqueue(mrOk);
        auto form = Registry();
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            form->FrGrid->OpenAt({QStringLiteral("5"), QStringLiteral("2")});
            Press(Qt::Key_F3);
            Press(Qt::Key_Escape);
        });
        form->exec();
        QVERIFY(!driver.TimedOut);
        const QVector<TShownItem> &shown = m_fx.Ui().Shown;
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, QStringLiteral("Внимание"));
        QCOMPARE(shown.first().dlgType, mtWarning);
        QCOMPARE(shown.first().text,
                 QStringLiteral("Выбрано для удаления подразделение:\r\n\"2. Детское отделение\r\nДля него имеются "
                                "привязки к участкам.\r\nЕсли продолжить, они будут удалены.\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"));
        QCOMPARE(m_fx.Rows(QStringLiteral("select dept_id from ma_dept")), QStringList({"1"}));
        QCOMPARE(m_fx.Rows(QStringLiteral("select lpunpp||':'||coalesce(dept_id,'-') from ma_sector order by guid")),
                 QStringList({"5:1", "5:1", "5:-", "5:-", "12:1"}));
    }

    void noInstitutionClosesAtOnce()
    {
        auto form = MakeObject<TFormMADept>();
        form->SetData(&m_fx.Database());
        QCOMPARE(form->exec(), int(mrCancel));
        QCOMPARE(m_fx.Ui().ShownTexts(), QStringList({"Не выбрано ЛПУ!!!"}));
    }
};

QTEST_MAIN(TestFormMADept)
#include "tst_FormMADept.moc"
