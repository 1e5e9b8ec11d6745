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
    void FetchAll() override;
    void SetParamValue(const QVariant &value, const QString &name = QString()) override;
    void SetParamFromField(const TField &field, const QString &name = QString()) override;
    void ClearParam(const QString &name = QString()) override;
    bool Execute(const QString &sql = QString()) override;
    int RecordCount(bool fetchAll = false) override;
    void Clear() override;

    static void Register();
};
