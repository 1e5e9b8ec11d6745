#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Makes the update script a release delivers (update_qv.sql) from the
// structure updates of schema/: a file "NN_update_<version>.sql" holds the
// statements one version changed, as a script of the kind the empty
// database is built from. Each file becomes, in its turn, the lines of its
// version: the start of a transaction, one line per statement, the line
// that advances the structure version to it, and the commit; so a database
// runs every version it lacks, each whole or not at all, and a failed one
// is run again at the next start.
namespace UpdateScriptWriter {

struct TSource {
    QString name; // "10_update_1.9.0.7.sql"
    QString text;
};

// The version a source's name carries; empty when the name carries none.
QString VersionOf(const QString &name);

// A statement as one line of the script: its comments gone and every run
// of white space outside quotes made one blank.
QString OneLine(const QString &statement);

// The script's lines for sources, which must come in the order of their
// versions, none newer than programVersion. False with the reason in error
// (a source without a version, out of order or newer than the program, a
// statement that cannot be a line of the script).
bool Lines(const QList<TSource> &sources, const QString &programVersion, QStringList &lines, QString &error);

} // namespace UpdateScriptWriter
