#pragma once

#include <QString>
#include <QVariant>

// The text of a result value as a field shows it (the same text
// TField::AsString gives for the current row), for any row of the buffer:
// dates as dd.mm.yyyy, date-times with hh:nn:ss when not midnight, numbers
// with up to 15 significant digits, NULL as an empty text.
QString FieldDisplayText(const QVariant &value);
