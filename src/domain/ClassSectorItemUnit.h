#pragma once

#include "domain/ClassAddressUnit.h"

#include <memory>

// The holder of one address of a sector; it goes along when the sector is
// copied or cleared.
class TClassSectorItem : public TClassBaseDB {
public:
    explicit TClassSectorItem(TComponent *owner = nullptr);
    ~TClassSectorItem() override;

    TClassAddress &Address() { return *m_address; }
    const TClassAddress &Address() const { return *m_address; }

    void SetConnection(TComponent *component) override;
    void Clear() override;
    void Assign(const TClassBaseOne *source) override;

private:
    std::unique_ptr<TClassAddress> m_address;
};
