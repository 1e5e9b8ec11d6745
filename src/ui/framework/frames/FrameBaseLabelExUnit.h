#pragma once

#include "ui/framework/frames/FrameBaseLabelUnit.h"

class QToolButton;

// A caption, content of the descendant's own (PanelContent) and the select
// and clear buttons of the select frames, both hidden until the descendant
// switches them on. The descendant says how its value is shown and chosen.
class TFrameBaseLabelEx : public TFrameBaseLabel {
    Q_OBJECT

public:
    explicit TFrameBaseLabelEx(QWidget *parent = nullptr);

    QFrame *PanelContent = nullptr; // the descendant's controls go here
    QFrame *PanelSB = nullptr;
    QToolButton *SBSelectRef = nullptr; // "Выбрать из справочника"
    QFrame *PanelSBDel = nullptr;
    QToolButton *SBDelRef = nullptr; // "Очистить"

    bool CanSelect = false;
    bool CanClear = false;

    void SetCanSelect(bool canSelect);
    void SetCanClear(bool canClear);
    // Both button panels hidden while read-only.
    void SetReadOnly(bool readOnly) override;

    virtual void UpdateView() = 0;
    virtual bool Select() = 0;

    // Select when CanSelect.
    void SBSelectRefClick();
    // Clear, then UpdateView, when CanClear.
    void SBDelRefClick();

    // CanSelect and CanClear.
    void Assign(const TFrameBase *source) override;
};
