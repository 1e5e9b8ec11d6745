/*
 * Adds a clear button on its own side panel to the select frame. The button, the Delete key,
 * SetCanClear and SetReadOnly all check CanClear, and a clear empties the value through the
 * virtual Clear and then refreshes with UpdateView.
 */
#include "ui/framework/frames/FrameBaseSelectDelUnit.h"

#include <QStyle>
#include <QToolButton>

TFrameBaseSelectDel::TFrameBaseSelectDel(QWidget *parent) : TFrameBaseSelect(parent)
{
    SetVersion(QStringLiteral("TFrameBaseSelectDel"), QStringLiteral("1.0.0.5"),
               QStringLiteral("15.02.2011\\29.11.2012"));

    SBDelRef =
        AddSideButton(QStringLiteral("PanelSBDel"), QStringLiteral("SBDelRef"), QStringLiteral("Очистить"), PanelSBDel);
    SBDelRef->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    connect(SBDelRef, &QToolButton::clicked, this, [this] { SBDelRefClick(); });
}

void TFrameBaseSelectDel::SetCanClear(bool canClear)
{
    CanClear = canClear;
    SBDelRef->setVisible(canClear);
    // The panel shows only while the frame is also writable, so SetCanClear(true) on a read-only
    // frame keeps it hidden until SetReadOnly(false).
    PanelSBDel->setVisible(canClear && !GetReadOnly());
}

void TFrameBaseSelectDel::SetReadOnly(bool readOnly)
{
    TFrameBaseSelect::SetReadOnly(readOnly);
    PanelSBDel->setVisible(!readOnly && CanClear);
}

void TFrameBaseSelectDel::SBDelRefClick()
{
    if (!CanClear)
        return;
    Clear();
    UpdateView();
}

void TFrameBaseSelectDel::EditFrameKeyDown(QWidget *sender, int &key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Delete && CanClear) {
        // The key is zeroed and the base handler is skipped. The click goes through SBDelRefClick,
        // which checks CanClear again.
        key = 0;
        SBDelRef->click();
        return;
    }
    TFrameBaseSelect::EditFrameKeyDown(sender, key, shift);
}

void TFrameBaseSelectDel::Assign(const TFrameBase *source)
{
    TFrameBaseSelect::Assign(source);
    const auto *other = qobject_cast<const TFrameBaseSelectDel *>(source);
    if (!other || other == this || AssignSkipped(QStringLiteral("TFrameBaseSelectDel")))
        return;
    SetCanClear(other->CanClear);
}
