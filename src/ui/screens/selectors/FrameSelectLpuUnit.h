#pragma once

#include "ui/framework/frames/FrameBaseSelectDelUnit.h"

#include <memory>

class TClassLpu;

// "ЛПУ:" and the chosen institution; the select button opens the
// institution chooser at the institution the frame holds.
class TFrameSelectLpu : public TFrameBaseSelectDel {
    Q_OBJECT

public:
    explicit TFrameSelectLpu(QWidget *parent = nullptr);
    ~TFrameSelectLpu() override;

    TClassLpu &Lpu() const { return *m_lpu; }
    bool OnlyFundHolders = false;

    void SetData(TComponent *component) override;
    void SetMode(int mode) override;
    bool Select() override;
    void Clear() override;
    void UpdateView() override;
    void SetLpuCode(const QString &code);
    QString GetLpuCode() const;

private:
    std::unique_ptr<TClassLpu> m_lpu;
};
