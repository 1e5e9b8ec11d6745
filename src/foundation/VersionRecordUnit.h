#pragma once

#include <QString>
#include <typeinfo>

// The version record every class, window and frame carries: its class,
// version, dates of creation and last change, and author.
//
// Constructors run from the root outwards here, so each constructor's
// SetVersion call takes over the record of its ancestor and the record ends
// up holding the most derived class's values. Whether the most derived class
// wrote one at all is only known once construction is complete: compare
// RecordClass() with the actual class then (MissingRecordText).
class TVersionRecord {
public:
    QString Version;
    QString VersionDates;
    QString Author;

    void SetVersion(const QString &className, const QString &version, const QString &dates,
                    const QString &author = QString(), bool overwrite = false);
    // The class that wrote the current record.
    const QString &RecordClass() const { return m_recordClass; }
    // Empty when the actual class wrote its own record; otherwise the text
    // that names it ("<kind> <class>. Не указана версия и дата!").
    QString MissingRecordText(const QString &kind, const QString &actualClass) const;

protected:
    ~TVersionRecord() = default;

private:
    QString m_recordClass;
};

// The component name a form designer gives an object: its class without T.
QString DesignerNameOf(const QString &className);

// Demangled name of a polymorphic object's class.
QString QvClassNameOf(const std::type_info &type);
