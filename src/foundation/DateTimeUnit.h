#pragma once

#include <QDateTime>
#include <QVariant>

// Date-times are counted in days from 30.12.1899 (the fraction is the time
// of day), so day zero is a real date and date arithmetic is plain addition.
using TDateTime = double;

namespace DateTimeConv {
QDate Epoch();
TDateTime FromQDate(const QDate &date);
TDateTime FromQDateTime(const QDateTime &value);
QDateTime ToQDateTime(TDateTime value);
QDate ToQDate(TDateTime value);
// Reads a variant that holds a date, a date-time or a number of days.
TDateTime FromVariant(const QVariant &value);
// The moment of the program clock (TClock), not necessarily the wall clock.
TDateTime Now();
} // namespace DateTimeConv
