/*
 * Tests a grid chooser form by driving it with keys through its modal loop. A small subclass sets
 * the form's statement, key field, order and two parallel search lists. initTestCase builds one
 * database with a four-row table that every test shares. Each test builds the form, hands
 * TModalDriver a callback that sends keys to the focused widget, and then runs exec. After exec
 * returns, it checks the result code and the values the callback captured.
 */
#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "foundation/UiSeamUnit.h"
#include "support/KeyboardUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/framework/list/FormGridViewUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {

// A chooser as a registry configures one: a statement, columns, keys and
// two search fields.
class TFormNames : public TFormGridView {
public:
    explicit TFormNames(TComponent *component)
    {
        SetVersion(QStringLiteral("TFormNames"), QStringLiteral("1.0.0.1"), QStringLiteral("01.01.2021\\01.01.2021"));
        SetData(component);
        FrGrid->SetSQL(QStringLiteral("select id, name from t_names where 1=1"));
        FrGrid->SetKeyFields({QStringLiteral("id")});
        FrGrid->SetOrderBy(QStringLiteral("1"));
        // The three filter lists are parallel by index. Index 0 searches name with "starting" and
        // index 1 searches id with "equal"; enterInTheListIsOk switches to index 1.
        FrFilter->SetFilterCaptions({QStringLiteral("По наименованию"), QStringLiteral("По коду")});
        FrFilter->SetFilterFields({QStringLiteral("name"), QStringLiteral("id")});
        FrFilter->SetFilterKinds({QStringLiteral("starting"), QStringLiteral("equal")});
    }
};

// The driver acts as soon as the window is modal; keys need it active.
void Activate(QWidget *modal)
{
    modal->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(modal));
}

// Sends the key to whichever widget holds focus, so a test follows focus as the form moves it. A
// failing QVERIFY returns only from this helper, and the failure is still recorded for the running
// test.
void Press(int key)
{
    QWidget *target = QApplication::focusWidget();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key));
}

} // namespace

class TestFormGridView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_ui = std::make_unique<TScriptedUi>();
        m_db = std::make_unique<TTestDatabase>();
        QVERIFY2(m_db->CreateFromTemplate(), qPrintable(m_db->Error));
        auto c = TClassConnectionBase::CreateFor(&m_db->Database());
        // The table is committed before the insert so the insert can use it; rdb$database in the
        // next statement shows the database is Firebird.
        QVERIFY(c->ExecuteDirect(QStringLiteral("create table t_names (id integer not null, name varchar(60))")));
        QVERIFY(c->Commit());
        // Three names start with Б (ids 1 to 3) and one with Д (id 4). The row counts and chosen
        // ids in the tests depend on this.
        QVERIFY(c->ExecuteDirect(
            QStringLiteral("insert into t_names select 1, cast('БЕРЁЗА' as varchar(20)) from rdb$database union all "
                           "select 2, 'БУК' from rdb$database union all "
                           "select 3, 'БАОБАБ' from rdb$database union all "
                           "select 4, 'ДУБ' from rdb$database")));
        QVERIFY(c->Commit());
    }
    void cleanupTestCase()
    {
        m_db.reset();
        m_ui.reset();
    }

    // Filter, Enter into the list, an arrow, F9: the chosen row comes back.
    void keyboardAloneChoosesARow()
    {
        TFormNames form(&m_db->Database());
        TModalDriver driver;
        QString focusAfterEnter;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            QCOMPARE(QApplication::focusWidget(), form.FrFilter->EditFind);
            // A lowercase "б" against uppercase names: the check of three rows below shows the
            // "starting" search ignores case.
            TKeyboard::Type(form.FrFilter->EditFind, QStringLiteral("б"));
            Press(Qt::Key_Return);
            // Only the class name is kept, because the widget itself is checked after exec has
            // returned.
            focusAfterEnter = QString::fromLatin1(QApplication::focusWidget()->metaObject()->className());
            // The search leaves ids 1, 2 and 3 in order by the first column. One Down from the
            // first row lands on id 2, the id checked below.
            Press(Qt::Key_Down);
            Press(Qt::Key_F9);
        });
        // exec blocks until the form closes, and the driver's callback runs inside that loop. For
        // that reason, values the callback sees are stored and compared only here.
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(!driver.TimedOut);
        QCOMPARE(focusAfterEnter, QStringLiteral("TGridView"));
        QCOMPARE(form.FrGrid->Model()->rowCount(), 3);
        QCOMPARE(form.FieldByName(QStringLiteral("id")).AsString(), QStringLiteral("2"));
    }

    // Enter in the list is OK too; F8 and a second search field.
    void enterInTheListIsOk()
    {
        TFormNames form(&m_db->Database());
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            // The popup is closed and the second field is chosen directly; only F8 opening the
            // list is checked by keys.
            Press(Qt::Key_F8); // the list of search fields opens
            QVERIFY(form.FrFilter->CBFind->view()->isVisible());
            form.FrFilter->CBFind->hidePopup();
            form.FrFilter->CBFind->setCurrentIndex(1);
            form.FrFilter->EditFind->setFocus();
            TKeyboard::Type(form.FrFilter->EditFind, QStringLiteral("4"));
            // With field id and kind "equal", the "4" left in the list only row 4, whose name ДУБ
            // is checked after exec.
            Press(Qt::Key_F7);
            // Focus is put on the grid so that Return reaches the list, where it accepts, rather
            // than the search edit.
            form.FrGrid->Grid()->setFocus();
            Press(Qt::Key_Return);
        });
        QCOMPARE(form.exec(), int(QDialog::Accepted));
        QVERIFY(!driver.TimedOut);
        QCOMPARE(form.FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("ДУБ"));
    }

    void escReturnsNothing()
    {
        TFormNames form(&m_db->Database());
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            form.FrGrid->Grid()->setFocus();
            Press(Qt::Key_Escape);
        });
        // Esc gives mrCancel, so the result is compared with that and not with QDialog::Rejected.
        QCOMPARE(form.exec(), int(mrCancel));
        QVERIFY(!driver.TimedOut);
    }

    // OK on an empty list does nothing; F6 brings every row back.
    void okNeedsARow()
    {
        TFormNames form(&m_db->Database());
        TModalDriver driver;
        bool stayedOpen = false;
        int rowsAfterClear = -1;
        driver.Then([&](QWidget *modal) {
            Activate(modal);
            // "я" starts no name, so the list is empty when F9 is pressed. stayedOpen records that
            // OK left the form open.
            TKeyboard::Type(form.FrFilter->EditFind, QStringLiteral("я"));
            Press(Qt::Key_Return);
            Press(Qt::Key_F9);
            stayedOpen = form.isVisible() && form.FrGrid->Model()->rowCount() == 0;
            // F6 clears the search: all four rows come back and the edit is emptied, both checked
            // after exec.
            Press(Qt::Key_F6);
            rowsAfterClear = form.FrGrid->Model()->rowCount();
            Press(Qt::Key_Escape);
        });
        QCOMPARE(form.exec(), int(mrCancel));
        QVERIFY(!driver.TimedOut);
        QVERIFY(stayedOpen);
        QCOMPARE(rowsAfterClear, 4);
        QVERIFY(form.FrFilter->EditFind->text().isEmpty());
    }

private:
    // Both objects live for the whole run and are released in cleanupTestCase.
    std::unique_ptr<TScriptedUi> m_ui;
    std::unique_ptr<TTestDatabase> m_db;
};

QTEST_MAIN(TestFormGridView)
#include "tst_FormGridView.moc"
