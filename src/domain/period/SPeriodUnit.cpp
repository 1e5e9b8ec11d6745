/*
 * Each period kind keeps its own fields, turns them into a TDatePeriod through Range and takes
 * them back from dates through Take. Months are 0-based in TSMonth and TSMonthDiapason; halves and
 * quarters are 0-based indices. The Months helper turns any out-of-range value into a period
 * without dates. Letters lists one letter per kind, and a letter's index is its tag.
 */
#include "domain/period/SPeriodUnit.h"

namespace {

// Months first..last of a year (1..12), no dates when any is out of range.
TDatePeriod Months(int year, int first, int last)
{
    // For example, quarter 1 asks for months 4..6, and a TSMonth of 12 asks for month 13, which
    // exceeds 12 and gives no dates.
    if (first < 1 || last > 12)
        return TDatePeriod();
    return TDatePeriod(TDatePeriod::FirstDayOfMonth(year, first), TDatePeriod::LastDayOfMonth(year, last));
}

} // namespace

TSPeriod::~TSPeriod() = default;

QString TSPeriod::Letters()
{
    return QStringLiteral("YHQMPWCD");
}

int TSPeriod::TagOfLetter(QChar letter)
{
    // The letter is upper-cased first, so lower case works too. A letter not in the list gives -1.
    return static_cast<int>(Letters().indexOf(letter.toUpper()));
}

TDatePeriod TSYear::Range() const
{
    return Months(Year, 1, 12);
}

void TSYear::Take(const QDate &begin, const QDate &)
{
    Year = begin.year();
}

TDatePeriod TSHalfYear::Range() const
{
    if (Half < 0 || Half > 1)
        return TDatePeriod();
    // Half 0 gives months 1..6 and half 1 gives months 7..12.
    return Months(Year, 6 * Half + 1, 6 * Half + 6);
}

void TSHalfYear::Take(const QDate &begin, const QDate &)
{
    Year = begin.year();
    // Month 7 gives (7-1)/6 = 1, the second half.
    Half = (begin.month() - 1) / 6;
}

TDatePeriod TSQuarter::Range() const
{
    if (Quarter < 0 || Quarter > 3)
        return TDatePeriod();
    return Months(Year, 3 * Quarter + 1, 3 * Quarter + 3);
}

void TSQuarter::Take(const QDate &begin, const QDate &)
{
    Year = begin.year();
    // Month 5 gives (5-1)/3 = 1, the quarter of months 4..6.
    Quarter = (begin.month() - 1) / 3;
}

TDatePeriod TSMonth::Range() const
{
    // Month is 0-based, so -1 asks for month 0, which fails the check in Months.
    return Months(Year, Month + 1, Month + 1);
}

void TSMonth::Take(const QDate &begin, const QDate &)
{
    Year = begin.year();
    Month = begin.month() - 1;
}

TDatePeriod TSMonthDiapason::Range() const
{
    const QDate begin = TDatePeriod::FirstDayOfMonth(BeginYear, BeginMonth + 1);
    const QDate end = TDatePeriod::LastDayOfMonth(EndYear, EndMonth + 1);
    if (!begin.isValid() || !end.isValid())
        return TDatePeriod();
    // Begin is not compared with End, so a reversed choice stays reversed and State reports it.
    return TDatePeriod(begin, end);
}

void TSMonthDiapason::Take(const QDate &begin, const QDate &end)
{
    BeginYear = begin.year();
    BeginMonth = begin.month() - 1;
    EndYear = end.year();
    EndMonth = end.month() - 1;
}

TDatePeriod TSWeek::Range() const
{
    if (!Day.isValid())
        return TDatePeriod();
    // dayOfWeek runs 1 for Monday to 7 for Sunday, so a Thursday (4) moves back 3 days.
    const QDate monday = Day.addDays(1 - Day.dayOfWeek());
    return TDatePeriod(monday, monday.addDays(6));
}

void TSWeek::Take(const QDate &begin, const QDate &)
{
    // The end date is ignored; Range later widens this day to its whole week.
    Day = begin;
}

TDatePeriod TSDay::Range() const
{
    return Day.isValid() ? TDatePeriod(Day, Day) : TDatePeriod();
}

void TSDay::Take(const QDate &begin, const QDate &)
{
    // A single-day kind ignores the end date.
    Day = begin;
}

TDatePeriod TSDiapason::Range() const
{
    // A missing day leaves the period without dates, not half a period.
    if (!Begin.isValid() || !End.isValid())
        return TDatePeriod();
    return TDatePeriod(Begin, End);
}

void TSDiapason::Take(const QDate &begin, const QDate &end)
{
    Begin = begin;
    // Both dates are kept as given, even when one is null; Range then yields no period.
    End = end;
}
