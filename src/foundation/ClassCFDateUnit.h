#pragma once

#include "foundation/DateTimeUnit.h"

#include <QString>

// Date and duration helpers. Formats are written the way the rest of the
// system writes them: "dd.mm.yyyy hh:nn:ss" (mm is the month, or minutes right
// after an hour; nn is minutes; zzz milliseconds; text in quotes is literal).
class TClassCFDate {
public:
    // hh:nn:ss, or hh:nn:ss:zzz with milliseconds; 3723004 ms is 01:02:03:004.
    static QString FormatDuration(bool withMs, qint64 ms);

    static QString FormatDate(const QString &format, TDateTime value);

    // Reads a date written in format (only the order of d, m and y matters)
    // with the given separator; a missing year is the current one, a
    // two-digit year lies within fifty years of today.
    static bool TryParseDate(TDateTime &date, const QString &text, const QString &separator = QStringLiteral("."),
                             const QString &format = QStringLiteral("dd.mm.yyyy"));

    // Whole units between two moments, whichever comes first: "Y" years,
    // "M" months, "D" days, "H" hours, "N" minutes, "S" seconds,
    // "Z" milliseconds; -1 for any other unit. Years and months are
    // calendar ones (a birthday counts on its day).
    static qint64 DateDiff(const QString &unit, TDateTime a, TDateTime b);
};
