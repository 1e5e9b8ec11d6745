#pragma once

#include <QByteArray>
#include <QString>

// The code pages files of this system are written in: cp1251 for exchange
// files, settings and update scripts, cp866 for DBF reference tables.
namespace Codec {

// Decodes bytes of the named code page ("CP1251", "CP866", "UTF-8").
QString Decode(const char *codePage, const QByteArray &bytes);
// Encodes text; a character the code page lacks becomes '?' and, when ok
// is given, sets it to false.
QByteArray Encode(const char *codePage, const QString &text, bool *ok = nullptr);

inline QString FromCp1251(const QByteArray &bytes)
{
    return Decode("CP1251", bytes);
}
inline QByteArray ToCp1251(const QString &text, bool *ok = nullptr)
{
    return Encode("CP1251", text, ok);
}
inline QString FromCp866(const QByteArray &bytes)
{
    return Decode("CP866", bytes);
}
inline QByteArray ToCp866(const QString &text, bool *ok = nullptr)
{
    return Encode("CP866", text, ok);
}

// True when every character of text exists in the code page.
bool Representable(const char *codePage, const QString &text);

} // namespace Codec
