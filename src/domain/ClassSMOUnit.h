#pragma once

#include "domain/ClassBaseDBUnit.h"

// The insurance company that issued a policy. A policy carries one along;
// nothing in the program fills it yet, but it travels with the policy
// (copied, cleared and connected with it) so that a policy keeps whole.
class TClassSMO : public TClassBaseDB {
public:
    explicit TClassSMO(TComponent *owner = nullptr);
    ~TClassSMO() override;

    QString smocod;
    QString name;
    QString ogrn;
    QString okato;

    bool IsEmpty() const { return smocod.isEmpty(); }

    void Clear() override;
    void Assign(const TClassBaseOne *source) override;
};
