#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class TClassConnectionBase;

// Entities load themselves from one row of a query: this runs the statement
// with its parameters and leaves the result on its first row. False when the
// statement failed or found nothing. Missing parameter names throw, as on
// the connection itself.
bool OpenFirstRow(TClassConnectionBase *connection, const QString &sql, const QVariantList &values,
                  const QStringList &names);
