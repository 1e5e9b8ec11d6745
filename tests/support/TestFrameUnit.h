#pragma once

#include "database/ClassConnectionBaseUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"

#include <QString>
#include <memory>

// What a test function starts from, made in init() and dropped in
// cleanup(): the scripted user and, as asked, a program folder of its own or
// a fresh database in one with a connection on it.
//
//     TTestFrame m_frame;
//     void init() { QVERIFY2(m_frame.Start(TTestFrame::TWith::TemplateDatabase), qPrintable(m_frame.Error)); }
//     void cleanup() { m_frame.Stop(); }
class TTestFrame {
public:
    enum class TWith {
        Ui,               // the scripted user alone
        Folder,           // and a program folder
        EmptyDatabase,    // and a database without tables, with a connection
        TemplateDatabase, // and a copy of the empty database the build made, with a connection
    };

    TTestFrame();
    virtual ~TTestFrame();
    TTestFrame(const TTestFrame &) = delete;
    TTestFrame &operator=(const TTestFrame &) = delete;

    // Drops what the last test left and makes what with asks for, the
    // scripted user first; false with the reason in Error.
    bool Start(TWith with = TWith::Ui);
    // Drops the connection, the database and the folder, in that order. The
    // scripted user stays installed until the next Start, so that cleanup can
    // still check what was shown while they went.
    void Stop();

    // Leaves the database file to another process (the embedded engine lets
    // one process hold it): the connection goes and the database is closed;
    // the folder stays. Reattach opens it again with a new connection;
    // false with Error.
    void Detach();
    bool Reattach();

    TScriptedUi &Ui() { return *m_ui; }
    // The program folder: the frame's own, or the database's.
    TTestProgramFolder &Folder();
    TTestDatabase &TestDatabase() { return *m_database; }
    TIBDatabase &Database() { return m_database->Database(); }
    TClassConnectionBase &Connection() { return *m_connection; }
    // The texts of the boxes shown so far, one a line: for a failed check.
    QString ShownText() const;

    QString Error;

private:
    std::unique_ptr<TScriptedUi> m_ui;
    std::unique_ptr<TTestProgramFolder> m_folder;
    std::unique_ptr<TTestDatabase> m_database;
    std::unique_ptr<TClassConnectionBase> m_connection;
};
