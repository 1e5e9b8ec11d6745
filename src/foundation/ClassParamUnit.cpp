/*
 * Addressing and value conversion shared by settings storage. Each ReadParam or WriteParam first
 * fills the address fields, then hands a text to the derived ReadWrite, which does the storage.
 * Every access overwrites these fields, so they describe only the latest one.
 */
#include "foundation/ClassParamUnit.h"

#include <QDate>
#include <QDateTime>

TClassParam::TClassParam()
{
    SetVersion(QStringLiteral("TClassParam"), QStringLiteral("1.0.0.2"), QStringLiteral("08.06.2011"));
}

void TClassParam::Clear()
{
    TClassBaseOne::Clear();
    File.clear();
    Section.clear();
    Name.clear();
    Value.clear();
    Parts.clear();
    PartCount = 0;
    Reading = true;
}

QString TClassParam::ValueText(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        // Dates and moments use fixed day-first formats, so 5 March 2011 is stored as 05.03.2011.
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::Bool:
        // Booleans become True or False rather than QVariant's lower-case text.
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return value.toString();
    }
}

void TClassParam::Address(const QString &section, const QString &name, bool reading, const QVariant &value)
{
    File.clear();
    // Upper-casing makes section and name case-insensitive: "formMain.lpu" and "FORMMAIN.LPU"
    // address the same entry.
    Section = section.trimmed().toUpper();
    if (Section.isEmpty())
        Section = QStringLiteral("LOCAL");
    Name = name.trimmed().toUpper();
    // Splitting always yields at least one part, so an empty name gives one empty part, which
    // ReadWrite refuses.
    Parts = Name.split(QLatin1Char('.'));
    PartCount = static_cast<int>(Parts.size());
    Reading = reading;
    Value = value;
}

QString TClassParam::ReadParam(const QString &name)
{
    return ReadParam(QString(), name);
}

QString TClassParam::ReadParam(const QString &section, const QString &name)
{
    Address(section, name, true, QVariant());
    QString value;
    // A failed read returns empty text, whatever ReadWrite left in value.
    if (!ReadWrite(value))
        return QString();
    return value;
}

bool TClassParam::WriteParam(const QString &name, const QVariant &value)
{
    return WriteParam(QString(), name, value);
}

bool TClassParam::WriteParam(const QString &section, const QString &name, const QVariant &value)
{
    Address(section, name, false, value);
    QString text = ValueText(value);
    return ReadWrite(text);
}
