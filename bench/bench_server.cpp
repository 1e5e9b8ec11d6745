// Several workplaces on one Firebird server cost network round trips: this
// measures them against the embedded file, in the same run, on the same
// data. A server of the bench's own is started on loopback (as the tests
// start theirs); the database is filled once, then used as the embedded
// file and, as a copy, from the server.
//
//   attach:        opening and closing the attachment, median of 15
//   inserts:       10 000 rows through the connection layer (the connection
//                  benchmark's statement), best of two
//   first screen:  the sector registry's list (1 000 sectors, 50 000
//                  address rows) opened in the grid frame up to its first
//                  screen drawn, best of three
//
// It prints both ratios server / embedded: the inserts' rate and the first
// screen's time. Run it with QT_QPA_PLATFORM=offscreen.

#include "BenchSectorsUnit.h"
#include "database/BatchInsertUnit.h"
#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/TestFirebirdServerUnit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kLpu = 7;
constexpr int kSectors = 1000;
constexpr int kHousesPerSector = 50;
constexpr int kInserts = 10000;

bool Fill(TIBDatabase &db)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    return BenchSectors::Fill(db, kLpu, kSectors, kHousesPerSector) &&
           BenchSectors::Run(
               *c, QStringLiteral("create table bench_rows (id integer, name varchar(60), amount double precision)"));
}

std::unique_ptr<TIBDatabase> Open(const QString &name, const QString &password)
{
    auto db = std::make_unique<TIBDatabase>();
    db->DatabaseName = name;
    db->Params = TIBDatabase::StandardParams(password);
    try {
        db->Open();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), e.what());
        return nullptr;
    }
    return db;
}

double MedianAttach(const QString &name, const QString &password)
{
    std::vector<double> times;
    for (int i = 0; i < 15; ++i) {
        QElapsedTimer timer;
        timer.start();
        auto db = Open(name, password);
        if (!db)
            return 0;
        db->Close();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double InsertRate(TIBDatabase &db, int round)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    QElapsedTimer timer;
    timer.start();
    c->SetSQL(QStringLiteral("insert into bench_rows (id, name, amount) values (:id, :name, :amount)"));
    for (int i = 0; i < kInserts; ++i) {
        c->SetParamValue(round * kInserts + i, QStringLiteral("id"));
        c->SetParamValue(QStringLiteral("Улица номер %1").arg(i), QStringLiteral("name"));
        c->SetParamValue(i * 0.5, QStringLiteral("amount"));
        if (!c->Execute()) {
            std::fprintf(stderr, "%s\n", qPrintable(c->Errors().GetText()));
            return 0;
        }
    }
    c->Commit();
    return kInserts * 1000.0 / static_cast<double>(timer.elapsed());
}

// The same rows through the batched insert: many rows to a round trip.
double BatchRate(TIBDatabase &db, int round)
{
    auto c = TClassConnectionBase::CreateFor(&db);
    QElapsedTimer timer;
    timer.start();
    TBatchInsert insert(*c, QStringLiteral("bench_rows"),
                        {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("amount")});
    for (int i = 0; i < kInserts; ++i)
        if (!insert.Add({round * kInserts + i, QStringLiteral("Улица номер %1").arg(i), i * 0.5})) {
            std::fprintf(stderr, "%s\n", qPrintable(insert.Errors().GetText()));
            return 0;
        }
    if (!insert.Flush()) {
        std::fprintf(stderr, "%s\n", qPrintable(insert.Errors().GetText()));
        return 0;
    }
    c->Commit();
    return kInserts * 1000.0 / static_cast<double>(timer.elapsed());
}

double FirstScreen(TIBDatabase &db, const BenchSectors::TList &list)
{
    return BenchSectors::OpenGrid(db, list, false).ms;
}

double BestFirstScreen(TIBDatabase &db, const TClassLpu &lpu)
{
    const BenchSectors::TList list = BenchSectors::RegistryList(db, lpu);
    FirstScreen(db, list); // the engine's page cache warmed for either side
    double best = 1e18;
    for (int i = 0; i < 3; ++i)
        best = std::min(best, FirstScreen(db, list));
    return best;
}

double FirstScreenOf(TIBDatabase &db)
{
    auto lpu = MakeObject<TClassLpu>(&db);
    lpu->SetQueryIndex(1);
    if (!lpu->Load(kLpu)) {
        std::fprintf(stderr, "%s\n", qPrintable(lpu->Errors().GetText()));
        return 0;
    }
    return BestFirstScreen(db, *lpu);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TScriptedUi ui;
    TTestFirebirdServer server;
    if (!server.Start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.Error));
        return 1;
    }
    TTestDatabase test;
    if (!test.CreateFromTemplate() || !Fill(test.Database())) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return 1;
    }
    test.Database().Close();
    const QString onServer = server.PlaceDatabase(test.FilePath(), QStringLiteral("bench.fdb"));
    if (onServer.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.Error));
        return 1;
    }
    const QString embeddedName = test.FilePath();
    const QString serverName = server.ConnectionString(onServer);
    // The embedded file uses the program's default login; the server the
    // password of its own security database.
    const QString localPassword = test.Database().ParamValue(QStringLiteral("password"));
    const double attachLocal = MedianAttach(embeddedName, localPassword);
    const double attachServer = MedianAttach(serverName, server.Password());

    auto local = Open(embeddedName, localPassword);
    auto remote = Open(serverName, server.Password());
    if (!local || !remote)
        return 1;
    const double insertsLocal = std::max(InsertRate(*local, 0), InsertRate(*local, 1));
    const double insertsServer = std::max(InsertRate(*remote, 0), InsertRate(*remote, 1));
    const double batchLocal = std::max(BatchRate(*local, 2), BatchRate(*local, 3));
    const double batchServer = std::max(BatchRate(*remote, 2), BatchRate(*remote, 3));
    const double screenLocal = FirstScreenOf(*local);
    const double screenServer = FirstScreenOf(*remote);

    std::printf("attach and detach (median of 15):   embedded %8.1f ms   server %8.1f ms\n", attachLocal, attachServer);
    std::printf("%d inserts, connection layer:    embedded %8.0f rows/s server %8.0f rows/s\n", kInserts, insertsLocal,
                insertsServer);
    std::printf("sector registry, first screen:      embedded %8.1f ms   server %8.1f ms\n", screenLocal, screenServer);
    std::printf("inserts server / embedded (rate):   %.2f\n", insertsLocal > 0 ? insertsServer / insertsLocal : 0.0);
    std::printf("first screen server / embedded:     %.2f\n", screenLocal > 0 ? screenServer / screenLocal : 0.0);
    std::printf("%d inserts, batched insert:      embedded %8.0f rows/s server %8.0f rows/s\n", kInserts, batchLocal,
                batchServer);
    std::printf("batched server / embedded (rate):   %.2f\n", batchLocal > 0 ? batchServer / batchLocal : 0.0);
    return 0;
}
