/*
 * Builds the registries' test database on top of the domain fixture and reads tables back as text.
 * Create inserts doctors, departments, sectors and addresses as SQL strings through the fixture's
 * Run. Rows turns a query's result into one string per row, and Everything joins the dumps of the
 * four working tables for before-and-after comparisons.
 */
#include "support/RegistryWorldUnit.h"

#include "database/DataSetUnit.h"

// The sector GUIDs differ only in their last digit, so ordering by guid lists them from kFirst to
// kForeign.
const QString TRegistryWorld::kFirst = QStringLiteral("{10000000-0000-0000-0000-000000000001}");
const QString TRegistryWorld::kSecond = QStringLiteral("{10000000-0000-0000-0000-000000000002}");
const QString TRegistryWorld::kChild = QStringLiteral("{10000000-0000-0000-0000-000000000003}");
const QString TRegistryWorld::kOther = QStringLiteral("{10000000-0000-0000-0000-000000000004}");
const QString TRegistryWorld::kForeign = QStringLiteral("{10000000-0000-0000-0000-000000000005}");
const QString TRegistryWorld::kDoctor = QStringLiteral("11223344595");
const QString TRegistryWorld::kNurse = QStringLiteral("12345678964");

bool TRegistryWorld::Create()
{
    // The base world comes first; when it fails, nothing of this one is inserted.
    if (!TDomainFixture::Create())
        return false;
    // The parameters come as (type, number), but the arg calls follow placeholders %1 to %8, so
    // number fills idsect and type fills sectype_id: sector(kFirst, kLpu, 1, 5, ...) gives
    // sectype_id 1 and idsect 5.
    auto sector = [](const QString &guid, int lpu, int type, int number, const QString &name, int atp,
                     const QString &doctor, const QString &dept) {
        return QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp,doct_ss,dept_id,"
                              "numexport,dateins) values ('%1',%2,%3,'%4',%5,%6,'%7','%8',0,current_timestamp)")
            .arg(guid)
            .arg(lpu)
            .arg(number)
            .arg(name)
            .arg(type)
            .arg(atp)
            .arg(doctor, dept);
    };
    auto address = [](const QString &guid, int lpu, int house) {
        // Every address lies on the fixture's Town() and TownStreet() with an empty ind_house;
        // only the guid, the institution and the house vary.
        return QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) "
                              "values ('%1',%2,'%3','%4',%5,'')")
            .arg(guid)
            .arg(lpu)
            .arg(Town(), TownStreet())
            .arg(house);
    };
    QStringList rows = {
        QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval) values "
                       "(5,'%1','ИВАНОВ','ПЕТР','ИВАНОВИЧ','1970-05-01',1)")
            .arg(kDoctor),
        QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval) values "
                       "(5,'%1','ПЕТРОВА','АННА','СЕРГЕЕВНА','1980-02-03',2)")
            .arg(kNurse),
        QStringLiteral("insert into ma_dept (lpunpp,dept_id,name) values (5,'1','Основное подразделение')"),
        QStringLiteral("insert into ma_dept (lpunpp,dept_id,name) values (5,'2','Детское отделение')"),
        sector(kFirst, kLpu, 1, 5, QStringLiteral("ТЕРАПИЯ 5"), 0, kDoctor, QStringLiteral("1")),
        sector(kSecond, kLpu, 1, 6, QStringLiteral("ТЕРАПИЯ 6"), 0, kDoctor, QStringLiteral("1")),
        sector(kChild, kLpu, 2, 1, QStringLiteral("ПЕДИАТРИЯ 1"), 1, kDoctor, QStringLiteral("2")),
        sector(kOther, kLpu, 2, 2, QStringLiteral("ПЕДИАТРИЯ 2"), 1, kNurse, QStringLiteral("2")),
        sector(kForeign, kClosedLpu, 1, 5, QStringLiteral("ЧУЖОЙ 5"), 0, kDoctor, QStringLiteral("1")),
    };
    // Houses 1 to 3 go to kFirst and 4 to 5 to kSecond; kChild gets house 6, kForeign gets house 1
    // of the closed institution, and kOther gets none.
    for (int house : {1, 2, 3})
        rows << address(kFirst, kLpu, house);
    for (int house : {4, 5})
        rows << address(kSecond, kLpu, house);
    rows << address(kChild, kLpu, 6) << address(kForeign, kClosedLpu, 1);
    return Run(rows);
}

QStringList TRegistryWorld::Rows(const QString &sql)
{
    QStringList rows;
    TClassConnectionBase &c = Connection();
    // A failed query gives a single "ERROR: " row with the connection's text, so a comparison
    // fails showing the cause rather than an empty list.
    if (!c.Execute(sql) || !c.DataSet())
        return {QStringLiteral("ERROR: ") + c.Errors().GetText()};
    TDataSet &data = *c.DataSet();
    for (data.First(); !data.Eof(); data.Next()) {
        QStringList cells;
        for (int i = 0; i < data.FieldCount(); ++i)
            cells << (data.Fields(i).IsNull() ? QStringLiteral("<null>") : data.Fields(i).AsString());
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList TRegistryWorld::Everything()
{
    // Each query orders its rows, so the joined list stays the same whenever the data does; Create
    // never fills defsect, so it reads "<null>".
    return Rows(QStringLiteral("select guid,lpunpp,idsect,namesect,sectype_id,atp,doct_ss,dept_id,defsect "
                               "from ma_sector order by guid")) +
           Rows(QStringLiteral("select guid,lpunpp,city_id,street_id,house from ma_addr order by 1,2,3,4,5")) +
           Rows(QStringLiteral("select lpunpp,ss,fam,im,ot,dr,kval from ma_doct order by 1,2")) +
           Rows(QStringLiteral("select lpunpp,dept_id,name from ma_dept order by 1,2"));
}
