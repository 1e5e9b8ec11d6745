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
    // Program folder + database file name; with a server set, the
    // connection string of the server's database (ConnectionString).
    QString DatabasePath;

    // The settings "Database" / "User" and "Password" when the file has
    // them, else the defaults. Never log or show the password.
    QString UserName() const;
    QString Password() const;

    // Several workplaces on one Firebird server: "Database" / "Server"
    // (host), "Port" (optional) and "Path" (the database's path or alias on
    // the server). No server set means the embedded file in the program
    // folder.
    QString Server() const;
    QString Port() const;
    QString ServerPath() const;
    bool IsServer() const { return !Server().isEmpty(); }
    // "host/port:path", or "host:path" without a port; empty without a server.
    QString ConnectionString() const;
    // The service manager of the server ("host/port:service_mgr"), or the
    // engine's own in embedded mode.
    QString ServiceManager() const;
    // Why the server settings cannot be used (no path, a port that is no
    // port number); empty when they can, or when no server is set.
    QString ServerSettingsProblem() const;

    void Clear() override;

    static QString ReadComputerName();
};
