/*
 * Collects rows for one table and, on a Firebird database, sends each full batch as one EXECUTE
 * BLOCK whose size Prepare derives once from the columns' types. Add appends each row's bound
 * values to m_values, and the row that fills the batch triggers Send; Flush sends a shorter
 * remainder. A block that throws falls back to SendOneByOne, which replays the same waiting values
 * one row at a time. Other connections get one-row batches through the connection's
 * named-parameter INSERT.
 */
#include "database/BatchInsertUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/SqlParamsUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "database/firebird/IBQueryUnit.h"
#include "foundation/ExceptionsUnit.h"

#include <QHash>
#include <algorithm>

namespace {

// rdb$fields.rdb$field_type
constexpr int kTypeText = 14;
constexpr int kTypeVarying = 37;
constexpr int kTypeBlob = 261;
// The driver attaches as UTF8: a character of a text parameter takes up to
// four bytes of the message.
constexpr int kBytesPerChar = 4;
// A parameter's null flag and its alignment in the message, at most.
constexpr int kParamOverhead = 12;

// The empty name and the unknown field type leave the conversion to the value alone.
QVariant Bound(const QVariant &value)
{
    // The same conversions a statement's named parameter gets, so that a row
    // reads back the same whichever way it went in.
    return TSqlParams::BindValue(TSqlParams::TParam{QString(), value, TFieldType::Unknown});
}

} // namespace

TBatchInsert::TBatchInsert(TClassConnectionBase &connection, QString table, QStringList columns)
    : m_connection(connection), m_table(std::move(table)), m_columns(std::move(columns))
{
    SetVersion(QStringLiteral("TBatchInsert"), QStringLiteral("1.0.0.1"), QStringLiteral("15.12.2026"));
}

TBatchInsert::~TBatchInsert() = default;

// This is the positional form of one row for m_single: for columns a and b of table T it gives
// insert into T (a,b) values (?,?).
QString TBatchInsert::RowText() const
{
    QString marks;
    for (int i = 0; i < m_columns.size(); ++i)
        marks += i == 0 ? QStringLiteral("?") : QStringLiteral(",?");
    return QStringLiteral("insert into ") + m_table + QStringLiteral(" (") + m_columns.join(QLatin1Char(',')) +
           QStringLiteral(") values (") + marks + QLatin1Char(')');
}

// Parameter numbers run on across rows. For columns a and b of table T and rows 2, it declares p0
// to p3, each typed as its column, and the body is insert into T (a,b) values (:p0,:p1);insert
// into T (a,b) values (:p2,:p3);.
QString TBatchInsert::BlockText(int rows) const
{
    const QString into = QStringLiteral("insert into ") + m_table + QStringLiteral(" (") +
                         m_columns.join(QLatin1Char(',')) + QStringLiteral(") values (");
    QString declarations;
    QString body;
    int p = 0;
    for (int r = 0; r < rows; ++r) {
        body += into;
        for (int c = 0; c < m_columns.size(); ++c, ++p) {
            const QString name = QStringLiteral("p") + QString::number(p);
            if (p > 0)
                declarations += QLatin1Char(',');
            // The column's own type, without its NOT NULL: the insert, not
            // the parameter, refuses a missing value, with the column named.
            declarations += name + QStringLiteral(" type of column ") + m_table + QLatin1Char('.') + m_columns[c] +
                            QStringLiteral("=?");
            body += (c == 0 ? QStringLiteral(":") : QStringLiteral(",:")) + name;
        }
        body += QStringLiteral(");");
    }
    return QStringLiteral("execute block (") + declarations + QStringLiteral(") as begin ") + body +
           QStringLiteral(" end");
}

bool TBatchInsert::Prepare()
{
    // A positive m_rowsPerBatch marks a finished Prepare. A failed one leaves it at 0, so the next
    // Add tries again.
    if (m_rowsPerBatch > 0)
        return true;
    auto *database = dynamic_cast<TIBDatabase *>(m_connection.Component());
    // A component other than TIBDatabase gets one-row batches and no queries, so Send goes row by
    // row through the connection.
    if (!database) {
        m_rowsPerBatch = 1;
        return true;
    }
    if (!m_connection.StartTransaction()) {
        Errors().Add(QStringLiteral("Не удалось начать транзакцию для вставки в ") + m_table);
        return false;
    }
    // The bytes a row's parameters take in the message bound the rows of a
    // batch, beside the length of its text.
    auto c = TClassConnectionBase::CreateFor(database);
    if (!c->ExecuteParams({m_table.trimmed().toUpper()}, {QStringLiteral("t")},
                          QStringLiteral("select trim(rf.rdb$field_name), f.rdb$field_type, f.rdb$field_length, "
                                         "coalesce(f.rdb$character_length, 0) from rdb$relation_fields rf "
                                         "join rdb$fields f on f.rdb$field_name=rf.rdb$field_source "
                                         "where rf.rdb$relation_name=:t"))) {
        Errors().Add(c->Errors().GetText());
        return false;
    }
    QHash<QString, int> bytesOf;
    TDataSet &fields = *c->DataSet();
    for (; !fields.Eof(); fields.Next()) {
        const int type = fields.Fields(1).AsInteger();
        int bytes = fields.Fields(2).AsInteger();
        // Worked example: a VARCHAR(10) of 10 characters takes 10*4+2 = 42 bytes, plus 12 of
        // overhead, giving 54. An integer of length 4 takes 16 and a blob 20. A zero character
        // length falls back to the stored byte length.
        if (type == kTypeText || type == kTypeVarying) {
            const int chars = fields.Fields(3).AsInteger();
            bytes = (chars > 0 ? chars * kBytesPerChar : bytes) + 2;
        } else if (type == kTypeBlob) {
            bytes = 8;
        }
        bytesOf.insert(fields.Fields(0).AsString().toUpper(), bytes + kParamOverhead);
    }
    c->Close();
    int rowBytes = 0;
    for (const QString &column : std::as_const(m_columns)) {
        const auto found = bytesOf.constFind(column.trimmed().toUpper());
        if (found == bytesOf.constEnd()) {
            Errors().Add(QStringLiteral("Нет поля ") + column + QStringLiteral(" в таблице ") + m_table);
            return false;
        }
        rowBytes += found.value();
    }
    // Worked example: rows of 54+16 = 70 bytes give 48000/70 = 685, which is clamped down to 256.
    // A row wider than 48000 bytes still gets 1.
    int rows = std::clamp(kMaxMessageBytes / std::max(rowBytes, 1), 1, kMaxRows);
    // The text limit is met by shrinking. If 256 rows made 80000 bytes of UTF-8, the next try is
    // min(255, 256*60000/80000) = 192 rows. Each pass drops at least one row, and the loop stops
    // at 1 whatever the length.
    for (;;) {
        m_fullText = BlockText(rows);
        const qsizetype length = m_fullText.toUtf8().size();
        if (length <= kMaxTextBytes || rows == 1)
            break;
        rows = std::max(1, std::min(rows - 1, static_cast<int>(rows * kMaxTextBytes / length)));
    }
    m_rowsPerBatch = rows;
    m_batch = std::make_unique<TIBQuery>(database);
    m_single = std::make_unique<TIBQuery>(database);
    return true;
}

bool TBatchInsert::Add(const QVariantList &row)
{
    // A row of the wrong width is refused before anything is stored, so m_values only ever holds
    // whole rows.
    if (row.size() != m_columns.size()) {
        Errors().Add(QStringLiteral("Число значений (%1) не равно числу полей (%2) вставки в %3")
                         .arg(row.size())
                         .arg(m_columns.size())
                         .arg(m_table));
        return false;
    }
    if (!Prepare())
        return false;
    for (const QVariant &value : row)
        m_values.append(Bound(value));
    ++m_waiting;
    ++m_added;
    // The result is true while the batch still fills. The row that completes it sends the batch,
    // and the result is then the send's.
    return m_waiting < m_rowsPerBatch || Send(m_waiting);
}

bool TBatchInsert::Flush()
{
    return m_waiting == 0 || Send(m_waiting);
}

bool TBatchInsert::Send(int rows)
{
    if (!m_batch)
        return SendOneByOne(rows);
    try {
        // A commit of the caller's between two batches began another one.
        m_connection.StartTransaction();
        // A full batch reuses the text sized in Prepare. A shorter one, as Flush sends, gets a
        // block built for its own row count.
        m_batch->ExecPositional(rows == m_rowsPerBatch ? m_fullText : BlockText(rows), m_values);
        m_inserted += rows;
        // Values are cleared only after success, so the catch can still replay them row by row.
        m_values.resize(0);
        m_waiting = 0;
        return true;
    } catch (const std::exception &) {
        // The engine undid the whole block: find the row it refuses.
        return SendOneByOne(rows);
    }
}

bool TBatchInsert::SendOneByOne(int rows)
{
    const int width = static_cast<int>(m_columns.size());
    // This is the index, in Add order, of the first waiting row: with 10 added and 3 waiting it is
    // 7, so a failure at r = 1 reports row 8.
    const qint64 first = m_added - m_waiting;
    bool ok = true;
    const QString text = m_single ? RowText() : QString();
    QString plain;
    if (!m_single)
        TClassConnectionBase::BuildSQL(QStringLiteral("INSERT"), m_table, m_columns, plain);
    // The loop stops at the first refused row unless SkipRefusedRows is set. The rows after it are
    // not tried, and they are dropped with the rest below.
    for (int r = 0; r < rows && ok; ++r) {
        const QVector<QVariant> values = m_values.mid(r * width, width);
        QString reason;
        try {
            if (m_single)
                m_single->ExecPositional(text, values);
            else if (!m_connection.ExecuteParams(QVariantList(values.begin(), values.end()), m_columns, plain))
                reason = m_connection.Errors().GetText();
        } catch (const std::exception &e) {
            reason = ExceptionText(e);
        }
        if (reason.isEmpty()) {
            ++m_inserted;
        } else if (SkipRefusedRows) {
            ++m_refused;
        } else {
            m_failedRow = first + r;
            Errors().Add(reason);
            ok = false;
        }
    }
    m_values.resize(0);
    m_waiting = 0;
    return ok;
}
