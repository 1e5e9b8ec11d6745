// Many rows to a statement: what goes in reads back the same (texts with
// quotes, markers and cp1251 letters, nulls, dates, numbers) for every
// count around the batch's size, on the embedded file and over the
// network on the test's own server; a row the engine refuses fails the
// insert with its number and the caller's rollback takes everything back,
// or is counted and left out when the caller asks for that.

#include "database/BatchInsertUnit.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/TestFirebirdServerUnit.h"

#include <QDate>
#include <QtTest>

namespace {

const QString kTable = QStringLiteral("create table t (id integer not null primary key, "
                                      "name varchar(100) character set win1251, d date, n numeric(5,0), "
                                      "s smallint check (s <> 12345), note varchar(300) character set win1251)");
const QStringList kColumns = {"id", "name", "d", "n", "s", "note"};

// The texts a row may carry: what SQL text, a block's body or a parameter
// marker would trip over if a value were ever spliced.
const QStringList kTexts = {
    "plain",
    "O'Brien ''two''",
    "Ёлка; ёж: \"кавычки\" «ёлочки» №5",
    "",
    "?",
    ":p0",
    "end; insert into t (id) values (0);",
    "-- not a comment /* nor this */",
    QString(), // null
};

QVariant Name(int i)
{
    const QString &text = kTexts[i % kTexts.size()];
    return text.isNull() ? QVariant() : QVariant(text);
}

QVariant Day(int i)
{
    return i % 4 == 3 ? QVariant() : QVariant(QDate(2020, 1, 1).addDays(i));
}

QVariant Number(int i)
{
    return i % 5 == 2 ? QVariant() : QVariant(qlonglong((i * 7919) % 99999));
}

QVariant Small(int i)
{
    return i % 2 == 0 ? QVariant(-i % 32000) : QVariant(i % 32000);
}

QVariant Note(int i)
{
    return i % 7 == 0 ? QVariant(QString(300, QChar(0x0416))) : QVariant(QStringLiteral("строка %1").arg(i));
}

QVariantList Row(int i)
{
    return {i, Name(i), Day(i), Number(i), Small(i), Note(i)};
}

bool MakeTable(TIBDatabase &db, QString &error)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    if (!c->ExecuteDirect(kTable) || !c->Commit()) {
        error = c->Errors().GetText();
        return false;
    }
    return true;
}

int Count(TClassConnectionBase &c)
{
    if (!c.Execute(QStringLiteral("select count(*) from t")))
        return -1;
    const int n = c.DataSet()->Fields(0).AsInteger();
    c.Close();
    return n;
}

// Every row of t against the rule that made it, by id.
QString Mismatch(TClassConnectionBase &c, const QList<int> &ids)
{
    if (!c.Execute(QStringLiteral("select id, name, d, n, s, note from t order by id")))
        return c.Errors().GetText();
    TDataSet &rows = *c.DataSet();
    int k = 0;
    for (; !rows.Eof(); rows.Next(), ++k) {
        if (k >= ids.size())
            return QStringLiteral("more rows than %1").arg(ids.size());
        const int id = ids[k];
        const QVariantList want = Row(id);
        if (rows.Fields(0).AsInteger() != id)
            return QStringLiteral("row %1: id %2, wanted %3").arg(k).arg(rows.Fields(0).AsInteger()).arg(id);
        const auto text = [](const QVariant &v) { return v.isNull() ? QStringLiteral("<null>") : v.toString(); };
        const QStringList got = {text(rows.Fields(1).Value()), text(rows.Fields(2).Value()),
                                 text(rows.Fields(3).IsNull() ? QVariant() : QVariant(rows.Fields(3).AsInteger())),
                                 text(rows.Fields(4).Value()), text(rows.Fields(5).Value())};
        const QStringList wanted = {text(want[1]), text(want[2]), text(want[3]), text(want[4]), text(want[5])};
        if (got != wanted)
            return QStringLiteral("id %1: %2 | wanted %3").arg(id).arg(got.join('|'), wanted.join('|'));
    }
    c.Close();
    return k == ids.size() ? QString() : QStringLiteral("%1 rows, wanted %2").arg(k).arg(ids.size());
}

QList<int> Range(int count)
{
    QList<int> ids;
    for (int i = 1; i <= count; ++i)
        ids << i;
    return ids;
}

// The rows 1..count through a batch insert, committed; then read back.
void InsertAndCompare(TIBDatabase &db, int count)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    TBatchInsert insert(*c, QStringLiteral("t"), kColumns);
    for (int i = 1; i <= count; ++i)
        QVERIFY2(insert.Add(Row(i)), qPrintable(insert.Errors().GetText()));
    QVERIFY2(insert.Flush(), qPrintable(insert.Errors().GetText()));
    QCOMPARE(insert.Inserted(), qint64(count));
    QVERIFY(c->Commit());
    const QString mismatch = Mismatch(*c, Range(count));
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
}

int BatchOf(TIBDatabase &db)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    TBatchInsert probe(*c, QStringLiteral("t"), kColumns);
    return probe.Prepare() ? probe.RowsPerBatch() : -1;
}

} // namespace

class TestBatchInsert : public QObject {
    Q_OBJECT

    TTestFirebirdServer m_server;
    std::unique_ptr<TTestDatabase> m_db;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.Start(), qPrintable(m_server.Error)); }

    void init()
    {
        m_db = std::make_unique<TTestDatabase>();
        QVERIFY2(m_db->Create(), qPrintable(m_db->Error));
        QString error;
        QVERIFY2(MakeTable(m_db->Database(), error), qPrintable(error));
    }

    void cleanup() { m_db.reset(); }

    void aBatchCarriesManyRowsWithinTheEngineLimits()
    {
        const int batch = BatchOf(m_db->Database());
        // Six columns, texts of 100 and 300 characters: the message bound,
        // not the rows' cap, sizes the batch, and still many rows go at once.
        QVERIFY2(batch >= 10 && batch < TBatchInsert::kMaxRows, qPrintable(QString::number(batch)));
    }

    // clang-format off
    void rowsReadBackTheSame_data()
    {
        QTest::addColumn<int>("batches");
        QTest::addColumn<int>("extra");
        QTest::newRow("no row")                << 0 << 0;
        QTest::newRow("one row")               << 0 << 1;
        QTest::newRow("one short of a batch")  << 1 << -1;
        QTest::newRow("exactly one batch")     << 1 << 0;
        QTest::newRow("one batch and one row") << 1 << 1;
        QTest::newRow("three batches and one") << 3 << 1;
    }
    // clang-format on

    void rowsReadBackTheSame()
    {
        QFETCH(int, batches);
        QFETCH(int, extra);
        const int batch = BatchOf(m_db->Database());
        QVERIFY(batch > 1);
        InsertAndCompare(m_db->Database(), batches * batch + extra);
    }

    void cp1251LettersAreStoredAsTheirBytes()
    {
        auto c = TClassConnectionBase::CreateFor(&m_db->Database());
        TBatchInsert insert(*c, QStringLiteral("t"), kColumns);
        QVERIFY(insert.Add({1, QStringLiteral("Ёлка №"), QVariant(), QVariant(), 0, QVariant()}));
        QVERIFY(insert.Flush());
        QVERIFY(c->Commit());
        // The stored bytes one by one, as the engine has them: the driver
        // would decode a text of octets as UTF-8.
        QString bytes;
        for (int i = 1; i <= 6; ++i)
            bytes += QStringLiteral("ascii_val(substring(cast(name as varchar(100) character set octets) from %1 "
                                    "for 1)),")
                         .arg(i);
        bytes.chop(1);
        QVERIFY2(c->Execute(QStringLiteral("select ") + bytes + QStringLiteral(" from t where id=1")),
                 qPrintable(c->Errors().GetText()));
        // Ё л к а (space) №, as the Windows Cyrillic table has them.
        const QList<int> cp1251 = {0xA8, 0xEB, 0xEA, 0xE0, 0x20, 0xB9};
        for (int i = 0; i < cp1251.size(); ++i)
            QCOMPARE(c->DataSet()->Fields(i).AsInteger(), cp1251[i]);
        c->Close();
    }

    // clang-format off
    void aRefusedRowFailsTheInsertAndTheRollbackTakesAllBack_data()
    {
        QTest::addColumn<int>("count");     // rows added, in batches
        QTest::addColumn<int>("badAt");     // 0-based position of the refused row
        QTest::addColumn<bool>("check");    // refused by a check, else for a taken key
        QTest::newRow("first row of the first batch")  << 3 << 0 << false;
        QTest::newRow("last row of a full batch")      << -1 << -1 << false;
        QTest::newRow("in the rows a flush sends")     << -2 << -2 << false;
        QTest::newRow("a check in the second batch")   << -3 << -3 << true;
    }
    // clang-format on

    void aRefusedRowFailsTheInsertAndTheRollbackTakesAllBack()
    {
        QFETCH(int, count);
        QFETCH(int, badAt);
        QFETCH(bool, check);
        TIBDatabase &db = m_db->Database();
        const int batch = BatchOf(db);
        // Positions relative to the batch's size: -1 its last row, -2 one
        // row past two batches, -3 inside the second batch.
        if (count == -1) {
            count = 2 * batch;
            badAt = batch - 1;
        } else if (count == -2) {
            count = 2 * batch + 3;
            badAt = 2 * batch + 1;
        } else if (count == -3) {
            count = 2 * batch;
            badAt = batch + 2;
        }
        auto c = TClassConnectionBase::CreateFor(&db);
        // A row committed before the transaction of the insert stays.
        QVERIFY(c->ExecuteDirect(QStringLiteral("insert into t (id) values (1000000)")));
        QVERIFY(c->Commit());

        TBatchInsert insert(*c, QStringLiteral("t"), kColumns);
        bool ok = true;
        for (int i = 0; i < count && ok; ++i) {
            QVariantList row = Row(i + 1);
            if (i == badAt && check)
                row[4] = 12345;
            else if (i == badAt)
                row[0] = 1000000;
            ok = insert.Add(row);
        }
        if (ok)
            ok = insert.Flush();
        QVERIFY(!ok);
        QCOMPARE(insert.FailedRow(), qint64(badAt));
        const QString reason = insert.Errors().GetText();
        QVERIFY2(reason.contains(check ? QStringLiteral("CHECK") : QStringLiteral("PRIMARY"), Qt::CaseInsensitive),
                 qPrintable(reason));
        QVERIFY(c->Rollback());
        QCOMPARE(Count(*c), 1);
    }

    void refusedRowsAreCountedAndTheOthersKeptWhenAsked()
    {
        TIBDatabase &db = m_db->Database();
        const int batch = BatchOf(db);
        const int count = 2 * batch + 5;
        const QList<int> taken = {1, batch, batch + 1, count};
        auto c = TClassConnectionBase::CreateFor(&db);
        // The rows that will be refused are there already, as they would be
        // made: the insert must keep them and add the rest.
        TBatchInsert seed(*c, QStringLiteral("t"), kColumns);
        for (int id : taken)
            QVERIFY(seed.Add(Row(id)));
        QVERIFY(seed.Flush());
        QVERIFY(c->Commit());

        TBatchInsert insert(*c, QStringLiteral("t"), kColumns);
        insert.SkipRefusedRows = true;
        for (int i = 1; i <= count; ++i)
            QVERIFY2(insert.Add(Row(i)), qPrintable(insert.Errors().GetText()));
        QVERIFY2(insert.Flush(), qPrintable(insert.Errors().GetText()));
        QCOMPARE(insert.Refused(), qint64(taken.size()));
        QCOMPARE(insert.Inserted(), qint64(count - taken.size()));
        QCOMPARE(insert.FailedRow(), qint64(-1));
        QVERIFY(c->Commit());
        const QString mismatch = Mismatch(*c, Range(count));
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    }

    void aRowOfTheWrongWidthOrAnUnknownColumnIsRefusedBeforeTheEngine()
    {
        auto c = TClassConnectionBase::CreateFor(&m_db->Database());
        TBatchInsert narrow(*c, QStringLiteral("t"), kColumns);
        QVERIFY(!narrow.Add({1, "a"}));
        TBatchInsert unknown(*c, QStringLiteral("t"), {"id", "nosuch"});
        QVERIFY(!unknown.Add({1, 2}));
        QVERIFY2(unknown.Errors().GetText().contains(QStringLiteral("nosuch")), qPrintable(unknown.Errors().GetText()));
        QCOMPARE(Count(*c), 0);
    }

    // clang-format off
    void overTheNetwork_data()
    {
        QTest::addColumn<int>("batches");
        QTest::addColumn<int>("extra");
        QTest::newRow("one row")               << 0 << 1;
        QTest::newRow("one batch and one row") << 1 << 1;
    }
    // clang-format on

    void overTheNetwork()
    {
        QFETCH(int, batches);
        QFETCH(int, extra);
        const QString path = m_server.PlaceEmptyDatabase(QStringLiteral("batch_%1_%2.fdb").arg(batches).arg(extra));
        QVERIFY2(!path.isEmpty(), qPrintable(m_server.Error));
        auto server = m_server.Attach(path);
        QVERIFY2(server, qPrintable(m_server.Error));
        QString error;
        QVERIFY2(MakeTable(*server, error), qPrintable(error));
        const int batch = BatchOf(*server);
        QVERIFY(batch > 1);
        InsertAndCompare(*server, batches * batch + extra);
    }
};

QTEST_GUILESS_MAIN(TestBatchInsert)
#include "tst_BatchInsert.moc"
