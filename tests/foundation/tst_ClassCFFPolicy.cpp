// The policy helpers: the kind of a policy document as people and files
// write it, and the birth date and sex a unified policy number (ЕНП)
// carries in its characters 3 to 10.

#include "foundation/CFUnit.h"

#include <QtTest>

class TestClassCFFPolicy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void normalizePolicyKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        QTest::newRow("1")                  << "1"   << "1";
        QTest::newRow("С, Cyrillic")        << "С"   << "1";
        QTest::newRow("с, lower case")      << "с"   << "1";
        QTest::newRow("C, Latin")           << "C"   << "";
        QTest::newRow("2")                  << "2"   << "2";
        QTest::newRow("В")                  << "В"   << "2";
        QTest::newRow("3 with blanks")      << " 3 " << "3";
        QTest::newRow("П")                  << "П"   << "3";
        QTest::newRow("4")                  << "4"   << "";
        QTest::newRow("-1, no kind chosen") << "-1"  << "";
        QTest::newRow("empty")              << ""    << "";
        QTest::newRow("13")                 << "13"  << "";
    }
    // clang-format on
    void normalizePolicyKind()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        QCOMPARE(TCFF::NormalizePolicyKind(kind), expected);
        QCOMPARE(TCF::Policy().NormalizePolicyKind(kind), expected);
    }

    // The century shows in the month (+20 up to 1950, +40 up to 2000), the
    // sex in the day (+50 for a man); the year is written backwards and
    // every digit inverted.
    // clang-format off
    void makeEnpFacet_data()
    {
        QTest::addColumn<int>("sex");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QString>("facet");
        QTest::newRow("woman, 05.03.1975")       << 0 << QDate(1975, 3, 5)   << "56420894";
        QTest::newRow("man, 31.12.2005")         << 1 << QDate(2005, 12, 31) << "87499718";
        QTest::newRow("woman, 15.01.1950")       << 0 << QDate(1950, 1, 15)  << "78940884";
        QTest::newRow("man, 01.06.1951")         << 1 << QDate(1951, 6, 1)   << "53840848";
        QTest::newRow("woman, 31.12.2000")       << 0 << QDate(2000, 12, 31) << "47999768";
        QTest::newRow("man, 09.01.2001")         << 1 << QDate(2001, 1, 9)   << "98899740";
        QTest::newRow("no date")                 << 0 << QDate()             << "";
    }
    // clang-format on
    void makeEnpFacet()
    {
        QFETCH(int, sex);
        QFETCH(QDate, birth);
        QFETCH(QString, facet);
        QCOMPARE(TCFF::MakeEnpFacet(sex, birth), facet);
    }

    // clang-format off
    void getEnpFacet_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("facet");
        QTest::newRow("16 characters") << "1256420894123456"  << "56420894";
        QTest::newRow("15 characters") << "125642089412345"   << "";
        QTest::newRow("17 characters") << "12564208941234567" << "";
        QTest::newRow("empty")         << ""                  << "";
    }
    // clang-format on
    void getEnpFacet()
    {
        QFETCH(QString, number);
        QFETCH(QString, facet);
        QCOMPARE(TCFF::GetEnpFacet(number), facet);
    }

    void invertDigitsAndPad()
    {
        QCOMPARE(TCFF::InvertDigits(QStringLiteral("0123456789")), QStringLiteral("9876543210"));
        QCOMPARE(TCFF::InvertDigits(QStringLiteral("1-2")), QStringLiteral("8-7"));
        QCOMPARE(TCFF::PadLeft(QStringLiteral("7"), 2, QLatin1Char('0')), QStringLiteral("07"));
        QCOMPARE(TCFF::PadLeft(QStringLiteral("123"), 2, QLatin1Char('0')), QStringLiteral("23"));
    }
};

QTEST_APPLESS_MAIN(TestClassCFFPolicy)
#include "tst_ClassCFFPolicy.moc"
