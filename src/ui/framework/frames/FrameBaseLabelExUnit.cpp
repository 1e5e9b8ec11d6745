/*
 * Builds the base of the select frames. PanelContent is stretched after the label, then the select
 * and clear buttons follow, each in its own panel. Clicks route to SBSelectRefClick and
 * SBDelRefClick, which recheck the flags and call the descendant's Select, Clear and UpdateView. A
 * button is shown by its flag, and its panel by its flag and not being read-only; each setter
 * recomputes both.
 */
#include "ui/framework/frames/FrameBaseLabelExUnit.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

TFrameBaseLabelEx::TFrameBaseLabelEx(QWidget *parent) : TFrameBaseLabel(parent)
{
    SetVersion(QStringLiteral("TFrameBaseLabelEx"), QStringLiteral("1.0.0.3"),
               QStringLiteral("02.04.2012\\29.11.2012"));

    PanelContent = new QFrame(PanelFrame);
    PanelContent->setObjectName(QStringLiteral("PanelContent"));
    auto *layout = new QHBoxLayout(PanelContent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    // Stretch 1 gives the content the free room and pushes the buttons, added after it, to the
    // right end.
    ContentLayout()->addWidget(PanelContent, 1);

    SBSelectRef = AddSideButton(QStringLiteral("PanelSB"), QStringLiteral("SBSelectRef"),
                                QStringLiteral("Выбрать из справочника"), PanelSB);
    SBSelectRef->setText(QStringLiteral("…"));
    connect(SBSelectRef, &QToolButton::clicked, this, [this] { SBSelectRefClick(); });
    // Added after the select button, so the clear button sits rightmost.
    SBDelRef =
        AddSideButton(QStringLiteral("PanelSBDel"), QStringLiteral("SBDelRef"), QStringLiteral("Очистить"), PanelSBDel);
    SBDelRef->setIcon(style()->standardIcon(QStyle::SP_LineEditClearButton));
    connect(SBDelRef, &QToolButton::clicked, this, [this] { SBDelRefClick(); });

    // Both start hidden; the setters also size the panels to the current read-only state.
    SetCanSelect(false);
    SetCanClear(false);
}

void TFrameBaseLabelEx::SetCanSelect(bool canSelect)
{
    CanSelect = canSelect;
    SBSelectRef->setVisible(canSelect);
    // With CanSelect on while read-only, the button is visible but its panel hidden, so nothing
    // shows.
    PanelSB->setVisible(canSelect && !GetReadOnly());
}

void TFrameBaseLabelEx::SetCanClear(bool canClear)
{
    CanClear = canClear;
    SBDelRef->setVisible(canClear);
    PanelSBDel->setVisible(canClear && !GetReadOnly());
}

void TFrameBaseLabelEx::SetReadOnly(bool readOnly)
{
    TFrameBaseLabel::SetReadOnly(readOnly);
    PanelSB->setVisible(!readOnly && CanSelect);
    PanelSBDel->setVisible(!readOnly && CanClear);
}

void TFrameBaseLabelEx::SBSelectRefClick()
{
    // The flag is checked again so a direct call does nothing while selection is off.
    if (CanSelect)
        Select();
}

void TFrameBaseLabelEx::SBDelRefClick()
{
    if (!CanClear)
        return;
    // UpdateView follows Clear so what is shown matches the emptied value; both come from the
    // descendant.
    Clear();
    UpdateView();
}

void TFrameBaseLabelEx::Assign(const TFrameBase *source)
{
    TFrameBaseLabel::Assign(source);
    const auto *other = qobject_cast<const TFrameBaseLabelEx *>(source);
    if (!other || other == this || AssignSkipped(QStringLiteral("TFrameBaseLabelEx")))
        return;
    // Setters rather than plain fields, so the button visibility follows the copied flags.
    SetCanSelect(other->CanSelect);
    SetCanClear(other->CanClear);
}
