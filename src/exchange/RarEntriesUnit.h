#pragma once

#include <QList>
#include <QString>

// What a RAR archive (version 4 or 5) stores about its entries, read from
// its own headers, independently of the archive library: the library
// unpacks RAR entries without comparing their bytes with the CRC32 the
// archive keeps for them, where it refuses a ZIP entry that does not match.
namespace RarEntries {

struct TEntry {
    // The CRC32 of the entry's unpacked bytes, when the archive keeps one
    // that the bytes of this archive alone must give (not for folders, nor
    // for a file split over several volumes).
    bool hasCrc = false;
    quint32 crc = 0;
};

// The entries of the archive at path in archive order, as the archive
// library presents them (every file and folder header; service headers
// aside). False with the reason when the headers cannot be read: not a
// RAR archive, encrypted headers, a header that leaves the file.
bool Read(const QString &path, QList<TEntry> &entries, QString &error);

} // namespace RarEntries
