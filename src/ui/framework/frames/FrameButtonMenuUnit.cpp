/*
 * A split-button frame. Two tool buttons on a padded panel both open FramePM beside the arrow
 * button. For items the host wires to it, MenuSelect records the chosen item's position in its own
 * menu before triggering BoundAction. SetReadOnly disables both buttons as well as the frame.
 */
#include "ui/framework/frames/FrameButtonMenuUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

TFrameButtonMenu::TFrameButtonMenu(QWidget *parent) : TFrameBase(parent)
{
    SetVersion(QStringLiteral("TFrameButtonMenu"), QStringLiteral("1.0.0.2"), QStringLiteral("10.10.2012\\29.11.2012"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    PanelBB = new QFrame(this);
    PanelBB->setObjectName(QStringLiteral("PanelBB"));
    root->addWidget(PanelBB);
    auto *layout = new QHBoxLayout(PanelBB);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);

    SBOper = new QToolButton(PanelBB);
    SBOper->setObjectName(QStringLiteral("SBOper"));
    SBOper->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SBOper->setMinimumSize(100, 28);
    layout->addWidget(SBOper);
    SBOperSel = new QToolButton(PanelBB);
    SBOperSel->setObjectName(QStringLiteral("SBOperSel"));
    SBOperSel->setArrowType(Qt::DownArrow);
    SBOperSel->setFixedSize(18, 28);
    layout->addWidget(SBOperSel);

    FramePM = new QMenu(this);
    FramePM->setObjectName(QStringLiteral("FramePM"));
    FramePM->setStyleSheet(QStringLiteral("QMenu { icon-size: 24px; }"));

    connect(SBOper, &QToolButton::clicked, this, [this] { SBOperSelClick(); });
    connect(SBOperSel, &QToolButton::clicked, this, [this] { SBOperSelClick(); });
}

void TFrameButtonMenu::ShowMenu()
{
    if (!MenuEnabled)
        return;
    // QPoint(width, 0) is SBOperSel's top-right corner, for example (18, 0) for the 18-pixel arrow
    // button. The menu's top-left corner goes there, mapped to screen coordinates.
    FramePM->popup(SBOperSel->mapToGlobal(QPoint(SBOperSel->width(), 0)));
}

void TFrameButtonMenu::SBOperSelClick()
{
    ShowMenu();
}

void TFrameButtonMenu::MenuSelect(QAction *item)
{
    // The index is reset first, so an unbound action or a null item leaves -1 rather than a stale
    // index.
    SelectedIndex = -1;
    if (!BoundAction)
        return;
    if (item) {
        // The menu the item sits in, which may be a submenu of FramePM.
        QMenu *menu = FramePM;
        // These are the menus and widgets the action was added to. The first QMenu among them is
        // used, otherwise FramePM. An item third in a submenu gets index 2, whatever FramePM
        // holds. An item not found in that menu gives -1.
        const QList<QObject *> owners = item->associatedObjects();
        for (QObject *owner : owners)
            if (auto *candidate = qobject_cast<QMenu *>(owner)) {
                menu = candidate;
                break;
            }
        SelectedIndex = static_cast<int>(menu->actions().indexOf(item));
    }
    BoundAction->trigger();
}

void TFrameButtonMenu::SetReadOnly(bool readOnly)
{
    TFrameBase::SetReadOnly(readOnly);
    SBOper->setEnabled(!readOnly);
    SBOperSel->setEnabled(!readOnly);
}
