#pragma once

#include "domain/ClassBaseDBUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/EntityColumnsUnit.h"

#include <memory>

// A department of an institution, identified by its code within it.
class TClassMADept : public TClassBaseDB {
public:
    explicit TClassMADept(TComponent *owner = nullptr);
    ~TClassMADept() override;

    // dept_id remembered by RememberKey: the row an update replaces.
    QString OldKey;
    QString dept_id;
    QString name;

    TClassLpu &Lpu() { return *m_lpu; }
    const TClassLpu &Lpu() const { return *m_lpu; }

    bool Load(int lpuCode, const QString &deptId);
    bool LoadFromDataset(TDataSet &dataSet);
    bool IsEmpty() const { return m_lpu->IsEmpty() || dept_id.isEmpty() || name.isEmpty(); }
    bool RememberKey();
    bool Validate();
    // "INSERT" or "UPDATE" (any letter case); empty when there is nothing to do.
    QString BuildSaveStatement(const QString &kind) const;
    QString GetLabel() const;

    void SetConnection(TComponent *component) override;
    void Clear() override;
    void Assign(const TClassBaseOne *source) override;

private:
    static const TEntityColumns<TClassMADept> &Columns();

    std::unique_ptr<TClassLpu> m_lpu;
};
