// Times the two views the checks before export and the report of
// non-optimised addresses count, on a generated institution of 200 sectors
// with 10 000 and then 100 000 address rows. The second size should cost
// about ten times the first: the views join on indexed keys and must not
// compare every row with every other.
//
// Generated shape (per 50-house street; streets grouped 20 to a settlement):
//  - every street lies in one sector, 100 adults' and 100 children's sectors;
//  - 1 street in 20 is also held whole by its own sector;
//  - 1 in 33 has five of its houses in a second sector of the same age;
//  - 1 in 50 is held whole by a second sector too;
//  - 1 settlement in 10 is held whole by some sector;
//  - 1 street in 50 is deleted, 1 in 100 missing from the classifier, and
//    1 settlement in 50 deleted;
//  - a second institution holds a few of the same houses (never counted).

#include "database/ClassConnectionBaseUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kHousesPerStreet = 50;
constexpr int kStreetsPerSettlement = 20;
constexpr int kSectors = 200;
constexpr int kLpu = 101;
constexpr int kOtherLpu = 202;

QString Guid(int lpu, int sector)
{
    return QStringLiteral("{%1-0000-0000-0000-%2}")
        .arg(lpu, 8, 16, QLatin1Char('0'))
        .arg(sector, 12, 16, QLatin1Char('0'))
        .toUpper();
}

QString SettlementCode(int s)
{
    // Region 27, fifty settlements to a district, no city level.
    return QStringLiteral("27%1000%2")
        .arg(1 + s / 50, 3, 10, QLatin1Char('0'))
        .arg(1 + s % 50, 3, 10, QLatin1Char('0'));
}

QString StreetCode(int k)
{
    return QStringLiteral("%1").arg(1 + k % kStreetsPerSettlement, 4, 10, QLatin1Char('0'));
}

bool Check(TClassConnectionBase &c, bool ok)
{
    if (!ok)
        std::fprintf(stderr, "%s\n", qPrintable(c.Errors().GetText()));
    return ok;
}

struct TSize {
    int rows = 0;
    int crossings = 0;
    int deleted = 0;
    double crossMs = 0;
    double delMs = 0;
    // The same after the index statistics were brought up to date, as a
    // restore from backup does; the engine may then choose other plans.
    double crossMsStats = 0;
    double delMsStats = 0;
};

bool Generate(TClassConnectionBase &c, int streets, TSize &size)
{
    const int settlements = std::max(1, streets / kStreetsPerSettlement);
    c.SetSQL(QStringLiteral("insert into city (city_id,name,sokr,datedel) values (:c,:n,:s,:d)"));
    auto city = [&](const QString &code, const QString &name, const QString &sokr, bool deleted) {
        c.SetParamValue(code, QStringLiteral("c"));
        c.SetParamValue(name, QStringLiteral("n"));
        c.SetParamValue(sokr, QStringLiteral("s"));
        c.SetParamValue(deleted ? QVariant(QDate(2015, 1, 1)) : QVariant(), QStringLiteral("d"));
        return Check(c, c.Execute());
    };
    if (!city(QStringLiteral("27000000000"), QStringLiteral("Хабаровский"), QStringLiteral("край"), false))
        return false;
    for (int d = 0; d <= settlements / 50; ++d)
        if (!city(QStringLiteral("27%1000000").arg(1 + d, 3, 10, QLatin1Char('0')), QStringLiteral("Район %1").arg(d),
                  QStringLiteral("р-н"), false))
            return false;
    for (int s = 0; s < settlements; ++s)
        if (!city(SettlementCode(s), QStringLiteral("Поселок %1").arg(s), QStringLiteral("п"), s % 50 == 25))
            return false;

    c.SetSQL(QStringLiteral(
        "insert into street (city_id,street_id,name,sokr,street_npp,datedel) values (:c,:s,:n,'ул',:p,:d)"));
    for (int k = 0; k < streets; ++k) {
        if (k % 100 == 13)
            continue; // missing from the classifier
        c.SetParamValue(SettlementCode(k / kStreetsPerSettlement), QStringLiteral("c"));
        c.SetParamValue(StreetCode(k), QStringLiteral("s"));
        c.SetParamValue(QStringLiteral("Улица %1").arg(k), QStringLiteral("n"));
        c.SetParamValue(k + 1, QStringLiteral("p"));
        c.SetParamValue(k % 50 == 7 ? QVariant(QDate(2015, 1, 1)) : QVariant(), QStringLiteral("d"));
        if (!Check(c, c.Execute()))
            return false;
    }

    c.SetSQL(QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp,numexport) "
                            "values (:g,:l,:i,:n,:t,:a,0)"));
    auto sector = [&](int lpu, int n) {
        c.SetParamValue(Guid(lpu, n), QStringLiteral("g"));
        c.SetParamValue(lpu, QStringLiteral("l"));
        c.SetParamValue(1 + n % 100, QStringLiteral("i"));
        c.SetParamValue(QStringLiteral("Участок %1").arg(n), QStringLiteral("n"));
        c.SetParamValue(n < 100 ? 1 : 2, QStringLiteral("t"));
        c.SetParamValue(n < 100 ? 0 : 1, QStringLiteral("a"));
        return Check(c, c.Execute());
    };
    for (int n = 0; n < kSectors; ++n)
        if (!sector(kLpu, n))
            return false;
    if (!sector(kOtherLpu, 0))
        return false;

    c.SetSQL(QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house,dateins) "
                            "values (:g,:l,:c,:s,:h,'',current_timestamp)"));
    auto addr = [&](int lpu, int sectorNo, const QString &cityId, const QString &streetId, int house) {
        c.SetParamValue(Guid(lpu, sectorNo), QStringLiteral("g"));
        c.SetParamValue(lpu, QStringLiteral("l"));
        c.SetParamValue(cityId, QStringLiteral("c"));
        c.SetParamValue(streetId, QStringLiteral("s"));
        c.SetParamValue(house, QStringLiteral("h"));
        if (lpu == kLpu)
            ++size.rows;
        return Check(c, c.Execute());
    };
    for (int k = 0; k < streets; ++k) {
        const QString cityId = SettlementCode(k / kStreetsPerSettlement);
        const QString streetId = StreetCode(k);
        const int own = k % kSectors;
        const int second = (own + 2) % kSectors;
        for (int h = 1; h <= kHousesPerStreet; ++h)
            if (!addr(kLpu, own, cityId, streetId, h))
                return false;
        if (k % 20 == 3 && !addr(kLpu, own, cityId, streetId, 0))
            return false;
        if (k % 33 == 5)
            for (int h = 1; h <= 5; ++h)
                if (!addr(kLpu, second, cityId, streetId, h))
                    return false;
        if (k % 50 == 11 && !addr(kLpu, second, cityId, streetId, 0))
            return false;
        if (k % 10 == 0)
            for (int h = 1; h <= 5; ++h)
                if (!addr(kOtherLpu, 0, cityId, streetId, h))
                    return false;
    }
    for (int s = 0; s < settlements; ++s)
        if (s % 10 == 4 && !addr(kLpu, (s * 7) % kSectors, SettlementCode(s), QStringLiteral("0000"), 0))
            return false;
    return Check(c, c.Commit());
}

// Best of three: the machines are shared, the minimum is the least disturbed.
double TimeCount(TClassConnectionBase &c, const QString &view, int &count)
{
    double best = 1e18;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!Check(c,
                   c.ExecuteParams({kLpu}, {QStringLiteral("lpunpp")},
                                   QStringLiteral("select count(*) cnt from %1 t where t.lpunpp= :lpunpp").arg(view))))
            return -1;
        count = c.FieldByName(QStringLiteral("cnt")).AsInteger();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
        c.Close();
    }
    return best;
}

bool Measure(int streets, TSize &size)
{
    TTestDatabase test;
    if (!test.CreateFromTemplate()) {
        std::fprintf(stderr, "%s\n", qPrintable(test.Error));
        return false;
    }
    auto c = TClassConnectionBase::CreateFor(&test.Database());
    if (!Generate(*c, streets, size))
        return false;
    size.crossMs = TimeCount(*c, QStringLiteral("ma_cscross_v"), size.crossings);
    size.delMs = TimeCount(*c, QStringLiteral("ma_csdel_v"), size.deleted);
    const QStringList indexes = {QStringLiteral("pk_ma_addr"),   QStringLiteral("ma_addr_place"),
                                 QStringLiteral("pk_ma_sector"), QStringLiteral("uq_ma_sector_number"),
                                 QStringLiteral("pk_city"),      QStringLiteral("pk_street")};
    for (const QString &index : indexes)
        if (!Check(*c, c->ExecuteDirect(QStringLiteral("set statistics index ") + index) && c->Commit()))
            return false;
    int count = 0;
    size.crossMsStats = TimeCount(*c, QStringLiteral("ma_cscross_v"), count);
    size.delMsStats = TimeCount(*c, QStringLiteral("ma_csdel_v"), count);
    return size.crossMs >= 0 && size.delMs >= 0 && size.crossMsStats >= 0 && size.delMsStats >= 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    TSize small;
    TSize large;
    if (!Measure(10000 / kHousesPerStreet, small) || !Measure(100000 / kHousesPerStreet, large))
        return 1;
    auto line = [](const char *name, const TSize &s) {
        std::printf(
            "%-6s rows %6d  ma_cscross_v %6d rows in %7.1f ms (%7.1f ms)  ma_csdel_v %4d rows in %6.1f ms (%6.1f ms)\n",
            name, s.rows, s.crossings, s.crossMs, s.crossMsStats, s.deleted, s.delMs, s.delMsStats);
    };
    std::printf("times: as loaded (after the index statistics were updated)\n");
    line("small", small);
    line("large", large);
    std::printf(
        "rows x%.1f: ma_cscross_v x%.1f (x%.1f), ma_csdel_v x%.1f (x%.1f); linear is about x10, quadratic x100\n",
        double(large.rows) / small.rows, large.crossMs / small.crossMs, large.crossMsStats / small.crossMsStats,
        large.delMs / small.delMs, large.delMsStats / small.delMsStats);
    return 0;
}
