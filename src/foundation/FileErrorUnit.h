#pragma once

#include <QString>

class QFileDevice;

// Why a file operation failed, in Russian. Qt words a failure with the C
// library's text, which stays English whatever language the program speaks,
// or with one of its own few translated phrases; the user's log should read
// in one language.
//
// A full disk is said as such and names the folder that could not take the
// file: the user has to know where to make room. The libraries that write
// workbooks, archives and backups keep the system's error number to
// themselves; DiskFull looks at the disk instead.
namespace FileErrors {

// The reason for the last failure of file: the text of the system error it
// names in Russian, or its own text when it names none the table knows.
QString Text(const QFileDevice &file);
// The reason for the system error number met on path (a file or a folder).
QString SystemText(int number, const QString &path);

// "Диск заполнен: ..." naming folder.
QString DiskFullText(const QString &folder);
// Whether the disk that holds path (a file or a folder; the nearest folder
// that exists counts) has next to no room left for this user.
bool DiskFull(const QString &path);
// The reason for a failed write to path that a library reported in its own
// words: a full disk when the disk is full, else the library's words.
QString WriteFailure(const QString &path, const QString &libraryReason);

} // namespace FileErrors
