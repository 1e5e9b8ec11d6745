/*
 * Converts between the day-count TDateTime and Qt's date types, all anchored at Epoch, and
 * forwards Now to TClock so tests can fix it.
 */
#include "foundation/DateTimeUnit.h"

#include "foundation/ClockUnit.h"

#include <cmath>

namespace DateTimeConv {

QDate Epoch()
{
    return QDate(1899, 12, 30);
}

TDateTime FromQDate(const QDate &date)
{
    return date.isValid() ? static_cast<double>(Epoch().daysTo(date)) : 0.0;
}

TDateTime FromQDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0.0;
    // Example: 29.12.1899 06:00 gives day -1 and fraction 0.25, so -1.25; 31.12.1899 06:00 gives
    // 1.25.
    const double day = static_cast<double>(Epoch().daysTo(value.date()));
    const double frac = value.time().msecsSinceStartOfDay() / 86400000.0;
    // Before day zero the fraction still counts forward from midnight.
    return day >= 0 ? day + frac : day - frac;
}

QDateTime ToQDateTime(TDateTime value)
{
    const double whole = std::trunc(value);
    // fabs reads a negative fraction forward from midnight, matching FromQDateTime: -1.25 gives
    // whole -1, so 29.12.1899, and 06:00.
    const double frac = std::fabs(value - whole);
    qint64 msecs = std::llround(frac * 86400000.0);
    QDate date = Epoch().addDays(static_cast<qint64>(whole));
    // Rounding a fraction within half a millisecond of 1 reaches a full day; that day is carried
    // into the date so the time stays valid.
    if (msecs >= 86400000) {
        msecs -= 86400000;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

QDate ToQDate(TDateTime value)
{
    return ToQDateTime(value).date();
}

TDateTime FromVariant(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return FromQDate(value.toDate());
    case QMetaType::QDateTime:
        return FromQDateTime(value.toDateTime());
    case QMetaType::QTime:
        // A bare time becomes a fraction of day zero.
        return value.toTime().msecsSinceStartOfDay() / 86400000.0;
    default:
        return value.toDouble();
    }
}

TDateTime Now()
{
    return TClock::Now();
}

} // namespace DateTimeConv
