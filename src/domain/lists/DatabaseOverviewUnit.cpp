/*
 * Reads what concerns the database as a whole: a per-institution summary for a grid, counts of
 * sectors and applications, and version texts. Every count goes through one helper, which reports
 * failure as -1 from the connection's error list. The engine look-up reads two fields from one
 * statement and closes the data set afterwards.
 */
#include "domain/lists/DatabaseOverviewUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"

namespace DatabaseOverview {

namespace {

// Failure is decided from the connection's error count rather than from the value. A null value
// would turn into 0 and look like an empty table.
int Count(TClassConnectionBase &connection, const QString &sql, const QVariantList &values = {},
          const QStringList &names = {})
{
    const QVariant value = connection.GetValueParams(values, names, sql);
    if (connection.Errors().Count() > 0)
        return -1;
    return value.toInt();
}

} // namespace

TGridSql Institutions()
{
    // The second branch of the union lists codes that have applications but no sectors. Its zeros
    // are cast to bigint to match the types of the count(*) columns above. Both branches fall back
    // to a fixed text when lpu has no row for the code. The outer "where 1=1" lets the grid append
    // " and ..." conditions.
    return {QStringLiteral(
                "select * from (select s.lpunpp, coalesce((select l.name from lpu l where l.npp=s.lpunpp),"
                "'Отсутствует справочник ЛПУ!!!') namelpu, count(*) cntsect, "
                "(select count(*) from ma_doct d where d.lpunpp=s.lpunpp) cntdoct, "
                "(select count(*) from ma_dept d where d.lpunpp=s.lpunpp) cntdept, "
                "(select count(*) from ma_addr a where a.lpunpp=s.lpunpp) cntaddr, "
                "(select count(*) from ma_appl a where a.lpunpp=s.lpunpp) cntappl "
                "from ma_sector s group by s.lpunpp "
                "union all "
                "select a.lpunpp, coalesce((select l.name from lpu l where l.npp=a.lpunpp),'Отсутствует справочник "
                "ЛПУ!!!'), cast(0 as bigint), cast(0 as bigint), cast(0 as bigint), cast(0 as bigint), count(*) "
                "from ma_appl a where not exists (select 1 from ma_sector s where s.lpunpp=a.lpunpp) group by a.lpunpp"
                ") t where 1=1"),
            {}};
}

QString InstitutionsOrder()
{
    // The name is that of the outer select's column.
    return QStringLiteral("lpunpp");
}

int SectorCount(TClassConnectionBase &connection)
{
    return Count(connection, QStringLiteral("select count(*) from ma_sector"));
}

int SectorCount(TClassConnectionBase &connection, int lpuCode)
{
    return Count(connection, QStringLiteral("select count(*) from ma_sector where lpunpp=:lpunpp"), {lpuCode},
                 {QStringLiteral("lpunpp")});
}

int ApplicationCount(TClassConnectionBase &connection)
{
    return Count(connection, QStringLiteral("select count(*) from ma_appl"));
}

QString DatabaseVersion(TClassConnectionBase &connection)
{
    return connection.GetValue(QStringLiteral("select val_str from dbset where name='VERSION'")).toString();
}

// Reads the Firebird engine version and the remote protocol of the current attachment from
// mon$attachments. It returns false before touching the outputs when the statement fails or yields
// no row.
bool EngineOfAttachment(TClassConnectionBase &connection, QString &version, QString &protocol)
{
    if (!connection.Execute(QStringLiteral("select rdb$get_context('SYSTEM','ENGINE_VERSION'), a.mon$remote_protocol "
                                           "from mon$attachments a where a.mon$attachment_id=current_connection")) ||
        !connection.DataSet() || connection.DataSet()->IsEmpty())
        return false;
    version = connection.GetFieldValue(0).toString().trimmed();
    protocol = connection.GetFieldValue(1).toString().trimmed();
    connection.DataSet()->Close();
    return true;
}

} // namespace DatabaseOverview
