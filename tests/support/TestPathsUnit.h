#pragma once

#include <QString>

// Where tests find the files of the source tree and the built programs. The
// paths are compiled into TestPathsUnit.cpp alone, so that every other test
// file compiles to the same object in any checkout and comes from the
// compiler cache there.
namespace TestPaths {
// The folder of the source tree, or a file in it when a name is given.
QString Templates(const QString &fileName = {});
QString Demo(const QString &fileName = {});
QString Data(const QString &fileName = {});
QString Schema(const QString &fileName = {});
// The structure update script the build writes from schema/'s update files.
QString UpdateScript();
QString BatchProgram();
QString DesktopProgram();
} // namespace TestPaths
