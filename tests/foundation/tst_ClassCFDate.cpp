/*
 * Checks the date helpers of TClassCFDate with data-driven Qt Test cases: duration text built from
 * milliseconds, date formatting from a pattern, parsing of day-month-year text against a separator
 * and a format, and the difference between two moments in a named unit. Parsing reads the current
 * year from TClock, so each parse row fixes the clock first, and cleanup clears it after every
 * test function so that a fixed time cannot leak into later tests. The At helper turns calendar
 * fields into the TDateTime values the class works with, going through QDateTime and DateTimeConv.
 */
#include "foundation/ClassCFDateUnit.h"
#include "foundation/ClockUnit.h"

#include <QtTest>

namespace {
// Builds a TDateTime from calendar fields, with the time parts defaulting to midnight so callers
// can give only a date. It goes through DateTimeConv, the same conversion the code under test
// relies on, so expected and actual values are built the same way.
TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int z = 0)
{
    return DateTimeConv::FromQDateTime(QDateTime(QDate(y, m, d), QTime(h, n, s, z)));
}
} // namespace

class TestClassCFDate : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after every test function, so a clock fixed by one test never decides the dates seen by
    // another.
    void cleanup() { TClock::ClearFixed(); }

    // clang-format off
    void formatDuration_data()
    {
        QTest::addColumn<bool>("withMs");
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("expected");
        // 3723004 ms is 1 h (3600000) plus 2 min (120000) plus 3 s (3000) plus 4 ms, which gives
        // 01:02:03:004. The millisecond field is always three digits wide.
        QTest::newRow("hours minutes seconds ms") << true << qint64(3723004) << "01:02:03:004";
        QTest::newRow("one second") << true << qint64(1000) << "00:00:01:000";
        QTest::newRow("below a second") << true << qint64(999) << "00:00:00:999";
        QTest::newRow("without ms") << false << qint64(3723004) << "01:02:03";
        QTest::newRow("zero") << true << qint64(0) << "00:00:00:000";
        // 3599999 ms is one millisecond short of an hour: 59 min 59 s 999 ms. Without milliseconds
        // the 999 is dropped rather than rounded up, so the hour never appears.
        QTest::newRow("minute wraps") << false << qint64(3600000 - 1) << "00:59:59";
        // 100 hours is 360000000 ms. The expected 00:00:00 shows that the hour field keeps only
        // two digits, so 100 wraps to 00.
        QTest::newRow("over 99 hours keeps two digits") << false << qint64(100) * 3600000 << "00:00:00";
    }
    // clang-format on
    void formatDuration()
    {
        QFETCH(bool, withMs);
        QFETCH(qint64, ms);
        QFETCH(QString, expected);
        QCOMPARE(TClassCFDate::FormatDuration(withMs, ms), expected);
    }

    // clang-format off
    void formatDate_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date") << "dd.mm.yyyy" << "06.09.2019";
        QTest::newRow("date and time") << "dd.mm.yyyy hh:nn:ss" << "06.09.2019 07:05:03";
        // mm that follows an hour field is read as minutes, which gives 05 here and not the month
        // 09.
        QTest::newRow("mm after hours is minutes") << "hh:mm" << "07:05";
        // Single-letter fields drop their leading zero, and yy gives the last two digits of the
        // year.
        QTest::newRow("short forms") << "d.m.yy h:n:s" << "6.9.19 7:5:3";
        QTest::newRow("milliseconds") << "ss.zzz" << "03.042";
        // Text inside single quotes is copied as it is, so its letters are never taken as format
        // fields.
        QTest::newRow("quoted text") << "yyyy'-й год'" << "2019-й год";
        QTest::newRow("compact") << "yyyymmdd" << "20190906";
    }
    // clang-format on
    void formatDate()
    {
        QFETCH(QString, format);
        QFETCH(QString, expected);
        // Every row formats the same moment, 6 Sep 2019 07:05:03.042, so only the pattern differs
        // between rows.
        QCOMPARE(TClassCFDate::FormatDate(format, At(2019, 9, 6, 7, 5, 3, 42)), expected);
    }

    // clang-format off
    void tryParseDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("dd.mm.yyyy") << "06.09.2019" << "." << "dd.mm.yyyy" << true << QDate(2019, 9, 6);
        // The width of the format fields does not demand two-digit input, so 6.9.2019 parses the
        // same as 06.09.2019.
        QTest::newRow("single digits") << "6.9.2019" << "." << "dd.mm.yyyy" << true << QDate(2019, 9, 6);
        QTest::newRow("format case") << "06.09.2019" << "." << "DD.MM.YYYY" << true << QDate(2019, 9, 6);
        QTest::newRow("iso order") << "2019-09-06" << "-" << "yyyy-mm-dd" << true << QDate(2019, 9, 6);
        // Two-digit years are resolved against the fixed clock of 1 Mar 2025: 19 becomes 2019, and
        // 80 on the next row becomes 1980.
        QTest::newRow("two-digit year, recent") << "06.09.19" << "." << "dd.mm.yyyy" << true << QDate(2019, 9, 6);
        QTest::newRow("two-digit year, last century") << "06.09.80" << "." << "dd.mm.yyyy" << true << QDate(1980, 9, 6);
        // When the year is left out entirely, the current year from the fixed clock, 2025, is
        // filled in.
        QTest::newRow("year missing") << "06.09" << "." << "dd.mm.yyyy" << true << QDate(2025, 9, 6);
        // Each part here is a plausible number, but together they name no real date, so the parse
        // fails.
        QTest::newRow("31 February") << "31.02.2019" << "." << "dd.mm.yyyy" << false << QDate();
        QTest::newRow("month 13") << "01.13.2019" << "." << "dd.mm.yyyy" << false << QDate();
        QTest::newRow("letters") << "0a.09.2019" << "." << "dd.mm.yyyy" << false << QDate();
        QTest::newRow("empty") << "" << "." << "dd.mm.yyyy" << false << QDate();
        QTest::newRow("blank parts") << "  .  .    " << "." << "dd.mm.yyyy" << false << QDate();
        // The separator must be exactly the one given, so slashes do not match a dot.
        QTest::newRow("wrong separator") << "06/09/2019" << "." << "dd.mm.yyyy" << false << QDate();
        // Any text after the year, such as a time, makes the whole parse fail.
        QTest::newRow("time part") << "06.09.2019 10:00" << "." << "dd.mm.yyyy" << false << QDate();
        QTest::newRow("year zero") << "01.01.0000" << "." << "dd.mm.yyyy" << false << QDate();
    }
    // clang-format on
    void tryParseDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QString, format);
        QFETCH(bool, ok);
        QFETCH(QDate, expected);
        // Fixing the clock makes the missing-year and two-digit-year rows independent of the day
        // the test runs.
        TClock::SetFixed(At(2025, 3, 1, 12));
        // The output starts at -1 so that the failing rows can prove TryParseDate leaves it
        // untouched when it returns false.
        TDateTime date = -1;
        QCOMPARE(TClassCFDate::TryParseDate(date, text, separator, format), ok);
        if (ok)
            QCOMPARE(DateTimeConv::ToQDate(date), expected);
        else
            QCOMPARE(date, -1.0);
    }

    // clang-format off
    void dateDiff_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<qint64>("expected");
        // Y counts whole years. From 15 Mar 2000 to 14 Mar 2018 is one day short of 18 years, so
        // the result is 17.
        QTest::newRow("years, day before birthday") << "Y" << At(2000, 3, 15) << At(2018, 3, 14) << qint64(17);
        QTest::newRow("years, on birthday") << "Y" << At(2000, 3, 15) << At(2018, 3, 15) << qint64(18);
        // The unit letter may be lower case, and swapping the two moments still gives a positive
        // count.
        QTest::newRow("years, either order") << "y" << At(2018, 3, 15) << At(2000, 3, 15) << qint64(18);
        // The unit text is trimmed. From 31 Jan to 30 Mar 2019 only one whole month has passed.
        QTest::newRow("months") << " m " << At(2019, 1, 31) << At(2019, 3, 30) << qint64(1);
        QTest::newRow("months whole") << "M" << At(2019, 1, 15) << At(2019, 3, 15) << qint64(2);
        // D counts whole days. From 10:00 on 1 Jan to 09:00 on 3 Jan is 47 hours, so the result is
        // 1.
        QTest::newRow("days") << "D" << At(2019, 1, 1, 10) << At(2019, 1, 3, 9) << qint64(1);
        // From 10:00 to 09:59 the next day is 23 h 59 min, so the result is 23 whole hours.
        QTest::newRow("hours") << "H" << At(2019, 1, 1, 10) << At(2019, 1, 2, 9, 59) << qint64(23);
        QTest::newRow("minutes") << "N" << At(2019, 1, 1, 10) << At(2019, 1, 1, 10, 5, 59) << qint64(5);
        QTest::newRow("seconds") << "S" << At(2019, 1, 1) << At(2019, 1, 1, 0, 1, 1) << qint64(61);
        QTest::newRow("milliseconds") << "Z" << At(2019, 1, 1) << At(2019, 1, 1, 0, 0, 1, 250) << qint64(1250);
        // An unrecognised unit returns -1 instead of throwing.
        QTest::newRow("unknown unit") << "W" << At(2019, 1, 1) << At(2019, 2, 1) << qint64(-1);
    }
    // clang-format on
    void dateDiff()
    {
        QFETCH(QString, unit);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(qint64, expected);
        QCOMPARE(TClassCFDate::DateDiff(unit, a, b), expected);
    }

    // While the clock is fixed, TClock::Now, DateTimeConv::Now, CurrentDate and Today all report
    // the fixed moment, with Today dropping the time of day. The leap day just before midnight
    // puts both the date and the time parts under test.
    void clockCanBeFixed()
    {
        const TDateTime fixed = At(2020, 2, 29, 23, 59, 58);
        TClock::SetFixed(fixed);
        QVERIFY(TClock::IsFixed());
        QCOMPARE(TClock::Now(), fixed);
        QCOMPARE(DateTimeConv::Now(), fixed);
        QCOMPARE(TClock::CurrentDate(), QDate(2020, 2, 29));
        QCOMPARE(TClock::Today(), At(2020, 2, 29));
        TClock::ClearFixed();
        QVERIFY(!TClock::IsFixed());
        // Once ClearFixed is called, the clock follows real time again, allowing up to 5 seconds
        // of difference.
        QVERIFY(qAbs(TClock::CurrentDateTime().msecsTo(QDateTime::currentDateTime())) < 5000);
    }
};

QTEST_GUILESS_MAIN(TestClassCFDate)
#include "tst_ClassCFDate.moc"
