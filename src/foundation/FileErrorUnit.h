#pragma once

#include <QString>

class QFileDevice;

// Why a file operation failed, in Russian. Qt words a failure with the C
// library's text, which stays English whatever language the program speaks,
// or with one of its own few translated phrases; the user's log should read
// in one language.
namespace FileErrors {

// The reason for the last failure of file: the text of the system error it
// names in Russian, or its own text when it names none the table knows.
QString Text(const QFileDevice &file);
// The same for a system error number (errno) of a call made without Qt.
QString SystemText(int number);

} // namespace FileErrors
