/*
 * Wraps one address object for a sector. The item passes its connection, Clear and Assign on to
 * the address, so the address is connected, cleared and copied together with its holder.
 */
#include "domain/ClassSectorItemUnit.h"

TClassSectorItem::TClassSectorItem(TComponent *owner) : TClassBaseDB(owner), m_address(MakeObject<TClassAddress>())
{
    SetVersion(QStringLiteral("TClassSectorItem"), QStringLiteral("1.0.0.1"), QStringLiteral("11.12.2011"));
    if (owner)
        SetConnection(owner);
    Clear();
}

TClassSectorItem::~TClassSectorItem() = default;

void TClassSectorItem::SetConnection(TComponent *component)
{
    TClassBaseDB::SetConnection(component);
    m_address->SetConnection(component);
}

void TClassSectorItem::Clear()
{
    TClassBaseDB::Clear();
    m_address->Clear();
}

void TClassSectorItem::Assign(const TClassBaseOne *source)
{
    TClassBaseDB::Assign(source);
    const auto *item = dynamic_cast<const TClassSectorItem *>(source);
    // With a source of another class, the address keeps its values.
    if (!item)
        return;
    SetConnection(item->GetConnectionComponent());
    m_address->Assign(item->m_address.get());
}
