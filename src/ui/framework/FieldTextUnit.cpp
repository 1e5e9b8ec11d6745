/*
 * Turns a result value into the text a field shows for it, choosing the format from the value's
 * stored type. NULL gives an empty text, dates and times use fixed day.month.year and
 * hour:minute:second patterns, and floating numbers keep up to 15 significant digits.
 */
#include "ui/framework/FieldTextUnit.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

QString FieldDisplayText(const QVariant &value)
{
    if (value.isNull())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return QString();
        // A date-time at exactly midnight is shown as a bare date, and an invalid one as empty
        // text.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}
