#include "ClassConnectionBaseUnit.h"
#include "ClassConnectionIBUnit.h"

// Static libraries drop modules nobody refers to, so the kinds are listed
// here instead of registering from their own static initialisers.
void RegisterStandardConnections()
{
    static const bool done = [] {
        TClassConnectionIB::Register();
        return true;
    }();
    Q_UNUSED(done);
}
