/*
 * Helpers behind every entity load: running a query and leaving its first row current, reading the
 * row-version column, and the envelope that clears an entity whose load failed.
 */
#include "domain/EntityRowUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "foundation/ClassBaseOneUnit.h"

bool OpenFirstRow(TClassConnectionBase *connection, const QString &sql, const QVariantList &values,
                  const QStringList &names)
{
    // A null connection or empty text is refused before anything is executed.
    if (!connection || sql.isEmpty())
        return false;
    if (!connection->ExecuteParams(values, names, sql))
        return false;
    TDataSet *dataSet = connection->DataSet();
    if (!dataSet || dataSet->IsEmpty())
        return false;
    dataSet->First();
    return true;
}

qint64 ReadRowVersion(const TDataSet &dataSet)
{
    // FindField is used instead of FieldByName, so a missing column gives -1 instead of throwing;
    // a null value also gives -1.
    const TField *field = dataSet.FindField(QLatin1String(kRowVersionColumn));
    return field && !field->IsNull() ? field->Value().toLongLong() : -1;
}

QString NotLoadedLine(const QString &className)
{
    return QStringLiteral("Не загружены данные ") + className + QLatin1Char('.');
}

bool LoadEnvelope(TClassBaseOne &entity, const QString &failure, const std::function<bool()> &load)
{
    bool ok = false;
    // Only std::exception is caught; any other throw passes to the caller.
    try {
        ok = load();
    } catch (const std::exception &) {
        // A failed statement leaves its message on the entity's connection;
        // the entity's own line says only that it has no data.
        ok = false;
    }
    if (!ok) {
        // The entity is cleared before the line is added, so failure is its only message.
        entity.Clear();
        entity.Errors().Add(failure);
    }
    return ok;
}
