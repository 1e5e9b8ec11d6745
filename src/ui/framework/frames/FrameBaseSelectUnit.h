#pragma once

#include "ui/framework/frames/FrameBaseEditUnit.h"

class QToolButton;

// A value chosen from a reference list: the edit only shows it, and the
// select button, a double click, Enter or typing any character into the
// edit opens the list form (Select, in the descendant).
class TFrameBaseSelect : public TFrameBaseEdit {
    Q_OBJECT

public:
    explicit TFrameBaseSelect(QWidget *parent = nullptr);

    QFrame *PanelSB = nullptr;          // hidden together with its button
    QToolButton *SBSelectRef = nullptr; // "Выбрать из справочника"

    bool CanSelect = true;
    // Off: every character typed into the edit is dropped.
    bool AllowTyping = true;

    void SetCanSelect(bool canSelect);
    // Here: the edit takes the focus, nothing is chosen (false). A
    // descendant opens its list form and returns true when a new value was
    // taken.
    virtual bool Select();
    void Clear() override;
    // A kind with a filter replaces the edit's key-press handler; any other
    // kind gives it back.
    void SetInputKind(const QString &kind) override;
    // The read-only look in the button-face colour; the select button hidden
    // while read-only and shown again by CanSelect.
    void SetReadOnly(bool readOnly) override;

    // Select when CanSelect.
    void SBSelectRefClick();
    // The select button's click when CanSelect.
    void EditFrameDblClick();

    // CanSelect and AllowTyping.
    void Assign(const TFrameBase *source) override;

protected:
    // Enter while CanSelect clicks the select button; otherwise the walk of
    // the edit frame.
    void EditFrameKeyDown(QWidget *sender, int &key, Qt::KeyboardModifiers shift) override;
    // A printable character typed into the (not editable) edit is dropped and
    // opens the list while CanSelect.
    virtual void EditFrameKeyPress(QWidget *sender, QChar &key);
    bool eventFilter(QObject *watched, QEvent *event) override;
};
