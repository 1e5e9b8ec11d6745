#pragma once

#include "database/ComponentUnit.h"
#include "database/DataSetUnit.h"
#include "database/FieldTypeUnit.h"
#include "foundation/ClassBaseOneUnit.h"
#include "foundation/DateTimeUnit.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>

// The one way SQL is run: a statement with named parameters, an open result
// set and transaction control over some data-access component.
class TClassConnectionBase : public TClassBaseOne {
public:
    enum TKind { kindDS = 0, kindADO = 1, kindIB = 2, kindORA = 3, kindApollo = 4 };

    explicit TClassConnectionBase(TComponent *component = nullptr);
    ~TClassConnectionBase() override;

    bool IsSelect = false;
    bool OwnsDataSet = true;
    bool AutoTransaction = false;
    int Kind = kindDS;
    QStringList CommandLines;

    TComponent *Component() const { return m_component; }
    TDataSet *DataSet() const { return m_dataSet; }

    virtual void SetConnection(TComponent *component);
    virtual QString GetSQL() const = 0;
    virtual void SetSQL(const QString &text) = 0;
    virtual bool GetConnected() = 0;
    virtual void SetConnected(bool value) = 0;
    virtual QString GetDatabaseName() const = 0;
    virtual void SetDatabaseName(const QString &name) = 0;
    // Uni-directional reading, file parameters, parameter types, reading a
    // parameter back, transactions and the server clock are Firebird's; the
    // defaults answer as a connection without them: nothing done, false, an
    // empty value, day zero.
    virtual bool GetUniDirectional() const;
    virtual void SetUniDirectional(bool value);
    virtual void FetchAll() = 0;
    virtual void Close();
    // Parameter operations throw EDatabaseError for a name the statement
    // lacks: that is the caller's mistake, not a failure of the database.
    virtual void SetParamValue(const QVariant &value, const QString &name = QString()) = 0;
    virtual void SetParamFromField(const TField &field, const QString &name = QString()) = 0;
    virtual void LoadParamFromFile(const QString &fileName, const QString &name = QString());
    virtual void ClearParam(const QString &name = QString()) = 0;
    virtual void SetParamDataType(TFieldType type, const QString &name = QString());
    virtual QVariant GetParamValue(const QString &name = QString()) const;
    virtual bool ParamExists(const QString &name) const;
    virtual bool InTransaction();
    virtual bool Commit();
    virtual bool Rollback();
    virtual bool StartTransaction();
    virtual bool Execute(const QString &sql = QString());
    // Runs text as it stands, with no parameters looked for in it.
    virtual bool ExecuteDirect(const QString &sql);
    virtual int RecordCount(bool fetchAll = false) = 0;
    virtual TDateTime GetSysDate();

    using TFactory = std::function<std::unique_ptr<TClassConnectionBase>(TComponent *)>;
    static void RegisterConnectionClass(const QString &className, TFactory factory);
    static QString ConnectionClassFor(const TComponent *component);
    // Throws EClassNotFound for a kind no module registered.
    static std::unique_ptr<TClassConnectionBase> CreateFor(TComponent *component);

    bool Connect(const QString &operation = QString());
    bool Disconnect(const QString &operation = QString());
    TField &FieldByName(const QString &name) const;
    QVariant GetFieldValue(int index) const;
    void SetParams(const QVariantList &values, const QStringList &names);
    QVariant GetValue(const QString &sql = QString());
    QVariant GetValueParams(const QVariantList &values, const QStringList &names, const QString &sql = QString());
    bool ExecuteParams(const QVariantList &values, const QStringList &names, const QString &sql = QString());
    // Runs sql on a temporary connection and hands its open result over.
    static std::unique_ptr<TDataSet> OpenQuery(TComponent *component, const QString &sql,
                                               const QVariantList &values = {}, const QStringList &names = {});
    static void BuildSQL(const QString &kind, const QString &table, const QStringList &fields, QString &text);
    QString GetKindName() const;
    static QStringList DataSetToStrings(TDataSet &dataSet, const QString &fieldName = QString());

protected:
    // Transaction, messages, statement text and the SELECT test.
    void ExecutePrepare(const QString &sql, bool parseParams = true);
    // Hands the result set to a new owner.
    TDataSet *ReleaseDataSet();

    TComponent *m_component = nullptr;
    TDataSet *m_dataSet = nullptr;
};

// Registers the connection kinds this program has; called before any lookup.
void RegisterStandardConnections();
