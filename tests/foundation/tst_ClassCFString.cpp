/*
 * Checks the text helpers of TClassCFString. They cover a tag store kept in flat text and driven
 * by an operation name, dotted version comparison that throws EConvertError on a non-integer
 * field, left padding, wildcard masks, integer lists, finding the nth occurrence, field splitting,
 * character filters and counts, lookups in lists, and GUID text. Most tests are data-driven rows.
 * The round trip shows that SET, GET and DEL compose on the same text. The last test shows the
 * same helpers reached through TCF::String() and through TClassBaseOne's CF(), with the same
 * results.
 */
#include "foundation/CFUnit.h"
#include "foundation/ClassBaseOneUnit.h"
#include "foundation/ExceptionsUnit.h"

#include <QRegularExpression>
#include <QtTest>

class TestClassCFString : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void tagValue_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("expected");
        // SET on empty text writes the element <TAG>value</TAG>.
        QTest::newRow("set on empty") << "SET" << "" << "1" << "LPU" << "<LPU>1</LPU>";
        QTest::newRow("set replaces") << "SET" << "<LPU>1</LPU>" << "2" << "LPU" << "<LPU>2</LPU>";
        // SET replaces only the named tag's value in place, keeping the other elements and their
        // order. The operation name is accepted in lower case.
        QTest::newRow("set keeps others") << "set" << "<A>x</A><LPU>1</LPU><B>y</B>" << "22" << "LPU"
                                          << "<A>x</A><LPU>22</LPU><B>y</B>";
        // A tag that is not present is appended at the end.
        QTest::newRow("set appends") << "SET" << "<A>x</A>" << "5" << "LPU" << "<A>x</A><LPU>5</LPU>";
        QTest::newRow("op trimmed, any case") << "  sEt " << "" << "1" << "LPU" << "<LPU>1</LPU>";
        QTest::newRow("get") << "GET" << "<A>x</A><LPU>123</LPU>" << "" << "LPU" << "123";
        QTest::newRow("get empty value") << "GET" << "<LPU></LPU>" << "" << "LPU" << "";
        QTest::newRow("get missing") << "GET" << "<A>x</A>" << "" << "LPU" << "";
        // GET needs both the opening and the closing tag. Without the closing tag the result is
        // empty, the same as for an absent tag.
        QTest::newRow("get without closing tag") << "GET" << "<LPU>12" << "" << "LPU" << "";
        // Tag names are matched case-sensitively, unlike the operation name.
        QTest::newRow("get is case-sensitive") << "GET" << "<lpu>1</lpu>" << "" << "LPU" << "";
        // When a tag appears twice, the first occurrence wins.
        QTest::newRow("get first occurrence") << "GET" << "<T>1</T><T>2</T>" << "" << "T" << "1";
        QTest::newRow("del") << "DEL" << "<A>x</A><LPU>1</LPU><B>y</B>" << "" << "LPU" << "<A>x</A><B>y</B>";
        QTest::newRow("del only field") << "DEL" << "<LPU>1</LPU>" << "" << "LPU" << "";
        QTest::newRow("del missing") << "DEL" << "<A>x</A>" << "" << "LPU" << "<A>x</A>";
        // FIND returns "1" when the pair of tags exists, even with an empty value, and an empty
        // string otherwise.
        QTest::newRow("find present") << "FIND" << "<LPU></LPU>" << "" << "LPU" << "1";
        QTest::newRow("find missing") << "FIND" << "<LPU>1" << "" << "LPU" << "";
        QTest::newRow("find wrong case") << "FIND" << "<Lpu>1</Lpu>" << "" << "LPU" << "";
    }
    // clang-format on
    void tagValue()
    {
        QFETCH(QString, op);
        QFETCH(QString, text);
        QFETCH(QString, value);
        QFETCH(QString, tag);
        QFETCH(QString, expected);
        QCOMPARE(TClassCFString::TagValue(op, text, value, tag), expected);
    }

    void tagValueRoundTrip()
    {
        QString text;
        text = TCF::String().TagValue(QStringLiteral("SET"), text, QStringLiteral("123"), QStringLiteral("LPU"));
        // A value with braces and a dash is stored and read back unchanged.
        text = TCF::String().TagValue(QStringLiteral("SET"), text, QStringLiteral("{A-B}"), QStringLiteral("SECTOR"));
        QCOMPARE(TClassCFString::TagValue(QStringLiteral("GET"), text, {}, QStringLiteral("LPU")),
                 QStringLiteral("123"));
        QCOMPARE(TClassCFString::TagValue(QStringLiteral("GET"), text, {}, QStringLiteral("SECTOR")),
                 QStringLiteral("{A-B}"));
        text = TClassCFString::TagValue(QStringLiteral("DEL"), text, {}, QStringLiteral("LPU"));
        // DEL removes the whole element, tags included, and leaves the rest of the text intact.
        QCOMPARE(text, QStringLiteral("<SECTOR>{A-B}</SECTOR>"));
    }

    // clang-format off
    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("expected");
        QTest::newRow("1.9.0.6 vs 1.9, 2 parts") << "1.9.0.6" << "1.9" << 2 << 0;
        QTest::newRow("1.9.0.6 vs 1.9, 4 parts") << "1.9.0.6" << "1.9" << 4 << 1;
        // Fields compare as numbers, not as text, so 10 is greater than 9.
        QTest::newRow("1.10 > 1.9") << "1.10" << "1.9" << 2 << 1;
        QTest::newRow("1.9 < 1.10") << "1.9" << "1.10" << 4 << -1;
        QTest::newRow("1.9 equals 1.9.0.0") << "1.9" << "1.9.0.0" << 4 << 0;
        // A blank field counts as 0, so "1. .2" equals 1.0.2.
        QTest::newRow("blank fields are 0") << "1. .2" << "1.0.2" << 4 << 0;
        QTest::newRow("fields trimmed") << " 2 . 1" << "2.1" << 4 << 0;
        // At most four fields are read, so a differing fifth field makes no difference.
        QTest::newRow("fifth field dropped") << "1.2.3.4.9" << "1.2.3.4.1" << 4 << 0;
        QTest::newRow("only first part") << "2.0" << "1.99" << 1 << 1;
        QTest::newRow("first part equal, second ignored") << "1.5" << "1.7" << 1 << 0;
        // With zero parts, nothing is compared and the result is 0.
        QTest::newRow("zero parts") << "9" << "1" << 0 << 0;
        // An empty string counts as 0.0.0.0.
        QTest::newRow("empty is 0.0.0.0") << "" << "0" << 4 << 0;
        QTest::newRow("database 0.0 vs program") << "0.0" << "1.9.0.6" << 2 << -1;
    }
    // clang-format on
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, parts);
        QFETCH(int, expected);
        QCOMPARE(TClassCFString::CompareVersions(a, b, parts), expected);
    }

    void compareVersionsRejectsNonInteger()
    {
        // A non-integer field in either argument throws EConvertError.
        QVERIFY_THROWS_EXCEPTION(EConvertError,
                                 TClassCFString::CompareVersions(QStringLiteral("1.x"), QStringLiteral("1.2"), 2));
        QVERIFY_THROWS_EXCEPTION(EConvertError,
                                 TClassCFString::CompareVersions(QStringLiteral("1.2"), QStringLiteral("1.2b"), 2));
        // Said in Russian, with the version and the part that is wrong.
        try {
            // QFAIL is reached only if no exception was thrown.
            TClassCFString::CompareVersions(QStringLiteral("1.9"), QStringLiteral("1.abc"), 2);
            QFAIL("no exception");
        } catch (const EConvertError &e) {
            // The message quotes both the whole version and the field that is not an integer.
            QCOMPARE(e.Message(),
                     QStringLiteral("Некорректный номер версии \"1.abc\": \"abc\" не является целым числом."));
        }
        // A bad field beyond the compared parts is never read.
        QCOMPARE(TClassCFString::CompareVersions(QStringLiteral("1.2.x"), QStringLiteral("1.2"), 2), 0);
    }

    // clang-format off
    void padLeft_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QChar>("fill");
        QTest::addColumn<QString>("expected");
        // The result is always exactly width characters long. A longer text keeps its rightmost
        // characters: 123 at width 2 gives 23.
        QTest::newRow("longer keeps its tail") << "123" << 2 << QChar('0') << "23";
        QTest::newRow("shorter is filled") << "7" << 3 << QChar('0') << "007";
        QTest::newRow("exact") << "12" << 2 << QChar('0') << "12";
        QTest::newRow("empty text") << "" << 3 << QChar(' ') << "   ";
        QTest::newRow("zero width") << "12" << 0 << QChar('0') << "";
        // Width counts characters, so two Cyrillic letters at width 4 get two fill characters.
        QTest::newRow("cyrillic") << "Да" << 4 << QChar('*') << "**Да";
    }
    // clang-format on
    void padLeft()
    {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QChar, fill);
        QFETCH(QString, expected);
        QCOMPARE(TClassCFString::PadLeft(text, width, fill), expected);
    }

    // clang-format off
    void matchMask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("expected");
        // A * matches any run of characters, including none, and a ? matches exactly one.
        QTest::newRow("*.xls") << "report.xls" << "*.xls" << true;
        QTest::newRow("r?port*") << "report.xls" << "r?port*" << true;
        QTest::newRow("*.zip") << "report.xls" << "*.zip" << false;
        QTest::newRow("* matches all") << "anything at all" << "*" << true;
        QTest::newRow("* matches empty") << "" << "*" << true;
        QTest::newRow("empty mask, empty text") << "" << "" << true;
        QTest::newRow("empty mask") << "a" << "" << false;
        QTest::newRow("? needs a character") << "ab" << "ab?" << false;
        // A ? that follows a star needs no character of its own: ab*? matches ab.
        QTest::newRow("*? is one star") << "ab" << "ab*?" << true;
        // In a?*b, the ?* pair acts as a single star matching nothing, so a and b match ab.
        QTest::newRow("?* is one star") << "ab" << "a?*b" << true;
        QTest::newRow("** is one star") << "abc" << "a**c" << true;
        // The star tries later positions: only the final .xls can end the text, so * takes a.b.
        QTest::newRow("star backtracks") << "a.b.xls" << "*.xls" << true;
        QTest::newRow("middle star") << "LPU.DBF" << "L*.DBF" << true;
        // Matching is case-sensitive.
        QTest::newRow("case matters") << "REPORT.XLS" << "*.xls" << false;
        // The mask must cover the whole text, so the trailing x makes it fail.
        QTest::newRow("tail must match") << "report.xlsx" << "*.xls" << false;
    }
    // clang-format on
    void matchMask()
    {
        QFETCH(QString, text);
        QFETCH(QString, mask);
        QFETCH(bool, expected);
        QCOMPARE(TClassCFString::MatchMask(text, mask), expected);
    }

    // clang-format off
    void splitInts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("lenient");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QList<int>>("expected");
        QTest::newRow("plain") << "10,20,30" << false << "," << QList<int>{10, 20, 30};
        // Fields are trimmed, and negative numbers are allowed.
        QTest::newRow("blanks around") << " 10 , -2" << false << "," << QList<int>{10, -2};
        // In strict mode, one bad field empties the whole result rather than giving a partial
        // list.
        QTest::newRow("strict bad field empties all") << "10,x,30" << false << "," << QList<int>{};
        // In lenient mode, bad and empty fields are simply skipped.
        QTest::newRow("lenient skips bad field") << "10,x,30" << true << "," << QList<int>{10, 30};
        QTest::newRow("strict empty field") << "10,,30" << false << "," << QList<int>{};
        QTest::newRow("lenient empty field") << "10,,30" << true << "," << QList<int>{10, 30};
        QTest::newRow("other separator") << "1;2" << false << ";" << QList<int>{1, 2};
        QTest::newRow("empty text") << "" << false << "," << QList<int>{};
        // A number beyond the int range counts as a bad field, so strict mode returns an empty
        // list.
        QTest::newRow("too large strict") << "1,99999999999" << false << "," << QList<int>{};
    }
    // clang-format on
    void splitInts()
    {
        QFETCH(QString, text);
        QFETCH(bool, lenient);
        QFETCH(QString, separator);
        QFETCH(QList<int>, expected);
        QCOMPARE(TClassCFString::SplitInts(text, lenient, separator), expected);
    }

    void joinInts()
    {
        QCOMPARE(TClassCFString::JoinInts({120, 45, 0}, QStringLiteral(",")), QStringLiteral("120,45,0"));
        // An empty list joins to an empty string.
        QCOMPARE(TClassCFString::JoinInts({}, QStringLiteral(",")), QString());
        const QList<int> widths{64, 120, 33};
        // With default separators on both sides, JoinInts and SplitInts give back the original
        // list.
        QCOMPARE(TClassCFString::SplitInts(TClassCFString::JoinInts(widths), false), widths);
    }

    // clang-format off
    void findNth_data()
    {
        QTest::addColumn<QString>("piece");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ignoreCase");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("expected");
        //                                    positions: a=1 . =2 b=3 . =4 c=5 . =6 d=7
        QTest::newRow("first") << "." << "a.b.c.d" << false << 1 << 0 << 2;
        QTest::newRow("third") << "." << "a.b.c.d" << false << 3 << 0 << 6;
        QTest::newRow("beyond count") << "." << "a.b.c.d" << false << 4 << 0 << 0;
        // A from of 0 and a from of 1 both mean the start of the text.
        QTest::newRow("from 1 same as 0") << "." << "a.b.c.d" << false << 1 << 1 << 2;
        // Searching from position 3, which is b, finds the next dot at 4.
        QTest::newRow("from inside") << "." << "a.b.c.d" << false << 1 << 3 << 4;
        // A match starting exactly at from is counted.
        QTest::newRow("from on a match") << "." << "a.b.c.d" << false << 1 << 4 << 4;
        // A negative from searches backward: -1 starts at the last character, so the nearest dot
        // is at 6.
        QTest::newRow("backward last") << "." << "a.b.c.d" << false << 1 << -1 << 6;
        QTest::newRow("backward second") << "." << "a.b.c.d" << false << 2 << -1 << 4;
        // -3 starts at the third character from the end, c at position 5, so the nearest dot
        // backward is at 4.
        QTest::newRow("backward skipping tail") << "." << "a.b.c.d" << false << 1 << -3 << 4;
        // There are only three dots, so asking for the fourth gives 0.
        QTest::newRow("backward too many") << "." << "a.b.c.d" << false << 4 << -1 << 0;
        QTest::newRow("case matters") << "AB" << "xabyAB" << false << 1 << 0 << 5;
        // With ignoreCase, the lower-case ab at position 2 is found first.
        QTest::newRow("case ignored") << "AB" << "xabyAB" << true << 1 << 0 << 2;
        // Matches do not overlap: in aaaa the second "aa" starts at 3, not 2.
        QTest::newRow("non-overlapping") << "aa" << "aaaa" << false << 2 << 0 << 3;
        QTest::newRow("not found") << "z" << "abc" << false << 1 << 0 << 0;
        // An empty piece, or n of zero on the next row, gives 0.
        QTest::newRow("empty piece") << "" << "abc" << false << 1 << 0 << 0;
        QTest::newRow("n zero") << "a" << "abc" << false << 0 << 0 << 0;
    }
    // clang-format on
    void findNth()
    {
        QFETCH(QString, piece);
        QFETCH(QString, text);
        QFETCH(bool, ignoreCase);
        QFETCH(int, n);
        QFETCH(int, from);
        QFETCH(int, expected);
        QCOMPARE(TClassCFString::FindNth(piece, text, ignoreCase, n, from), expected);
    }

    // clang-format off
    void getField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("toEnd");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        // The field index is 0-based.
        QTest::newRow("first") << "a;b;c" << 0 << false << ";" << "a";
        QTest::newRow("middle") << "a;b;c" << 1 << false << ";" << "b";
        QTest::newRow("last") << "a;b;c" << 2 << false << ";" << "c";
        QTest::newRow("beyond") << "a;b;c" << 3 << false << ";" << "";
        QTest::newRow("empty field") << "a;;c" << 1 << false << ";" << "";
        // With toEnd, the text from the indexed field to the end is returned, separators kept.
        QTest::newRow("to end") << "a;b;c" << 1 << true << ";" << "b;c";
        QTest::newRow("to end from 0") << "a;b;c" << 0 << true << ";" << "a;b;c";
        QTest::newRow("to end beyond") << "a;b" << 2 << true << ";" << "";
        // Separators may be several characters long.
        QTest::newRow("long separator") << "1::2::3" << 2 << false << "::" << "3";
        // Text without a separator is one field, at index 0.
        QTest::newRow("no separator in text") << "abc" << 0 << false << ";" << "abc";
        // A trailing separator leaves an empty last field.
        QTest::newRow("trailing separator") << "a;" << 1 << false << ";" << "";
        QTest::newRow("negative index") << "a;b" << -1 << false << ";" << "";
    }
    // clang-format on
    void getField()
    {
        QFETCH(QString, text);
        QFETCH(int, index);
        QFETCH(bool, toEnd);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        QCOMPARE(TClassCFString::GetField(text, index, toEnd, separator), expected);
    }

    void charsAndCounts()
    {
        const QString digits = QStringLiteral("0123456789");
        // KeepChars keeps only characters from the set, so the blanks, the dash and the Cyrillic А
        // are dropped.
        QCOMPARE(TClassCFString::KeepChars(QStringLiteral(" 12-А3 "), digits), QStringLiteral("123"));
        QCOMPARE(TClassCFString::RemoveChars(QStringLiteral("a1b2"), digits), QStringLiteral("ab"));
        // Runs of a separator shrink to a single one. With a list, each separator collapses on its
        // own: ",,," becomes "," while the mixed ", ," keeps its comma, blank and comma.
        QCOMPARE(TClassCFString::CollapseRepeats(QStringLiteral("a   b  c"), QStringLiteral(" ")),
                 QStringLiteral("a b c"));
        QCOMPARE(TClassCFString::CollapseRepeats(QStringLiteral("a,,, ,b"),
                                                 QStringList{QStringLiteral(","), QStringLiteral(" ")}),
                 QStringLiteral("a, ,b"));
        // An empty separator leaves the text unchanged.
        QCOMPARE(TClassCFString::CollapseRepeats(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
        // The third argument is a 1-based start position. From 1, "a1b22" holds 3 digits. From 3,
        // "b22" holds 2.
        QCOMPARE(TClassCFString::CountChars(QStringLiteral("a1b22"), digits, 1), 3);
        QCOMPARE(TClassCFString::CountChars(QStringLiteral("a1b22"), digits, 3), 2);
        // CountText counts non-overlapping matches: "aa" occurs twice in "aaaa". From position 2,
        // "bab" holds "ab" once.
        QCOMPARE(TClassCFString::CountText(QStringLiteral("aaaa"), QStringLiteral("aa"), 1), 2);
        QCOMPARE(TClassCFString::CountText(QStringLiteral("abab"), QStringLiteral("ab"), 2), 1);
        // MaxIntText returns the text of the largest integer and skips entries that are not
        // numbers. With none, it returns an empty string.
        QCOMPARE(TClassCFString::MaxIntText(
                     {QStringLiteral("7"), QStringLiteral("x"), QStringLiteral("12"), QStringLiteral("-3")}),
                 QStringLiteral("12"));
        QCOMPARE(TClassCFString::MaxIntText({QStringLiteral("x"), QString()}), QString());
        QCOMPARE(
            TClassCFString::IndexOfText({QStringLiteral("a.xls"), QStringLiteral("b.zip")}, QStringLiteral("b.zip")),
            1);
        // With the third argument true, the searched text is used as a mask.
        QCOMPARE(TClassCFString::IndexOfText({QStringLiteral("a.xls"), QStringLiteral("b.zip")},
                                             QStringLiteral("*.zip"), true),
                 1);
        QCOMPARE(TClassCFString::IndexOfText({QStringLiteral("a.xls")}, QStringLiteral("*.zip"), true), -1);
        // IndexOfInt, like IndexOfText, returns a 0-based index, or -1 when the value is absent.
        QCOMPARE(TClassCFString::IndexOfInt({4, 5, 6}, 6), 2);
        QCOMPARE(TClassCFString::IndexOfInt({4, 5, 6}, 7), -1);
    }

    void newGuid()
    {
        // Expects upper-case hex in 8-4-4-4-12 groups, wrapped in braces.
        static const QRegularExpression braced(
            QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
        const QString a = TClassCFString::NewGuid();
        const QString b = TClassCFString::NewGuid();
        QVERIFY2(braced.match(a).hasMatch(), qPrintable(a));
        // Two calls give different values.
        QVERIFY(a != b);
        // The "[NOBRACE]" option drops the braces, leaving 36 characters that otherwise match the
        // same pattern.
        const QString bare = TClassCFString::NewGuid(QStringLiteral("[NOBRACE]"));
        QCOMPARE(bare.size(), 36);
        QVERIFY(braced.match(QLatin1Char('{') + bare + QLatin1Char('}')).hasMatch());
    }

    void reachedThroughBaseObject()
    {
        // TClassBaseOne gives access to the same helpers through CF().
        TClassBaseOne object;
        QCOMPARE(object.CF().String().PadLeft(QStringLiteral("5"), 3, QLatin1Char('0')), QStringLiteral("005"));
        QCOMPARE(object.CF().Date().FormatDuration(false, 61000), QStringLiteral("00:01:01"));
    }
};

QTEST_GUILESS_MAIN(TestClassCFString)
#include "tst_ClassCFString.moc"
