/*
 * Builds in-memory tables shaped like exchange documents and writes them through the exchange
 * writer into whole sample files. Table gives each table two leading columns, the record tag and
 * its attribute text, followed by the data columns. Each sample function passes rows whose values
 * line up with those columns by position. WriteFile fills the header for the chosen kind, writes
 * it, adds the documents and finishes the file in that order. The samples refer to each other: a
 * sector's DOCT_SS and DEPT_ID match the doctor and the department, the addresses point at
 * SectorGuid(0), and the application points at SectorGuid(1) with IDSECT 2.
 */
#pragma once

// Small exchange files of each kind, written through the exchange writer
// from in-memory tables: the sector file with and without addresses and the
// application file. Values include Cyrillic, the characters that must be
// escaped, empty columns and dates at and after midnight.

#include "database/memory/MemTableUnit.h"
#include "exchange/XmlDlo.h"
#include "exchange/XmlDloWriter.h"

#include <QDateTime>
#include <QList>
#include <QVariantList>
#include <memory>

namespace ExchangeSamples {

// One data column; Table gives every data column a width of 200.
struct TColumn {
    const char *name;
    TFieldType type;
};

// Row values are set by position, so index 0 is TAG_, index 1 is TAG_ATTR_ and data starts at
// index 2. In Sectors, "DS" goes to TAG_, op="I" to TAG_ATTR_ and 5 to MCOD. A null QVariant
// leaves a column empty, and an empty QString gives an empty text.
inline std::unique_ptr<TMemTable> Table(const QList<TColumn> &columns, const QList<QVariantList> &rows)
{
    auto table = std::make_unique<TMemTable>();
    table->FieldDefs.push_back(TFieldDef{QStringLiteral("TAG_"), TFieldType::String, 20});
    table->FieldDefs.push_back(TFieldDef{QStringLiteral("TAG_ATTR_"), TFieldType::String, 20});
    for (const TColumn &c : columns)
        table->FieldDefs.push_back(TFieldDef{QLatin1String(c.name), c.type, 200});
    table->CreateDataSet();
    for (const QVariantList &row : rows) {
        table->Append();
        for (int i = 0; i < row.size(); ++i)
            table->SetCurrentValue(i, row[i]);
        table->Post();
    }
    // Rewinds after the appends, so the table is handed over at its first row.
    table->First();
    return table;
}

// Only n 0 and 1 are valid, for the two rows of Sectors. The array is static, so the returned
// reference stays valid after the call.
inline const QString &SectorGuid(int n)
{
    static const QString guids[] = {QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000001}"),
                                    QStringLiteral("{0A1B2C3D-0000-4000-8000-000000000002}")};
    return guids[n];
}

// Midnight and Morning fall on the same day, one with a zero time and one with a time of day, so
// both forms reach the writer.
inline QDateTime Midnight()
{
    return QDateTime(QDate(2024, 3, 5), QTime(0, 0));
}
inline QDateTime Morning()
{
    return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30));
}

inline std::unique_ptr<TMemTable> Sectors()
{
    const QString op = QStringLiteral("op=\"I\"");
    // The first row puts "&", "<", ">" and both quote characters into its texts and leaves
    // NUMEXPORT null. The second row sets NUMEXPORT 3, leaves DEFSECT empty and carries the
    // non-midnight time.
    return Table(
        {{"MCOD", TFieldType::Integer},
         {"IDSECT", TFieldType::Integer},
         {"NAMESECT", TFieldType::String},
         {"SECTYPE", TFieldType::Integer},
         {"ATP", TFieldType::Integer},
         {"NUMEXPORT", TFieldType::Integer},
         {"DEFSECT", TFieldType::String},
         {"GUID", TFieldType::String},
         {"DOCT_SS", TFieldType::String},
         {"DEPT_ID", TFieldType::String},
         {"DO_LPU", TFieldType::DateTime}},
        {{"DS", op, 5, 1, QStringLiteral("Первый & <главный>"), 1, 0, QVariant(),
          QStringLiteral("Описание \"в кавычках\" и 'апострофах'"), SectorGuid(0), "12345678901", "01", Midnight()},
         {"DS", op, 5, 2, QStringLiteral("Второй"), 1, 1, 3, QString(), SectorGuid(1), "12345678901", "01",
          Morning()}});
}

inline std::unique_ptr<TMemTable> Doctors()
{
    return Table({{"MCOD", TFieldType::Integer},
                  {"SS", TFieldType::String},
                  {"FAM", TFieldType::String},
                  {"IM", TFieldType::String},
                  {"OT", TFieldType::String},
                  {"DR", TFieldType::Date},
                  {"KVAL", TFieldType::Integer},
                  {"DO_LPU", TFieldType::DateTime}},
                 {{"DD", QStringLiteral("op=\"I\""), 5, "12345678901", QStringLiteral("Иванов"), QStringLiteral("Иван"),
                   QVariant(), QVariant(), 1, Morning()}});
}

inline std::unique_ptr<TMemTable> Departments()
{
    return Table({{"MCOD", TFieldType::Integer},
                  {"DEPT_ID", TFieldType::String},
                  {"NAME", TFieldType::String},
                  {"DO_LPU", TFieldType::DateTime}},
                 {{"DP", QStringLiteral("op=\"I\""), 5, "01", QStringLiteral("Терапия"), Midnight()}});
}

inline std::unique_ptr<TMemTable> Addresses()
{
    const QString op = QStringLiteral("op=\"I\"");
    // HS is a Float: the first house is 12 with no index, the second is 0 with index "А".
    return Table({{"GUID", TFieldType::String},
                  {"CID", TFieldType::String},
                  {"SID", TFieldType::String},
                  {"HS", TFieldType::Float},
                  {"INDHS", TFieldType::String},
                  {"DO_LPU", TFieldType::DateTime}},
                 {{"DA", op, SectorGuid(0), "37000001000", "0001", 12.0, QString(), Morning()},
                  {"DA", op, SectorGuid(0), "37000001000", "0002", 0.0, QStringLiteral("А"), Midnight()}});
}

inline std::unique_ptr<TMemTable> Applications()
{
    // Row values after the two tags: VPOLIS 3 with a null SPOLIS and a 16-digit NPOLIS, W 2,
    // SECTYPE 1, IDSECT 2, an empty CMT, NUMEXPORT 0 and a null DO_LPU.
    return Table({{"GUID", TFieldType::String},
                  {"LPUNPP", TFieldType::Integer},
                  {"RTYPE", TFieldType::Integer},
                  {"VPOLIS", TFieldType::Integer},
                  {"SPOLIS", TFieldType::String},
                  {"NPOLIS", TFieldType::String},
                  {"FAM", TFieldType::String},
                  {"IM", TFieldType::String},
                  {"OT", TFieldType::String},
                  {"W", TFieldType::Integer},
                  {"DR", TFieldType::Date},
                  {"N_AT", TFieldType::String},
                  {"D_AT", TFieldType::Date},
                  {"SECTYPE", TFieldType::Integer},
                  {"IDSECT", TFieldType::Integer},
                  {"CMT", TFieldType::String},
                  {"NUMEXPORT", TFieldType::Integer},
                  {"DO_LPU", TFieldType::DateTime}},
                 {{"DA",
                   QStringLiteral("op=\"I\""),
                   SectorGuid(1),
                   5,
                   1,
                   3,
                   QVariant(),
                   "1234567890123456",
                   QStringLiteral("Петрова"),
                   QStringLiteral("Анна"),
                   QStringLiteral("Ивановна"),
                   2,
                   QDate(1980, 1, 31),
                   "15",
                   QDate(2024, 3, 4),
                   1,
                   2,
                   QString(),
                   0,
                   QVariant()}});
}

enum class TKind { Sectors, SectorsWithoutAddresses, Applications };

// FORMAT_GUID is looked up from PROTOCOL, so PROTOCOL must be set first. Applications get
// APPL_REESTR at version 2.0, and both sector kinds get SECTORS_REESTR at 9.0. CLEAN is "2" only
// for SectorsWithoutAddresses.
inline void FillHeader(TSXmlDloHeader &header, TKind kind)
{
    const bool appl = kind == TKind::Applications;
    header.PROTOCOL = appl ? QStringLiteral("APPL_REESTR") : QStringLiteral("SECTORS_REESTR");
    header.FORMAT_GUID = XmlDlo::GetFormatGuid(header.PROTOCOL);
    header.VER = appl ? QStringLiteral("2.0") : QStringLiteral("9.0");
    header.CLEAN = kind == TKind::SectorsWithoutAddresses ? QStringLiteral("2") : QStringLiteral("0");
    header.CREATE_BY = QStringLiteral("Quorvanel 1.9.0.6");
    header.TITLE = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    header.ECP = QStringLiteral("xmlsectors_005_240305.zip");
    header.HOST_GUID = QStringLiteral("005 1023700000001");
    header.SEND_GUID = QStringLiteral("{99999999-8888-7777-6666-555555555555}");
    header.PACKAGE_NUMBER = QStringLiteral("1");
}

// Writes the documents of kind into writer, its header already set.
inline void WriteDocuments(TSXmlDloWriter &writer, TKind kind)
{
    // An application file holds the single DA_DOC document. The same document name carries the
    // address columns in a sector file.
    if (kind == TKind::Applications) {
        XmlDlo::WriteDocument(writer, *Applications(), QStringLiteral("DA_DOC"));
        return;
    }
    // Each temporary table lives until the end of its full expression, which covers the
    // WriteDocument call. The order is DS, DD, DP, with DA_DOC last and only for TKind::Sectors.
    XmlDlo::WriteDocument(writer, *Sectors(), QStringLiteral("DS_DOC"));
    XmlDlo::WriteDocument(writer, *Doctors(), QStringLiteral("DD_DOC"));
    XmlDlo::WriteDocument(writer, *Departments(), QStringLiteral("DP_DOC"));
    if (kind == TKind::Sectors)
        XmlDlo::WriteDocument(writer, *Addresses(), QStringLiteral("DA_DOC"));
}

// A whole file, sealed and validated (the schemas must be in the program
// folder); false with the writer's errors in error.
inline bool WriteFile(const QString &path, TKind kind, QString *error = nullptr)
{
    // The header is filled before WriteHeader writes it, and the documents come only after the
    // header.
    TSXmlDloWriter writer(path);
    FillHeader(writer.Header, kind);
    writer.WriteHeader();
    WriteDocuments(writer, kind);
    const bool ok = XmlDlo::FinishFile(writer, path);
    if (error)
        *error = writer.Errors().GetText();
    return ok;
}

} // namespace ExchangeSamples
