/*
 * Checks an exchange file, plain XML or a ZIP or RAR archive, and collects one-line findings.
 * Archives are unpacked into a temporary folder that goes when Check returns. CheckXml reads only
 * each file's header, checks its protocol, format identifier, version, XSD schema, checksum and
 * ECP naming, and adds a summary line when that file had no findings. Check succeeds only when the
 * count of findings stays zero.
 */
#include "exchange/ExchangeFileCheckUnit.h"

#include "exchange/ClassArchiverUnit.h"
#include "exchange/XmlDlo.h"
#include "exchange/XmlDloReader.h"
#include "foundation/ExceptionsUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A reason of several lines becomes part of a finding's one line.
QString OneLine(const QString &text)
{
    return text.simplified();
}

// Judged by suffix alone, in any letter case, so "x.Zip" is unpacked while a ZIP named "x.dat" is
// read as XML.
bool IsArchive(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toUpper();
    return suffix == QLatin1String("ZIP") || suffix == QLatin1String("RAR");
}

} // namespace

TExchangeFileCheck::TExchangeFileCheck()
{
    SetVersion(QStringLiteral("TExchangeFileCheck"), QStringLiteral("1.0.0.1"), QStringLiteral("15.12.2026"));
}

// Empty for any other protocol, which makes CheckXml skip the version comparison.
QString TExchangeFileCheck::KnownVersion(const QString &protocol)
{
    if (protocol == QLatin1String("SECTORS_REESTR"))
        return QStringLiteral("9.0");
    if (protocol == QLatin1String("APPL_REESTR"))
        return QStringLiteral("2.0");
    return QString();
}

// For example, an ECP of "X123.zip" gives the merge name "X123.xml"; completeBaseName strips only
// the last suffix. An unknown protocol gives an empty list, and the inner-name check is then
// skipped.
QStringList TExchangeFileCheck::ExpectedInnerNames(const QString &protocol, const QString &clean, const QString &ecp)
{
    const QString merge = QFileInfo(ecp).completeBaseName() + QStringLiteral(".xml");
    if (protocol == QLatin1String("SECTORS_REESTR")) {
        if (clean == QLatin1String("1"))
            return {QStringLiteral("sectors.xml")};
        if (clean == QLatin1String("2"))
            return {QStringLiteral("sectorsattr.xml")};
        return {merge};
    }
    // Both application files carry CLEAN 0: the fund's by its fixed name,
    // the merge file by its archive's.
    if (protocol == QLatin1String("APPL_REESTR"))
        return {QStringLiteral("appl.xml"), merge};
    return {};
}

void TExchangeFileCheck::Finding(const QString &label, const QString &text)
{
    m_lines << label + QStringLiteral(": ") + OneLine(text);
    ++m_findings;
}

bool TExchangeFileCheck::Check(const QString &path)
{
    // Resets all state, so each call reports only the file it was given.
    Errors().Clear();
    m_lines.clear();
    m_findings = 0;
    try {
        const QFileInfo file(path);
        if (!file.isFile()) {
            Finding(path, QStringLiteral("Файл не найден."));
            return false;
        }
        // The XXXXXX is replaced with a unique part, and the folder with everything unpacked is
        // removed when scratch is destroyed.
        QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/quorvanel-check-XXXXXX"));
        if (!scratch.isValid()) {
            Finding(path, QStringLiteral("Не удалось создать временную папку: ") + scratch.errorString());
            return false;
        }
        // A plain file has no archive name, so the comparison of archive name with ECP is skipped
        // for it.
        if (!IsArchive(path)) {
            CheckXml(path, path, QString());
            return m_findings == 0;
        }
        const QString unpacked = QDir(scratch.path()).filePath(QStringLiteral("files"));
        TClassArchiver archiver;
        if (!QDir().mkpath(unpacked) || !archiver.UnpackAll(path, unpacked)) {
            Finding(path, QStringLiteral("Не удалось распаковать архив: ") + archiver.Errors().GetText());
            return false;
        }
        const QStringList entries = archiver.Extracted();
        // An exchange archive holds its one file and nothing else.
        if (entries.size() > 1)
            Finding(path, QStringLiteral("В архиве больше одного файла: ") + entries.join(QStringLiteral(", ")));
        bool anyXml = false;
        // Non-XML entries are ignored; each XML entry is labelled "archive (entry)" and compared
        // with the archive's own file name.
        for (const QString &entry : entries) {
            if (QFileInfo(entry).suffix().compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0)
                continue;
            anyXml = true;
            CheckXml(QDir(unpacked).filePath(entry), path + QStringLiteral(" (") + entry + QLatin1Char(')'),
                     file.fileName());
        }
        if (!anyXml)
            Finding(path, QStringLiteral("В архиве нет XML-файла."));
    } catch (const std::exception &e) {
        // An exception counts as a finding, so Check then returns false.
        Finding(path, ExceptionText(e));
    }
    return m_findings == 0;
}

void TExchangeFileCheck::CheckXml(const QString &xmlPath, const QString &label, const QString &archiveName)
{
    // The count on entry tells, at the end, whether this file added findings of its own.
    const int before = m_findings;
    TSXmlDloReader reader;
    reader.SetFileName(xmlPath);
    // Only the header is wanted: a document no file has keeps the reader
    // from holding any record.
    reader.SetDocumentName(QStringLiteral("-"));
    reader.SetRecordName(QStringLiteral("-"));
    // An unreadable file ends its check here, as every later check relies on the header.
    reader.Open();
    if (reader.Errors().Count() > 0) {
        Finding(label, QStringLiteral("Файл не читается как файл обмена: ") + reader.Errors().GetText());
        return;
    }
    const TSXmlDloHeader header = reader.Header();
    reader.Close();

    QString formatGuid;
    QString schemaPath;
    // An unknown protocol skips the identifier, version and schema checks, but checksum and ECP
    // naming are still checked.
    if (!XmlDlo::GetProtocolInfo(header.PROTOCOL, formatGuid, schemaPath)) {
        Finding(label, QStringLiteral("Неизвестный протокол файла обмена: \"%1\"").arg(header.PROTOCOL));
    } else {
        if (header.FORMAT_GUID != formatGuid)
            Finding(label, QStringLiteral("Идентификатор формата \"%1\" не соответствует протоколу %2 (д.б. %3)")
                               .arg(header.FORMAT_GUID, header.PROTOCOL, formatGuid));
        const QString version = KnownVersion(header.PROTOCOL);
        if (!version.isEmpty() && header.VER != version)
            Finding(label, QStringLiteral("Несовпадение версии XML-файла: д.б. ") + version +
                               QStringLiteral(" вместо ") + header.VER);
        // schemaLoaded separates a missing or broken schema from a document that fails it; only
        // the latter reports line and position.
        const XmlDlo::TSchemaVerdict verdict = XmlDlo::CheckBySchema(xmlPath, schemaPath);
        if (!verdict.schemaLoaded)
            Finding(label, QStringLiteral("Не удалось загрузить XSD-схему ") + schemaPath + QStringLiteral(": ") +
                               verdict.reason);
        else if (!verdict.valid)
            Finding(label, QStringLiteral("Не пройдена проверка по XSD-схеме! %1 (строка %2, позиция %3)")
                               .arg(OneLine(verdict.reason))
                               .arg(verdict.line)
                               .arg(verdict.column));
    }

    QString digestError;
    // An empty checksum means it could not be computed, with the reason in digestError, rather
    // than a mismatch.
    const QString checksum = XmlDlo::FileChecksum(xmlPath, &digestError);
    if (checksum.isEmpty())
        Finding(label, QStringLiteral("Не удалось вычислить контрольную сумму файла: ") + digestError);
    else if (header.chsm != checksum)
        Finding(label, QStringLiteral("Несовпадение контрольной суммы файла: в файле ") +
                           (header.chsm.isEmpty() ? QStringLiteral("пусто") : header.chsm) +
                           QStringLiteral(", вычислено ") + checksum +
                           QStringLiteral(". Файл поврежден или изменен после выгрузки."));

    const QString name = QFileInfo(xmlPath).fileName();
    if (header.ECP.isEmpty()) {
        Finding(label, QStringLiteral("Не заполнено имя архива (ECP)."));
    } else {
        const QStringList expected = ExpectedInnerNames(header.PROTOCOL, header.CLEAN, header.ECP);
        // Compared ignoring letter case; the expected names are shown upper-cased in the finding.
        if (!expected.isEmpty() && !expected.contains(name, Qt::CaseInsensitive))
            Finding(label, QStringLiteral("Несовпадение внутреннего имени файла: ") + name + QStringLiteral(" и ") +
                               expected.join(QStringLiteral(" или ")).toUpper() + QStringLiteral(" (ECP ") +
                               header.ECP + QLatin1Char(')'));
        // Also ignoring case, so an archive "x.zip" matches ECP "X.ZIP".
        if (!archiveName.isEmpty() && archiveName.compare(header.ECP, Qt::CaseInsensitive) != 0)
            Finding(label,
                    QStringLiteral("Имя архива ") + archiveName + QStringLiteral(" не совпадает с ECP ") + header.ECP);
    }

    // The summary line is added to the lines without counting as a finding.
    if (m_findings == before)
        m_lines << label + QStringLiteral(": ошибок не обнаружено (") + header.PROTOCOL + QStringLiteral(", версия ") +
                       header.VER + QStringLiteral(", контрольная сумма ") + header.chsm + QLatin1Char(')');
}
