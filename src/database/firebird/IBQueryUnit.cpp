/*
 * Runs SQL for a TDataSet through a QSqlQuery on the connection of its TIBDatabase. A query
 * registers with its database, which closes and unprepares it on commit, rollback or close; a
 * prepared statement is tied to the database's transaction generation and prepared again once that
 * changes. Open and ExecSQL bind the parsed parameters by position and execute; a result's column
 * definitions go to BeginResult, and rows are then pulled through FetchNextRow. ExecVerbatim and
 * ExecPositional run text without parsing named parameters. Executing needs an open database with
 * an active transaction.
 */
#include "database/firebird/IBQueryUnit.h"

#include "database/firebird/IBDatabaseUnit.h"
#include "database/firebird/IBSqlConnectionUnit.h"
#include "foundation/ExceptionsUnit.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int kUtf8BytesPerChar = 4;

// The engine's own message is preferred; the driver's text is used only when the engine gave none.
QString ErrorText(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text().trimmed() : db;
}

// Any value type not listed, a QMetaType::Char for instance, maps to Unknown.
TFieldType TypeOf(const QMetaType &type)
{
    switch (type.id()) {
    case QMetaType::QString:
        return TFieldType::String;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
        return TFieldType::Integer;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return TFieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return TFieldType::Float;
    case QMetaType::QDate:
        return TFieldType::Date;
    case QMetaType::QTime:
        return TFieldType::Time;
    case QMetaType::QDateTime:
        return TFieldType::DateTime;
    case QMetaType::Bool:
        return TFieldType::Boolean;
    case QMetaType::QByteArray:
        return TFieldType::Blob;
    default:
        return TFieldType::Unknown;
    }
}

} // namespace

TIBQuery::TIBQuery(TIBDatabase *database)
{
    SetDatabase(database);
}

TIBQuery::~TIBQuery()
{
    // Removes this query from the database's list so the database no longer reaches it.
    if (m_database)
        m_database->DetachQuery(this);
}

// The open cursor and prepared statement belong to the old database's connection, so both are
// dropped before switching; assigning the same database keeps them.
void TIBQuery::SetDatabase(TIBDatabase *database)
{
    if (m_database == database)
        return;
    Close();
    Unprepare();
    if (m_database)
        m_database->DetachQuery(this);
    m_database = database;
    if (m_database)
        m_database->AttachQuery(this);
}

// Called by the database's destructor while it clears its own list: the statement is dropped
// without finish or DetachQuery, and TDataSet::Close is used instead of Close so no cursor call is
// made.
void TIBQuery::ForgetDatabase()
{
    TDataSet::Close();
    m_query.reset();
    m_prepared = false;
    m_database = nullptr;
}

void TIBQuery::SetSQL(const QString &text)
{
    Close();
    Unprepare();
    m_sql = text;
    m_params.Parse(text);
}

bool TIBQuery::Prepared() const
{
    // A statement counts as prepared only while the database's generation equals the one it was
    // prepared in; a commit raises the generation, this turns false, and Prepare builds a new
    // QSqlQuery.
    return m_prepared && m_database && m_preparedGeneration == m_database->TransactionGeneration();
}

void TIBQuery::Unprepare()
{
    if (m_query) {
        m_query->finish();
        m_query.reset();
    }
    m_prepared = false;
}

void TIBQuery::Close()
{
    // finish ends the cursor while the prepared statement stays for reuse; m_columns returns to 0
    // until the next result.
    if (Active() && m_query)
        m_query->finish();
    TDataSet::Close();
    m_columns = 0;
}

void TIBQuery::RequireTransaction() const
{
    if (!m_database)
        throw EDatabaseError(QStringLiteral("Database not assigned"));
    if (!m_database->Connected())
        throw EDatabaseError(QStringLiteral("Database not open"));
    if (!m_database->InTransaction())
        throw EDatabaseError(QStringLiteral("Transaction is not active"));
}

void TIBQuery::Prepare()
{
    RequireTransaction();
    if (Prepared())
        return;
    // The driver keeps the transaction handle it prepared under, so a
    // statement is prepared again in every new transaction.
    m_query = std::make_unique<QSqlQuery>(IBSqlConnection(*m_database));
    m_query->setForwardOnly(true);
    // From here on RowsAffected returns its stored count instead of -1.
    m_everPrepared = true;
    if (!m_query->prepare(m_params.PositionalText())) {
        const QString text = ErrorText(m_query->lastError());
        // Dropped on failure so the next call prepares from scratch.
        m_query.reset();
        m_prepared = false;
        throw EDatabaseError(text);
    }
    m_prepared = true;
    m_preparedGeneration = m_database->TransactionGeneration();
}

void TIBQuery::Run(bool open)
{
    // Text marked verbatim goes to ExecVerbatim, unprepared and without binding.
    if (m_params.Verbatim()) {
        ExecVerbatim(m_sql);
        return;
    }
    Close();
    Prepare();
    // Each positional marker names the parameter it stands for, so a name used twice binds the
    // same value at two positions; an index past Count binds a null.
    const QVector<int> &holders = m_params.Placeholders();
    for (int i = 0; i < holders.size(); ++i) {
        const int p = holders[i];
        m_query->bindValue(i, p < m_params.Count() ? TSqlParams::BindValue(m_params.At(p)) : QVariant());
    }
    if (!m_query->exec())
        throw EDatabaseError(ErrorText(m_query->lastError()));
    // The count is worked out lazily in RowsAffected; a select is marked known with -1, anything
    // else is counted on first request.
    m_rowsAffected = -1;
    m_rowsAffectedKnown = m_query->isSelect();
    if (open)
        TakeResult();
}

void TIBQuery::TakeResult()
{
    const QSqlRecord record = m_query->record();
    std::vector<TFieldDef> defs;
    defs.reserve(static_cast<size_t>(record.count()));
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        const TFieldType type = TypeOf(f.metaType());
        int size = f.length() > 0 ? f.length() : 0;
        // The driver attaches as UTF8 and reports text lengths in bytes of
        // that, four to a character; callers count characters.
        if (type == TFieldType::String)
            size = (size + kUtf8BytesPerChar - 1) / kUtf8BytesPerChar;
        defs.push_back(TFieldDef{f.name(), type, size});
    }
    // FetchNextRow sizes every row by this count.
    m_columns = record.count();
    BeginResult(defs);
    OpenFirst();
}

void TIBQuery::Open()
{
    Run(true);
}

void TIBQuery::ExecSQL()
{
    Run(false);
}

// Runs text with exec(text), unprepared; on success the text is stored and marked verbatim, so a
// later Open or ExecSQL sends it through here again.
void TIBQuery::ExecVerbatim(const QString &text)
{
    RequireTransaction();
    Close();
    Unprepare();
    m_query = std::make_unique<QSqlQuery>(IBSqlConnection(*m_database));
    m_query->setForwardOnly(true);
    m_everPrepared = true;
    if (!m_query->exec(text)) {
        const QString message = ErrorText(m_query->lastError());
        m_query.reset();
        throw EDatabaseError(message);
    }
    m_sql = text;
    m_params.SetVerbatim(text);
    m_rowsAffected = -1;
    m_rowsAffectedKnown = m_query->isSelect();
    // A procedure or block without output parameters counts as a select to
    // the driver but has no row to read.
    if (m_query->isSelect() && m_query->record().count() > 0)
        TakeResult();
}

void TIBQuery::ExecPositional(const QString &text, const QVector<QVariant> &values)
{
    // Only new text, or text not yet marked verbatim, discards the statement; repeated calls with
    // the same text and new values reuse it within one transaction. The result is not opened.
    if (m_sql != text || !m_params.Verbatim()) {
        Close();
        Unprepare();
        m_sql = text;
        m_params.SetVerbatim(text);
    }
    Close();
    Prepare();
    for (int i = 0; i < values.size(); ++i)
        m_query->bindValue(i, values[i]);
    if (!m_query->exec())
        throw EDatabaseError(ErrorText(m_query->lastError()));
    m_rowsAffected = -1;
    m_rowsAffectedKnown = m_query->isSelect();
}

int TIBQuery::RowsAffected() const
{
    // Worked out once and cached until the next execution resets m_rowsAffectedKnown.
    if (!m_rowsAffectedKnown) {
        m_rowsAffectedKnown = true;
        // Statements that change no rows by nature (DDL) have no count.
        static const QRegularExpression dml(
            QStringLiteral("^\\s*(insert|update|delete|merge|update\\s+or\\s+insert)\\b"),
            QRegularExpression::CaseInsensitiveOption);
        // A count is asked only of an active query whose text starts with a data-changing keyword;
        // "create table ..." gets 0.
        if (m_query && m_query->isActive() && dml.match(m_sql).hasMatch())
            m_rowsAffected = m_query->numRowsAffected();
        else
            m_rowsAffected = 0;
    }
    // -1 until some statement has been prepared or executed.
    return m_everPrepared ? m_rowsAffected : -1;
}

bool TIBQuery::FetchNextRow(QVector<QVariant> &row)
{
    if (!m_query || !m_query->isActive())
        return false;
    // next returning false without an error is the end of the rows; with one it throws.
    if (!m_query->next()) {
        const QSqlError error = m_query->lastError();
        if (error.isValid())
            throw EDatabaseError(ErrorText(error));
        return false;
    }
    // The row is resized every call, so a vector reused from a wider result gets the current
    // column count.
    row.resize(m_columns);
    for (int i = 0; i < m_columns; ++i)
        row[i] = m_query->value(i);
    return true;
}
