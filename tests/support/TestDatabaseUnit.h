#pragma once

#include "database/firebird/IBDatabaseUnit.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A temporary program folder of its own for one test case; QUORVANEL_HOME
// points at it while it lives.
class TTestProgramFolder {
public:
    TTestProgramFolder();
    ~TTestProgramFolder();
    bool IsValid() const { return m_dir.isValid(); }
    QString Path() const; // ends with '/'
    QString File(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousHome;
    bool m_hadHome;
};

// A fresh embedded database in a temporary program folder, attached through
// the database component the program itself uses.
class TTestDatabase {
public:
    explicit TTestDatabase(const QString &fileName = QStringLiteral("quorvanel.gdb"));
    // Creates the file and attaches; false with the reason in Error.
    bool Create();
    // Copies the empty database the build made from schema/ and attaches:
    // every table, view, procedure and seed row in place, in a fraction of
    // the time running the scripts would take.
    bool CreateFromTemplate();
    // The empty database of this build.
    static QString TemplatePath();
    TIBDatabase &Database() { return *m_database; }
    TTestProgramFolder &Folder() { return m_folder; }
    QString FilePath() const { return m_path; }
    QString Error;

private:
    bool Attach();

    TTestProgramFolder m_folder;
    QString m_path;
    std::unique_ptr<TIBDatabase> m_database;
};
