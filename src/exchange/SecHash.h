#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QCryptographicHash>
#include <QString>
#include <array>

// The SHA-1 digest of a whole file, read sequentially in constant memory;
// the checksum of an exchange file is made with it.
struct TSecHashDigest {
    std::array<quint32, 5> H{};

    // Eight upper-case hexadecimal digits a word, H0 first.
    QString ToHex() const;
};

class TSecHash : public TClassBaseOne {
public:
    TSecHash();

    // Back to the standard's initial chaining value.
    void Reset();
    // The digest of the file's bytes. A file that cannot be opened gives
    // false and "File not found !" in Errors(); a read error gives false
    // and its reason.
    bool HashFile(const QString &path, TSecHashDigest &digest);
    // The digest of bytes given piece by piece (after Reset, or from the
    // start): no copy of them is kept.
    void Add(QByteArrayView bytes);
    TSecHashDigest Result() const;

private:
    QCryptographicHash m_hash;
};
