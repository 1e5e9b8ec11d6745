/*
 * Checks the period kinds and the date period they produce. Make turns a letter into its kind
 * through TagOfLetter and fills only the fields that kind uses. AllKinds makes one blank kind per
 * letter of Letters(), and the tests walk them in that order. The tests check each kind's range,
 * how Take shows a chosen period in every kind, and TDatePeriod's state, texts, query bounds and
 * parsing of a date text. No database or application object is involved.
 */
#include "domain/period/DatePeriodUnit.h"
#include "domain/period/SPeriodUnit.h"

#include <QtTest>
#include <memory>

namespace {

// Parses a fixed dd.MM.yyyy text. Text that does not fit gives an invalid QDate.
QDate D(const char *text)
{
    return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy"));
}

// A kind of period with its picks: the year and entry of the year and part
// kinds (the range of months uses both pairs), the days of the others.
std::unique_ptr<TSPeriod> Make(QChar letter, int year, int index, int endYear, int endIndex, const QDate &day,
                               const QDate &endDay)
{
    // Tags 0 to 7 follow the tab order checked in kindsInTabOrder. An unknown letter gives -1,
    // which no case takes, so Make returns nullptr.
    switch (TSPeriod::TagOfLetter(letter)) {
    case 0: {
        auto kind = std::make_unique<TSYear>();
        kind->Year = year;
        return kind;
    }
    case 1: {
        auto kind = std::make_unique<TSHalfYear>();
        kind->Year = year;
        kind->Half = index;
        return kind;
    }
    case 2: {
        auto kind = std::make_unique<TSQuarter>();
        kind->Year = year;
        kind->Quarter = index;
        return kind;
    }
    case 3: {
        auto kind = std::make_unique<TSMonth>();
        kind->Year = year;
        kind->Month = index;
        return kind;
    }
    case 4: {
        auto kind = std::make_unique<TSMonthDiapason>();
        kind->BeginYear = year;
        kind->BeginMonth = index;
        kind->EndYear = endYear;
        kind->EndMonth = endIndex;
        return kind;
    }
    case 5: {
        auto kind = std::make_unique<TSWeek>();
        kind->Day = day;
        return kind;
    }
    case 6: {
        auto kind = std::make_unique<TSDay>();
        kind->Day = day;
        return kind;
    }
    case 7: {
        auto kind = std::make_unique<TSDiapason>();
        kind->Begin = day;
        kind->End = endDay;
        return kind;
    }
    }
    // A null result makes range() stop at QVERIFY(kind) instead of dereferencing it.
    return nullptr;
}

// Every pick is zero or an invalid date, so these kinds start with no period until Take fills
// them.
std::vector<std::unique_ptr<TSPeriod>> AllKinds()
{
    std::vector<std::unique_ptr<TSPeriod>> kinds;
    for (const QChar letter : TSPeriod::Letters())
        kinds.push_back(Make(letter, 0, 0, 0, 0, QDate(), QDate()));
    return kinds;
}

} // namespace

class TestSelectPeriod : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kindsInTabOrder()
    {
        QStringList captions;
        QString letters;
        int tag = 0;
        for (const auto &kind : AllKinds()) {
            // The post-increment checks that each kind's Tag equals its position in Letters(),
            // from 0 to 7.
            QCOMPARE(kind->Tag(), tag++);
            captions << kind->Caption();
            letters += kind->Letter();
        }
        QCOMPARE(captions,
                 QStringList({"Год", "Полугодие", "Квартал", "Месяц", "Месяцы", "Неделя", "День", "Произвольно"}));
        QCOMPARE(letters, QStringLiteral("YHQMPWCD"));
        // Hosts write the letters in lower case.
        QCOMPARE(TSPeriod::TagOfLetter(QLatin1Char('c')), 6);
        QCOMPARE(TSPeriod::TagOfLetter(QLatin1Char('p')), 4);
        QCOMPARE(TSPeriod::TagOfLetter(QLatin1Char('x')), -1);
        QCOMPARE(TSPeriod::TagOfLetter(QChar()), -1);
    }

    // clang-format off
    void range_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("endYear");
        QTest::addColumn<int>("endIndex");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QDate>("endDay");
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");

        const QDate none;
        QTest::newRow("year")                   << "Y" << 2024 << 0 << 0 << 0 << none << none << D("01.01.2024") << D("31.12.2024");
        // Year 0 is treated as unset, so both ends are invalid dates.
        QTest::newRow("year 0 is no year")      << "Y" <<    0 << 0 << 0 << 0 << none << none << none << none;
        // Half, quarter and month indexes count from 0. An index past the last one (2, 4 or 12)
        // gives an invalid period.
        QTest::newRow("first half-year")        << "H" << 2024 << 0 << 0 << 0 << none << none << D("01.01.2024") << D("30.06.2024");
        QTest::newRow("second half-year")       << "H" << 2024 << 1 << 0 << 0 << none << none << D("01.07.2024") << D("31.12.2024");
        QTest::newRow("no third half-year")     << "H" << 2024 << 2 << 0 << 0 << none << none << none << none;
        QTest::newRow("quarter 1")              << "Q" << 2024 << 0 << 0 << 0 << none << none << D("01.01.2024") << D("31.03.2024");
        QTest::newRow("quarter 2")              << "Q" << 2024 << 1 << 0 << 0 << none << none << D("01.04.2024") << D("30.06.2024");
        QTest::newRow("quarter 3")              << "Q" << 2024 << 2 << 0 << 0 << none << none << D("01.07.2024") << D("30.09.2024");
        QTest::newRow("quarter 4")              << "Q" << 2024 << 3 << 0 << 0 << none << none << D("01.10.2024") << D("31.12.2024");
        QTest::newRow("no fifth quarter")       << "Q" << 2024 << 4 << 0 << 0 << none << none << none << none;
        // Leap years follow the Gregorian rule: 2000 has 29.02 and 1900 does not.
        QTest::newRow("leap February")          << "M" << 2024 << 1 << 0 << 0 << none << none << D("01.02.2024") << D("29.02.2024");
        QTest::newRow("common February")        << "M" << 2023 << 1 << 0 << 0 << none << none << D("01.02.2023") << D("28.02.2023");
        QTest::newRow("February of 2000")       << "M" << 2000 << 1 << 0 << 0 << none << none << D("01.02.2000") << D("29.02.2000");
        QTest::newRow("February of 1900")       << "M" << 1900 << 1 << 0 << 0 << none << none << D("01.02.1900") << D("28.02.1900");
        QTest::newRow("December")               << "M" << 2024 << 11 << 0 << 0 << none << none << D("01.12.2024") << D("31.12.2024");
        // The range runs from the first day of begin month index 10 (November 2024) to the last
        // day of end month index 1 (February 2025).
        QTest::newRow("months over New Year")   << "P" << 2024 << 10 << 2025 << 1 << none << none << D("01.11.2024") << D("28.02.2025");
        // Months given backwards are not swapped: the begin stays 01.06 and the end 31.03.
        QTest::newRow("months given backwards") << "P" << 2024 << 5 << 2024 << 2 << none << none << D("01.06.2024") << D("31.03.2024");
        QTest::newRow("one month as a range")   << "P" << 2024 << 1 << 2024 << 1 << none << none << D("01.02.2024") << D("29.02.2024");
        // Weeks run Monday to Sunday. Sunday 09.06.2024 belongs to the week that starts on 03.06.
        QTest::newRow("week of a Sunday")       << "W" << 0 << 0 << 0 << 0 << D("09.06.2024") << none << D("03.06.2024") << D("09.06.2024");
        QTest::newRow("week of a Monday")       << "W" << 0 << 0 << 0 << 0 << D("03.06.2024") << none << D("03.06.2024") << D("09.06.2024");
        // Wednesday 01.01.2025 lies in the week from Monday 30.12.2024, so a week can span two
        // years.
        QTest::newRow("week across New Year")   << "W" << 0 << 0 << 0 << 0 << D("01.01.2025") << none << D("30.12.2024") << D("05.01.2025");
        QTest::newRow("week without a date")    << "W" << 0 << 0 << 0 << 0 << none << none << none << none;
        QTest::newRow("single day")             << "C" << 0 << 0 << 0 << 0 << D("29.02.2024") << none << D("29.02.2024") << D("29.02.2024");
        QTest::newRow("day without a date")     << "C" << 0 << 0 << 0 << 0 << none << none << none << none;
        QTest::newRow("any range")              << "D" << 0 << 0 << 0 << 0 << D("01.03.2024") << D("15.03.2024") << D("01.03.2024") << D("15.03.2024");
        QTest::newRow("any range backwards")    << "D" << 0 << 0 << 0 << 0 << D("15.03.2024") << D("01.03.2024") << D("15.03.2024") << D("01.03.2024");
        // A range without its end yields no begin either.
        QTest::newRow("range without its end")  << "D" << 0 << 0 << 0 << 0 << D("15.03.2024") << none << none << none;
    }
    // clang-format on
    void range()
    {
        QFETCH(QString, letter);
        QFETCH(int, year);
        QFETCH(int, index);
        QFETCH(int, endYear);
        QFETCH(int, endIndex);
        QFETCH(QDate, day);
        QFETCH(QDate, endDay);
        QFETCH(QDate, begin);
        QFETCH(QDate, end);

        const auto kind = Make(letter.at(0), year, index, endYear, endIndex, day, endDay);
        QVERIFY(kind);
        const TDatePeriod period = kind->Range();
        QCOMPARE(period.Begin, begin);
        QCOMPARE(period.End, end);
        // EndNext is the day after End, or invalid when End is. For example 31.12.2024 gives
        // 01.01.2025.
        QCOMPARE(period.EndNext, end.isValid() ? end.addDays(1) : QDate());
    }

    // clang-format off
    void takeShowsTheBegin_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        // The range each kind shows afterwards, in tag order.
        QTest::addColumn<QStringList>("ranges");

        // Each kind shows the period that holds the begin date, 15.03.2024: its year, half,
        // quarter, month, week (Friday, so 11.03 to 17.03) and day. The month range runs to the
        // end's month, May. The free range keeps both dates.
        QTest::newRow("March: first quarter, first half") << D("15.03.2024") << D("20.05.2024") << QStringList{
            "01.01.2024-31.12.2024", "01.01.2024-30.06.2024", "01.01.2024-31.03.2024", "01.03.2024-31.03.2024",
            "01.03.2024-31.05.2024", "11.03.2024-17.03.2024", "15.03.2024-15.03.2024", "15.03.2024-20.05.2024"};
        QTest::newRow("July: third quarter, second half") << D("01.07.2024") << D("01.07.2024") << QStringList{
            "01.01.2024-31.12.2024", "01.07.2024-31.12.2024", "01.07.2024-30.09.2024", "01.07.2024-31.07.2024",
            "01.07.2024-31.07.2024", "01.07.2024-07.07.2024", "01.07.2024-01.07.2024", "01.07.2024-01.07.2024"};
        // An end in January 2025 stretches the month range to 31.01.2025, while the single-period
        // kinds stay in 2024 around 31.12.
        QTest::newRow("December into next year") << D("31.12.2024") << D("10.01.2025") << QStringList{
            "01.01.2024-31.12.2024", "01.07.2024-31.12.2024", "01.10.2024-31.12.2024", "01.12.2024-31.12.2024",
            "01.12.2024-31.01.2025", "30.12.2024-05.01.2025", "31.12.2024-31.12.2024", "31.12.2024-10.01.2025"};
    }
    // clang-format on
    void takeShowsTheBegin()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(QStringList, ranges);
        QStringList shown;
        for (const auto &kind : AllKinds()) {
            kind->Take(begin, end);
            const TDatePeriod period = kind->Range();
            shown << TDatePeriod::DateText(period.Begin) + QLatin1Char('-') + TDatePeriod::DateText(period.End);
        }
        QCOMPARE(shown, ranges);
    }

    // clang-format off
    void description_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("text");

        // A period is valid when both dates are set and begin is not after end. A one-day period
        // is valid.
        QTest::newRow("chosen")       << D("01.07.2024") << D("30.09.2024") << int(TDatePeriod::psValid)
                                      << "Выбран период: с 01.07.2024 по 30.09.2024";
        QTest::newRow("one day")      << D("09.06.2024") << D("09.06.2024") << int(TDatePeriod::psValid)
                                      << "Выбран период: с 09.06.2024 по 09.06.2024";
        // A missing begin or a missing end gives the same unset state and text.
        QTest::newRow("no begin")     << QDate()         << D("30.09.2024") << int(TDatePeriod::psUnset)
                                      << "Дата начала\\окончания периода не выбрана";
        QTest::newRow("no end")       << D("01.07.2024") << QDate()         << int(TDatePeriod::psUnset)
                                      << "Дата начала\\окончания периода не выбрана";
        QTest::newRow("backwards")    << D("15.03.2024") << D("01.03.2024") << int(TDatePeriod::psReversed)
                                      << "Дата начала больше даты окончания";
    }
    // clang-format on
    void description()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(int, state);
        QFETCH(QString, text);
        const TDatePeriod period(begin, end);
        QCOMPARE(int(period.State()), state);
        QCOMPARE(period.Description(), text);
    }

    // clang-format off
    void viewText_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("beginOnly");
        QTest::addColumn<QString>("endOnly");

        QTest::newRow("range")      << D("01.07.2024") << D("30.09.2024") << "с 01.07.2024 по 30.09.2024" << "01.07.2024" << "30.09.2024";
        // When begin equals end, the full text collapses to the single date rather than "с ... по
        // ...".
        QTest::newRow("one day")    << D("09.06.2024") << D("09.06.2024") << "09.06.2024"                 << "09.06.2024" << "09.06.2024";
        // A period with neither date gives empty text for all three forms.
        QTest::newRow("no period")  << QDate()         << QDate()         << ""                           << ""           << "";
    }
    // clang-format on
    void viewText()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(QString, text);
        QFETCH(QString, beginOnly);
        QFETCH(QString, endOnly);
        const TDatePeriod period(begin, end);
        QCOMPARE(period.ViewText(), text);
        // The flags choose which ends to show: (true, false) gives only the begin, (false, true)
        // only the end.
        QCOMPARE(period.ViewText(true, false), beginOnly);
        QCOMPARE(period.ViewText(false, true), endOnly);
    }

    void boundsForQueries()
    {
        // A query compares with the day after the end: 31.12 reaches into
        // the next year.
        const TDatePeriod year(D("01.01.2024"), D("31.12.2024"));
        QVERIFY(!year.IsEmpty());
        QCOMPARE(year.FormatBegin(QStringLiteral("dd.mm.yyyy")), QStringLiteral("01.01.2024"));
        QCOMPARE(year.FormatEndNext(QStringLiteral("dd.mm.yyyy")), QStringLiteral("01.01.2025"));
        QCOMPARE(year.FormatEndNext(QStringLiteral("yyyy-mm-dd")), QStringLiteral("2025-01-01"));

        const TDatePeriod none;
        // A default-constructed period is empty, and both formatted bounds come back as empty
        // strings.
        QVERIFY(none.IsEmpty());
        QCOMPARE(none.FormatBegin(QStringLiteral("dd.mm.yyyy")), QString());
        QCOMPARE(none.FormatEndNext(QStringLiteral("dd.mm.yyyy")), QString());
    }

    // clang-format off
    void dateOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // Only full dd.MM.yyyy dates are accepted. A day that does not exist in its month, such as
        // 29.02.2023, gives an invalid date.
        QTest::newRow("date")               << "09.06.2024"       << D("09.06.2024");
        QTest::newRow("leap day")           << "29.02.2024"       << D("29.02.2024");
        QTest::newRow("no such day")        << "29.02.2023"       << QDate();
        QTest::newRow("month 13")           << "01.13.2024"       << QDate();
        // One-digit day or month, a two-digit year, blanks left by an input mask and a sign before
        // a part are all rejected.
        QTest::newRow("one-digit parts")    << "9.6.2024"         << QDate();
        QTest::newRow("two-digit year")     << "09.06.24"         << QDate();
        QTest::newRow("blanks of a mask")   << "  .  .    "       << QDate();
        QTest::newRow("sign in a part")     << "+9.06.2024"       << QDate();
        QTest::newRow("empty")              << ""                 << QDate();
        // Text after a complete date, such as a time, does not stop the date from being read.
        QTest::newRow("time after the day") << "09.06.2024 10:15" << D("09.06.2024");
    }
    // clang-format on
    void dateOfText()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(TDatePeriod::DateOfText(text), date);
    }
};

// Runs without any application object, because the period classes need neither an event loop nor a
// database.
QTEST_APPLESS_MAIN(TestSelectPeriod)
#include "tst_SelectPeriod.moc"
