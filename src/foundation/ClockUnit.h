#pragma once

#include "foundation/DateTimeUnit.h"

#include <QDate>
#include <QDateTime>

// The one clock of the program. Everything that asks for "now" or "today"
// (age rules, default dates, run records) goes through it, so that a test can
// fix the moment once and get the same answer everywhere.
class TClock {
public:
    static TDateTime Now();
    // Today at midnight.
    static TDateTime Today();
    static QDateTime CurrentDateTime();
    static QDate CurrentDate();

    // From now on the clock stands still at value.
    static void SetFixed(TDateTime value);
    static void SetFixed(const QDateTime &value);
    // Back to the system clock.
    static void ClearFixed();
    static bool IsFixed();
};

using Clock = TClock;
