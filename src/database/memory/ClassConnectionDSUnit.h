#pragma once

#include "database/ClassConnectionBaseUnit.h"

// Connection over a dataset that already exists (an in-memory table or an
// open query): it runs no statements, only lets callers read the rows the
// way they read any result set. The dataset is never freed here.
class TClassConnectionDS : public TClassConnectionBase {
public:
    explicit TClassConnectionDS(TComponent *component = nullptr);
    ~TClassConnectionDS() override;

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
    int RecordCount(bool fetchAll = false) override;
    TDateTime GetSysDate() override;
    void Clear() override;

    static void Register();
};
