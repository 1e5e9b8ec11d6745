/*
 * Loads a merge file of one kind from an archive into database tables. Open takes a date from the
 * archive's name and unpacks the archive into the program's "_tmp_" folder. Check then finds the
 * XML file named by kind, code and date, and verifies its protocol, schema, version, inner name
 * and checksum, in that order. Any failure goes through Refuse, which records the message and
 * wipes the folder, so m_xmlPath is set only for a file that passed. FillTable streams one
 * document's records into a table in batches, turning each element into a typed value and
 * committing once, or rolling back on the first error. CheckTables, EmptyTables and Scalar serve
 * the tables that are loaded.
 */
#include "exchange/MergeFileUnit.h"

#include "database/BatchInsertUnit.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/SqlLiteralUnit.h"
#include "exchange/ClassArchiverUnit.h"
#include "exchange/XmlDlo.h"
#include "exchange/XmlDloReader.h"
#include "foundation/ClassCFFileUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "foundation/ProgramFolderUnit.h"
#include "foundation/UiSeamUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// The line break used in every message.
const QString kLine = QStringLiteral("\r\n");

// Appended to the messages about a missing file or a mismatched inner name.
QString OtherLpuHint()
{
    return kLine + QStringLiteral("Возможно имя файла слияния некорректено") + kLine +
           QStringLiteral("или производится попытка загрузки") + kLine + QStringLiteral("файла слияния другой ЛПУ.");
}

// Removes the folder with its files; a link in its place goes, its target
// stays. True when nothing of that name is left.
bool RemoveFolder(const QString &folder)
{
    const QFileInfo info(folder);
    // A link is removed itself and never followed, so its target's files stay.
    if (info.isSymLink())
        QFile::remove(folder);
    else if (info.isDir())
        TClassCFFile::DeleteFiles(folder, true);
    // A fresh QFileInfo, since info keeps what it read before the removal. This is true also when
    // nothing was there to begin with.
    const QFileInfo after(folder);
    return !after.isDir() && !after.isSymLink() && !after.exists();
}

// The value of one element as the statement receives it; false with the
// reason when its form is not the column's.
bool BindValue(const QString &text, TMergeFile::TValue kind, QVariant &value, QString &reason)
{
    // At most 18 digits, so every match fits a qint64.
    static const QRegularExpression number(QStringLiteral("^-?\\d{1,18}$"));
    // A null value binds SQL NULL; this is the result for empty optional text.
    value = QVariant();
    switch (kind) {
    case TMergeFile::TValue::Text:
        // Empty text stays NULL.
        if (!text.isEmpty())
            value = text;
        return true;
    case TMergeFile::TValue::HouseIndex:
        // Unlike Text, empty text is bound as an empty string, not NULL.
        value = text;
        return true;
    case TMergeFile::TValue::OptionalNumber:
        // Empty gives NULL; anything else must pass Number's check below.
        if (text.isEmpty())
            return true;
        [[fallthrough]];
    case TMergeFile::TValue::Number:
        if (!number.match(text).hasMatch()) {
            reason = QStringLiteral("не число: \"") + text + QLatin1Char('"');
            return false;
        }
        // For example, "-42" binds as the integer -42.
        value = text.toLongLong();
        return true;
    case TMergeFile::TValue::Digits:
        if (!SqlLiteral::IsDigits(text)) {
            reason = QStringLiteral("не код из цифр: \"") + text + QLatin1Char('"');
            return false;
        }
        value = text;
        return true;
    case TMergeFile::TValue::Guid:
        if (!SqlLiteral::IsGuid(text)) {
            reason = QStringLiteral("не идентификатор (GUID): \"") + text + QLatin1Char('"');
            return false;
        }
        value = text;
        return true;
    case TMergeFile::TValue::Date: {
        QDate date;
        if (!XmlDlo::TryXmlToDate(text, date)) {
            reason = QStringLiteral("не дата: \"") + text + QLatin1Char('"');
            return false;
        }
        value = date;
        return true;
    }
    case TMergeFile::TValue::DateTime: {
        // Empty gives NULL here, while Date passes empty text on to TryXmlToDate.
        if (text.isEmpty())
            return true;
        QDateTime moment;
        if (!XmlDlo::TryXmlToDateTime(text, moment)) {
            reason = QStringLiteral("не дата и время: \"") + text + QLatin1Char('"');
            return false;
        }
        value = moment;
        return true;
    }
    }
    // Reached only for a value outside the enum; reason stays empty.
    return false;
}

} // namespace

TMergeFile::TKind TMergeFile::Sectors()
{
    return {QStringLiteral("SectUni"), QStringLiteral("SECTORS_REESTR"), QStringLiteral("9.0"),
            QStringLiteral("DS_DOC"), QStringLiteral("DS")};
}

TMergeFile::TKind TMergeFile::Applications()
{
    return {QStringLiteral("ApplUni"), QStringLiteral("APPL_REESTR"), QStringLiteral("2.0"), QStringLiteral("DA_DOC"),
            QStringLiteral("DA")};
}

// FundHostGuid is read from the settings once, at construction.
TMergeFile::TMergeFile(const TKind &kind, const QString &code)
    : TempFolder(ProgramFolder() + QStringLiteral("_tmp_")),
      FundHostGuid(MakeObject<TClassMainSettings>()->FundHostGuid()), m_kind(kind), m_code(code)
{
    SetVersion(QStringLiteral("TMergeFile"), QStringLiteral("1.0.0.1"), QStringLiteral("14.12.2026"));
}

TMergeFile::~TMergeFile() = default;

bool TMergeFile::ArchiveDate(const QString &archiveName, QDate &date)
{
    date = QDate();
    // "SectUni_007_240115.zip" has '_' at 7 and 11, so part is mid(12, 6) = "240115", which gives
    // 2024-01-15.
    const int first = archiveName.indexOf(QLatin1Char('_'));
    const int second = first < 0 ? -1 : archiveName.indexOf(QLatin1Char('_'), first + 1);
    if (second < 0)
        return false;
    // Only the first six characters count: a browser names the second
    // download of a file "SectUni_007_240115 (1).zip".
    const QString part = archiveName.mid(second + 1, 6);
    static const QRegularExpression sixDigits(QStringLiteral("^[0-9]{6}$"));
    if (!sixDigits.match(part).hasMatch())
        return false;
    // The century is fixed at 2000. "241340" parses, but month 13 makes an invalid date and false.
    date = QDate(2000 + part.left(2).toInt(), part.mid(2, 2).toInt(), part.mid(4, 2).toInt());
    return date.isValid();
}

QString TMergeFile::FindIgnoringCase(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    // Hidden files count too. When names differ only in letter case, the first one listed wins.
    for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

bool TMergeFile::Refuse(const QString &text)
{
    // Always returns false, so callers can return Refuse(...) directly.
    Errors().Add(text);
    Discard();
    return false;
}

void TMergeFile::Discard()
{
    RemoveFolder(TempFolder);
    // The paths are cleared with the folder, so nothing points at deleted files.
    m_archivePath.clear();
    m_xmlPath.clear();
}

bool TMergeFile::Open(const QString &archivePath)
{
    // Reset first, so that a failed Open leaves nothing of an earlier file.
    Errors().Clear();
    m_archivePath.clear();
    m_xmlPath.clear();
    m_header.Reset();
    QDate date;
    // Only the file name is examined, and this happens before anything on disk is touched.
    if (!ArchiveDate(QFileInfo(archivePath).fileName(), date)) {
        Errors().Add(QStringLiteral("Имя архива не соответствует формату!"));
        return false;
    }
    try {
        // Earlier contents go first, so no stale XML file can match in Check.
        if (!RemoveFolder(TempFolder) || !QDir().mkpath(TempFolder)) {
            Errors().Add(QStringLiteral("Не удалось создать временную папку _TMP_!"));
            return false;
        }
        m_archivePath = archivePath;
        TClassArchiver archiver;
        archiver.SizeLimit = SizeLimit;
        archiver.RefuseUnsafeEntries = true;
        // Unpacking failures are refused with the archiver's own text.
        if (!archiver.UnpackAll(archivePath, TempFolder))
            return Refuse(archiver.Errors().GetText());
        return Check(date);
    } catch (const std::exception &e) {
        // An exception also goes through Refuse, so the folder is wiped.
        return Refuse(ExceptionText(e));
    }
}

bool TMergeFile::Check(const QDate &date)
{
    // For a kind with prefix SectUni, code "007" and the date above, this gives
    // "SectUni_007_240115", matched with ".xml" regardless of letter case.
    const QString expected =
        m_kind.prefix + QLatin1Char('_') + m_code + QLatin1Char('_') + date.toString(QStringLiteral("yyMMdd"));
    const QString xmlPath = FindIgnoringCase(TempFolder, expected + QStringLiteral(".xml"));
    if (xmlPath.isEmpty())
        return Refuse(QStringLiteral("Не найден файл:") + kLine + QDir(TempFolder).filePath(expected) +
                      QStringLiteral(".xml") + OtherLpuHint());

    TSXmlDloReader reader;
    reader.SetFileName(xmlPath);
    reader.SetDocumentName(m_kind.document);
    reader.SetRecordName(m_kind.record);
    if (!reader.Open()) {
        QString text = QStringLiteral("Ошибка подключения класса XmlDloReader!");
        if (reader.Errors().Count() > 0)
            text += kLine + reader.Errors().GetText();
        return Refuse(text);
    }
    m_header = reader.Header();
    // The reader is needed only for the header; it is closed before validation reads the file
    // again.
    reader.Close();
    if (m_header.PROTOCOL != m_kind.protocol)
        return Refuse(QStringLiteral("Несовпадение протокола XML (д.б. ") + m_kind.protocol + QStringLiteral(")!"));
    QString schemaError;
    if (!XmlDlo::ValidateBySchema(xmlPath, XmlDlo::GetSchemaFile(m_kind.protocol), schemaError))
        return Refuse(QStringLiteral("Не пройдена проверка по XSD-схеме!") + kLine + schemaError);
    if (m_header.VER != m_kind.version)
        return Refuse(QStringLiteral("Несовпадение версии XML-файла: д.б. ") + m_kind.version +
                      QStringLiteral(" вместо ") + m_header.VER);
    // A file whose HOST_GUID is the fund's skips this check. Any other must be named after its
    // ECP's base name: ECP "x.zip" requires "x.xml", compared in upper case.
    if (m_header.HOST_GUID != FundHostGuid) {
        const QString inner = QFileInfo(m_header.ECP).completeBaseName() + QStringLiteral(".xml");
        if (QFileInfo(xmlPath).fileName().toUpper() != inner.toUpper())
            return Refuse(QStringLiteral("Несовпадение внутреннего имени файла:") + kLine + xmlPath +
                          QStringLiteral(" и ") + inner.toUpper() + OtherLpuHint());
    }
    // A file damaged on its way, or edited by hand, must not load silently.
    QString digestError;
    const QString checksum = XmlDlo::FileChecksum(xmlPath, &digestError);
    // An empty result means the sum could not be computed; digestError says why.
    if (checksum.isEmpty())
        return Refuse(QStringLiteral("Не удалось вычислить контрольную сумму файла:") + kLine + digestError);
    if (checksum != m_header.chsm)
        return Refuse(QStringLiteral("Несовпадение контрольной суммы файла слияния!") + kLine +
                      QStringLiteral("В файле: ") + m_header.chsm + kLine + QStringLiteral("Вычислено: ") + checksum +
                      kLine + QStringLiteral("Файл поврежден или изменен после выгрузки."));
    // Set only after every check has passed.
    m_xmlPath = xmlPath;
    return true;
}

bool TMergeFile::FillTable(TClassConnectionBase &connection, const QString &xmlPath, const QString &table,
                           const QString &document, const QString &record, const QList<TColumn> &columns,
                           IInfoView *progress, QStringList &errors)
{
    const QString lead = QStringLiteral("Ошибка при загрузке в ") + table;
    TSXmlDloReader reader;
    reader.SetFileName(xmlPath);
    reader.SetDocumentName(document);
    reader.SetRecordName(record);
    if (!reader.Open()) {
        // Failing to open without an error counts as success with nothing loaded and nothing
        // committed.
        if (reader.Errors().Count() == 0)
            return true;
        errors << lead + kLine + reader.Errors().GetText();
        return false;
    }
    // The progress goes by the kilobytes read: the number of records is
    // known only at the end of the one pass over the file.
    int shownKb = 0;
    if (progress) {
        progress->ReplaceLine(QStringLiteral("Внимание! Идет загрузка в таблицу ") + table);
        // The range is kilobytes plus one, so 2500 bytes gives 2 + 1 = 3, and a file under 1 KB
        // still has a range of 1.
        progress->StartProgress(static_cast<int>(QFileInfo(xmlPath).size() / 1024) + 1, 0);
    }
    QStringList names;
    for (const TColumn &column : columns)
        names << column.column;
    // The rows go many to a statement; a row the engine refuses is found
    // and named by its number all the same.
    TBatchInsert insert(connection, table.toLower(), names);
    const auto refused = [&]() {
        // FailedRow counts from zero, so it is shown plus one. A negative row drops the "Запись"
        // prefix.
        const qint64 row = insert.FailedRow();
        errors << lead + kLine +
                      (row >= 0 ? QStringLiteral("Запись ") + QString::number(row + 1) + QStringLiteral(": ")
                                : QString()) +
                      insert.Errors().GetText();
        connection.Rollback();
        return false;
    };
    try {
        QVariantList values;
        // number counts records from 1 for the messages.
        for (int number = 1; !reader.EndOfData(); ++number) {
            TMemTable &data = reader.Data();
            values.clear();
            for (const TColumn &column : columns) {
                TField *field = data.FindField(column.element);
                // A missing element reads as empty text: optional kinds bind NULL, Number and
                // Digits refuse.
                const QString text = field ? field->AsString() : QString();
                QVariant value;
                QString reason;
                if (!BindValue(text, column.value, value, reason)) {
                    errors << lead + kLine + QStringLiteral("Запись ") + QString::number(number) +
                                  QStringLiteral(", элемент ") + column.element + QStringLiteral(": ") + reason;
                    connection.Rollback();
                    return false;
                }
                values << value;
            }
            if (!insert.Add(values))
                return refused();
            if (progress) {
                // Advances by whole kilobytes. With 2 shown and 3.5 KB read, it adds 1.
                const int readKb = static_cast<int>(reader.BytesRead() / 1024);
                if (readKb > shownKb) {
                    progress->IncProgress(readKb - shownKb);
                    shownKb = readKb;
                }
            }
            reader.Next();
            // A reader error after Next stops the load before EndOfData is tested again.
            if (reader.Errors().Count() > 0) {
                errors << lead + kLine + reader.Errors().GetText();
                connection.Rollback();
                return false;
            }
        }
        // Sends the rows still buffered, before the single commit.
        if (!insert.Flush())
            return refused();
        // One commit per table, so any failure leaves none of its rows.
        if (!connection.Commit()) {
            errors << lead + kLine + connection.Errors().GetText();
            connection.Rollback();
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        errors << lead + kLine + ExceptionText(e);
        connection.Rollback();
        return false;
    }
}

bool TMergeFile::CheckTables(TClassConnectionBase &connection, const QStringList &tables, QString &error)
{
    error.clear();
    for (const QString &table : tables) {
        QVariant kind;
        bool read = false;
        try {
            // 4 and 5: global temporary, its rows kept until the attachment
            // ends or until the commit; null or 0, an ordinary table.
            read = Scalar(connection,
                          QStringLiteral("select coalesce(rdb$relation_type, 0) from rdb$relations where "
                                         "rdb$relation_name=:name"),
                          {table.toUpper()}, {QStringLiteral("name")}, kind);
        } catch (const std::exception &e) {
            connection.Errors().Add(ExceptionText(e));
        }
        QString reason;
        // A failed query gives the connection's errors and skips the advice about updating the
        // structure.
        if (!read)
            reason = connection.Errors().GetText();
        else if (kind.isNull())
            reason = QStringLiteral("Такой таблицы нет в базе данных.");
        else if (kind.toInt() != 4 && kind.toInt() != 5)
            reason = QStringLiteral("Это не временная таблица сеанса.");
        // Tables are checked in order; the first bad one ends the check with a rollback.
        if (reason.isEmpty())
            continue;
        if (read)
            reason += kLine + QStringLiteral("Структура базы данных не обновлена до версии программы: установите "
                                             "программу заново, чтобы при запуске выполнилось обновление "
                                             "структуры (update_qv.sql).");
        error = QStringLiteral("Ошибка при создании временных таблиц:\r\n") + table.toUpper() + kLine + reason;
        connection.Rollback();
        return false;
    }
    return true;
}

bool TMergeFile::EmptyTables(TClassConnectionBase &connection, const QStringList &tables, QString *error)
{
    try {
        // All deletes share one transaction and are committed only after every one succeeded.
        for (const QString &table : tables)
            if (!connection.ExecuteDirect(QStringLiteral("delete from ") + table)) {
                if (error)
                    *error = connection.Errors().GetText();
                connection.Rollback();
                return false;
            }
        if (connection.Commit())
            return true;
        if (error)
            *error = connection.Errors().GetText();
    } catch (const std::exception &e) {
        if (error)
            *error = ExceptionText(e);
    }
    // Reached after a failed commit or an exception.
    connection.Rollback();
    return false;
}

bool TMergeFile::Scalar(TClassConnectionBase &connection, const QString &sql, const QVariantList &values,
                        const QStringList &names, QVariant &value)
{
    // Stays null when the result has no row or no column; CheckTables relies on this.
    value = QVariant();
    connection.SetSQL(sql);
    // Parameters are bound only when names are given.
    if (!names.isEmpty())
        connection.SetParams(values, names);
    // On failure the reason is left in connection.Errors, where callers read it.
    if (!connection.Execute())
        return false;
    TDataSet *data = connection.DataSet();
    if (data && !data->IsEmpty() && data->FieldCount() > 0) {
        // Only the first column of the first row is taken.
        data->First();
        value = data->Fields(0).Value();
    }
    connection.Close();
    return true;
}
