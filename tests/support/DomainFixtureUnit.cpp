/*
 * Fills a fresh copy of the template database with a few institutions, cities and streets, and
 * reads rows back for the entity tests. Create starts the frame and passes every insert to Run in
 * one batch. Run executes the statements on the frame's Connection and commits them. Value and
 * ListRows then query the same connection. The four home-region codes are the home prefix with a
 * fixed suffix, so they follow whatever kHomeRegion holds.
 */
#include "support/DomainFixtureUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/GridQueryUnit.h"
#include "domain/HomeRegionUnit.h"
#include "foundation/ExceptionsUnit.h"

namespace {

// Appends the rest of a classifier code to the home-region prefix, so Region, Town, District and
// Village differ only in this suffix.
QString Home(const char *rest)
{
    return QString(kHomeRegion) + QLatin1String(rest);
}

} // namespace

QString TDomainFixture::Region()
{
    return Home("000000000");
}
QString TDomainFixture::Town()
{
    return Home("000001000");
}
QString TDomainFixture::District()
{
    return Home("002000000");
}
QString TDomainFixture::Village()
{
    // The suffix shares "002" with District's and adds a settlement part, so Village sits under
    // District in the code.
    return Home("002000005");
}
QString TDomainFixture::Federal()
{
    // Written out whole rather than built by Home, so it does not depend on the home prefix.
    return QStringLiteral("77000000000");
}
QString TDomainFixture::TownStreet()
{
    return QStringLiteral("0001");
}
QString TDomainFixture::VillageStreet()
{
    return QStringLiteral("0003");
}
QString TDomainFixture::FederalStreet()
{
    return QStringLiteral("0010");
}

bool TDomainFixture::Create()
{
    // When the frame does not start, no insert runs and the result is false.
    if (!Start(TWith::TemplateDatabase))
        return false;
    // The values go into the statement text through arg without quoting, so a name holding an
    // apostrophe would break the insert; none of the names here holds one.
    auto city = [](const QString &id, const QString &name, const QString &sokr) {
        return QStringLiteral("insert into city (city_id,name,sokr) values ('%1','%2','%3')").arg(id, name, sokr);
    };
    auto street = [](const QString &cityId, const QString &id, const QString &name, const QString &sokr) {
        return QStringLiteral("insert into street (city_id,street_id,name,sokr) values ('%1','%2','%3','%4')")
            .arg(cityId, id, name, sokr);
    };
    // Institution 12 names 5 as nppprev and has a date_end, which makes it the closed one. Street
    // 0002 of Town has no accessor and is only there to fill the list. A failing insert rolls back
    // the rows before it, so nothing is committed.
    return Run({
        // Institution 1 is the territory that institution 5 names as nppprev2.
        QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,nameshort,okato,okpo,ogrn,fomc,master,adress,"
                       "phone,skor_mp,date_end) values (1,0,0,'Территория ТФОМС','ТФОМС','24401000000','1',"
                       "'1000000000001',1,0,'',null,null,null)"),
        QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,nameshort,okato,okpo,ogrn,fomc,master,adress,"
                       "phone,skor_mp,date_end) values (5,0,1,'ОБУЗ Городская клиническая больница № 5','ГКБ 5',"
                       "'24401000000','01234567','1023700000001',1,1,'г. Иваново, ул. Ленина, 1','22-33-44',2,"
                       "null)"),
        QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,nameshort,okato,okpo,ogrn,fomc,master,adress,"
                       "phone,skor_mp,date_end) values (12,5,1,'Фельдшерский пункт','ФАП','24203000000',"
                       "'7654321','1023700000002',0,0,null,null,null,'2019-07-01')"),
        city(Region(), QStringLiteral("Ивановская"), QStringLiteral("обл")),
        city(Town(), QStringLiteral("Иваново"), QStringLiteral("г")),
        city(District(), QStringLiteral("Вичугский"), QStringLiteral("р-н")),
        city(Village(), QStringLiteral("Старая Вичуга"), QStringLiteral("п")),
        city(Federal(), QStringLiteral("Москва"), QStringLiteral("г")),
        street(Town(), TownStreet(), QStringLiteral("Ленина"), QStringLiteral("пр-кт")),
        street(Town(), QStringLiteral("0002"), QStringLiteral("8 Марта"), QStringLiteral("ул")),
        street(Village(), VillageStreet(), QStringLiteral("Центральная"), QStringLiteral("ул")),
        street(Federal(), FederalStreet(), QStringLiteral("Арбат"), QStringLiteral("ул")),
    });
}

// With an empty list this only commits. Otherwise the first failure stops the loop, and the
// statements after it never run.
bool TDomainFixture::Run(const QStringList &statements)
{
    TClassConnectionBase &c = Connection();
    for (const QString &sql : statements) {
        if (!c.Execute(sql)) {
            // Error holds the failing statement, then the engine's text on the next line, so a
            // test message shows both.
            Error = sql + QStringLiteral("\n") + c.Errors().GetText();
            c.Rollback();
            return false;
        }
    }
    // On success the result is Commit's, so a failing commit also gives false, though Error is not
    // set then.
    return c.Commit();
}

// Runs without committing and reads only column 0 of the first row. A failed execution, a missing
// data set and an empty result all give "ERROR: " plus the engine's text. For an empty result that
// text may be empty.
QString TDomainFixture::Value(const QString &sql)
{
    TClassConnectionBase &c = Connection();
    if (!c.Execute(sql) || !c.DataSet() || c.DataSet()->IsEmpty())
        return QStringLiteral("ERROR: ") + c.Errors().GetText();
    c.DataSet()->First();
    const TField &field = c.DataSet()->Fields(0);
    return field.IsNull() ? QStringLiteral("<null>") : field.AsString();
}

// QVariantMap's keys() and values() both follow the sorted key order, so each bound value lines up
// with its name. Each row is the trimmed cells joined by "|": for fields name and phone, a row
// with "ГКБ 5 " and a null phone gives "ГКБ 5|<null>".
QStringList TDomainFixture::ListRows(const TGridQuery &query, const QStringList &fields)
{
    TClassConnectionBase &c = Connection();
    const QVariantMap values = query.Values();
    QStringList rows;
    // Any std::exception thrown while executing or reading, such as one from a field lookup,
    // becomes a single "ERROR: ..." line instead of failing the test run.
    try {
        if (!c.ExecuteParams(values.values(), values.keys(), query.Statement()) || !c.DataSet())
            return {QStringLiteral("ERROR: ") + c.Errors().GetText()};
        TDataSet &data = *c.DataSet();
        for (data.First(); !data.Eof(); data.Next()) {
            QStringList cells;
            for (const QString &field : fields) {
                const TField &cell = data.FieldByName(field);
                cells << (cell.IsNull() ? QStringLiteral("<null>") : cell.AsString().trimmed());
            }
            rows << cells.join(QLatin1Char('|'));
        }
    } catch (const std::exception &e) {
        return {QStringLiteral("ERROR: ") + ExceptionText(e)};
    }
    // Ends the read on success only; its result is ignored, and the two error returns skip it.
    c.Commit();
    return rows;
}
