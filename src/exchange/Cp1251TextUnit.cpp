/*
 * Converts Unicode text to cp1251 bytes and replaces characters that code page lacks, using a
 * table indexed by UTF-16 unit. The table is built once, on first use, by decoding each upper-half
 * byte alone; characters below 0x80 bypass it as they pass through unchanged. Append writes
 * straight into the output array, optionally as XML entities, and Representable returns text that
 * will convert without loss.
 */
#include "exchange/Cp1251TextUnit.h"

#include "foundation/CodecUnit.h"

#include <array>
#include <memory>

namespace {

class TCp1251Table {
public:
    // 65536 entries cover every UTF-16 unit; only bytes from 0x80 to 0xFF that decode to one real
    // character are recorded. All other entries stay 0, meaning absent.
    TCp1251Table() : m_bytes(std::make_unique<std::array<char, 65536>>())
    {
        m_bytes->fill(0);
        for (int b = 0x80; b <= 0xFF; ++b) {
            const QString decoded = Codec::FromCp1251(QByteArray(1, static_cast<char>(b)));
            if (decoded.size() == 1 && decoded.front() != QChar(QChar::ReplacementCharacter))
                (*m_bytes)[decoded.front().unicode()] = static_cast<char>(b);
        }
    }
    // 0 for a character the code page lacks (no upper character maps to 0).
    char Byte(char16_t unit) const { return (*m_bytes)[unit]; }

private:
    // Held on the heap, since a 64 KiB array is too large to keep inside the object.
    std::unique_ptr<std::array<char, 65536>> m_bytes;
};

const TCp1251Table &Table()
{
    // A function-local static is built once, on first call, and its initialisation is thread-safe
    // by the language.
    static const TCp1251Table table;
    return table;
}

bool IsPair(const char16_t *units, qsizetype i, qsizetype size)
{
    return QChar::isHighSurrogate(units[i]) && i + 1 < size && QChar::isLowSurrogate(units[i + 1]);
}

} // namespace

namespace Cp1251Text {

void Append(QByteArray &out, const QString &text, bool escape)
{
    const TCp1251Table &table = Table();
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    // Room for the longest form of every character (an entity of six
    // bytes), written through a pointer and cut back once: a byte at a
    // time through append would check the array's room for every byte.
    const qsizetype start = out.size();
    // For example, "a&b" with escape reserves 18 bytes, writes 1+5+1 = 7 and is truncated back to
    // 7.
    out.resize(start + size * (escape ? 6 : 1));
    char *p = out.data() + start;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t u = units[i];
        // Upper characters are never escaped: every entity character lies below 0x80.
        if (u >= 0x80) {
            const char b = table.Byte(u);
            // A surrogate has no table entry, so a pair yields one '?' and its low half is skipped
            // instead of giving a second '?'.
            if (IsPair(units, i, size))
                ++i;
            *p++ = b != 0 ? b : '?';
            continue;
        }
        if (escape) {
            const char *entity = nullptr;
            switch (u) {
            case u'&':
                entity = "&amp;";
                break;
            case u'<':
                entity = "&lt;";
                break;
            case u'>':
                entity = "&gt;";
                break;
            case u'"':
                entity = "&quot;";
                break;
            case u'\'':
                entity = "&apos;";
                break;
            default:
                break;
            }
            if (entity) {
                while (*entity)
                    *p++ = *entity++;
                continue;
            }
        }
        *p++ = static_cast<char>(u);
    }
    out.truncate(p - out.constData());
}

QString Representable(const QString &text)
{
    const TCp1251Table &table = Table();
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    qsizetype i = 0;
    // Fast path: pure ASCII text is returned as it is, with no copy.
    while (i < size && units[i] < 0x80)
        ++i;
    if (i == size)
        return text;
    QString out = text.left(i);
    for (; i < size; ++i) {
        const char16_t u = units[i];
        // Characters the table holds stay as Unicode; only the result is guaranteed to convert to
        // cp1251 without '?'.
        if (u < 0x80 || table.Byte(u) != 0) {
            out.append(QChar(u));
            continue;
        }
        if (IsPair(units, i, size))
            ++i;
        out.append(QLatin1Char('?'));
    }
    return out;
}

} // namespace Cp1251Text
