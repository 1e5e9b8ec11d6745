/*
 * Builds the OK and close buttons of a dialog on the widget a box layout manages, and wires each
 * click to the form's ActionOK or ActionClose. A click therefore runs the same handler as any
 * other trigger of those actions, and the form alone decides what OK does.
 */
#include "ui/framework/forms/OkCloseButtonsUnit.h"

#include "ui/framework/forms/FormBaseUnit.h"

#include <QAction>
#include <QBoxLayout>
#include <QPushButton>
#include <QStyle>

void AddOkCloseButtons(TFormBase &form, QBoxLayout &layout, QPushButton *&ok, QPushButton *&close)
{
    // The buttons become children of the widget the layout is installed on, so they live and die
    // with that panel.
    QWidget *panel = layout.parentWidget();
    ok = new QPushButton(form.style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK (F9)"), panel);
    ok->setObjectName(QStringLiteral("BBOK"));
    close = new QPushButton(form.style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Закрыть (Esc)"),
                            panel);
    close->setObjectName(QStringLiteral("BBCancel"));
    for (QPushButton *button : {ok, close}) {
        // Enter belongs to the inputs (it walks through the fields or opens a
        // list), not to a default button.
        button->setAutoDefault(false);
        button->setMinimumWidth(110);
        layout.addWidget(button);
    }
    // A disabled QAction ignores trigger(), so without enabling the actions here a click on either
    // button would do nothing.
    form.ActionOK->setEnabled(true);
    form.ActionClose->setEnabled(true);
    QObject::connect(ok, &QPushButton::clicked, form.ActionOK, &QAction::trigger);
    QObject::connect(close, &QPushButton::clicked, form.ActionClose, &QAction::trigger);
}
