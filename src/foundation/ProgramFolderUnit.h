#pragma once

#include <QString>

// The folder the program keeps its database, settings and templates in:
// QUORVANEL_HOME when set, else the folder of the executable. Always ends
// with a path separator, so file names are simply appended.
QString ProgramFolder();
// The program's name as its users know it ("Кварсель").
QString ProgramName();
// The program caption: product, version, build date and internal name.
QString ProgramCaption();
