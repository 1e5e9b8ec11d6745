// One attachment application against a real database: the checks before
// saving, the duplicate search, the number proposed for a new application,
// and a round trip of the row (a surname with an apostrophe included). The
// group changes of the application list, with their conditions, and one
// change of a thousand applications.

#include "domain/MAApplGroupChangeUnit.h"
#include "domain/MAApplRecordUnit.h"
#include "foundation/ClockUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "support/DomainFixtureUnit.h"

#include <QtTest>

namespace {

// "Today" of every test here.
const QDate kToday(2024, 6, 15);
// Characters 3 to 10 encode a woman born 05.03.1975.
const QString kEnp = QStringLiteral("1256420894123456");

// Builds the braced 38-character key of test application n, padding n to 12 digits: Guid(7) gives
// {00000000-0000-0000-0000-000000000007}; groupChange reads n back from the last digit, so there
// it is used only for n up to 5.
QString Guid(int n)
{
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

} // namespace

// Tests TMAApplRecord's checks, saving, loading, duplicate counts and numbering, and
// TMAApplGroupChange's statements, each on a fresh fixture database with the clock fixed at
// kToday.
class TestMAApplRecord : public QObject {
    Q_OBJECT

    TDomainFixture m_fx;

    // A complete, valid attachment of a woman born 05.03.1975 to an adults' sector.
    std::unique_ptr<TMAApplRecord> Record()
    {
        auto r = MakeObject<TMAApplRecord>(&m_fx.Database());
        r->lpunpp = TDomainFixture::kLpu;
        r->rtype = 1;
        r->n_at = QStringLiteral("1");
        r->d_at = kToday;
        r->sectype_id = 1;
        r->idsect = 7;
        // The validate rows switch this to 1, which rejects the 1975 adult, and to 2, which
        // accepts her.
        r->sectorAtp = 0;
        // Kind 3 carries the 16-digit kEnp; rows that change the birth date therefore also get the
        // facet warning, since the number no longer matches the person.
        r->Policy().vpolis = QStringLiteral("3");
        r->Policy().npolis = kEnp;
        r->Person().SetFam(QStringLiteral("ПЕТРОВА"));
        r->Person().SetIm(QStringLiteral("АННА"));
        r->Person().SetOt(QStringLiteral("СЕРГЕЕВНА"));
        r->Person().Sex = 0;
        r->Person().dr().SetDateText(QStringLiteral("05.03.1975"));
        return r;
    }

    // A stored application: rtype, status and birth date as given.
    QString Insert(int n, int rtype, int status, const QString &birth, const QString &extra = QString())
    {
        // %1 key, %2 rtype, %3 n used as both policy number and application number, %4 birth date,
        // %5 status, %6 sectype_id and idsect (default "1,7", "null,null" for no sector);
        // institution 5 and date 2024-06-01 are fixed.
        const QString sql = QStringLiteral("insert into ma_appl (guid,lpunpp,rtype,vpolis,spolis,npolis,fam,im,ot,w,dr,"
                                           "n_at,d_at,status,sectype_id,idsect) values ('%1',5,%2,1,'ЛР','%3',"
                                           "'ИВАНОВ','ИВАН','ИВАНОВИЧ',1,'%4','%3','2024-06-01',%5,%6)")
                                .arg(Guid(n))
                                .arg(rtype)
                                .arg(n)
                                .arg(birth)
                                .arg(status)
                                .arg(extra.isEmpty() ? QStringLiteral("1,7") : extra);
        // Only the statement is returned; callers pass a list of them to m_fx.Run.
        return sql;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        // The fixed clock makes the age checks and the 35-day limit count from kToday at 10:00
        // rather than from the run day.
        TClock::SetFixed(QDateTime(kToday, QTime(10, 0)));
    }
    void cleanup()
    {
        // The fixed time is cleared so no other test class sees it.
        TClock::ClearFixed();
        m_fx.Stop();
    }

    // What each change of a valid application makes the checks say; the
    // lines stand in the order the user reads them.
    // clang-format off
    void validate_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("warnings");
        QTest::newRow("valid")                      << ""               << QStringList() << QStringList();
        QTest::newRow("no date")                    << "date:none"      << QStringList{"[AT].[C1].[Дата заявления не заполнена.]"} << QStringList();
        QTest::newRow("dated 35 days ago")          << "date:-35"       << QStringList() << QStringList();
        QTest::newRow("dated 36 days ago")          << "date:-36"       << QStringList() << QStringList{"[AT].[W1].[Дата заявления устарела.]"};
        QTest::newRow("attachment without sector")  << "sector:none"    << QStringList{"[SC].[C1].[Не указан участок ЛПУ.]"} << QStringList();
        QTest::newRow("detachment without sector")  << "detach"         << QStringList() << QStringList();
        QTest::newRow("adult in children's sector") << "atp:1"          << QStringList{"[SC].[C2].[Дата рождения и возрастная категория участка несовместимы.]"} << QStringList();
        QTest::newRow("adult in a sector for both") << "atp:2"          << QStringList() << QStringList();
        QTest::newRow("child in adults' sector")    << "child"          << QStringList{"[SC].[C2].[Дата рождения и возрастная категория участка несовместимы.]"} << QStringList();
        QTest::newRow("17 today, children's sector")<< "born:15.06.2007;atp:1" << QStringList() << QStringList{"[PLC].[W1].[Несовпадение фасета(контр. суммы) ЕНП.]"};
        QTest::newRow("18 today, children's sector")<< "born:15.06.2006;atp:1" << QStringList{"[SC].[C2].[Дата рождения и возрастная категория участка несовместимы.]"} << QStringList{"[PLC].[W1].[Несовпадение фасета(контр. суммы) ЕНП.]"};
        QTest::newRow("unified number of 15")       << "number:125642089412345" << QStringList{"[PLC].[C2].[Некорректный номер СМП.]"} << QStringList{"[PLC].[W1].[Несовпадение фасета(контр. суммы) ЕНП.]"};
        QTest::newRow("facet of another person")    << "number:1256420895123456" << QStringList() << QStringList{"[PLC].[W1].[Несовпадение фасета(контр. суммы) ЕНП.]"};
        QTest::newRow("old policy, series АБ")      << "old:АБ"         << QStringList{"[PLC].[C3].[Некорректная серия СМП.]"} << QStringList();
        QTest::newRow("temporary, series 12")       << "temp:12"        << QStringList{"[PLC].[C3].[Некорректная серия СМП.]"} << QStringList();
        QTest::newRow("temporary, series 123")      << "temp:123"       << QStringList() << QStringList();
        QTest::newRow("no policy kind")             << "kind:-1"        << QStringList{"[PLC].[C1].[Неизвестный тип СМП.]"} << QStringList();
        QTest::newRow("no surname")                 << "fam:"           << QStringList() << QStringList{"[FIO].[W9].[Отсутствует фамилия.]"};
        QTest::newRow("surname with apostrophe")    << "fam:Д'АРТАНЬЯН" << QStringList() << QStringList();
        QTest::newRow("surname with a digit")       << "fam:ПЕТРОВА2"   << QStringList{"[FIO].[C1].[Фамилия, Имя или Отчество имеют некорректные символы.]"} << QStringList();
        QTest::newRow("no patronymic")              << "ot:"            << QStringList() << QStringList();
        QTest::newRow("no sex")                     << "sex:-1"         << QStringList{"[SEX].[C1].[Значение \"ПОЛ\"(м\\ж) некоректно.]"} << QStringList();
        QTest::newRow("born in the future")         << "born:16.06.2024" << QStringList{"[DR].[C2].[Дата рождения указана будущим числом.]"} << QStringList{"[PLC].[W1].[Несовпадение фасета(контр. суммы) ЕНП.]"};
        QTest::newRow("aged 105")                   << "born:01.01.1919" << QStringList() << QStringList{"[PLC].[W1].[Несовпадение фасета(контр. суммы) ЕНП.]", "[DR].[W1].[Указан возраст более 100 лет.]"};
    }
    // clang-format on
    void validate()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, warnings);
        auto r = Record();
        // change holds steps separated by ";", each "what:value", so "born:15.06.2007;atp:1"
        // changes the birth date and then the sector category.
        for (const QString &step : change.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString what = step.section(QLatin1Char(':'), 0, 0);
            // section from field 1 keeps everything after the first colon; steps such as "detach"
            // give an empty value.
            const QString value = step.section(QLatin1Char(':'), 1);
            if (what == QLatin1String("date"))
                r->d_at = value == QLatin1String("none") ? QDate() : kToday.addDays(value.toInt());
            else if (what == QLatin1String("sector"))
                r->sectype_id = r->idsect = 0;
            else if (what == QLatin1String("detach"))
                r->rtype = 2, r->sectype_id = r->idsect = 0;
            else if (what == QLatin1String("atp"))
                r->sectorAtp = value.toInt();
            else if (what == QLatin1String("child"))
                r->Person().dr().SetDateText(QStringLiteral("01.01.2015")),
                    r->Policy().vpolis = "1", r->Policy().spolis = "ЛР", r->Policy().npolis = "1";
            else if (what == QLatin1String("born"))
                r->Person().dr().SetDateText(value);
            else if (what == QLatin1String("number"))
                r->Policy().npolis = value;
            else if (what == QLatin1String("old"))
                r->Policy().vpolis = QStringLiteral("1"), r->Policy().spolis = value, r->Policy().npolis = "123";
            else if (what == QLatin1String("temp"))
                r->Policy().vpolis = QStringLiteral("2"), r->Policy().spolis = value, r->Policy().npolis = "123";
            else if (what == QLatin1String("kind"))
                r->Policy().vpolis = value;
            else if (what == QLatin1String("fam"))
                r->Person().SetFam(value);
            else if (what == QLatin1String("ot"))
                r->Person().SetOt(value);
            else if (what == QLatin1String("sex"))
                r->Person().Sex = value.toInt();
        }
        // Validate returns true exactly when no error was recorded; warnings alone, as in the
        // 105-year-old row, still pass.
        QCOMPARE(r->Validate(), errors.isEmpty());
        // Lines are compared in order, so the expected lists also fix the order in which the
        // checks run.
        QCOMPARE(r->Person().Errors().Lines(), errors);
        QCOMPARE(r->Person().Warnings().Lines(), warnings);
    }

    // Saved, read back, and found again by each duplicate query, under the
    // surname with an apostrophe; an application never duplicates itself.
    void roundTripAndDuplicates()
    {
        // Saves a record whose surname contains an apostrophe, reads it back both by SQL and by
        // Load, then checks duplicate counting against it.
        auto r = Record();
        r->Person().SetFam(QStringLiteral("Д'АРТАНЬЯН"));
        r->n_at = QStringLiteral("a-7");
        // 120 characters are given; the SQL below expects 100 stored.
        r->cmt = QString(120, QLatin1Char('x'));
        QVERIFY2(r->Save(), qPrintable(r->Errors().GetText()));
        // Committed before the fixture's query reads the row back.
        QVERIFY(m_fx.Connection().Commit());
        // Save assigns the key: a braced string of 38 characters, the same shape Guid builds.
        QVERIFY(r->guid.size() == 38 && r->guid.startsWith(QLatin1Char('{')));
        // An empty series is stored as null, a new application has status 0, and the date is
        // kToday.
        QCOMPARE(m_fx.Value(QStringLiteral("select fam||'|'||coalesce(spolis,'<null>')||'|'||status||'|'||"
                                           "char_length(cmt)||'|'||d_at from ma_appl")),
                 QStringLiteral("Д'АРТАНЬЯН|<null>|0|100|2024-06-15"));

        auto loaded = MakeObject<TMAApplRecord>(&m_fx.Database());
        QVERIFY(loaded->Load(r->guid));
        QCOMPARE(loaded->Person().fam(), QStringLiteral("Д'АРТАНЬЯН"));
        QCOMPARE(loaded->Person().dr().Text, QStringLiteral("05.03.1975"));
        QCOMPARE(QStringList({loaded->Policy().vpolis, loaded->Policy().npolis, loaded->n_at}),
                 QStringList({"3", kEnp, "a-7"}));
        QCOMPARE(QList<int>({loaded->sectype_id, loaded->idsect, loaded->Person().Sex}), QList<int>({1, 7, 0}));
        QCOMPARE(loaded->d_at, kToday);
        QVERIFY(loaded->Validate());
        // Itself: no duplicate.
        QCOMPARE(loaded->CountSameNumber(), 0);
        QCOMPARE(loaded->CountSamePolicy(), 0);
        QCOMPARE(loaded->CountSamePerson(), 0);

        // A new application of the same number (other case), policy and person.
        auto twin = Record();
        twin->Person().SetFam(QStringLiteral("Д'АРТАНЬЯН"));
        // "A-7" finds the saved "a-7", so the number comparison ignores case.
        twin->n_at = QStringLiteral("A-7");
        QCOMPARE(twin->CountSameNumber(), 1);
        QCOMPARE(twin->CountSamePolicy(), 1);
        QCOMPARE(twin->CountSamePerson(), 1);
        // After the date, the number's last digit and the patronymic are changed, none of the
        // three counts finds the saved row.
        twin->d_at = kToday.addDays(-1);
        twin->Policy().npolis = QStringLiteral("1256420894123457");
        twin->Person().SetOt(QString());
        QCOMPARE(twin->CountSameNumber(), 0);
        QCOMPARE(twin->CountSamePolicy(), 0);
        QCOMPARE(twin->CountSamePerson(), 0);
    }

    // An update keeps the key, is unprocessed again, and a detachment
    // loses its sector.
    void updateMakesAnUnprocessedDetachment()
    {
        // Row 1 is stored as a processed attachment (status 1) with sector type 1, sector 7.
        QVERIFY2(m_fx.Run({Insert(1, 1, 1, QStringLiteral("1980-01-01"))}), qPrintable(m_fx.Error));
        auto r = MakeObject<TMAApplRecord>(&m_fx.Database());
        QVERIFY(r->Load(Guid(1)));
        QCOMPARE(r->status, 1);
        // Turning the loaded attachment into a detachment before saving it again.
        r->rtype = 2;
        QVERIFY2(r->Save(), qPrintable(r->Errors().GetText()));
        QVERIFY(m_fx.Connection().Commit());
        // One row remains, so Save updated the loaded key instead of inserting a new row.
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_appl")), QStringLiteral("1"));
        // The row keeps Guid(1), becomes type 2 with status 0, and both sector fields end up null,
        // shown as 0 by coalesce.
        QCOMPARE(m_fx.Value(QStringLiteral("select guid||'|'||rtype||'|'||status||'|'||coalesce(sectype_id,0)||'|'||"
                                           "coalesce(idsect,0) from ma_appl")),
                 Guid(1) + QStringLiteral("|2|0|0|0"));
    }

    void nextNumberOfTheDay()
    {
        auto r = Record();
        // With no rows for the institution and day, numbering starts at 1.
        QCOMPARE(r->NextNumber(TDomainFixture::kLpu, QDate(2024, 6, 1)), 1);
        // Insert first sets each application number to n; the updates then make them "A12" and
        // "7".
        QVERIFY2(m_fx.Run({Insert(7, 1, 0, QStringLiteral("1980-01-01")),
                           QStringLiteral("update ma_appl set n_at='A12' where guid='%1'").arg(Guid(7)),
                           Insert(3, 1, 0, QStringLiteral("1980-01-01")),
                           QStringLiteral("update ma_appl set n_at='7' where guid='%1'").arg(Guid(3))}),
                 qPrintable(m_fx.Error));
        // The result is 8, one past 7; "A12" is not a plain number and does not count.
        QCOMPARE(r->NextNumber(TDomainFixture::kLpu, QDate(2024, 6, 1)), 8);
        // Numbers restart each day and per institution: another date or institution 12 gives 1
        // again.
        QCOMPARE(r->NextNumber(TDomainFixture::kLpu, QDate(2024, 6, 2)), 1);
        QCOMPARE(r->NextNumber(12, QDate(2024, 6, 1)), 1);
    }

    // Each group change on the same five applications: which of them it
    // changes. 1 an unprocessed attachment of an adult, 2 a processed one,
    // 3 an unprocessed detachment, 4 an unprocessed attachment of a child,
    // 5 an application of another institution (never among the keys).
    // clang-format off
    void groupChange_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("after");
        // Deleting leaves only the processed application 2, so only unprocessed ones are removed.
        QTest::newRow("delete")            << TMAApplGroupChange::DeleteStatement()    << 3 << "2:1/1/7/2024-06-01";
        // Three change: the processed one is already marked, and the detachment is marked too.
        QTest::newRow("mark processed")    << TMAApplGroupChange::MarkStatement(1)     << 3 << "1:1/1/7/2024-06-01,2:1/1/7/2024-06-01,3:1/2/0/2024-06-01,4:1/1/7/2024-06-01";
        // Only application 2 was processed, so one row changes.
        QTest::newRow("mark unprocessed")  << TMAApplGroupChange::MarkStatement(0)     << 1 << "1:0/1/7/2024-06-01,2:0/1/7/2024-06-01,3:0/2/0/2024-06-01,4:0/1/7/2024-06-01";
        // Each sector change reaches only unprocessed attachments whose age suits the sector: the
        // child 4 here, the adult 1 next, both of them for the shared sector; the detachment 3 and
        // processed 2 keep their values.
        QTest::newRow("children's sector") << TMAApplGroupChange::SectorStatement(2, 9, 1) << 1 << "1:0/1/7/2024-06-01,2:1/1/7/2024-06-01,3:0/2/0/2024-06-01,4:0/1/9/2024-06-01";
        QTest::newRow("adults' sector")    << TMAApplGroupChange::SectorStatement(1, 3, 0) << 1 << "1:0/1/3/2024-06-01,2:1/1/7/2024-06-01,3:0/2/0/2024-06-01,4:0/1/7/2024-06-01";
        QTest::newRow("sector for both")   << TMAApplGroupChange::SectorStatement(3, 4, 2) << 2 << "1:0/1/4/2024-06-01,2:1/1/7/2024-06-01,3:0/2/0/2024-06-01,4:0/1/4/2024-06-01";
        // Only unprocessed attachments 1 and 4 take the new date; the detachment and processed
        // application keep 2024-06-01.
        QTest::newRow("date")              << TMAApplGroupChange::DateStatement(QDate(2024, 5, 20)) << 2 << "1:0/1/7/2024-05-20,2:1/1/7/2024-06-01,3:0/2/0/2024-06-01,4:0/1/7/2024-05-20";
        // Detaching changes all four, processed one included, into unprocessed detachments without
        // a sector; true also moves their date to today, false keeps it.
        QTest::newRow("detach, today")     << TMAApplGroupChange::DetachStatement(true)  << 4 << "1:0/2/0/TODAY,2:0/2/0/TODAY,3:0/2/0/TODAY,4:0/2/0/TODAY";
        QTest::newRow("detach, keep date") << TMAApplGroupChange::DetachStatement(false) << 4 << "1:0/2/0/2024-06-01,2:0/2/0/2024-06-01,3:0/2/0/2024-06-01,4:0/2/0/2024-06-01";
    }
    // clang-format on
    void groupChange()
    {
        QFETCH(QString, statement);
        QFETCH(int, changed);
        QFETCH(QString, after);
        // Ages of 30 and 10 are taken from the system date, so the child stays a child on any run
        // day.
        const QString adult = QDate::currentDate().addYears(-30).toString(Qt::ISODate);
        const QString child = QDate::currentDate().addYears(-10).toString(Qt::ISODate);
        // Application 3 is inserted with a null sector; application 5 belongs to institution 12
        // and its key is never passed.
        QVERIFY2(
            m_fx.Run({Insert(1, 1, 0, adult), Insert(2, 1, 1, adult), Insert(3, 2, 0, adult, "null,null"),
                      Insert(4, 1, 0, child),
                      QStringLiteral("insert into ma_appl (guid,lpunpp,rtype,vpolis,npolis,fam,im,w,dr,d_at,status) "
                                     "values ('%1',12,1,1,'5','Б','Б',1,'1980-01-01','2024-06-01',0)")
                          .arg(Guid(5))}),
            qPrintable(m_fx.Error));
        TMAApplGroupChange change(m_fx.Connection());
        // Run returns how many applications the statement changed.
        QCOMPARE(change.Run(statement, {Guid(1), Guid(2), Guid(3), Guid(4)}), changed);
        QVERIFY(change.Errors().Lines().isEmpty());
        QStringList rows;
        TClassConnectionBase &c = m_fx.Connection();
        // Only institution 5's rows are listed, in key order, as "n:status/rtype/sector/date".
        QVERIFY(c.Execute(QStringLiteral("select guid,status,rtype,coalesce(idsect,0),d_at from ma_appl "
                                         "where lpunpp=5 order by guid")));
        for (c.DataSet()->First(); !c.DataSet()->Eof(); c.DataSet()->Next()) {
            QString date =
                DateTimeConv::ToQDate(c.FieldByName(QStringLiteral("d_at")).AsDateTime()).toString(Qt::ISODate);
            // The system's current date is written as TODAY so the detach-today expectation does
            // not depend on the run day.
            if (date == QDate::currentDate().toString(Qt::ISODate))
                date = QStringLiteral("TODAY");
            // chopped(1) drops the closing brace and right(1) keeps the key's last digit, which is
            // n for keys 1 to 5.
            rows << QStringLiteral("%1:%2/%3/%4/%5")
                        .arg(c.GetFieldValue(0).toString().chopped(1).right(1), c.GetFieldValue(1).toString(),
                             c.GetFieldValue(2).toString(), c.GetFieldValue(3).toString(), date);
        }
        QCOMPARE(rows.join(QLatin1Char(',')), after);
        // Application 5 of institution 12, not among the keys, keeps status 0 whatever the
        // statement did.
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_appl where lpunpp=12 and status=0")),
                 QStringLiteral("1"));
    }

    // A thousand marked applications in several batches; a failing batch
    // takes the earlier ones back with it.
    void groupChangeIsOneTransaction()
    {
        QStringList guids;
        QStringList rows;
        // A thousand unprocessed attachments with keys 1 to 1000.
        for (int n = 1; n <= 1000; ++n) {
            guids << Guid(n);
            rows << Insert(n, 1, 0, QStringLiteral("1980-01-01"));
        }
        QVERIFY2(m_fx.Run(rows), qPrintable(m_fx.Error));
        TMAApplGroupChange change(m_fx.Connection());
        // All thousand are marked in one call even though Run splits the keys into several
        // batches.
        QCOMPARE(change.Run(TMAApplGroupChange::MarkStatement(1), guids), 1000);
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_appl where status=1")), QStringLiteral("1000"));

        // A later batch breaks a rule of the table (a type beyond smallint).
        QVERIFY(m_fx.Run({QStringLiteral("update ma_appl set status=0")}));
        // The statement binds the keys through ":guids"; only the row of key 900 gets the
        // out-of-range sector type.
        const QString statement =
            QStringLiteral("update ma_appl set status=1, sectype_id=case when guid='%1' then 100000 else sectype_id "
                           "end where guid in :guids")
                .arg(Guid(900));
        // Run returns -1, records an error, and the earlier batches are rolled back, so no row
        // stays marked.
        QCOMPARE(change.Run(statement, guids), -1);
        QVERIFY(!change.Errors().Lines().isEmpty());
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_appl where status=1")), QStringLiteral("0"));

        // A key that is not a braced GUID throws EConvertError before any row is deleted, so all
        // thousand remain.
        QVERIFY_THROWS_EXCEPTION(
            EConvertError, change.Run(TMAApplGroupChange::DeleteStatement(), {Guid(1), QStringLiteral("x') or (1=1")}));
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_appl")), QStringLiteral("1000"));
    }
};

QTEST_MAIN(TestMAApplRecord)
#include "tst_MAApplRecord.moc"
