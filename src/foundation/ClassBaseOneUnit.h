#pragma once

#include "foundation/ClassBaseFunctionUnit.h"
#include "foundation/ClassErrorListUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "foundation/VersionRecordUnit.h"

#include <QString>
#include <memory>
#include <utility>

// Root of every non-visual class: version record, message lists, formats.
// Objects made with NewObject/MakeObject have their record checked once
// construction is complete (AfterConstruction).
class TClassBaseOne : public TVersionRecord {
public:
    TClassBaseOne();
    virtual ~TClassBaseOne();

    TClassBaseOne(const TClassBaseOne &) = delete;
    TClassBaseOne &operator=(const TClassBaseOne &) = delete;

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
    // Shows "\r\n" + text at once in the modal error box; the caller goes on.
    static void ShowError(const QString &text);

    virtual void Assign(const TClassBaseOne *source);
    virtual void SetAutoCorrect(bool value) { AutoCorrect = value; }
    virtual void Clear();

    // Runs once the most derived constructor has finished.
    virtual void AfterConstruction();

private:
    std::unique_ptr<TClassBaseFunction> m_functions;
};

template <class T, class... Args> std::unique_ptr<T> MakeObject(Args &&...args)
{
    auto object = std::make_unique<T>(std::forward<Args>(args)...);
    object->AfterConstruction();
    return object;
}

template <class T, class... Args> T *NewObject(Args &&...args)
{
    return MakeObject<T>(std::forward<Args>(args)...).release();
}
