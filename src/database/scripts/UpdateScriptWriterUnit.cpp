/*
 * Turns ordered update sources into tagged lines of the update script. Lines checks the version
 * each name carries against the one before it and the program version, splits the text with
 * TClassSqlScript::Split, flattens each statement with OneLine and wraps it with Line. Each
 * version's lines are framed by TRANSSTART and TRANSCOMMIT, with the VERSION update just before
 * the commit. The first rejected source or statement ends the call with error set and lines
 * holding what was made up to then.
 */
#include "database/scripts/UpdateScriptWriterUnit.h"

#include "database/scripts/ClassSqlScriptUnit.h"
#include "foundation/ClassCFStringUnit.h"
#include "foundation/CodecUnit.h"
#include "foundation/ExceptionsUnit.h"

#include <QRegularExpression>

namespace UpdateScriptWriter {

namespace {

QString Line(const QString &version, const QString &kind, const QString &action, const QString &comment = QString())
{
    QString line = QStringLiteral("<V>") + version + QStringLiteral("</V><T>") + kind + QStringLiteral("</T><A>") +
                   action + QStringLiteral("</A>");
    if (!comment.isEmpty())
        line += QStringLiteral("<CMT>") + comment + QStringLiteral("</CMT>");
    return line;
}

} // namespace

QString VersionOf(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("_update_(\\d+(?:\\.\\d+){0,3})\\.sql$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(name);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString OneLine(const QString &statement)
{
    QString out;
    out.reserve(statement.size());
    bool blank = false;
    // A blank is only noted once output exists and only written before the next kept character, so
    // leading and trailing white space and comments leave none. Example: "select  1 -- x\nfrom t"
    // becomes "select 1 from t".
    const auto putBlank = [&] { blank = !out.isEmpty(); };
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = statement[i];
        if (c == QLatin1Char('-') && i + 1 < n && statement[i + 1] == QLatin1Char('-')) {
            // The line break is left for the white space branch.
            while (i < n && statement[i] != QLatin1Char('\n'))
                ++i;
            putBlank();
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && statement[i + 1] == QLatin1Char('*')) {
            const qsizetype end = statement.indexOf(QStringLiteral("*/"), i + 2);
            // An unclosed block comment drops the rest of the statement.
            i = end < 0 ? n : end + 2;
            putBlank();
            continue;
        }
        if (c.isSpace()) {
            ++i;
            putBlank();
            continue;
        }
        if (blank)
            out += QLatin1Char(' ');
        blank = false;
        // Line breaks inside quotes are copied too; Lines rejects such a statement later.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Quoted text stays as written.
            const qsizetype end = TClassSqlScript::QuotedEnd(statement, i);
            out += statement.mid(i, end - i);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

bool Lines(const QList<TSource> &sources, const QString &programVersion, QStringList &lines, QString &error)
{
    lines.clear();
    error.clear();
    QString previous;
    try {
        for (const TSource &source : sources) {
            const QString version = VersionOf(source.name);
            if (version.isEmpty()) {
                error = source.name + QStringLiteral(": the name carries no version (NN_update_<version>.sql)");
                return false;
            }
            // Versions must rise strictly, so two sources with the same version fail. A version
            // CompareVersions cannot read throws and ends up in the catch below.
            if (!previous.isEmpty() && TClassCFString::CompareVersions(version, previous, 4) <= 0) {
                error = source.name + QStringLiteral(": version ") + version +
                        QStringLiteral(" does not follow the version before it, ") + previous;
                return false;
            }
            // A source at exactly the program version is allowed.
            if (TClassCFString::CompareVersions(version, programVersion, 4) > 0) {
                error = source.name + QStringLiteral(": version ") + version +
                        QStringLiteral(" is newer than the program, ") + programVersion;
                return false;
            }
            previous = version;
            // The source name goes in the CMT tag, which RunLine does not read.
            lines << Line(version, QStringLiteral("CMD"), QStringLiteral("TRANSSTART"), source.name);
            for (const TClassSqlScript::TStatement &statement : TClassSqlScript::Split(source.text)) {
                const QString where =
                    source.name + QLatin1Char(':') + QString::number(statement.Line) + QStringLiteral(": ");
                if (TClassSqlScript::IsClientCommand(statement.Text))
                    continue;
                if (TClassSqlScript::IsCommit(statement.Text)) {
                    error = where + QStringLiteral("a version's change is one transaction: no COMMIT in it");
                    return false;
                }
                const QString line = OneLine(statement.Text);
                // The script's reader takes a line's action up to the first
                // closing tag and ends the script at a line break.
                if (line.contains(QStringLiteral("<A>")) || line.contains(QStringLiteral("</A>")) ||
                    line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r'))) {
                    error = where + QStringLiteral("the statement holds <A>, </A> or a line break inside quotes");
                    return false;
                }
                // The tool writes the script in cp1251, so a character outside it could not
                // survive the write.
                if (!Codec::Representable("CP1251", line)) {
                    error = where + QStringLiteral("the statement holds a character cp1251 lacks");
                    return false;
                }
                lines << Line(version, QStringLiteral("SQL"), line);
            }
            // Inside the same transaction, so the database's version advances only when that
            // version's statements commit with it. A source without statements still gives these
            // three lines.
            lines << Line(version, QStringLiteral("SQL"),
                          QStringLiteral("update dbset set val_str='") + version +
                              QStringLiteral("' where upper(name)='VERSION'"));
            lines << Line(version, QStringLiteral("CMD"), QStringLiteral("TRANSCOMMIT"));
        }
    } catch (const std::exception &e) {
        error = ExceptionText(e);
        return false;
    }
    return true;
}

} // namespace UpdateScriptWriter
