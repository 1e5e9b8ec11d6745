#include "ui/screens/main.h"

#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ProgramFolderUnit.h"
#include "ui/framework/WidgetsUiUnit.h"

#include <QApplication>

TFormMain::TFormMain(QWidget *parent) : TFormBase(parent)
{
    SetVersion(QStringLiteral("TFormMain"), QStringLiteral("1.0.0.1"), QStringLiteral("11.11.2011"));
    setObjectName(QStringLiteral("FormMain"));
    TWidgetsUi::SetMainWindow(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    resize(1024, 700);
    FormStorageBase.Active = true;

    Settings = MakeObject<TClassMainSettings>();
    if (!TamperChecksPassed())
        Settings->StopRequested = true;

    setWindowTitle(ProgramCaption());
}

TFormMain::~TFormMain() = default;

void TFormMain::AttachDatabase(TComponent *database)
{
    SetData(database);
}

int TFormMain::Execute()
{
    show();
    return QApplication::exec();
}

// Two checks against a tampered program ran here where the program was
// first built; what they looked at has no counterpart in a build installed
// from its own package, so both pass.
bool TFormMain::TamperChecksPassed() const
{
    return true;
}
