/*
 * Sets up and reads back a small address reference for tests: fixed codes for a region, two
 * districts with a settlement each and a city, street and sector identifiers built from small
 * numbers, and rows of the lpu, city, street and ma_sector tables that Create inserts into the
 * template database. Each write goes through Run, which commits a batch as a whole or rolls it
 * back and records the failing statement in Error. AddRows and Rows use the same "city street
 * house [ind_house]" text, so a test can compare what it wrote with what the database holds. Value
 * reads one scalar and marks NULL, empty results and errors with text of their own.
 */
#include "support/AddressFixtureUnit.h"

#include "database/DataSetUnit.h"

#include <algorithm>

const QString &TAddressFixture::Region()
{
    static const QString code = QStringLiteral("37000000000");
    return code;
}
const QString &TAddressFixture::District1()
{
    static const QString code = QStringLiteral("37001000000");
    return code;
}
const QString &TAddressFixture::Settlement1()
{
    static const QString code = QStringLiteral("37001000003");
    return code;
}
const QString &TAddressFixture::District2()
{
    static const QString code = QStringLiteral("37002000000");
    return code;
}
const QString &TAddressFixture::Settlement2()
{
    static const QString code = QStringLiteral("37002000004");
    return code;
}
const QString &TAddressFixture::City()
{
    static const QString code = QStringLiteral("37000001000");
    return code;
}
// Pads to four digits, so CityStreet(1) gives "0001", the same id SettlementStreet returns, though
// under a different city_id.
QString TAddressFixture::CityStreet(int n)
{
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}
QString TAddressFixture::SettlementStreet()
{
    return QStringLiteral("0001");
}
// Only the last place of the GUID varies: Sector(2) gives
// "{5EC70000-0000-0000-0000-000000000002}".
QString TAddressFixture::Sector(int n)
{
    return QStringLiteral("{5EC70000-0000-0000-0000-00000000000%1}").arg(n);
}

bool TAddressFixture::Create()
{
    // Returns false if the database cannot be started, and then nothing is inserted.
    if (!Start(TWith::TemplateDatabase))
        return false;
    auto city = [](const QString &id, const char *name, const char *sokr, const char *deleted = nullptr) {
        return QStringLiteral("insert into city (city_id,name,sokr,datedel) values ('%1','%2','%3',%4)")
            .arg(id, QString::fromUtf8(name), QString::fromUtf8(sokr),
                 deleted ? QStringLiteral("'%1'").arg(QLatin1String(deleted)) : QStringLiteral("null"));
    };
    // The street id is also written unquoted as street_npp, so "0002" is stored as 2; a given
    // deleted date becomes a quoted datedel, otherwise datedel is null.
    auto street = [](const QString &cityId, const QString &id, const char *name, const char *deleted = nullptr) {
        return QStringLiteral("insert into street (city_id,street_id,name,sokr,street_npp,datedel) values "
                              "('%1','%2','%3','ул',%4,%5)")
            .arg(cityId, id, QString::fromUtf8(name), id,
                 deleted ? QStringLiteral("'%1'").arg(QLatin1String(deleted)) : QStringLiteral("null"));
    };
    // The sector number n serves as the GUID suffix, as idsect and in the name, and atp is passed
    // through as given; sector(3, 1) is the only one of the three made with atp 1.
    auto sector = [](int n, int atp) {
        return QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                              "('%1',%2,%3,'Участок %3',1,%4)")
            .arg(Sector(n))
            .arg(kLpu)
            .arg(n)
            .arg(atp);
    };
    return Run({
        QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,nameshort,fomc,master) values "
                       "(5,0,0,'Городская поликлиника № 5','ГП 5',1,1)"),
        city(Region(), "Ивановская", "обл"),
        city(District1(), "Кварсельский", "р-н"),
        city(Settlement1(), "Луговое", "с"),
        city(District2(), "Заречный", "р-н"),
        city(Settlement2(), "Березовка", "д"),
        city(City(), "Иваново", "г"),
        street(City(), CityStreet(1), "Ленина"),
        street(City(), CityStreet(2), "Садовая"),
        street(City(), CityStreet(3), "Старая", "2020-01-01"),
        street(City(), CityStreet(4), "Мира"),
        street(Settlement1(), SettlementStreet(), "Центральная"),
        // Merged into Ленина: the reference says it is the same street.
        QStringLiteral("insert into street (city_id,street_id,name,sokr,street_npp,city_idm,street_idm) values "
                       "('%1','0005','Ленинская','ул',5,'%1','0001')")
            .arg(City()),
        sector(1, 0),
        sector(2, 0),
        sector(3, 1),
    });
}

// All statements share one transaction on Connection(): if any fails, the rest are skipped, Error
// gets the statement and the engine text, and the batch is rolled back, so nothing is kept in
// part.
bool TAddressFixture::Run(const QStringList &statements)
{
    TClassConnectionBase &c = Connection();
    for (const QString &sql : statements) {
        if (!c.Execute(sql)) {
            Error = sql + QStringLiteral("\n") + c.Errors().GetText();
            c.Rollback();
            return false;
        }
    }
    return c.Commit();
}

bool TAddressFixture::AddRows(int sector, const QStringList &rows)
{
    QStringList statements;
    for (const QString &row : rows) {
        // A row such as "37000001000 0001 12 а" gives city_id, street_id, an unquoted house 12 and
        // ind_house 'а'; a missing part comes out as an empty string.
        const QStringList parts = row.split(QLatin1Char(' '));
        statements << QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                                     "('%1',%2,'%3','%4',%5,'%6')")
                          .arg(Sector(sector))
                          .arg(kLpu)
                          .arg(parts.value(0), parts.value(1), parts.value(2), parts.value(3));
    }
    return Run(statements);
}

QStringList TAddressFixture::Rows(int sector)
{
    QStringList rows;
    TClassConnectionBase &c = Connection();
    if (!c.Execute(QStringLiteral("select city_id, street_id, cast(house as integer), ind_house from ma_addr where "
                                  "guid='%1'")
                       .arg(Sector(sector))))
        return {QStringLiteral("ERROR: ") + c.Errors().GetText()};
    TDataSet *data = c.DataSet();
    for (data->First(); !data->Eof(); data->Next()) {
        QString row = data->Fields(0).AsString() + QLatin1Char(' ') + data->Fields(1).AsString() + QLatin1Char(' ') +
                      data->Fields(2).AsString();
        // ind_house is appended only when it is not empty, so a row written without a letter reads
        // back as three parts, matching the AddRows input.
        if (!data->Fields(3).AsString().isEmpty())
            row += QLatin1Char(' ') + data->Fields(3).AsString();
        rows << row;
    }
    data->Close();
    // Sorting makes the result independent of the order the engine returns rows in.
    std::sort(rows.begin(), rows.end());
    return rows;
}

QString TAddressFixture::Value(const QString &sql)
{
    TClassConnectionBase &c = Connection();
    // A query that returns no rows counts as an error too, so "ERROR: " may come back with empty
    // engine text.
    if (!c.Execute(sql) || !c.DataSet() || c.DataSet()->IsEmpty())
        return QStringLiteral("ERROR: ") + c.Errors().GetText();
    c.DataSet()->First();
    const TField &field = c.DataSet()->Fields(0);
    // "<null>" keeps a NULL apart from an empty string value.
    const QString value = field.IsNull() ? QStringLiteral("<null>") : field.AsString();
    c.DataSet()->Close();
    return value;
}
