#include "foundation/CodecUnit.h"

#include <cerrno>
#include <iconv.h>

namespace {

// One conversion through iconv; unconvertible input is replaced one unit at
// a time so that a single odd character never loses the rest of the text.
QByteArray Convert(const char *to, const char *from, const QByteArray &input, int unitSize,
                   const QByteArray &replacement, bool *ok)
{
    if (ok)
        *ok = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (ok)
            *ok = false;
        return QByteArray();
    }
    QByteArray out;
    out.reserve(input.size() * 2 + 16);
    char *in = const_cast<char *>(input.constData());
    size_t inLeft = static_cast<size_t>(input.size());
    char buffer[4096];
    while (inLeft > 0) {
        char *outPtr = buffer;
        size_t outLeft = sizeof(buffer);
        const size_t r = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
        if (r == static_cast<size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            // EILSEQ or EINVAL: skip one input unit and mark it.
            if (ok)
                *ok = false;
            out.append(replacement);
            size_t unit = static_cast<size_t>(unitSize);
            // A character outside the basic plane is a surrogate pair in UTF-16.
            if (unitSize == 2 && inLeft >= 4) {
                const auto high = static_cast<unsigned char>(in[1]);
                if (high >= 0xD8 && high <= 0xDB)
                    unit = 4;
            }
            const size_t skip = std::min(inLeft, unit);
            in += skip;
            inLeft -= skip;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

} // namespace

namespace Codec {

QString Decode(const char *codePage, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return QString();
    const QByteArray utf16 = Convert("UTF-16LE", codePage, bytes, 1, QByteArray("\xFD\xFF", 2), nullptr);
    return QString(reinterpret_cast<const QChar *>(utf16.constData()), utf16.size() / 2);
}

QByteArray Encode(const char *codePage, const QString &text, bool *ok)
{
    if (ok)
        *ok = true;
    if (text.isEmpty())
        return QByteArray();
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    return Convert(codePage, "UTF-16LE", utf16, 2, QByteArray("?"), ok);
}

bool Representable(const char *codePage, const QString &text)
{
    bool ok = true;
    Encode(codePage, text, &ok);
    return ok;
}

} // namespace Codec
