#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

class TClassBaseOne;
class TClassConnectionBase;

// Entities load themselves from one row of a query: this runs the statement
// with its parameters and leaves the result on its first row. False when the
// statement failed or found nothing. Missing parameter names throw, as on
// the connection itself.
bool OpenFirstRow(TClassConnectionBase *connection, const QString &sql, const QVariantList &values,
                  const QStringList &names);

class TDataSet;

// The column a load for editing adds to its row ("t.rdb$record_version
// qv_row_version"): the engine's version of the row, which changes with
// every update, so that a save can tell whether another workplace changed
// the row meanwhile (RegistryChanges::LockEditedRow).
inline constexpr const char *kRowVersionColumn = "qv_row_version";
// The row version of the current row; -1 when the row has no such column.
qint64 ReadRowVersion(const TDataSet &dataSet);

// "Не загружены данные TClassXxx.": the line a failed load leaves.
QString NotLoadedLine(const QString &className);

// The load envelope every entity's Load goes through: load runs; when it
// returns false or throws, the entity is cleared (its messages too) and left
// with the one line failure in Errors(). The caller sees only the result.
bool LoadEnvelope(TClassBaseOne &entity, const QString &failure, const std::function<bool()> &load);
