// The policy rules, kind by kind: what blocks a policy (kind, number,
// series), how the input is brought into its stored form, and the doubt a
// unified number raises when it does not encode the holder's birth date and
// sex.

#include "domain/ClassPolicyUnit.h"

#include <QtTest>

namespace {

// CheckPolicy reports unknown kind, bad number and bad series with these lines, in that order when
// several apply.
const QString kKind = QStringLiteral("[C1].[Неизвестный тип СМП.]");
const QString kNumber = QStringLiteral("[C2].[Некорректный номер СМП.]");
const QString kSeries = QStringLiteral("[C3].[Некорректная серия СМП.]");

} // namespace

// The checks are static functions and a plain policy object, so no fixture or application object
// is needed.
class TestClassPolicy : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void checkPolicy_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QStringList>("lines");
        // Old-style policy: series ЛР, any count of digits.
        QTest::newRow("old, valid")                << "1" << "ЛР"  << "123456"           << QStringList();
        // The letter С is accepted as the old-style kind, just like 1.
        QTest::newRow("old by letter С")           << "С" << "ЛР"  << "1"                << QStringList();
        // The old-style series must be exactly ЛР in Cyrillic letters: another pair, the Latin
        // look-alike or a blank series is refused.
        QTest::newRow("old, series АБ")            << "1" << "АБ"  << "123456"           << QStringList{kSeries};
        QTest::newRow("old, series in Latin LR")   << "1" << "LR"  << "123456"           << QStringList{kSeries};
        QTest::newRow("old, no series")            << "1" << ""    << "123456"           << QStringList{kSeries};
        // An old-style number may have any length, but it must be non-empty and made only of
        // digits.
        QTest::newRow("old, letters in number")    << "1" << "ЛР"  << "12А456"           << QStringList{kNumber};
        QTest::newRow("old, empty number")         << "1" << "ЛР"  << ""                 << QStringList{kNumber};
        // Temporary certificate: three digits of series.
        QTest::newRow("temporary, valid")          << "2" << "123" << "456789"           << QStringList();
        QTest::newRow("temporary, series 12")      << "2" << "12"  << "456789"           << QStringList{kSeries};
        QTest::newRow("temporary, series 1234")    << "2" << "1234"<< "456789"           << QStringList{kSeries};
        QTest::newRow("temporary, series 12А")     << "2" << "12А" << "456789"           << QStringList{kSeries};
        // A blank inside the number counts as a non-digit.
        QTest::newRow("temporary, blank in number")<< "2" << "123" << "456 789"          << QStringList{kNumber};
        // Unified number: no series, exactly 16 digits.
        QTest::newRow("unified, valid")            << "3" << ""    << "1256420894123456" << QStringList();
        QTest::newRow("unified by letter П")       << "П" << ""    << "1256420894123456" << QStringList();
        QTest::newRow("unified, 15 digits")        << "3" << ""    << "125642089412345"  << QStringList{kNumber};
        QTest::newRow("unified, 17 digits")        << "3" << ""    << "12564208941234567"<< QStringList{kNumber};
        QTest::newRow("unified, with series")      << "3" << "ЛР"  << "1256420894123456" << QStringList{kSeries};
        QTest::newRow("unified, letter in number") << "3" << ""    << "125642089412345Х" << QStringList{kNumber};
        // No kind: the number still has to be digits; the series is not judged.
        QTest::newRow("no kind")                   << "-1"<< "ЛР"  << "123"              << QStringList{kKind};
        // An empty kind gives the kind line, and the empty number adds the number line; the series
        // is not checked.
        QTest::newRow("nothing at all")            << ""  << ""    << ""                 << QStringList{kKind, kNumber};
        // Short number and one-character series both fail, and the number line comes before the
        // series line.
        QTest::newRow("unified, everything wrong") << "3" << "1"   << "12"               << QStringList{kNumber, kSeries};
    }
    // clang-format on
    void checkPolicy()
    {
        QFETCH(QString, kind);
        QFETCH(QString, series);
        QFETCH(QString, number);
        QFETCH(QStringList, lines);
        // The result is compared as a whole list, so a missing or extra line fails the row.
        QCOMPARE(TClassPolicy::CheckPolicy(kind, series, number), lines);
    }

    // clang-format off
    void normalize_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("storedSeries");
        QTest::addColumn<QString>("storedNumber");
        // Normalize trims series and number. An old-style kind whose series is empty after
        // trimming gets ЛР, but a wrong series is kept, not corrected. A unified kind loses its
        // series.
        QTest::newRow("old without series gets ЛР") << "1" << "  "   << " 123 " << "ЛР"   << "123";
        QTest::newRow("old keeps a wrong series")   << "1" << " АБ " << "123"   << "АБ"   << "123";
        QTest::newRow("unified loses its series")   << "3" << "ЛР"   << "1256420894123456" << "" << "1256420894123456";
        QTest::newRow("temporary trimmed")          << "2" << " 123" << "45 "   << "123"  << "45";
        QTest::newRow("no kind: trimmed only")      << "-1"<< " "    << ""      << ""     << "";
    }
    // clang-format on
    void normalize()
    {
        QFETCH(QString, kind);
        QFETCH(QString, series);
        QFETCH(QString, number);
        QFETCH(QString, storedSeries);
        QFETCH(QString, storedNumber);
        TClassPolicy policy;
        policy.vpolis = kind;
        policy.spolis = series;
        policy.npolis = number;
        policy.Normalize();
        QCOMPARE(policy.spolis, storedSeries);
        QCOMPARE(policy.npolis, storedNumber);
        // The kind itself is never changed by Normalize.
        QCOMPARE(policy.vpolis, kind);
    }

    // Characters 3 to 10 of 1256420894123456 encode a woman born 05.03.1975.
    // clang-format off
    void checkEnpFacet_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<int>("sex");
        QTest::addColumn<QString>("number");
        QTest::addColumn<bool>("warned");
        const QDate born(1975, 3, 5);
        // Only a unified kind with sex 0 or 1 and a valid birth date is judged. Sex 0 with
        // 05.03.1975 matches this number. Another sex, day or century warns, and a 15-digit number
        // warns instead of being skipped.
        QTest::newRow("matches")                 << "3" << born              << 0  << "1256420894123456" << false;
        QTest::newRow("other sex")               << "3" << born              << 1  << "1256420894123456" << true;
        QTest::newRow("other day")               << "3" << QDate(1975, 3, 6) << 0  << "1256420894123456" << true;
        QTest::newRow("other century")           << "3" << QDate(1875, 3, 5) << 0  << "1256420894123456" << true;
        QTest::newRow("short number")            << "3" << born              << 0  << "125642089412345"  << true;
        QTest::newRow("old-style: not judged")   << "1" << QDate(1990, 1, 1) << 0  << "1256420894123456" << false;
        QTest::newRow("no sex: not judged")      << "3" << QDate(1990, 1, 1) << -1 << "1256420894123456" << false;
        QTest::newRow("no birth date: not judged")<< "3" << QDate()          << 0  << "1256420894123456" << false;
    }
    // clang-format on
    void checkEnpFacet()
    {
        QFETCH(QString, kind);
        QFETCH(QDate, birth);
        QFETCH(int, sex);
        QFETCH(QString, number);
        QFETCH(bool, warned);
        // The second argument is passed empty in every row. The result is either empty or the
        // single W1 line.
        const QStringList lines = TClassPolicy::CheckEnpFacet(kind, QString(), birth, sex, number);
        QCOMPARE(lines, warned ? QStringList{"[W1].[Несовпадение фасета(контр. суммы) ЕНП.]"} : QStringList());
    }

    void copiesAndClears()
    {
        // The source has kind, series, number and SMO code set, so the copy and the clear can both
        // be checked on all four.
        TClassPolicy a;
        a.vpolis = QStringLiteral("2");
        a.spolis = QStringLiteral("123");
        a.npolis = QStringLiteral("456");
        a.SMO().smocod = QStringLiteral("37001");
        TClassPolicy b;
        b.Assign(&a);
        // Assign brings over the kind, series, number and the SMO's code.
        QCOMPARE(QStringList({b.vpolis, b.spolis, b.npolis, b.SMO().smocod}),
                 QStringList({"2", "123", "456", "37001"}));
        b.Clear();
        // Clear empties all three policy fields and the SMO as well.
        QVERIFY(b.vpolis.isEmpty() && b.spolis.isEmpty() && b.npolis.isEmpty() && b.SMO().IsEmpty());
    }
};

// Builds a main function with no application object at all, which suffices since nothing here
// needs Qt's event loop or a database.
QTEST_APPLESS_MAIN(TestClassPolicy)
#include "tst_ClassPolicy.moc"
