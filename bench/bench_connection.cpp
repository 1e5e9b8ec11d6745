// Inserts the same rows through the connection layer and through a bare
// prepared QSqlQuery on the same attachment, and prints both rates.
// The connection layer should keep at least 0.8 of the bare rate.

#include "database/firebird/ClassConnectionIBUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>

namespace {

constexpr int kRows = 100000;

// Named parameters are set row by row on one statement, followed by a single commit. The rate is
// rows per second from the elapsed milliseconds; a failing Execute returns 0.
double ViaConnection(TIBDatabase &db, const QString &table)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    QElapsedTimer timer;
    timer.start();
    c->SetSQL(QStringLiteral("insert into %1 (id, name, amount) values (:id, :name, :amount)").arg(table));
    for (int i = 0; i < kRows; ++i) {
        c->SetParamValue(i, QStringLiteral("id"));
        c->SetParamValue(QStringLiteral("Улица номер %1").arg(i), QStringLiteral("name"));
        c->SetParamValue(i * 0.5, QStringLiteral("amount"));
        if (!c->Execute()) {
            std::fprintf(stderr, "%s\n", qPrintable(c->Errors().GetText()));
            return 0;
        }
    }
    c->Commit();
    return kRows * 1000.0 / static_cast<double>(timer.elapsed());
}

// The same rows with positional binds on the database's own Qt connection, looked up without
// opening it, inside one transaction that is committed at the end.
double ViaBareQuery(TIBDatabase &db, const QString &table)
{
    QElapsedTimer timer;
    timer.start();
    db.StartTransaction();
    QSqlQuery q(QSqlDatabase::database(db.ConnectionName(), false));
    q.prepare(QStringLiteral("insert into %1 (id, name, amount) values (?, ?, ?)").arg(table));
    for (int i = 0; i < kRows; ++i) {
        q.bindValue(0, i);
        q.bindValue(1, QStringLiteral("Улица номер %1").arg(i));
        q.bindValue(2, i * 0.5);
        if (!q.exec())
            return 0;
    }
    q.finish();
    db.Commit();
    return kRows * 1000.0 / static_cast<double>(timer.elapsed());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TTestDatabase test;
    if (!test.Create()) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    auto setup = TClassConnectionBase::CreateFor(&test.Database());
    // Four tables, one per run, so no run inserts into a table another run has filled.
    for (const char *t : {"a1", "a2", "b1", "b2"})
        setup->Execute(QStringLiteral("create table %1 (id integer, name varchar(60), amount double precision)")
                           .arg(QLatin1String(t)));
    setup->Commit();
    setup.reset();

    // Alternate the two so that neither profits from a warmer cache alone.
    const double bare1 = ViaBareQuery(test.Database(), QStringLiteral("b1"));
    const double conn1 = ViaConnection(test.Database(), QStringLiteral("a1"));
    const double conn2 = ViaConnection(test.Database(), QStringLiteral("a2"));
    const double bare2 = ViaBareQuery(test.Database(), QStringLiteral("b2"));
    // The better rate of each pair is kept.
    const double bare = std::max(bare1, bare2);
    const double conn = std::max(conn1, conn2);
    std::printf("rows per run:          %d\n", kRows);
    std::printf("bare QSqlQuery:        %.0f rows/s\n", bare);
    std::printf("TClassConnectionIB:    %.0f rows/s\n", conn);
    // A bare rate of 0 prints 0 instead of dividing.
    std::printf("ratio (goal >= 0.80):  %.2f\n", bare > 0 ? conn / bare : 0.0);
    return 0;
}
