/*
 * Lists institutions from either the lpu table or the lpu_v view and looks single values up in
 * lpu. The source argument selects the statement text and the column names that differ between the
 * two. Every look-up goes through Value, which has three outcomes: nullopt for a failed statement,
 * an empty text for no row or a null, otherwise the text. Callers can therefore tell a failure
 * from an absence.
 */
#include "domain/lists/LpuTreeUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/SqlLiteralUnit.h"
#include "foundation/ExceptionsUnit.h"

namespace LpuTree {

namespace {

// The first column of the first row; empty text without rows or for null.
std::optional<QString> Value(TClassConnectionBase &connection, const QString &sql, const QVariantList &values,
                             const QStringList &names)
{
    // A thrown exception is recorded among the connection's errors. The caller then sees it as
    // nullopt, like any other failed statement.
    try {
        if (!connection.ExecuteParams(values, names, sql))
            return std::nullopt;
        TDataSet *rows = connection.DataSet();
        // An inactive data set counts as "no value", the same as an empty one.
        if (!rows || !rows->Active() || rows->IsEmpty() || rows->Fields(0).IsNull())
            return QString();
        return rows->Fields(0).AsString();
    } catch (const std::exception &e) {
        connection.Errors().Add(ExceptionText(e));
        return std::nullopt;
    }
}

} // namespace

TGridSql Institutions(int source)
{
    // The table's fomc and adress are aliased as foms and addr, the names the view uses. terrname
    // comes from the parent row, found through nppprev.
    if (source == kTable)
        return {QStringLiteral(
                    "select (select l2.name from lpu l2 where l2.npp=l.nppprev) terrname ,l.npp,l.name, l.nppprev, "
                    "l.nppprev2, l.namefull, l.nameshort, l.fomc foms,l.master ,l.okato, l.ogrn, l.phone, l.adress "
                    "addr,l.skor_mp,l.date_end ,case when l.date_end is not null then 'clRed' end colorfont from lpu l "
                    "where 1=1"),
                {}};
    return {QStringLiteral("select l.terrname,l.name, l.npp, l.nppprev, l.nppprev2, l.namefull, l.nameshort, l.foms, "
                           "l.master ,l.okato, l.ogrn, l.phone, l.addr,l.skor_mp,l.date_end ,case when l.date_end is "
                           "not null then 'clRed' end colorfont from lpu_v l where 1=1"),
            {}};
}

QString InstitutionsOrder()
{
    // The order is a column position, not a name: the third selected column of whichever statement
    // runs.
    return QStringLiteral("3");
}

TGridSql SameLevelAs(int source, int npp)
{
    const QString table = source == kTable ? QStringLiteral("lpu") : QStringLiteral("lpu_v");
    // A level is the pair nppprev and nppprev2 joined with "-", so 5 and 27 become "5-27". When no
    // row has code npp, the subquery is null and no row matches.
    return {QStringLiteral(" and l.nppprev||'-'||l.nppprev2=(select l2.nppprev||'-'||l2.nppprev2 from %1 l2 where "
                           "l2.npp=:level_npp)")
                .arg(table),
            {{QStringLiteral("level_npp"), npp}}};
}

TGridSql InFundSystem(int source)
{
    // nppprev2 of 0 or 27, or a fund flag of 1, admits a row; a null flag counts as 0. The flag
    // column is fomc in the table and foms in the view.
    if (source == kTable)
        return {QStringLiteral(" and ((l.nppprev2 in (0,27)) or coalesce(l.fomc,0)=1)"), {}};
    return {QStringLiteral(" and ((l.nppprev2 in (0,27)) or coalesce(l.foms,0)=1)"), {}};
}

std::optional<QString> Name(TClassConnectionBase &connection, int npp)
{
    return Value(connection, QStringLiteral("select name from lpu where npp=:npp"), {npp}, {QStringLiteral("npp")});
}

std::optional<QString> FirstMatching(TClassConnectionBase &connection, int source, TMatch match,
                                     const QStringList &words)
{
    // min over no matching rows is null, which Value turns into an empty text.
    const QString column = match == TMatch::Name ? QStringLiteral("name")
                           : source == kTable    ? QStringLiteral("adress")
                                                 : QStringLiteral("addr");
    return Value(connection,
                 QStringLiteral(
                     "select min(l.npp) from lpu l where upper(l.%1) like cast(:pattern as varchar(1000)) escape '\\'")
                     .arg(column),
                 {SqlLiteral::LikeContaining(words)}, {QStringLiteral("pattern")});
}

std::optional<int> ChildCount(TClassConnectionBase &connection, int npp)
{
    // The count comes back as text through Value and is turned into an int only after a successful
    // statement.
    const std::optional<QString> count = Value(
        connection, QStringLiteral("select count(*) from lpu where nppprev=:npp"), {npp}, {QStringLiteral("npp")});
    if (!count)
        return std::nullopt;
    return count->toInt();
}

std::optional<QString> FirstChild(TClassConnectionBase &connection, int npp)
{
    // With no children, min is null, so the result is an empty text rather than nullopt.
    return Value(connection, QStringLiteral("select min(npp) from lpu where nppprev=:npp"), {npp},
                 {QStringLiteral("npp")});
}

} // namespace LpuTree
