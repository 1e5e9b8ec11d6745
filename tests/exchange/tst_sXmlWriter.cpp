// The indented cp1251 writer: the bytes of tags, leaves, escaping and the
// code page, built here from the format's rules; files that cannot be made
// or written.

#include "exchange/sXmlWriter.h"
#include "support/ExchangePeersUnit.h"
#include "support/TestFrameUnit.h"

#include <QTemporaryDir>
#include <QtTest>

class TestSXmlWriter : public QObject {
    Q_OBJECT

    TTestFrame m_frame;
    QTemporaryDir m_dir;

    // One step a line: raw:, text:, open:, close:, closeln:, elem: (always)
    // and opt: (only when not empty), the argument after the colon; elem and
    // opt take name=value.
    static void Play(TSXmlWriter &w, const QStringList &script)
    {
        // The step is split at its first colon, so "open:R op=\"I\"" gives op "open" and arg "R
        // op=\"I\"". A step with no colon keeps the whole text as op and falls through to the
        // unknown-step failure.
        for (const QString &step : script) {
            const qsizetype colon = step.indexOf(QLatin1Char(':'));
            const QString op = step.left(colon);
            const QString arg = step.mid(colon + 1);
            // Name and value split at the first '=' only, so "elem:V=a=b" gives name "V" and value
            // "a=b", and "elem:E=" gives an empty value; only elem and opt use them.
            const QString name = arg.section(QLatin1Char('='), 0, 0);
            const QString value = arg.section(QLatin1Char('='), 1);
            if (op == "raw")
                w.WriteRaw(arg);
            else if (op == "text")
                w.WriteText(arg);
            else if (op == "open")
                w.OpenTag(arg);
            else if (op == "close")
                w.CloseTag(arg, false);
            else if (op == "closeln")
                w.CloseTag(arg, true);
            else if (op == "elem")
                w.WriteElement(name, value, false, true);
            else if (op == "opt")
                w.WriteElement(name, value, false, false);
            else
                QFAIL(qPrintable("unknown step " + step));
        }
    }

private Q_SLOTS:
    // Every test starts its own frame, and a failed start reports the frame's error text.
    void init() { QVERIFY2(m_frame.Start(), qPrintable(m_frame.Error)); }
    void cleanup()
    {
        // The frame is stopped before the check, so anything the writer showed on screen during
        // the test fails it here.
        m_frame.Stop();
        QVERIFY2(m_frame.Ui().Shown.isEmpty(), qPrintable(m_frame.ShownText()));
    }

    // clang-format off
    void bytes_data()
    {
        QTest::addColumn<QStringList>("script");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("declaration, as it stands")
            << QStringList{"raw:<?xml version=\"1.0\" encoding=\"Windows-1251\"?>"}
            << QByteArray("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>");
        // A line break goes before each start tag and before each closeln end tag, with two blanks
        // per open level: C sits at level 2, so it gets four blanks.
        QTest::newRow("start tags on new lines, two blanks a level")
            << QStringList{"open:A", "open:B", "elem:C=1", "closeln:B", "closeln:A"}
            << QByteArray("\r\n<A>\r\n  <B>\r\n    <C>1</C>\r\n  </B>\r\n</A>");
        QTest::newRow("end tag without a line of its own")
            << QStringList{"open:A", "text:x", "close:A"}
            << QByteArray("\r\n<A>x</A>");
        QTest::newRow("an empty leaf that is always written")
            << QStringList{"open:A", "elem:E=", "closeln:A"}
            << QByteArray("\r\n<A>\r\n  <E></E>\r\n</A>");
        QTest::newRow("an empty leaf written only when set")
            << QStringList{"open:A", "opt:E=", "opt:F=x", "closeln:A"}
            << QByteArray("\r\n<A>\r\n  <F>x</F>\r\n</A>");
        QTest::newRow("the five characters escaped")
            << QStringList{"elem:V=a&b<c>\"d'e"}
            << QByteArray("\r\n<V>a&amp;b&lt;c&gt;&quot;d&apos;e</V>");
        // An ampersand is escaped even when it already begins an entity, so "&amp;" becomes
        // "&amp;amp;".
        QTest::newRow("an escape escaped again")
            << QStringList{"elem:V=&amp; &lt;"}
            << QByteArray("\r\n<V>&amp;amp; &amp;lt;</V>");
        // Raw text gets no line break and no escaping, and the whole open argument, attributes
        // included, goes into the tag as written.
        QTest::newRow("raw text and tag attributes as they stand")
            << QStringList{"raw:a&b", "open:R op=\"I\"", "closeln:R"}
            << QByteArray("a&b\r\n<R op=\"I\">\r\n</R>");
        QTest::newRow("Cyrillic in cp1251")
            << QStringList{"elem:FAM=Иванов Ёжиков №5 €"}
            << QByteArray("\r\n<FAM>\xC8\xE2\xE0\xED\xEE\xE2 \xA8\xE6\xE8\xEA\xEE\xE2 \xB9" "5 \x88</FAM>");
        // A character missing from cp1251 becomes one '?', even one outside the basic plane that
        // takes two UTF-16 units.
        QTest::newRow("characters cp1251 lacks, one mark each")
            << QStringList{"elem:V=a中b\U0001F600c"}
            << QByteArray("\r\n<V>a?b?c</V>");
    }
    // clang-format on
    void bytes()
    {
        QFETCH(QStringList, script);
        QFETCH(QByteArray, expected);
        // Every row reuses the same file name, and each new writer starts that file afresh.
        const QString path = m_dir.filePath("out.xml");
        {
            TSXmlWriter w(path);
            Play(w, script);
            // A balanced script must bring the indent back to zero, which shows that each closing
            // call lowers the level.
            QCOMPARE(w.IndentLevel(), 0);
            QVERIFY(w.CloseStream());
            QCOMPARE(w.Errors().Count(), 0);
        }
        // The file is read only after the writer's scope ends, so the bytes compared are the ones
        // on disk.
        QCOMPARE(ExchangePeers::ReadAll(path), expected);
    }

    void declarationIs45Bytes()
    {
        const QString path = m_dir.filePath("decl.xml");
        {
            TSXmlWriter w(path);
            w.WriteRaw(QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1251\"?>"));
        }
        // The declaration has 45 characters, so raw output adds nothing before or after it, and
        // the destructor alone writes the file with no CloseStream call.
        QCOMPARE(QFileInfo(path).size(), 45);
    }

    // Output is written in pieces; a file many times their size keeps every
    // byte in order, and the destructor closes it.
    void largeFileInOrder()
    {
        const QString path = m_dir.filePath("large.xml");
        QByteArray expected = "\r\n<L>";
        {
            TSXmlWriter w(path);
            w.OpenTag(QStringLiteral("L"));
            for (int i = 0; i < 20000; ++i) {
                w.WriteElement(QStringLiteral("N"), QStringLiteral("значение %1").arg(i));
                expected += "\r\n  <N>\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5 " + QByteArray::number(i) + "</N>";
            }
            w.CloseTag(QStringLiteral("L"), true);
            expected += "\r\n</L>";
        }
        // This only checks that the test data is big enough, more than 262144 bytes, for the
        // in-order check to mean something.
        QVERIFY(expected.size() > 4 * 64 * 1024);
        QCOMPARE(ExchangePeers::ReadAll(path), expected);
    }

    void createTruncates()
    {
        const QString path = m_dir.filePath("old.xml");
        // A longer file already exists, so a writer that appended or overwrote in place would
        // leave extra bytes.
        QVERIFY(ExchangePeers::WriteAll(path, QByteArray(1000, 'x')));
        {
            TSXmlWriter w(path);
            w.WriteRaw(QStringLiteral("new"));
        }
        QCOMPARE(ExchangePeers::ReadAll(path), QByteArray("new"));
    }

    void closedStreamRefusesWrites()
    {
        const QString path = m_dir.filePath("closed.xml");
        TSXmlWriter w(path);
        w.WriteRaw(QStringLiteral("a"));
        QVERIFY(w.CloseStream());
        // Once closed, the writer drops later writes without error, and a second CloseStream still
        // returns true.
        w.WriteRaw(QStringLiteral("b"));
        w.OpenTag(QStringLiteral("C"));
        QVERIFY(w.CloseStream());
        QCOMPARE(ExchangePeers::ReadAll(path), QByteArray("a"));
    }

    void fileThatCannotBeCreated()
    {
        const QString path = m_dir.filePath("no/such/folder/out.xml");
        TSXmlWriter w(path);
        QVERIFY(w.Failed());
        // The create failure is recorded as exactly one error: the message, a line break, then the
        // path.
        QCOMPARE(w.Errors().Count(), 1);
        QVERIFY2(w.Errors().GetText().startsWith("Не удалось создать файл:\r\n" + path + "\r\n"),
                 qPrintable(w.Errors().GetText()));
        w.OpenTag(QStringLiteral("A"));
        QVERIFY(!w.CloseStream());
        // Later writes and CloseStream add no second error, and no file appears.
        QCOMPARE(w.Errors().Count(), 1);
        QVERIFY(!QFileInfo::exists(path));
    }

    // A full disk: the failure is kept, reported once, and writing stops.
    void fullDisk()
    {
        // On Linux, /dev/full opens normally but every write fails for lack of space, so the
        // writer starts out healthy.
        TSXmlWriter w(QStringLiteral("/dev/full"));
        QVERIFY(!w.Failed());
        // The loop stops as soon as the writer reports failure, with a cap in case it never does.
        for (int i = 0; i < 10000 && !w.Failed(); ++i)
            w.WriteElement(QStringLiteral("N"), QStringLiteral("0123456789"));
        QVERIFY(!w.CloseStream());
        QCOMPARE(w.Errors().Count(), 1);
        QVERIFY2(w.Errors().GetText().startsWith("Не удалось записать файл:\r\n/dev/full\r\n"),
                 qPrintable(w.Errors().GetText()));
    }
};

QTEST_GUILESS_MAIN(TestSXmlWriter)
#include "tst_sXmlWriter.moc"
