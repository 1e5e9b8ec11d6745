#pragma once

#include "IBDatabaseUnit.h"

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
    QString Path() const;                    // ends with '/'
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
    TIBDatabase &Database() { return *m_database; }
    TTestProgramFolder &Folder() { return m_folder; }
    QString FilePath() const { return m_path; }
    QString Error;

private:
    TTestProgramFolder m_folder;
    QString m_path;
    std::unique_ptr<TIBDatabase> m_database;
};
