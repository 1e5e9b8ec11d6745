#pragma once

#include "database/ComponentUnit.h"

#include <QString>
#include <QStringList>
#include <QVector>

class TIBQuery;

// The database component: one attachment and its one transaction, shared by
// every query made on it. Committing or rolling back closes every open
// result of every query, as the engine ends their cursors anyway.
class TIBDatabase : public TComponent {
public:
    TIBDatabase();
    ~TIBDatabase() override;

    QString ClassName() const override { return QStringLiteral("TIBDatabase"); }

    QString DatabaseName;
    // "user_name=...", "password=...", "lc_ctype=WIN1251", "force_write=1"
    QStringList Params;
    int SQLDialect = 3;

    static QStringList StandardParams(const QString &password);
    QString ParamValue(const QString &name) const;

    bool Connected() const;
    // All of these throw EDatabaseError with the engine's message.
    void SetConnected(bool value);
    void Open();
    void Close();

    // "read committed" on a server's database, "snapshot" on the embedded
    // file; empty while closed.
    QString Isolation() const;

    bool InTransaction() const { return m_inTransaction; }
    void StartTransaction();
    void Commit();
    void Rollback();
    // Changes with every transaction; prepared statements bound to an older
    // one are prepared again before use.
    quint64 TransactionGeneration() const { return m_generation; }

    // The name of the driver's connection behind this component; the driver
    // itself stays inside the database layer (IBSqlConnectionUnit.h).
    const QString &ConnectionName() const { return m_connectionName; }

    void AttachQuery(TIBQuery *query);
    void DetachQuery(TIBQuery *query);
    void CloseDataSets();

private:
    void EndTransaction(bool commit);

    QString m_connectionName;
    bool m_inTransaction = false;
    bool m_readCommitted = false;
    quint64 m_generation = 1;
    QVector<TIBQuery *> m_queries;
};
