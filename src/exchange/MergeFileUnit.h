#pragma once

#include "exchange/XmlDloTypes.h"
#include "foundation/ClassBaseOneUnit.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class IInfoView;
class TClassConnectionBase;

// What the two merges share: the archive a workplace exported for another
// (a sector or an application merge file), unpacked into the program's
// temporary folder and checked before anything of it reaches the database,
// and the copying of its documents into scratch tables.
//
// The checks, in order: the date in the archive's name, the archive's
// entries (one plain file each, nothing with a path), the unpacked file
// (found whatever the letter case of its name: the writer names it in
// lower case), its reading, protocol, schema, version and inner name, and
// its checksum recomputed by the exchange format's digest rule. A failure
// leaves the temporary folder removed and the reason, in the program's
// texts, as the one line of Errors().
class TMergeFile : public TClassBaseOne {
public:
    struct TKind {
        QString prefix;   // of the archive and of the file in it: "SectUni"
        QString protocol; // "SECTORS_REESTR"
        QString version;  // "9.0"
        QString document; // the document the file must hold: "DS_DOC"
        QString record;   // and its record: "DS"
    };
    static TKind Sectors();
    static TKind Applications();

    // 512 MiB: a merge file of 200 000 addresses is about 60 MB.
    static constexpr qint64 kSizeLimit = qint64(512) * 1024 * 1024;

    // code: the institution's code as the names carry it ("005").
    TMergeFile(const TKind &kind, const QString &code);
    ~TMergeFile() override;

    // Where the archive is unpacked: the program folder's "_tmp_" unless set.
    QString TempFolder;
    qint64 SizeLimit = kSizeLimit;
    // The fund's own files are exempt from the inner-name check: they are
    // named by the fund, not after the archive they travel in. The fund is
    // known by its sender id (HOST_GUID), read from the settings when this
    // is made (TClassMainSettings::FundHostGuid).
    QString FundHostGuid;

    // Steps from the archive's name to the checksum. True when the file may
    // be copied; then XmlPath() names it.
    bool Open(const QString &archivePath);
    // The temporary folder with the unpacked file goes; the paths are cleared.
    void Discard();

    const QString &ArchivePath() const { return m_archivePath; }
    const QString &XmlPath() const { return m_xmlPath; }
    const TSXmlDloHeader &Header() const { return m_header; }
    const TKind &Kind() const { return m_kind; }

    // The date an archive's name carries: the first six characters after
    // its second "_" as yymmdd of 2000-2099; what follows them (a further
    // part, the extension, a browser's " (1)") is no part of it. False when
    // they are no date.
    static bool ArchiveDate(const QString &archiveName, QDate &date);
    // The file of that name in folder, its letter case ignored; empty when
    // there is none.
    static QString FindIgnoringCase(const QString &folder, const QString &name);

    // How a value of the file becomes a bound parameter. Values are checked
    // for their form before any statement sees them.
    enum class TValue {
        Text,           // as read; empty is null
        Number,         // digits with an optional sign
        Digits,         // a code of digits, kept as text ("0000")
        OptionalNumber, // a number, or null when empty
        Guid,           // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
        Date,           // YYYY-MM-DD
        DateTime,       // YYYY-MM-DD[THH:NN:SS]; null when empty
        HouseIndex,     // empty is the empty text: the column is not null
    };
    struct TColumn {
        QString column;  // of the scratch table
        QString element; // of the record
        TValue value;
    };
    // Copies every record of document/record of xmlPath into table, bound,
    // many records to a statement (TBatchInsert), and commits. A document the file lacks is
    // no error (a file without addresses). False with "Ошибка при загрузке
    // в " table, the record's number and the reason in errors.
    static bool FillTable(TClassConnectionBase &connection, const QString &xmlPath, const QString &table,
                          const QString &document, const QString &record, const QList<TColumn> &columns,
                          IInfoView *progress, QStringList &errors);

    // Scratch tables are global temporary tables of the schema: their rows
    // belong to the attachment that wrote them and live until it ends.
    // Whether each of tables is one; false with "Ошибка при создании
    // временных таблиц:\r\n", the table's name and the reason in error (a
    // database whose structure was not brought up to date).
    static bool CheckTables(TClassConnectionBase &connection, const QStringList &tables, QString &error);
    // "delete from" each, committed; false with the reason in error.
    static bool EmptyTables(TClassConnectionBase &connection, const QStringList &tables, QString *error = nullptr);

    // The first column of the first row of sql with its parameters bound;
    // false with the reason in the connection's Errors(). No box is shown.
    static bool Scalar(TClassConnectionBase &connection, const QString &sql, const QVariantList &values,
                       const QStringList &names, QVariant &value);

private:
    bool Refuse(const QString &text);
    bool Check(const QDate &date);

    TKind m_kind;
    QString m_code;
    QString m_archivePath;
    QString m_xmlPath;
    TSXmlDloHeader m_header;
};
