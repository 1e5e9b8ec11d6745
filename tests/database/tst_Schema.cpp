// The empty database: what the views and procedures answer on a small
// institution, and that the statements the program runs find every table,
// column, view and procedure they name.

#include "QuorvanelVersion.h"
#include "database/ClassConnectionBaseUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/TestFrameUnit.h"

#include <QtTest>

namespace {

// Sector GUIDs; each is written both as ma_sector.guid and as ma_addr.guid, and that shared value
// is how the views and report statements join a house to its sector. S1 and S2 are created with
// sector type 1 and atp 0, S3 and S4 with type 2 and atp 1.
const QString S1 = QStringLiteral("{00000000-0000-0000-0000-000000000001}"); // adults
const QString S2 = QStringLiteral("{00000000-0000-0000-0000-000000000002}"); // adults
const QString S3 = QStringLiteral("{00000000-0000-0000-0000-000000000003}"); // children
const QString S4 = QStringLiteral("{00000000-0000-0000-0000-000000000004}"); // children
// Belongs to institution 202, so any view filtered by lpunpp=101 must leave it out, even where it
// holds the same house as S1.
const QString S9 = QStringLiteral("{00000000-0000-0000-0000-000000000009}"); // another institution

// Settlement codes are 11 characters and go into city_id. Fixture inserts Khab and Vyaz as live
// city rows, Dorm with a datedel, and never inserts Gone.
const QString Khab = QStringLiteral("27000001000"); // city
const QString Vyaz = QStringLiteral("27005000001"); // settlement of a district
const QString Dorm = QStringLiteral("27005000002"); // deleted settlement
// Only ma_addr rows carry this code, so every lookup of it in the city table finds nothing.
const QString Gone = QStringLiteral("27005000003"); // settlement not in the classifier

// One line per row, fields joined by '|', null shown as "<null>".
QStringList Rows(TClassConnectionBase &c, const QString &sql)
{
    // A failed statement yields a single "ERROR: …" row instead of an empty list. A QCOMPARE
    // against expected rows then prints the engine's message rather than just a size mismatch.
    QStringList rows;
    if (!c.Execute(sql)) {
        rows << QStringLiteral("ERROR: ") + c.Errors().GetText();
        return rows;
    }
    // The dataset read here is the connection's own, filled by the Execute just above, so Rows can
    // only be used for statements that return rows.
    TDataSet *ds = c.DataSet();
    for (ds->First(); !ds->Eof(); ds->Next()) {
        QStringList fields;
        for (int i = 0; i < ds->FieldCount(); ++i)
            fields << (ds->Fields(i).IsNull() ? QStringLiteral("<null>") : ds->Fields(i).AsString());
        // Fields are joined in select-list order. An empty string shows as nothing between two
        // pipes, while a null shows as "<null>". This is why the expected rows can tell an empty
        // ind_house ("5||1") apart from a null one.
        rows << fields.join(QLatin1Char('|'));
    }
    // Close is reached only on the success path; the error path returns straight after reading the
    // error text.
    c.Close();
    return rows;
}

} // namespace

// Each test function and each data row runs on a database that init builds from the template and
// cleanup discards. No test sees rows another one inserted, which is why the data-driven tests
// call Fixture again for every row.
class TestSchema : public QObject {
    Q_OBJECT

    TTestFrame m_frame;

    TClassConnectionBase &Connection() { return m_frame.Connection(); }

    // Runs the statements in order and stops at the first failure. It logs that statement and the
    // engine's error and returns false without reaching Commit. It commits only when every
    // statement succeeded, so callers wrap it in QVERIFY.
    bool Run(const QStringList &statements)
    {
        for (const QString &s : statements) {
            if (!Connection().Execute(s)) {
                qWarning("%s\n%s", qPrintable(s), qPrintable(Connection().Errors().GetText()));
                return false;
            }
        }
        return Connection().Commit();
    }

    // The numbered placeholders are filled in order: .arg(city, street) fills %3 and %4 in one
    // call. The default index is an empty QString, which becomes '' in ind_house, not null. The
    // house-list and intersection statements compare ind_house with '', so that difference
    // matters.
    static QString Addr(const QString &guid, int lpu, const QString &city, const QString &street, int house,
                        const QString &index = QString())
    {
        return QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house,dateins) "
                              "values ('%1',%2,'%3','%4',%5,'%6',current_timestamp)")
            .arg(guid)
            .arg(lpu)
            .arg(city, street)
            .arg(house)
            .arg(index);
    }

    // %3 appears twice, so the sector number becomes both idsect and part of namesect. The
    // parameter order differs from the placeholder order: type is the third parameter but fills
    // %4. For example, Sector(S3,101,2,1,1) gives idsect 1, namesect 'Участок 1', sectype_id 2 and
    // atp 1.
    static QString Sector(const QString &guid, int lpu, int type, int number, int atp)
    {
        return QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp,numexport) "
                              "values ('%1',%2,%3,'Участок %3',%4,%5,0)")
            .arg(guid)
            .arg(lpu)
            .arg(number)
            .arg(type)
            .arg(atp);
    }

    // Institution 101: two adults' sectors and two children's sectors over a
    // city with streets (one merged and deleted, one missing) and a district
    // with settlements (one deleted, one missing); institution 202 holds a
    // house that 101 holds too.
    bool Fixture()
    {
        // The region and district rows are inserted alongside the places so that getaddr2 and
        // getaddrpart can build the "край" and "р-н" prefixes. Street 0002 carries
        // city_idm/street_idm pointing at 0001 plus a datedel; this is the merge that
        // comparestreet follows. In ma_addr, house 0 stands for the whole street and street '0000'
        // for the whole settlement.
        return Run({
            QStringLiteral("insert into city (city_id,name,sokr) values ('27000000000','Хабаровский','край')"),
            QStringLiteral("insert into city (city_id,name,sokr) values ('27000001000','Хабаровск','г')"),
            QStringLiteral("insert into city (city_id,name,sokr) values ('27005000000','Вяземский','р-н')"),
            QStringLiteral("insert into city (city_id,name,sokr) values ('27005000001','Вяземское','с')"),
            QStringLiteral(
                "insert into city (city_id,name,sokr,datedel) values ('27005000002','Дормидонтовка','с','01.01.2015')"),
            QStringLiteral("insert into street (city_id,street_id,name,sokr,street_npp) values "
                           "('27000001000','0001','Ленина','ул',1)"),
            QStringLiteral("insert into street (city_id,street_id,name,sokr,street_npp,city_idm,street_idm,datedel) "
                           "values ('27000001000','0002','Старая','ул',2,'27000001000','0001','01.01.2015')"),
            QStringLiteral("insert into street (city_id,street_id,name,sokr,street_npp) values "
                           "('27000001000','0003','Мира','пр-кт',3)"),
            QStringLiteral("insert into street (city_id,street_id,name,sokr,street_npp) values "
                           "('27005000001','0001','Центральная','ул',1)"),
            // The same street code under another city is another street.
            QStringLiteral("insert into street (city_id,street_id,name,sokr,street_npp) values "
                           "('27005000001','0002','Новая','ул',2)"),
            Sector(S1, 101, 1, 1, 0),
            Sector(S2, 101, 1, 2, 0),
            Sector(S3, 101, 2, 1, 1),
            Sector(S4, 101, 2, 2, 1),
            Sector(S9, 202, 1, 1, 0),
            Addr(S1, 101, Khab, QStringLiteral("0001"), 5),
            Addr(S1, 101, Khab, QStringLiteral("0001"), 7, QStringLiteral("А")),
            Addr(S1, 101, Khab, QStringLiteral("0003"), 0),
            Addr(S1, 101, Khab, QStringLiteral("0003"), 3),
            Addr(S1, 101, Vyaz, QStringLiteral("0000"), 0),
            Addr(S1, 101, Vyaz, QStringLiteral("0000"), 12),
            Addr(S2, 101, Khab, QStringLiteral("0001"), 5),
            Addr(S2, 101, Khab, QStringLiteral("0001"), 7),
            Addr(S2, 101, Khab, QStringLiteral("0003"), 0),
            Addr(S2, 101, Khab, QStringLiteral("0002"), 2),
            Addr(S2, 101, Khab, QStringLiteral("0002"), 4),
            Addr(S2, 101, Khab, QStringLiteral("0009"), 1),
            Addr(S2, 101, Vyaz, QStringLiteral("0001"), 4),
            Addr(S3, 101, Khab, QStringLiteral("0001"), 5),
            Addr(S3, 101, Khab, QStringLiteral("0003"), 0),
            Addr(S3, 101, Dorm, QStringLiteral("0000"), 0),
            Addr(S3, 101, Gone, QStringLiteral("0000"), 0),
            Addr(S4, 101, Dorm, QStringLiteral("0000"), 0),
            Addr(S9, 202, Khab, QStringLiteral("0001"), 5),
            Addr(S9, 202, Khab, QStringLiteral("0002"), 2),
        });
    }

private Q_SLOTS:
    // QVERIFY2 stops the test function with the frame's error text if the template database cannot
    // be started. Nothing in the test then runs against a missing connection.
    void init() { QVERIFY2(m_frame.Start(TTestFrame::TWith::TemplateDatabase), qPrintable(m_frame.Error)); }

    // QtTest calls cleanup after each test function and data row, including failed ones, so the
    // frame is stopped before the next init starts it again.
    void cleanup() { m_frame.Stop(); }

    void templateCarriesVersionAndSectorTypes()
    {
        // The stored version is compared with the QV_FILE_VERSION macro from the program's version
        // header. A template left behind by another build fails here.
        QCOMPARE(
            Connection().GetValue(QStringLiteral("select val_str from dbset where upper(name)='VERSION'")).toString(),
            QStringLiteral(QV_FILE_VERSION));
        // Sector types are the one lookup table the template ships filled. The sector, house list
        // and report statements join ma_sectype, so an empty one would silently drop rows.
        QCOMPARE(Rows(Connection(), QStringLiteral("select sectype_id, name, nameshort from ma_sectype order by 1")),
                 QStringList({QStringLiteral("1|Терапевтический|Тер"), QStringLiteral("2|Педиатрический|Пед"),
                              QStringLiteral("3|Врач общей практики|ВОП"), QStringLiteral("4|Семейный врач|Сем вр"),
                              QStringLiteral("5|Комплексный терапевтический участок|Компл уч"),
                              QStringLiteral("6|Участок в другой ЛПУ|Уч др ЛПУ")}));
        // Everything else starts empty.
        for (const char *table : {"lpu", "city", "street", "ff_f008", "oper", "ma_sector", "ma_addr", "ma_appl"})
            QCOMPARE(Connection().GetValue(QStringLiteral("select count(*) from ") + QLatin1String(table)).toInt(), 0);
    }

    void crossingsOfOneInstitution()
    {
        QVERIFY(Fixture());
        // The order by takes the first sector, then the second, within each level. Pairs on the
        // same level come out in a fixed order for the list comparison.
        const QStringList rows =
            Rows(Connection(),
                 QStringLiteral(
                     "select lvl, stype, id, atp, cid, sid, hs, ihs, stype2, id2, atp2, cid2, sid2, hs2, ihs2, umode "
                     "from ma_cscross_v where lpunpp=101 order by lvl, id, cid, sid, hs, id2, cid2, sid2, hs2"));
        // Columns are the level, then for each side the sector type, sector number, atp, city,
        // street, house and index, then umode. Not every shared house is a crossing: S1's house
        // 7/А and S2's house 7 with an empty index differ in ind_house and give no row.
        const QStringList expected = {
            // The same house in both adults' sectors; children's sector 3 and
            // institution 202 hold it too, but do not compete.
            QStringLiteral("1|1|1|0|27000001000|0001|5||1|2|0|27000001000|0001|5||0"),
            // Both adults' sectors hold the whole of Мира.
            QStringLiteral("2|1|1|0|27000001000|0003|0||1|2|0|27000001000|0003|0||0"),
            // Whole Мира beside house 3 of it: in its own sector and in the other.
            QStringLiteral("3|1|1|0|27000001000|0003|0||1|1|0|27000001000|0003|3||0"),
            QStringLiteral("3|1|2|0|27000001000|0003|0||1|1|0|27000001000|0003|3||0"),
            // Both children's sectors hold the whole of Дормидонтовка.
            QStringLiteral("4|2|1|1|27005000002|0000|0||2|2|1|27005000002|0000|0||0"),
            // Whole Вяземское beside a house of it without a street (same
            // sector) and a house on one of its streets (other sector).
            QStringLiteral("5|1|1|0|27005000001|0000|0||1|1|0|27005000001|0000|12||0"),
            QStringLiteral("5|1|1|0|27005000001|0000|0||1|2|0|27005000001|0001|4||0"),
        };
        QCOMPARE(rows, expected);
        // S9 is institution 202's only sector, so nothing in 202 can cross, even though S9 shares
        // Ленина 5 with institution 101.
        QCOMPARE(Connection().GetValue(QStringLiteral("select count(*) from ma_cscross_v where lpunpp=202")).toInt(),
                 0);
        // Each kind has a name of its own.
        const QStringList names =
            Rows(Connection(), QStringLiteral("select distinct lvl, lvlname from ma_cscross_v order by 1"));
        // One distinct (lvl, lvlname) pair per level means five levels, each with exactly one
        // name.
        QCOMPARE(names.size(), 5);
        QSet<QString> distinct;
        for (const QString &r : names) {
            // section(…,1) with no end index takes every field from the second one on. Since
            // lvlname is last, that is the whole name, even if it contained a pipe.
            const QString name = r.section(QLatin1Char('|'), 1);
            // A name must be non-empty and must have no leading or trailing spaces. The report
            // statement concatenates it directly after the level number.
            QVERIFY2(!name.isEmpty() && name == name.trimmed(), qPrintable(r));
            distinct.insert(name);
        }
        // Five distinct names for five levels means no two levels share a label in the report.
        QCOMPARE(distinct.size(), 5);
    }

    void deletedAndMissingPlaces()
    {
        QVERIFY(Fixture());
        // Columns are the level, sector type, sector number, atp, the place's city and street
        // codes, and umode. The order by makes the two sectors holding the deleted settlement come
        // out as sector 1, then sector 2.
        const QStringList rows = Rows(
            Connection(),
            QStringLiteral("select lvl, stype, id, atp, city_id, street_id, umode from ma_csdel_v where lpunpp=101 "
                           "order by lvl, stype, id"));
        // Level 4 collapses S2's houses 2 and 4 on the deleted street into one line per sector and
        // place, not one per house.
        const QStringList expected = {
            QStringLiteral("1|2|1|1|27005000003|0000|0"), // settlement not in the classifier
            QStringLiteral("2|2|1|1|27005000002|0000|0"), // deleted settlement, in both children's sectors
            QStringLiteral("2|2|2|1|27005000002|0000|0"),
            QStringLiteral("3|1|2|0|27000001000|0009|0"), // street not in the classifier
            QStringLiteral("4|1|2|0|27000001000|0002|0"), // deleted street: two houses, one line
        };
        QCOMPARE(rows, expected);
        // S9 also holds a house on the deleted street, and it is reported under institution 202's
        // own filter, independent of 101.
        QCOMPARE(Rows(Connection(), QStringLiteral("select lvl, id, street_id from ma_csdel_v where lpunpp=202")),
                 QStringList({QStringLiteral("4|1|0002")}));
        const QStringList names =
            Rows(Connection(), QStringLiteral("select distinct lvl, lvlname from ma_csdel_v order by 1"));
        // Four distinct (lvl, lvlname) pairs: the places check has one level fewer than the
        // crossings view.
        QCOMPARE(names.size(), 4);
        // The counts the checks before export take.
        QCOMPARE(Connection().ExecuteParams(
                     {101}, {QStringLiteral("lpunpp")},
                     QStringLiteral("select count(*) cnt from ma_csdel_v t where 1=1 and t.lpunpp= :lpunpp")),
                 true);
        // The count matches the five ma_csdel_v rows listed above for institution 101, when asked
        // through a named :lpunpp parameter.
        QCOMPARE(Connection().FieldByName(QStringLiteral("cnt")).AsInteger(), 5);
        // This is the crossings count taken the same way. It has to equal the seven rows compared
        // in crossingsOfOneInstitution.
        QCOMPARE(Connection().ExecuteParams(
                     {101}, {QStringLiteral("lpunpp")},
                     QStringLiteral("select count(*) cnt from ma_cscross_v t where t.lpunpp= :lpunpp")),
                 true);
        QCOMPARE(Connection().FieldByName(QStringLiteral("cnt")).AsInteger(), 7);
    }

    // clang-format off
    void fullAddressText_data()
    {
        // args is pasted verbatim as the argument list of getaddr2: city code, street code, house,
        // house index, each already SQL-quoted or the word null.
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("expected");
        // A non-empty index is appended to the house number after a slash.
        QTest::newRow("house with index") << "'27000001000','0001',5,'А'"
                                          << "Хабаровский край, Хабаровск г, Ленина ул, дом 5/А";
        QTest::newRow("index trimmed") << "'27000001000','0001',5,' Б '"
                                       << "Хабаровский край, Хабаровск г, Ленина ул, дом 5/Б";
        // An empty index adds no slash. Together with the row above, this shows the slash depends
        // on the index text, not merely on its being non-null.
        QTest::newRow("empty index") << "'27000001000','0001',5,''" << "Хабаровский край, Хабаровск г, Ленина ул, дом 5";
        QTest::newRow("settlement street") << "'27005000001','0001',4,null"
                                           << "Хабаровский край, Вяземский р-н, Вяземское с, Центральная ул, дом 4";
        // House 0 means the whole street, so the text ends at the street, exactly as with a null
        // house in the next row.
        QTest::newRow("whole street, house 0") << "'27000001000','0003',0,''"
                                               << "Хабаровский край, Хабаровск г, Мира пр-кт";
        QTest::newRow("street, no house") << "'27000001000','0003',null,null" << "Хабаровский край, Хабаровск г, Мира пр-кт";
        QTest::newRow("whole settlement") << "'27005000001','0000',null,null"
                                          << "Хабаровский край, Вяземский р-н, Вяземское с";
        // The district part is still found from the code, but the settlement is not in the
        // classifier. The text keeps the trailing ", " with nothing after it.
        QTest::newRow("settlement missing") << "'27005000003','0000',null,null" << "Хабаровский край, Вяземский р-н, ";
        QTest::newRow("region only") << "'27000000000','0000',null,null" << "Хабаровский край";
        // A code that names nothing, a 10-character code and a null code all give an empty text.
        // Because QVariant::toString gives "" for a null value, these rows do not tell an empty
        // result from a null one.
        QTest::newRow("no code") << "'00000000000','0000',null,null" << "";
        QTest::newRow("short code") << "'2700000100','0001',5,''" << "";
        QTest::newRow("null code") << "null,null,null,null" << "";
    }
    // clang-format on
    void fullAddressText()
    {
        QFETCH(QString, args);
        QFETCH(QString, expected);
        // init has rebuilt the database for this data row, so the fixture is inserted again each
        // time.
        QVERIFY(Fixture());
        const QVariant v =
            Connection().GetValue(QStringLiteral("select saddr from getaddr2(") + args + QStringLiteral(")"));
        QCOMPARE(v.toString(), expected);
    }

    // clang-format off
    void addressPart_data()
    {
        // Level 1 is the region, 2 the district, 3 the city, 4 the settlement and 5 the street. A
        // place that has no part at the asked level gives null, as do levels outside 1 to 5.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("expected"); // "<null>" for none
        QTest::newRow("region") << 1 << Vyaz << "0001" << "Хабаровский край";
        QTest::newRow("district") << 2 << Vyaz << "0001" << "Вяземский р-н";
        QTest::newRow("no city level") << 3 << Vyaz << "0001" << "<null>";
        QTest::newRow("settlement") << 4 << Vyaz << "0001" << "Вяземское с";
        QTest::newRow("street") << 5 << Vyaz << "0001" << "Центральная ул";
        // Khab is a city directly under the region, so it has a level-3 part and no level-4 part.
        // Vyaz is the reverse.
        QTest::newRow("city") << 3 << Khab << "0003" << "Хабаровск г";
        QTest::newRow("no settlement level") << 4 << Khab << "0003" << "<null>";
        // Street '0000' stands for no street, so level 5 is null rather than a name.
        QTest::newRow("no street") << 5 << Vyaz << "0000" << "<null>";
        QTest::newRow("street not in classifier") << 5 << Khab << "0009" << "<null>";
        QTest::newRow("settlement not in classifier") << 4 << Gone << "0000" << "<null>";
        QTest::newRow("unknown level") << 6 << Vyaz << "0001" << "<null>";
        // A 40-character name with a 10-character abbreviation is cut to the
        // 50 characters a report column holds.
        QTest::newRow("long name") << 4 << "27005000009" << "0000"
                                   << (QString(40, QChar(0x0416)) + QLatin1Char(' ') + QString(9, QChar(0x0410)));
    }
    // clang-format on
    void addressPart()
    {
        QFETCH(int, level);
        QFETCH(QString, city);
        QFETCH(QString, street);
        QFETCH(QString, expected);
        QVERIFY(Fixture());
        // This inserts the settlement used by the "long name" row: 40 Ж as the name and ten А as
        // the abbreviation. Joined with a space that makes 40+1+10 = 51 characters, and the
        // expected 50 keeps only nine А. It is inserted for every row, but only that row asks for
        // its code.
        QVERIFY(Run({QStringLiteral("insert into city (city_id,name,sokr) values ('27005000009','%1','%2')")
                         .arg(QString(40, QChar(0x0416)), QStringLiteral("АААААААААА"))}));
        // Level, city and street are substituted with .arg, level as a bare number and the two
        // codes inside quotes.
        const QStringList rows =
            Rows(Connection(),
                 QStringLiteral("select p.saddrpart from getaddrpart(%1,'%2','%3') p").arg(level).arg(city, street));
        // Exactly one row is expected, with null shown as "<null>". A procedure that returned no
        // row at all for an unknown part would fail here as an empty list.
        QCOMPARE(rows, QStringList{expected});
    }

    // clang-format off
    void sameStreet_data()
    {
        // a and b are "city|street" codes, or the word null, which passes null for both city and
        // street.
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("expected");
        QTest::newRow("same code") << "27000001000|0001" << "27000001000|0001" << 1;
        // Street 0002 is merged into 0001 by its city_idm/street_idm, so the two count as one
        // street in either order.
        QTest::newRow("merged into the other") << "27000001000|0002" << "27000001000|0001" << 1;
        QTest::newRow("the other merged into it") << "27000001000|0001" << "27000001000|0002" << 1;
        QTest::newRow("different streets") << "27000001000|0001" << "27000001000|0003" << 0;
        QTest::newRow("different streets, reversed") << "27000001000|0003" << "27000001000|0001" << 0;
        QTest::newRow("same street code, other city") << "27000001000|0001" << "27005000001|0001" << 0;
        // 0002's merge target is Khab/0001, and Vyaz/0001 has the same street code in another
        // city. A result of 0 shows the merge target is matched on its city too, not on the street
        // code alone.
        QTest::newRow("merge target is another city's code") << "27000001000|0002" << "27005000001|0001" << 0;
        QTest::newRow("null") << "27000001000|0001" << "null" << 0;
    }
    // clang-format on
    void sameStreet()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, expected);
        QVERIFY(Fixture());
        // The city is the part before the first '|' and the street everything after it. Both are
        // emitted quoted, giving the two leading or two trailing arguments of comparestreet.
        auto args = [](const QString &code) {
            if (code == QLatin1String("null"))
                return QStringLiteral("null,null");
            return QStringLiteral("'%1','%2'")
                .arg(code.section(QLatin1Char('|'), 0, 0), code.section(QLatin1Char('|'), 1));
        };
        // The call reads as city1, street1, city2, street2. ires is 1 for the same street and 0
        // otherwise, including when one side is null.
        const QVariant v = Connection().GetValue(QStringLiteral("select ires from comparestreet(") + args(a) +
                                                 QLatin1Char(',') + args(b) + QStringLiteral(")"));
        QCOMPARE(v.toInt(), expected);
    }

    void institutionsWithTerritory()
    {
        // 101 and 102 point through nppprev at the territory rows 900 and 901. 103 has nppprev 0
        // and a null okato. 102's okato 'ABCDE' cannot be read as a number.
        QVERIFY(Run({
            QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,okato,fomc,master,nor_pay) "
                           "values (900,0,0,'г. Хабаровск','08401000000',0,0,0)"),
            QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,okato,fomc,master,nor_pay) "
                           "values (901,0,0,'Хабаровск, второй','08401999000',0,0,0)"),
            QStringLiteral(
                "insert into lpu (npp,nppprev,nppprev2,name,nameshort,okato,ogrn,fomc,master,nor_pay,adress,phone) "
                "values (101,900,900,'Поликлиника №1','П1','08401365000','1022700000001',1,1,5,'ул. Ленина, "
                "1','12-34-56')"),
            QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,okato,fomc,master,nor_pay) "
                           "values (102,901,901,'Поликлиника №2','ABCDE',1,0,0)"),
            QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,okato,fomc,master,nor_pay) "
                           "values (103,0,0,'Без территории',null,0,0,0)"),
        }));
        // Territories by OKATO prefix: 900 and 901 share one, the smaller code
        // stands for it; a territory whose OKATO is not numeric is left out.
        QCOMPARE(Rows(Connection(), QStringLiteral("select terr_id, okatosubtr from terrokato_v")),
                 QStringList{QStringLiteral("900|8401")});
        // terrname comes from the row nppprev points to. 102 still gets 901's name despite its
        // non-numeric okato, while 103 and the territory rows themselves, whose nppprev is 0, get
        // null. foms and addr are read from the table's fomc and adress columns.
        QCOMPARE(
            Rows(Connection(), QStringLiteral("select npp, terrname, terrname_, foms, addr from lpu_v order by npp")),
            QStringList({QStringLiteral("101|г. Хабаровск|г. Хабаровск|1|ул. Ленина, 1"),
                         QStringLiteral("102|Хабаровск, второй|Хабаровск, второй|1|<null>"),
                         QStringLiteral("103|<null>|<null>|0|<null>"), QStringLiteral("900|<null>|<null>|0|<null>"),
                         QStringLiteral("901|<null>|<null>|0|<null>")}));
        // The institution as its entity loads it, with the territory number.
        QVERIFY2(
            Connection().ExecuteParams(
                {101}, {QStringLiteral("lpu")},
                QStringLiteral("select l.npp,l.nppprev,l.nppprev2,l.name,l.nameshort,l.terrname_,l.okato,l.okpo,"
                               "l.foms,master,nor_pay, l.ogrn,l.addr,l.phone,coalesce(c.terr_id,0) terr_id,"
                               "l.skor_mp,l.date_end from lpu_v l left join terrokato_v c "
                               "on cast(substring(l.okato from 1 for 5) as integer)=c.okatosubtr where l.npp=:lpu")),
            qPrintable(Connection().Errors().GetText()));
        // 101's okato '08401365000' starts with '08401', which casts to the integer 8401. That
        // matches okatosubtr 8401, so terr_id is 900; with no match the coalesce would give 0.
        QCOMPARE(Connection().FieldByName(QStringLiteral("terr_id")).AsInteger(), 900);
        QCOMPARE(Connection().FieldByName(QStringLiteral("terrname_")).AsString(), QStringLiteral("г. Хабаровск"));
        // terrokato_v holds one row per prefix, so the left join does not duplicate the
        // institution.
        QCOMPARE(Connection().DataSet()->RecordCount(), 1);
        // The institution search looks in the address under the view's name.
        QCOMPARE(Connection()
                     .GetValue(QStringLiteral("select min(l.npp) from lpu l where upper(l.addr) like '%ЛЕНИНА%'"))
                     .toInt(),
                 101);
    }

    void doctorLabels()
    {
        // The three doctors cover a patronymic that is present, null and empty, which are the
        // cases the label has to handle.
        QVERIFY(Run({
            QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval) values "
                           "(101,'11223344595','ИВАНОВ','ПЕТР','ИВАНОВИЧ','01.02.1970',1)"),
            QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval) values "
                           "(101,'11223344596','СИДОРОВА','АННА',null,'01.02.1980',2)"),
            QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval) values "
                           "(101,'11223344597','ПЕТРОВ','ОЛЕГ','',  '01.02.1980',1)"),
        }));
        // dlabel is the surname, the first letter of the name, the first letter of the patronymic
        // when there is one, then the SNILS in brackets and a period. Both the null and the empty
        // patronymic drop the third initial. kval 1 reads as Врач and kval 2 as Фельдшер.
        QCOMPARE(Rows(Connection(), QStringLiteral("select lpunpp, ss, dlabel, kvalname from ma_doct_v order by ss")),
                 QStringList({QStringLiteral("101|11223344595|ИВАНОВ П И [11223344595].|Врач"),
                              QStringLiteral("101|11223344596|СИДОРОВА А [11223344596].|Фельдшер"),
                              QStringLiteral("101|11223344597|ПЕТРОВ О [11223344597].|Врач")}));
    }

    // Statements of the program's screens, reports and checks, as they are
    // written there; each must run against the empty database's objects.
    void programStatementsRun_data();
    void programStatementsRun()
    {
        QFETCH(QString, sql);
        // Every row gets a fresh fixture, so a delete or update in one statement never changes
        // what the next statement sees.
        QVERIFY(Fixture());
        // Every sector of institution 101 gets this doctor and a department. The joins on
        // ma_doct_v and the doct_ss/dept_id columns then find real values, not only nulls.
        QVERIFY(Run({QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval) values "
                                    "(101,'11223344595','ИВАНОВ','ПЕТР','ИВАНОВИЧ','01.02.1970',1)"),
                     QStringLiteral("update ma_sector set doct_ss='11223344595', dept_id='01' where lpunpp=101")}));
        // A statement naming a missing table, column, view or procedure fails here, and the
        // engine's message becomes the failure text.
        QVERIFY2(Connection().Execute(sql), qPrintable(Connection().Errors().GetText()));
        // For a select, every row is fetched as well, so the procedure calls in each row's columns
        // are produced, not only prepared.
        if (Connection().IsSelect)
            Connection().FetchAll();
    }
};

void TestSchema::programStatementsRun_data()
{
    QTest::addColumn<QString>("sql");
    // The same text goes into the select list and the group by of the list statements. The grouped
    // statements need the group by expression to be exactly the one selected.
    const QString atp =
        QStringLiteral("case s.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else '!Ошибка!' end");
    // These are the region, district, city and settlement columns, each a one-row subselect on
    // getaddrpart. They are pasted after atpname in the select list of the three list statements.
    const QString parts =
        QStringLiteral(",(select p.saddrpart from getaddrpart(1,sa.city_id,sa.street_id) p) region "
                       ",(select p.saddrpart from getaddrpart(2,sa.city_id,sa.street_id) p) raion "
                       ",(select p.saddrpart from getaddrpart(3,sa.city_id,sa.street_id) p) city "
                       ",(select p.saddrpart from getaddrpart(4,sa.city_id,sa.street_id) p) village ");
    // Grouped by settlement, the list has no street to pass: the engine
    // refuses an ungrouped sa.street_id there, and levels 1 to 4 ignore it.
    QString settlementParts = parts;
    // For example, "getaddrpart(4,sa.city_id,sa.street_id)" becomes
    // "getaddrpart(4,sa.city_id,'0000')", leaving only grouped columns in the settlement list.
    settlementParts.replace(QStringLiteral("sa.street_id"), QStringLiteral("'0000'"));
    // This is an ungrouped list, one row per house. Each row calls getaddrpart five times and
    // getaddr2 once. The filter matches on the district name, so on the fixture it keeps the
    // Вяземский houses.
    QTest::newRow("houses list")
        << QStringLiteral(
               "select sa.guid guid, s.idsect idsect, st.nameshort sectype, sa.city_id, sa.street_id, sa.house, "
               "sa.ind_house,"
               "sa.dateins,sa.dateoper,sa.oper_id ,sa.city_id||sa.street_id code,s.atp ,%1 atpname "
               ",case when sa.house=0 then 'clMoneyGreen' end colorbrush %2"
               ",(select p.saddrpart from getaddrpart(5,sa.city_id,sa.street_id) p) street "
               ",(select saddr from getaddr2(sa.city_id,sa.street_id,sa.house,sa.ind_house)) addr "
               ",coalesce(d.dlabel,'['||s.doct_ss||']') doct_name, s.dept_id from ma_addr sa  join ma_sector s on "
               "s.guid=sa.guid "
               "join ma_sectype st on s.sectype_id=st.sectype_id left join ma_doct_v d on d.lpunpp=s.lpunpp and "
               "d.ss=s.doct_ss "
               "where 1=1 and upper((select p.saddrpart from getaddrpart(2,sa.city_id,sa.street_id) p)) like '%ВЯЗ%'")
               .arg(atp, parts);
    // sa.street_id is grouped here, so the plain parts can keep it. cntzero counts whole-street
    // entries, and the red mark is set when a street mixes whole-street entries with houses.
    QTest::newRow("streets list")
        << QStringLiteral("select sa.guid guid, s.atp,s.idsect idsect, st.nameshort sectype, sa.city_id, sa.street_id, "
                          "sa.city_id||sa.street_id code "
                          ",count(*) cntall,sum(case when sa.house=0 then 1 else 0 end) cntzero ,%1 atpname "
                          ",case when sum(case when sa.house=0 then 1 else 0 end)>0 then 'clMoneyGreen' end colorbrush "
                          ",case when sum(case when sa.house=0 then 1 else 0 end)>0 and sum(case when sa.house=0 then "
                          "1 else 0 end)<>count(*) then 'clRed' end colorbrush_cntall "
                          "%2,(select p.saddrpart from getaddrpart(5,sa.city_id,sa.street_id) p) street "
                          ",coalesce(d.dlabel,'['||s.doct_ss||']') doct_name, s.dept_id from ma_addr sa join ma_sector "
                          "s on s.guid=sa.guid "
                          "join ma_sectype st on s.sectype_id=st.sectype_id left join ma_doct_v d on d.lpunpp=s.lpunpp "
                          "and d.ss=s.doct_ss "
                          "where sa.street_id<>'0000'  and s.lpunpp=101 group by "
                          "sa.guid,s.idsect,st.nameshort,s.atp,%1,sa.city_id,sa.street_id,"
                          "d.dlabel,s.doct_ss,s.dept_id")
               .arg(atp, parts);
    // substring(city_id from 9 for 3) keeps settlement codes only. Vyaz '27005000001' gives '001'
    // and is listed; Khab '27000001000' gives '000' and is not.
    QTest::newRow("settlements list")
        << QStringLiteral("select sa.guid guid, s.idsect idsect,s.atp, st.nameshort sectype, sa.city_id, "
                          "sa.city_id||'0000' code,'0000' street_id "
                          ",count(*) cntall,sum(case when (sa.house=0) and (sa.street_id='0000') then 1 else 0 end) "
                          "cntzero ,%1 atpname "
                          ",case when sum(case when sa.house=0 and sa.street_id='0000' then 1 else 0 end)>0 then "
                          "'clMoneyGreen' end colorbrush "
                          ",case when sum(case when sa.house=0 and sa.street_id='0000' then 1 else 0 end)>0 and "
                          "sum(case when sa.house=0 and "
                          "sa.street_id='0000' then 1 else 0 end)<>count(*) then 'clRed' end colorbrush_cntall %2"
                          ",coalesce(d.dlabel,'['||s.doct_ss||']') doct_name, s.dept_id from ma_addr sa join ma_sector "
                          "s on s.guid=sa.guid "
                          "join ma_sectype st on s.sectype_id=st.sectype_id left join ma_doct_v d on d.lpunpp=s.lpunpp "
                          "and d.ss=s.doct_ss "
                          "where substring(sa.city_id from 9 for 3)<>'000'  group by "
                          "sa.guid,s.idsect,s.atp,st.nameshort,%1,sa.city_id,"
                          "d.dlabel,s.doct_ss,s.dept_id")
               .arg(atp, settlementParts);
    // For a merged street the main street's full text is built from its city_idm/street_idm. For
    // Старая this yields Ленина's text followed by " [270000010000001]", the two codes joined.
    QTest::newRow("street picker") << QStringLiteral(
        "select name, city_id, street_id, sokr, indx,street_npp,city_idm,street_idm,dateoper,datedel,dateins "
        ",case when t.street_idm is not null then (select p.saddr from getaddr2(t.city_idm,t.street_idm,null,null) p)"
        "||' ['||t.city_idm||t.street_idm||']' end addrmain ,case when t.datedel is not null then 'clRed' end "
        "colorfont "
        ",case when t.street_idm is not null then 'clYellow' end colorbrush_addrmain from street t where "
        "city_id='27000001000'");
    // This counts adult entries of institution 101 outside S2 that sit on Старая or on a street
    // comparestreet equates with it, at house 5 with an empty index or for the whole street. On
    // the fixture, S1's Ленина 5 qualifies through the merge.
    QTest::newRow("intersection count")
        << QStringLiteral(
               "select count(*) from ma_addr ma join ma_sector ms on ma.guid=ms.guid and ms.atp=0 and ma.lpunpp=101 "
               "and ma.guid<>'%1' and ((ma.city_id='27000001000' and ma.street_id='0002'     ) or "
               "(select ires from comparestreet(ma.city_id,ma.street_id,'27000001000','0002'))=1) "
               "and ((ma.house=5 and ma.ind_house='') or ma.house=0)")
               .arg(S2);
    // The index is trimmed before getaddr2, which trims it too. Positions 3, 4 and 6 in the order
    // by are the sector number, atpname and the first city code.
    QTest::newRow("report crossings") << QStringLiteral(
        "select '1.' || t.lvl || '. ' || t.lvlname lvlname, st.nameshort sectype, t.id,"
        " case t.atp when 0 then '0.Взр' when 1 then '1.Дет' when 2 then '2.Взр и дет' end atpname,"
        " (select saddr from getaddr2(t.cid, t.sid, t.hs, trim(t.ihs))) addr, t.cid, t.sid, st2.nameshort sectype2, "
        "t.id2,"
        " case t.atp2 when 0 then '0.Взр' when 1 then '1.Дет' when 2 then '2.Взр и дет' end atpname2,"
        " (select saddr from getaddr2(t.cid2, t.sid2, t.hs2, trim(t.ihs2))) addr2, t.cid2, t.sid2"
        " from ma_cscross_v t join ma_sectype st on st.sectype_id=t.stype join ma_sectype st2 on "
        "st2.sectype_id=t.stype2"
        " where t.lpunpp=101 order by t.lvl, 3, 4, 6");
    // Only a city and street are passed, with null house and index. The text is therefore that of
    // the whole place, as the deleted-places view reports places, not houses.
    QTest::newRow("report deleted places") << QStringLiteral(
        "select '2.' || d.lvl || '. ' || d.lvlname lvlname, st.nameshort sectype, d.id,"
        " case d.atp when 0 then '0.Взр' when 1 then '1.Дет' when 2 then '2.Взр и дет' end atpname,"
        " (select saddr from getaddr2(d.city_id, d.street_id, null, null)) addr, d.city_id cid, d.street_id sid"
        " from ma_csdel_v d join ma_sectype st on st.sectype_id=d.stype where d.lpunpp=101 order by d.lvl, 3, 4, 6");
    // This lists S2's streets that the sector holds neither as a whole street nor through a
    // whole-settlement entry. On the fixture Мира drops out because of its house 0, leaving Ленина
    // and Старая with 2 houses each and street 0009 and Вяземское's street with 1 each.
    QTest::newRow("report address list levels")
        << QStringLiteral(
               "select 3 lvl, sa.city_id,sa.street_id, count(*) cnt,"
               " cast((select p.saddrpart from getaddrpart(2,sa.city_id,sa.street_id) p) as varchar(50)) name_rn,"
               " cast((select p.saddrpart from getaddrpart(3,sa.city_id,sa.street_id) p) as varchar(50)) name_ct,"
               " cast((select p.saddrpart from getaddrpart(4,sa.city_id,sa.street_id) p) as varchar(50)) name_np,"
               " cast((select p.saddrpart from getaddrpart(5,sa.city_id,sa.street_id) p) as varchar(50)) name_st"
               " from ma_addr sa join ma_sector s on s.guid=sa.guid and s.guid='%1'"
               "  where not exists (select * from ma_addr sa2"
               "                    where sa2.guid=sa.guid and sa2.city_id=sa.city_id"
               "                    and ((sa2.street_id=sa.street_id and sa2.house=0) or (sa2.street_id='0000' and "
               "sa2.house=0)))"
               " group by sa.city_id,sa.street_id")
               .arg(S2);
    // Every join besides the base table is a left join. A sector without a type row, operator or
    // doctor still appears, with nulls or the bracketed SNILS in those columns.
    QTest::newRow("sector registry") << QStringLiteral(
        "select t.guid, t.idsect, t.atp, t.namesect, t.defsect, t.lpunpp, t.sectype_id, st.name namesectype, "
        "t.numexport,"
        " t.dateexport, t.dateins, t.dateoper, t.oper_id, r.name opername, t.doct_ss, t.dept_id,"
        " coalesce(d.dlabel, '[' || t.doct_ss || ']') doct_name, d.kvalname doct_kval,"
        " (select count(*) from ma_addr a where a.guid=t.guid) cnt_addr,"
        " case t.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else '!Ошибка!' end atpname"
        " from ma_sector t left join ma_sectype st on st.sectype_id=t.sectype_id left join oper r on "
        "r.oper_id=t.oper_id"
        " left join ma_doct_v d on d.lpunpp=t.lpunpp and d.ss=t.doct_ss where t.lpunpp=101");
    QTest::newRow("institution list, view")
        << QStringLiteral("select l.terrname,l.name, l.npp, l.nppprev, l.nppprev2, l.namefull, l.nameshort, l.foms, "
                          "l.master ,l.okato, l.ogrn,"
                          " l.phone, l.addr,l.skor_mp,l.date_end ,case when l.date_end is not null then 'clRed' end "
                          "colorfont from lpu_v l where 1=1");
    // This reads the table instead of lpu_v and rebuilds terrname with a subselect on nppprev.
    // Column names such as foms and addr are aliased to match the view's.
    QTest::newRow("institution list, table") << QStringLiteral(
        "select (select l2.name from lpu l2 where l2.npp=l.nppprev) terrname ,l.npp,l.name, l.nppprev, l.nppprev2, "
        "l.namefull,"
        " l.nameshort, l.fomc foms,l.master ,l.okato, l.ogrn, l.phone, l.adress addr,l.skor_mp,l.date_end ,case when"
        " l.date_end is not null then 'clRed' end colorfont from lpu l where 1=1");
    // terrname_ and terr_id are selected as null, so this statement returns the same column names
    // as the view-based load in institutionsWithTerritory.
    QTest::newRow("institution by table") << QStringLiteral(
        "select l.npp,l.nppprev,l.nppprev2,l.name,l.nameshort,null terrname_,l.okato,l.okpo,l.fomc foms,master,nor_pay,"
        " l.ogrn,l.adress addr,l.phone,null terr_id,l.skor_mp,l.date_end from lpu l where l.npp=101");
    // ma_appl starts empty in the template and the fixture adds no rows, so this row checks the
    // statement's names and types rather than any computed values.
    QTest::newRow("applications list") << QStringLiteral(
        "select t.GUID,t.LPUNPP,t.RTYPE,t.VPOLIS,t.SPOLIS,t.NPOLIS,t.FAM,t.IM,t.OT,t.W,t.DR "
        ",N_AT,t.D_AT,t.cmt,t.STATUS,"
        "t.FILENAME,t.NUMEXPORT,t.DATEINS,t.DATEOPER,f.docname_s ,t.sectype_id,t.idsect,"
        "TRUNC(DATEDIFF(MONTH,CURRENT_DATE,t.dr)/12) age ,case when t.idsect is not null then st.nameshort||' № "
        "'||t.idsect"
        " end||' (ВК:'||trim(case s.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else 'Неизв!' "
        "end)||')'"
        " stname ,case t.w when 0 then 'Ж' else 'М' end wname ,case t.rtype when 1 then 'П' when 2 then 'О' end "
        "rtypename "
        ",case t.rtype when 2 then '$025654D5' end colorbrush_rtypename ,case t.status when 0 then 'clYellow' else "
        "'clMoneyGreen' end colorbrush_status ,case when t.idsect is null then 'clSkyBlue' when not exists   (select * "
        "from "
        "ma_sector s where s.lpunpp=t.lpunpp and s.sectype_id=t.sectype_id and s.idsect=t.idsect) then 'clBlue' end "
        "colorbrush_stname ,case when s.atp is not null and ((TRUNC(DATEDIFF(MONTH,CURRENT_DATE,t.dr)/12)>=18 and "
        "s.atp=1) "
        "or (TRUNC(DATEDIFF(MONTH,CURRENT_DATE,t.dr)/12)<18 and s.atp=0)) then '$026464E9' end colorbrush_age ,case "
        "when "
        "s.doct_ss is null then '' else (select d.dlabel from ma_doct_v d where d.lpunpp=s.lpunpp and d.ss=s.doct_ss) "
        "end "
        "doct_name ,s.dept_id from ma_appl t left join ff_f008 f on t.vpolis=f.iddoc left join ma_sectype st on "
        "st.sectype_id=t.sectype_id left join ma_sector s on s.lpunpp=t.lpunpp and s.sectype_id=t.sectype_id and "
        "s.idsect=t.idsect where t.lpunpp=101");
    // An address is counted once per distinct city, street, house and index joined into one
    // string. For S1 all six addresses differ, so cnt_addr would be 6.
    QTest::newRow("merge sectors grid") << QStringLiteral(
        "select s.guid, st.name, s.idsect, s.namesect, s.dateoper ,(select count(distinct "
        "sa.city_id||sa.street_id||'_'||"
        "cast(sa.house as varchar(5))||'_'||sa.ind_house) from ma_addr sa where s.guid=sa.guid) cnt_addr "
        ",coalesce(d.dlabel,"
        "'['||s.doct_ss||']') doct_name, s.dept_id ,case s.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и "
        "дет' "
        "else '!Ошибка!' end atpname from ma_sector s join ma_sectype st on st.sectype_id=s.sectype_id left join "
        "ma_doct_v d "
        "on s.lpunpp=d.lpunpp and s.doct_ss=d.ss where s.lpunpp=101 group by "
        "s.guid,st.name,s.idsect,s.namesect,d.dlabel,"
        "s.doct_ss,s.dept_id,s.dateoper         ,case s.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и "
        "дет' "
        "else '!Ошибка!' end");
    // The label is the house number alone, or number/index when ind_house is non-empty. For S1 on
    // Ленина this gives "5" and "7/А", ordered by house, then index.
    QTest::newRow("house list of a street")
        << QStringLiteral("select case when ind_house='' then cast(house as varchar(4)) else cast(house as "
                          "varchar(4))||'/'||ind_house end hs "
                          ",house,ind_house from ma_addr where guid='%1' and city_id='27000001000' and "
                          "street_id='0001' order by 2,3")
               .arg(S1);
    // kvalname is computed here in line with ma_doct_v. After the update above, all four sectors
    // of institution 101 carry this doctor, so cnt_sect is 4.
    QTest::newRow("doctors registry") << QStringLiteral(
        "select t.lpunpp,t.ss, t.fam, t.im, t.ot, t.dr, t.kval, t.dateins,t.dateoper ,case when t.kval=1 then 'Врач' "
        "else "
        "'Фельдшер' end kvalname ,(select count(*) from ma_sector s where s.lpunpp=t.lpunpp and s.doct_ss=t.ss) "
        "cnt_sect ,"
        "case when t.kval=2 then 'clSkyBlue' end colorbrush_kvalname from ma_doct t where t.lpunpp=101");
    // In the fixture every ma_addr guid has its sector, so the statement must run but deletes
    // nothing.
    QTest::newRow("clean-up of orphaned addresses")
        << QStringLiteral("delete from ma_addr a where not exists (select * from ma_sector s where s.guid=a.guid)");
    // The where clause finds S1 by its current guid, while the set list writes every column the
    // sector carries, a new guid among them.
    QTest::newRow("sector update keeps guid and number")
        << QStringLiteral("update ma_sector set "
                          "guid='{00000000-0000-0000-0000-0000000000AA}',lpunpp=101,idsect=7,namesect='x',sectype_id=1,"
                          "atp=0 ,defsect=null,numexport=0,dateexport=null,dateoper=current_timestamp,oper_id='5' "
                          ",doct_ss=null,dept_id=null "
                          "where guid='%1'")
               .arg(S1);
}

// The test runs under a QCoreApplication, with no GUI objects created.
QTEST_GUILESS_MAIN(TestSchema)
#include "tst_Schema.moc"
