#pragma once

#include "ui/screens/selectors/FrameSelectLpuEntryUnit.h"

#include <memory>

class TClassMADoctor;

// "Врач:" and the chosen doctor of the frame's institution; the select
// button opens the doctor registry as a chooser positioned on it.
class TFrameSelectMADoctor : public TFrameSelectLpuEntry {
    Q_OBJECT

public:
    explicit TFrameSelectMADoctor(QWidget *parent = nullptr);
    ~TFrameSelectMADoctor() override;

    TClassMADoctor &Doctor() const { return *m_doctor; }

    void SetData(TComponent *component) override;
    bool Select() override;
    void Clear() override;
    void UpdateView() override;

private:
    std::unique_ptr<TClassMADoctor> m_doctor;
};
