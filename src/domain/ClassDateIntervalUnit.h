#pragma once

#include "foundation/ClassBaseOneUnit.h"
#include "foundation/DateTimeUnit.h"

// A calendar interval containing a day: its year, half-year, quarter, month
// or the day itself. End is exclusive; LastDay is the day before it.
class TClassDateInterval : public TClassBaseOne {
public:
    TClassDateInterval();
    ~TClassDateInterval() override;

    TDateTime Start = 0;
    TDateTime LastDay = 0;
    TDateTime End = 0;
    QString StartText;
    QString LastDayText;
    QString EndText;
    QString NumberText;
    int Number = 0;
    QString IntervalKind;

    // kind "Y", "H", "Q", "M" or "D" (any case, blanks ignored); any other
    // kind, or a day that is not a calendar day, changes nothing.
    void Compute(const QString &kind, int year, int day, int month);

    void Clear() override;
    void Assign(const TClassBaseOne *source) override;
};
