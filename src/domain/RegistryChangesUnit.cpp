/*
 * Saves and deletes an institution's doctors, departments and sectors, each change run as one
 * transaction by RunInOneTransaction, which commits when every step succeeds and rolls back
 * otherwise. Before an existing row is updated, LockEditedRow compares the row's record version
 * with the one read when it was opened and locks it, so a row changed on another workplace is
 * reported rather than overwritten. When a doctor's or department's key or a sector's guid is
 * edited, a second step carries the new value into ma_sector or ma_addr in the same transaction.
 * Deletions clear or delete the dependent rows in the same way.
 */
#include "domain/RegistryChangesUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "domain/ClassMADeptUnit.h"
#include "domain/ClassMADoctorUnit.h"
#include "domain/ClassSectorUnit.h"
#include "foundation/CodecUnit.h"
#include "foundation/ExceptionsUnit.h"

namespace RegistryChanges {

namespace {

// A count of rows; -1 with the reason in errors.
int Count(TClassConnectionBase &connection, const QString &sql, const QVariantList &values, const QStringList &names,
          TClassErrorItem &errors)
{
    // A value that does not convert to an integer, such as a failed query or no row, gives -1 with
    // the connection's error lines copied.
    try {
        const QVariant value = connection.GetValueParams(values, names, sql);
        bool ok = false;
        const int count = value.toInt(&ok);
        if (ok)
            return count;
        errors.AddList(connection.Errors().Lines());
    } catch (const std::exception &e) {
        errors.Add(ExceptionText(e));
    }
    return -1;
}

// The edited row's check before its update; false (rolled back, with the
// reason in errors) when the update must not run.
bool StillAsLoaded(TClassConnectionBase &connection, const TEditedRow &row, TClassErrorItem &errors,
                   bool *changed = nullptr)
{
    // On Changed or Failed the transaction is rolled back, which releases anything it holds.
    // changed lets the caller tell a row changed elsewhere from an ordinary failure.
    const TRowState state = LockEditedRow(connection, row, errors);
    if (changed)
        *changed = state == TRowState::Changed;
    if (state == TRowState::Unchanged)
        return true;
    connection.Rollback();
    return false;
}

} // namespace

QString ChangedElsewhereText()
{
    return QStringLiteral("Запись изменена или удалена на другом рабочем месте\r\n"
                          "после того, как она была открыта здесь.\r\nВаши изменения НЕ сохранены.");
}

TRowState LockEditedRow(TClassConnectionBase &connection, const TEditedRow &row, TClassErrorItem &errors)
{
    // A negative version skips the check and the lock entirely and reports Unchanged.
    if (row.version < 0)
        return TRowState::Unchanged;
    try {
        // The version is compared before the lock is taken: the lock itself
        // writes a version of the row's own. The table name is the program's
        // own, never the user's.
        const QString sql = QStringLiteral("select 1 from ") + row.table + QStringLiteral(" where ") + row.where +
                            QStringLiteral(" and rdb$record_version=:qv_row_version with lock");
        if (!connection.ExecuteParams(row.values + QVariantList{row.version},
                                      row.names + QStringList{QStringLiteral("qv_row_version")}, sql)) {
            const QString reason = connection.Errors().GetText();
            // A lock conflict, as FirebirdApi::IsConflictMessage judges the error text, is
            // reported as a row changed elsewhere rather than as a failure.
            if (FirebirdApi::IsConflictMessage(reason)) {
                errors.Add(ChangedElsewhereText());
                return TRowState::Changed;
            }
            errors.AddList(connection.Errors().Lines());
            return TRowState::Failed;
        }
        const TDataSet *dataSet = connection.DataSet();
        // No row means the version differs or the row was deleted; both are reported with the same
        // text.
        const bool found = dataSet && !dataSet->IsEmpty();
        // Closing the result set does not release the lock: a Firebird row lock lasts until the
        // transaction commits or rolls back.
        connection.Close();
        if (found)
            return TRowState::Unchanged;
        errors.Add(ChangedElsewhereText());
        return TRowState::Changed;
    } catch (const std::exception &e) {
        errors.Add(ExceptionText(e));
        return TRowState::Failed;
    }
}

// Returns the row's current record version, or -1 when the query fails, finds no row or throws.
qint64 CurrentRowVersion(TClassConnectionBase &connection, const TEditedRow &row)
{
    try {
        const QString sql =
            QStringLiteral("select rdb$record_version from ") + row.table + QStringLiteral(" where ") + row.where;
        if (!connection.ExecuteParams(row.values, row.names, sql))
            return -1;
        TDataSet *dataSet = connection.DataSet();
        qint64 current = -1;
        if (dataSet && !dataSet->IsEmpty()) {
            dataSet->First();
            current = dataSet->Fields(0).Value().toLongLong();
        }
        connection.Close();
        return current;
    } catch (const std::exception &) {
        return -1;
    }
}

bool RunInOneTransaction(TClassConnectionBase &connection, const QList<TStep> &steps, TClassErrorItem &errors,
                         int *failedStep, QList<int> *rowsChanged)
{
    if (failedStep)
        *failedStep = -1;
    if (rowsChanged)
        rowsChanged->clear();
    int index = 0;
    try {
        for (; index < steps.size(); ++index) {
            const TStep &step = steps.at(index);
            // Steps without parameter names run directly; the others bind their values by name.
            const bool ok = step.names.isEmpty() ? connection.ExecuteDirect(step.sql)
                                                 : connection.ExecuteParams(step.values, step.names, step.sql);
            if (!ok) {
                errors.AddList(connection.Errors().Lines());
                break;
            }
            if (rowsChanged)
                rowsChanged->append(connection.RecordCount(false));
        }
    } catch (const std::exception &e) {
        errors.Add(ExceptionText(e));
    }
    // Commit happens only when every step ran, which includes an empty list. A failed step leaves
    // index at that step, and a failed commit leaves it at steps.size(); either way failedStep
    // receives it and the transaction is rolled back.
    if (index == steps.size()) {
        if (connection.Commit())
            return true;
        errors.Add(QStringLiteral("Не удалось сохранить изменения (commit).\r\n") + connection.Errors().GetText());
    }
    if (failedStep)
        *failedStep = index;
    connection.Rollback();
    return false;
}

QString UnrepresentableMessage(const QList<QPair<QString, QString>> &fields)
{
    // Each pair is (field caption, text). The first text that cannot be encoded in CP1251 yields a
    // message naming its caption; an empty string means every text fits.
    for (const auto &field : fields)
        if (!Codec::Representable("CP1251", field.second))
            return QStringLiteral("В поле \"") + field.first +
                   QStringLiteral("\" есть знаки, которых нет в кодировке Windows-1251.\r\n"
                                  "База данных не может их сохранить: замените или удалите их.");
    return QString();
}

bool SaveDoctor(TClassConnectionBase &connection, const TClassMADoctor &doctor, bool isNew, TClassErrorItem &errors,
                bool *changedElsewhere)
{
    if (changedElsewhere)
        *changedElsewhere = false;
    // An empty statement from the doctor means nothing to save, and no lock is taken.
    const QString statement = doctor.BuildSaveStatement(isNew ? QStringLiteral("insert") : QStringLiteral("update"));
    if (statement.isEmpty()) {
        errors.Add(QStringLiteral("Нет данных врача для сохранения."));
        return false;
    }
    // The version check uses OldKey, the key as loaded, because ss itself may have been edited.
    if (!isNew && !StillAsLoaded(connection,
                                 {QStringLiteral("ma_doct"),
                                  QStringLiteral("lpunpp=:lpunpp and ss=:ss"),
                                  {doctor.Lpu().CodeAsInt(), doctor.OldKey},
                                  {QStringLiteral("lpunpp"), QStringLiteral("ss")},
                                  doctor.RowVersion},
                                 errors, changedElsewhere))
        return false;
    QList<TStep> steps{{statement, {}, {}}};
    // When ss was edited, sectors that pointed at the old ss are moved to the new one in the same
    // transaction.
    if (!isNew && doctor.ss() != doctor.OldKey)
        steps.append({QStringLiteral("update ma_sector set doct_ss=:n_ss where lpunpp=:lpunpp and doct_ss=:o_ss"),
                      {doctor.ss(), doctor.Lpu().CodeAsInt(), doctor.OldKey},
                      {QStringLiteral("n_ss"), QStringLiteral("lpunpp"), QStringLiteral("o_ss")}});
    return RunInOneTransaction(connection, steps, errors);
}

bool DeleteDoctor(TClassConnectionBase &connection, int lpuCode, const QString &ss, TClassErrorItem &errors)
{
    const QStringList names{QStringLiteral("lpunpp"), QStringLiteral("ss")};
    // The doctor's sectors are kept and unlinked (doct_ss null), not deleted.
    return RunInOneTransaction(
        connection,
        {{QStringLiteral("delete from ma_doct where lpunpp=:lpunpp and ss=:ss"), {lpuCode, ss}, names},
         {QStringLiteral("update ma_sector set doct_ss=null where lpunpp=:lpunpp and doct_ss=:ss"),
          {lpuCode, ss},
          names}},
        errors);
}

bool SaveDept(TClassConnectionBase &connection, const TClassMADept &dept, bool isNew, TClassErrorItem &errors,
              bool *changedElsewhere)
{
    if (changedElsewhere)
        *changedElsewhere = false;
    const QString statement = dept.BuildSaveStatement(isNew ? QStringLiteral("insert") : QStringLiteral("update"));
    if (statement.isEmpty()) {
        errors.Add(QStringLiteral("Нет данных подразделения для сохранения."));
        return false;
    }
    // Same flow as SaveDoctor: lock by the department key as loaded, then save.
    if (!isNew && !StillAsLoaded(connection,
                                 {QStringLiteral("ma_dept"),
                                  QStringLiteral("lpunpp=:lpunpp and dept_id=:dept_id"),
                                  {dept.Lpu().CodeAsInt(), dept.OldKey},
                                  {QStringLiteral("lpunpp"), QStringLiteral("dept_id")},
                                  dept.RowVersion},
                                 errors, changedElsewhere))
        return false;
    QList<TStep> steps{{statement, {}, {}}};
    // An edited dept_id is carried into ma_sector in the same transaction.
    if (!isNew && dept.dept_id != dept.OldKey)
        steps.append(
            {QStringLiteral("update ma_sector set dept_id=:n_dept_id where lpunpp=:lpunpp and dept_id=:o_dept_id"),
             {dept.dept_id, dept.Lpu().CodeAsInt(), dept.OldKey},
             {QStringLiteral("n_dept_id"), QStringLiteral("lpunpp"), QStringLiteral("o_dept_id")}});
    return RunInOneTransaction(connection, steps, errors);
}

bool DeleteDept(TClassConnectionBase &connection, int lpuCode, const QString &deptId, TClassErrorItem &errors)
{
    const QStringList names{QStringLiteral("lpunpp"), QStringLiteral("dept_id")};
    // Sectors of a deleted department stay, with dept_id cleared.
    return RunInOneTransaction(
        connection,
        {{QStringLiteral("delete from ma_dept where lpunpp=:lpunpp and dept_id=:dept_id"), {lpuCode, deptId}, names},
         {QStringLiteral("update ma_sector set dept_id=null where lpunpp=:lpunpp and dept_id=:dept_id"),
          {lpuCode, deptId},
          names}},
        errors);
}

int SectorsOfDoctor(TClassConnectionBase &connection, int lpuCode, const QString &ss, TClassErrorItem &errors)
{
    // -1 on failure, with the reason in errors.
    return Count(connection, QStringLiteral("select count(*) from ma_sector where lpunpp=:lpunpp and doct_ss=:ss"),
                 {lpuCode, ss}, {QStringLiteral("lpunpp"), QStringLiteral("ss")}, errors);
}

int SectorsOfDept(TClassConnectionBase &connection, int lpuCode, const QString &deptId, TClassErrorItem &errors)
{
    return Count(connection, QStringLiteral("select count(*) from ma_sector where lpunpp=:lpunpp and dept_id=:dept_id"),
                 {lpuCode, deptId}, {QStringLiteral("lpunpp"), QStringLiteral("dept_id")}, errors);
}

TEditedRow EditedSector(const TClassSector &sector)
{
    // The sector is found by OldKey, its guid as loaded, so an edited guid still locks the stored
    // row.
    return {QStringLiteral("ma_sector"),
            QStringLiteral("guid=:guid"),
            {sector.OldKey},
            {QStringLiteral("guid")},
            sector.RowVersion};
}

TSectorSave SaveSector(TClassConnectionBase &connection, const TClassSector &sector, bool isNew,
                       TClassErrorItem &errors)
{
    const QString statement = sector.BuildSaveStatement(isNew ? QStringLiteral("insert") : QStringLiteral("update"));
    if (statement.isEmpty()) {
        errors.Add(QStringLiteral("Нет данных участка для сохранения."));
        return TSectorSave::SectorFailed;
    }
    if (!isNew) {
        bool changed = false;
        // changed tells a row changed elsewhere apart from an ordinary failure of the check.
        if (!StillAsLoaded(connection, EditedSector(sector), errors, &changed))
            return changed ? TSectorSave::ChangedElsewhere : TSectorSave::SectorFailed;
    }
    // The unique key would refuse it anyway; asking first lets the user
    // read why instead of the engine's words.
    const int others = Count(
        connection,
        QStringLiteral("select count(*) from ma_sector where lpunpp=:lpunpp and "
                       "sectype_id=:sectype_id and idsect=:idsect and guid<>:guid"),
        {sector.Lpu().CodeAsInt(), sector.SectorType().sectype_id.toInt(), sector.idsect,
         isNew ? sector.guid : sector.OldKey},
        {QStringLiteral("lpunpp"), QStringLiteral("sectype_id"), QStringLiteral("idsect"), QStringLiteral("guid")},
        errors);
    // Rolling back releases the lock that StillAsLoaded took on the edited row.
    if (others > 0) {
        connection.Rollback();
        errors.Add(QStringLiteral("В ЛПУ уже есть участок этого типа с номером ") + QString::number(sector.idsect) +
                   QLatin1Char('.'));
        return TSectorSave::Duplicate;
    }
    QList<TStep> steps{{statement, {}, {}}};
    // The sector "moves" when its edited guid, trimmed and uppercased, differs from OldKey; its
    // addresses then follow to the new guid in the same transaction.
    const bool moves = !isNew && sector.guid.trimmed().toUpper() != sector.OldKey;
    if (moves)
        steps.append({QStringLiteral("update ma_addr t set t.guid=:new_guid where t.guid=:old_guid"),
                      {sector.guid.trimmed().toUpper(), sector.OldKey},
                      {QStringLiteral("new_guid"), QStringLiteral("old_guid")}});
    int failed = -1;
    if (RunInOneTransaction(connection, steps, errors, &failed))
        return TSectorSave::Saved;
    // A failed step index of 1 is reported as AddressesFailed and any other as SectorFailed.
    return failed == 1 ? TSectorSave::AddressesFailed : TSectorSave::SectorFailed;
}

int DeleteSectors(TClassConnectionBase &connection, const QStringList &guids, TClassErrorItem &errors)
{
    // An empty list runs nothing and reports 0 sectors deleted.
    if (guids.isEmpty())
        return 0;
    QList<TStep> steps;
    // Each guid adds two steps, the addresses first and then the sector, and any failure rolls
    // back every guid.
    for (const QString &guid : guids) {
        steps.append({QStringLiteral("delete from ma_addr where guid=:guid"), {guid}, {QStringLiteral("guid")}});
        steps.append({QStringLiteral("delete from ma_sector where guid=:guid"), {guid}, {QStringLiteral("guid")}});
    }
    QList<int> rows;
    if (!RunInOneTransaction(connection, steps, errors, nullptr, &rows))
        return -1;
    int sectors = 0;
    // The odd indexes hold the sector deletes. For example, guids A and B give rows [addrA, 1,
    // addrB, 1], which sum to 2.
    for (int i = 1; i < rows.size(); i += 2)
        sectors += rows.at(i);
    return sectors;
}

} // namespace RegistryChanges
