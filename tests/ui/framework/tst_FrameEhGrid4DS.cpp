/*
 * Runs a TFrameEhGrid4DS against a scratch database that holds a numbered table, and checks the
 * frame's main behaviours: how it builds its statement from a base text, where parts, a filter and
 * an order clause; how it binds values; how it keeps the current row across re-queries; how it
 * fetches in pages; and how it marks rows, colours cells and reports failures. TGridFixture
 * creates the database and a shown frame, and each slot then configures that frame and drives it
 * through its commands, the mouse or the keyboard. TScriptedUi records every dialog the frame
 * raises in Shown and answers from its Inputs, Files and Answers queues, so an empty Shown proves
 * that no box appeared. The export tests put lambdas into the global TGridExport writer and opener
 * hooks and clear them to nullptr afterwards.
 */
#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/memory/MemTableUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/ColorNameUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridHeaderViewUnit.h"
#include "ui/framework/grid/GridViewUnit.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QToolBar>
#include <QtTest>

#include <sys/stat.h>

namespace {

// Rows 1..count of t_grid: id, a name, a status among three, and a group
// for ordering; the colour columns stay empty unless a test fills them.
bool FillTable(TIBDatabase &db, int count, QString *error)
{
    // The connection is made over the fixture's database. The table is created and committed
    // first, then filled by one insert and committed again. The && chain stops at the first step
    // that fails.
    auto c = TClassConnectionBase::CreateFor(&db);
    // The recursive r yields 0..999, and its cross join with itself, a.i * 1000 + b.i + 1, covers
    // 1..1,000,000, so count must not exceed a million. Each n gets its status from n mod 3 (0
    // 'новая', 1 'принята', 2 'отказ') and grp = n mod 4. For example, n = 7 gets 'принята' and
    // grp 3; the selection and auto-filter tests rely on these values.
    const bool ok =
        c->ExecuteDirect(QStringLiteral("create table t_grid (id integer not null primary key, name varchar(40), "
                                        "status varchar(20), grp integer)")) &&
        c->Commit() &&
        c->ExecuteDirect(QStringLiteral("insert into t_grid (id, name, status, grp) "
                                        "with recursive r (i) as (select 0 from rdb$database union all "
                                        "select i + 1 from r where i < 999) "
                                        "select n, 'Имя ' || n, case mod(n, 3) when 0 then 'новая' "
                                        "when 1 then 'принята' else 'отказ' end, mod(n, 4) "
                                        "from (select a.i * 1000 + b.i + 1 n from r a cross join r b) "
                                        "where n <= %1")
                             .arg(count)) &&
        c->Commit();
    // The engine's message is copied only when the caller passed somewhere to put it; with a null
    // error the text is dropped and only false comes back.
    if (!ok && error)
        *error = c->Errors().GetText();
    return ok;
}

// The constant 1=1 lets every condition the frame appends begin with "and". The composition tests
// compare the frame's output against this exact text, blanks included.
const QString kBase = QStringLiteral("select id, name, status, grp from t_grid where 1=1");

// A frame on a fresh database with count rows, shown at a size that holds
// about twenty rows, so that only the first screen is fetched at first.
struct TGridFixture {
    // Created from a template in Init. Its Error explains a failed creation, and its Folder()
    // gives the directory under which the export tests place their files.
    TTestDatabase db;
    std::unique_ptr<TFrameEhGrid4DS> frame;
    // Set by Init at the step that failed, so the tests can pass it to QVERIFY2 as the failure
    // message.
    QString error;

    // Runs in this order: database, table, frame shown and exposed, then SetData. It returns false
    // at the first step that fails, with error saying which one. The frame owns no data source
    // until the last step.
    bool Init(int count)
    {
        if (!db.CreateFromTemplate()) {
            error = db.Error;
            return false;
        }
        if (!FillTable(db.Database(), count, &error))
            return false;
        frame = MakeObject<TFrameEhGrid4DS>();
        frame->resize(640, 420);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) {
            error = QStringLiteral("frame not exposed");
            return false;
        }
        frame->SetData(&db.Database());
        return true;
    }
    // Columns are given in result order, so view column n is result position n + 1 here. The key
    // field id is what row keeping, OpenAt and the :id binding in ExecForSelected work from.
    void Configure(const QString &sql = kBase)
    {
        frame->SetSQL(sql);
        frame->SetColumns(
            {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("status"), QStringLiteral("grp")});
        frame->SetTitles(
            {QStringLiteral("Код"), QStringLiteral("Имя"), QStringLiteral("Статус"), QStringLiteral("Группа")});
        frame->SetKeyFields({QStringLiteral("id")});
    }
    // Ordered by id, through the frame's own order clause.
    void ConfigureOrdered()
    {
        // ComposeStatement(false) builds the text with the " order by 1" clause. Every test that
        // uses this helper calls OpenList itself afterwards.
        Configure();
        frame->SetOrderBy(QStringLiteral("1"));
        frame->ComposeStatement(false);
    }
    // Reads the data set's current record, so it follows whatever row the frame has moved to,
    // whether by a command, a click or a re-query.
    QString CurrentId() const { return frame->FieldByName(QStringLiteral("id")).AsString(); }
    // Lets the view lay out and ask for what it shows.
    static void Settle() { QTest::qWait(30); }
};

// sectionViewportPosition is measured in the header viewport, so the click goes there. It hits the
// middle of the section horizontally and a third of the way down the header. The modifiers are
// passed through, which is how a Ctrl click adds a second sort column.
void ClickTitle(TFrameEhGrid4DS &frame, int column, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QHeaderView *header = frame.Grid()->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 3);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, modifiers, at);
}

// Clicks the centre of column 1 of a view row. visualRect is in viewport coordinates, which is why
// the event is sent to the viewport. In these tests a plain click only moves the cursor and drops
// marks, while a Ctrl click toggles the row's mark.
void ClickRow(TFrameEhGrid4DS &frame, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QRect rect = frame.Grid()->visualRect(frame.Model()->index(row, 1));
    QTest::mouseClick(frame.Grid()->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// Compares each channel with a tolerance of 12 and ignores alpha. For example, (200, 100, 50) and
// (210, 95, 60) count as near.
bool Near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 12 && std::abs(a.green() - b.green()) <= 12 &&
           std::abs(a.blue() - b.blue()) <= 12;
}

// The grab and visualRect both use viewport coordinates, so the cell rectangle can be used
// directly as pixel coordinates in the grabbed image.
QColor PixelOf(TFrameEhGrid4DS &frame, int row, int column)
{
    const QRect rect = frame.Grid()->visualRect(frame.Model()->index(row, column));
    const QImage image = frame.Grid()->viewport()->grab().toImage();
    // Low in the cell, right of its start: padding, not text.
    return image.pixelColor(rect.left() + 2, rect.bottom() - 1);
}

} // namespace

// Each slot builds its own fixture, database and frame, so no state carries from one slot to the
// next except the TGridExport hooks.
class TestFrameEhGrid4DS : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every command keeps the name of the control it stands for and sits on
    // the toolbar and in the popup menu where the users find it.
    // clang-format off
    void commandsKeepTheirControls_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("onToolbar");
        QTest::addColumn<bool>("inMenu");
        // Uses the control name both as the data tag and as the expected objectName, which makes a
        // failing row easy to read.
        const auto row = [](TGridAction a, const char *name, bool onToolbar, bool inMenu) {
            QTest::newRow(name) << static_cast<int>(a) << QString::fromLatin1(name) << onToolbar << inMenu;
        };
        row(TGridAction::FetchAll,           "TBFetchAll",              true,  false);
        row(TGridAction::RecFirst,           "TBRecFirst",              true,  false);
        row(TGridAction::RecPrev,            "TBRecPrev",               true,  false);
        row(TGridAction::RecNext,            "TBRecNext",               true,  false);
        row(TGridAction::RecLast,            "TBRecLast",               true,  false);
        row(TGridAction::MarkAll,            "TBSelectAll",             true,  false);
        row(TGridAction::CopyToClipboard,    "ActionCopyToClipboard",   false, true);
        row(TGridAction::ColumnToClipboard,  "ActionColumnToClipboard", false, true);
        row(TGridAction::SelectAll,          "ActionSelectAll",         false, true);
        row(TGridAction::ClearSelection,     "ActionClearSelection",    false, true);
        // The plain export command sits on neither the toolbar nor the popup; its two variants
        // further down are reached through the menu.
        row(TGridAction::ToExcel,            "ActionToExcel",           false, false);
        row(TGridAction::Refresh,            "ActionRefresh",           false, true);
        // Find and AutoFilterShow are the only commands placed both on the toolbar and in the
        // menu.
        row(TGridAction::Find,               "ActionFind",              true,  true);
        row(TGridAction::AutoFilterShow,     "ActionAutoFilterShow",    true,  true);
        row(TGridAction::CopyRowToClipboard, "NCopyRowToClipboard",     false, true);
        row(TGridAction::ToExcelSelected,    "NToExcelSelected",        false, true);
        row(TGridAction::ToExcelAll,         "NToExcelAll",             false, true);
        row(TGridAction::AdaptColWidth,      "NAdaptColWidth",          false, true);
        row(TGridAction::LimitColWidth,      "LimitColWidth",           false, true);
        row(TGridAction::CheckToolBar,       "NCheckToolBar",           false, true);
        row(TGridAction::CheckStatusBar,     "NCheckStatusBar",         false, true);
    }
    // clang-format on

    void commandsKeepTheirControls()
    {
        QFETCH(int, action);
        QFETCH(QString, name);
        QFETCH(bool, onToolbar);
        QFETCH(bool, inMenu);
        TFrameEhGrid4DS frame;
        // Action maps the enum value to its QAction; a null result means the command was never
        // created, and the test stops.
        QAction *command = frame.Commands().Action(static_cast<TGridAction>(action));
        QVERIFY(command);
        QCOMPARE(command->objectName(), name);
        // findChild returns the first child with that name. Requiring it to be this same action
        // means no other child of the frame carries the name ahead of it.
        QCOMPARE(frame.findChild<QAction *>(name), command);
        auto *tools = frame.findChild<QToolBar *>(QStringLiteral("Tools"));
        auto *menu = frame.findChild<QMenu *>(QStringLiteral("FramePM"));
        QVERIFY(tools && menu);
        // The toolbar and the popup are found by the object names "Tools" and "FramePM", and
        // membership is checked on each independently.
        QCOMPARE(tools->actions().contains(command), onToolbar);
        QCOMPARE(menu->actions().contains(command), inMenu);
    }

    // clang-format off
    void composesStatement_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("expected");

        // Trace: the filter comes first, then the parts in index order, each trimmed and wrapped
        // in one blank on each side. The empty part adds nothing, not even blanks. The order text
        // is appended after " order by ". That is why each pair of conditions meets with two
        // blanks.
        QTest::newRow("appended as they stand")
            << kBase << QString() << "and id < 10" << QStringList{"and grp = 1", "", "and status = 'новая'"}
            << "2"
            << kBase + " and id < 10  and grp = 1  and status = 'новая'  order by 2";
        // Each occurrence of the marker is replaced by the whole condition text, " and grp = 1
        // and id < 20 ". Nothing is appended at the end, and no order clause is added because
        // order is empty.
        QTest::newRow("marker in two places")
            << "select id, name, status, grp from t_grid where 1=1 :wherereplace: union all "
               "select id, name, status, grp from t_grid where id > 5 :wherereplace:"
            << ":wherereplace:" << "and grp = 1" << QStringList{"and id < 20"} << QString()
            << "select id, name, status, grp from t_grid where 1=1  and grp = 1  and id < 20  union all "
               "select id, name, status, grp from t_grid where id > 5  and grp = 1  and id < 20 ";
        // With no marker, filter, parts or order, the statement comes back exactly as the base
        // text, with no trailing blanks.
        QTest::newRow("nothing added") << kBase << QString() << QString() << QStringList() << QString() << kBase;
    }
    // clang-format on
    void composesStatement()
    {
        QFETCH(QString, base);
        QFETCH(QString, marker);
        QFETCH(QString, filter);
        QFETCH(QStringList, parts);
        QFETCH(QString, order);
        QFETCH(QString, expected);

        // The scripted UI is created before the fixture so that every dialog raised during the
        // test is recorded.
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(30), qPrintable(f.error));
        f.frame->SetWhereMarker(marker);
        // With AutoRefresh off, the SetWherePart and SetOrderBy calls below only store their text;
        // the single run happens at SetWhereFilter.
        f.frame->SetAutoRefresh(false);
        f.frame->SetSQL(base);
        // Part indexes follow the list, so the empty string at index 1 is stored as an empty part.
        for (int i = 0; i < parts.size(); ++i)
            f.frame->SetWherePart(i, parts[i]);
        if (!order.isEmpty())
            f.frame->SetOrderBy(order);
        f.frame->SetWhereFilter(filter); // composes and runs
        QCOMPARE(f.frame->StatementText(), expected);
        QVERIFY2(f.frame->LastError().isEmpty(), qPrintable(f.frame->LastErrorText()));
        QVERIFY(f.frame->HasData());
        QVERIFY(ui.Shown.isEmpty());
    }

    void whereParts()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(30), qPrintable(f.error));
        f.Configure();
        // The text is trimmed and given one blank on each side. Setting index 2 first fills
        // indexes 0 and 1 with empty strings.
        f.frame->SetWherePart(2, QStringLiteral("  and grp = 2 "));
        QCOMPARE(f.frame->WhereParts(), (QStringList{QString(), QString(), QStringLiteral(" and grp = 2 ")}));
        // With ids 1..30, grp = 2 means id mod 4 = 2, which gives 2, 6, 10, 14, 18, 22, 26 and 30:
        // eight rows.
        QCOMPARE(f.frame->ShownRecordCount(), 8); // AutoRefresh ran it
        f.frame->SetWherePart(0, QStringLiteral("and id > 20"));
        // This is the intersection of id > 20 with the grp = 2 part still held at index 2.
        QCOMPARE(f.frame->ShownRecordCount(), 3); // 22, 26, 30
        // ClearWhereParts takes indexes. {2} empties only that entry, so part 0 stays in force.
        f.frame->ClearWhereParts({2});
        QCOMPARE(f.frame->GetWhereStatementAll(), QStringLiteral(" and id > 20 "));
        // Only id > 20 is left, which gives ids 21..30.
        QCOMPARE(f.frame->ShownRecordCount(), 10);
        // -1 clears every part. The list becomes empty and the statement returns to kBase, with no
        // extra blanks and no order clause.
        f.frame->ClearWhereParts({-1});
        QVERIFY(f.frame->WhereParts().isEmpty());
        QCOMPARE(f.frame->StatementText(), kBase);
    }

    // A statement and conditions with bound values: the frame binds them
    // whenever it runs the statement (a reopen, the fields read for the
    // columns), and a typed value stays a value.
    void bindsTheValuesOfStatementAndConditions()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(30), qPrintable(f.error));
        // A statement paired with its named values. :top = 20 caps every later result to ids
        // 1..20, because the frame binds it again on each run.
        f.frame->SetStatement({kBase + QStringLiteral(" and id <= :top"), {{QStringLiteral("top"), 20}}});
        f.frame->SetColumns(); // the fields of the base statement, read with its value bound
        // The names are compared in lower case, so the letter case the engine reports for field
        // names does not matter.
        QCOMPARE(f.frame->ColumnFields().join(QLatin1Char(',')).toLower(), QStringLiteral("id,name,status,grp"));
        f.frame->SetKeyFields({QStringLiteral("id")});
        f.frame->SetCondition(QStringLiteral("grp"),
                              {QStringLiteral("and grp = :grp"), {{QStringLiteral("grp"), 2}}}); // runs it
        QVERIFY2(f.frame->LastError().isEmpty(), qPrintable(f.frame->LastErrorText()));
        QCOMPARE(f.frame->ShownRecordCount(), 5); // 2, 6, 10, 14, 18
        // Reopening binds both :top and :grp again, so the count is the same five rows.
        f.frame->OpenList(true);
        QCOMPARE(f.frame->ShownRecordCount(), 5);
        // The value contains quote characters. Because it is bound, it is compared as one whole
        // string, matches no name and raises no error.
        f.frame->SetCondition(QStringLiteral("name"),
                              {QStringLiteral("and name = :name"), {{QStringLiteral("name"), "x' or ''='"}}});
        QVERIFY2(f.frame->LastError().isEmpty(), qPrintable(f.frame->LastErrorText()));
        QCOMPARE(f.frame->ShownRecordCount(), 0);
        f.frame->SetCondition(QStringLiteral("name"), {});
        f.frame->SetCondition(QStringLiteral("grp"), {});
        // An empty condition removes the one with that name. The 20 rows that remain are those
        // allowed by :top, which is still bound.
        QCOMPARE(f.frame->ShownRecordCount(), 20);
        QVERIFY(ui.Shown.isEmpty());
    }

    void sortByClickingTitles()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(50), qPrintable(f.error));
        // Columns in another order than the result: the clause names result positions.
        f.frame->SetSQL(kBase);
        // The view order differs from the result order: view column 2 is id, which is result
        // position 1 in the order clause.
        f.frame->SetColumns({QStringLiteral("name"), QStringLiteral("grp"), QStringLiteral("id")});
        f.frame->SetKeyFields({QStringLiteral("id")});
        f.frame->OpenList(false);
        TGridFixture::Settle();

        ClickTitle(*f.frame, 2); // id ascending
        QCOMPARE(f.frame->OrderBy(), QStringLiteral(" order by 1"));
        ClickTitle(*f.frame, 2); // id descending
        QCOMPARE(f.frame->OrderBy(), QStringLiteral(" order by 1 desc"));
        QCOMPARE(f.CurrentId(), QStringLiteral("1")); // the row was kept across the re-query
        // The first record under descending id order is 50.
        f.frame->Commands().TBRecFirstClick();
        QCOMPARE(f.CurrentId(), QStringLiteral("50"));

        // Column 3 of the result descending, then column 1 ascending.
        f.frame->SetColumns(
            {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("status"), QStringLiteral("grp")});
        // With these columns, view column 2 is status, result position 3. The first click on it
        // replaces the earlier "1 desc" with an ascending sort, since the final clause no longer
        // holds it, and the second click turns it descending.
        ClickTitle(*f.frame, 2);
        ClickTitle(*f.frame, 2);
        // Ctrl adds id, result position 1, as a second, ascending key after the status key.
        ClickTitle(*f.frame, 0, Qt::ControlModifier);
        QCOMPARE(f.frame->OrderBy(), QStringLiteral(" order by 3 desc, 1"));
        QVERIFY(f.frame->StatementText().endsWith(QStringLiteral(" order by 3 desc, 1")));
        f.frame->Commands().TBRecFirstClick();
        // The test expects 'принята' to lead the descending status order. Within it, id 1 comes
        // first because id is the ascending second key.
        QCOMPARE(f.frame->FieldByName(QStringLiteral("status")).AsString(), QStringLiteral("принята"));
        QCOMPARE(f.CurrentId(), QStringLiteral("1"));
        // Titles were never set in this test, so the header shows the field name, then a
        // down-pointing triangle and the rank 1 of the status key.
        QCOMPARE(f.frame->Model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("status \u25BC1"));
    }

    // clang-format off
    void colourNames_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QColor>("expected");

        // Named colours carry the cl prefix and resolve to fixed RGB values.
        QTest::newRow("clRed") << "clRed" << true << QColor(255, 0, 0);
        QTest::newRow("clYellow") << "clYellow" << true << QColor(255, 255, 0);
        QTest::newRow("clMoneyGreen") << "clMoneyGreen" << true << QColor(192, 220, 192);
        QTest::newRow("clNavy") << "clNavy" << true << QColor(0, 0, 128);
        QTest::newRow("clBlue") << "clBlue" << true << QColor(0, 0, 255);
        // Letter case is ignored and the surrounding blanks are trimmed before the name is looked
        // up.
        QTest::newRow("clSkyBlue any case, blanks") << "  CLSKYBLUE " << true << QColor(166, 202, 240);
        // After $ the hex value is read with the low byte as red (D5), the next as green (54) and
        // the next as blue (56); the top byte 02 plays no part.
        QTest::newRow("$ hex, low byte red") << "$025654D5" << true << QColor(0xD5, 0x54, 0x56);
        QTest::newRow("$ hex, top byte ignored") << "$026464E9" << true << QColor(0xE9, 0x64, 0x64);
        // A decimal number uses the same byte order, so 255 fills only the red byte.
        QTest::newRow("decimal") << "255" << true << QColor(255, 0, 0);
        // A word that is not a colour name, an empty string, a non-hex digit and a sign after $
        // are all rejected.
        QTest::newRow("word") << "зелёный" << false << QColor();
        QTest::newRow("empty") << "" << false << QColor();
        QTest::newRow("bad hex") << "$12G4" << false << QColor();
        QTest::newRow("sign after $") << "$-1" << false << QColor();
    }
    // clang-format on
    void colourNames()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QColor, expected);
        // color starts at 0 and is compared only when parsing succeeds; what a failed parse leaves
        // in it is not checked.
        TColor color = 0;
        QCOMPARE(TryStringToColor(text, color), valid);
        if (valid) {
            // Unpacks TColor the same way the parser packs it: bits 0–7 red, 8–15 green, 16–23
            // blue.
            const QColor got((color & 0xFF), (color >> 8) & 0xFF, (color >> 16) & 0xFF);
            QCOMPARE(got, expected);
        }
    }

    // A CHAR column shows its text, not its padding; a leading blank and
    // the blanks inside stay.
    void charPaddingIsNotShown()
    {
        TGridFixture f;
        QVERIFY2(f.Init(3), qPrintable(f.error));
        // The CASE chooses between literals of 3, 9 and 4 characters. The stored value checked
        // below shows that the shorter ones arrive with trailing blanks.
        f.frame->SetSQL(QStringLiteral("select id, case id when 1 then 'Взр' when 2 then 'Взр и дет' else ' Дет' "
                                       "end name, status, grp from t_grid where 1=1 order by id"));
        f.frame->SetColumns(
            {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("status"), QStringLiteral("grp")});
        f.frame->OpenList(false);
        TGridFixture::Settle();
        TGridDataModel *model = f.frame->Model();
        QCOMPARE(model->index(0, 1).data().toString(), QStringLiteral("Взр"));
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("Взр и дет"));
        // The leading blank and the blanks inside the text are kept; only the trailing padding is
        // removed for display.
        QCOMPARE(model->index(2, 1).data().toString(), QStringLiteral(" Дет"));
        // The field itself keeps what the engine gave.
        const QString stored = f.frame->FieldByName(QStringLiteral("name")).AsString();
        // The raw field value still begins with "Взр " and trims to "Взр", so the padding is
        // removed only in what the model shows.
        QVERIFY2(stored.startsWith(QStringLiteral("Взр ")) && stored.trimmed() == QStringLiteral("Взр"),
                 qPrintable(stored));
    }

    void rowAndCellColours()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(10), qPrintable(f.error));
        // Colours are switched on before the statement that supplies the colour columns is set.
        f.frame->SetUseColors(true);
        // colorbrush gives a row's background, colorbrush_status gives the background of the
        // status cell alone, and colorfont gives the text colour. None of them is listed in
        // SetColumns, so they drive colours without being shown.
        f.frame->SetSQL(QStringLiteral(
            "select id, name, status, grp, case when id = 2 then 'clMoneyGreen' end colorbrush, "
            "case when id = 2 then 'clYellow' end colorbrush_status, "
            "case when id = 3 then 'notacolour' when id = 4 then '$025654D5' end colorfont from t_grid where 1=1 "
            "order by id"));
        f.frame->SetColumns(
            {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("status"), QStringLiteral("grp")});
        f.frame->OpenList(false);
        TGridFixture::Settle();
        TGridDataModel *model = f.frame->Model();
        const QColor green(192, 220, 192), yellow(255, 255, 0);

        // Row 2 (view row 1): green everywhere but the status cell.
        for (int c : {0, 1, 3})
            QCOMPARE(qvariant_cast<QBrush>(model->index(1, c).data(Qt::BackgroundRole)).color(), green);
        // The status cell takes its own colour over the row's green.
        QCOMPARE(qvariant_cast<QBrush>(model->index(1, 2).data(Qt::BackgroundRole)).color(), yellow);
        // Row 0 (id 1) has no colour, so the role returns an invalid variant and the view falls
        // back to its defaults.
        QVERIFY(!model->index(0, 0).data(Qt::BackgroundRole).isValid());
        // A font colour that names nothing changes nothing and says nothing.
        QVERIFY(!model->index(2, 1).data(Qt::ForegroundRole).isValid());
        // The hex value for id 4 is read with its low byte as red, the same way TryStringToColor
        // reads it.
        QCOMPARE(qvariant_cast<QBrush>(model->index(3, 1).data(Qt::ForegroundRole)).color(), QColor(0xD5, 0x54, 0x56));
        QVERIFY(ui.Shown.isEmpty());

        // On screen, with the focus on the first cell of row 2.
        f.frame->View().GoToRow(1);
        // GoToRow takes a zero-based view row and puts the current index on column 0.
        QCOMPARE(f.frame->Grid()->currentIndex(), model->index(1, 0));
        QCOMPARE(PixelOf(*f.frame, 1, 1), green);
        QCOMPARE(PixelOf(*f.frame, 1, 3), green);
        QCOMPARE(PixelOf(*f.frame, 1, 2), yellow);
        // The focused cell is drawn with the highlight, not with the row colour.
        const QColor focused = PixelOf(*f.frame, 1, 0);
        QVERIFY(focused != green);
        // Both palette groups are accepted, since the window may or may not be active when the
        // viewport is grabbed.
        const QPalette p = f.frame->Grid()->palette();
        // The style may shade its highlight a little.
        QVERIFY2(Near(focused, p.color(QPalette::Active, QPalette::Highlight)) ||
                     Near(focused, p.color(QPalette::Inactive, QPalette::Highlight)),
                 qPrintable(focused.name()));

        // Looked up once for the binding, not per cell drawn.
        QCOMPARE(model->ColorLookups(), 1);
        // repaint draws at once, so any lookup made during drawing would already show in the
        // count.
        f.frame->Grid()->viewport()->repaint();
        QCOMPARE(model->ColorLookups(), 1);
    }

    void rowKeptAcrossRequery()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(300), qPrintable(f.error));
        f.Configure();
        f.frame->SetOrderBy(QStringLiteral("1"));
        // true makes ComposeStatement run the statement as well as build it.
        f.frame->ComposeStatement(true);
        TGridFixture::Settle();
        // Under order by id, zero-based row 36 is id 37.
        f.frame->View().GoToRow(36);
        QCOMPARE(f.CurrentId(), QStringLiteral("37"));

        // A new condition that keeps the row: back on it.
        f.frame->SetWherePart(0, QStringLiteral("and grp = 1"));
        QCOMPARE(f.CurrentId(), QStringLiteral("37"));
        // The count is (37 − 1) / 4 + 1 = 10, because the grp = 1 rows are every fourth id.
        QCOMPARE(f.frame->View().CurrentRecNo(), 10); // 1, 5, ..., 37

        // Another order that puts it far down the result: fetched up to it.
        f.frame->SetOrderBy(QStringLiteral("1 desc"));
        // In descending order id 37 is record 300 − 37 + 1 = 264, far past the first screen, so
        // the frame had to fetch on until it reached that row.
        f.frame->ComposeStatement(true);
        QCOMPARE(f.CurrentId(), QStringLiteral("37"));

        // Refresh commits and reads again, keeping the row.
        auto other = TClassConnectionBase::CreateFor(&f.db.Database());
        // other is made over the same database object as the frame. The update is not committed
        // here, yet the refresh below reads the new name.
        QVERIFY(other->Execute(QStringLiteral("update t_grid set name = 'Изменено' where id = 37")));
        f.frame->Commands().ActionRefreshExecute();
        QVERIFY2(f.frame->LastError().isEmpty(), qPrintable(f.frame->LastErrorText()));
        QCOMPARE(f.CurrentId(), QStringLiteral("37"));
        QCOMPARE(f.frame->FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("Изменено"));

        // A commit elsewhere ends the open result; the next opening comes back.
        f.frame->View().GoToRow(3);
        // Under descending order, row 3 holds whatever id comes fourth; it is saved so it can be
        // compared after the reopen.
        const QString id = f.CurrentId();
        QVERIFY(other->Execute(QStringLiteral("update t_grid set name = 'Снова' where id = 1")));
        QVERIFY(other->Commit());
        // Once other has committed, the frame reports that it no longer holds data.
        QVERIFY(!f.frame->HasData());
        // Reopening looks the saved key up again and lands on the same row.
        f.frame->OpenList(true);
        QCOMPARE(f.CurrentId(), id);

        // A row that is gone leaves the frame on the first row.
        f.frame->OpenAt({QStringLiteral("100000")});
        // Key 100000 is not in the table, so the frame falls back to record 1.
        QCOMPARE(f.frame->View().CurrentRecNo(), 1);
        f.frame->OpenAt({QStringLiteral("5")});
        QCOMPARE(f.CurrentId(), QStringLiteral("5"));
    }

    void statusWhilePartlyFetched()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(1000), qPrintable(f.error));
        // The tester checks the model's signals and consistency throughout everything below, in
        // paging as well as in the reset on open.
        QAbstractItemModelTester tester(f.frame->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The tester would fetch from inside its own reset handler, before it
        // has closed the reset; the view does the fetching here.
        tester.setUseFetchMore(false);
        f.Configure();
        f.frame->OpenList(true);
        TGridFixture::Settle();

        // RecordCount counts only the rows fetched so far, which for this window is the first
        // page.
        const int fetched = f.frame->DataSet()->RecordCount();
        QVERIFY2(fetched > 1 && fetched < 1000, qPrintable(QString::number(fetched)));
        QCOMPARE(f.frame->ShownRecordCount(), fetched);
        // The 1 is the current record number. The trailing "..." means more rows are still to
        // come.
        QCOMPARE(f.frame->StatusText(0), QStringLiteral("1/%1...").arg(fetched));
        QCOMPARE(f.frame->StatusText(1), QStringLiteral("Выделено:0"));
        QVERIFY(f.frame->StatusText(2).startsWith(QStringLiteral("Запрос выполнен за 00:00:")));
        // Teal marks a partly fetched result; the error tests expect red instead.
        QCOMPARE(f.frame->StateColor(), QColor(0, 128, 128));
        // FetchAll stays enabled while rows remain. RecFirst is disabled because the cursor is
        // already on the first row, and RecLast is enabled.
        QVERIFY(f.frame->Commands().Action(TGridAction::FetchAll)->isEnabled());
        QVERIFY(!f.frame->Commands().Action(TGridAction::RecFirst)->isEnabled());
        QVERIFY(f.frame->Commands().Action(TGridAction::RecLast)->isEnabled());

        // Scrolling to the end of what came asks for the next page.
        QScrollBar *bar = f.frame->Grid()->verticalScrollBar();
        // Moving the scrollbar to its maximum shows the last fetched rows, which makes the view
        // ask for the next page.
        bar->setValue(bar->maximum());
        TGridFixture::Settle();
        QVERIFY(f.frame->DataSet()->RecordCount() > fetched);
        QVERIFY(f.frame->DataSet()->RecordCount() < 1000);

        f.frame->Commands().Action(TGridAction::FetchAll)->trigger();
        // The dots disappear once every row is known.
        QCOMPARE(f.frame->StatusText(0), QStringLiteral("1/1000"));
        QVERIFY(f.frame->StatusText(2).startsWith(QStringLiteral("Выборка выполнена за ")));
        QVERIFY(!f.frame->Commands().Action(TGridAction::FetchAll)->isEnabled());
        f.frame->Commands().Action(TGridAction::RecLast)->trigger();
        QCOMPARE(f.frame->StatusText(0), QStringLiteral("1000/1000"));
        // On the last row RecNext is disabled and RecPrev is enabled.
        QVERIFY(!f.frame->Commands().Action(TGridAction::RecNext)->isEnabled());
        QVERIFY(f.frame->Commands().Action(TGridAction::RecPrev)->isEnabled());

        // A short result fills no screen: everything is known at once.
        f.frame->SetWherePart(0, QStringLiteral("and id <= 5"));
        TGridFixture::Settle();
        // Five rows fit in the first page, so the count is final at once and shown without dots.
        QCOMPARE(f.frame->StatusText(0), QStringLiteral("1/5"));
    }

    void spaceOnLastRow()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(40), qPrintable(f.error));
        f.ConfigureOrdered();
        f.frame->OpenList(true);
        TGridFixture::Settle();
        f.frame->Grid()->setFocus();
        // Space marks the current row and moves to the next one: one mark, record 2.
        QTest::keyClick(f.frame->Grid(), Qt::Key_Space);
        QCOMPARE(f.frame->SelectedCount(), 1);
        QCOMPARE(f.frame->View().CurrentRecNo(), 2);
        QTest::keyClick(f.frame->Grid(), Qt::Key_Space);
        QCOMPARE(f.frame->SelectedCount(), 2);
        QCOMPARE(f.frame->View().CurrentRecNo(), 3);

        // Goes to id 40, the last row under order by id.
        f.frame->Commands().TBRecLastClick();
        QCOMPARE(f.CurrentId(), QStringLiteral("40"));
        // On the last row Space still marks, but there is no next row, so the cursor stays on id
        // 40.
        QTest::keyClick(f.frame->Grid(), Qt::Key_Space);
        QCOMPARE(f.frame->SelectedCount(), 3);
        // Selection holds zero-based rows: 39 is the row of id 40.
        QVERIFY(f.frame->Selection().Contains(39));
        QCOMPARE(f.CurrentId(), QStringLiteral("40"));
        QCOMPARE(f.frame->StatusText(1), QStringLiteral("Выделено:3"));
        // Once more: unmarked, and still there.
        QTest::keyClick(f.frame->Grid(), Qt::Key_Space);
        // A second Space on the same row removes its mark.
        QCOMPARE(f.frame->SelectedCount(), 2);
        QCOMPARE(f.CurrentId(), QStringLiteral("40"));
    }

    void selectionByMouseAndCommands()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(500), qPrintable(f.error));
        f.ConfigureOrdered();
        f.frame->OpenList(true);
        TGridFixture::Settle();

        // A plain click only moves the cursor, so nothing is marked.
        ClickRow(*f.frame, 4);
        QCOMPARE(f.frame->SelectedCount(), 0);
        // Ctrl clicks on view rows 2 and 6 mark ids 3 and 7.
        ClickRow(*f.frame, 2, Qt::ControlModifier);
        ClickRow(*f.frame, 6, Qt::ControlModifier);
        QCOMPARE(f.frame->SelectedCount(), 2);
        // Fields are joined by ";" and rows by "|". 3 mod 3 = 0 gives 'новая', and 7 mod 3 = 1
        // gives 'принята'.
        QCOMPARE(f.frame->JoinSelected({QStringLiteral("id"), QStringLiteral("status")}, QStringLiteral(";"),
                                       QStringLiteral("|")),
                 QStringLiteral("3;новая|7;принята"));
        // A plain click drops the marks.
        ClickRow(*f.frame, 1);
        QCOMPARE(f.frame->SelectedCount(), 0);
        QCOMPARE(f.frame->StatusText(1), QStringLiteral("Выделено:0"));
        // Nothing marked: the current row counts.
        QCOMPARE(f.frame->GetSelectedValues({QStringLiteral("name")}), (QList<QStringList>{{QStringLiteral("Имя 2")}}));

        // SelectAll fetches the rest and marks all 500 rows. The cursor stays on row 2, and
        // "2/500" has no dots because the whole result is known.
        f.frame->Commands().Action(TGridAction::SelectAll)->trigger();
        QCOMPARE(f.frame->SelectedCount(), 500);
        QCOMPARE(f.frame->StatusText(0), QStringLiteral("2/500"));
        QVERIFY(f.frame->StatusText(2).startsWith(QStringLiteral("Выделение выполнено за ")));
        f.frame->Commands().Action(TGridAction::ClearSelection)->trigger();
        QCOMPARE(f.frame->SelectedCount(), 0);

        // Copying: the current cell, then a column of the marked rows.
        f.frame->Grid()->setCurrentIndex(f.frame->Model()->index(1, 2));
        // Copies the current cell only: row 1 is id 2, and 2 mod 3 = 2 gives 'отказ'.
        f.frame->Commands().ActionCopyToClipboardExecute();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("отказ"));
        // Marks id 4 and then id 1.
        ClickRow(*f.frame, 3, Qt::ControlModifier);
        ClickRow(*f.frame, 0, Qt::ControlModifier);
        f.frame->Grid()->setCurrentIndex(f.frame->Model()->index(0, 0));
        f.frame->Commands().ActionColumnToClipboardExecute();
        // Column 0 of the marked rows comes out as 4 before 1, the order in which they were
        // marked, joined by CR LF with no trailing break.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("4\r\n1"));
    }

    void shortcutsOnTheGrid()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(300), qPrintable(f.error));
        f.ConfigureOrdered();
        f.frame->OpenList(true);
        TGridFixture::Settle();
        // Shortcuts in Qt fire only in the active window, so the test waits for activation before
        // it sends any keys.
        f.frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.frame.get()));
        f.frame->Grid()->setFocus();
        // Ctrl+A marks all 300 rows, Alt+C clears the marks, and Ctrl+C copies the current cell.
        QTest::keyClick(f.frame->Grid(), Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f.frame->SelectedCount(), 300);
        QTest::keyClick(f.frame->Grid(), Qt::Key_C, Qt::AltModifier);
        QCOMPARE(f.frame->SelectedCount(), 0);
        f.frame->Grid()->setCurrentIndex(f.frame->Model()->index(4, 1));
        // Row 4, column 1 is id 5, whose name is 'Имя 5'.
        QTest::keyClick(f.frame->Grid(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Имя 5"));
    }

    void inMemoryTableIsNeverClosed()
    {
        // A grid over an in-memory table: closing it would throw its rows away.
        TScriptedUi ui;
        // Field names are upper case here, and FieldByName, SetColumns and SetKeyFields below use
        // that spelling.
        TMemTable table;
        table.FieldDefs = {{QStringLiteral("ID"), TFieldType::Integer, 0},
                           {QStringLiteral("NAME"), TFieldType::String, 20},
                           {QStringLiteral("COLORFONT"), TFieldType::String, 20}};
        // CreateDataSet must come before the first Append, or the table has no storage to append
        // to.
        table.CreateDataSet();
        for (int i = 1; i <= 3; ++i) {
            table.Append();
            table.FieldByName(QStringLiteral("ID")).SetValue(i);
            table.FieldByName(QStringLiteral("NAME")).SetValue(QStringLiteral("Строка %1").arg(i));
            // Only row 2 gets a font colour; the others hold an empty string.
            table.FieldByName(QStringLiteral("COLORFONT")).SetValue(i == 2 ? QStringLiteral("clRed") : QString());
            table.Post();
        }
        // The frame is never shown in this test, and nothing below needs it on screen.
        auto frame = MakeObject<TFrameEhGrid4DS>();
        frame->resize(400, 300);
        // A memory table brings no SQL connection, and the frame reports none.
        frame->SetData(&table);
        QVERIFY(!frame->SqlConnection());
        // With no list, SetColumns takes every field of the set, the colour field included.
        frame->SetColumns();
        QCOMPARE(frame->ColumnFields(), (QStringList{"ID", "NAME", "COLORFONT"}));
        frame->SetKeyFields({QStringLiteral("ID")});
        frame->SetUseColors(true);
        // GoToRow(2) is the third row, ID 3, and that record must still be current after the
        // reopen and compose calls below.
        frame->View().GoToRow(2);
        // On a table with no statement, OpenList and ComposeStatement leave it active with its
        // three rows and keep the current record.
        frame->OpenList(true);
        frame->ComposeStatement(true);
        QVERIFY(table.Active());
        QCOMPARE(frame->ShownRecordCount(), 3);
        QCOMPARE(frame->FieldByName(QStringLiteral("ID")).AsInteger(), 3);
        // The COLORFONT of row 1 (ID 2) is clRed, so its text comes out red.
        QCOMPARE(qvariant_cast<QBrush>(frame->Model()->index(1, 1).data(Qt::ForegroundRole)).color(),
                 QColor(255, 0, 0));
        QVERIFY(ui.Shown.isEmpty());
        // Destroying the frame leaves the table's rows in place.
        frame.reset();
        QCOMPARE(table.RecordCount(), 3);
    }

    void execForSelected()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(20), qPrintable(f.error));
        f.ConfigureOrdered();
        f.frame->OpenList(true);
        TGridFixture::Settle();
        // :id is bound from the key field of each row the statements run for.
        const QString update = QStringLiteral("update t_grid set name = 'x' || name where id = :id");

        // Nothing marked: the current row is the one.
        QCOMPARE(f.frame->ExecForSelected({update}), 1);
        QCOMPARE(f.frame->SelectedCount(), 1);

        // Adds ids 5, 3 and 10 to the marked id 1, making four.
        for (int row : {4, 2, 9})
            ClickRow(*f.frame, row, Qt::ControlModifier);
        QCOMPARE(f.frame->SelectedCount(), 4);
        // Four rows times two statements gives 8 statements run.
        QCOMPARE(f.frame->ExecForSelected({update, update}), 8);

        // The second statement fails on the first row: what was done so far.
        const QString duplicate = QStringLiteral("insert into t_grid (id) values (:id)");
        // On the first row, id 1, the update succeeds and the insert of the existing key fails.
        // The call returns the single statement done and goes no further.
        QCOMPARE(f.frame->ExecForSelected({update, duplicate, update}), 1);
        QVERIFY(!f.frame->LastError().isEmpty());
        QVERIFY(f.frame->LastErrorText().contains(QStringLiteral("Ошибка при выполнении запроса")));
        QCOMPARE(f.frame->LastError(), QStringLiteral("Фрэйм TFrameEhGrid4DS. Ошибка выполения запроса."));
        // The detail is built as the message, CR LF, the failing statement's text, CR LF, and the
        // engine's text.
        QCOMPARE(f.frame->LastErrorDetail(), f.frame->LastError() + QStringLiteral("\r\n") + duplicate +
                                                 QStringLiteral("\r\n") + f.frame->LastErrorText());
        QCOMPARE(f.frame->StatusText(2), QStringLiteral("ОШИБКА ВЫПОЛЕНИЯ ЗАПРОСА!!!"));
        QCOMPARE(f.frame->StateColor(), QColor(255, 0, 0));
        QVERIFY(ui.Shown.isEmpty());

        auto check = TClassConnectionBase::CreateFor(&f.db.Database());
        // Id 1 got one x from the first call, two from the second and one from the third: four. Id
        // 10 got only the two from the second call.
        QCOMPARE(check->GetValue(QStringLiteral("select name from t_grid where id = 1")).toString(),
                 QStringLiteral("xxxxИмя 1"));
        QCOMPARE(check->GetValue(QStringLiteral("select name from t_grid where id = 10")).toString(),
                 QStringLiteral("xxИмя 10"));

        f.frame->SetKeyFields({});
        // With no key field there is nothing to bind :id from, and the call returns -1.
        QCOMPARE(f.frame->ExecForSelected({update}), -1);
        f.frame->SetWherePart(0, QStringLiteral("and id < 0"));
        // The where part empties the result, so nothing runs and the call returns 0.
        QCOMPARE(f.frame->ExecForSelected({update}), 0);
    }

    // clang-format off
    void widthLimitPrompt_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("letters") << "abc" << false;
        QTest::newRow("negative") << "-20" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("fifty") << "50" << true;
    }
    // clang-format on
    void widthLimitPrompt()
    {
        QFETCH(QString, answer);
        QFETCH(bool, accepted);
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(10), qPrintable(f.error));
        f.Configure();
        f.frame->OpenList(true);
        // The widths are given in column order: id, name, status, grp.
        f.frame->View().SetWidths({40, 120, 80, 30});
        // The answer is queued before the command is triggered, and the prompt takes it from the
        // queue.
        ui.Inputs.enqueue(answer);
        f.frame->Commands().Action(TGridAction::LimitColWidth)->trigger();
        QCOMPARE(ui.Shown.first().kind, QStringLiteral("input"));
        QCOMPARE(ui.Shown.first().title, QStringLiteral("Ввод цифр"));
        QVERIFY(ui.Shown.first().text.startsWith(QStringLiteral("Введите макс. ширину (весь экран-")));
        const QList<int> widths = f.frame->View().GetColumnWidths(
            {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("status"), QStringLiteral("grp")});
        if (accepted) {
            QCOMPARE(ui.Shown.size(), 1);
            // A limit of 50 caps 120 and 80 and leaves 40 and 30 as they are.
            QCOMPARE(widths, (QList<int>{40, 50, 50, 30}));
            QVERIFY(f.frame->StatusText(2).startsWith(QStringLiteral("Ограничение ширины выполнено за ")));
        } else {
            // A rejected answer raises a second box, the error, and leaves every width as it was.
            QCOMPARE(ui.Shown.size(), 2);
            QCOMPARE(ui.Shown[1].text, QStringLiteral("Некорректное значение ширины!"));
            QCOMPARE(ui.Shown[1].title, QStringLiteral("Ошибка"));
            QCOMPARE(widths, (QList<int>{40, 120, 80, 30}));
        }
    }

    // clang-format off
    void failingQueryLandsInLastError_data()
    {
        QTest::addColumn<bool>("showErrors");
        QTest::newRow("shown") << true;
        QTest::newRow("quiet, as the filter panel runs it") << false;
    }
    // clang-format on
    void failingQueryLandsInLastError()
    {
        QFETCH(bool, showErrors);
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(10), qPrintable(f.error));
        f.Configure();
        f.frame->OpenList(true);
        QVERIFY(f.frame->HasData());
        // With ShowErrors off, a failure is recorded in the frame but no box is raised.
        f.frame->SetShowErrors(showErrors);
        // Letters where the column is a number: the engine refuses.
        f.frame->SetWhereFilter(QStringLiteral("and id = 'АБВ'"));
        // A statement that fails to open leaves the frame without data.
        QVERIFY(!f.frame->HasData());
        QCOMPARE(f.frame->LastError(), QStringLiteral("Фрэйм TFrameEhGrid4DS. Ошибка выполения запроса."));
        // The detail holds the full statement under "DBCGrid.SQLText:" and the filter under
        // "FWhereFilter:", each followed by CR LF. The filter is trimmed and wrapped in blanks, as
        // in the statement.
        QVERIFY(f.frame->LastErrorDetail().contains(QStringLiteral("DBCGrid.SQLText:\r\n") + kBase +
                                                    QStringLiteral(" and id = 'АБВ' \r\n")));
        QVERIFY(f.frame->LastErrorDetail().contains(QStringLiteral("\r\nFWhereFilter:\r\n and id = 'АБВ' \r\n")));
        QCOMPARE(f.frame->StatusText(2), QStringLiteral("ОШИБКА ВЫПОЛЕНИЯ ЗАПРОСА!!!"));
        QCOMPARE(f.frame->StateColor(), QColor(255, 0, 0));
        // The record-count field of the status is emptied when there is no result.
        QCOMPARE(f.frame->StatusText(0), QString());
        if (showErrors) {
            QCOMPARE(ui.Shown.size(), 1);
            QVERIFY(ui.Shown[0].text.startsWith(
                QStringLiteral("Ошибка при открытии набора!\r\nФрэйм TFrameEhGrid4DS.\r\n")));
        } else {
            QVERIFY(ui.Shown.isEmpty());
        }
        // TakeLastError hands the message back and clears it in the same call.
        QCOMPARE(f.frame->TakeLastError(), QStringLiteral("Фрэйм TFrameEhGrid4DS. Ошибка выполения запроса."));
        QVERIFY(f.frame->LastError().isEmpty());
        // The next good query clears what is left.
        f.frame->SetWhereFilter(QString());
        // A successful run also clears the detail left over from the failed one.
        QVERIFY(f.frame->HasData());
        QVERIFY(f.frame->LastErrorDetail().isEmpty());
    }

    void failureWhileFetchingLandsInLastError()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(300), qPrintable(f.error));
        // Row 250 cannot be computed: the engine fails only when it is fetched.
        f.Configure(QStringLiteral("select id, name, status, grp, 1 / (id - 250) v from t_grid where 1=1"));
        // Under order by id, row 250 is the 250th fetched, well past the first screen, so the open
        // itself succeeds.
        f.frame->SetOrderBy(QStringLiteral("1"));
        f.frame->ComposeStatement(true);
        TGridFixture::Settle();
        QVERIFY2(f.frame->LastError().isEmpty(), qPrintable(f.frame->LastErrorText()));

        // FetchAll reaches row 250, and the division by zero fails the fetch there.
        f.frame->Commands().TBFetchAllClick();
        QCOMPARE(f.frame->LastError(), QStringLiteral("Фрэйм TFrameEhGrid4DS. Ошибка выполения запроса."));
        QVERIFY2(f.frame->LastErrorText().contains(QStringLiteral("zero"), Qt::CaseInsensitive),
                 qPrintable(f.frame->LastErrorText()));
        // No detail of an earlier failure is left beside it.
        QCOMPARE(f.frame->LastErrorDetail(), f.frame->LastError());
        QCOMPARE(f.frame->StatusText(2), QStringLiteral("ОШИБКА ВЫПОЛЕНИЯ ЗАПРОСА!!!"));
        QCOMPARE(f.frame->StateColor(), QColor(255, 0, 0));
        // Rows 1..249, fetched before the failure, stay in the model.
        QCOMPARE(f.frame->ShownRecordCount(), 249); // what came stays shown
        QVERIFY(ui.Shown.isEmpty());
    }

    void autoFilterOnLocalCopy()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(300), qPrintable(f.error));
        QAbstractItemModelTester tester(f.frame->Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The tester would fetch from inside its own reset handler, before it
        // has closed the reset; the view does the fetching here.
        tester.setUseFetchMore(false);
        f.Configure();
        f.frame->SetOrderBy(QStringLiteral("1"));
        f.frame->ComposeStatement(true);
        TGridFixture::Settle();
        // Only the first page is fetched before the filter is shown.
        QVERIFY(f.frame->DataSet()->RecordCount() < 300);

        // Showing the filter fetches the whole result. That is why the status editor lists all
        // three statuses and the count reads 1/300 without dots.
        f.frame->Commands().Action(TGridAction::AutoFilterShow)->trigger();
        QVERIFY(f.frame->Commands().AutoFilterVisible());
        TGridHeaderView *header = f.frame->Grid()->Header();
        QComboBox *status = header->FilterEditor(2);
        QVERIFY(status);
        QCOMPARE(status->count(), 3); // the values of the whole result
        QCOMPARE(f.frame->StatusText(0), QStringLiteral("1/300"));

        // The first text selects status 'отказ'; the second compares grp with 2.
        header->SetFilterText(2, QStringLiteral("отк"));
        header->SetFilterText(3, QStringLiteral(">= 2"));
        // Trace: id mod 3 = 2 together with id mod 4 in {2, 3} means id mod 12 in {2, 11}. There
        // are 25 cycles of 12 in 300, which gives 50 rows; the first is id 2 and the next is id
        // 11.
        f.frame->Commands().ApplyAutoFilter();
        // status 'отказ' is id mod 3 = 2, grp >= 2 is id mod 4 in (2, 3).
        QCOMPARE(f.frame->ShownRecordCount(), 50);
        QCOMPARE(f.CurrentId(), QStringLiteral("2"));
        f.frame->Commands().TBRecNextClick();
        QCOMPARE(f.CurrentId(), QStringLiteral("11"));

        // A re-query keeps the filter in force.
        f.frame->SetWherePart(0, QStringLiteral("and id > 100"));
        // The first match above 100 is 96 + 11 = 107.
        QCOMPARE(f.CurrentId(), QStringLiteral("107")); // 11 is gone: the first row
        f.frame->Commands().TBFetchAllClick();
        // Of the 50 matches, 17 lie in 1..100 (16 in eight full cycles, plus 98), which leaves 33.
        QCOMPARE(f.frame->ShownRecordCount(), 33);

        // NULL matches no grp, because every row has one.
        header->SetFilterText(3, QStringLiteral("NULL"));
        f.frame->Commands().ApplyAutoFilter();
        QCOMPARE(f.frame->ShownRecordCount(), 0);

        // Hiding the filter lifts it. The 200 rows left are ids 101..300, from the where part.
        f.frame->Commands().Action(TGridAction::AutoFilterShow)->trigger();
        QVERIFY(!f.frame->Commands().AutoFilterVisible());
        f.frame->Commands().TBFetchAllClick();
        QCOMPARE(f.frame->ShownRecordCount(), 200);
        QVERIFY(ui.Shown.isEmpty());
    }

    void findInResults()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(400), qPrintable(f.error));
        f.ConfigureOrdered();
        f.frame->OpenList(true);
        TGridFixture::Settle();
        // Only text, column, direction and match are set; every other option keeps its default.
        TGridFindOptions options;
        // Lower case still finds "Имя 350", so the search ignores letter case.
        options.text = QStringLiteral("имя 350");
        options.column = 1;
        QVERIFY(f.frame->Commands().FindInGrid(options)); // fetched on until it came
        QCOMPARE(f.CurrentId(), QStringLiteral("350"));
        // Searching up from 350 with a whole-field match for "Имя 35" stops at id 35.
        options.direction = TGridFindOptions::Up;
        options.text = QStringLiteral("Имя 35");
        options.match = TGridFindOptions::WholeField;
        QVERIFY(f.frame->Commands().FindInGrid(options));
        QCOMPARE(f.CurrentId(), QStringLiteral("35"));
        // A miss returns false and leaves the cursor where it was.
        options.text = QStringLiteral("нет такого");
        QVERIFY(!f.frame->Commands().FindInGrid(options));
        QCOMPARE(f.CurrentId(), QStringLiteral("35"));
    }

    void excelCommandsCallTheWriter()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(10), qPrintable(f.error));
        f.Configure();
        f.frame->OpenList(true);
        QString written;
        bool selectedOnly = false;
        QString opened;
        // Writer() returns a reference to a global hook. The lambda captures locals by reference,
        // so the hook is cleared before they go out of scope.
        TGridExport::Writer() = [&](TFrameEhGrid4DS &, const QString &file, bool selected) {
            written = file;
            selectedOnly = selected;
            QFile out(file);
            return out.open(QIODevice::WriteOnly) && out.write("x") == 1;
        };
        TGridExport::DocumentOpener() = [&](const QString &file) {
            opened = file;
            return true;
        };
        // The test does not create this folder.
        const QString folder = f.db.Folder().Path() + QStringLiteral("Отчеты/");
        // The user picks a .xls name, but the frame writes to the same name with .xlsx, as checked
        // below.
        ui.Files.enqueue(folder + QStringLiteral("Список.xls"));
        f.frame->Commands().Action(TGridAction::ToExcelAll)->trigger();
        QCOMPARE(ui.Shown.first().kind, QStringLiteral("file"));
        QCOMPARE(written, folder + QStringLiteral("Список.xlsx"));
        QCOMPARE(opened, written);
        QVERIFY(!selectedOnly);
        QVERIFY(f.frame->StatusText(2).startsWith(QStringLiteral("Записи отгружены за ")));

        // No writer: the failure shows in the status.
        TGridExport::Writer() = nullptr;
        // A second file name is queued for the selected-only export.
        ui.Files.enqueue(folder + QStringLiteral("Другой.xlsx"));
        f.frame->Commands().Action(TGridAction::ToExcelSelected)->trigger();
        // The writer is null, so the export fails and the status reports it.
        QCOMPARE(f.frame->StatusText(2), QStringLiteral("ОШИБКА ПРИ ОТГРУЗКЕ!!!"));
        // The reason, which the status line has no room for, in a box.
        QCOMPARE(ui.Shown.last().text, QStringLiteral("ОШИБКА ПРИ ОТГРУЗКЕ!!!\r\nКнига не записана."));
        // The reason is shown in a box of type mtError.
        QCOMPARE(ui.Shown.last().dlgType, mtError);
        // After the selected-only export, the test expects exactly one marked row, although none
        // had been marked before.
        QCOMPARE(f.frame->SelectedCount(), 1);
        // The opener captured locals by reference, so it is cleared before they go out of scope.
        TGridExport::DocumentOpener() = nullptr;
    }

    // clang-format off
    void excelOverAnExistingFile_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("replaced");
        // Only mrYes replaces the file; the rows for mrNo and mrOk expect the old file to stay.
        QTest::newRow("yes") << int(mrYes) << true;
        QTest::newRow("no")  << int(mrNo)  << false;
        // The grid's box has Yes and No: OK is no answer of it.
        QTest::newRow("ok")  << int(mrOk)  << false;
    }
    // clang-format on
    void excelOverAnExistingFile()
    {
        QFETCH(int, answer);
        QFETCH(bool, replaced);
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(10), qPrintable(f.error));
        f.Configure();
        f.frame->OpenList(true);
        const QString folder = f.db.Folder().Path() + QStringLiteral("Отчеты/");
        // The folder is created here so the old file can be written into it.
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("Список.xlsx");
        {
            // The scope closes the old file before the export runs.
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
        }
        int writes = 0;
        // Counts the writes and puts "new" in the file, so the content shows whether the file was
        // replaced.
        TGridExport::Writer() = [&](TFrameEhGrid4DS &, const QString &file, bool) {
            ++writes;
            QFile out(file);
            return out.open(QIODevice::WriteOnly) && out.write("new") == 3;
        };
        TGridExport::DocumentOpener() = [](const QString &) { return true; };
        ui.Files.enqueue(target);
        // The file name and then the answer to the replace question are queued, in the order the
        // frame asks for them.
        ui.Answers.enqueue(answer);
        f.frame->Commands().Action(TGridAction::ToExcelAll)->trigger();
        // Cleared right after the trigger, because both hooks capture this function's locals.
        TGridExport::Writer() = nullptr;
        TGridExport::DocumentOpener() = nullptr;

        QCOMPARE(ui.Shown.size(), 2);
        QCOMPARE(ui.Shown[1].text, QStringLiteral("Файл уже существует, заменить?"));
        QCOMPARE(ui.Shown[1].title, QStringLiteral("Замена файла"));
        // The question offers Yes and No only, which is why mrOk counts as no answer.
        QCOMPARE(ui.Shown[1].buttons, TMsgDlgButtons(mbYes | mbNo));
        // A refused replacement never calls the writer, so the old content stays.
        QCOMPARE(writes, replaced ? 1 : 0);
        QFile written(target);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), replaced ? QByteArray("new") : QByteArray("old"));
    }

    // Only a file can be replaced: a pipe under the name is refused even
    // when the user agrees, and stays a pipe.
    void excelOverSomethingNotAFile()
    {
        TScriptedUi ui;
        TGridFixture f;
        QVERIFY2(f.Init(10), qPrintable(f.error));
        f.Configure();
        f.frame->OpenList(true);
        const QString folder = f.db.Folder().Path() + QStringLiteral("Отчеты/");
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("Список.xlsx");
        // POSIX mkfifo creates a pipe with mode 0600 under the target name; this test needs a
        // POSIX system.
        QVERIFY(::mkfifo(QFile::encodeName(target).constData(), 0600) == 0);
        int writes = 0;
        TGridExport::Writer() = [&](TFrameEhGrid4DS &, const QString &, bool) {
            ++writes;
            return true;
        };
        ui.Files.enqueue(target);
        // The user agrees to replace, so the refusal below comes from the frame, not from the
        // answer.
        ui.Answers.enqueue(mrYes);
        f.frame->Commands().Action(TGridAction::ToExcelAll)->trigger();
        TGridExport::Writer() = nullptr;

        // The writer never runs.
        QCOMPARE(writes, 0);
        // Three boxes are shown: the file dialog, the replace question, and third the failure to
        // remove the file.
        QCOMPARE(ui.Shown.size(), 3);
        QCOMPARE(ui.Shown[2].text,
                 QStringLiteral("Не удалось удалить существующий файл!\r\nВозможно он используется."));
        struct stat st = {};
        // lstat does not follow links, and S_ISFIFO confirms that the pipe is still in place.
        QVERIFY(::lstat(QFile::encodeName(target).constData(), &st) == 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    }
};

QTEST_MAIN(TestFrameEhGrid4DS)
#include "tst_FrameEhGrid4DS.moc"
