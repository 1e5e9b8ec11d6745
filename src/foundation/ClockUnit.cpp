/*
 * Keeps an optional frozen moment in a file-local variable; every reader goes through
 * CurrentDateTime, so fixing it freezes Now, Today and CurrentDate together.
 */
#include "foundation/ClockUnit.h"

#include <optional>

namespace {
// Empty means the system clock answers.
std::optional<QDateTime> g_fixed;
}

QDateTime TClock::CurrentDateTime()
{
    return g_fixed ? *g_fixed : QDateTime::currentDateTime();
}

QDate TClock::CurrentDate()
{
    return CurrentDateTime().date();
}

TDateTime TClock::Now()
{
    return DateTimeConv::FromQDateTime(CurrentDateTime());
}

TDateTime TClock::Today()
{
    return DateTimeConv::FromQDate(CurrentDate());
}

void TClock::SetFixed(TDateTime value)
{
    g_fixed = DateTimeConv::ToQDateTime(value);
}

void TClock::SetFixed(const QDateTime &value)
{
    g_fixed = value;
}

void TClock::ClearFixed()
{
    g_fixed.reset();
}

bool TClock::IsFixed()
{
    return g_fixed.has_value();
}
