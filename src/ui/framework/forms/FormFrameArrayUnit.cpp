/*
 * Builds a parameter dialog as a vertical stack: an optional bold information line on top, the
 * caller's frame array stretching in the middle, and a row of OK and Close buttons at the bottom.
 * The dialog's height is recomputed from these parts by ActionAutoFitExecute. That runs when the
 * information panel is toggled, when the dialog's own ActionAutoFit fires and when the frame
 * array's ActionAutoFit fires. OK sets the modal result to OK, which closes the dialog when it
 * runs modal.
 */
#include "ui/framework/forms/FormFrameArrayUnit.h"

#include "ui/framework/forms/OkCloseButtonsUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TFormFrameArray::TFormFrameArray(QWidget *parent) : TFormBase(parent)
{
    SetVersion(QStringLiteral("TFormFrameArray"), QStringLiteral("1.0.0.5"), QStringLiteral("24.03.2011\\29.11.2012"));
    setWindowTitle(QStringLiteral("Выбор параметров"));
    resize(450, 100);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    PanelInfo = new QFrame(this);
    PanelInfo->setObjectName(QStringLiteral("PanelInfo"));
    PanelInfo->setFixedHeight(41);
    auto *infoLayout = new QHBoxLayout(PanelInfo);
    infoLayout->setContentsMargins(6, 2, 6, 2);
    LabelInfo = new QLabel(QStringLiteral("Информация"), PanelInfo);
    LabelInfo->setObjectName(QStringLiteral("LabelInfo"));
    LabelInfo->setWordWrap(true);
    QFont bold = LabelInfo->font();
    bold.setBold(true);
    LabelInfo->setFont(bold);
    infoLayout->addWidget(LabelInfo);
    root->addWidget(PanelInfo);
    // Hidden until ShowInfoPanel(true), so a new dialog starts without it.
    PanelInfo->hide();

    FrArray = new TFrameBaseFrameArray(this);
    FrArray->setObjectName(QStringLiteral("FrArray"));
    root->addWidget(FrArray, 1);

    PanelButton = new QFrame(this);
    PanelButton->setObjectName(QStringLiteral("PanelButton"));
    PanelButton->setFixedHeight(37);
    auto *buttons = new QHBoxLayout(PanelButton);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->setSpacing(6);
    buttons->addStretch(1);
    AddOkCloseButtons(*this, *buttons, BBOK, BBCancel);
    root->addWidget(PanelButton);
    connect(ActionOK, &QAction::triggered, this, [this] { ActionOKExecute(); });
    ActionAutoFit = new QAction(QStringLiteral("ActionAutoFit"), this);
    ActionAutoFit->setObjectName(QStringLiteral("ActionAutoFit"));
    connect(ActionAutoFit, &QAction::triggered, this, [this] { ActionAutoFitExecute(); });
    connect(FrArray->ActionAutoFit, &QAction::triggered, this, [this] { ActionAutoFitExecute(); });
}

void TFormFrameArray::ShowInfoPanel(bool show)
{
    InfoPanelShown = show;
    PanelInfo->setVisible(show);
    // Refits at once, so the dialog grows or shrinks by the panel's height.
    ActionAutoFitExecute();
}

void TFormFrameArray::ActionAutoFitExecute()
{
    // Example: a button row of 37 and frames of 60 and 80, the second hidden, with
    // CountVisibleOnly on gives 37 + 60 = 97; a shown information panel of 41 makes 138. The width
    // is kept.
    int height = PanelButton->height();
    for (TFrameBase *frame : FrArray->Frames)
        if (!CountVisibleOnly || !frame->isHidden())
            height += frame->height();
    if (InfoPanelShown)
        height += PanelInfo->height();
    resize(width(), height);
}

void TFormFrameArray::ActionOKExecute()
{
    SetModalResult(mrOk);
}
