#include "foundation/ClassDBParamUnit.h"

#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/DatabaseDefaultsUnit.h"

#include <QSysInfo>

TClassDBParam::TClassDBParam(TClassMainSettings *settings) : Settings(settings)
{
    SetVersion(QStringLiteral("TClassDBParam"), QStringLiteral("1.0.0.1"), QStringLiteral("14.05.2009"));
    ComputerName = ReadComputerName();
}

QString TClassDBParam::ReadComputerName()
{
    return QSysInfo::machineHostName().left(255);
}

QString TClassDBParam::UserName() const
{
    const QString stored =
        Settings ? Settings->ReadParam(QStringLiteral("Database"), QStringLiteral("User")) : QString();
    return stored.isEmpty() ? DatabaseDefaults::UserName() : stored;
}

QString TClassDBParam::Password() const
{
    const QString stored =
        Settings ? Settings->ReadParam(QStringLiteral("Database"), QStringLiteral("Password")) : QString();
    return stored.isEmpty() ? DatabaseDefaults::Password() : stored;
}

void TClassDBParam::Clear()
{
    TClassBaseOne::Clear();
    ComputerName.clear();
}
