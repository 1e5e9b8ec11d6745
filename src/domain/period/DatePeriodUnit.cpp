/*
 * Holds a period of whole days as three dates: the first day, the last day and the day after it.
 * The constructor derives the day after, and IsEmpty reads it. The text functions build on State
 * and IsEmpty, and the static helpers turn text and months into dates.
 */
#include "domain/period/DatePeriodUnit.h"

#include "foundation/ClassCFDateUnit.h"

// EndNext is computed only here. The fields are public, so assigning End later leaves EndNext
// stale.
TDatePeriod::TDatePeriod(const QDate &begin, const QDate &end)
    : Begin(begin), End(end), EndNext(end.isValid() ? end.addDays(1) : QDate())
{
}

TDatePeriod::TState TDatePeriod::State() const
{
    if (!Begin.isValid() || !End.isValid())
        return psUnset;
    return Begin > End ? psReversed : psValid;
}

bool TDatePeriod::IsEmpty() const
{
    // Only End and EndNext are tested, so a missing Begin alone does not make a period empty. A
    // default period is empty; a reversed one with all dates set is not.
    return !End.isValid() || !EndNext.isValid() || End >= EndNext;
}

QString TDatePeriod::Description() const
{
    switch (State()) {
    case psUnset:
        return QStringLiteral("Дата начала\\окончания периода не выбрана");
    case psReversed:
        return QStringLiteral("Дата начала больше даты окончания");
    case psValid:
        break;
    }
    // Reached only for psValid, since the other two states return above.
    return QStringLiteral("Выбран период: с ") + DateText(Begin) + QStringLiteral(" по ") + DateText(End);
}

QString TDatePeriod::ViewText(bool beginOnly, bool endOnly) const
{
    if (IsEmpty())
        return QString();
    if (beginOnly)
        return DateText(Begin);
    if (endOnly)
        return DateText(End);
    if (Begin == End)
        return DateText(Begin);
    return QStringLiteral("с ") + DateText(Begin) + QStringLiteral(" по ") + DateText(End);
}

QString TDatePeriod::FormatBegin(const QString &format) const
{
    if (IsEmpty() || !Begin.isValid())
        return QString();
    return TClassCFDate::FormatDate(format, DateTimeConv::FromQDate(Begin));
}

QString TDatePeriod::FormatEndNext(const QString &format) const
{
    if (IsEmpty())
        return QString();
    return TClassCFDate::FormatDate(format, DateTimeConv::FromQDate(EndNext));
}

QString TDatePeriod::DateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QDate TDatePeriod::DateOfText(const QString &text)
{
    // By position, as the dialogs write it; whatever stands between the
    // parts or after the year does not matter.
    if (text.size() < 10)
        return QDate();
    // Only the eight digit positions are checked. The separators at 2 and 5 and anything after the
    // year are ignored, so "dd/mm/yyyy" reads the same as "dd.mm.yyyy".
    for (const int at : {0, 1, 3, 4, 6, 7, 8, 9})
        if (text.at(at) < QLatin1Char('0') || text.at(at) > QLatin1Char('9'))
            return QDate();
    // The year comes from characters 6..9, the month from 3..4 and the day from 0..1. A day 31 in
    // a 30-day month gives an invalid QDate, hence the check below.
    const QDate date(text.mid(6, 4).toInt(), text.mid(3, 2).toInt(), text.mid(0, 2).toInt());
    return date.isValid() ? date : QDate();
}

QDate TDatePeriod::FirstDayOfMonth(int year, int month)
{
    return QDate(year, month, 1);
}

QDate TDatePeriod::LastDayOfMonth(int year, int month)
{
    const QDate first = FirstDayOfMonth(year, month);
    // The month's length comes from its first day, so an invalid month gives a null date, not an
    // error.
    return first.isValid() ? QDate(year, month, first.daysInMonth()) : QDate();
}
