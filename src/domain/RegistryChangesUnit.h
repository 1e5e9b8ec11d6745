#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TClassConnectionBase;
class TClassErrorItem;
class TClassMADept;
class TClassMADoctor;
class TClassSector;

// The changes of the doctor, department and sector registries that touch
// more than one row: a doctor's new insurance number or a department's new
// code carried over to the sectors, a deleted doctor or department cleared
// from them, a renumbered sector's addresses moved to its new GUID, a
// sector deleted with its addresses. Each is one transaction on the
// connection given: either every statement took effect and was committed,
// or the first failure rolled all of them back and the reason is in the
// error list. Entities only build their statements; this is the routine
// that runs and commits them.
//
// The connection shares the program's one transaction, which by the
// program's habit holds no uncommitted work when a registry change starts.
namespace RegistryChanges {

// One statement with its named parameters; with no names it runs as it
// stands (the statements entities build carry their values as literals).
struct TStep {
    QString sql;
    QVariantList values;
    QStringList names;
};

// Runs the steps in order and commits. On the first failure everything is
// rolled back, failedStep (when given) is the 0-based index of that step and
// errors gets the connection's reason; false. rowsChanged (when given)
// receives the rows each step changed.
bool RunInOneTransaction(TClassConnectionBase &connection, const QList<TStep> &steps, TClassErrorItem &errors,
                         int *failedStep = nullptr, QList<int> *rowsChanged = nullptr);

// The message for the first of the (caption, text) pairs whose text has a
// character the database's code page (cp1251) cannot hold; empty when every
// text fits. Such text would make the server refuse the whole statement.
QString UnrepresentableMessage(const QList<QPair<QString, QString>> &fields);

// An edit is saved only over the row it began from. Several workplaces may
// edit the same row: the save reads the row's version under a lock (held
// until the save's transaction ends) and compares it with the version the
// edit was loaded with; another workplace's save in between, a deletion, or
// the engine's own update or lock conflict counts as a change. The caller
// then rolls back and lets the user decide (the registry's dialog reloads
// the row); nothing is written over the other workplace's values unasked.
struct TEditedRow {
    QString table;
    // Names the row: "guid=:guid", with its parameters.
    QString where;
    QVariantList values;
    QStringList names;
    // The version loaded with the edit; -1 (unknown) skips the check.
    qint64 version = -1;
};
enum class TRowState { Unchanged, Changed, Failed };
// Locks the edited row in the connection's transaction and compares its
// version. Changed adds ChangedElsewhereText() to errors; Failed the
// engine's reason. The lock ends with the transaction.
TRowState LockEditedRow(TClassConnectionBase &connection, const TEditedRow &row, TClassErrorItem &errors);
// "Запись изменена на другом рабочем месте...": what a changed row reports.
QString ChangedElsewhereText();
// The row's current version; -1 when it is gone or cannot be read.
qint64 CurrentRowVersion(TClassConnectionBase &connection, const TEditedRow &row);

// Insert (isNew) or update of the doctor; an update whose insurance number
// changed also moves the institution's sectors from the remembered number
// to the new one. changedElsewhere (when given) tells a failed update of a
// row another workplace changed or deleted (LockEditedRow) from the rest.
bool SaveDoctor(TClassConnectionBase &connection, const TClassMADoctor &doctor, bool isNew, TClassErrorItem &errors,
                bool *changedElsewhere = nullptr);
// Deletes the doctor and leaves the sectors that named it without a doctor.
bool DeleteDoctor(TClassConnectionBase &connection, int lpuCode, const QString &ss, TClassErrorItem &errors);
// The same for a department and its code.
bool SaveDept(TClassConnectionBase &connection, const TClassMADept &dept, bool isNew, TClassErrorItem &errors,
              bool *changedElsewhere = nullptr);
bool DeleteDept(TClassConnectionBase &connection, int lpuCode, const QString &deptId, TClassErrorItem &errors);

// The sectors of an institution that name the doctor (the department).
int SectorsOfDoctor(TClassConnectionBase &connection, int lpuCode, const QString &ss, TClassErrorItem &errors);
int SectorsOfDept(TClassConnectionBase &connection, int lpuCode, const QString &deptId, TClassErrorItem &errors);

enum class TSectorSave {
    Saved,
    // Another sector of the institution has the same type and number;
    // nothing was run.
    Duplicate,
    // The insert or update of the sector failed; rolled back.
    SectorFailed,
    // The sector's row was changed but its addresses could not follow its
    // new GUID; rolled back.
    AddressesFailed,
    // Another workplace changed or deleted the sector since it was loaded
    // for editing (LockEditedRow); nothing was written.
    ChangedElsewhere,
};
// Insert (isNew) or update of the sector. An update whose GUID differs
// from the remembered one (a new type or number) moves every address row of
// the old GUID to the new one in the same transaction.
// The sector's row as its edit began (its remembered GUID and version).
TEditedRow EditedSector(const TClassSector &sector);
TSectorSave SaveSector(TClassConnectionBase &connection, const TClassSector &sector, bool isNew,
                       TClassErrorItem &errors);
// Deletes each sector with its addresses; the number of sectors deleted, or
// -1 after a failure (nothing deleted then).
int DeleteSectors(TClassConnectionBase &connection, const QStringList &guids, TClassErrorItem &errors);

} // namespace RegistryChanges
