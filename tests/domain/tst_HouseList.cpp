// The house-list syntax shared by the address dialog and the import.

#include "domain/HouseListUnit.h"

#include <QtTest>

// Table-driven test of THouseList::Parse: each row gives the typed lines, then the accepted
// entries, the rejected lines, both counts and the summary message expected back.
class TestHouseList : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void parse_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("entries");
        // Rejected lines come back upper-cased and trimmed like accepted ones, as the all-rejected
        // row shows ("12 b" becomes "12 B").
        QTest::addColumn<QStringList>("rejected");
        // Count is the number of distinct values typed, rejected ones included: five lines with
        // "124" repeated give 4, and "21 - 25" and "21\t-  25" count once.
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rejectedCount");
        QTest::addColumn<QString>("message");
        QTest::newRow("the help's example, one repeated")
            << QStringList{"12 в", "15-29", "124", "217-219", "124"}
            << QStringList{"12 В", "15-29", "124", "217-219"} << QStringList{} << 4 << 0 << "";
        QTest::newRow("blanks and leading zeros")
            << QStringList{"  007 ", "21 - 25", "", "21\t-  25"}
            << QStringList{"7", "21-25"} << QStringList{} << 2 << 0 << "";
        // Once 0 is typed, only "0" is kept; the two other distinct values count as rejected
        // without being listed in Rejected, and the message explains that the whole street is
        // already covered.
        QTest::newRow("house 0 wins over the rest")
            << QStringList{"5", "0", "7"} << QStringList{"0"} << QStringList{} << 3 << 2
            << "Среди введенных адресов был указан\r\nномер дома 0 (вся улица\\населенный пункт).\r\n"
               "Другие дома для этой улицы\\поселка вводить не нужно.";
        // A range starting at 0 collapses to "0" and gives the same message, yet nothing counts as
        // rejected.
        QTest::newRow("a range from 0 is the whole street")
            << QStringList{"0-5"} << QStringList{"0"} << QStringList{} << 1 << 0
            << "Среди введенных адресов был указан\r\nномер дома 0 (вся улица\\населенный пункт).\r\n"
               "Другие дома для этой улицы\\поселка вводить не нужно.";
        // 1-201 spans 201 houses and passes; 1-202 spans 202 and is rejected.
        QTest::newRow("a range of 202 houses is too large, 201 is not")
            << QStringList{"1-202", "1-201"} << QStringList{"1-201"} << QStringList{"1-202"} << 2 << 1 << "";
        // A summary message appears only when every distinct value is rejected; one good line
        // among bad ones keeps it empty.
        QTest::newRow("all rejected: glued letter, backwards, Latin, too high, outside cp1251")
            << QStringList{"12А", "7-3", "12 b", "2000", "5 ӂ"} << QStringList{}
            << QStringList{"12А", "7-3", "12 B", "2000", "5 Ӂ"} << 5 << 5
            << "Всего введено разных значений: 5\r\nОтбраковано введенных адресов: 5";
        QTest::newRow("one good line among bad ones says nothing")
            << QStringList{"12А", "5"} << QStringList{"5"} << QStringList{"12А"} << 2 << 1 << "";
        // "9-9" is stored as "9" and then merges with the plain "9", so Count is 1.
        QTest::newRow("a single-house range is the house")
            << QStringList{"9-9", "9"} << QStringList{"9"} << QStringList{} << 1 << 0 << "";
        QTest::newRow("index with a digit and a letter")
            << QStringList{"3 1а", "3 а1", "3 1а1"} << QStringList{"3 1А", "3 А1"} << QStringList{"3 1А1"}
            << 3 << 1 << "";
        QTest::newRow("nothing typed") << QStringList{"", "  "} << QStringList{} << QStringList{} << 0 << 0 << "";
    }
    // clang-format on
    void parse()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, entries);
        QFETCH(QStringList, rejected);
        QFETCH(int, count);
        QFETCH(int, rejectedCount);
        QFETCH(QString, message);
        const THouseList list = THouseList::Parse(lines);
        QCOMPARE(list.Entries, entries);
        QCOMPARE(list.Rejected, rejected);
        QCOMPARE(list.Count, count);
        QCOMPARE(list.RejectedCount, rejectedCount);
        QCOMPARE(list.Message(), message);
        // WholeStreet is expected true exactly when the sole accepted entry is "0".
        QCOMPARE(list.WholeStreet(), entries == QStringList{"0"});
    }
};

QTEST_GUILESS_MAIN(TestHouseList)
#include "tst_HouseList.moc"
