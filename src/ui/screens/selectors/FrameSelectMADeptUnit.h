#pragma once

#include "ui/framework/frames/FrameBaseSelectDelUnit.h"

#include <memory>

class TClassLpu;
class TClassMADept;

// "Подразд-е:" and the chosen department of the frame's institution; the
// select button opens the department registry as a chooser positioned on it.
class TFrameSelectMADept : public TFrameBaseSelectDel {
    Q_OBJECT

public:
    explicit TFrameSelectMADept(QWidget *parent = nullptr);
    ~TFrameSelectMADept() override;

    // The institution whose departments are offered.
    TClassLpu &Lpu() const { return *m_lpu; }
    TClassMADept &Dept() const { return *m_dept; }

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
    std::unique_ptr<TClassMADept> m_dept;
};
