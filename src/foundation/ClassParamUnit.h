#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QStringList>
#include <QVariant>

// The address of one settings access: which file, section and dotted name,
// and the value to write. Filled anew for every access; the storage itself
// is the derived class's ReadWrite.
class TClassParam : public TClassBaseOne {
public:
    TClassParam();

    QString File;      // another settings file; empty: the main one
    QString Section;   // trimmed, upper case; "LOCAL" when none given
    QString Name;      // trimmed, upper case, e.g. FORMMAIN.LPU
    QVariant Value;    // the value to write
    QStringList Parts; // Name split at the dots
    int PartCount = 0;
    bool Reading = true;

    // Section LOCAL. A read gives the stored text, empty when absent.
    QString ReadParam(const QString &name);
    QString ReadParam(const QString &section, const QString &name);
    // An empty value removes the setting. False when nothing was stored.
    bool WriteParam(const QString &name, const QVariant &value);
    bool WriteParam(const QString &section, const QString &name, const QVariant &value);

    // The text a value is stored as (dates as dd.mm.yyyy, moments as
    // dd.mm.yyyy hh:nn:ss).
    static QString ValueText(const QVariant &value);

    void Clear() override;

    // The storage: reads into value or writes value, as the addressing
    // fields say. False when nothing was read or stored.
    virtual bool ReadWrite(QString &value) = 0;

private:
    void Address(const QString &section, const QString &name, bool reading, const QVariant &value);
};
