// Compiled as a non-visual layer is: including a widget header must fail.
#include <QtWidgets/QWidget>

int probe()
{
    return sizeof(QWidget);
}
