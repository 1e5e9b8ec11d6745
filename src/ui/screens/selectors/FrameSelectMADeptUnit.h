#pragma once

#include "ui/screens/selectors/FrameSelectLpuEntryUnit.h"

#include <memory>

class TClassMADept;

// "Подразд-е:" and the chosen department of the frame's institution; the
// select button opens the department registry as a chooser positioned on it.
class TFrameSelectMADept : public TFrameSelectLpuEntry {
    Q_OBJECT

public:
    explicit TFrameSelectMADept(QWidget *parent = nullptr);
    ~TFrameSelectMADept() override;

    TClassMADept &Dept() const { return *m_dept; }

    void SetData(TComponent *component) override;
    bool Select() override;
    void Clear() override;
    void UpdateView() override;

private:
    std::unique_ptr<TClassMADept> m_dept;
};
