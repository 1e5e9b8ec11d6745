/*
 * Checks an in-memory client dataset, the memory table beneath it and a connection that wraps a
 * plain dataset. Each slot starts its own test frame in init, and cleanup stops that frame and
 * then requires that nothing was shown. Query results from a fresh Firebird test database are
 * copied into the client. Other slots build the table from name, kind and size lists, or copy rows
 * into it in several modes. The two helpers build (id, name) memory tables and read one column
 * back as text in the table's current row order.
 */
#include "database/firebird/ClassConnectionIBUnit.h"
#include "database/memory/ClassClientDSUnit.h"
#include "database/memory/ClassConnectionDSUnit.h"
#include "database/memory/MemTableUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/TestFrameUnit.h"

#include <QtTest>

namespace {

// A small table of (id, name) rows to copy from or into.
std::unique_ptr<TMemTable> IdNameTable(const QList<QPair<int, QString>> &rows)
{
    auto table = std::make_unique<TMemTable>();
    // Field definitions must be in place before CreateDataSet. The name is text of size 20, which
    // memTableEditing relies on when a longer value is cut to 20 characters.
    table->FieldDefs = {TFieldDef{QStringLiteral("id"), TFieldType::Integer, 0},
                        TFieldDef{QStringLiteral("name"), TFieldType::String, 20}};
    table->CreateDataSet();
    // Field writes are allowed only between Append and Post; memTableEditing shows that writing
    // outside edit mode throws.
    for (const auto &[id, name] : rows) {
        table->Append();
        table->FieldByName(QStringLiteral("id")).SetValue(id);
        table->FieldByName(QStringLiteral("name")).SetValue(name);
        table->Post();
    }
    // After the last Post the cursor goes back to the first row, so whoever reads the returned
    // table starts at its top.
    table->First();
    return table;
}

// Moves to the first row and collects each value as text until Eof. It follows the active index,
// if any, and leaves the cursor at Eof, so a caller that reads fields afterwards must move it
// first.
QStringList Column(TDataSet &ds, const QString &field)
{
    QStringList values;
    ds.First();
    while (!ds.Eof()) {
        values.append(ds.FieldByName(field).AsString());
        ds.Next();
    }
    return values;
}

} // namespace

class TestClassClientDS : public QObject {
    Q_OBJECT

    TTestFrame m_frame;

private Q_SLOTS:
    void init() { QVERIFY2(m_frame.Start(), qPrintable(m_frame.Error)); }
    void cleanup()
    {
        // The frame is stopped before Shown is read, so anything shown during the stop is counted
        // too.
        m_frame.Stop();
        // No operation here shows anything by itself.
        QVERIFY2(m_frame.Ui().Shown.isEmpty(), qPrintable(m_frame.ShownText()));
    }

    void copyFromQueryKeepsKindsSizesAndValues()
    {
        TTestDatabase db;
        QVERIFY2(db.Create(), qPrintable(db.Error));
        auto c = TClassConnectionBase::CreateFor(&db.Database());
        QVERIFY2(c->Execute(
                     QStringLiteral("create table t (id integer, d date, name varchar(40), amount double precision)")),
                 qPrintable(c->Errors().GetText()));
        QVERIFY(c->Commit());
        // The name exactly fills varchar(40). The copied string field must keep size 40 without
        // cutting it, and the QCOMPARE guards that the literal really is 40 characters long.
        const QString longName = QStringLiteral("Поликлиника №1 города Кварсель, отд. 12."); // 40 characters
        QCOMPARE(longName.size(), 40);
        QVERIFY(
            c->ExecuteParams({1, QDate(2024, 2, 29), longName, 12.5}, {"id", "d", "name", "amount"},
                             QStringLiteral("insert into t (id, d, name, amount) values (:id, :d, :name, :amount)")));
        // This call passes no statement text, yet it must still insert a row, because the copy
        // later holds two rows.
        QVERIFY(c->ExecuteParams({2, QVariant(), QStringLiteral("Второй"), QVariant()}, {"id", "d", "name", "amount"}));
        QVERIFY(c->Commit());
        QVERIFY(c->Execute(QStringLiteral("select id, d, name, amount from t order by id")));

        auto client = MakeObject<TClassClientDS>();
        QVERIFY2(client->CopyFrom(c->DataSet()), qPrintable(client->Errors().GetText()));
        // A date column comes back as DATETIME and double precision as FLOAT. Field names come
        // back upper-case, as the engine stores unquoted names.
        QCOMPARE(client->FieldKinds, QStringList({"INTEGER", "DATETIME", "STRING", "FLOAT"}));
        TDataSet *t = client->CurrentDataSet();
        QVERIFY(t);
        QCOMPARE(t->FieldNames(), QStringList({"ID", "D", "NAME", "AMOUNT"}));
        QCOMPARE(t->FieldByName(QStringLiteral("id")).DataType(), TFieldType::Integer);
        QCOMPARE(t->FieldByName(QStringLiteral("d")).DataType(), TFieldType::DateTime);
        QCOMPARE(t->FieldByName(QStringLiteral("name")).DataType(), TFieldType::String);
        QCOMPARE(t->FieldByName(QStringLiteral("name")).Size(), 40);
        QCOMPARE(t->RecordCount(), 2);

        t->First();
        QCOMPARE(t->FieldByName(QStringLiteral("id")).AsInteger(), 1);
        // AsString writes a date as day.month.year. Using 29 February 2024 also checks that a leap
        // day survives the copy.
        QCOMPARE(t->FieldByName(QStringLiteral("d")).AsString(), QStringLiteral("29.02.2024"));
        QCOMPARE(t->FieldByName(QStringLiteral("d")).AsDateTime(), DateTimeConv::FromQDate(QDate(2024, 2, 29)));
        QCOMPARE(t->FieldByName(QStringLiteral("name")).AsString(), longName);
        QCOMPARE(t->FieldByName(QStringLiteral("amount")).AsFloat(), 12.5);
        t->Next();
        QCOMPARE(t->FieldByName(QStringLiteral("id")).AsInteger(), 2);
        QVERIFY(t->FieldByName(QStringLiteral("d")).IsNull());
        QVERIFY(t->FieldByName(QStringLiteral("amount")).IsNull());

        // The copy outlives the query it came from.
        QVERIFY(c->Commit());
        // After the commit the query's dataset is inactive, so the names read below can only come
        // from the copy's own rows.
        QVERIFY(!c->DataSet()->Active());
        QCOMPARE(Column(*t, QStringLiteral("name")), QStringList({longName, QStringLiteral("Второй")}));
    }

    // clang-format off
    void copyRowsModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expectedNames");
        // The table holds a, b, c; the source holds x, y.
        QTest::newRow("0 replaces") << 0 << QStringList({"x", "y"});
        QTest::newRow("1 appends") << 1 << QStringList({"a", "b", "c", "x", "y"});
        // Mode 2 writes the source rows over the table's first rows, in order, and keeps the rest:
        // x and y replace a and b, and c stays.
        QTest::newRow("2 overwrites the first rows") << 2 << QStringList({"x", "y", "c"});
        QTest::newRow("3 overwrites as 2") << 3 << QStringList({"x", "y", "c"});
    }
    // clang-format on
    void copyRowsModes()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, expectedNames);
        auto client = MakeObject<TClassClientDS>();
        client->FieldNames = {QStringLiteral("id"), QStringLiteral("name")};
        client->FieldKinds = {QStringLiteral("INTEGER"), QStringLiteral("STRING")};
        // Name is a string of size 10, and 0 is given for the integer id.
        client->FieldSizes = {0, 10};
        QVERIFY(client->Build());
        auto start = IdNameTable({{1, "a"}, {2, "b"}, {3, "c"}});
        // The table starts built and empty, so appending in mode 1 seeds a, b and c before the
        // mode under test runs.
        QVERIFY(client->CopyRows(start.get(), 1));
        auto source = IdNameTable({{7, "x"}, {8, "y"}});
        QVERIFY2(client->CopyRows(source.get(), mode), qPrintable(client->Errors().GetText()));
        QCOMPARE(Column(*client->Table(), QStringLiteral("name")), expectedNames);
    }

    void copyRowsOverwriteRefusesLongerSource()
    {
        auto client = MakeObject<TClassClientDS>();
        auto start = IdNameTable({{1, "a"}});
        QVERIFY(client->CopyFrom(start.get()));
        auto source = IdNameTable({{7, "x"}, {8, "y"}});
        // In mode 2 a source longer than the table is refused: two rows cannot overwrite a table
        // of one.
        QVERIFY(!client->CopyRows(source.get(), 2));
        QCOMPARE(client->Errors().GetText(), QStringLiteral("Длина добавляемого датасета некорректна!"));
        // Failure leaves an empty table, never a half-copied one.
        QCOMPARE(client->Table()->RecordCount(), 0);
    }

    void copyRowsFailureEmptiesTableAndSaysWhy()
    {
        auto client = MakeObject<TClassClientDS>();
        client->FieldNames = {QStringLiteral("id"), QStringLiteral("name")};
        client->FieldKinds = {QStringLiteral("INTEGER"), QStringLiteral("STRING")};
        QVERIFY(client->Build());
        // The name column of the source goes into the integer id of the table.
        auto source = std::make_unique<TMemTable>();
        source->FieldDefs = {TFieldDef{QStringLiteral("id"), TFieldType::String, 10}};
        source->CreateDataSet();
        // The text "5" converts to the integer id but the second value does not, so the copy fails
        // on the second row after the first one was written.
        for (const char *v : {"5", "пять"}) {
            source->Append();
            source->Fields(0).SetValue(QString::fromUtf8(v));
            source->Post();
        }
        QVERIFY(!client->CopyRows(source.get(), 1));
        // Exactly one error is kept and it names the bad value. The table is left empty and in
        // Browse state, so no append or edit stays pending.
        QCOMPARE(client->Errors().Count(), 1);
        QVERIFY2(client->Errors().GetText().contains(QStringLiteral("пять")), qPrintable(client->Errors().GetText()));
        QCOMPARE(client->Table()->RecordCount(), 0);
        QCOMPARE(client->Table()->State(), TMemTable::TState::Browse);
    }

    // clang-format off
    void emptyInputsAreRefused_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("message");
        QTest::newRow("build without names") << "build" << "Пустой набор полей!";
        QTest::newRow("define from nothing") << "define" << "Пустой входной набор DSin!";
        QTest::newRow("define from no fields") << "fields" << "Пустой входной массив полей!";
        QTest::newRow("copy from nothing") << "copy" << "Пустой датасет!";
    }
    // clang-format on
    void emptyInputsAreRefused()
    {
        QFETCH(QString, operation);
        QFETCH(QString, message);
        auto client = MakeObject<TClassClientDS>();
        bool ok = true;
        // Each operation runs on a new client with nothing set, so Build sees no field names and
        // the others get a null or empty input.
        if (operation == QLatin1String("build"))
            ok = client->Build();
        else if (operation == QLatin1String("define"))
            ok = client->DefineFrom(nullptr);
        else if (operation == QLatin1String("fields"))
            ok = client->DefineFromFields({});
        else
            ok = client->CopyFrom(nullptr);
        QVERIFY(!ok);
        QCOMPARE(client->Errors().GetText(), message);
        // After any of these refusals no dataset is current.
        QVERIFY(!client->CurrentDataSet());
    }

    void buildUsesKindsAndDefaultSize()
    {
        auto client = MakeObject<TClassClientDS>();
        client->FieldNames = {"n", "f", "d", "b", "s", "other"};
        client->FieldKinds = {"INTEGER", "FLOAT", "DATETIME", "BLOB", "STRING", "MONEY"};
        // Only five sizes are given for six names. Both the BLOB's 0 and the missing sixth size
        // come out as 1024, and the unknown kind MONEY becomes a string.
        client->FieldSizes = {0, 0, 0, 0, 15};
        QVERIFY(client->Build());
        TMemTable *t = client->Table();
        QCOMPARE(t->Fields(0).DataType(), TFieldType::Integer);
        QCOMPARE(t->Fields(1).DataType(), TFieldType::Float);
        QCOMPARE(t->Fields(2).DataType(), TFieldType::DateTime);
        QCOMPARE(t->Fields(3).DataType(), TFieldType::Blob);
        QCOMPARE(t->Fields(3).Size(), 1024);
        QCOMPARE(t->Fields(4).Size(), 15);
        QCOMPARE(t->Fields(5).DataType(), TFieldType::String);
        QCOMPARE(t->Fields(5).Size(), 1024);
        QVERIFY(t->Active());
        QVERIFY(t->IsEmpty());
        // Without kinds every field is text.
        client->FieldKinds.clear();
        // Once FieldKinds is empty, Build makes every field text, even the one named n that was an
        // integer before.
        QVERIFY(client->Build());
        QCOMPARE(client->Table()->Fields(0).DataType(), TFieldType::String);
    }

    void memTableEditing()
    {
        auto t = IdNameTable({{1, "a"}, {2, "b"}});
        // Values are held in the field's kind; text is cut to the field size.
        t->Append();
        t->Fields(0).SetValue(QStringLiteral(" 3 "));
        t->Fields(1).SetValue(QStringLiteral("очень длинное имя для поля"));
        t->Post();
        // The text " 3 " was stored as a LongLong, so the integer field trims and converts the
        // text it is given.
        QCOMPARE(t->Fields(0).Value().metaType().id(), QMetaType::LongLong);
        QCOMPARE(t->Fields(1).AsString(), QStringLiteral("очень длинное имя дл"));
        // Cancel undoes an edit and drops an appended row.
        t->First();
        t->Edit();
        t->Fields(1).SetValue(QStringLiteral("z"));
        t->Cancel();
        QCOMPARE(t->Fields(1).AsString(), QStringLiteral("a"));
        t->Append();
        t->Cancel();
        // Three rows: the two from the start plus the posted row with id 3. The second Append was
        // cancelled and added nothing.
        QCOMPARE(t->RecordCount(), 3);
        // Writing outside edit mode is the caller's mistake.
        QVERIFY_THROWS_EXCEPTION(EDatabaseError, t->Fields(1).SetValue(QStringLiteral("q")));
        QVERIFY_THROWS_EXCEPTION(EConvertError, [&] {
            t->Edit();
            t->Fields(0).SetValue(QStringLiteral("abc"));
        }());
        // The conversion error leaves the table in edit mode, so it must be cancelled before the
        // rows are moved.
        t->Cancel();
        // Delete makes the next row current.
        t->First();
        // Deleting the first row (id 1) makes the row with b current and leaves ids 2 and 3.
        t->Delete();
        QCOMPARE(t->Fields(1).AsString(), QStringLiteral("b"));
        QCOMPARE(Column(*t, QStringLiteral("id")), QStringList({"2", "3"}));
    }

    void indexesOrderRowsAndDropIndexRestoresOrder()
    {
        auto client = MakeObject<TClassClientDS>();
        auto source = IdNameTable({{2, "b"}, {3, "c"}, {1, "a"}});
        QVERIFY(client->CopyFrom(source.get()));
        TMemTable *t = client->Table();
        // With the flag true the name index sorts descending, as the expected c, b, a shows. The
        // id index stays ascending.
        t->AddIndex(QStringLiteral("byName"), {QStringLiteral("name")}, true);
        t->AddIndex(QStringLiteral("byId"), {QStringLiteral("id")});
        t->SetIndexName(QStringLiteral("byName"));
        QCOMPARE(Column(*t, QStringLiteral("name")), QStringList({"c", "b", "a"}));
        // Dropping the active index clears IndexName, and the rows return to their insertion order
        // b, c, a.
        QVERIFY(client->DropIndex(QStringLiteral("byName")));
        QCOMPARE(t->IndexName(), QString());
        QCOMPARE(Column(*t, QStringLiteral("name")), QStringList({"b", "c", "a"}));
        QCOMPARE(t->IndexNames(), QStringList({"byId"}));
        QVERIFY(!client->DropIndex(QStringLiteral("nosuch")));
        // DropIndex with no name removes every remaining index.
        QVERIFY(client->DropIndex());
        QVERIFY(t->IndexNames().isEmpty());
        // Clear keeps the fields and drops the rows.
        t->AddIndex(QStringLiteral("byId"), {QStringLiteral("id")});
        // Clear removes rows and indexes alike but keeps both fields.
        client->Clear();
        QVERIFY(t->IsEmpty());
        QVERIFY(t->IndexNames().isEmpty());
        QCOMPARE(t->FieldCount(), 2);
    }

    void datasetConnectionReadsTheTableItWasGiven()
    {
        auto table = IdNameTable({{1, "один"}, {2, "два"}});
        table->Name = QStringLiteral("cdsSectors");
        // CreateFor on a memory table yields the dataset connection, and that connection uses the
        // given table as its DataSet.
        auto c = TClassConnectionBase::CreateFor(table.get());
        QCOMPARE(c->ClassName(), QStringLiteral("TClassConnectionDS"));
        QCOMPARE(c->Version, QStringLiteral("1.0.0.14"));
        QCOMPARE(c->GetKindName(), QStringLiteral("DS"));
        QCOMPARE(c->DataSet(), static_cast<TDataSet *>(table.get()));
        QVERIFY(c->GetConnected());
        // The database name is the table's Name, and the SQL text is the class name.
        QCOMPARE(c->GetDatabaseName(), QStringLiteral("cdsSectors"));
        QCOMPARE(c->GetSQL(), QStringLiteral("TClassConnectionDS"));
        QCOMPARE(c->RecordCount(), 2);
        QCOMPARE(c->FieldByName(QStringLiteral("name")).AsString(), QStringLiteral("один"));
        QCOMPARE(c->GetFieldValue(0).toInt(), 1);
        // SQL is refused and there is no transaction. Commit returns false, yet Errors stays
        // empty, so these refusals record nothing.
        QVERIFY(!c->Execute(QStringLiteral("select 1 from rdb$database")));
        QVERIFY(!c->InTransaction());
        QVERIFY(!c->Commit());
        QCOMPARE(c->Errors().Count(), 0);
        // SetConnected closes and reopens the table. The reopened table is empty, so closing
        // dropped its rows.
        c->SetConnected(false);
        QVERIFY(!table->Active());
        c->SetConnected(true);
        QVERIFY(table->Active());
        QVERIFY(table->IsEmpty());
        // The connection never frees the dataset it was given.
        c.reset();
        QCOMPARE(table->FieldCount(), 2);

        // A connection on no dataset at all is simply not connected.
        TClassConnectionDS none;
        QVERIFY(!none.GetConnected());
        QCOMPARE(none.RecordCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestClassClientDS)
#include "tst_ClassClientDS.moc"
