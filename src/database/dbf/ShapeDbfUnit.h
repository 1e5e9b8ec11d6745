#pragma once

#include <QString>
#include <shapefil.h>

// shapelib's DBF calls, pointed at exactly the file we name: left alone,
// the library swaps the extension for ".dbf"/".DBF" and looks for a ".cpg"
// beside it, which on a case-sensitive file system opens the wrong file or
// none.
namespace ShapeDbf {

// Opens an existing table for reading, or for writing too; null on failure.
DBFHandle Open(const QString &path, bool writable);
// Creates (or truncates) the file; codePage is an "LDID/n" code or null.
DBFHandle Create(const QString &path, const char *codePage);
// The library's last complaint, emptied by the call.
QString TakeLastError();

} // namespace ShapeDbf
