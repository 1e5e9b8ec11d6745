#pragma once

#include "foundation/ClassCFDateUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassCFFPolicyUnit.h"
#include "foundation/ClassCFFileUnit.h"
#include "foundation/ClassCFStringUnit.h"
#include "foundation/ClassCFWinUnit.h"

// The door to the utility classes. They have no state, so each
// accessor hands out one shared object; TCF::String().PadLeft(...) and
// TClassCFString::PadLeft(...) are the same call.
class TCF {
public:
    static const TClassCFString &String()
    {
        static const TClassCFString instance;
        return instance;
    }
    static const TClassCFDate &Date()
    {
        static const TClassCFDate instance;
        return instance;
    }
    static const TClassCFDialog &Dialog()
    {
        static const TClassCFDialog instance;
        return instance;
    }
    static const TClassCFWin &Win()
    {
        static const TClassCFWin instance;
        return instance;
    }
    static const TClassCFFile &File()
    {
        static const TClassCFFile instance;
        return instance;
    }
    static const TClassCFFPolicy &Policy()
    {
        static const TClassCFFPolicy instance;
        return instance;
    }
};
