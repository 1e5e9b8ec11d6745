// The SHA-1 of a file: the standard's example, the lengths around the
// 64-byte block boundary and a larger file, each confirmed by python's
// hashlib; a missing file.

#include "exchange/SecHash.h"
#include "support/ExchangePeersUnit.h"
#include "support/TestFrameUnit.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSecHash : public QObject {
    Q_OBJECT

    TTestFrame m_frame;
    QTemporaryDir m_dir;

private Q_SLOTS:
    void init() { QVERIFY2(m_frame.Start(), qPrintable(m_frame.Error)); }
    void cleanup()
    {
        m_frame.Stop();
        QVERIFY2(m_frame.Ui().Shown.isEmpty(), qPrintable(m_frame.ShownText()));
    }

    // The two values the standard itself gives.
    // clang-format off
    void standardValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("digest");
        QTest::newRow("abc")   << QByteArray("abc") << "A9993E364706816ABA3E25717850C26C9CD0D89D";
        QTest::newRow("empty") << QByteArray()      << "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709";
    }
    // clang-format on
    void standardValues()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, digest);
        const QString path = m_dir.filePath("f");
        QVERIFY(ExchangePeers::WriteAll(path, content));
        TSecHash hash;
        TSecHashDigest result;
        QVERIFY(hash.HashFile(path, result));
        QCOMPARE(result.ToHex(), digest);
    }

    // clang-format off
    void againstPeer_data()
    {
        QTest::addColumn<int>("length");
        for (int length : {1, 55, 56, 63, 64, 65, 119, 120, 128, 65535, 65536, 65537, 300001})
            QTest::addRow("%d bytes", length) << length;
    }
    // clang-format on
    void againstPeer()
    {
        QFETCH(int, length);
        QByteArray content(length, Qt::Uninitialized);
        for (int i = 0; i < length; ++i)
            content[i] = static_cast<char>((i * 131 + 7) % 256);
        const QString path = m_dir.filePath("f");
        QVERIFY(ExchangePeers::WriteAll(path, content));
        TSecHash hash;
        TSecHashDigest result;
        QVERIFY(hash.HashFile(path, result));
        const QString peer = ExchangePeers::PythonSha1(path);
        QCOMPARE(peer.size(), 40);
        QCOMPARE(result.ToHex(), peer);
    }

    // The words, H0 first, make the text: eight digits each.
    void wordsAndText()
    {
        const QString path = m_dir.filePath("f");
        QVERIFY(ExchangePeers::WriteAll(path, "abc"));
        TSecHash hash;
        TSecHashDigest result;
        QVERIFY(hash.HashFile(path, result));
        QCOMPARE(result.H[0], 0xA9993E36u);
        QCOMPARE(result.H[4], 0x9CD0D89Du);
        // A second file on the same object starts afresh.
        QVERIFY(ExchangePeers::WriteAll(path, QByteArray()));
        QVERIFY(hash.HashFile(path, result));
        QCOMPARE(result.ToHex(), QStringLiteral("DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"));
    }

    void missingFile()
    {
        TSecHash hash;
        TSecHashDigest result;
        result.H[0] = 1;
        QVERIFY(!hash.HashFile(m_dir.filePath("missing"), result));
        QCOMPARE(hash.Errors().GetText(), QStringLiteral("File not found !"));
        QCOMPARE(result.H[0], 0u);
    }
};

QTEST_GUILESS_MAIN(TestSecHash)
#include "tst_SecHash.moc"
