#pragma once

#include "domain/period/DatePeriodUnit.h"

#include <QChar>
#include <QDate>
#include <QString>

// The kinds of period the period dialog offers, one a tab, in the tabs'
// order (Tag): a year, a half-year, a quarter, a month, a range of months,
// a week, a day, an arbitrary range. Each holds what its tab lets the user
// pick and turns it into a range of days (Range), or takes its picks from a
// period the dialog is asked to show (Take). Hosts name the tabs they offer
// by letter ("myhqpd"), in any case.
//
// Months and parts of a year are counted from 0, as the entries of the
// dialog's drop-down lists are.
class TSPeriod {
public:
    virtual ~TSPeriod();

    virtual int Tag() const = 0;
    virtual QChar Letter() const = 0;
    virtual QString Caption() const = 0;
    // No dates when the picks give no calendar day (a year of 0, a date
    // field that holds no date).
    virtual TDatePeriod Range() const = 0;
    // The picks that show the period beginning at begin and ending at end
    // (both set).
    virtual void Take(const QDate &begin, const QDate &end) = 0;

    // The letters of the kinds in tag order: "YHQMPWCD".
    static QString Letters();
    // The tag of a letter in either case; -1 for a letter of no kind.
    static int TagOfLetter(QChar letter);

protected:
    TSPeriod() = default;
};

// "Год": 1 January to 31 December.
class TSYear final : public TSPeriod {
public:
    int Year = 0;

    int Tag() const override { return 0; }
    QChar Letter() const override { return QLatin1Char('Y'); }
    QString Caption() const override { return QStringLiteral("Год"); }
    TDatePeriod Range() const override;
    void Take(const QDate &begin, const QDate &end) override;
};

// "Полугодие": months 6h+1 to 6h+6 (Half h is 0 or 1).
class TSHalfYear final : public TSPeriod {
public:
    int Year = 0;
    int Half = 0;

    int Tag() const override { return 1; }
    QChar Letter() const override { return QLatin1Char('H'); }
    QString Caption() const override { return QStringLiteral("Полугодие"); }
    TDatePeriod Range() const override;
    // The half-year that holds begin.
    void Take(const QDate &begin, const QDate &end) override;
};

// "Квартал": months 3q+1 to 3q+3 (Quarter q is 0..3).
class TSQuarter final : public TSPeriod {
public:
    int Year = 0;
    int Quarter = 0;

    int Tag() const override { return 2; }
    QChar Letter() const override { return QLatin1Char('Q'); }
    QString Caption() const override { return QStringLiteral("Квартал"); }
    TDatePeriod Range() const override;
    // The quarter that holds begin.
    void Take(const QDate &begin, const QDate &end) override;
};

// "Месяц": one month (Month 0..11).
class TSMonth final : public TSPeriod {
public:
    int Year = 0;
    int Month = 0;

    int Tag() const override { return 3; }
    QChar Letter() const override { return QLatin1Char('M'); }
    QString Caption() const override { return QStringLiteral("Месяц"); }
    TDatePeriod Range() const override;
    void Take(const QDate &begin, const QDate &end) override;
};

// "Месяцы": the first day of one month to the last day of another. A range
// picked backwards stays backwards: the dialog says so rather than turning
// it round.
class TSMonthDiapason final : public TSPeriod {
public:
    int BeginYear = 0;
    int BeginMonth = 0;
    int EndYear = 0;
    int EndMonth = 0;

    int Tag() const override { return 4; }
    QChar Letter() const override { return QLatin1Char('P'); }
    QString Caption() const override { return QStringLiteral("Месяцы"); }
    TDatePeriod Range() const override;
    void Take(const QDate &begin, const QDate &end) override;
};

// "Неделя": Monday to Sunday of the week that holds Day.
class TSWeek final : public TSPeriod {
public:
    QDate Day;

    int Tag() const override { return 5; }
    QChar Letter() const override { return QLatin1Char('W'); }
    QString Caption() const override { return QStringLiteral("Неделя"); }
    TDatePeriod Range() const override;
    void Take(const QDate &begin, const QDate &end) override;
};

// "День": a single day.
class TSDay final : public TSPeriod {
public:
    QDate Day;

    int Tag() const override { return 6; }
    QChar Letter() const override { return QLatin1Char('C'); }
    QString Caption() const override { return QStringLiteral("День"); }
    TDatePeriod Range() const override;
    void Take(const QDate &begin, const QDate &end) override;
};

// "Произвольно": any two days, as picked.
class TSDiapason final : public TSPeriod {
public:
    QDate Begin;
    QDate End;

    int Tag() const override { return 7; }
    QChar Letter() const override { return QLatin1Char('D'); }
    QString Caption() const override { return QStringLiteral("Произвольно"); }
    TDatePeriod Range() const override;
    void Take(const QDate &begin, const QDate &end) override;
};
