/*
 * Builds a list's SQL statement from parts and finds rows again by the texts of their key fields.
 * Conditions pass through ConditionText so each is kept with one blank on both sides; Statement
 * joins the filter, numbered parts and named conditions either at the end of the base statement or
 * in place of WhereMarker, then appends the order clause. Keys are compared as VariantText renders
 * cell values, the same text RowKeys produces, so keys saved from one result can be matched in the
 * next. Locate and ExecForRows clear m_errors first and report failures through it alongside -1 or
 * a partial count.
 */
#include "database/GridQueryUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "foundation/ExceptionsUnit.h"

#include <algorithm>

namespace {

// Put before the exception text when fetching fails inside Locate.
const QString kFetchLeadIn = QStringLiteral("Ошибка при выборке записей. TGridQuery.Locate\r\n");

// Blanks around a condition keep it apart from whatever it is glued to.
QString ConditionText(const QString &condition)
{
    // Example: "a = 1" becomes " a = 1 "; a blank condition becomes empty so it adds nothing to
    // the statement.
    const QString trimmed = condition.trimmed();
    return trimmed.isEmpty() ? QString() : QLatin1Char(' ') + trimmed + QLatin1Char(' ');
}

} // namespace

// --- statement parts ----------------------------------------------------------

void TGridQuery::SetWhereFilter(const QString &condition)
{
    WhereFilter = ConditionText(condition);
}

bool TGridQuery::SetWherePart(int index, const QString &condition)
{
    if (index < 0)
        return false;
    // Example: SetWherePart(3, ...) on a two-part list appends empty parts at 2 and 3, then fills
    // 3; empty parts join to nothing.
    while (WhereParts.size() <= index)
        WhereParts.append(QString());
    WhereParts[index] = ConditionText(condition);
    return true;
}

bool TGridQuery::ClearWhereParts(const QList<int> &indices)
{
    if (WhereParts.isEmpty())
        return false;
    // -1 anywhere in the list wins over the other indices; otherwise cleared parts keep their
    // slot, so part numbers stay stable.
    if (indices.contains(-1)) {
        WhereParts.clear();
    } else {
        for (const int i : indices)
            if (i >= 0 && i < WhereParts.size())
                WhereParts[i].clear();
    }
    return true;
}

void TGridQuery::SetCondition(const QString &name, const TGridSql &condition)
{
    // Named conditions keep first-set order: replacing one leaves it in place, an empty condition
    // removes it, a new name goes to the end.
    for (qsizetype i = 0; i < m_conditions.size(); ++i) {
        if (m_conditions.at(i).first != name)
            continue;
        if (condition.IsEmpty())
            m_conditions.removeAt(i);
        else
            m_conditions[i].second = {ConditionText(condition.Text), condition.Values};
        return;
    }
    if (!condition.IsEmpty())
        m_conditions.append({name, {ConditionText(condition.Text), condition.Values}});
}

TGridSql TGridQuery::Condition(const QString &name) const
{
    for (const auto &condition : m_conditions)
        if (condition.first == name)
            return condition.second;
    return {};
}

QString TGridQuery::WhereStatementAll() const
{
    QString all = WhereParts.join(QString());
    for (const auto &condition : m_conditions)
        all += condition.second.Text;
    return all;
}

QVariantMap TGridQuery::Values() const
{
    // QVariantMap::insert overwrites equal keys, so a condition's parameter replaces a base value
    // of the same name and later conditions win over earlier ones.
    QVariantMap values = m_baseValues;
    for (const auto &condition : m_conditions)
        values.insert(condition.second.Values);
    return values;
}

void TGridQuery::SetOrderBy(const QString &columns)
{
    // The columns go in as given; only a blank text drops the clause.
    OrderBy = columns.trimmed().isEmpty() ? QString() : QStringLiteral(" order by ") + columns;
}

QString TGridQuery::Statement() const
{
    // WhereFilter comes before the numbered parts and named conditions.
    const QString conditions = WhereFilter + WhereStatementAll();
    if (WhereMarker.isEmpty())
        return m_baseSql + conditions + OrderBy;
    // QString::replace changes every occurrence of the marker, so each union branch gets the same
    // conditions; working on a copy keeps m_baseSql intact.
    return QString(m_baseSql).replace(WhereMarker, conditions) + OrderBy;
}

// --- key fields -----------------------------------------------------------------

void TGridQuery::SetKeyFields(const QStringList &names)
{
    // m_keyCount is what the other methods check; m_keyFieldList is an upper-cased, trimmed copy,
    // e.g. {"id", " Name"} gives "ID;NAME".
    m_keyFields = names;
    m_keyCount = static_cast<int>(names.size());
    QStringList upper;
    for (const QString &n : names)
        upper.append(n.trimmed().toUpper());
    m_keyFieldList = upper.join(QLatin1Char(';'));
}

// --- rows -------------------------------------------------------------------------

QStringList TGridQuery::RowKeys(const TDataSet &dataSet, int row) const
{
    // Cells are read by row index, not through the current row; a missing key field gives an empty
    // list rather than a partial one.
    QStringList keys;
    for (const QString &name : m_keyFields) {
        const TField *field = dataSet.FindField(name);
        if (!field)
            return {};
        keys.append(VariantText(dataSet.CellValue(row, field->Index())));
    }
    return keys;
}

void TGridQuery::SaveKeys(const TDataSet &dataSet)
{
    if (m_keyCount <= 0 || !dataSet.Active() || dataSet.IsEmpty())
        return;
    // RecNo is 1-based, so one is taken off to get the row index passed to RowKeys.
    SavedKeys = RowKeys(dataSet, dataSet.RecNo() - 1);
}

bool TGridQuery::SetSavedKeys(const QStringList &keyValues)
{
    if (keyValues.size() != m_keyCount)
        return false;
    SavedKeys = keyValues;
    return true;
}

void TGridQuery::NoteRow(const TDataSet &dataSet)
{
    if (m_keyCount <= 0 || !dataSet.Active() || dataSet.IsEmpty())
        return;
    // Same keys as SaveKeys but kept aside; SaveNotedRow later turns them into SavedKeys.
    m_notedKeys = RowKeys(dataSet, dataSet.RecNo() - 1);
    m_haveNotedKeys = true;
}

void TGridQuery::SaveNotedRow()
{
    // The note is forgotten even when nothing was promoted, so one note serves at most once.
    if (m_keyCount > 0 && m_haveNotedKeys)
        SavedKeys = m_notedKeys;
    ForgetNotedRow();
}

void TGridQuery::ForgetNotedRow()
{
    m_notedKeys.clear();
    m_haveNotedKeys = false;
}

int TGridQuery::Locate(TDataSet &dataSet, const QStringList &values, int pageSize)
{
    m_errors.Clear();
    if (m_keyCount <= 0 || values.size() != m_keyCount || !dataSet.Active())
        return -1;
    std::vector<int> fields;
    // Key columns are resolved once before the scan, so the loop compares cells directly.
    for (const QString &name : std::as_const(m_keyFields)) {
        const TField *field = dataSet.FindField(name);
        if (!field)
            return -1;
        fields.push_back(field->Index());
    }
    // A page size below 1 is raised to 1 so each fetch round can bring a row.
    const int page = std::max(1, pageSize);
    try {
        for (int row = 0;; ++row) {
            // Rows are fetched only when the scan reaches the buffer's end; e.g. with 100 rows
            // held and pageSize 50, a match at row 120 costs one fetch of up to 50 rows. An
            // exhausted source or an empty fetch gives -1.
            while (row >= dataSet.RecordCount()) {
                if (dataSet.AllFetched() || dataSet.FetchRows(page) == 0)
                    return -1;
            }
            bool same = true;
            for (size_t k = 0; k < fields.size() && same; ++k)
                same = VariantText(dataSet.CellValue(row, fields[k])) == values[static_cast<int>(k)];
            if (same)
                return row;
        }
    } catch (const std::exception &e) {
        m_errors.Add(kFetchLeadIn + ExceptionText(e));
        return -1;
    }
}

// --- work on chosen rows ---------------------------------------------------------------

int TGridQuery::ExecForRows(TClassConnectionBase &exec, const TDataSet &dataSet, const std::vector<int> &rows,
                            const QStringList &statements)
{
    m_errors.Clear();
    m_failedStatement.clear();
    if (rows.empty())
        return 0;
    // An empty row list returns 0 before the key check, even with no key fields.
    if (m_keyCount == 0)
        return -1;
    std::vector<int> keys;
    for (const QString &name : std::as_const(m_keyFields))
        keys.push_back(dataSet.FieldByName(name).Index());
    int total = 0;
    for (const int row : rows) {
        for (const QString &statement : statements) {
            bool done = false;
            try {
                exec.SetSQL(statement);
                for (size_t k = 0; k < keys.size(); ++k) {
                    // Parameter names are the trimmed key names; a statement that does not name a
                    // key leaves it unbound.
                    const QString name = m_keyFields[static_cast<int>(k)].trimmed();
                    if (exec.ParamExists(name))
                        exec.SetParamValue(dataSet.CellValue(row, keys[k]), name);
                }
                done = exec.Execute();
            } catch (const std::exception &e) {
                // The exception goes into the connection's own error list so that, like a false
                // Execute, it is copied into m_errors below.
                exec.Errors().Add(ExceptionText(e));
            }
            if (!done) {
                m_failedStatement = statement;
                m_errors.Assign(&exec.Errors());
                return total;
            }
            // A negative RecordCount from the connection counts as 0.
            total += std::max(0, exec.RecordCount());
        }
    }
    return total;
}

void TGridQuery::Clear()
{
    m_baseSql.clear();
    m_baseValues.clear();
    WhereFilter.clear();
    WhereParts.clear();
    m_conditions.clear();
    OrderBy.clear();
    SavedKeys.clear();
    // Goes through SetKeyFields so the count and the joined list are reset with the names.
    SetKeyFields({});
    ForgetNotedRow();
    m_failedStatement.clear();
    m_errors.Clear();
}
