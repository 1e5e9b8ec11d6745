#pragma once

#include "ui/framework/frames/FrameBaseSelectDelUnit.h"

#include <memory>

class TClassLpu;
class TClassMADoctor;

// "Врач:" and the chosen doctor of the frame's institution; the select
// button opens the doctor registry as a chooser positioned on it.
class TFrameSelectMADoctor : public TFrameBaseSelectDel {
    Q_OBJECT

public:
    explicit TFrameSelectMADoctor(QWidget *parent = nullptr);
    ~TFrameSelectMADoctor() override;

    // The institution whose doctors are offered.
    TClassLpu &Lpu() const { return *m_lpu; }
    TClassMADoctor &Doctor() const { return *m_doctor; }

    // The registry opened by Select gets these permissions, or none
    // without UsePermissions.
    bool UsePermissions = true;
    bool CanAdd = true;
    bool CanEdit = true;
    bool CanDelete = true;

    void SetData(TComponent *component) override;
    bool Select() override;
    void Clear() override;
    void UpdateView() override;

private:
    std::unique_ptr<TClassLpu> m_lpu;
    std::unique_ptr<TClassMADoctor> m_doctor;
};
