/*
 * Tests the filter bar that sits above a data grid: text typed into its edit is turned into a
 * condition that the chosen filter kind appends to the grid's statement, and each test checks
 * which rows the grid then holds. initTestCase builds a template database with a nine-row t_names
 * table that every slot shares. Each slot builds its own host widget holding a filter and a grid,
 * points the grid at that database and hands the grid to the filter. It then gives the filter
 * captions, fields and kinds as parallel lists, one index per entry of CBFind. Message boxes are
 * checked through the texts the scripted UI records.
 */
#include "database/ClassConnectionBaseUnit.h"
#include "support/KeyboardUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/list/FilterConditionUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Names chosen for what typed text could break: an apostrophe, the like
// wildcards and the escape character as part of a name, Cyrillic.
const QStringList kRows = {
    QStringLiteral("insert into t_names values (1, 'ООО РОМАШКА')"),
    QStringLiteral("insert into t_names values (2, 'O''NEIL')"),
    QStringLiteral("insert into t_names values (3, '100% ЗДОРОВЬЕ')"),
    QStringLiteral("insert into t_names values (4, '100 ЛЕТ')"),
    QStringLiteral("insert into t_names values (5, 'A_B')"),
    QStringLiteral("insert into t_names values (6, 'AXB')"),
    QStringLiteral("insert into t_names values (7, 'ЦЕНТР')"),
    QStringLiteral("insert into t_names values (8, 'C\\D')"),
    QStringLiteral("insert into t_names values (9, 'CXD')"),
};
// Ids of all nine rows in the grid's order, expected whenever no condition narrows the grid.
const QString kAll = QStringLiteral("1,2,3,4,5,6,7,8,9");
// Text that the one expected box must contain when a code field gets letters; it is matched with
// contains, so the box may hold more.
const QString kBadInput = QStringLiteral("Введены некорректные данные в поле фильтра!");

} // namespace

// Each slot builds a fresh host widget; only the database and the scripted UI live across slots.
class TestFrameFilterGrid : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Created before the database; cleanupTestCase releases them in the reverse order.
        m_ui = std::make_unique<TScriptedUi>();
        m_db = std::make_unique<TTestDatabase>();
        // A failure here aborts initTestCase, and QtTest then skips every test slot.
        QVERIFY2(m_db->CreateFromTemplate(), qPrintable(m_db->Error));
        auto c = TClassConnectionBase::CreateFor(&m_db->Database());
        // t_names is the only table this test creates; the city, street and ma_addr tables used by
        // addressKind are not created here.
        QVERIFY(c->ExecuteDirect(QStringLiteral("create table t_names (id integer not null, name varchar(60))")));
        // The new table is committed on its own before the inserts run against it.
        QVERIFY(c->Commit());
        for (const QString &sql : kRows)
            QVERIFY2(c->ExecuteDirect(sql), qPrintable(c->Errors().GetText()));
        QVERIFY(c->Commit());
    }
    void cleanupTestCase()
    {
        m_db.reset();
        m_ui.reset();
    }

    // clang-format off
    void typedTextFindsWhatItSays_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("typed");
        // shown is the edit's text after Return: upper-cased, trimmed, with runs of spaces
        // reduced, and empty when the input is refused.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("ids");
        QTest::addColumn<QString>("message");
        // fields: 0 LIKE upper(name), 1 STARTING name, 2 EQUAL id, 3 EQUAL_IN id, 4 LIKE_SPACED name
        QTest::newRow("apostrophe")          << 0 << "o'nei"      << "O'NEI"      << "2"   << "";
        // Under like the % must match itself: '100 ЛЕТ' (id 4) also starts with 100 but is not
        // found.
        QTest::newRow("percent literally")   << 0 << "100%"       << "100%"       << "3"   << "";
        // Likewise _ is not a one-character wildcard here, so 'AXB' (id 6) stays out.
        QTest::newRow("underscore literally")<< 0 << "a_b"        << "A_B"        << "5"   << "";
        QTest::newRow("backslash literally") << 1 << "C\\"        << "C\\"        << "8"   << "";
        QTest::newRow("cyrillic upper-cased")<< 0 << "центр"      << "ЦЕНТР"      << "7"   << "";
        // Unlike the percent row, starting with 100 keeps both id 3 and id 4.
        QTest::newRow("starting only")       << 1 << "100"        << "100"        << "3,4" << "";
        // The double space collapses to one in the edit, and the lower-case words still find 'ООО
        // РОМАШКА'.
        QTest::newRow("spaced words")        << 4 << "ооо  ромаш" << "ООО РОМАШ"  << "1"   << "";
        // Spaces around and between the codes are trimmed to single spaces, and the list selects
        // ids 2 and 7.
        QTest::newRow("list of codes")       << 3 << " 2   7 "    << "2 7"        << "2,7" << "";
        // Only spaces typed: the edit ends empty and no condition narrows the nine rows.
        QTest::newRow("empty shows all")     << 0 << "   "        << ""           << kAll  << "";
        // Letters in the equal id field: the edit is emptied, all rows stay and exactly one box
        // carrying kBadInput appears.
        QTest::newRow("letters for a code")  << 2 << "абв"        << ""           << kAll  << kBadInput;
        // Ω is outside cp1251, so the input is refused with the filter's own UnrepresentableText
        // box, again leaving all rows.
        QTest::newRow("outside cp1251")      << 0 << "ΩMEGA"      << ""           << kAll  << TFrameFilterGrid::UnrepresentableText();
    }
    // clang-format on
    void typedTextFindsWhatItSays()
    {
        QFETCH(int, field);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, ids);
        QFETCH(QString, message);

        // Filter and grid are created with host as parent, so both are destroyed with it at the
        // end of the slot.
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *filter = new TFrameFilterGrid(&host);
        auto *grid = new TFrameEhGrid4DS(&host);
        layout->addWidget(filter);
        layout->addWidget(grid);
        grid->SetData(&m_db->Database());
        // The 1=1 gives the filter a where clause to extend with conditions beginning with " and
        // ", the form conditionText checks.
        grid->SetSQL(QStringLiteral("select id, name from t_names where 1=1"));
        grid->SetKeyFields({QStringLiteral("id")});
        // Ordering by the first column keeps ids ascending, so the joined list compares as a plain
        // string such as "2,7".
        grid->SetOrderBy(QStringLiteral("1"));
        filter->SetGrid(grid);
        filter->SetFilterCaptions({QStringLiteral("По части имени"), QStringLiteral("По началу имени"),
                                   QStringLiteral("По коду"), QStringLiteral("По кодам"), QStringLiteral("По словам")});
        filter->SetFilterFields({QStringLiteral("upper(name)"), QStringLiteral("name"), QStringLiteral("id"),
                                 QStringLiteral("id"), QStringLiteral("name")});
        filter->SetFilterKinds({QStringLiteral("like"), QStringLiteral("starting"), QStringLiteral("equal"),
                                QStringLiteral("equal_in"), QStringLiteral("like_spaced")});
        host.show();
        // Keys are sent only once the window is on screen, so the edit can take focus and receive
        // them.
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        filter->CBFind->setCurrentIndex(field);
        filter->EditFind->setFocus();
        // Clears texts recorded by earlier rows, so only boxes raised by this row are counted.
        m_ui->Shown.clear();

        // Typed key by key rather than set, so the edit's handling of each key, such as
        // upper-casing, takes part; Return then applies the filter.
        TKeyboard::Type(filter->EditFind, typed);
        QTest::keyClick(filter->EditFind, Qt::Key_Return);

        QCOMPARE(filter->EditFind->text(), shown);
        QStringList found;
        for (int r = 0; r < grid->Model()->rowCount(); ++r)
            found << grid->Model()->index(r, 0).data().toString();
        QCOMPARE(found.join(QLatin1Char(',')), ids);
        const QStringList boxes = m_ui->ShownTexts();
        // With no expected message, any recorded box fails the row and its texts are printed.
        if (message.isEmpty()) {
            QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('|'))));
        } else {
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(boxes.first().contains(message), qPrintable(boxes.first()));
        }
        // A condition that broke the statement would leave its error here even if the row check
        // passed.
        QVERIFY(grid->TakeLastError().isEmpty());
    }

    // The conditions other lists rely on, in the form their statements expect.
    void conditionText_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("shown");
        // Build returns the condition and also rewrites text in place; shown is text after the
        // call.
        QTest::newRow("like") << "like"
                              << "upper(t.namesect)"
                              << "ЦЕНТР"
                              << " and upper(t.namesect) like '%ЦЕНТР%'"
                              << "ЦЕНТР";
        // Kind names match regardless of case; words go to the F1 and F2 fields in order, digits
        // are dropped, and a missing third word adds nothing for t.ot.
        QTest::newRow("trio drops digits") << "TRIO"
                                           << "<F1>t.fam</F1><F2>t.im</F2><F3>t.ot</F3>"
                                           << "ИВ1  ПЕТ"
                                           << " and t.fam like 'ИВ%' and t.im like 'ПЕТ%'"
                                           << "ИВ ПЕТ";
        // The apostrophe is doubled inside the literal but kept in the shown text, while _ and %
        // are dropped, leaving Ш.
        QTest::newRow("trio keeps the apostrophe") << "trio"
                                                   << "<F1>t.fam</F1><F2>t.im</F2><F3>t.ot</F3>"
                                                   << "Д'АРТ2 Ш_%"
                                                   << " and t.fam like 'Д''АРТ%' and t.im like 'Ш%'"
                                                   << "Д'АРТ Ш";
        // noop returns the field itself as the condition whatever was typed, and empties the text.
        QTest::newRow("noop is fixed") << "noop"
                                       << " and t.closed=0"
                                       << "ЧТО-ТО"
                                       << " and t.closed=0"
                                       << "";
        // An unknown kind builds no condition and leaves the text untouched.
        QTest::newRow("other builds nothing") << "other"
                                              << "l.npp"
                                              << "5"
                                              << ""
                                              << "5";
    }
    void conditionText()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, condition);
        QFETCH(QString, shown);
        // text is passed so Build can change it, which the next comparison checks.
        QCOMPARE(FilterCondition::Build(kind, field, text), condition);
        QCOMPARE(text, shown);
    }

    // The address kind compares the address as people read it.
    // clang-format off
    void addressKind_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("guids");
        // A and B lie on Ленина in Кварсель, C on О'Нил in the same town; B has house 0 and no
        // index.
        QTest::newRow("town and street")  << "кварсель ленина" << "A,B";
        // House 12 with index А matches only A.
        QTest::newRow("house and index")  << "дом 12/а"        << "A";
        // All three rows are found by the region, although each row's city_id is the town's code.
        QTest::newRow("region")           << "ивановская обл"  << "A,B,C";
        QTest::newRow("whole street")     << "ленина ул"       << "A,B";
        // House 13 does not exist on Ленина, so nothing is found.
        QTest::newRow("no such house")    << "ленина ул, дом 13" << "";
        QTest::newRow("apostrophe")       << "о'нил"           << "C";
    }
    // clang-format on
    void addressKind()
    {
        QFETCH(QString, typed);
        QFETCH(QString, guids);
        auto c = TClassConnectionBase::CreateFor(&m_db->Database());
        // The rows go in only once; later data rows see a non-empty ma_addr and reuse them, since
        // the database lives for the whole run.
        if (c->GetValue(QStringLiteral("select count(*) from ma_addr")).toInt() == 0) {
            const QStringList rows = {
                QStringLiteral("insert into city (city_id,name,sokr) values ('37000000000','Ивановская','обл')"),
                QStringLiteral("insert into city (city_id,name,sokr) values ('37000001000','Кварсель','г')"),
                QStringLiteral(
                    "insert into street (city_id,street_id,name,sokr) values ('37000001000','0001','Ленина','ул')"),
                QStringLiteral(
                    "insert into street (city_id,street_id,name,sokr) values ('37000001000','0002','О''Нил','пер')"),
                QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                               "('A',5,'37000001000','0001',12,'А')"),
                QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                               "('B',5,'37000001000','0001',0,'')"),
                QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                               "('C',5,'37000001000','0002',3,'')"),
            };
            for (const QString &sql : rows)
                QVERIFY2(c->ExecuteDirect(sql), qPrintable(c->Errors().GetText()));
            QVERIFY(c->Commit());
        }
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *filter = new TFrameFilterGrid(&host);
        auto *grid = new TFrameEhGrid4DS(&host);
        layout->addWidget(filter);
        layout->addWidget(grid);
        grid->SetData(&m_db->Database());
        // The field entry "a" is the alias of ma_addr in this statement.
        grid->SetSQL(QStringLiteral("select a.guid from ma_addr a where 1=1"));
        grid->SetOrderBy(QStringLiteral("1"));
        filter->SetGrid(grid);
        filter->SetFilterCaptions({QStringLiteral("По адресу")});
        filter->SetFilterFields({QStringLiteral("a")});
        filter->SetFilterKinds({QStringLiteral("address_home")});
        m_ui->Shown.clear();
        // Here the text is set directly and the refresh action triggered, skipping keyboard
        // handling.
        filter->EditFind->setText(typed);
        filter->ActRefreshFilter->trigger();
        // No box is expected for any address input.
        QVERIFY2(m_ui->ShownTexts().isEmpty(), qPrintable(m_ui->ShownTexts().join(QLatin1Char('|'))));
        QStringList found;
        for (int r = 0; r < grid->Model()->rowCount(); ++r)
            found << grid->Model()->index(r, 0).data().toString();
        QCOMPARE(found.join(QLatin1Char(',')), guids);
    }

    void clearKeyShowsEverything()
    {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *filter = new TFrameFilterGrid(&host);
        auto *grid = new TFrameEhGrid4DS(&host);
        layout->addWidget(filter);
        layout->addWidget(grid);
        grid->SetData(&m_db->Database());
        grid->SetSQL(QStringLiteral("select id, name from t_names where 1=1"));
        filter->SetGrid(grid);
        filter->SetFilterCaptions({QStringLiteral("По коду")});
        filter->SetFilterFields({QStringLiteral("id")});
        filter->SetFilterKinds({QStringLiteral("equal")});
        filter->EditFind->setText(QStringLiteral("7"));
        filter->ActRefreshFilter->trigger();
        // Code 7 leaves one row; after clearing, the edit must be empty and all nine rows must
        // return.
        QCOMPARE(grid->Model()->rowCount(), 1);
        filter->ActClearFilter->trigger();
        QVERIFY(filter->EditFind->text().isEmpty());
        QCOMPARE(grid->Model()->rowCount(), 9);
    }

    // clang-format off
    void pendingLetterSurvivesTheFocus_data()
    {
        QTest::addColumn<int>("reason");
        QTest::newRow("by Tab")               << int(Qt::TabFocusReason);
        QTest::newRow("by window activation") << int(Qt::ActiveWindowFocusReason);
    }
    // clang-format on
    // The letter that opened a picker waits in its search field; however the
    // field gets the focus when the picker becomes active, the next letters
    // are added to it, not typed over it.
    void pendingLetterSurvivesTheFocus()
    {
        QFETCH(int, reason);
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *filter = new TFrameFilterGrid(&host);
        auto *grid = new TFrameEhGrid4DS(&host);
        layout->addWidget(filter);
        layout->addWidget(grid);
        grid->SetData(&m_db->Database());
        grid->SetSQL(QStringLiteral("select id, name from t_names where 1=1"));
        filter->SetGrid(grid);
        filter->SetFilterCaptions({QStringLiteral("По наименованию")});
        filter->SetFilterFields({QStringLiteral("upper(name)")});
        filter->SetFilterKinds({QStringLiteral("like")});
        // The letter waits as pending text until the refresh below moves it into the edit.
        filter->SetPendingText(QStringLiteral("Ц"));
        filter->ActRefreshFilter->trigger(); // as the picker does before it is shown
        QCOMPARE(filter->EditFind->text(), QStringLiteral("Ц"));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // FocusIn is sent straight to the edit with the chosen reason instead of by real tabbing
        // or activation.
        QFocusEvent focusIn(QEvent::FocusIn, Qt::FocusReason(reason));
        QApplication::sendEvent(filter->EditFind, &focusIn);
        // A QLineEdit focused by Tab selects its text, and the next key would replace Ц;
        // QTRY_VERIFY polls until no selection is left.
        QTRY_VERIFY(!filter->EditFind->hasSelectedText());
        TKeyboard::Type(filter->EditFind, QStringLiteral("ЕН"));
        // The typed ЕН must follow Ц, not replace it.
        QCOMPARE(filter->EditFind->text(), QStringLiteral("ЦЕН"));
    }

private:
    // Records the texts shown during a slot; Shown is cleared before each check.
    std::unique_ptr<TScriptedUi> m_ui;
    std::unique_ptr<TTestDatabase> m_db;
};

// QTEST_MAIN builds the application object the widgets need and runs each private slot, feeding it
// the rows of the _data slot with the same name.
QTEST_MAIN(TestFrameFilterGrid)
#include "tst_FrameFilterGrid.moc"
