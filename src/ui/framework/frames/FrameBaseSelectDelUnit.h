#pragma once

#include "ui/framework/frames/FrameBaseSelectUnit.h"

// A select frame with a clear button: the button or the Delete key empties
// the value (Clear, then UpdateView) while CanClear.
class TFrameBaseSelectDel : public TFrameBaseSelect {
    Q_OBJECT

public:
    explicit TFrameBaseSelectDel(QWidget *parent = nullptr);

    QFrame *PanelSBDel = nullptr;    // hidden together with its button
    QToolButton *SBDelRef = nullptr; // "Очистить"

    bool CanClear = true;

    void SetCanClear(bool canClear);
    // Both buttons hidden while read-only.
    void SetReadOnly(bool readOnly) override;
    // Clear, then UpdateView, when CanClear.
    void SBDelRefClick();

    // CanClear.
    void Assign(const TFrameBase *source) override;

protected:
    // Delete while CanClear clicks the clear button; then the keys of the
    // select frame.
    void EditFrameKeyDown(QWidget *sender, int &key, Qt::KeyboardModifiers shift) override;
};
