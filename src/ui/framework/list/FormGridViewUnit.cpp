/*
 * Builds the list window: the filter frame on top, the grid stretched in the middle, and a bottom
 * panel with the hidden operations menu and the OK and Cancel buttons. The constructor ties the
 * F6, F7 and F8 window shortcuts to the filter frame's actions. Enter in the grid, a double-click
 * and the OK button all end in ActionOkExecute, which accepts the dialog when the grid has a row
 * or OkNeedsRow is off. FormShow fills the list: through the filter's refresh when the filter is
 * visible, so the typed condition applies, otherwise by opening the grid directly. Hosts read the
 * chosen row through FieldByName once the window is accepted.
 */
#include "ui/framework/list/FormGridViewUnit.h"

#include "database/DataSetUnit.h"
#include "ui/framework/frames/FrameButtonMenuUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

TFormGridView::TFormGridView(QWidget *parent) : TFormBase(parent)
{
    SetVersion(QStringLiteral("TFormGridView"), QStringLiteral("1.0.0.1"), QStringLiteral("13.12.2026\\13.12.2026"));
    setWindowTitle(QStringLiteral("Просмотр справочника"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowSystemMenuHint);
    resize(800, 560);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    FrFilter = new TFrameFilterGrid(this);
    FrGrid = new TFrameEhGrid4DS(this);
    FrGrid->setObjectName(QStringLiteral("FrGrid"));
    // Money green, as every list of the program.
    FrGrid->View().SetGridColor(QColor(0xC0, 0xDC, 0xC0));
    // Enter is taken here so that it chooses the row. Every other key goes on to the grid frame's
    // own handler.
    FrGrid->SetGridKeyDownHandler(
        [this](int &key, Qt::KeyboardModifiers shift) { FrGridFrameGridKeyDown(key, shift); });
    // A double-click calls the virtual handler directly, so a derived form's override applies here
    // too.
    connect(FrGrid->Grid(), &QAbstractItemView::doubleClicked, this, [this] { ActionOkExecute(); });

    PanelModalButton = new QFrame(this);
    PanelModalButton->setObjectName(QStringLiteral("PanelModalButton"));
    auto *bottom = new QHBoxLayout(PanelModalButton);
    bottom->setContentsMargins(4, 4, 4, 4);
    bottom->addStretch(1);
    PanelOper = new QFrame(PanelModalButton);
    PanelOper->setObjectName(QStringLiteral("PanelOper"));
    auto *operRow = new QHBoxLayout(PanelOper);
    operRow->setContentsMargins(0, 0, 0, 0);
    FrButtonOper = new TFrameButtonMenu(PanelOper);
    FrButtonOper->setObjectName(QStringLiteral("FrButtonOper"));
    // Alt+О opens the operations where the list shows them.
    FrButtonOper->SBOper->setText(QStringLiteral("&Операции"));
    operRow->addWidget(FrButtonOper);
    PanelOper->hide();
    bottom->addWidget(PanelOper);
    PanelOkCancel = new QFrame(PanelModalButton);
    PanelOkCancel->setObjectName(QStringLiteral("PanelOkCancel"));
    auto *okRow = new QHBoxLayout(PanelOkCancel);
    okRow->setContentsMargins(0, 0, 0, 0);
    BBOK = new QPushButton(QStringLiteral("OK (F9)"), PanelOkCancel);
    BBOK->setObjectName(QStringLiteral("BBOK"));
    BBClose = new QPushButton(QStringLiteral("Отмена (Esc)"), PanelOkCancel);
    BBClose->setObjectName(QStringLiteral("BBClose"));
    // ClickFocus keeps Tab moving between the filter and the grid only. With autoDefault off, a
    // focused button does not take Enter away from the key handlers.
    for (QPushButton *button : {BBOK, BBClose}) {
        button->setFocusPolicy(Qt::ClickFocus);
        button->setAutoDefault(false);
        okRow->addWidget(button);
    }
    bottom->addWidget(PanelOkCancel);

    column->addWidget(FrFilter);
    column->addWidget(FrGrid, 1);
    column->addWidget(PanelModalButton);

    // The operations action has no shortcut and starts disabled. It reaches the menu button as its
    // BoundAction.
    ActionOper = NewAction("ActionOper", QKeySequence(), &TFormGridView::ActionOperExecute);
    ActionOper->setEnabled(false);
    FrButtonOper->BoundAction = ActionOper;
    ActionFilterSelect =
        NewAction("ActionFilterSelect", QKeySequence(Qt::Key_F8), &TFormGridView::ActionFilterSelectExecute);
    ActionFilterRefresh =
        NewAction("ActionFilterRefresh", QKeySequence(Qt::Key_F7), &TFormGridView::ActionFilterRefreshExecute);
    ActionFilterClear =
        NewAction("ActionFilterClear", QKeySequence(Qt::Key_F6), &TFormGridView::ActionFilterClearExecute);
    // ActionClose and ActionOK come from TFormBase. The buttons forward to these actions, so a
    // click and a shortcut run the same code.
    ActionClose->setEnabled(true);
    ActionOK->setEnabled(true);
    connect(ActionOK, &QAction::triggered, this, [this] { ActionOkExecute(); });
    connect(BBOK, &QPushButton::clicked, ActionOK, &QAction::trigger);
    connect(BBClose, &QPushButton::clicked, ActionClose, &QAction::trigger);

    // This window never offers advanced filtering. SetGrid gives the filter the grid its
    // conditions go to.
    FrFilter->SetAdvancedAllowed(false);
    FrFilter->SetGrid(FrGrid);
    FirstFocusControl = FrFilter->EditFind;
}

// Each action is a window-wide shortcut that calls a member pointer. The handlers are virtual, so
// the call reaches a derived form's override.
QAction *TFormGridView::NewAction(const char *name, const QKeySequence &shortcut, void (TFormGridView::*handler)())
{
    auto *action = new QAction(this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    addAction(action);
    return action;
}

// The callbacks are copied into the lambdas, so whatever they capture must outlive the window. Add
// calls modify(0), Edit calls modify(1) and Del calls remove().
TFormGridView::TRowActions TFormGridView::NewRowActions(const std::function<void(int)> &modify,
                                                        const std::function<void()> &remove)
{
    auto newAction = [this](const char *name, const QString &caption, Qt::Key key) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    TRowActions actions;
    actions.Add = newAction("ActionAdd", QStringLiteral("Добавить(F2)"), Qt::Key_F2);
    actions.Edit = newAction("ActionEdit", QStringLiteral("Изменить(F4)"), Qt::Key_F4);
    actions.Del = newAction("ActionDel", QStringLiteral("Удалить(F3)"), Qt::Key_F3);
    connect(actions.Add, &QAction::triggered, this, [modify] { modify(0); });
    connect(actions.Edit, &QAction::triggered, this, [modify] { modify(1); });
    connect(actions.Del, &QAction::triggered, this, [remove] { remove(); });
    return actions;
}

// The component goes both to the base form and to the grid, and GetData reads it back from the
// grid.
void TFormGridView::SetData(TComponent *component)
{
    TFormBase::SetData(component);
    FrGrid->SetData(component);
}

TComponent *TFormGridView::GetData() const
{
    return FrGrid->GetData();
}

void TFormGridView::SetMode(int mode)
{
    Mode = mode;
}

void TFormGridView::SetFilterVisible(bool visible)
{
    FilterVisible = visible;
    FrFilter->setVisible(visible);
}

TField &TFormGridView::FieldByName(const QString &name) const
{
    return FrGrid->FieldByName(name);
}

void TFormGridView::FormShow()
{
    TFormBase::FormShow();
    // processEvents lets the wait cursor appear before the query, which may be slow. The cursor is
    // restored after the try block, so it comes back even when a std::exception is caught.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QApplication::processEvents();
    try {
        if (FilterVisible) {
            FrFilter->ActRefreshFilter->trigger();
            FrFilter->EditFind->setFocus();
        } else {
            FrGrid->OpenList(true);
        }
    } catch (const std::exception &) {
        // The grid has shown and recorded its own failure; the window opens
        // with whatever the list could show.
    }
    QApplication::restoreOverrideCursor();
}

void TFormGridView::FrGridFrameGridKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // The key is zeroed so that the grid does not handle Enter as well.
        key = 0;
        ActionOK->trigger();
        return;
    }
    FrGrid->FrameGridKeyDown(key, shift);
}

// With OkNeedsRow set and an empty grid, nothing happens and the window stays open. After OK,
// SelectedIndex is -1, while ActionOperExecute accepts only when it is 0 or more. A host can
// therefore tell a plain OK (-1) from a chosen operation.
void TFormGridView::ActionOkExecute()
{
    if (OkNeedsRow && !FrGrid->HasData())
        return;
    SetModalResult(QDialog::Accepted);
    FrButtonOper->SelectedIndex = -1;
}

void TFormGridView::ActionOperExecute()
{
    if (FrButtonOper->SelectedIndex >= 0)
        SetModalResult(QDialog::Accepted);
}

// The three filter shortcuts do nothing while the filter frame is hidden.
void TFormGridView::ActionFilterSelectExecute()
{
    if (FilterVisible)
        FrFilter->SelectFilterField();
}

void TFormGridView::ActionFilterRefreshExecute()
{
    if (FilterVisible)
        FrFilter->ActRefreshFilter->trigger();
}

void TFormGridView::ActionFilterClearExecute()
{
    if (FilterVisible)
        FrFilter->ActClearFilter->trigger();
}
