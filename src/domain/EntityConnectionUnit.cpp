#include "domain/EntityConnectionUnit.h"

#include "foundation/ClassErrorListUnit.h"

TComponent *TEntityConnection::Component() const
{
    return m_connection ? m_connection->Component() : nullptr;
}

void TEntityConnection::Reset(TComponent *component, TClassErrorItem &errors)
{
    m_connection.reset();
    if (!component)
        return;
    try {
        m_connection = TClassConnectionBase::CreateFor(component);
    } catch (const EClassException &e) {
        // The entity stays without a connection and its loads fail with
        // their usual line.
        errors.Add(e.Message());
    }
}
