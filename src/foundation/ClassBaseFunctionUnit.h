#pragma once

// The utility accessor every base object and input frame owns: a stateless
// door to the string, date, file, dialog and platform helpers.
class TClassBaseFunction {
public:
    TClassBaseFunction() = default;
};
