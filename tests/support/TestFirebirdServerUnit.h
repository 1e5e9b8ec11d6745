#pragma once

#include "database/firebird/IBDatabaseUnit.h"

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A Firebird 3 server of the test's own on the loopback interface: a root
// folder in a temporary folder with its own configuration (a free port,
// Super server, Srp logins), its own security database with a SYSDBA of a
// password made up for the run, and a folder for the databases it serves.
// No system service is needed or touched. Start it once per test program
// (initTestCase), it is killed when the object goes.
//
// The server binary is Debian's firebird3.0-server, which setup.sh unpacks
// into the build tree without installing it; the plugins, messages and
// character sets come from the installed engine.
class TTestFirebirdServer {
public:
    TTestFirebirdServer();
    ~TTestFirebirdServer();
    TTestFirebirdServer(const TTestFirebirdServer &) = delete;
    TTestFirebirdServer &operator=(const TTestFirebirdServer &) = delete;

    // Makes the root and the security database, starts the server and waits
    // until it takes logins; false with the reason and the server's log in
    // Error.
    bool Start();
    void Stop();
    bool Running() const;

    QString Host() const { return QStringLiteral("127.0.0.1"); }
    int Port() const { return m_port; }
    QString User() const { return QStringLiteral("SYSDBA"); }
    QString Password() const { return m_password; }
    // The folder whose files the server opens, on this very machine.
    QString DataFolder() const;
    // "127.0.0.1/port:path" for a database of the data folder.
    QString ConnectionString(const QString &serverPath) const;
    QString ServiceManager() const;

    // Copies the empty database the build made into the data folder under
    // name; its path on the server, empty with Error when it fails.
    QString PlaceEmptyDatabase(const QString &name);
    // Copies a database file (a world a test built in an embedded database
    // and detached) into the data folder; its path on the server.
    QString PlaceDatabase(const QString &file, const QString &name);
    // A workplace's attachment to a database of this server, made the way
    // the program makes its own; null with Error.
    std::unique_ptr<TIBDatabase> Attach(const QString &serverPath);

    // Points the program folder at serverPath on this server: the
    // [DATABASE] section of its settings file, with the run's password.
    // Further "KEY=value" lines of that section may be given.
    bool WriteSettings(const QString &programFolder, const QString &serverPath,
                       const QStringList &moreLines = {}) const;

    // The server's own log and what the process wrote.
    QString Log() const;

    QString Error;

private:
    bool MakeRoot();
    bool MakeSecurityDatabase();
    bool WaitUntilReady();
    QString Root() const;

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    QString m_password;
};
