#pragma once

#include "ui/framework/frames/FrameBaseSelectDelUnit.h"

#include <memory>

class TClassLpu;
class TFormRegistry;

// What the frames that choose an entry of an institution's registry (a
// doctor, a department) share: the institution whose entries are offered,
// the permissions the registry opened by Select gets, and the run of that
// registry as a chooser positioned on the current entry. The frame of each
// entry creates its registry and takes the chosen entry from it.
class TFrameSelectLpuEntry : public TFrameBaseSelectDel {
    Q_OBJECT

public:
    ~TFrameSelectLpuEntry() override;

    // The institution whose entries are offered.
    TClassLpu &Lpu() const { return *m_lpu; }

    // The registry opened by Select gets these permissions, or none
    // without UsePermissions.
    bool UsePermissions = true;
    bool CanAdd = true;
    bool CanEdit = true;
    bool CanDelete = true;

    void SetData(TComponent *component) override;

protected:
    TFrameSelectLpuEntry(QWidget *parent, const QString &label);

    // Runs registry modal on the frame's institution with the frame's
    // permissions, positioned on the entry with code when given. True when
    // the user confirmed a row.
    bool RunRegistry(TFormRegistry &registry, const QString &code);
    // The entry's label in the edit and its hint.
    void ShowEntry(const QString &label);

private:
    std::unique_ptr<TClassLpu> m_lpu;
};
