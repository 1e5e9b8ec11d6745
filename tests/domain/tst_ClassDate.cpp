// Dates and the calendar intervals that contain them.

#include "domain/ClassDateUnit.h"
#include "support/TestFrameUnit.h"

#include <QtTest>

namespace {

TDateTime At(int y, int m, int d, int h = 0, int n = 0)
{
    return DateTimeConv::FromQDateTime(QDateTime(QDate(y, m, d), QTime(h, n)));
}

QString Span(const TClassDateInterval &i)
{
    return i.IntervalKind + QLatin1Char(' ') + i.NumberText + QLatin1Char(' ') + i.StartText + QLatin1Char('-') +
           i.LastDayText + QLatin1Char(' ') + i.EndText;
}

} // namespace

class TestClassDate : public QObject {
    Q_OBJECT

    TTestFrame m_frame;

private Q_SLOTS:
    void init() { QVERIFY2(m_frame.Start(), qPrintable(m_frame.Error)); }
    void cleanup()
    {
        m_frame.Stop();
        QVERIFY2(m_frame.Ui().Shown.isEmpty(), qPrintable(m_frame.ShownText()));
    }

    void setDateTruncatesToTheDay()
    {
        auto d = MakeObject<TClassDate>(false);
        // The 14:30 time is dropped. Value becomes midnight of 15 May and UpperBound the next
        // midnight, so the day runs from Value up to, but not including, UpperBound.
        d->SetDate(At(2020, 5, 15, 14, 30));
        QCOMPARE(d->Value, At(2020, 5, 15));
        QCOMPARE(d->UpperBound, At(2020, 5, 16));
        QCOMPARE(d->Text, QStringLiteral("15.05.2020"));
        QCOMPARE(d->UpperText, QStringLiteral("16.05.2020"));
        QCOMPARE(d->Year, 2020);
        QCOMPARE(d->Month, 5);
        QCOMPARE(d->Day, 15);
        QCOMPARE(d->YearText, QStringLiteral("2020"));
        QCOMPARE(d->MonthText, QStringLiteral("05"));
        QCOMPARE(d->DayText, QStringLiteral("15"));
        // Constructed with false, the object fills the date fields but not the calendar intervals.
        QVERIFY(!d->IsEmpty());
        // Without intervals they stay empty.
        QVERIFY(d->MonthInterval().IntervalKind.isEmpty());
    }

    // clang-format off
    void intervals_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("half");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("month");
        // Each row gives a date and the expected Span of its year, half, quarter and month.
        // 15.05.2020 falls in the first half and in the second quarter, April to June.
        QTest::newRow("15.05.2020") << QDate(2020, 5, 15) << "Y 2020 01.01.2020-31.12.2020 01.01.2021"
                                    << "H 1 01.01.2020-30.06.2020 01.07.2020"
                                    << "Q 2 01.04.2020-30.06.2020 01.07.2020"
                                    << "M 5 01.05.2020-31.05.2020 01.06.2020";
        QTest::newRow("20.11.2020") << QDate(2020, 11, 20) << "Y 2020 01.01.2020-31.12.2020 01.01.2021"
                                    << "H 2 01.07.2020-31.12.2020 01.01.2021"
                                    << "Q 4 01.10.2020-31.12.2020 01.01.2021"
                                    << "M 11 01.11.2020-30.11.2020 01.12.2020";
        // A leap February: the month's last day is the 29th and its End is 1 March.
        QTest::newRow("29.02.2024") << QDate(2024, 2, 29) << "Y 2024 01.01.2024-31.12.2024 01.01.2025"
                                    << "H 1 01.01.2024-30.06.2024 01.07.2024"
                                    << "Q 1 01.01.2024-31.03.2024 01.04.2024"
                                    << "M 2 01.02.2024-29.02.2024 01.03.2024";
        QTest::newRow("31.12.2019") << QDate(2019, 12, 31) << "Y 2019 01.01.2019-31.12.2019 01.01.2020"
                                    << "H 2 01.07.2019-31.12.2019 01.01.2020"
                                    << "Q 4 01.10.2019-31.12.2019 01.01.2020"
                                    << "M 12 01.12.2019-31.12.2019 01.01.2020";
        // 1 July is the first day of both the second half and the third quarter, so the boundary
        // falls on the interval start, not its end.
        QTest::newRow("01.07.2021") << QDate(2021, 7, 1) << "Y 2021 01.01.2021-31.12.2021 01.01.2022"
                                    << "H 2 01.07.2021-31.12.2021 01.01.2022"
                                    << "Q 3 01.07.2021-30.09.2021 01.10.2021"
                                    << "M 7 01.07.2021-31.07.2021 01.08.2021";
    }
    // clang-format on
    void intervals()
    {
        QFETCH(QDate, date);
        QFETCH(QString, year);
        QFETCH(QString, half);
        QFETCH(QString, quarter);
        QFETCH(QString, month);
        // Constructed with true, so SetDate also fills the four intervals.
        auto d = MakeObject<TClassDate>(true);
        d->SetDate(DateTimeConv::FromQDate(date));
        QCOMPARE(Span(d->YearInterval()), year);
        QCOMPARE(Span(d->HalfInterval()), half);
        QCOMPARE(Span(d->QuarterInterval()), quarter);
        QCOMPARE(Span(d->MonthInterval()), month);
        // LastDay is one day unit before End, the first day after the interval. For May 2020, End
        // is 01.06.2020 and LastDay is 31.05.2020.
        QCOMPARE(d->MonthInterval().LastDay, d->MonthInterval().End - 1);
    }

    void computeKinds()
    {
        auto i = MakeObject<TClassDateInterval>();
        // Arguments run kind, year, day, month, here day 31 of month 12. The kind " d " is trimmed
        // and upper-cased to D, and End rolls over into the next year.
        i->Compute(QStringLiteral(" d "), 2020, 31, 12);
        QCOMPARE(Span(*i), QStringLiteral("D 31 31.12.2020-31.12.2020 01.01.2021"));
        QCOMPARE(i->Number, 31);
        // An unknown kind or an impossible day changes nothing.
        i->Compute(QStringLiteral("W"), 2021, 1, 1);
        // YH is refused though it starts with a valid kind letter, and month 13 and 30 February
        // are the impossible days. The earlier day interval survives all four calls.
        i->Compute(QStringLiteral("YH"), 2021, 1, 1);
        i->Compute(QStringLiteral("m"), 2021, 1, 13);
        i->Compute(QStringLiteral("y"), 2021, 30, 2);
        QCOMPARE(Span(*i), QStringLiteral("D 31 31.12.2020-31.12.2020 01.01.2021"));
        // Clear empties the kind and sets End back to 0.
        i->Clear();
        QVERIFY(i->IntervalKind.isEmpty());
        QCOMPARE(i->End, 0.0);
    }

    // clang-format off
    void setDateText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("date") << "15.05.2020" << "15.05.2020";
        QTest::newRow("single digits") << "1.2.2020" << "01.02.2020";
        // The form is right but 31 February is not a calendar date. Like text with no digits and
        // an empty string, it leaves the date empty.
        QTest::newRow("31 February") << "31.02.2020" << "";
        QTest::newRow("words") << "вчера" << "";
        QTest::newRow("empty") << "" << "";
    }
    // clang-format on
    void setDateText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        auto d = MakeObject<TClassDate>(true);
        // A valid date is set first, so a failing text must be seen to erase it, not merely leave
        // it unset.
        d->SetDate(At(2000, 1, 1));
        d->SetDateText(text);
        QCOMPARE(d->Text, expected);
        QCOMPARE(d->IsEmpty(), expected.isEmpty());
        if (expected.isEmpty()) {
            // The error line ends with the rejected text itself, an empty one included; on failure
            // the intervals are emptied too.
            QCOMPARE(d->Errors().GetText(), QStringLiteral("Некорректный формат дата\\время: ") + text);
            QCOMPARE(d->Value, 0.0);
            QVERIFY(d->YearInterval().IntervalKind.isEmpty());
        } else {
            QCOMPARE(d->Errors().Count(), 0);
        }
    }

    void dayZeroIsADate()
    {
        auto d = MakeObject<TClassDate>(false);
        QVERIFY(d->IsEmpty()); // cleared
        // Value 0 is a real date, 30.12.1899. A fresh object is empty while this one is not, so
        // emptiness is kept apart from the numeric value and only Clear restores it.
        d->SetDate(0);
        QVERIFY(!d->IsEmpty());
        QCOMPARE(d->Text, QStringLiteral("30.12.1899"));
        QCOMPARE(d->Value, 0.0);
        d->Clear();
        QVERIFY(d->IsEmpty());
    }

    void beforeDayZero()
    {
        auto d = MakeObject<TClassDate>(false);
        // A date before 30.12.1899 has a negative value. 18:00 on 1 March 1850 must still truncate
        // to that day's midnight, not to a neighbouring day.
        d->SetDate(At(1850, 3, 1, 18));
        QCOMPARE(d->Text, QStringLiteral("01.03.1850"));
        QCOMPARE(d->Value, At(1850, 3, 1));
    }

    void impossibleValues()
    {
        auto d = MakeObject<TClassDate>(false);
        // NaN leaves the object empty, and its error line has no text appended, unlike a failed
        // SetDateText.
        d->SetDate(std::nan(""));
        QVERIFY(d->IsEmpty());
        QCOMPARE(d->Errors().GetText(), QStringLiteral("Некорректный формат дата\\время"));
        d->SetDate(1.0e9);
        QVERIFY(d->IsEmpty());
        // Still 1 after the second failing call, so the two failures do not leave two lines.
        QCOMPARE(d->Errors().Count(), 1);
    }

    void assignCopiesIntervals()
    {
        auto a = MakeObject<TClassDate>(true);
        a->SetDateText(QStringLiteral("20.11.2020"));
        auto b = MakeObject<TClassDate>(false);
        // b was built without intervals; Assign carries WithIntervals along with the values, so
        // b's quarter matches a's.
        b->Assign(a.get());
        QCOMPARE(b->Text, a->Text);
        QCOMPARE(b->Value, a->Value);
        QCOMPARE(b->DayText, QStringLiteral("20"));
        QVERIFY(b->WithIntervals);
        QCOMPARE(Span(b->QuarterInterval()), Span(a->QuarterInterval()));
    }
};

QTEST_GUILESS_MAIN(TestClassDate)
#include "tst_ClassDate.moc"
