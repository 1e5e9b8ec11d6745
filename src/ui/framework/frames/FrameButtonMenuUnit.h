#pragma once

#include "ui/framework/frames/FrameBaseUnit.h"

class QAction;
class QMenu;
class QToolButton;

// A button that drops a menu of operations ("Операции"): the host fills
// FramePM with its items. Either button opens the menu below the arrow
// button's right end. Items the host connects to MenuSelect run the bound
// action, which reads SelectedIndex to know which item was chosen.
class TFrameButtonMenu : public TFrameBase {
    Q_OBJECT

public:
    explicit TFrameButtonMenu(QWidget *parent = nullptr);

    QFrame *PanelBB = nullptr;
    QToolButton *SBOper = nullptr;    // the wide button, captioned by the host
    QToolButton *SBOperSel = nullptr; // the narrow arrow button
    QMenu *FramePM = nullptr;         // 24x24 glyphs

    bool MenuEnabled = true;
    QAction *BoundAction = nullptr;
    int SelectedIndex = -1;

    // Opens the menu at the top-right corner of SBOperSel, when MenuEnabled.
    void ShowMenu();
    void SBOperSelClick();
    // SelectedIndex := -1; with an action bound, SelectedIndex := the item's
    // position in its menu and the action runs.
    void MenuSelect(QAction *item);
    // Both buttons disabled while read-only.
    void SetReadOnly(bool readOnly) override;
};
