#include "database/scripts/ClassUpdateScriptUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "foundation/ClassCFStringUnit.h"
#include "foundation/CodecUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
        throw EClassException(QStringLiteral("Cannot open file \"%1\". %2").arg(ScriptPath(), file.errorString()));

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
            m_connection->Commit();
        else if (command == QLatin1String("DELFILE"))
            DeleteFile(parameter);
    } else if (kind == QLatin1String("SQL")) {
        // Verbatim: ":name" in a procedure or trigger body is no parameter.
        if (!m_connection->ExecuteDirect(action))
            throw EAbort();
    }
}

void TClassUpdateScript::DeleteFile(const QString &name) const
{
    // Only files inside the program folder: a name that climbs out of it is
    // ignored like any file that cannot be deleted.
    const QString folder = QDir::cleanPath(QDir(m_folder).absolutePath());
    QString relative = name;
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + relative);
    if (relative.trimmed().isEmpty() || !path.startsWith(folder + QLatin1Char('/')))
        return;
    if (QFileInfo(path).isFile())
        QFile::remove(path);
}
