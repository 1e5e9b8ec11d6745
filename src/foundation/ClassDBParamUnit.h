#pragma once

#include "foundation/ClassBaseOneUnit.h"

class TClassMainSettings;

// Where the database lives and how to attach to it.
class TClassDBParam : public TClassBaseOne {
public:
    explicit TClassDBParam(TClassMainSettings *settings = nullptr);

    TClassMainSettings *Settings = nullptr;
    QString ComputerName; // at most 255 characters; empty when unknown
    QString DatabaseFileName = QStringLiteral("quorvanel.gdb");
    QString UpdateFileName = QStringLiteral("quorvanel_updt.gdb");
    QString TemplateFileName = QStringLiteral("quorvanel_emp.new");
    QString UpdateScriptName = QStringLiteral("update_qv.sql");
    QString DatabasePath; // program folder + database file name

    // The settings "Database" / "User" and "Password" when the file has
    // them, else the defaults. Never log or show the password.
    QString UserName() const;
    QString Password() const;

    void Clear() override;

    static QString ReadComputerName();
};
