#pragma once

#include "database/ClassConnectionBaseUnit.h"

#include <memory>

class TClassErrorItem;

// The connection an entity owns: a query of its own over the shared
// database component. Both entity bases, the plain one and the person's,
// keep one of these.
class TEntityConnection {
public:
    TClassConnectionBase *Get() const { return m_connection.get(); }
    // The component the connection was made on; null without a connection.
    TComponent *Component() const;
    // Drops the connection and makes a new one on component; no component
    // leaves none. A component of a kind without a connection class leaves
    // none as well, with the reason added to errors.
    void Reset(TComponent *component, TClassErrorItem &errors);

private:
    std::unique_ptr<TClassConnectionBase> m_connection;
};
