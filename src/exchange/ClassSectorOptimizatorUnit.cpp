/*
 * Counts problems in an institution's sectors through SQL count queries with the institution's
 * code bound as :lpunpp. The institution object shares this object's connection and gets a query
 * index derived from this object's own. CheckSectors runs the fixed checks and adds a finding line
 * per check that counts anything. CountIntersections and CountDeletedAddresses return a single
 * count, or show an error box and return -1.
 */
#include "exchange/ClassSectorOptimizatorUnit.h"

#include "foundation/ClassCFDialogUnit.h"

namespace {

// Name of the parameter every query here uses; Count binds the institution's code to it.
const QString kLpuParam = QStringLiteral("lpunpp");

// One check: a query returning a single count of offending sectors, and the line added to Errors()
// when that count is above zero.
struct TSectorCheck {
    const char *sql;
    const char *finding;
};

// clang-format off
const TSectorCheck kChecks[] = {
    {"select count(*) from ma_sector t where t.lpunpp=:lpunpp and coalesce(t.doct_ss,'')=''",
     "[DD].[C2].[Не все участки имеют привязку к врачам.]"},
    {"select count(*) from ma_sector t where t.lpunpp=:lpunpp and coalesce(t.dept_id,'')=''",
     "[DD].[C3].[Не все участки имеют привязку к подразделениям.]"},
    {"select count(*) from ma_sector t where t.lpunpp=:lpunpp and coalesce(t.doct_ss,'')<>'' and not exists "
     "(select * from ma_doct d where t.lpunpp=d.lpunpp and t.doct_ss=d.ss)",
     "[DD].[C4].[Привязанный к участку СНИЛС отсутствует в реестре врачей.]"},
    {"select count(*) from ma_sector t where t.lpunpp=:lpunpp and coalesce(t.dept_id,'')<>'' and not exists "
     "(select * from ma_dept d where t.lpunpp=d.lpunpp and t.dept_id=d.dept_id)",
     "[DD].[C5].[Привязанный к участку код подразд-я отсутствует в реестре подразд-ий.]"},
};
// clang-format on

} // namespace

// m_lpu is created in the initialiser list because SetQueryIndex and SetConnection below forward
// to it.
TClassSectorOptimizator::TClassSectorOptimizator(TComponent *connection) : m_lpu(MakeObject<TClassLpu>())
{
    SetVersion(QStringLiteral("TClassSectorOptimizator"), QStringLiteral("1.0.0.6"),
               QStringLiteral("17.04.2012\\20.07.2016"));
    SetQueryIndex(0);
    if (connection)
        SetConnection(connection);
}

TClassSectorOptimizator::~TClassSectorOptimizator() = default;

// Keeps the institution on the same connection, so its code is read through the database the
// checks query.
void TClassSectorOptimizator::SetConnection(TComponent *component)
{
    TClassBaseDB::SetConnection(component);
    m_lpu->SetConnection(component);
}

void TClassSectorOptimizator::SetQueryIndex(int index)
{
    TClassBaseDB::SetQueryIndex(index);
    // The checks need the institution's own row only, not its territory.
    m_lpu->SetQueryIndex(index == 0 ? 1 : 0);
}

// Gives nothing when there is no connection, the query fails, returns no row or no column, or
// throws; on a failed query the connection's error lines are copied.
std::optional<int> TClassSectorOptimizator::Count(const QString &sql)
{
    TClassConnectionBase *connection = Connection();
    if (!connection) {
        Errors().Add(QStringLiteral("Нет соединения с базой данных."));
        return std::nullopt;
    }
    try {
        connection->SetSQL(sql);
        connection->SetParamValue(m_lpu->CodeAsInt(), kLpuParam);
        const bool ok = connection->Execute();
        TDataSet *data = connection->DataSet();
        if (!ok || !data || data->IsEmpty() || data->FieldCount() == 0) {
            Errors().AddList(connection->Errors().Lines());
            return std::nullopt;
        }
        data->First();
        // The first field of the first row is the count; the connection is closed only after a
        // successful read.
        const int count = data->Fields(0).AsInteger();
        connection->Close();
        return count;
    } catch (const std::exception &e) {
        Errors().Add(ExceptionText(e));
        return std::nullopt;
    }
}

bool TClassSectorOptimizator::CheckSectors()
{
    Messages.Clear();
    if (m_lpu->IsEmpty()) {
        Errors().Add(QStringLiteral("[DD].[C1].[Не указан код ЛПУ.]"));
        return false;
    }
    // A check whose query fails adds the connection's errors instead of its finding, and the
    // remaining checks still run. For example, with C2 and C4 counting rows, Errors() gets those
    // two lines.
    for (const TSectorCheck &check : kChecks) {
        const std::optional<int> count = Count(QString::fromUtf8(check.sql));
        if (count && *count > 0)
            Errors().Add(QString::fromUtf8(check.finding));
    }
    return false;
}

int TClassSectorOptimizator::CountOrBox(const QString &sql, const QString &failure)
{
    // With no institution the query is not run at all and the failure box is shown.
    const std::optional<int> count = m_lpu->IsEmpty() ? std::nullopt : Count(sql);
    if (count)
        return *count;
    TClassCFDialog::ShowErrorBox(failure, QStringLiteral("Ошибка"));
    Errors().Add(failure);
    return -1;
}

int TClassSectorOptimizator::CountIntersections()
{
    return CountOrBox(QStringLiteral("select count(*) cnt from ma_cscross_v t where t.lpunpp= :lpunpp"),
                      QStringLiteral("Не удалось вычислить пересечения адресов!"));
}

int TClassSectorOptimizator::CountDeletedAddresses()
{
    // Every address of the institution counts, whatever the mode of its
    // sector: "1=1" stands where the view's users filter by umode.
    const QString sql = QStringLiteral("select count(*) cnt from ma_csdel_v t where 1=1 and t.lpunpp= :lpunpp");
    return CountOrBox(sql, QStringLiteral("Не удалось вычислить удаленные н.п.\\улицы!"));
}
