/*
 * Finds a RAR marker of version 4 or 5 in the first MiB of a file and walks the chain of block
 * headers that follows it. Each header gives its own size and the size of the data after it, so
 * the walk jumps from header to header and appends one TEntry per file header. Every read goes
 * through TReader, which refuses a range that leaves the file, so a damaged size ends the walk
 * with an error naming the offset. Only the CRC32 of each entry, and whether it applies, is kept.
 */
#include "exchange/RarEntriesUnit.h"

#include <QFile>

namespace RarEntries {

namespace {

// The version 5 marker is eight bytes, one more than version 4's; parsing starts right after
// whichever one is found.
const QByteArray kMarker4("Rar!\x1a\x07\x00", 7);
const QByteArray kMarker5("Rar!\x1a\x07\x01\x00", 8);
// A self-extracting archive starts with its program: the marker is looked
// for this far into the file, as the archive library looks for it.
constexpr qint64 kMarkerSearch = qint64(1) << 20;

// Little-endian: the bytes 78 56 34 12 give 0x12345678.
quint32 U32(const QByteArray &bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16 |
           quint32(quint8(bytes[at + 3])) << 24;
}

quint16 U16(const QByteArray &bytes, qsizetype at)
{
    return quint16(quint8(bytes[at]) | quint8(bytes[at + 1]) << 8);
}

// A variable-length number of RAR 5 at bytes[at]: seven bits a byte, low
// bits first, the top bit set on every byte but the last. False when it
// runs past the end or past 64 bits.
bool VInt(const QByteArray &bytes, qsizetype &at, quint64 &value)
{
    value = 0;
    // Example: the bytes 0x85 0x01 give 5 from the first byte, whose top bit says more follows,
    // then 1 shifted by 7, so 133. Ten bytes at most fill 64 bits.
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= bytes.size())
            return false;
        const quint8 byte = quint8(bytes[at++]);
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return true;
    }
    return false;
}

class TReader {
public:
    explicit TReader(QFile &file) : m_file(file) {}

    // count bytes at offset; false when the file ends before.
    bool Bytes(qint64 offset, qint64 count, QByteArray &bytes)
    {
        // A range past the end is refused before seeking; the size comparison after the read
        // catches a short read.
        if (offset < 0 || count < 0 || offset + count > m_file.size() || !m_file.seek(offset))
            return false;
        bytes = m_file.read(count);
        return bytes.size() == count;
    }
    qint64 Size() const { return m_file.size(); }

private:
    QFile &m_file;
};

bool ReadRar4(TReader &in, qint64 pos, QList<TEntry> &entries, QString &error)
{
    const QString damaged = QStringLiteral("заголовок архива RAR поврежден (смещение %1).");
    QByteArray head;
    // The end-of-archive block is optional: the file may end after a block.
    while (pos < in.Size()) {
        // Each header starts with seven fixed bytes: type at offset 2, flags at 3 and the whole
        // header's size at 5, little-endian. The whole header is then read again at that size.
        if (!in.Bytes(pos, 7, head)) {
            error = damaged.arg(pos);
            return false;
        }
        const quint8 type = quint8(head[2]);
        const quint16 flags = U16(head, 3);
        const quint16 size = U16(head, 5);
        // A size below 7 could not hold the fixed part and would keep pos from moving on.
        if (size < 7 || !in.Bytes(pos, size, head)) {
            error = damaged.arg(pos);
            return false;
        }
        // With this flag the rest of the headers cannot be read at all.
        if (type == 0x73 && (flags & 0x0080)) {
            error = QStringLiteral("заголовки архива RAR зашифрованы.");
            return false;
        }
        // Type 0x7B ends the walk with success, as reaching the end of the file does.
        if (type == 0x7B)
            return true;
        quint64 data = 0;
        // Flag 0x8000 puts the low 32 bits of the data size at offset 7, so the header needs at
        // least 11 bytes.
        if (flags & 0x8000) {
            if (size < 11) {
                error = damaged.arg(pos);
                return false;
            }
            data = U32(head, 7);
        }
        const bool fileHeader = type == 0x74 || type == 0x7A;
        // Headers of types 0x74 and 0x7A with flag 0x0100 carry the high 32 bits of the data size
        // at offset 32.
        if (fileHeader && (flags & 0x0100)) {
            if (size < 36) {
                error = damaged.arg(pos);
                return false;
            }
            data |= quint64(U32(head, 32)) << 32;
        }
        // Only type 0x74 becomes an entry, its CRC at offset 16. A split entry (flags 0x0003) or a
        // folder (all three bits of 0x00E0) keeps the value, but hasCrc stays false.
        if (type == 0x74) {
            if (size < 32) {
                error = damaged.arg(pos);
                return false;
            }
            TEntry entry;
            const bool split = flags & 0x0003;
            const bool folder = (flags & 0x00E0) == 0x00E0;
            entry.hasCrc = !split && !folder;
            entry.crc = U32(head, 16);
            entries.append(entry);
        }
        // Example: a 40-byte header at offset 20 with 1000 bytes of data puts the next header at
        // 1060.
        pos += size + static_cast<qint64>(data);
    }
    return true;
}

bool ReadRar5(TReader &in, qint64 pos, QList<TEntry> &entries, QString &error)
{
    const QString damaged = QStringLiteral("заголовок архива RAR поврежден (смещение %1).");
    QByteArray bytes;
    while (pos < in.Size()) {
        // CRC32 of the header, then its size as a variable-length number.
        if (!in.Bytes(pos, qMin<qint64>(14, in.Size() - pos), bytes) || bytes.size() < 5) {
            error = damaged.arg(pos);
            return false;
        }
        qsizetype at = 4;
        quint64 size = 0;
        // A size of zero would keep pos where it is; anything above 2 MiB is taken as damage.
        if (!VInt(bytes, at, size) || size == 0 || size > (quint64(2) << 20)) {
            error = damaged.arg(pos);
            return false;
        }
        // The size counts from after its own field: with a one-byte size field, start is pos + 5.
        const qint64 start = pos + at;
        QByteArray header;
        if (!in.Bytes(start, static_cast<qint64>(size), header)) {
            error = damaged.arg(pos);
            return false;
        }
        at = 0;
        quint64 type = 0, flags = 0, extra = 0, data = 0;
        // Type and flags come first, then the extra-area size when flag 0x0001 is set and the data
        // size when flag 0x0002 is set, in that order. A data size larger than the whole file is
        // damage.
        bool ok = VInt(header, at, type) && VInt(header, at, flags);
        if (ok && (flags & 0x0001))
            ok = VInt(header, at, extra);
        if (ok && (flags & 0x0002))
            ok = VInt(header, at, data);
        if (!ok || data > quint64(in.Size())) {
            error = damaged.arg(pos);
            return false;
        }
        // Type 4 stops with the encryption error, and type 5 ends the walk with success.
        if (type == 4) {
            error = QStringLiteral("заголовки архива RAR зашифрованы.");
            return false;
        }
        if (type == 5)
            return true;
        // Type 2 headers become entries; every other type is skipped by its sizes.
        if (type == 2) {
            quint64 fileFlags = 0, unpacked = 0, attributes = 0;
            if (!VInt(header, at, fileFlags) || !VInt(header, at, unpacked) || !VInt(header, at, attributes)) {
                error = damaged.arg(pos);
                return false;
            }
            // The four bytes of the time are skipped here; the bounds check below covers them
            // together with the CRC.
            if (fileFlags & 0x0002)
                at += 4; // modification time
            TEntry entry;
            if (fileFlags & 0x0004) {
                if (at + 4 > header.size()) {
                    error = damaged.arg(pos);
                    return false;
                }
                entry.crc = U32(header, at);
                // Split over volumes (header flags 0x0008, 0x0010): this
                // archive holds a part of the bytes only.
                entry.hasCrc = !(fileFlags & 0x0001) && !(flags & 0x0018);
            }
            // An entry without a CRC is still appended, with hasCrc false, so the list keeps
            // archive order and count.
            entries.append(entry);
        }
        pos = start + static_cast<qint64>(size) + static_cast<qint64>(data);
    }
    return true;
}

} // namespace

bool Read(const QString &path, QList<TEntry> &entries, QString &error)
{
    entries.clear();
    error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return false;
    }
    // The first MiB is read once, and both markers are looked for in it.
    const QByteArray start = file.read(kMarkerSearch);
    const qsizetype rar5 = start.indexOf(kMarker5);
    const qsizetype rar4 = start.indexOf(kMarker4);
    TReader in(file);
    // The earlier of the two markers decides the format.
    if (rar5 >= 0 && (rar4 < 0 || rar5 <= rar4))
        return ReadRar5(in, rar5 + kMarker5.size(), entries, error);
    if (rar4 >= 0)
        return ReadRar4(in, rar4 + kMarker4.size(), entries, error);
    error = QStringLiteral("не найден заголовок архива RAR.");
    return false;
}

} // namespace RarEntries
