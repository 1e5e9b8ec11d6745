#pragma once

#include <QDate>
#include <QString>

// A period of whole days as the dialogs choose it and the queries use it:
// the first day, the last day and the day after the last, so that a query
// asks for "d >= Begin and d < EndNext" and a time of day on the last day
// still counts.
//
// A null date is the dialogs' zero date: a period missing any of its dates
// is no period. (A TDateTime of 0 is a real day, 30.12.1899: callers that
// keep dates as TDateTime turn their "no date" into a null QDate themselves.)
class TDatePeriod {
public:
    QDate Begin;
    QDate End;
    QDate EndNext;

    TDatePeriod() = default;
    // EndNext is the day after end (null when end is).
    TDatePeriod(const QDate &begin, const QDate &end);

    enum TState { psUnset, psReversed, psValid };
    // psUnset when begin or end is missing, psReversed when begin > end.
    TState State() const;
    // End >= EndNext, which holds for the period without dates.
    bool IsEmpty() const;

    // The period in words under the tabs of the period dialog: what was
    // chosen, or what is wrong with it.
    QString Description() const;
    // The period in a field: "с dd.mm.yyyy по dd.mm.yyyy", one date when
    // it is a single day, only the first or the last day on request; empty
    // for an empty period.
    QString ViewText(bool beginOnly = false, bool endOnly = false) const;
    // Begin or EndNext in a format of TClassCFDate ("dd.mm.yyyy"); empty
    // for an empty period.
    QString FormatBegin(const QString &format) const;
    QString FormatEndNext(const QString &format) const;

    // "dd.mm.yyyy"; empty for a null date.
    static QString DateText(const QDate &date);
    // Reads "dd.mm.yyyy" by position (day at 1-2, month at 4-5, year at
    // 7-10); null when that is no calendar day.
    static QDate DateOfText(const QString &text);
    // Month 1..12; null when there is no such month.
    static QDate FirstDayOfMonth(int year, int month);
    static QDate LastDayOfMonth(int year, int month);

    bool operator==(const TDatePeriod &other) const = default;
};
