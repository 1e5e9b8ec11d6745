#pragma once

#include <QByteArray>
#include <QString>

// Exchange files are cp1251. Their texts pass here millions of times in a
// large export, so the upper half of the code page is looked up in a table
// made once from the codec helper instead of a round through iconv a value.
namespace Cp1251Text {

// Appends text in cp1251; with escape, & < > " ' become their entities. A
// character the code page lacks becomes '?'.
void Append(QByteArray &out, const QString &text, bool escape);
// text with every character the code page lacks replaced by '?'.
QString Representable(const QString &text);

} // namespace Cp1251Text
