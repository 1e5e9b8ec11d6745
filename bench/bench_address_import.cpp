// Times a list of 5 000 rows with 50 000 houses loaded into one sector
// (read from a CSV file, matched, checked, written in one transaction)
// against adding the same houses through the address book street by
// street, as the house list does after the address dialog (the sector's
// houses, the other sectors' houses, then the insert). Both start from the
// same database: 250 settlements of 20 streets, and another sector of the
// same age category holding house 1 of every street.

#include "database/ClassConnectionBaseUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "domain/SectorAddressBookUnit.h"
#include "domain/SectorAddressImportUnit.h"
#include "exchange/AddressListReaderUnit.h"
#include "foundation/UiSeamUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

namespace {

// 250 settlements of 20 streets give the 5 000 streets the list names, one CSV row each. At ten
// houses a row, that makes 50 000 houses.
constexpr int kSettlements = 250;
constexpr int kStreets = 20;
constexpr int kLpu = 5;
// kSector receives the houses. kOther already holds house 1 of every street before either
// measurement starts.
const QString kSector = QStringLiteral("{B0000000-0000-0000-0000-000000000001}");
const QString kOther = QStringLiteral("{B0000000-0000-0000-0000-000000000002}");

// The code is '37', then the district 1 + s / 50 in three digits, then '000', then 1 + s % 50 in
// three digits. For example, s = 73 gives '37002000024'.
QString Settlement(int s)
{
    // Fifty settlements to a district, no city level. ("%1000%2" would read
    // as placeholder 10.)
    return QStringLiteral("37") + QString::number(1 + s / 50).rightJustified(3, QLatin1Char('0')) +
           QStringLiteral("000") + QString::number(1 + s % 50).rightJustified(3, QLatin1Char('0'));
}

// Four digits from 1 + k: k = 0 gives '0001', and k = 19 gives '0020'.
QString Street(int k)
{
    return QStringLiteral("%1").arg(1 + k, 4, 10, QLatin1Char('0'));
}

bool Fill(TClassConnectionBase &c)
{
    // Every insert goes through run with named parameters. Only a fill in which every step
    // succeeds is committed.
    auto run = [&c](const QString &sql, const QVariantList &values, const QStringList &names) {
        c.SetSQL(sql);
        c.SetParams(values, names);
        if (c.Execute())
            return true;
        std::fprintf(stderr, "%s\n", qPrintable(c.Errors().GetText()));
        return false;
    };
    bool ok = run(QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,nameshort,fomc,master) values "
                                 "(5,0,0,'Поликлиника','П',1,1)"),
                  {}, {});
    // Both sectors share the institution and type 1 and get numbers 1 and 2.
    for (const QString &guid : {kSector, kOther})
        ok = ok && run(QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                                      "(:g,5,:n,'Участок',1,0)"),
                       {guid, guid == kSector ? 1 : 2}, {QStringLiteral("g"), QStringLiteral("n")});
    for (int s = 0; ok && s < kSettlements; ++s) {
        ok = run(QStringLiteral("insert into city (city_id,name,sokr) values (:c,:n,'с')"),
                 {Settlement(s), QStringLiteral("Село %1").arg(s)}, {QStringLiteral("c"), QStringLiteral("n")});
        // kOther's house 1 on each street crosses houses 1 to 10, which even k is given. Odd k
        // uses 101 to 110 and crosses nothing.
        for (int k = 0; ok && k < kStreets; ++k)
            ok = run(QStringLiteral("insert into street (city_id,street_id,name,sokr) values (:c,:s,:n,'ул')"),
                     {Settlement(s), Street(k), QStringLiteral("Улица %1").arg(k)},
                     {QStringLiteral("c"), QStringLiteral("s"), QStringLiteral("n")}) &&
                 run(QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                                    "(:g,5,:c,:s,1,'')"),
                     {kOther, Settlement(s), Street(k)},
                     {QStringLiteral("g"), QStringLiteral("c"), QStringLiteral("s")});
    }
    return ok && c.Commit();
}

struct TRun {
    double ms = 0;
    qint64 rows = 0;
};

// Each measurement creates its own database from the template and fills it before the timer
// starts, so both ways begin from equal data.
bool Measure(bool viaImport, const QString &list, TRun &run)
{
    TTestDatabase test;
    if (!test.CreateFromTemplate()) {
        std::fprintf(stderr, "no database\n");
        return false;
    }
    auto c = TClassConnectionBase::CreateFor(&test.Database());
    if (!Fill(*c))
        return false;
    QElapsedTimer timer;
    timer.start();
    if (viaImport) {
        TAddressListReader reader;
        QList<TAddressListRow> rows;
        TSectorAddressImport import(c.get());
        import.Guid = kSector;
        import.LpuCode = kLpu;
        TSectorAddressImport::TAnswers answers;
        // Every crossing question the import asks is answered with mrYes.
        answers.Crossing = [](const TSectorAddressImport::TItem &, const QString &) { return int(mrYes); };
        // Reading, matching and applying are chained. Any failure prints the reader's and the
        // import's error texts together and ends the measurement.
        if (!reader.Read(list, rows) || !import.Prepare(rows) ||
            import.Apply(answers) != TSectorAddressImport::TApply::Applied) {
            std::fprintf(stderr, "%s%s\n", qPrintable(reader.Error()), qPrintable(import.Errors().GetText()));
            return false;
        }
        // Rows that matched no settlement or street also fail the measurement, reporting the count
        // and the first such row.
        if (import.UnmatchedCount() > 0) {
            for (const auto &item : std::as_const(import.Items))
                if (!item.Matched()) {
                    std::fprintf(stderr, "%d unmatched rows, the first: %s\n", import.UnmatchedCount(),
                                 qPrintable(item.Describe()));
                    return false;
                }
        }
    } else {
        TSectorAddressBook book(c.get());
        book.Guid = kSector;
        book.LpuCode = kLpu;
        // For each of the 5 000 streets, the address book path repeats the house list's four steps
        // with the same ten houses the CSV row gives. The first step returning false ends the
        // measurement.
        for (int s = 0; s < kSettlements; ++s)
            for (int k = 0; k < kStreets; ++k) {
                QStringList houses;
                for (int h = 1; h <= 10; ++h)
                    houses << QString::number(h + (k % 2) * 100);
                if (!book.HasWholeStreet(Settlement(s), Street(k)) ||
                    !book.HousesAlreadyThere(Settlement(s), Street(k), houses) ||
                    !book.IntersectingHouses(Settlement(s), Street(k), houses) ||
                    !book.InsertHouses(Settlement(s), Street(k), houses)) {
                    std::fprintf(stderr, "%s\n", qPrintable(book.Errors().GetText()));
                    return false;
                }
            }
        // All streets' houses are committed once at the end, inside the timed span.
        c->Commit();
    }
    run.ms = double(timer.nsecsElapsed()) / 1e6;
    // rows counts kSector's addresses after the work is done, so both ways can be checked against
    // the expected 50 000.
    run.rows = c->GetValue(QStringLiteral("select count(*) from ma_addr where guid='") + kSector + QStringLiteral("'"))
                   .toLongLong();
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The list: one row per street, ten houses written as a range and
    // single houses ("1-8, 9, 10" or "101-108, 109, 110").
    TTestProgramFolder folder;
    // The CSV file is written before either measurement. The import then runs first and the
    // address book second, each on a fresh database.
    const QString list = folder.File(QStringLiteral("list.csv"));
    QFile file(list);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write("Населенный пункт;Улица;Дома\n");
    for (int s = 0; s < kSettlements; ++s)
        for (int k = 0; k < kStreets; ++k) {
            const int base = (k % 2) * 100;
            // The names written here are the ones Fill gives, 'Село s' and 'Улица k', with type
            // prefixes for the import to match.
            file.write(QStringLiteral("с. Село %1;ул. Улица %2;%3-%4, %5, %6\n")
                           .arg(s)
                           .arg(k)
                           .arg(base + 1)
                           .arg(base + 8)
                           .arg(base + 9)
                           .arg(base + 10)
                           .toUtf8());
        }
    file.close();
    TRun book;
    TRun import;
    if (!Measure(true, list, import) || !Measure(false, list, book))
        return 1;
    std::printf("address book, street by street: %6lld rows in %8.1f ms\n", book.rows, book.ms);
    // import.ms / book.ms is below 1 when the import was faster than the address book.
    std::printf("import of the list (5000 rows):  %6lld rows in %8.1f ms  (x%.2f of the address book)\n", import.rows,
                import.ms, import.ms / book.ms);
    return 0;
}
