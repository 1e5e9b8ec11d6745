/*
 * Holds an insurance company's code, name, OGRN and OKATO. Clear and Assign reset or copy these
 * four fields after the base part, and Assign also takes over the source's connection.
 */
#include "domain/ClassSMOUnit.h"

TClassSMO::TClassSMO(TComponent *owner) : TClassBaseDB(owner)
{
    SetVersion(QStringLiteral("TClassSMO"), QStringLiteral("1.0.0.1"), QStringLiteral("20.02.2013"));
    if (owner)
        SetConnection(owner);
    Clear();
}

TClassSMO::~TClassSMO() = default;

void TClassSMO::Clear()
{
    TClassBaseDB::Clear();
    smocod.clear();
    name.clear();
    ogrn.clear();
    okato.clear();
}

void TClassSMO::Assign(const TClassBaseOne *source)
{
    TClassBaseDB::Assign(source);
    const auto *smo = dynamic_cast<const TClassSMO *>(source);
    // A source of another class gets only the base part copied.
    if (!smo)
        return;
    SetConnection(smo->GetConnectionComponent());
    smocod = smo->smocod;
    name = smo->name;
    ogrn = smo->ogrn;
    okato = smo->okato;
}
