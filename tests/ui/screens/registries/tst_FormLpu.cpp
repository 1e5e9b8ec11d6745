/*
 * Tests the institution chooser TFormLpu against a database seeded with the three-level kTree. The
 * tests cover descending with F9 and climbing with BBBack, accepting a leaf under OnlyFundHolders,
 * a search that jumps to the found entry's level, the CBShowOnlyOMS filter, an empty table, and
 * TFrameSelectLpu taking the choice. init builds a scripted UI and a database from its template
 * for every test, and cleanup releases both. A TModalDriver acts once exec has made the form
 * modal. The result code, the "current:codes" strings and the boxes recorded by m_ui are checked
 * afterwards.
 */
#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "foundation/UiSeamUnit.h"
#include "support/KeyboardUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"
#include "ui/screens/registries/FormLpuUnit.h"
#include "ui/screens/selectors/FrameSelectLpuUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Three levels: two top entries; two territories under 1; institutions
// under territory 10 (a fund holder, a pharmacy that is none, a hospital
// outside the fund's system... see the columns) and one under 11.
// clang-format off
const QStringList kTree = {
    //           npp  prev prev2 name                     fomc master address
    QStringLiteral("1,   0,   0, 'ОБЛАСТЬ',               1,   0,     'ОБЛ'"),
    QStringLiteral("2,   0,   0, 'ГОРОД',                 1,   0,     'ГОР'"),
    QStringLiteral("10,  1,   1, 'ТЕРРИТОРИЯ СЕВЕР',      1,   0,     'СЕВ'"),
    QStringLiteral("11,  1,   1, 'ТЕРРИТОРИЯ ЮГ',         1,   0,     'ЮГ'"),
    QStringLiteral("100, 10,  10,'ПОЛИКЛИНИКА № 1',       1,   1,     'УЛ. ЛЕНИНА, 5'"),
    QStringLiteral("101, 10,  10,'АПТЕКА О''НИЛ',         0,   0,     'УЛ. МИРА, 100%'"),
    QStringLiteral("102, 10,  10,'БОЛЬНИЦА',              1,   0,     'УЛ. МИРА, 7'"),
    QStringLiteral("110, 11,  11,'ФАП ЮЖНЫЙ',             1,   1,     'С. ЮЖНОЕ'"),
};
// clang-format on

QStringList Codes(TFormLpu &form)
{
    // The npp codes of the rows the grid shows, in display order; callers join them into strings
    // such as "1,2".
    QStringList codes;
    const int column = form.FrGrid->FindColumn(QStringLiteral("npp"));
    for (int r = 0; r < form.FrGrid->Model()->rowCount(); ++r)
        codes << form.FrGrid->Model()->index(r, column).data().toString();
    return codes;
}

QString Current(TFormLpu &form)
{
    // The current record's npp, the part before the colon in the "current:codes" strings.
    return form.FieldByName(QStringLiteral("npp")).AsString();
}

// The driver acts as soon as the window is modal; keys need it active.
void Activate(QWidget *modal)
{
    modal->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(modal));
}

void Press(int key)
{
    // Goes to whatever has focus, so callers first give focus to the grid or the search edit.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
}

} // namespace

class TestFormLpu : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<TScriptedUi>();
        m_db = std::make_unique<TTestDatabase>();
        QVERIFY2(m_db->CreateFromTemplate(), qPrintable(m_db->Error));
        auto c = TClassConnectionBase::CreateFor(&m_db->Database());
        // Each kTree row is pasted as the body of the values list. The doubled apostrophe in the
        // pharmacy's name is SQL quoting, and a failed insert reports the connection's error text.
        for (const QString &row : kTree)
            QVERIFY2(c->ExecuteDirect(QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,fomc,master,adress) "
                                                     "values (%1)")
                                          .arg(row)),
                     qPrintable(c->Errors().GetText()));
        // Committed before any form reads the table.
        QVERIFY(c->Commit());
    }
    void cleanup()
    {
        // Released in reverse order of creation: database first, then the scripted UI.
        m_db.reset();
        m_ui.reset();
    }

    // OK on an entry with children descends, "Назад" climbs, and at the top
    // "Назад" does nothing.
    void walksTheTree()
    {
        TFormLpu form;
        form.SetData(&m_db->Database());
        // Starting at 1 shows the top level, 1 and 2, with 1 current, hence the first "1:1,2".
        form.Lpu().Load(1);
        TModalDriver driver;
        QStringList seen;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            auto look = [&] { seen << Current(form) + QLatin1Char(':') + Codes(form).join(QLatin1Char(',')); };
            look();
            Press(Qt::Key_F9); // 1 has children: into them
            look();
            Press(Qt::Key_F9); // 10 has children too
            look();
            // After two descents the title carries the name of territory 10, whose children are
            // listed.
            seen << form.windowTitle();
            form.BBBack->click();
            look();
            form.BBBack->click();
            look();
            form.BBBack->click(); // at the top: stays
            look();
            Press(Qt::Key_Escape);
        });
        // Escape is expected to end exec with mrCancel; walking the tree never accepts.
        QCOMPARE(form.exec(), int(mrCancel));
        QVERIFY(!driver.TimedOut);
        QCOMPARE(seen, QStringList({"1:1,2", "10:10,11", "100:100,101,102", "Справочник ЛПУ.  ТЕРРИТОРИЯ СЕВЕР",
                                    "10:10,11", "1:1,2", "1:1,2"}));
    }

    // clang-format off
    void returnsOnlyALeaf_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<bool>("onlyFundHolders");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("fund holder")             << 100 << true  << true  << "";
        // 101 has neither fomc nor master set, and with the rule on it is refused with a box while
        // the form stays open.
        QTest::newRow("not a fund holder")       << 101 << true  << false << "Можно выбрать только ЛПУ-фондодержателя!";
        QTest::newRow("any leaf without the rule")<< 101 << false << true  << "";
    }
    // clang-format on
    void returnsOnlyALeaf()
    {
        QFETCH(int, start);
        QFETCH(bool, onlyFundHolders);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        TFormLpu form;
        form.SetData(&m_db->Database());
        form.OnlyFundHolders = onlyFundHolders;
        form.Lpu().Load(start);
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            form.FrGrid->Grid()->setFocus();
            Press(Qt::Key_Return);
            // After a refused Return the form is still visible, and Escape closes it so exec
            // returns mrCancel.
            if (form.isVisible())
                Press(Qt::Key_Escape);
        });
        QCOMPARE(form.exec(), accepted ? int(mrOk) : int(mrCancel));
        QVERIFY(!driver.TimedOut);
        if (accepted)
            QCOMPARE(form.Lpu().CodeAsInt(), start);
        const QStringList boxes = m_ui->ShownTexts();
        // Exactly one box when the choice is refused, none when it is accepted.
        QCOMPARE(boxes.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(boxes.first().contains(message), qPrintable(boxes.first()));
    }

    // clang-format off
    void searchMovesToTheLevel_data()
    {
        // Index into CBFind; the row names use 0 for the code, 1 for the name and 2 for the
        // address.
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("level");
        // In the code field only digits are kept, so "1 0 2x" becomes 102 and its level
        // 100,101,102 is shown.
        QTest::newRow("code, digits only")   << 0 << "1 0 2x"  << "102"       << "102:100,101,102";
        QTest::newRow("name with apostrophe")<< 1 << "о'нил"   << "О'НИЛ"     << "101:100,101,102";
        // The double space collapses and the text is upper-cased, finding 110, alone under
        // territory 11.
        QTest::newRow("two words of a name") << 1 << "фап  юж" << "ФАП ЮЖ"    << "110:110";
        QTest::newRow("percent in address")  << 2 << "100%"    << "100%"      << "101:100,101,102";
        // "%" is matched as a character, finds nothing and ends like "ЯЯЯ" at the top level with 1
        // current.
        QTest::newRow("percent is no joker") << 1 << "%"       << "%"         << "1:1,2";
        QTest::newRow("nothing found")       << 1 << "ЯЯЯ"     << "ЯЯЯ"       << "1:1,2";
    }
    // clang-format on
    void searchMovesToTheLevel()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, level);
        TFormLpu form;
        form.SetData(&m_db->Database());
        // Starting at 11, whose level is 10,11, so every expected level differs from the start.
        form.Lpu().Load(11);
        TModalDriver driver;
        QString seen;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            form.FrFilter->CBFind->setCurrentIndex(field);
            form.FrFilter->EditFind->setFocus();
            TKeyboard::Type(form.FrFilter->EditFind, typed);
            Press(Qt::Key_Return);
            seen = Current(form) + QLatin1Char(':') + Codes(form).join(QLatin1Char(','));
            // The edit shows the search text as normalised: upper case, collapsed spaces, digits
            // only for a code.
            QCOMPARE(form.FrFilter->EditFind->text(), shown);
            Press(Qt::Key_Escape);
        });
        form.exec();
        QVERIFY(!driver.TimedOut);
        QCOMPARE(seen, level);
        // No message box, not even when nothing is found.
        QVERIFY2(m_ui->ShownTexts().isEmpty(), qPrintable(m_ui->ShownTexts().join(QLatin1Char('|'))));
    }

    // Only the top levels and the institutions in the fund's system.
    void onlyFundSystem()
    {
        TFormLpu form;
        form.SetData(&m_db->Database());
        // Starting at 100, level 100,101,102. With the box on, only 100 and 102 remain, the two
        // with fomc 1; turning it off brings 101 back.
        form.Lpu().Load(100);
        TModalDriver driver;
        QStringList seen;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            form.CBShowOnlyOMS->click();
            seen << Codes(form).join(QLatin1Char(','));
            form.CBShowOnlyOMS->click();
            seen << Codes(form).join(QLatin1Char(','));
            Press(Qt::Key_Escape);
        });
        form.exec();
        QVERIFY(!driver.TimedOut);
        QCOMPARE(seen, QStringList({"100,102", "100,101,102"}));
    }

    void emptyTableClosesTheChooser()
    {
        auto c = TClassConnectionBase::CreateFor(&m_db->Database());
        // Every row deleted, so the chooser has nothing to show.
        QVERIFY(c->ExecuteDirect(QStringLiteral("delete from lpu")));
        QVERIFY(c->Commit());
        TFormLpu form;
        form.SetData(&m_db->Database());
        // There is no driver here, so exec has to return on its own, with mrCancel and one box.
        QCOMPARE(form.exec(), int(mrCancel));
        const QStringList boxes = m_ui->ShownTexts();
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().contains(QStringLiteral("Не заполнены данные ЛПУ!!!")));
    }

    // The frame opens the chooser at its institution and takes the choice.
    void frameTakesTheChoice()
    {
        TFrameSelectLpu frame;
        frame.SetData(&m_db->Database());
        frame.OnlyFundHolders = true;
        // The chooser opens on 102 among 100,101,102; two Up presses reach 100, and F9 accepts it.
        frame.SetLpuCode(QStringLiteral("102"));
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            auto *form = static_cast<TFormLpu *>(modal);
            form->FrGrid->Grid()->setFocus();
            Press(Qt::Key_Up);
            Press(Qt::Key_Up); // 100, the fund holder among the siblings
            Press(Qt::Key_F9);
        });
        // Select is true when the chooser was accepted, and the frame then holds the chosen code.
        QVERIFY(frame.Select());
        QVERIFY(!driver.TimedOut);
        QCOMPARE(frame.GetLpuCode(), QStringLiteral("100"));
        // The frame's edit shows the chosen entry's DisplayText.
        QCOMPARE(frame.EditFrame->text(), frame.Lpu().DisplayText);
        QVERIFY(frame.EditFrame->text().contains(QStringLiteral("ПОЛИКЛИНИКА")));
    }

private:
    // Rebuilt in init and reset in cleanup.
    std::unique_ptr<TScriptedUi> m_ui;
    std::unique_ptr<TTestDatabase> m_db;
};

QTEST_MAIN(TestFormLpu)
#include "tst_FormLpu.moc"
