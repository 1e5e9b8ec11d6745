/*
 * A select frame whose edit only shows a value. The constructor makes the edit non-editable and
 * hooks its key presses. The select button, Enter, a double click and any printable key all lead
 * to SBSelectRefClick, which calls the virtual Select while CanSelect. SetInputKind, SetReadOnly
 * and Assign keep the key hook and the select panel in step with the frame's state.
 */
#include "ui/framework/frames/FrameBaseSelectUnit.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

TFrameBaseSelect::TFrameBaseSelect(QWidget *parent) : TFrameBaseEdit(parent)
{
    SetVersion(QStringLiteral("TFrameBaseSelect"), QStringLiteral("1.0.0.7"), QStringLiteral("15.02.2011\\29.11.2012"));

    SBSelectRef = AddSideButton(QStringLiteral("PanelSB"), QStringLiteral("SBSelectRef"),
                                QStringLiteral("Выбрать из справочника"), PanelSB);
    SBSelectRef->setText(QStringLiteral("…"));
    connect(SBSelectRef, &QToolButton::clicked, this, [this] { SBSelectRefClick(); });

    SetEditable(false);
    Mode = 0;
    // This hook drops or redirects typed characters. SetInputKind attaches it again whenever a
    // kind without a filter is set.
    SetOnKeyPress(EditFrame, TKeyPressHandler([this](QWidget *sender, QChar &key) { EditFrameKeyPress(sender, key); }));
}

void TFrameBaseSelect::SetCanSelect(bool canSelect)
{
    CanSelect = canSelect;
    SBSelectRef->setVisible(canSelect);
    PanelSB->setVisible(canSelect && !GetReadOnly());
}

bool TFrameBaseSelect::Select()
{
    EditFrame->setFocus(Qt::OtherFocusReason);
    return false;
}

void TFrameBaseSelect::Clear()
{
    EditFrame->clear();
}

void TFrameBaseSelect::SetInputKind(const QString &kind)
{
    TFrameBaseEdit::SetInputKind(kind);
    // When FilterOfKind finds no filter method for the kind, for example an empty or unknown kind,
    // the frame's own hook is attached again.
    if (!FilterOfKind(InputKind))
        SetOnKeyPress(EditFrame,
                      TKeyPressHandler([this](QWidget *sender, QChar &key) { EditFrameKeyPress(sender, key); }));
}

void TFrameBaseSelect::SetReadOnly(bool readOnly)
{
    SetReadOnlyLook(readOnly, Colors::clBtnFace);
    PanelSB->setVisible(!readOnly && CanSelect);
}

void TFrameBaseSelect::SBSelectRefClick()
{
    if (CanSelect)
        Select();
}

void TFrameBaseSelect::EditFrameDblClick()
{
    if (CanSelect)
        SBSelectRef->click();
}

void TFrameBaseSelect::EditFrameKeyDown(QWidget *sender, int &key, Qt::KeyboardModifiers shift)
{
    if (TKeyEvents::IsEnter(key) && CanSelect) {
        key = 0;
        SBSelectRef->click();
        return;
    }
    TFrameBaseEdit::EditFrameKeyDown(sender, key, shift);
}

void TFrameBaseSelect::EditFrameKeyPress(QWidget *, QChar &key)
{
    if (!AllowTyping) {
        key = QChar();
        return;
    }
    // Codes 32 and below, the space and control characters such as backspace, pass through. Higher
    // ones are dropped while the edit is not editable and, with CanSelect, open the list instead.
    if (key.unicode() > 32 && !Editable) {
        key = QChar();
        if (CanSelect)
            SBSelectRef->click();
    }
}

bool TFrameBaseSelect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditFrame && event->type() == QEvent::MouseButtonDblClick) {
        // Without a list to open the edit keeps its own double click.
        const bool opens = CanSelect;
        EditFrameDblClick();
        return opens;
    }
    return TFrameBaseEdit::eventFilter(watched, event);
}

void TFrameBaseSelect::Assign(const TFrameBase *source)
{
    TFrameBaseEdit::Assign(source);
    const auto *other = qobject_cast<const TFrameBaseSelect *>(source);
    if (!other || other == this || AssignSkipped(QStringLiteral("TFrameBaseSelect")))
        return;
    AllowTyping = other->AllowTyping;
    SetCanSelect(other->CanSelect);
}
