#pragma once

#include <QString>

// Things under a file's name that are not a file, for the writers that must
// refuse to replace them: a folder, a pipe, a device (a node like /dev/full).
namespace NotAFile {

// The columns "kind" and "what" (the word the refusal uses) with a row for
// each kind.
void AddRows();
// Puts kind at path; false with the reason (a device node needs root: the
// caller skips then).
bool Make(const QString &kind, const QString &path, QString *why);
// The node's type and inode number at path (empty when there is none):
// equal before and after when the thing stayed what it was.
QString Identity(const QString &path);

} // namespace NotAFile
