#include "foundation/SaveFileUnit.h"

namespace SaveFiles {

bool Open(QSaveFile &file)
{
    return file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool Write(QSaveFile &file, const char *data, qint64 size)
{
    // A short write is no error to Qt; the next one names the reason.
    qint64 done = 0;
    while (done < size) {
        const qint64 n = file.write(data + done, size - done);
        if (n <= 0 || file.error() != QFileDevice::NoError)
            return false;
        done += n;
    }
    return true;
}

} // namespace SaveFiles
