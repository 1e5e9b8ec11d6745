#include "foundation/CodecUnit.h"
#include "foundation/IniDocumentUnit.h"

#include <QTemporaryDir>
#include <QtTest>

class TestIniDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void readsOddFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("crlf") << QByteArray("[LOCAL]\r\nVER=1.9.0.6\r\n") << "LOCAL" << "VER" << "1.9.0.6";
        QTest::newRow("lf") << QByteArray("[LOCAL]\nVER=1.9\n") << "LOCAL" << "VER" << "1.9";
        QTest::newRow("cr only") << QByteArray("[LOCAL]\rVER=2\r") << "LOCAL" << "VER" << "2";
        QTest::newRow("no final line break") << QByteArray("[LOCAL]\r\nVER=3") << "LOCAL" << "VER" << "3";
        QTest::newRow("lookup without case") << QByteArray("[Forms]\r\nFormMain=<LPU>5</LPU>\r\n") << "FORMS"
                                             << "formmain" << "<LPU>5</LPU>";
        QTest::newRow("blanks around names and value") << QByteArray("  [ LOCAL ] \r\n  VER =  7 \r\n") << "LOCAL"
                                                       << "VER" << "7";
        QTest::newRow("value with equals sign") << QByteArray("[A]\nK=x=y\n") << "A" << "K" << "x=y";
        QTest::newRow("duplicate key: first wins") << QByteArray("[A]\nK=1\nK=2\n") << "A" << "K" << "1";
        QTest::newRow("duplicate section: first wins") << QByteArray("[A]\nK=1\n[A]\nK=2\n") << "A" << "K" << "1";
        QTest::newRow("key of another section") << QByteArray("[A]\nK=1\n[B]\n") << "B" << "K" << "";
        QTest::newRow("keys before any section are nowhere") << QByteArray("K=1\n[A]\n") << "A" << "K" << "";
        QTest::newRow("no sections at all") << QByteArray("K=1\nstray text\n") << "LOCAL" << "K" << "";
        QTest::newRow("junk lines around") << QByteArray("garbage\n[A\n=novalue\n[A]\n;K=0\n#K=0\nnonsense\nK=9\n")
                                           << "A" << "K" << "9";
        QTest::newRow("cp1251 text") << QByteArray("[\xCE\xD2\xD7\xC5\xD2]\r\nD=\xCF\xE0\xEF\xEA\xE0\r\n") << "отчет"
                                     << "d" << "Папка";
        QTest::newRow("utf-8 with byte-order mark") << QByteArray("\xEF\xBB\xBF[A]\r\nK=\xD0\x9F\xD0\xB0\r\n") << "A"
                                                    << "K" << "Па";
        QTest::newRow("binary junk") << QByteArray("\x00\x98\xFF\n[A]\n\x01\x02=\x03\nK=ok\n", 18) << "A" << "K"
                                     << "ok";
        QTest::newRow("empty file") << QByteArray() << "A" << "K" << "";
    }
    // clang-format on
    void readsOddFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        TIniDocument ini;
        ini.Parse(bytes);
        QCOMPARE(ini.Value(section, key), expected);
        QCOMPARE(ini.Contains(section, key), !expected.isEmpty());
    }

    // clang-format off
    void untouchedFileIsWrittenBackAsItWas_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("crlf") << QByteArray("; comment\r\n[A]\r\n  K = 1 \r\n\r\njunk line\r\n");
        QTest::newRow("lf") << QByteArray("[A]\nK=1\n\n");
        QTest::newRow("undefined cp1251 byte") << QByteArray("[A]\nK=\x98\xFF\n");
    }
    // clang-format on
    void untouchedFileIsWrittenBackAsItWas()
    {
        QFETCH(QByteArray, bytes);
        TIniDocument ini;
        ini.Parse(bytes);
        QCOMPARE(ini.ToBytes(), bytes);
    }

    void changesKeepEverythingElse()
    {
        const QByteArray before = "; кто-то писал руками\n[A]\nK=1\nstray\n\n; tail of A\n[B]\nX=2\nX=3\n";
        TIniDocument ini;
        ini.Parse(Codec::ToCp1251(QString::fromUtf8(before)));
        ini.SetValue(QStringLiteral("a"), QStringLiteral("K"), QStringLiteral("10"));
        ini.SetValue(QStringLiteral("A"), QStringLiteral("NEW"), QStringLiteral("н"));
        ini.Remove(QStringLiteral("B"), QStringLiteral("x"));
        ini.SetValue(QStringLiteral("C"), QStringLiteral("Z"), QStringLiteral("z"));
        const QByteArray expected = "; кто-то писал руками\n[A]\nK=10\nstray\nNEW=н\n\n; tail of A\n[B]\n[C]\nZ=z\n";
        QCOMPARE(QString::fromUtf8(QByteArray(Codec::FromCp1251(ini.ToBytes()).toUtf8())), QString::fromUtf8(expected));
        QCOMPARE(ini.Sections(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
        QCOMPARE(ini.Keys(QStringLiteral("A")), (QStringList{QStringLiteral("K"), QStringLiteral("NEW")}));
    }

    void utf8FileIsRewrittenInCp1251()
    {
        TIniDocument ini;
        ini.Parse(QByteArray("\xEF\xBB\xBF[A]\r\nK=\xD0\x9F\r\n"));
        ini.SetValue(QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("ж"));
        QCOMPARE(ini.ToBytes(), QByteArray("[A]\r\nK=\xCF\r\nL=\xE6\r\n"));
    }

    void lineBreaksInAValueCannotMakeNewLines()
    {
        TIniDocument ini;
        ini.SetValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("x\r\n[B]\nY=1"));
        QCOMPARE(ini.Sections(), QStringList{QStringLiteral("A")});
        ini.Parse(ini.ToBytes());
        QCOMPARE(ini.Sections(), QStringList{QStringLiteral("A")});
        QCOMPARE(ini.Value(QStringLiteral("A"), QStringLiteral("K")), QStringLiteral("x [B] Y=1"));
    }

    void saveReplacesTheFileWhole()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("set.ini"));
        TIniDocument ini;
        QVERIFY(ini.Load(path)); // missing: empty
        ini.SetValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("old"));
        QVERIFY(ini.Save(path));

        // A reader that opened the file before the save still sees the old
        // file whole: the new one was renamed over it, not written into it.
        QFile reader(path);
        QVERIFY(reader.open(QIODevice::ReadOnly));
        ini.SetValue(QStringLiteral("A"), QStringLiteral("K"), QStringLiteral("new"));
        QVERIFY(ini.Save(path));
        QCOMPARE(reader.readAll(), QByteArray("[A]\r\nK=old\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("set.ini")});

        TIniDocument again;
        QVERIFY(again.Load(path));
        QCOMPARE(again.Value(QStringLiteral("a"), QStringLiteral("k")), QStringLiteral("new"));

        // Nowhere to write: an error, and nothing half-written.
        QString error;
        QVERIFY(!ini.Save(dir.filePath(QStringLiteral("missing/set.ini")), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestIniDocument)
#include "tst_IniDocument.moc"
