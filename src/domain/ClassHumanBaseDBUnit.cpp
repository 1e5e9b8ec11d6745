/*
 * Gives a person a database connection of its own over a given component and keeps the row version
 * through Clear and Assign, on top of the person's own fields.
 */
#include "domain/ClassHumanBaseDBUnit.h"

TClassHumanBaseDB::TClassHumanBaseDB(TComponent *owner)
{
    Q_UNUSED(owner);
    SetVersion(QStringLiteral("TClassHumanBaseDB"), QStringLiteral("1.0.0.1"), QStringLiteral("15.06.2011"));
}

TClassHumanBaseDB::~TClassHumanBaseDB() = default;

void TClassHumanBaseDB::SetConnection(TComponent *component)
{
    m_connection.Reset(component, Errors());
}

TComponent *TClassHumanBaseDB::GetConnectionComponent() const
{
    return m_connection.Component();
}

void TClassHumanBaseDB::Clear()
{
    TClassHumanBase::Clear();
    RowVersion = -1;
}

void TClassHumanBaseDB::Assign(const TClassBaseOne *source)
{
    TClassHumanBase::Assign(source);
    // A source that is only a TClassHumanBase leaves this person's row version as it was.
    if (const auto *person = dynamic_cast<const TClassHumanBaseDB *>(source))
        RowVersion = person->RowVersion;
}
