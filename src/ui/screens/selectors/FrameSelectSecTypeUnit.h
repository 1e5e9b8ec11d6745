#pragma once

#include "ui/framework/frames/FrameBaseComboUnit.h"

#include <memory>

class TClassSectorType;

// A drop-down of the sector types of the database (ma_sectype); the sector
// registry and the sector dialog choose a type through it.
class TFrameSelectSecType : public TFrameBaseCombo {
    Q_OBJECT

public:
    explicit TFrameSelectSecType(QWidget *parent = nullptr);
    ~TFrameSelectSecType() override;

    // The chosen type; empty when the first entry (no type) is chosen.
    TClassSectorType &SectorType() const { return *m_sectorType; }
    // The text of the first entry, which stands for no type.
    QString FirstItemText;

    void SetData(TComponent *component) override;
    // The first entry, then one per type: "code. name", in code order.
    virtual void FillTypes();
    // Selects the entry of SectorType; a type missing from the list is cleared.
    void ShowType();
    void Clear() override;
    void ResetSelection() override;
    void ComboBoxFrameChange();

protected:
    // How an entry's value becomes the chosen type.
    virtual bool LoadType(const QString &code);

private:
    std::unique_ptr<TClassSectorType> m_sectorType;
};
