/*
 * Carries out the base connection's calls for Firebird through a TIBQuery it creates and a
 * TIBDatabase taken from the component it is given. Statements, parameters, fetching and counts go
 * to the query, while connection state, the database name and transactions go to the database.
 * Failures of statements, the date query and renaming are caught and added to Errors, but
 * SetConnected without a database throws. With AutoTransaction on, ending a transaction starts the
 * next one at once.
 */
#include "database/firebird/ClassConnectionIBUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "foundation/FileErrorUnit.h"

#include "database/firebird/IBDatabaseUnit.h"
#include "database/firebird/IBQueryUnit.h"

#include <QFile>

namespace {

// Put before the exception text of every error that Execute and ExecuteDirect record.
const QString kExecuteLeadIn = QStringLiteral("Ошибка при выполнении запроса. TClassConnectionExecuteIB.Execute\r\n");

} // namespace

TClassConnectionIB::TClassConnectionIB(TComponent *component) : TClassConnectionBase(component)
{
    SetVersion(QStringLiteral("TClassConnectionIB"), QStringLiteral("1.0.0.24"),
               QStringLiteral("16.11.2011\\04.09.2018"));
    Kind = kindIB;
    // Makes EndTransaction and GetSysDate reopen a transaction whenever none is active.
    AutoTransaction = true;
    m_query = new TIBQuery();
    // The base class sees the query as its data set.
    m_dataSet = m_query;
    // Comes after the query exists, because SetConnection hands the database to it.
    SetConnection(component);
}

TClassConnectionIB::~TClassConnectionIB()
{
    // A handed-over query stays with its new owner and its database.
    if (OwnsDataSet && m_query)
        m_query->SetDatabase(nullptr);
}

void TClassConnectionIB::Register()
{
    RegisterConnectionClass(QStringLiteral("TClassConnectionIB"), [](TComponent *component) {
        return std::unique_ptr<TClassConnectionBase>(new TClassConnectionIB(component));
    });
}

TIBDatabase *TClassConnectionIB::Database() const
{
    return m_database;
}

void TClassConnectionIB::SetConnection(TComponent *component)
{
    TClassConnectionBase::SetConnection(component);
    // Null for a component that is not a TIBDatabase. Then GetConnected is false, SetConnected
    // throws and StartTransaction returns false.
    m_database = dynamic_cast<TIBDatabase *>(component);
    m_query->SetDatabase(m_database);
}

QString TClassConnectionIB::GetSQL() const
{
    return m_query->SQL();
}

void TClassConnectionIB::SetSQL(const QString &text)
{
    m_query->SetSQL(QString());
    m_query->SetSQL(text);
}

bool TClassConnectionIB::GetConnected()
{
    TIBDatabase *db = Database();
    return db && db->Connected();
}

void TClassConnectionIB::SetConnected(bool value)
{
    TIBDatabase *db = Database();
    if (!db)
        throw EDatabaseError(QStringLiteral("Database not assigned"));
    db->SetConnected(value);
}

QString TClassConnectionIB::GetDatabaseName() const
{
    TIBDatabase *db = Database();
    return db ? db->DatabaseName : QString();
}

void TClassConnectionIB::SetDatabaseName(const QString &name)
{
    // Any failure is recorded with one fixed message, and the exception text is dropped.
    Messages.Clear();
    try {
        TIBDatabase *db = Database();
        if (!db)
            throw EAbort();
        // The name changes only once the database reports itself disconnected; a missing database
        // or one still connected is recorded as a failure.
        db->Close();
        if (db->Connected())
            throw EAbort();
        db->DatabaseName = name;
    } catch (const std::exception &) {
        Errors().Add(QStringLiteral("Не удалось отлючить базу."));
    }
}

bool TClassConnectionIB::GetUniDirectional() const
{
    return m_query->UniDirectional;
}

void TClassConnectionIB::SetUniDirectional(bool value)
{
    m_query->UniDirectional = value;
}

void TClassConnectionIB::FetchAll()
{
    m_query->FetchAll();
}

void TClassConnectionIB::SetParamValue(const QVariant &value, const QString &name)
{
    m_query->Params().ByName(name).value = value;
}

void TClassConnectionIB::SetParamFromField(const TField &field, const QString &name)
{
    TSqlParams::TParam &param = m_query->Params().ByName(name);
    param.dataType = field.DataType();
    // Float fields go through AsFloat, giving a double or a null; every other type copies Value as
    // it is.
    if (field.DataType() == TFieldType::Float)
        param.value = field.IsNull() ? QVariant() : QVariant(field.AsFloat());
    else
        param.value = field.Value();
}

void TClassConnectionIB::LoadParamFromFile(const QString &fileName, const QString &name)
{
    TSqlParams::TParam &param = m_query->Params().ByName(name);
    QFile file(fileName);
    // An unreadable file throws with the file error's text.
    if (!file.open(QIODevice::ReadOnly))
        throw EClassException(QStringLiteral("Не удалось открыть файл \"") + fileName + QStringLiteral("\".\r\n") +
                              FileErrors::Text(file));
    param.dataType = TFieldType::Blob;
    param.value = file.readAll();
}

void TClassConnectionIB::ClearParam(const QString &name)
{
    // "*", with surrounding spaces ignored, removes every parameter; any other name only nulls
    // that parameter's value and keeps its type.
    if (name.trimmed() == QLatin1String("*")) {
        m_query->Params().RemoveAll();
        return;
    }
    m_query->Params().ByName(name).value = QVariant();
}

void TClassConnectionIB::SetParamDataType(TFieldType type, const QString &name)
{
    m_query->Params().ByName(name).dataType = type;
}

QVariant TClassConnectionIB::GetParamValue(const QString &name) const
{
    return m_query->Params().ByName(name).value;
}

bool TClassConnectionIB::ParamExists(const QString &name) const
{
    return m_query->Params().Exists(name.trimmed());
}

bool TClassConnectionIB::InTransaction()
{
    TIBDatabase *db = Database();
    return db && db->InTransaction();
}

bool TClassConnectionIB::StartTransaction()
{
    try {
        TIBDatabase *db = Database();
        if (!db)
            return false;
        // Returns true whether it started a transaction or found one active; it returns false when
        // there is no database or the start throws.
        if (!db->InTransaction())
            db->StartTransaction();
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

bool TClassConnectionIB::EndTransaction(bool commit)
{
    // Gives commit or rollback something to end: Commit with no transaction starts one and commits
    // it straight away.
    if (!InTransaction())
        StartTransaction();
    bool ok = false;
    try {
        TIBDatabase *db = Database();
        if (db) {
            if (commit)
                db->Commit();
            else
                db->Rollback();
            ok = true;
        }
    } catch (const std::exception &) {
        ok = false;
    }
    // Runs after a failed end too, so with AutoTransaction a transaction is open again afterwards.
    if (AutoTransaction && !InTransaction())
        StartTransaction();
    return ok;
}

bool TClassConnectionIB::Commit()
{
    return EndTransaction(true);
}

bool TClassConnectionIB::Rollback()
{
    return EndTransaction(false);
}

bool TClassConnectionIB::Execute(const QString &sql)
{
    try {
        ExecutePrepare(sql);
        // IsSelect, as ExecutePrepare leaves it, chooses Open for result sets and ExecSQL for
        // everything else.
        if (IsSelect)
            m_query->Open();
        else
            m_query->ExecSQL();
        return true;
    } catch (const std::exception &e) {
        Errors().Add(kExecuteLeadIn + ExceptionText(e));
        return false;
    }
}

bool TClassConnectionIB::ExecuteDirect(const QString &sql)
{
    try {
        ExecutePrepare(sql, false);
        // An empty sql sends the query's current text instead.
        m_query->ExecVerbatim(sql.isEmpty() ? m_query->SQL() : sql);
        return true;
    } catch (const std::exception &e) {
        Errors().Add(kExecuteLeadIn + ExceptionText(e));
        return false;
    }
}

int TClassConnectionIB::RecordCount(bool fetchAll)
{
    if (IsSelect) {
        // Without fetchAll the count covers only the records fetched so far.
        if (fetchAll)
            FetchAll();
        return m_query->RecordCount();
    }
    // For other statements, the rows the last one changed.
    return m_query->RowsAffected();
}

TDateTime TClassConnectionIB::GetSysDate()
{
    try {
        if (AutoTransaction && !InTransaction())
            StartTransaction();
        // Replaces the connection's SQL text, so the caller's earlier statement is lost.
        SetSQL(QStringLiteral("select current_timestamp from rdb$database"));
        m_query->Open();
        return m_query->Fields(0).AsDateTime();
    } catch (const std::exception &e) {
        Errors().Add(QStringLiteral("Ошибка при запросе даты. TClassConnectionExecuteIB.GetSysDate\r\n") +
                     ExceptionText(e));
        // 0.0 stands for failure.
        return 0.0;
    }
}

void TClassConnectionIB::Clear()
{
    TClassConnectionBase::Clear();
    m_query->Close();
    m_query->SetSQL(QString());
}
