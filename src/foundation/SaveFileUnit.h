#pragma once

#include <QByteArray>
#include <QSaveFile>

// Whole files written under a temporary name and renamed into place once
// complete (QSaveFile), so that a failure leaves the previous file as it
// was. The file goes unbuffered: a write that fails (a full disk) fails
// where it is made, whereas Qt's save file would learn of it only while
// flushing inside commit(), and rename the short file over the good one all
// the same. After a failure FileErrors::Text(file) says why; the temporary
// file goes with the object.
namespace SaveFiles {

bool Open(QSaveFile &file);
// Writes every byte or fails.
bool Write(QSaveFile &file, const char *data, qint64 size);
inline bool Write(QSaveFile &file, const QByteArray &bytes)
{
    return Write(file, bytes.constData(), bytes.size());
}

} // namespace SaveFiles
