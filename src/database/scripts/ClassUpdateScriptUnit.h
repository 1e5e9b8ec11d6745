#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QString>

class TClassConnectionBase;

// The structure update script: one operation per line in tagged fields
// (<V>version</V><T>SQL|CMD</T><A>statement or command</A><M>mark</M><P>file</P>),
// cp1251 text. Lines newer than the database's structure version run, in
// order, on the main connection; the first empty line ends the script. The
// interpreter never writes the version itself: the script does, in a line of
// its own.
class TClassUpdateScript : public TClassBaseOne {
public:
    // connection: the main connection, attached to the database under its
    // temporary name. programFolder ends with a path separator.
    TClassUpdateScript(TClassConnectionBase *connection, const QString &programFolder,
                       const QString &scriptName = QStringLiteral("update_qv.sql"));

    // Runs the script. errorText is empty on success, when the work of the
    // script is committed (a script without a final TRANSCOMMIT included)
    // and the script file is deleted; otherwise it says what failed, the
    // work since the last commit is rolled back and the script stays for
    // the next start. A script that cannot be opened throws EClassException.
    void RunUpdateScript(QString &errorText);

    QString ScriptPath() const { return m_folder + m_scriptName; }

private:
    void RunLine(const QString &line, const QString &databaseVersion);
    // Commits, or fails the run with lead and the engine's reason.
    void CommitWork(const QString &lead);
    // Deletes the files named name (relative to the program folder) without
    // regard to case.
    void DeleteFile(const QString &name) const;

    TClassConnectionBase *m_connection;
    QString m_folder;
    QString m_scriptName;
};
