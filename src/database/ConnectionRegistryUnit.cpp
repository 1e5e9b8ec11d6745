#include "database/ClassConnectionBaseUnit.h"
#include "database/dbf/ClassConnectionApolloUnit.h"
#include "database/firebird/ClassConnectionIBUnit.h"
#include "database/memory/ClassConnectionDSUnit.h"

// Static libraries drop modules nobody refers to, so the kinds are listed
// here instead of registering from their own static initialisers.
void RegisterStandardConnections()
{
    static const bool done = [] {
        TClassConnectionIB::Register();
        TClassConnectionDS::Register();
        TClassConnectionApollo::Register();
        return true;
    }();
    Q_UNUSED(done);
}
