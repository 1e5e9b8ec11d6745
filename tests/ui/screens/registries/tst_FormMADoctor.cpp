// The doctor registry driven by the keyboard over a real database: adding
// with the entity's checks answered through the user seam, a new insurance
// number that the sectors follow, and deleting a doctor the sectors use.

#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassMADoctorUnit.h"
#include "domain/RegistryChangesUnit.h"
#include "support/KeyboardUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/RegistryWorldUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/screens/registries/FormMADoctorUnit.h"

#include <QApplication>
#include <QClipboard>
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

// Replaces the text of an edit as the user would; "\x16" pastes.
void Retype(TFrameBaseEdit *frame, const QString &text)
{
    frame->EditFrame->setFocus();
    frame->EditFrame->selectAll();
    TKeyboard::Type(frame->EditFrame, text.isEmpty() ? QStringLiteral("\b") : text);
}

QString YearsAgo(int years)
{
    return QDate::currentDate().addYears(-years).addDays(-10).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

class TestFormMADoctor : public QObject {
    Q_OBJECT

    TRegistryWorld m_fx;
    std::unique_ptr<TClassLpu> m_lpu;

    std::unique_ptr<TFormMADoctor> Registry()
    {
        auto form = MakeObject<TFormMADoctor>();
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

    // F2, the six fields, F9. A refusal keeps the dialog open (Esc then
    // leaves it); a warning is asked about and saved on OK.
    // clang-format off
    void addingByKeyboard_data()
    {
        QTest::addColumn<QString>("pasted"); // insurance number, pasted as the user copied it
        QTest::addColumn<QString>("fam");
        QTest::addColumn<QString>("birth");
        QTest::addColumn<int>("kval");
        QTest::addColumn<QString>("box");    // title and start of the one box shown; empty: none
        QTest::addColumn<QString>("stored"); // the new row; empty: none
        QTest::newRow("dashes and a blank") << "087-654-321 02" << "сидоров" << "01.02.1975" << 1 << ""
            << "08765432102|СИДОРОВ|АНДРЕЙ|ПАВЛОВИЧ|1975-02-01|1";
        QTest::newRow("a feldsher")         << "08765432102"    << "сидорова" << "01.02.1975" << 2 << ""
            << "08765432102|СИДОРОВА|АНДРЕЙ|ПАВЛОВИЧ|1975-02-01|2";
        QTest::newRow("too young")          << "08765432102"    << "сидоров" << YearsAgo(17) << 1
            << "Ошибка:[DR].[CL1].[Указан возраст врача <18 лет.]" << "";
        QTest::newRow("wrong check digits") << "08765432103"    << "сидоров" << "01.02.1975" << 1
            << "Ошибка:[SS].[C1].[Некорректный СНИЛС.]" << "";
        QTest::newRow("no surname")         << "08765432102"    << ""        << "01.02.1975" << 1
            << "Ошибка:Имеются пустые обязательные значения!\r\nСнилс,фамилия,имя или ДР." << "";
        QTest::newRow("number taken")       << TRegistryWorld::kNurse << "сидоров" << "01.02.1975" << 1
            << "Ошибка:Не удалось вставить\\изменить запись!!!\r\nВозможно есть дублирующее значение." << "";
        QTest::newRow("over 80, agreed")    << "08765432102"    << "сидоров" << YearsAgo(85) << 1
            << "Выбор:[DR].[W2].[Указан возраст работающего более 80 лет.]\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"
            << "08765432102|СИДОРОВ|АНДРЕЙ|ПАВЛОВИЧ|" + QDate::currentDate().addYears(-85).addDays(-10)
                   .toString(QStringLiteral("yyyy-MM-dd")) + "|1";
    }
    // clang-format on
    void addingByKeyboard()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, fam);
        QFETCH(QString, birth);
        QFETCH(int, kval);
        QFETCH(QString, box);
        QFETCH(QString, stored);
        m_fx.Ui().Answers.enqueue(mrOk); // the warning question, if any
        auto form = Registry();
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            Press(Qt::Key_F2);
            Press(Qt::Key_Escape);
        });
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            QApplication::clipboard()->setText(pasted);
            Retype(Edit(modal, 0), QStringLiteral("\x16"));
            Retype(Edit(modal, 1), fam);
            Retype(Edit(modal, 2), QStringLiteral("андрей"));
            Retype(Edit(modal, 3), QStringLiteral("павлович"));
            Retype(Edit(modal, 4), birth);
            auto *kvalFrame =
                qobject_cast<TFrameBaseCombo *>(static_cast<TFormFrameArray *>(modal)->FrArray->Frames.at(5));
            kvalFrame->SetItemIndex(kval - 1);
            Press(Qt::Key_F9);
        });
        if (stored.isEmpty())
            driver.Then([&](QWidget *modal) { // shown again after the refusal
                Activate(modal);
                Press(Qt::Key_Escape);
            });
        const QStringList doctorsBefore = m_fx.Rows(QStringLiteral("select ss from ma_doct order by ss"));
        form->exec();
        QVERIFY(!driver.TimedOut);
        const QVector<TShownItem> &shown = m_fx.Ui().Shown;
        if (box.isEmpty()) {
            QVERIFY2(shown.isEmpty(), qPrintable(m_fx.ShownText()));
        } else {
            QCOMPARE(shown.size(), 1);
            QVERIFY2((shown.first().title + QLatin1Char(':') + shown.first().text).startsWith(box),
                     qPrintable(shown.first().title + QLatin1Char(':') + shown.first().text));
        }
        const QStringList added =
            m_fx.Rows(QStringLiteral("select ss,fam,im,ot,cast(dr as varchar(10)),kval from ma_doct where ss not in "
                                     "('%1','%2')")
                          .arg(TRegistryWorld::kDoctor, TRegistryWorld::kNurse));
        QCOMPARE(added, stored.isEmpty() ? QStringList() : QStringList({stored}));
        if (stored.isEmpty())
            QCOMPARE(m_fx.Rows(QStringLiteral("select ss from ma_doct order by ss")), doctorsBefore);
    }

    // F4 on the doctor, a new insurance number: its three sectors follow,
    // the other institution's sector with the old number does not, and the
    // list stands on the changed doctor.
    void newNumberFollowsIntoSectors()
    {
        auto form = Registry();
        TModalDriver driver;
        QString current;
        QString count;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            QCOMPARE(form->FieldByName(QStringLiteral("ss")).AsString(), TRegistryWorld::kDoctor);
            Press(Qt::Key_F4);
            current = form->FieldByName(QStringLiteral("ss")).AsString();
            count = form->FieldByName(QStringLiteral("cnt_sect")).AsString();
            Press(Qt::Key_Escape);
        });
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            QCOMPARE(Edit(modal, 1)->Text(), QStringLiteral("ИВАНОВ"));
            Retype(Edit(modal, 0), QStringLiteral("08765432102"));
            Press(Qt::Key_F9);
        });
        form->exec();
        QVERIFY(!driver.TimedOut);
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
        QCOMPARE(current, QStringLiteral("08765432102"));
        QCOMPARE(count, QStringLiteral("3"));
        QCOMPARE(m_fx.Rows(QStringLiteral("select lpunpp||':'||doct_ss from ma_sector order by guid")),
                 QStringList({"5:08765432102", "5:08765432102", "5:08765432102", "5:12345678964", "12:11223344595"}));
    }

    // Another workplace saves or deletes the doctor while the dialog is
    // open: the save is refused with the reason, nothing is written over
    // the other save, and the user's answer decides what the dialog shows
    // and what a second F9 saves.
    // clang-format off
    void aDoctorSavedElsewhereMeanwhileIsNotOverwritten_data()
    {
        QTest::addColumn<QString>("elsewhere"); // what the other workplace runs
        QTest::addColumn<int>("answer");        // to the question, when asked
        QTest::addColumn<QString>("shown");     // the surname after it; empty: the dialog ended
        QTest::addColumn<int>("last");          // pressed in the dialog then
        QTest::addColumn<QString>("box");       // what the one box says besides the reason
        QTest::addColumn<QString>("stored");    // the doctor's surname at the end; empty: gone
        QTest::newRow("keep mine, save again")
            << "update ma_doct set fam='ДРУГОЕ' where ss='%1'" << int(mrYes) << "МОЯ"    << int(Qt::Key_F9)
            << "Сохранено там: ДРУГОЕ П И [%1]."                 << "МОЯ";
        QTest::newRow("show theirs, close")
            << "update ma_doct set fam='ДРУГОЕ' where ss='%1'" << int(mrNo)  << "ДРУГОЕ" << int(Qt::Key_Escape)
            << "Сохранено там: ДРУГОЕ П И [%1]."                 << "ДРУГОЕ";
        QTest::newRow("deleted there")
            << "delete from ma_doct where ss='%1'"             << int(mrYes) << ""       << 0
            << "Врач удалён на другом рабочем месте."           << "";
    }
    // clang-format on
    void aDoctorSavedElsewhereMeanwhileIsNotOverwritten()
    {
        QFETCH(QString, elsewhere);
        QFETCH(int, answer);
        QFETCH(QString, shown);
        QFETCH(int, last);
        QFETCH(QString, box);
        QFETCH(QString, stored);
        m_fx.Ui().Answers.enqueue(answer);
        auto form = Registry();
        TModalDriver driver;
        QString afterQuestion;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            QCOMPARE(form->FieldByName(QStringLiteral("ss")).AsString(), TRegistryWorld::kDoctor);
            Press(Qt::Key_F4);
            Press(Qt::Key_Escape);
        });
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            QVERIFY(m_fx.Run({elsewhere.arg(TRegistryWorld::kDoctor)}));
            Retype(Edit(modal, 1), QStringLiteral("моя"));
            Press(Qt::Key_F9);
        });
        if (!shown.isEmpty())
            driver.Then([&](QWidget *modal) { // the dialog again, after the question
                Activate(modal);
                afterQuestion = Edit(modal, 1)->Text();
                Press(last);
            });
        form->exec();
        QVERIFY(!driver.TimedOut);
        const QStringList texts = m_fx.Ui().ShownTexts();
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().startsWith(RegistryChanges::ChangedElsewhereText()), qPrintable(texts.first()));
        QVERIFY2(texts.first().contains(QString(box).replace(QStringLiteral("%1"), TRegistryWorld::kDoctor)),
                 qPrintable(texts.first()));
        QCOMPARE(afterQuestion, shown);
        QCOMPARE(m_fx.Rows(QStringLiteral("select fam from ma_doct where ss='%1'").arg(TRegistryWorld::kDoctor)),
                 stored.isEmpty() ? QStringList() : QStringList({stored}));
    }

    // F3: a doctor the sectors use is asked about with a warning and leaves
    // them without a doctor; one nobody uses gets the plain question.
    // clang-format off
    void deletingByKeyboard_data()
    {
        QTest::addColumn<QString>("prepare"); // run first
        QTest::addColumn<int>("down");     // rows below the first
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("doctors");
        QTest::addColumn<QString>("sectors"); // doct_ss of the sectors, in GUID order
        QTest::newRow("used, agreed") << "" << 0 << int(mrOk)
            << "Выбран для удаления врач:\r\n\"ИВАНОВ ПЕТР ИВАНОВИЧ [11223344595]\"\r\nДля него имеются привязки к "
               "участкам.\r\nЕсли продолжить, они будут удалены.\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"
            << int(mtWarning) << "12345678964" << "<null>,<null>,<null>,12345678964,11223344595";
        QTest::newRow("used, cancelled") << "" << 0 << int(mrCancel)
            << "Выбран для удаления врач:\r\n\"ИВАНОВ ПЕТР ИВАНОВИЧ [11223344595]\"\r\nДля него имеются привязки к "
               "участкам.\r\nЕсли продолжить, они будут удалены.\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"
            << int(mtWarning) << "11223344595,12345678964" << "11223344595,11223344595,11223344595,12345678964,11223344595";
        QTest::newRow("unused") << "update ma_sector set doct_ss='11223344595' where doct_ss='12345678964'" << 1 << int(mrOk)
            << "Выбран для удаления врач:\r\n\"ПЕТРОВА АННА СЕРГЕЕВНА [12345678964]\"\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"
            << int(mtConfirmation) << "11223344595" << "11223344595,11223344595,11223344595,11223344595,11223344595";
    }
    // clang-format on
    void deletingByKeyboard()
    {
        QFETCH(QString, prepare);
        QFETCH(int, down);
        QFETCH(int, answer);
        QFETCH(QString, question);
        QFETCH(int, kind);
        QFETCH(QString, doctors);
        QFETCH(QString, sectors);
        if (!prepare.isEmpty())
            QVERIFY2(m_fx.Run({prepare}), qPrintable(m_fx.Error));
        m_fx.Ui().Answers.enqueue(answer);
        auto form = Registry();
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            form->FrGrid->Grid()->setFocus();
            for (int i = 0; i < down; ++i)
                Press(Qt::Key_Down);
            Press(Qt::Key_F3);
            Press(Qt::Key_Escape);
        });
        form->exec();
        QVERIFY(!driver.TimedOut);
        const QVector<TShownItem> &shown = m_fx.Ui().Shown;
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().title, QStringLiteral("Внимание"));
        QCOMPARE(shown.first().text, question);
        QCOMPARE(int(shown.first().dlgType), kind);
        QCOMPARE(m_fx.Rows(QStringLiteral("select ss from ma_doct where lpunpp=5 order by ss")).join(QLatin1Char(',')),
                 doctors);
        QCOMPARE(m_fx.Rows(QStringLiteral("select doct_ss from ma_sector order by guid")).join(QLatin1Char(',')),
                 sectors);
    }

    // The registry as a chooser: positioned on the doctor asked for, it
    // gives the doctor of the row confirmed.
    void chooserReturnsTheDoctor()
    {
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            auto *form = static_cast<TFormMADoctor *>(modal);
            QCOMPARE(form->FieldByName(QStringLiteral("ss")).AsString(), TRegistryWorld::kNurse);
            QVERIFY(!form->ActionDel->isEnabled());
            Press(Qt::Key_F9);
        });
        const std::unique_ptr<TClassMADoctor> doctor =
            TFormMADoctor::OpenDoctorRegistry(&m_fx.Database(), *m_lpu, TRegistryWorld::kNurse, false);
        QVERIFY(!driver.TimedOut);
        QVERIFY(doctor);
        QCOMPARE(doctor->GetLabel(), QStringLiteral("ПЕТРОВА А С [12345678964]."));
    }
};

QTEST_MAIN(TestFormMADoctor)
#include "tst_FormMADoctor.moc"
