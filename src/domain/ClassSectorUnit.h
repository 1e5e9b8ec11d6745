#pragma once

#include "domain/ClassBaseDBUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassMADeptUnit.h"
#include "domain/ClassMADoctorUnit.h"
#include "domain/ClassSectorItemUnit.h"
#include "domain/ClassSectorTypeUnit.h"
#include "domain/EntityColumnsUnit.h"

#include <memory>

// One sector of an institution: number, type, age category, doctor and
// department; its addresses (ma_addr) refer to it by its GUID.
class TClassSector : public TClassBaseDB {
public:
    explicit TClassSector(TComponent *owner = nullptr);
    ~TClassSector() override;

    // Remembered by RememberKey: the row an update replaces.
    QString OldKey;
    QString OldType;
    int OldNumber = 0;
    // Clear leaves the institution loaded.
    bool KeepLpuOnClear = false;

    QString guid;
    QString namesect;
    QString defsect;
    int idsect = 0;
    // 0 adults, 1 children, 2 both; -1 when not set.
    int atp = -1;
    int numexport = -1;
    // "dd.mm.yyyy", empty when not set.
    QString dateexport;
    QString dateins;
    QString dateoper;
    QString oper_id;

    TClassLpu &Lpu() { return *m_lpu; }
    const TClassLpu &Lpu() const { return *m_lpu; }
    TClassSectorItem &Item() { return *m_item; }
    const TClassSectorItem &Item() const { return *m_item; }
    TClassAddress &Address() { return m_item->Address(); }
    const TClassAddress &Address() const { return m_item->Address(); }
    TClassSectorType &SectorType() { return *m_type; }
    const TClassSectorType &SectorType() const { return *m_type; }
    TClassMADoctor &Doctor() { return *m_doctor; }
    const TClassMADoctor &Doctor() const { return *m_doctor; }
    TClassMADept &Dept() { return *m_dept; }
    const TClassMADept &Dept() const { return *m_dept; }

    bool Load(const QString &sectorGuid);
    bool LoadByNumber(int lpuCode, int typeCode, int number);
    bool LoadFromDataset(TDataSet &dataSet);
    bool IsEmpty() const;
    bool RememberKey();
    bool Validate();
    // "INSERT" or "UPDATE" (any letter case); empty when there is nothing to do.
    QString BuildSaveStatement(const QString &kind) const;
    // form 0: type name, number, name and age; 1: the same with the short
    // type name; 2: short type name, number and age.
    QString GetCaption(int form) const;
    QString GetAgeText(bool longText) const;
    static QString AgeText(int atp, bool longText);

    void SetConnection(TComponent *component) override;
    void SetQueryIndex(int index) override;
    void Clear() override;
    void Assign(const TClassBaseOne *source) override;

protected:
    QString NotLoadedText() const override;

private:
    static const TEntityColumns<TClassSector> &Columns();
    // Runs the prepared statement of the connection and reads its first row.
    bool LoadPrepared();

    std::unique_ptr<TClassSectorItem> m_item;
    std::unique_ptr<TClassLpu> m_lpu;
    std::unique_ptr<TClassMADoctor> m_doctor;
    std::unique_ptr<TClassMADept> m_dept;
    std::unique_ptr<TClassSectorType> m_type;
};
