#include "domain/EntityRowUnit.h"

#include "database/ClassConnectionBaseUnit.h"

bool OpenFirstRow(TClassConnectionBase *connection, const QString &sql, const QVariantList &values,
                  const QStringList &names)
{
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
