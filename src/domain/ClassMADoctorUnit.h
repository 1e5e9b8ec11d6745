#pragma once

#include "domain/ClassHumanBaseDBUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/EntityColumnsUnit.h"

#include <memory>

// A sector doctor of an institution, identified by the insurance number
// (11 digits) within the institution.
class TClassMADoctor : public TClassHumanBaseDB {
public:
    explicit TClassMADoctor(TComponent *owner = nullptr);
    ~TClassMADoctor() override;

    // ss remembered by RememberKey: the row an update replaces.
    QString OldKey;
    // 1 doctor, 2 feldsher; -1 when not set.
    int kval = -1;

    TClassLpu &Lpu() { return *m_lpu; }
    const TClassLpu &Lpu() const { return *m_lpu; }

    bool Load(int lpuCode, const QString &ss);
    bool LoadFromDataset(TDataSet &dataSet);
    bool IsEmpty() const;
    bool RememberKey();
    bool Validate();
    // "INSERT" or "UPDATE" (any letter case); empty when there is nothing to do.
    QString BuildSaveStatement(const QString &kind) const;
    QString GetLabel() const;

    void SetConnection(TComponent *component) override;
    void Clear() override;
    void Assign(const TClassBaseOne *source) override;

private:
    static const TEntityColumns<TClassMADoctor> &Columns();

    std::unique_ptr<TClassLpu> m_lpu;
};
