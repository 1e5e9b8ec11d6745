/*
 * Formats and parses dates and durations, converting TDateTime through DateTimeConv. FormatDate
 * walks the format from left to right and reads each run of one pattern letter with RunLength. It
 * remembers whether the last run was an hour, so that a following m or mm means minutes.
 * TryParseDate takes only the order of d, m and y from its format. DateDiff orders the two moments
 * and counts whole units between them.
 */
#include "foundation/ClassCFDateUnit.h"

#include "foundation/ClassCFStringUnit.h"
#include "foundation/ClockUnit.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

// Length of the run of c starting at i.
qsizetype RunLength(const QString &format, qsizetype i, QChar c)
{
    // Characters are lowercased before they are compared, so "DD" and "dd" form one run; c must
    // already be lowercase.
    qsizetype n = 0;
    while (i + n < format.size() && format[i + n].toLower() == c)
        ++n;
    return n;
}

QString Two(int v)
{
    // PadLeft keeps the rightmost characters, so 7 gives "07", while a value of 100 or more keeps
    // only its last two digits.
    return TClassCFString::PadLeft(QString::number(v), 2, QLatin1Char('0'));
}

} // namespace

QString TClassCFDate::FormatDuration(bool withMs, qint64 ms)
{
    // Hours do not wrap at 24: 90000000 ms is 25 hours and gives "25:00:00".
    const qint64 seconds = ms / 1000;
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds / 60) % 60;
    const qint64 secs = seconds % 60;
    const QChar zero = QLatin1Char('0');
    QString text = TClassCFString::PadLeft(QString::number(hours), 2, zero) + QLatin1Char(':') +
                   TClassCFString::PadLeft(QString::number(minutes), 2, zero) + QLatin1Char(':') +
                   TClassCFString::PadLeft(QString::number(secs), 2, zero);
    if (withMs)
        text += QLatin1Char(':') + TClassCFString::PadLeft(QString::number(ms % 1000), 3, zero);
    return text;
}

QString TClassCFDate::FormatDate(const QString &format, TDateTime value)
{
    const QDateTime dt = DateTimeConv::ToQDateTime(value);
    const QDate d = dt.date();
    const QTime t = dt.time();
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        // A quote opens literal text that runs to the next quote of the same kind. If no closing
        // quote follows, the rest of the format is copied and i moves past the end.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (lc == QLatin1Char('d')) {
            const qsizetype n = RunLength(format, i, lc);
            if (n == 1)
                out += QString::number(d.day());
            else if (n == 2)
                out += Two(d.day());
            else if (n == 3)
                out += ru.dayName(d.dayOfWeek(), QLocale::ShortFormat);
            else
                out += ru.dayName(d.dayOfWeek(), QLocale::LongFormat);
            i += n;
            continue;
        }
        if (lc == QLatin1Char('m')) {
            const qsizetype n = RunLength(format, i, lc);
            // afterHour is set by the last h, n or s run and cleared only by an m run. So in
            // "hh:mm" the colon does not stop mm from meaning minutes, while mmm and longer always
            // give the month name.
            if (afterHour && n <= 2) {
                out += n == 1 ? QString::number(t.minute()) : Two(t.minute());
            } else if (n == 1) {
                out += QString::number(d.month());
            } else if (n == 2) {
                out += Two(d.month());
            } else if (n == 3) {
                out += ru.monthName(d.month(), QLocale::ShortFormat);
            } else {
                out += ru.monthName(d.month(), QLocale::LongFormat);
            }
            afterHour = false;
            i += n;
            continue;
        }
        if (lc == QLatin1Char('y')) {
            const qsizetype n = RunLength(format, i, lc);
            // One or two y give the last two digits, so 1987 gives "87"; three or more give the
            // year padded to four digits.
            out +=
                n <= 2 ? Two(d.year() % 100) : TClassCFString::PadLeft(QString::number(d.year()), 4, QLatin1Char('0'));
            i += n;
            continue;
        }
        if (lc == QLatin1Char('h') || lc == QLatin1Char('n') || lc == QLatin1Char('s')) {
            const qsizetype n = RunLength(format, i, lc);
            const int v = lc == QLatin1Char('h') ? t.hour() : lc == QLatin1Char('n') ? t.minute() : t.second();
            out += n == 1 ? QString::number(v) : Two(v);
            afterHour = lc == QLatin1Char('h');
            i += n;
            continue;
        }
        if (lc == QLatin1Char('z')) {
            const qsizetype n = RunLength(format, i, lc);
            // With one or two z the milliseconds are unpadded (5); with three or more they are
            // padded to three digits (005).
            out += n >= 3 ? TClassCFString::PadLeft(QString::number(t.msec()), 3, QLatin1Char('0'))
                          : QString::number(t.msec());
            i += n;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

bool TClassCFDate::TryParseDate(TDateTime &date, const QString &text, const QString &separator, const QString &format)
{
    if (separator.isEmpty())
        return false;
    // The order of day, month and year as the format lists them.
    const QString f = format.toLower();
    // Sorting the (position, letter) pairs by position gives the field order, so "mm/dd/yyyy"
    // sorts to m, d, y. A format that lacks any of the three letters fails.
    QList<QPair<qsizetype, QChar>> order;
    for (const QChar c : {QLatin1Char('d'), QLatin1Char('m'), QLatin1Char('y')}) {
        const qsizetype at = f.indexOf(c);
        if (at < 0)
            return false;
        order.append({at, c});
    }
    std::sort(order.begin(), order.end());

    // Two fields mean day and month with no year. The y entry is then skipped, so the fields still
    // map in order and the year stays the current one.
    const QStringList fields = text.trimmed().split(separator);
    if (fields.size() != 2 && fields.size() != 3)
        return false;
    int day = 0, month = 0, year = TClock::CurrentDate().year();
    int field = 0;
    bool shortYear = false;
    for (const auto &part : order) {
        if (part.second == QLatin1Char('y') && fields.size() == 2)
            continue;
        const QString t = fields[field++].trimmed();
        // Each field must be one to four ASCII digits; signs, inner spaces and non-Latin digits
        // are rejected.
        if (t.isEmpty() || t.size() > 4)
            return false;
        for (const QChar c : t)
            if (!c.isDigit() || c.unicode() > 127)
                return false;
        const int v = t.toInt();
        if (part.second == QLatin1Char('d'))
            day = v;
        else if (part.second == QLatin1Char('m'))
            month = v;
        else {
            year = v;
            shortYear = t.size() <= 2;
        }
    }
    if (shortYear) {
        // A short year lands in the hundred years that begin fifty years before the current one.
        // If the current year is 2025, the base is 1975: 24 first becomes 1924 and then 2024,
        // since 1924 < 1975, while 80 stays 1980.
        const int base = TClock::CurrentDate().year() - 50;
        year += base / 100 * 100;
        if (year < base)
            year += 100;
    }
    const QDate result(year, month, day);
    // QDate rejects impossible dates such as day 31 of February or month 13.
    if (!result.isValid() || year < 1)
        return false;
    date = DateTimeConv::FromQDate(result);
    return true;
}

qint64 TClassCFDate::DateDiff(const QString &unit, TDateTime a, TDateTime b)
{
    const QString u = unit.trimmed().toUpper();
    QDateTime from = DateTimeConv::ToQDateTime(a);
    QDateTime to = DateTimeConv::ToQDateTime(b);
    // Swapping makes the result the same for either order of the arguments, and never negative.
    if (to < from)
        std::swap(from, to);
    // Local time would shift by an hour across a daylight-saving change;
    // the values are calendar moments, so count them in UTC.
    from.setTimeSpec(Qt::UTC);
    to.setTimeSpec(Qt::UTC);

    if (u == QLatin1String("Y") || u == QLatin1String("M")) {
        // This counts calendar months: the raw year-and-month difference, less one when adding it
        // to the start overshoots the end. From the 15th of one month to the 14th of the next, the
        // result is 0.
        qint64 months = (to.date().year() - from.date().year()) * 12LL + to.date().month() - from.date().month();
        if (months > 0 && from.addMonths(static_cast<int>(months)) > to)
            --months;
        return u == QLatin1String("Y") ? months / 12 : months;
    }
    // The shorter units divide the exact span and drop the remainder, so 36 hours give 1 day.
    const qint64 ms = from.msecsTo(to);
    if (u == QLatin1String("D"))
        return ms / 86400000LL;
    if (u == QLatin1String("H"))
        return ms / 3600000LL;
    if (u == QLatin1String("N"))
        return ms / 60000LL;
    if (u == QLatin1String("S"))
        return ms / 1000LL;
    if (u == QLatin1String("Z"))
        return ms;
    // -1 marks an unknown unit; real differences are never negative.
    return -1;
}
