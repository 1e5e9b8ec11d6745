#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QString>
#include <QVector>

class TClassConnectionBase;

// Runs an SQL script of the kind isql reads: statements ended by the current
// terminator, which "SET TERM" changes so that procedure bodies may hold ";".
// Every statement goes to the engine verbatim, ":name" included, and is
// committed at once, so that later statements see the objects made before.
class TClassSqlScript : public TClassBaseOne {
public:
    struct TStatement {
        QString Text;
        int Line = 0; // 1-based line of the statement's first character
    };

    TClassSqlScript();

    // Splits a script into statements. Text in quotes and comments never
    // ends a statement; comments before a statement are dropped, those
    // inside it kept. "SET TERM" statements are consumed here.
    static QVector<TStatement> Split(const QString &script);
    // A statement of isql itself ("SET SQL DIALECT 3"), which means nothing
    // to the engine and is passed over.
    static bool IsClientCommand(const QString &statement);
    // "COMMIT" or "COMMIT WORK".
    static bool IsCommit(const QString &statement);
    // The position after the quoted text that opens at start (its quote
    // character, ' or "), a doubled quote inside standing for the quote
    // itself; the end of text when the quote is never closed.
    static qsizetype QuotedEnd(const QString &text, qsizetype start);

    // Runs every statement on the connection. On a failure: rollback, one
    // line in Errors naming the source, the line and the engine's message,
    // and false; what was committed before stays.
    bool Run(TClassConnectionBase &connection, const QString &script, const QString &sourceName = QString());
    // The same for a UTF-8 file.
    bool RunFile(TClassConnectionBase &connection, const QString &path);

    int Executed = 0; // statements run by the last Run
};
