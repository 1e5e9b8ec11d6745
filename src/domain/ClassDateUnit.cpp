/*
 * Holds one calendar day for an entity. SetDateText parses a "dd.mm.yyyy" text and passes the
 * value to SetDate, which cuts the value to its day, fills the texts and parts and, when
 * WithIntervals is set, computes the four intervals around the day. The intervals are owned
 * objects that Clear and Assign reset and copy along with the fields.
 */
#include "domain/ClassDateUnit.h"

#include "foundation/CFUnit.h"

#include <QDate>
#include <cmath>

namespace {

// 3 becomes "03"; 12 stays "12".
QString TwoDigits(int value)
{
    return TClassCFString::PadLeft(QString::number(value), 2, QLatin1Char('0'));
}

} // namespace

// The intervals have to exist before the body runs, since Clear calls Clear on each of them.
TClassDate::TClassDate(bool withIntervals)
    : m_year(MakeObject<TClassDateInterval>()), m_half(MakeObject<TClassDateInterval>()),
      m_quarter(MakeObject<TClassDateInterval>()), m_month(MakeObject<TClassDateInterval>())
{
    SetVersion(QStringLiteral("TClassDate"), QStringLiteral("1.0.0.10"), QStringLiteral("08.04.2010\\17.10.2013"));
    Clear();
    // Clear does not touch WithIntervals, so the flag set here keeps deciding whether SetDate
    // fills the intervals.
    WithIntervals = withIntervals;
}

TClassDate::~TClassDate() = default;

void TClassDate::Clear()
{
    TClassBaseOne::Clear();
    Text.clear();
    UpperText.clear();
    YearText.clear();
    MonthText.clear();
    DayText.clear();
    Value = 0;
    UpperBound = 0;
    Year = 0;
    Month = 0;
    Day = 0;
    m_year->Clear();
    m_half->Clear();
    m_quarter->Clear();
    m_month->Clear();
}

void TClassDate::Assign(const TClassBaseOne *source)
{
    TClassBaseOne::Assign(source);
    const auto *date = dynamic_cast<const TClassDate *>(source);
    if (!date)
        return;
    Text = date->Text;
    UpperText = date->UpperText;
    Value = date->Value;
    UpperBound = date->UpperBound;
    Year = date->Year;
    Month = date->Month;
    Day = date->Day;
    YearText = date->YearText;
    MonthText = date->MonthText;
    DayText = date->DayText;
    WithIntervals = date->WithIntervals;
    m_year->Assign(date->m_year.get());
    m_half->Assign(date->m_half.get());
    m_quarter->Assign(date->m_quarter.get());
    m_month->Assign(date->m_month.get());
}

void TClassDate::SetDateText(const QString &text)
{
    // SetDate clears again on success and formats its own Text, so the stored text ends up as the
    // formatted date and not the raw input.
    Clear();
    Text = text;
    TDateTime value = 0;
    if (TClassCFDate::TryParseDate(value, text, QStringLiteral("."), QStringLiteral("dd.mm.yyyy"))) {
        SetDate(value);
        return;
    }
    // This second Clear also wipes the raw text stored above, so a text that does not parse leaves
    // the date empty.
    Clear();
    Errors().Add(QStringLiteral("Некорректный формат дата\\время: ") + text);
}

void TClassDate::SetDate(TDateTime value)
{
    Clear();
    // Before day zero the fraction counts back, so truncation towards zero
    // is still the day's midnight.
    // The calendar of the program runs from 01.01.0001 to 31.12.9999.
    if (!std::isfinite(value) || value < -693593.0 || value >= 2958466.0) {
        Clear();
        Errors().Add(QStringLiteral("Некорректный формат дата\\время"));
        return;
    }
    // 45000.75 becomes 45000 and UpperBound 45001; day zero gives Value 0 with a non-empty Text,
    // so IsEmpty stays false.
    const TDateTime day = std::trunc(value);
    const QDate date = DateTimeConv::ToQDate(day);
    Value = day;
    UpperBound = Value + 1;
    Text = TClassCFDate::FormatDate(DateFormat, Value);
    UpperText = TClassCFDate::FormatDate(DateFormat, UpperBound);
    Year = date.year();
    Month = date.month();
    Day = date.day();
    YearText = QString::number(Year);
    MonthText = TwoDigits(Month);
    DayText = TwoDigits(Day);
    // Without WithIntervals the intervals stay cleared from the Clear at the start.
    if (WithIntervals) {
        // Compute takes the day before the month, so the order here is year, day, month.
        m_year->Compute(QStringLiteral("y"), Year, Day, Month);
        m_half->Compute(QStringLiteral("h"), Year, Day, Month);
        m_quarter->Compute(QStringLiteral("q"), Year, Day, Month);
        m_month->Compute(QStringLiteral("m"), Year, Day, Month);
    }
}
