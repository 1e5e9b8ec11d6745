#pragma once

#include "ui/framework/frames/FrameBaseLabelUnit.h"

#include <QPalette>

class QLineEdit;

// A caption and a single-line edit. Enter and the arrows walk to the next
// or previous input (EnterMoves); the input kind chooses the character
// filter; leaving the edit trims its text (TrimOnExit) and shows the whole
// text as the edit's hint, for values wider than the field.
class TFrameBaseEdit : public TFrameBaseLabel {
    Q_OBJECT

public:
    explicit TFrameBaseEdit(QWidget *parent = nullptr);

    enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

    QFrame *PanelEdit = nullptr;
    QLineEdit *EditFrame = nullptr;

    bool Editable = true;
    bool TrimOnExit = true;
    bool EnterMoves = true;

    // Editable: typing allowed, window colour; otherwise read-only edit in
    // the info-tip colour.
    void SetEditable(bool editable);
    void SetText(const QString &text);
    QString Text() const;
    bool IsEmpty() const;
    // Letters typed or pasted are turned to this case.
    void SetCharCase(TEditCharCase charCase);
    TEditCharCase CharCase() const { return m_charCase; }

    // SetReadOnly, and the edit painted in colour while read-only; back to
    // the colour it had before when writable again.
    void SetReadOnlyLook(bool readOnly, TColor colour);

    // The filter of the kind becomes the edit's key-press handler.
    void SetInputKind(const QString &kind) override;
    void Clear() override;
    // Trims the text (TrimOnExit) and copies it into the hint.
    virtual void UpdateView();

    // Edit flags, input kind, character case and text.
    void Assign(const TFrameBase *source) override;

protected:
    // The edit's key-down handler: the walk of Enter and the arrows while
    // EnterMoves.
    virtual void EditFrameKeyDown(QWidget *sender, int &key, Qt::KeyboardModifiers shift);
    void PanelEditExit();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TEditCharCase m_charCase = ecNormal;
};
