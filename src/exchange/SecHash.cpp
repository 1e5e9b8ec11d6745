/*
 * Wraps QCryptographicHash in SHA-1 mode. HashFile resets it, feeds the file through Add in 64 KiB
 * pieces, and Result turns the 20-byte result into five words.
 */
#include "exchange/SecHash.h"

#include "foundation/FileErrorUnit.h"

#include <QFile>
#include <QtEndian>

QString TSecHashDigest::ToHex() const
{
    QString text;
    text.reserve(40);
    // Example: the word 0x0A1B2C3D gives "0A1B2C3D", so five words make the 40 characters
    // reserved.
    for (quint32 word : H)
        text += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0')).toUpper();
    return text;
}

TSecHash::TSecHash() : m_hash(QCryptographicHash::Sha1)
{
    SetVersion(QStringLiteral("TSecHash"), QStringLiteral("1.0.0.1"), QStringLiteral("13.12.2026"));
}

void TSecHash::Reset()
{
    m_hash.reset();
}

bool TSecHash::HashFile(const QString &path, TSecHashDigest &digest)
{
    // Bytes added before this call do not count toward the file's digest.
    Reset();
    digest = TSecHashDigest();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Errors().Add(QStringLiteral("File not found !"));
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof(buffer));
        // A negative count is a read error; zero is the end of the file.
        if (got < 0) {
            Errors().Add(QStringLiteral("Ошибка чтения файла:\r\n%1\r\n%2").arg(path, FileErrors::Text(file)));
            return false;
        }
        if (got == 0)
            break;
        Add(QByteArrayView(buffer, got));
    }
    digest = Result();
    return true;
}

void TSecHash::Add(QByteArrayView bytes)
{
    m_hash.addData(bytes);
}

TSecHashDigest TSecHash::Result() const
{
    TSecHashDigest digest;
    const QByteArray result = m_hash.result();
    // Each word is four bytes of the result read as big-endian, H0 from bytes 0 to 3.
    for (int i = 0; i < 5; ++i)
        digest.H[static_cast<size_t>(i)] = qFromBigEndian<quint32>(result.constData() + 4 * i);
    return digest;
}
