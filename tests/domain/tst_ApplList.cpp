// The application list's statement and its filter against a real database:
// each condition of the filter, stated as typed values, narrows the list as
// the window's filter promises, and typed text is only ever compared.

#include "database/GridQueryUnit.h"
#include "domain/lists/ApplListUnit.h"
#include "support/RegistryWorldUnit.h"

#include <QtTest>

// Registers the filter type so QTest data columns and QFETCH can carry it.
Q_DECLARE_METATYPE(ApplList::TFilter)

namespace {

// Appl builds one insert into ma_appl. The guid ends in n padded to 12 digits, and n also fills
// npolis and n_at. type and number go in unquoted, so "null" stores SQL nulls, while file and note
// are quoted.
QString Appl(int n, int lpu, int status, int rtype, const QString &file, const QString &date, const QString &type,
             const QString &number, const QString &note)
{
    return QStringLiteral("insert into ma_appl (guid,lpunpp,rtype,vpolis,spolis,npolis,fam,im,ot,w,dr,n_at,d_at,"
                          "status,filename,sectype_id,idsect,cmt) values ('{00000000-0000-0000-0000-%1}',%2,%3,1,"
                          "'ЛР','%4','ИВАНОВ','ПЕТР','',1,'1980-01-01','%4','%5',%6,'%7',%8,%9,'%10')")
        .arg(n, 12, 10, QLatin1Char('0'))
        .arg(lpu)
        .arg(rtype)
        .arg(QString::number(n), date, QString::number(status), file, type, number, note);
}

// With applies the given setter to a default filter, so each row sets only the fields it tests.
ApplList::TFilter With(const std::function<void(ApplList::TFilter &)> &set)
{
    ApplList::TFilter filter;
    set(filter);
    return filter;
}

} // namespace

class TestApplList : public QObject {
    Q_OBJECT

    TRegistryWorld m_fx;

private Q_SLOTS:
    // Four applications of institution 5 and one of institution 12. The
    // world's sectors of type 1 are numbers 5 and 6.
    void init()
    {
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        // The notes "СКИДКА 100%", "1000" and "A_B" are chosen to catch "%" or "_" acting as
        // wildcards.
        QVERIFY2(m_fx.Run({Appl(1, 5, 0, 1, "", "2024-01-10", "1", "5", "ЗВОНИТЬ"),
                           Appl(2, 5, 1, 2, "FILE_A.XML", "2024-02-15", "1", "9", "СКИДКА 100%"),
                           Appl(3, 5, 1, 1, "file_a.xml", "2024-02-01", "2", "1", "1000"),
                           Appl(4, 5, 0, 1, "", "2024-02-29", "null", "null", "A_B"),
                           Appl(5, 12, 0, 1, "", "2024-02-10", "1", "5", "ЗВОНИТЬ")}),
                 qPrintable(m_fx.Error));
    }
    void cleanup() { m_fx.Stop(); }

    // clang-format off
    void filters_data()
    {
        using F = ApplList::TFilter;
        QTest::addColumn<ApplList::TFilter>("filter");
        QTest::addColumn<QString>("shown"); // the applications' numbers
        // Application 5 belongs to institution 12 and never shows in the list of institution 5.
        QTest::newRow("none: the institution's applications") << F() << "1,2,3,4";
        QTest::newRow("new ones")             << With([](F &f) { f.Status = 0; }) << "1,4";
        QTest::newRow("sent ones")            << With([](F &f) { f.Status = 1; }) << "2,3";
        QTest::newRow("detachments")          << With([](F &f) { f.Type = 2; }) << "2";
        // The file compares without regard to case: "FILE_A.XML" also matches "file_a.xml".
        QTest::newRow("a file, in any case")  << With([](F &f) { f.File = "FILE_A.XML"; }) << "2,3";
        QTest::newRow("a file that is none")  << With([](F &f) { f.File = "' OR ''='"; }) << "";
        // Text longer than the column gives an empty list, not an error row.
        QTest::newRow("a file name longer than the column")
            << With([](F &f) { f.File = QString(300, QLatin1Char('X')); }) << "";
        QTest::newRow("a note longer than the column")
            << With([](F &f) { f.Note = QString(120, QLatin1Char('Z')); }) << "";
        // Both ends are included: 2 (Feb 15), 3 (Feb 1) and 4 (Feb 29) are shown.
        QTest::newRow("February, leap day included")
            << With([](F &f) { f.Date = TDatePeriod(QDate(2024, 2, 1), QDate(2024, 2, 29)); }) << "2,3,4";
        QTest::newRow("one day")
            << With([](F &f) { f.Date = TDatePeriod(QDate(2024, 1, 10), QDate(2024, 1, 10)); }) << "1";
        // Sector type 1 matches 1 and 2; 3 has type 2 and 4 has none.
        QTest::newRow("a sector type")        << With([](F &f) { f.SectorType = 1; }) << "1,2";
        QTest::newRow("a sector number")      << With([](F &f) { f.SectorNumber = 5; }) << "1";
        // Were "%" a wildcard, "100%" would also match "1000" of application 3; only 2 is shown.
        QTest::newRow("a note with a percent sign taken as typed")
            << With([](F &f) { f.Note = "100%"; }) << "2";
        // As a wildcard "_" would match every note; only "A_B" holds it.
        QTest::newRow("a note with an underscore taken as typed")
            << With([](F &f) { f.Note = "_"; }) << "4";
        // A note matches anywhere in the remark: "ВОН" lies inside "ЗВОНИТЬ".
        QTest::newRow("a note anywhere in the remark") << With([](F &f) { f.Note = "ВОН"; }) << "1";
        // Sector = 1 keeps applications with no sector, which is 4 with null type and number.
        QTest::newRow("without a sector")     << With([](F &f) { f.Sector = 1; }) << "4";
        // Sector = 2 keeps 2, whose sector 9 of type 1 is not among the world's 5 and 6.
        QTest::newRow("a sector the registry lacks") << With([](F &f) { f.Sector = 2; }) << "2";
        // Conditions combine: status 1 and the file give 2 and 3, and sector type 2 leaves 3.
        QTest::newRow("several at once")
            << With([](F &f) { f.Status = 1; f.File = "FILE_A.XML"; f.SectorType = 2; }) << "3";
    }
    // clang-format on
    void filters()
    {
        QFETCH(ApplList::TFilter, filter);
        QFETCH(QString, shown);
        TGridQuery query;
        // Each condition is set under its own name. Ordering by t.guid gives n order, since the
        // guid ends in the zero-padded n.
        query.SetBase(ApplList::Of(5));
        for (const auto &condition : ApplList::Conditions(filter))
            query.SetCondition(condition.first, condition.second);
        query.SetOrderBy(QStringLiteral("t.guid"));
        QStringList numbers;
        for (const QString &row : m_fx.ListRows(query, {"n_at"}))
            numbers << row;
        QCOMPARE(numbers.join(QLatin1Char(',')), shown);
    }

    // Every condition has a name, also where the filter leaves it unset:
    // the list states the whole filter by setting them all.
    void anEmptyFilterNamesEveryConditionEmpty()
    {
        const auto conditions = ApplList::Conditions(ApplList::TFilter());
        // An empty filter still yields all 8 named conditions, each of them empty.
        QCOMPARE(conditions.size(), 8);
        for (const auto &condition : conditions) {
            QVERIFY(!condition.first.isEmpty());
            QVERIFY2(condition.second.IsEmpty(), qPrintable(condition.first));
        }
    }

    void countsAndNames()
    {
        QString error;
        QCOMPARE(ApplList::SectorCount(m_fx.Connection(), 5, error), 4);
        // An institution with no sectors gives 0 and leaves error empty.
        QCOMPARE(ApplList::SectorCount(m_fx.Connection(), 999, error), 0);
        QVERIFY(error.isEmpty());
        QVERIFY(!ApplList::LpuName(m_fx.Connection(), TDomainFixture::kLpu).isEmpty());
        QVERIFY(ApplList::LpuName(m_fx.Connection(), 999).isEmpty());
        // Institution 12 stands below institution 5; 5 below none.
        QCOMPARE(ApplList::LpuNameWithTerritory(m_fx.Connection(), TDomainFixture::kClosedLpu),
                 QStringLiteral("ОБУЗ Городская клиническая больница № 5, Фельдшерский пункт"));
        QCOMPARE(ApplList::LpuNameWithTerritory(m_fx.Connection(), TDomainFixture::kLpu),
                 QStringLiteral("ОБУЗ Городская клиническая больница № 5"));
        // An unknown institution gives an empty name.
        QVERIFY(ApplList::LpuNameWithTerritory(m_fx.Connection(), 999).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestApplList)
#include "tst_ApplList.moc"
