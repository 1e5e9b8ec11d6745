#pragma once

#include "ClassBaseFunctionUnit.h"
#include "ClassErrorListUnit.h"
#include "ExceptionsUnit.h"

#include <QString>
#include <memory>
#include <utility>

// Root of every non-visual class: version record, message lists, formats.
//
// Constructors run from the root outwards here, so each constructor's
// SetVersion call takes over the record of its ancestor and the record ends
// up holding the most derived class's values. Whether the most derived class
// wrote a record at all is only known once construction is complete; objects
// made with NewObject/MakeObject are checked then (AfterConstruction).
class TClassBaseOne {
public:
    TClassBaseOne();
    virtual ~TClassBaseOne();

    TClassBaseOne(const TClassBaseOne &) = delete;
    TClassBaseOne &operator=(const TClassBaseOne &) = delete;

    QString Version;
    QString VersionDates;
    QString Author;
    bool AutoCorrect = false;
    QString DecimalSeparator;
    QString DateFormat;
    QString TimeFormat;
    QString DateTimeFormat;
    TClassErrorList Messages;

    // Shortcuts to the two lists every caller reads.
    TClassErrorItem &Errors() { return Messages.Errors; }
    TClassErrorItem &Warnings() { return Messages.Warnings; }
    const TClassErrorItem &Errors() const { return Messages.Errors; }
    const TClassErrorItem &Warnings() const { return Messages.Warnings; }

    TClassBaseFunction &CF() { return *m_functions; }

    // The actual class of the object, as the user sees it in messages.
    QString ClassName() const;
    // The class that wrote the current version record.
    const QString &RecordClass() const { return m_recordClass; }

    void SetVersion(const QString &className, const QString &version, const QString &dates,
                    const QString &author = QString(), bool overwrite = false);

    // Shows "\r\n" + text at once in the modal error box; the caller goes on.
    static void ShowError(const QString &text);

    virtual void Assign(const TClassBaseOne *source);
    virtual void SetAutoCorrect(bool value) { AutoCorrect = value; }
    virtual void Clear();

    // Runs once the most derived constructor has finished.
    virtual void AfterConstruction();

private:
    QString m_recordClass;
    std::unique_ptr<TClassBaseFunction> m_functions;
};

// Demangled name of a polymorphic object's class.
QString QvClassNameOf(const std::type_info &type);

template <class T, class... Args>
std::unique_ptr<T> MakeObject(Args &&...args)
{
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    object->AfterConstruction();
    return object;
}

template <class T, class... Args>
T *NewObject(Args &&...args)
{
    return MakeObject<T>(std::forward<Args>(args)...).release();
}
