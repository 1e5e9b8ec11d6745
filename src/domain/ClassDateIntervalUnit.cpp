/*
 * Works out the year, half-year, quarter, month or day that contains a given date, as a start, an
 * exclusive end and a last day with their texts and the interval's number. Compute writes every
 * result field only after the kind and the date pass their checks; Clear and Assign reset and copy
 * the same fields.
 */
#include "domain/ClassDateIntervalUnit.h"

#include "foundation/CFUnit.h"

#include <QDate>

TClassDateInterval::TClassDateInterval()
{
    SetVersion(QStringLiteral("TClassDateInterval"), QStringLiteral("1.0.0.3"),
               QStringLiteral("12.08.2014\\12.03.2015"));
    Clear();
}

TClassDateInterval::~TClassDateInterval() = default;

void TClassDateInterval::Clear()
{
    TClassBaseOne::Clear();
    Start = 0;
    LastDay = 0;
    End = 0;
    StartText.clear();
    LastDayText.clear();
    EndText.clear();
    NumberText.clear();
    Number = 0;
    IntervalKind.clear();
}

void TClassDateInterval::Assign(const TClassBaseOne *source)
{
    TClassBaseOne::Assign(source);
    const auto *interval = dynamic_cast<const TClassDateInterval *>(source);
    if (!interval)
        return;
    Start = interval->Start;
    LastDay = interval->LastDay;
    End = interval->End;
    StartText = interval->StartText;
    LastDayText = interval->LastDayText;
    EndText = interval->EndText;
    NumberText = interval->NumberText;
    Number = interval->Number;
    IntervalKind = interval->IntervalKind;
}

void TClassDateInterval::Compute(const QString &kind, int year, int day, int month)
{
    const QString k = kind.trimmed().toUpper();
    // The size check matters because contains alone would accept "YH" or "MD" as substrings of the
    // allowed letters.
    if (k.size() != 1 || !QStringLiteral("YHQMD").contains(k))
        return;
    const QDate date(year, month, day);
    // 31 February fails here, and the fields keep whatever they held before, IntervalKind
    // included, since Compute does not clear first.
    if (!date.isValid())
        return;

    int number = 0;
    QDate start;
    QDate end;
    switch (k[0].unicode()) {
    case u'Y':
        number = year;
        start = QDate(year, 1, 1);
        // The end is the first day of the next year, so the interval covers the whole year.
        end = start.addYears(1);
        break;
    case u'H':
        // Month 6 still falls in half 1 (1 January up to 1 July); month 7 starts half 2 on 1 July.
        number = month <= 6 ? 1 : 2;
        start = QDate(year, number == 1 ? 1 : 7, 1);
        end = start.addMonths(6);
        break;
    case u'Q':
        // Month 8 gives (8 - 1) / 3 + 1 = 3, so the quarter starts in month 7 and ends on 1
        // October.
        number = (month - 1) / 3 + 1;
        start = QDate(year, (number - 1) * 3 + 1, 1);
        end = start.addMonths(3);
        break;
    case u'M':
        number = month;
        start = QDate(year, month, 1);
        end = start.addMonths(1);
        break;
    default: // D
        number = day;
        start = date;
        end = date.addDays(1);
        break;
    }
    IntervalKind = k;
    Number = number;
    Start = DateTimeConv::FromQDate(start);
    End = DateTimeConv::FromQDate(end);
    // For a year interval the number is the year itself, such as "2024".
    NumberText = QString::number(Number);
    // The values count in days, so one less than the end is the interval's last day: quarter 3 of
    // 2024 ends at 01.10.2024 and has 30.09.2024 as its last day.
    LastDay = End - 1;
    StartText = TClassCFDate::FormatDate(DateFormat, Start);
    LastDayText = TClassCFDate::FormatDate(DateFormat, LastDay);
    EndText = TClassCFDate::FormatDate(DateFormat, End);
}
