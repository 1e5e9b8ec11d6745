/*
 * Checks code-page conversion both ways. Each row of the table gives a code-page name, a text and
 * the bytes it must become, and roundTrip encodes and decodes through that name. A second case
 * expects each character a code page lacks to become one question mark, with the ok flag cleared,
 * and Representable to say whether a whole text fits.
 */
#include "foundation/CodecUnit.h"

#include <QtTest>

class TestCodec : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void roundTrip_data()
    {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("cp1251 letters") << QByteArray("CP1251") << QStringLiteral("Ёлка яЯ") << QByteArray("\xA8\xEB\xEA\xE0 \xFF\xDF");
        QTest::newRow("cp1251 signs") << QByteArray("CP1251") << QStringLiteral("№€«»") << QByteArray("\xB9\x88\xAB\xBB");
        QTest::newRow("cp866 letters") << QByteArray("CP866") << QStringLiteral("Ёлка яЯ") << QByteArray("\xF0\xAB\xAA\xA0 \xEF\x9F");
        QTest::newRow("ascii") << QByteArray("CP866") << QStringLiteral("ABC 123") << QByteArray("ABC 123");
        // An empty text must give empty bytes and still set ok, because roundTrip checks ok on
        // every row.
        QTest::newRow("empty") << QByteArray("CP1251") << QString() << QByteArray();
    }
    // clang-format on
    void roundTrip()
    {
        QFETCH(QByteArray, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        bool ok = false;
        QCOMPARE(Codec::Encode(codePage.constData(), text, &ok), bytes);
        QVERIFY(ok);
        QCOMPARE(Codec::Decode(codePage.constData(), bytes), text);
    }

    void unmappableCharacterIsMarkedNotLost()
    {
        // Starts true, so the check below shows that ToCp1251 cleared it.
        bool ok = true;
        QCOMPARE(Codec::ToCp1251(QStringLiteral("а漢б"), &ok), QByteArray("\xE0?\xE1"));
        QVERIFY(!ok);
        QVERIFY(!Codec::Representable("CP1251", QStringLiteral("😀")));
        QVERIFY(Codec::Representable("CP1251", QStringLiteral("Щука")));
        // A character outside the basic plane is one mark, not two.
        QCOMPARE(Codec::ToCp1251(QStringLiteral("x😀y")), QByteArray("x?y"));
    }
};

QTEST_GUILESS_MAIN(TestCodec)
#include "tst_Codec.moc"
