/*
 * Splits a script into statements with a hand-written scanner and runs them one at a time on a
 * connection. Split keeps the current terminator, a line counter and the start of the pending
 * statement, and its finish lambda either consumes a SET TERM or records the statement. Run passes
 * over isql client commands, sends COMMIT to Commit, and executes and commits every other
 * statement, stopping at the first failure after a rollback. RunFile reads the file as UTF-8 and
 * names it in messages by its file name.
 */
#include "database/scripts/ClassSqlScriptUnit.h"

#include "database/ClassConnectionBaseUnit.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

bool TClassSqlScript::IsClientCommand(const QString &text)
{
    // Anchored at the start, with \b after the word, so "SET NAMESX" does not match; SET TERM is
    // not listed, as Split consumes it before any caller sees it.
    static const QRegularExpression re(
        QStringLiteral("^SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL|ECHO|BAIL|LIST|WARNINGS|HEADING)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

qsizetype TClassSqlScript::QuotedEnd(const QString &text, qsizetype start)
{
    // start must index the opening quote. Example: in "'it''s' x" from 0, the quotes at 3 and 4
    // are skipped as a pair and 7, just past the quote at 6, is returned.
    const QChar quote = text[start];
    const qsizetype n = text.size();
    for (qsizetype i = start + 1; i < n; ++i)
        if (text[i] == quote) {
            if (i + 1 < n && text[i + 1] == quote) {
                ++i;
                continue;
            }
            return i + 1;
        }
    // An unclosed quote swallows the rest of the text, so no terminator after it is seen.
    return n;
}

bool TClassSqlScript::IsCommit(const QString &text)
{
    // Split trims statements, so the whole text must be COMMIT or COMMIT WORK; "COMMIT RETAIN"
    // does not match and runs as an ordinary statement.
    static const QRegularExpression re(QStringLiteral("^COMMIT(\\s+WORK)?$"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(text).hasMatch();
}

TClassSqlScript::TClassSqlScript()
{
    SetVersion(QStringLiteral("TClassSqlScript"), QStringLiteral("1.0.0.1"), QStringLiteral("01.07.2024"));
}

QVector<TClassSqlScript::TStatement> TClassSqlScript::Split(const QString &script)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QVector<TStatement> result;
    // Each call starts again with ";", whatever an earlier script set.
    QString terminator = QStringLiteral(";");
    const qsizetype n = script.size();
    qsizetype i = 0;
    int line = 1;
    qsizetype start = -1; // first character of the current statement
    int startLine = 0;

    // end is the position of the terminator, or n for trailing text. Text made of white space
    // only, as between two terminators in a row, is dropped.
    auto finish = [&](qsizetype end) {
        if (start < 0)
            return;
        const QString text = script.mid(start, end - start).trimmed();
        start = -1;
        if (text.isEmpty())
            return;
        // With ";" current, "SET TERM ^ ;" reaches here as "SET TERM ^" and makes "^" the
        // terminator; "SET TERM ; ^" later gives ";" back.
        const QRegularExpressionMatch m = setTerm.match(text);
        if (m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        result.push_back(TStatement{text, startLine});
    };

    while (i < n) {
        const QChar c = script[i];
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
            continue;
        }
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Comments: dropped before a statement, kept inside one.
        if (c == QLatin1Char('-') && i + 1 < n && script[i + 1] == QLatin1Char('-')) {
            // Skipping only keeps a comment from starting a statement; one already started keeps
            // it, since finish copies the span from start. A terminator inside a comment ends
            // nothing.
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && script[i + 1] == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(script[i] == QLatin1Char('*') && i + 1 < n && script[i + 1] == QLatin1Char('/'))) {
                if (script[i] == QLatin1Char('\n'))
                    ++line;
                ++i;
            }
            // qMin keeps i at n when the block comment is never closed.
            i = qMin(n, i + 2);
            continue;
        }
        if (start < 0) {
            start = i;
            startLine = line;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = QuotedEnd(script, i);
            // Line breaks inside quoted text still count, so later statements report the right
            // line.
            line += static_cast<int>(QStringView(script).mid(i, end - i).count(QLatin1Char('\n')));
            i = end;
            continue;
        }
        if (QStringView(script).mid(i, terminator.size()) == terminator) {
            // finish() may set a new terminator: step over the old one.
            const qsizetype length = terminator.size();
            finish(i);
            i += length;
            continue;
        }
        ++i;
    }
    // Text after the last terminator becomes the final statement.
    finish(n);
    return result;
}

bool TClassSqlScript::Run(TClassConnectionBase &connection, const QString &script, const QString &sourceName)
{
    // Executed counts only this run; client commands are not counted.
    Messages.Clear();
    Executed = 0;
    const QVector<TStatement> statements = Split(script);
    for (const TStatement &s : statements) {
        if (IsClientCommand(s.Text))
            continue;
        bool ok = true;
        if (IsCommit(s.Text)) {
            ok = connection.Commit();
        } else {
            ok = connection.ExecuteDirect(s.Text);
            if (ok) {
                connection.Close();
                ok = connection.Commit();
            }
        }
        if (!ok) {
            // Example: "01_reference.sql:12: <engine message>", or "script:12: ..." without a
            // source name.
            const QString where = (sourceName.isEmpty() ? QStringLiteral("script") : sourceName) + QLatin1Char(':') +
                                  QString::number(s.Line);
            QString reason = connection.Errors().GetText().trimmed();
            if (reason.isEmpty())
                reason = QStringLiteral("commit failed");
            // The reason is taken from the connection before Rollback is called.
            connection.Rollback();
            Errors().Add(where + QStringLiteral(": ") + reason);
            return false;
        }
        ++Executed;
    }
    return true;
}

bool TClassSqlScript::RunFile(TClassConnectionBase &connection, const QString &path)
{
    Messages.Clear();
    QFile file(path);
    // Run is not entered, so Executed keeps the count of the previous run.
    if (!file.open(QIODevice::ReadOnly)) {
        Errors().Add(path + QStringLiteral(": ") + file.errorString());
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    return Run(connection, text, QFileInfo(path).fileName());
}
