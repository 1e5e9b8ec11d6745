#include "database/firebird/IBDatabaseUnit.h"

#include "database/firebird/FirebirdApiUnit.h"
#include "database/firebird/IBQueryUnit.h"
#include "database/firebird/IBSqlConnectionUnit.h"
#include "foundation/ExceptionsUnit.h"

#include <QSqlDriver>
#include <QSqlError>
#include <atomic>

namespace {

std::atomic<int> g_nextConnection{0};

QString ErrorText(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.text().trimmed() : db;
}

} // namespace

TIBDatabase::TIBDatabase()
{
    FirebirdApi::PrepareEnvironment();
    m_connectionName = QStringLiteral("qv_ib_%1").arg(++g_nextConnection);
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_connectionName);
}

TIBDatabase::~TIBDatabase()
{
    try {
        Close();
    } catch (const std::exception &) {
        // Nothing useful can be done while the program tears down.
    }
    for (TIBQuery *q : std::as_const(m_queries))
        q->ForgetDatabase();
    m_queries.clear();
    QSqlDatabase::removeDatabase(m_connectionName);
}

QStringList TIBDatabase::StandardParams(const QString &password)
{
    return {QStringLiteral("user_name=sysdba"), QStringLiteral("password=") + password,
            QStringLiteral("lc_ctype=WIN1251"), QStringLiteral("force_write=1")};
}

QString TIBDatabase::ParamValue(const QString &name) const
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString &p : Params)
        if (p.startsWith(prefix, Qt::CaseInsensitive))
            return p.mid(prefix.size());
    return QString();
}

bool TIBDatabase::Connected() const
{
    return IBSqlConnection(*this).isOpen();
}

void TIBDatabase::SetConnected(bool value)
{
    if (value)
        Open();
    else
        Close();
}

void TIBDatabase::Open()
{
    if (Connected())
        return;
    if (DatabaseName.isEmpty())
        throw EDatabaseError(QStringLiteral("Database name is missing"));
    const QString user = ParamValue(QStringLiteral("user_name"));
    const QString password = ParamValue(QStringLiteral("password"));
    const bool remote = FirebirdApi::IsRemoteName(DatabaseName);
    QSqlDatabase db = IBSqlConnection(*this);
    db.setDatabaseName(DatabaseName);
    db.setUserName(user);
    db.setPassword(password);
    if (!db.open()) {
        const QString text = ErrorText(db.lastError());
        throw EDatabaseError(text);
    }
    // The engine keeps forced writes in the database's header once an
    // attachment asked for them, which the driver cannot do. They are
    // asked over this attachment; only a database that lacks them (made
    // elsewhere) costs a second attachment, once. A server's database got
    // them when it was made, and asking would cost the network at every
    // start.
    if (!remote && ParamValue(QStringLiteral("force_write")) == QLatin1String("1") &&
        !FirebirdApi::HasForcedWrites(db.driver()->handle())) {
        db.close();
        QString error;
        if (!FirebirdApi::EnsureForcedWrites(DatabaseName, user, password, &error))
            throw EDatabaseError(error);
        if (!db.open())
            throw EDatabaseError(ErrorText(db.lastError()));
    }
    db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    // Several workplaces share a server's database: each statement sees
    // what the others committed. The embedded file has one attachment and
    // keeps the engine's default.
    m_readCommitted = remote;
    if (m_readCommitted)
        FirebirdApi::SetReadCommitted(db.driver()->handle(), true);
    m_inTransaction = false;
}

void TIBDatabase::Close()
{
    QSqlDatabase db = IBSqlConnection(*this);
    if (!db.isOpen())
        return;
    CloseDataSets();
    for (TIBQuery *q : std::as_const(m_queries))
        q->Unprepare();
    if (m_inTransaction) {
        // Work that no operation committed is not kept.
        db.rollback();
        m_inTransaction = false;
        ++m_generation;
    }
    if (m_readCommitted) {
        FirebirdApi::SetReadCommitted(db.driver()->handle(), false);
        m_readCommitted = false;
    }
    db.close();
}

QString TIBDatabase::Isolation() const
{
    const QSqlDatabase db = IBSqlConnection(*this);
    return db.isOpen() ? FirebirdApi::IsolationOf(db.driver()->handle()) : QString();
}

void TIBDatabase::StartTransaction()
{
    if (m_inTransaction)
        return;
    QSqlDatabase db = IBSqlConnection(*this);
    if (!db.isOpen())
        throw EDatabaseError(QStringLiteral("Database not open"));
    if (!db.transaction())
        throw EDatabaseError(ErrorText(db.lastError()));
    m_inTransaction = true;
    ++m_generation;
}

void TIBDatabase::EndTransaction(bool commit)
{
    if (!m_inTransaction)
        throw EDatabaseError(QStringLiteral("Transaction is not active"));
    CloseDataSets();
    QSqlDatabase db = IBSqlConnection(*this);
    const bool ok = commit ? db.commit() : db.rollback();
    // The driver forgets its transaction handle whether or not the engine
    // agreed, so the next statement needs a new transaction either way.
    m_inTransaction = false;
    ++m_generation;
    if (!ok)
        throw EDatabaseError(ErrorText(db.lastError()));
}

void TIBDatabase::Commit()
{
    EndTransaction(true);
}

void TIBDatabase::Rollback()
{
    EndTransaction(false);
}

void TIBDatabase::AttachQuery(TIBQuery *query)
{
    if (!m_queries.contains(query))
        m_queries.append(query);
}

void TIBDatabase::DetachQuery(TIBQuery *query)
{
    m_queries.removeAll(query);
}

void TIBDatabase::CloseDataSets()
{
    for (TIBQuery *q : std::as_const(m_queries))
        if (q->Active())
            q->Close();
}
