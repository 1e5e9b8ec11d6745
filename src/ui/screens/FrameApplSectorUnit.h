#pragma once

#include "ui/framework/frames/FrameBaseSelectDelUnit.h"

#include <memory>

class TClassLpu;
class TClassSector;

// "Участок:" of an attachment application: a sector of the application's
// institution, chosen with ChooseSector.
class TFrameApplSector : public TFrameBaseSelectDel {
    Q_OBJECT

public:
    explicit TFrameApplSector(QWidget *parent = nullptr);
    ~TFrameApplSector() override;

    TClassSector &Sector() const { return *m_sector; }

    // The sector's institution; the chooser lists its sectors.
    void SetLpuCode(int code);
    int LpuCode() const { return m_lpuCode; }
    // Loads the sector by its GUID (empty when there is none).
    bool SetSectorGuid(const QString &guid);

    // The sector chooser of the application screens, without editing: a
    // sector of the institution, positioned on the sector of currentGuid;
    // nothing when the user cancels or the institution has no sectors.
    //
    // It asks through the UI seam with the institution's sectors in a
    // drop-down until the sector registry's chooser takes its place.
    static std::unique_ptr<TClassSector> ChooseSector(TComponent *component, int lpuCode, const QString &currentGuid);

    void SetData(TComponent *component) override;
    bool Select() override;
    void Clear() override;
    void UpdateView() override;

private:
    std::unique_ptr<TClassSector> m_sector;
    int m_lpuCode = 0;
};
