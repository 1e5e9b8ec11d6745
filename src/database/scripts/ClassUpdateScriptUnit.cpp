#include "database/scripts/ClassUpdateScriptUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "database/firebird/IBSqlConnectionUnit.h"
#include "foundation/ClassCFStringUnit.h"
#include "foundation/CodecUnit.h"
#include "foundation/FileErrorUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

namespace {

QString Tag(const QString &line, const QString &tag)
{
    return TClassCFString::TagValue(QStringLiteral("GET"), line, QString(), tag);
}

// One line of the script as text: without its line break, decoded from cp1251.
bool ReadLine(QFile &file, QString &line)
{
    if (file.atEnd())
        return false;
    QByteArray bytes = file.readLine();
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    line = Codec::FromCp1251(bytes);
    return true;
}

// The entries of folder named name without regard to case: the script was
// written for a file system that does not tell "OLD.DLL" from "old.dll".
QStringList EntriesNamed(const QString &folder, const QString &name, QDir::Filters kind)
{
    QStringList found;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(kind | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            found.append(entry.filePath());
    return found;
}

} // namespace

TClassUpdateScript::TClassUpdateScript(TClassConnectionBase *connection, const QString &programFolder,
                                       const QString &scriptName)
    : m_connection(connection), m_folder(programFolder), m_scriptName(scriptName)
{
    SetVersion(QStringLiteral("TClassUpdateScript"), QStringLiteral("1.0.0.1"), QStringLiteral("01.07.2024"));
}

void TClassUpdateScript::RunUpdateScript(QString &errorText)
{
    errorText.clear();
    QFile file(ScriptPath());
    if (!file.open(QIODevice::ReadOnly))
        throw EClassException(QStringLiteral("Не удалось открыть файл \"") + ScriptPath() + QStringLiteral("\".\r\n") +
                              FileErrors::Text(file));

    // Read once: a line that advances the version does not change which of
    // the later lines run.
    QString databaseVersion =
        m_connection->GetValue(QStringLiteral("select val_str from dbset where upper(name)='VERSION'")).toString();
    if (databaseVersion.isEmpty())
        databaseVersion = QStringLiteral("0.0");

    int failed = 0;
    QString line;
    ReadLine(file, line);
    try {
        while (!line.trimmed().isEmpty()) {
            RunLine(line, databaseVersion);
            if (!ReadLine(file, line))
                line.clear();
        }
        // A script need not end with TRANSCOMMIT: what ran without a failure
        // is kept, as the script file is deleted and never runs again.
        // Leaving it open would let the detach after the update roll it
        // back behind a report of success.
        line.clear();
        if (m_connection->InTransaction())
            CommitWork(QStringLiteral("Ошибка при подтверждении транзакции в конце сценария обновления."));
    } catch (const std::exception &) {
        m_connection->Rollback();
        // The run stops at its first failure, so there is never more than one.
        failed = 1;
    }
    file.close();

    if (failed == 0) {
        QFile::remove(ScriptPath());
        return;
    }
    errorText = QStringLiteral("Структура базы данных НЕ была модифицирована.\r\nНекорректных операций: ") +
                QString::number(failed) + QStringLiteral("\r\n") + m_connection->Errors().GetText() +
                QStringLiteral("\r\n") + QStringLiteral("SQL=") + line;
}

void TClassUpdateScript::RunLine(const QString &line, const QString &databaseVersion)
{
    const QString version = Tag(line, QStringLiteral("V"));
    // CompareVersions throws EConvertError for a version that is not a
    // number, which fails the run like a failed statement.
    if (version != QLatin1String("----") && TClassCFString::CompareVersions(version, databaseVersion, 4) <= 0)
        return;

    const QString kind = Tag(line, QStringLiteral("T")).toUpper();
    const QString action = Tag(line, QStringLiteral("A"));
    // The mark ("[PROC]" and the like) changes nothing: every statement is
    // passed on verbatim anyway.
    const QString mark = Tag(line, QStringLiteral("M")).toUpper();
    Q_UNUSED(mark);
    const QString parameter = Tag(line, QStringLiteral("P")).toUpper();

    if (kind == QLatin1String("CMD")) {
        const QString command = action.toUpper();
        if (command == QLatin1String("TRANSSTART"))
            m_connection->StartTransaction();
        else if (command == QLatin1String("TRANSCOMMIT"))
            CommitWork(QStringLiteral("Ошибка при подтверждении транзакции."));
        else if (command == QLatin1String("DELFILE"))
            DeleteFile(parameter);
    } else if (kind == QLatin1String("SQL")) {
        // Verbatim: ":name" in a procedure or trigger body is no parameter.
        if (!m_connection->ExecuteDirect(action))
            throw EAbort();
    }
}

void TClassUpdateScript::CommitWork(const QString &lead)
{
    if (m_connection->Commit())
        return;
    // The engine checks some work only now (a unique index over duplicate
    // values), and the connection keeps no line of a failed commit.
    QString reason;
    if (const auto *database = dynamic_cast<const TIBDatabase *>(m_connection->Component()))
        reason = IBSqlConnection(*database).lastError().text().trimmed();
    m_connection->Errors().Clear();
    m_connection->Errors().Add(reason.isEmpty() ? lead : lead + QStringLiteral("\r\n") + reason);
    throw EAbort();
}

void TClassUpdateScript::DeleteFile(const QString &name) const
{
    // Only files inside the program folder: a name that climbs out of it is
    // ignored like any file that cannot be deleted.
    QString relative = name.trimmed();
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (relative.isEmpty() || QDir::isAbsolutePath(relative))
        return;
    relative = QDir::cleanPath(relative);
    if (relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        return;
    const QString folder = QDir(m_folder).canonicalPath();
    if (folder.isEmpty())
        return;

    // Every folder on the way and the file itself are matched without
    // regard to case; a folder that leads elsewhere through a link is not
    // followed.
    const QStringList parts = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QStringList folders{folder};
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        QStringList next;
        for (const QString &dir : std::as_const(folders))
            for (const QString &found : EntriesNamed(dir, parts[i], QDir::Dirs)) {
                const QString real = QFileInfo(found).canonicalFilePath();
                if (real.startsWith(folder + QLatin1Char('/')))
                    next.append(real);
            }
        folders = next;
    }
    for (const QString &dir : std::as_const(folders))
        for (const QString &found : EntriesNamed(dir, parts.last(), QDir::Files))
            QFile::remove(found);
}
