// Two workplaces on one Firebird server: the attachment over TCP, the
// isolation each kind of attachment gets, what one workplace sees of the
// other's committed work, and the row lock that lets one of them at a time
// do a piece of work. The server is the test's own (TTestFirebirdServer).

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/TestFirebirdServerUnit.h"

#include <QtTest>

namespace {

// What the engine itself says the transaction's isolation is.
QString EngineIsolation(TClassConnectionBase &c)
{
    // The query runs inside the connection's current transaction. On failure the engine's error
    // text comes back with a prefix, so a failed QCOMPARE prints the cause rather than a bare
    // mismatch.
    if (!c.Execute(QStringLiteral("select rdb$get_context('SYSTEM','ISOLATION_LEVEL') from rdb$database")))
        return QStringLiteral("ERROR: ") + c.Errors().GetText();
    // The context value is trimmed so that it compares exactly with "READ COMMITTED" or
    // "SNAPSHOT".
    const QString level = c.DataSet()->Fields(0).AsString().trimmed();
    // The statement is closed once its single value is read, because the tests call these helpers
    // again on the same connection.
    c.Close();
    return level;
}

int Count(TClassConnectionBase &c, const QString &sql)
{
    // A failed statement gives -1, which no count(*) can return, so an error shows up as a
    // mismatch and not as an empty table.
    if (!c.Execute(sql))
        return -1;
    const int value = c.DataSet()->Fields(0).AsInteger();
    c.Close();
    return value;
}

// With update or insert matching name, the row is created if it is absent and updated otherwise.
// Every holder therefore writes the same single record, and that is the record a second holder
// collides with.
const QString kLockRow = QStringLiteral("update or insert into dbset (name,val_str) values ('UPDATE_LOCK','test') "
                                        "matching (name)");

} // namespace

class TestServerConnection : public QObject {
    Q_OBJECT

    TTestFirebirdServer m_server;
    // This is the file that PlaceEmptyDatabase put on the server, and every test attaches to it.
    // Tests that commit rows delete them again before they end.
    QString m_path;

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase stops the whole run, so no test ever meets a server that did
        // not start.
        QVERIFY2(m_server.Start(), qPrintable(m_server.Error));
        m_path = m_server.PlaceEmptyDatabase(QStringLiteral("connection.fdb"));
        QVERIFY2(!m_path.isEmpty(), qPrintable(m_server.Error));
    }

    // clang-format off
    void remoteNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("remote");
        QTest::newRow("host and path")      << "server:/var/lib/db/q.fdb"         << true;
        // A port may follow the host after a slash and still count as remote.
        QTest::newRow("host, port, path")   << "127.0.0.1/3051:/data/q.fdb"       << true;
        QTest::newRow("host and alias")     << "db.clinic.local:quorvanel"        << true;
        QTest::newRow("local file")         << "/home/u/Quorvanel/quorvanel.gdb"  << false;
        // A colon inside a folder name, after a slash, must not be read as a host separator.
        QTest::newRow("colon in a folder")  << "/tmp/a:b/quorvanel.gdb"           << false;
        // An empty name counts as local.
        QTest::newRow("empty")              << ""                                 << false;
    }
    // clang-format on

    void remoteNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, remote);
        QCOMPARE(FirebirdApi::IsRemoteName(name), remote);
    }

    void serverReadsCommittedEmbeddedKeepsSnapshot()
    {
        auto server = m_server.Attach(m_path);
        QVERIFY2(server, qPrintable(m_server.Error));
        // The isolation is checked twice: once as the attachment records it, and once as
        // EngineIsolation has the engine report it inside a real transaction.
        QCOMPARE(server->Isolation(), QStringLiteral("read committed"));
        auto onServer = TClassConnectionBase::CreateFor(server.get());
        QCOMPARE(EngineIsolation(*onServer), QStringLiteral("READ COMMITTED"));

        TTestDatabase embedded;
        QVERIFY2(embedded.CreateFromTemplate(), qPrintable(embedded.Error));
        // A database created from the template on the embedded engine is expected to run in
        // snapshot isolation instead.
        QCOMPARE(embedded.Database().Isolation(), QStringLiteral("snapshot"));
        auto local = TClassConnectionBase::CreateFor(&embedded.Database());
        QCOMPARE(EngineIsolation(*local), QStringLiteral("SNAPSHOT"));

        // A closed attachment forgets its registration: the engine may give
        // its handle to the next one.
        onServer.reset();
        server->Close();
        QCOMPARE(server->Isolation(), QString());
    }

    void oneWorkplaceSeesWhatTheOtherCommitted()
    {
        auto first = m_server.Attach(m_path);
        auto second = m_server.Attach(m_path);
        QVERIFY2(first && second, qPrintable(m_server.Error));
        auto writer = TClassConnectionBase::CreateFor(first.get());
        auto reader = TClassConnectionBase::CreateFor(second.get());
        const QString count = QStringLiteral("select count(*) from dbset where name starting with 'SEEN_'");

        // The reader's transaction is older than the writer's commit and
        // stays open throughout: a snapshot would never show the row.
        QCOMPARE(Count(*reader, count), 0);
        // Count closed its statement but not the transaction. The later count of 1 proves read
        // committed only because it is seen in this same transaction.
        QVERIFY(reader->InTransaction());
        QVERIFY2(writer->Execute(QStringLiteral("insert into dbset (name,val_str) values ('SEEN_1','a')")),
                 qPrintable(writer->Errors().GetText()));
        QCOMPARE(Count(*reader, count), 0); // not committed yet
        QVERIFY(writer->Commit());
        QVERIFY(reader->InTransaction());
        // The same open transaction now sees the committed row.
        QCOMPARE(Count(*reader, count), 1);

        // The row is removed again so the table is left as it was found, and the reader sees the
        // deletion without restarting.
        QVERIFY(writer->Execute(QStringLiteral("delete from dbset where name='SEEN_1'")));
        QVERIFY(writer->Commit());
        QCOMPARE(Count(*reader, count), 0);
    }

    void aWriterWaitsAtMostAFewSecondsForARowTheOtherHolds()
    {
        auto first = m_server.Attach(m_path);
        auto second = m_server.Attach(m_path);
        QVERIFY2(first && second, qPrintable(m_server.Error));
        auto one = TClassConnectionBase::CreateFor(first.get());
        auto two = TClassConnectionBase::CreateFor(second.get());
        QVERIFY(one->Execute(QStringLiteral("insert into dbset (name,val_str) values ('HELD','0')")));
        QVERIFY(one->Commit());
        // This update stays uncommitted, so one's transaction keeps the row locked.
        QVERIFY(one->Execute(QStringLiteral("update dbset set val_str='1' where name='HELD'")));

        QElapsedTimer timer;
        timer.start();
        // two's update waits on the locked row and then fails with a conflict instead of waiting
        // for ever.
        QVERIFY(!two->Execute(QStringLiteral("update dbset set val_str='2' where name='HELD'")));
        const qint64 waited = timer.elapsed();
        QVERIFY2(FirebirdApi::IsConflictMessage(two->Errors().GetText()), qPrintable(two->Errors().GetText()));
        // At least four seconds shows that it really waited rather than failing at once. Under
        // thirty seconds keeps the wait bounded.
        QVERIFY2(waited >= 4000 && waited < 30000, qPrintable(QString::number(waited)));
        // Rolling back ends two's failed transaction, so its next statement starts fresh.
        QVERIFY(two->Rollback());

        QVERIFY(one->Commit());
        // After one commits, the value it wrote is the one that stands, since two's update never
        // took effect.
        QCOMPARE(Count(*two, QStringLiteral("select count(*) from dbset where name='HELD' and val_str='1'")), 1);
        QVERIFY(one->Execute(QStringLiteral("delete from dbset where name='HELD'")));
        QVERIFY(one->Commit());
    }

    void theRowLockLetsOneHolderAtATime()
    {
        // TRowLock takes a connection string and credentials rather than an existing attachment.
        const QString database = m_server.ConnectionString(m_path);
        FirebirdApi::TRowLock first;
        FirebirdApi::TRowLock second;
        // busy starts out true, so the check below proves that a successful Take sets it to false.
        bool busy = true;
        QString error;
        QVERIFY2(first.Take(database, m_server.User(), m_server.Password(), kLockRow, &busy, &error),
                 qPrintable(error));
        QVERIFY(!busy);
        QVERIFY(first.Held());

        QVERIFY(!second.Take(database, m_server.User(), m_server.Password(), kLockRow, &busy, &error));
        // A refusal while the row is held reports busy, which tells it apart from a real error.
        QVERIFY2(busy, qPrintable(error));
        QVERIFY(!second.Held());

        first.Release();
        QVERIFY(!first.Held());
        // Once first releases the row, the same call from second succeeds.
        QVERIFY2(second.Take(database, m_server.User(), m_server.Password(), kLockRow, &busy, &error),
                 qPrintable(error));
        second.Release();

        // The lock leaves nothing behind: it is rolled back, never committed.
        auto check = m_server.Attach(m_path);
        QVERIFY(check);
        auto c = TClassConnectionBase::CreateFor(check.get());
        // A count of zero shows that neither holder's update or insert was committed.
        QCOMPARE(Count(*c, QStringLiteral("select count(*) from dbset where name='UPDATE_LOCK'")), 0);
    }

    void aWrongPasswordIsNoBusyLock()
    {
        FirebirdApi::TRowLock lock;
        // busy is preset to true. A failed login must clear it, so that a wrong password is never
        // taken for a lock someone else holds.
        bool busy = true;
        QString error;
        QVERIFY(!lock.Take(m_server.ConnectionString(m_path), m_server.User(), QStringLiteral("wrong"), kLockRow, &busy,
                           &error));
        QVERIFY(!busy);
        // The error text is expected to mention the password.
        QVERIFY2(error.contains(QStringLiteral("password"), Qt::CaseInsensitive), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestServerConnection)
#include "tst_ServerConnection.moc"
