#pragma once

#include "ui/framework/frames/FrameBaseSelectDelUnit.h"

#include <memory>

class TClassSector;

// "Участок:" and the chosen sector; the select button opens the sector
// registry as a chooser on the sector's institution, positioned on it.
class TFrameSelectSector : public TFrameBaseSelectDel {
    Q_OBJECT

public:
    explicit TFrameSelectSector(QWidget *parent = nullptr);
    ~TFrameSelectSector() override;

    // The chosen sector; its institution says whose sectors are offered.
    TClassSector &Sector() const { return *m_sector; }

    // The registry opened by Select gets these permissions, or none
    // without UsePermissions.
    bool UsePermissions = true;
    bool CanAdd = true;
    bool CanEdit = true;
    bool CanDelete = true;
    QString OperatorText;

    void SetData(TComponent *component) override;
    void SetMode(int mode) override;
    bool Select() override;
    // The sector emptied; its institution stays, for the next choice.
    void Clear() override;
    void UpdateView() override;

private:
    std::unique_ptr<TClassSector> m_sector;
};
