#pragma once

#include "foundation/CFUnit.h"

// The utility accessor every base object and input frame owns: a stateless
// door to the string, date, file, dialog and platform helpers
// (object->CF().String().TagValue(...)).
class TClassBaseFunction {
public:
    TClassBaseFunction() = default;

    const TClassCFString &String() const { return TCF::String(); }
    const TClassCFDate &Date() const { return TCF::Date(); }
    const TClassCFDialog &Dialog() const { return TCF::Dialog(); }
    const TClassCFWin &Win() const { return TCF::Win(); }
    const TClassCFFile &File() const { return TCF::File(); }
};
