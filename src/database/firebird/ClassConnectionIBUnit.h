/*
 * Declares the Firebird connection class, which overrides the base connection's SQL, parameter,
 * transaction and execution calls. It also gives direct access to its database component and its
 * query.
 */
#pragma once

#include "database/ClassConnectionBaseUnit.h"

class TIBDatabase;
class TIBQuery;

// Connection to the Firebird database component; every instance made on
// the same component shares its attachment and its one transaction.
class TClassConnectionIB : public TClassConnectionBase {
public:
    explicit TClassConnectionIB(TComponent *component = nullptr);
    ~TClassConnectionIB() override;

    void SetConnection(TComponent *component) override;
    QString GetSQL() const override;
    void SetSQL(const QString &text) override;
    bool GetConnected() override;
    void SetConnected(bool value) override;
    QString GetDatabaseName() const override;
    void SetDatabaseName(const QString &name) override;
    bool GetUniDirectional() const override;
    void SetUniDirectional(bool value) override;
    void FetchAll() override;
    void SetParamValue(const QVariant &value, const QString &name = QString()) override;
    void SetParamFromField(const TField &field, const QString &name = QString()) override;
    void LoadParamFromFile(const QString &fileName, const QString &name = QString()) override;
    void ClearParam(const QString &name = QString()) override;
    void SetParamDataType(TFieldType type, const QString &name = QString()) override;
    QVariant GetParamValue(const QString &name = QString()) const override;
    bool ParamExists(const QString &name) const override;
    bool InTransaction() override;
    bool Commit() override;
    bool Rollback() override;
    bool StartTransaction() override;
    bool Execute(const QString &sql = QString()) override;
    bool ExecuteDirect(const QString &sql) override;
    int RecordCount(bool fetchAll = false) override;
    TDateTime GetSysDate() override;
    void Clear() override;

    TIBDatabase *Database() const;
    // The same query the connection runs its statements through.
    TIBQuery *Query() const { return m_query; }

    static void Register();

private:
    // The shared body of Commit and Rollback: commit picks which of the two is done.
    bool EndTransaction(bool commit);

    // Created in the constructor; it is also the base class's data set.
    TIBQuery *m_query;
    // Stays null until SetConnection is given a TIBDatabase.
    TIBDatabase *m_database = nullptr;
};
