#pragma once

#include "domain/ClassDateIntervalUnit.h"

#include <memory>

// One calendar day held by an entity (a birth date, a policy date, a report
// day), with its texts and parts and, on request, the year, half-year,
// quarter and month that contain it.
//
// Day zero of the calendar (30.12.1899) is a date like any other; only a
// cleared date is empty.
class TClassDate : public TClassBaseOne {
public:
    explicit TClassDate(bool withIntervals = false);
    ~TClassDate() override;

    QString Text;
    QString UpperText;
    TDateTime Value = 0;
    TDateTime UpperBound = 0;
    int Year = 0;
    int Month = 0;
    int Day = 0;
    QString YearText;
    QString MonthText;
    QString DayText;
    bool WithIntervals = false;

    TClassDateInterval &YearInterval() { return *m_year; }
    TClassDateInterval &HalfInterval() { return *m_half; }
    TClassDateInterval &QuarterInterval() { return *m_quarter; }
    TClassDateInterval &MonthInterval() { return *m_month; }
    const TClassDateInterval &YearInterval() const { return *m_year; }
    const TClassDateInterval &HalfInterval() const { return *m_half; }
    const TClassDateInterval &QuarterInterval() const { return *m_quarter; }
    const TClassDateInterval &MonthInterval() const { return *m_month; }

    bool IsEmpty() const { return Text.isEmpty() || Value >= UpperBound; }
    // "dd.mm.yyyy"; a text that is no date leaves the date empty with a line
    // in Errors.
    void SetDateText(const QString &text);
    // The whole day of value.
    void SetDate(TDateTime value);

    void Clear() override;
    void Assign(const TClassBaseOne *source) override;

private:
    std::unique_ptr<TClassDateInterval> m_year;
    std::unique_ptr<TClassDateInterval> m_half;
    std::unique_ptr<TClassDateInterval> m_quarter;
    std::unique_ptr<TClassDateInterval> m_month;
};
