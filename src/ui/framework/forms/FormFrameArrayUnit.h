#pragma once

#include "ui/framework/forms/FormBaseUnit.h"

class QAction;
class QFrame;
class QLabel;
class QPushButton;
class TFrameBaseFrameArray;

// "Выбор параметров": a dialog of parameters made of a stack of frames the
// caller creates (FrArray->CreateAndLinkFrames), with OK (F9) and Close
// (Esc) below and an optional line of information above. The dialog is as
// tall as its parts (ActionAutoFitExecute), hidden frames left out when
// CountVisibleOnly.
class TFormFrameArray : public TFormBase {
    Q_OBJECT

public:
    explicit TFormFrameArray(QWidget *parent = nullptr);

    QFrame *PanelInfo = nullptr; // top, hidden at first
    QLabel *LabelInfo = nullptr; // bold, word-wrapped, "Информация"
    TFrameBaseFrameArray *FrArray = nullptr;
    QFrame *PanelButton = nullptr;   // bottom
    QPushButton *BBOK = nullptr;     // "OK (F9)"
    QPushButton *BBCancel = nullptr; // "Закрыть (Esc)"

    // Fits the dialog to its parts (ActionAutoFitExecute).
    QAction *ActionAutoFit = nullptr;

    bool InfoPanelShown = false;
    bool CountVisibleOnly = false;

    void ShowInfoPanel(bool show);
    // Height := the button row + the frames (only those not hidden when
    // CountVisibleOnly) + the information panel when shown. Also the handler
    // of the frame array's ActionAutoFit.
    void ActionAutoFitExecute();

protected:
    void ActionOKExecute();
};
