// The exchange format's shared operations: the protocol table, the date
// texts, the checksum (confirmed by python's hashlib over the window the
// format defines), sealing, and validation against the schemas (confirmed
// by xmllint), with the text of a refusal.

#include "exchange/XmlDlo.h"
#include "exchange/XmlDloWriter.h"
#include "foundation/CodecUnit.h"
#include "support/ExchangePeersUnit.h"
#include "support/ExchangeSamplesUnit.h"
#include "support/TestFrameUnit.h"

#include <QRegularExpression>
#include <QtTest>

using ExchangeSamples::TKind;
Q_DECLARE_METATYPE(TKind)

class TestXmlDlo : public QObject {
    Q_OBJECT

    TTestFrame m_frame;

    // Resolves a name inside the frame's folder, which init starts anew before each test function
    // and each data row, so every file a test writes lands there and names like "sample.xml" can
    // be reused from row to row.
    QString Path(const QString &name) { return m_frame.Folder().File(name); }

    // A sample file of kind, sealed and valid.
    QString Sample(TKind kind, const QString &name = QStringLiteral("sample.xml"))
    {
        const QString path = Path(name);
        QString error;
        const bool ok = ExchangeSamples::WriteFile(path, kind, &error);
        // QVERIFY2 returns from the function it is in, which a QString-returning helper cannot do,
        // so the check sits in a void lambda. On failure the test is marked failed, the path is
        // still returned, and the calling test goes on until its next check.
        [&] { QVERIFY2(ok, qPrintable(error)); }();
        return path;
    }

    static QString SchemaOf(TKind kind)
    {
        // Only Applications uses the applications schema; every other kind, both Sectors and
        // SectorsWithoutAddresses, is checked against the sectors schema.
        return ExchangePeers::SourceSchema(kind == TKind::Applications ? QStringLiteral("kestro_appl.xsd")
                                                                       : QStringLiteral("kestro_sectors.xsd"));
    }

    // The first line number xmllint names in its complaint.
    static int XmllintLine(const QByteArray &err)
    {
        // xmllint writes complaints as "file:line: message", so the first ":digits: " gives the
        // line. For example, "x.xml:12: element A: ..." gives 12. No match gives -1, which can
        // never equal the line ValidateBySchema reports.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(":(\\d+): ")).match(QString::fromUtf8(err));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

private Q_SLOTS:
    void init()
    {
        // init runs before every test function and data row. A failed start stops that row before
        // the schemas are installed.
        QVERIFY2(m_frame.Start(TTestFrame::TWith::Folder), qPrintable(m_frame.Error));
        // protocolTable expects each known schema path to be this folder followed by "Templates/"
        // and the file name.
        QVERIFY(ExchangePeers::InstallSchemas(m_frame.Folder().Path()));
    }
    // cleanup runs after every test function, including one whose checks failed, so each row
    // begins with a frame that init has just started.
    void cleanup() { m_frame.Stop(); }

    // clang-format off
    void protocolTable_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("schema");
        // The six known protocols each map to one format guid and one schema file name. The last
        // three rows show that matching is exact and case-sensitive, and that an unknown or empty
        // protocol gives an empty guid and an empty path.
        QTest::newRow("POLYCLINIC_REESTR") << "POLYCLINIC_REESTR" << true << "{D619D0D5-7430-4840-9E35-C15BC1EF0E3D}" << "kestro_receptlpu.xsd";
        QTest::newRow("DECLAR_UNION")      << "DECLAR_UNION"      << true << "{21D02CE5-B2FA-4978-9ADB-08D1100020DA}" << "kestro_decuni.xsd";
        QTest::newRow("DECLAR_REESTR")     << "DECLAR_REESTR"     << true << "{E692A1CD-2FB5-439B-89A2-1281AEC00447}" << "kestro_declar.xsd";
        QTest::newRow("SECTORS_REESTR")    << "SECTORS_REESTR"    << true << "{55183CB8-6582-498C-925A-A6162F89048A}" << "kestro_sectors.xsd";
        QTest::newRow("RLPENS_REESTR")     << "RLPENS_REESTR"     << true << "{0BC0B6C4-B33A-4D20-9C57-EE0691DB5428}" << "kestro_rlpens.xsd";
        QTest::newRow("APPL_REESTR")       << "APPL_REESTR"       << true << "{E906EC3A-8760-4017-AEF0-7A170C90C208}" << "kestro_appl.xsd";
        QTest::newRow("case matters")      << "appl_reestr"       << false << "" << "";
        QTest::newRow("unknown")           << "OTHER"             << false << "" << "";
        QTest::newRow("empty")             << ""                  << false << "" << "";
    }
    // clang-format on
    void protocolTable()
    {
        QFETCH(QString, protocol);
        QFETCH(bool, known);
        QFETCH(QString, guid);
        QFETCH(QString, schema);
        // Both outputs start as "stale", which shows GetProtocolInfo overwrites them even when it
        // returns false. An unknown protocol must empty them, not leave them as they were.
        QString formatGuid = "stale";
        QString schemaPath = "stale";
        QCOMPARE(XmlDlo::GetProtocolInfo(protocol, formatGuid, schemaPath), known);
        QCOMPARE(formatGuid, guid);
        // The concatenation adds no separator, so this expects Folder().Path() to end in one. An
        // unknown protocol expects a null QString.
        const QString expectedPath = known ? m_frame.Folder().Path() + "Templates/" + schema : QString();
        QCOMPARE(schemaPath, expectedPath);
        // The single-value getters must agree with GetProtocolInfo row for row, including the
        // empty results for unknown protocols.
        QCOMPARE(XmlDlo::GetFormatGuid(protocol), guid);
        QCOMPARE(XmlDlo::GetSchemaFile(protocol), expectedPath);
    }

    // clang-format off
    void dateTexts_data()
    {
        QTest::addColumn<QDateTime>("value");
        QTest::addColumn<QString>("dateTime");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("column");
        // ColumnDateText drops the time only when it is exactly midnight. The midnight row gives
        // "2024-03-05", while one second later keeps the full "2024-03-05T00:00:01".
        QTest::newRow("midnight")       << QDateTime(QDate(2024, 3, 5), QTime(0, 0))      << "2024-03-05T00:00:00" << "2024-03-05" << "2024-03-05";
        QTest::newRow("one second on")  << QDateTime(QDate(2024, 3, 5), QTime(0, 0, 1))   << "2024-03-05T00:00:01" << "2024-03-05" << "2024-03-05T00:00:01";
        QTest::newRow("afternoon")      << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)) << "1999-12-31T23:59:59" << "1999-12-31" << "1999-12-31T23:59:59";
        // The year 905 is padded to four digits as "0905", the form the XML date types require.
        QTest::newRow("early year")     << QDateTime(QDate(905, 1, 2), QTime(7, 8, 9))    << "0905-01-02T07:08:09" << "0905-01-02" << "0905-01-02T07:08:09";
    }
    // clang-format on
    void dateTexts()
    {
        QFETCH(QDateTime, value);
        QFETCH(QString, dateTime);
        QFETCH(QString, date);
        QFETCH(QString, column);
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QCOMPARE(XmlDlo::DateTimeToXml(value), dateTime);
        QCOMPARE(XmlDlo::DateToXml(value.date()), date);
        QCOMPARE(XmlDlo::ColumnDateText(value), column);
        // The TDateTime overloads must produce the same texts as the QDateTime and QDate ones.
        const TDateTime days = DateTimeConv::FromQDateTime(value);
        QCOMPARE(XmlDlo::DateTimeToXml(days), dateTime);
        QCOMPARE(XmlDlo::DateToXml(days), date);
        // And back.
        QCOMPARE(DateTimeConv::ToQDateTime(XmlDlo::XmlToDateTime(dateTime)), value);
        QCOMPARE(DateTimeConv::ToQDate(XmlDlo::XmlToDate(date)), value.date());
        QLocale::setDefault(QLocale::c());
    }

    // clang-format off
    void emptyDates_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        // These column names are the ones whose empty date is written as the far date 2222-01-01.
        for (const char *end : {"DATE_E", "DATE_EP", "DATE_EL", "DE_EDV", "DATE_RSE", "DATE_ETN", "DATE_END"})
            QTest::newRow(end) << end << "2222-01-01";
        // DATE_ENDX and DATE get 1900-01-01, which shows the far-date names are matched as whole
        // names. DATE_ENDX only extends DATE_END, and DATE is only a prefix of the far-date names.
        for (const char *other : {"DR", "D_AT", "DO_LPU", "DATE_B", "DATE_ENDX", "DATE"})
            QTest::newRow(other) << other << "1900-01-01";
    }
    // clang-format on
    void emptyDates()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QCOMPARE(XmlDlo::EmptyDateText(column), text);
    }

    // clang-format off
    void parseTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QDateTime>("value");
        // Accepted forms: a date and time joined by T or by a blank, and a date alone, which reads
        // as midnight.
        QTest::newRow("date and time with T") << "2024-03-05T10:20:30" << true  << QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30));
        QTest::newRow("date and time, blank") << "2024-03-05 10:20:30" << true  << QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30));
        QTest::newRow("date alone")           << "2024-03-05"          << true  << QDateTime(QDate(2024, 3, 5), QTime(0, 0));
        QTest::newRow("the fund's far date")  << "2222-01-01"          << true  << QDateTime(QDate(2222, 1, 1), QTime(0, 0));
        // Refused forms: the dotted display form, an impossible day, hour 25, a word, and the
        // empty text.
        QTest::newRow("dotted, as shown")     << "05.03.2024"          << false << QDateTime();
        QTest::newRow("no such day")          << "2024-02-30"          << false << QDateTime();
        QTest::newRow("no such hour")         << "2024-03-05T25:00:00" << false << QDateTime();
        QTest::newRow("text")                 << "вчера"               << false << QDateTime();
        QTest::newRow("empty")                << ""                    << false << QDateTime();
    }
    // clang-format on
    void parseTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(QDateTime, value);
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QDateTime parsed;
        // TryXmlToDateTime reports success and fills parsed. XmlToDateTime must throw
        // EConvertError for exactly the texts the Try form refuses.
        QCOMPARE(XmlDlo::TryXmlToDateTime(text, parsed), ok);
        if (ok) {
            QCOMPARE(parsed, value);
            QCOMPARE(DateTimeConv::ToQDateTime(XmlDlo::XmlToDateTime(text)), value);
        } else {
            QVERIFY_THROWS_EXCEPTION(EConvertError, XmlDlo::XmlToDateTime(text));
        }
        // A text counts as a date alone when it has no colon. For example, "2024-03-05T10:20:30"
        // parses as a date and time but must be refused by TryXmlToDate. The word and empty rows
        // have no colon but already fail, so they are expected to fail here too.
        const bool dateAlone = !text.contains(QLatin1Char(':'));
        QDate date;
        QCOMPARE(XmlDlo::TryXmlToDate(text, date), ok && dateAlone);
        // XmlToDate must throw for every text TryXmlToDate refuses, including valid date-and-time
        // texts.
        if (!(ok && dateAlone))
            QVERIFY_THROWS_EXCEPTION(EConvertError, XmlDlo::XmlToDate(text));
        QLocale::setDefault(QLocale::c());
    }

    // The digest input by hand from the rule: bytes above 32 between the end
    // of the root start tag and the root end tag.
    // clang-format off
    void digestInput_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("input");
        // The window starts after the '>' that closes the root start tag, so the chsm placeholder
        // stays outside it. Bytes of 32 and below (CR, LF, tab, blank) are dropped everywhere, so
        // "x y" becomes "xy".
        QTest::newRow("white space and the placeholder left out")
            << QByteArray("<?xml version=\"1.0\"?>\r\n<MAIN chsm=\"####\">\r\n  <A>x y</A>\r\n\t<B></B>\r\n</MAIN>")
            << QByteArray("<A>xy</A><B></B>");
        // Bytes from 0x80 up, here Cyrillic in cp1251, are above 32 as unsigned values and are
        // kept unchanged.
        QTest::newRow("upper bytes go through")
            << QByteArray("<MAIN>\r\n  <FAM>\xC8\xE2\xE0\xED\xEE\xE2</FAM>\r\n</MAIN>")
            << QByteArray("<FAM>\xC8\xE2\xE0\xED\xEE\xE2</FAM>");
        // The root start tag spans three lines, and the window begins only after its closing '>'
        // on the third.
        QTest::newRow("the root tag's end on a later line")
            << QByteArray("<MAIN\r\n chsm=\"1\"\r\n>\r\n<A>1</A></MAIN>")
            << QByteArray("<A>1</A>");
        // The window ends at the first root end tag, so the stray element and the second end tag
        // after it are excluded.
        QTest::newRow("nothing after the root end tag")
            << QByteArray("<MAIN><A>1</A></MAIN>\r\n<B>2</B></MAIN>")
            << QByteArray("<A>1</A>");
        // Partial matches such as "</MA" and "</MAI<" are kept as content. The end-tag search must
        // give back the bytes it had tentatively matched, and still find "</MAIN>" right after
        // "</MAI<".
        QTest::newRow("a near miss of the end tag is content")
            << QByteArray("<MAIN><A>1</A></MA</MAI<</MAIN>")
            << QByteArray("<A>1</A></MA</MAI<");
        // With no root end tag, the window runs to the end of the file and keeps the incomplete
        // "</MAI".
        QTest::newRow("no root end tag: to the end of the file")
            << QByteArray("<MAIN><A>1</A>\r\n</MAI")
            << QByteArray("<A>1</A></MAI");
        // A root other than MAIN yields an empty window, yet BuildDigestInput still succeeds.
        QTest::newRow("no root at all")
            << QByteArray("<OTHER><A>1</A></OTHER>")
            << QByteArray();
    }
    // clang-format on
    void digestInput()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, input);
        const QString path = Path("digest.xml");
        QVERIFY(ExchangePeers::WriteAll(path, content));
        QString error;
        // BuildDigestInput writes the window's bytes to a separate file so they can be compared
        // directly with the hand-made input.
        QVERIFY2(XmlDlo::BuildDigestInput(path, Path("digest.in"), &error), qPrintable(error));
        QCOMPARE(ExchangePeers::ReadAll(Path("digest.in")), input);
        // Agreement with Python's SHA-1 of digest.in shows the checksum is SHA-1 over exactly
        // these window bytes.
        const QString checksum = XmlDlo::FileChecksum(path, &error);
        QCOMPARE(checksum, ExchangePeers::PythonChecksum(path));
        QCOMPARE(checksum, ExchangePeers::PythonSha1(Path("digest.in")));
        // FileChecksum leaves no "_tmp" file next to the one it read.
        QVERIFY(!QFileInfo::exists(path + "_tmp"));
    }

    // A real file large enough to cross the reading pieces many times.
    void digestOfALargeFile()
    {
        const QString path = Path("large.xml");
        // Each record adds 26 fixed bytes plus its number's digits, 918,890 bytes in all for 30000
        // records. Tag matching and blank skipping must therefore carry correctly across many
        // read-piece borders. The blank before each </N> is dropped like any other.
        QByteArray content = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>\r\n<MAIN chsm=\"x\">";
        for (int i = 0; i < 30000; ++i)
            content += "\r\n    <N a=\"" + QByteArray::number(i) + "\">\xE7\xED\xE0\xF7\xE5\xED\xE8\xE5 </N>";
        content += "\r\n</MAIN>";
        QVERIFY(ExchangePeers::WriteAll(path, content));
        QCOMPARE(XmlDlo::FileChecksum(path), ExchangePeers::PythonChecksum(path));
    }

    // clang-format off
    void checksumKeptOrChanged_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<bool>("kept");
        // The kept rows change only bytes of 32 and below, the chsm value, or the declaration. All
        // of these are either dropped or lie before the window.
        QTest::newRow("indentation removed")         << "\r\n +"               << "\r\n"               << true;
        QTest::newRow("blanks and tabs added")       << "><"                   << ">\t \r\n<"          << true;
        QTest::newRow("line breaks removed")         << "\r\n"                 << ""                   << true;
        QTest::newRow("another chsm")                << "chsm=\"[0-9A-F]{40}\"" << "chsm=\"0123456789012345678901234567890123456789\"" << true;
        QTest::newRow("declaration changed")         << "encoding="            << "standalone=\"yes\" encoding=" << true;
        // The changed rows alter letters, digits, names or attribute values, all of which are
        // above 32 and inside the window.
        QTest::newRow("a letter of a value")         << "<IM>Иван</IM>"        << "<IM>Иванн</IM>"     << false;
        QTest::newRow("a digit of a value")          << "<KVAL>1</KVAL>"       << "<KVAL>2</KVAL>"     << false;
        QTest::newRow("an element name")             << "<VER>9.0</VER>"       << "<VEP>9.0</VEP>"     << false;
        QTest::newRow("an attribute")                << "op=\"I\""             << "op=\"U\""           << false;
        // A blank added inside a value keeps the sum, because blanks are dropped even inside
        // element text.
        QTest::newRow("a blank inside a value")      << "<NAME>Терапия</NAME>" << "<NAME>Тера пия</NAME>" << true;
    }
    // clang-format on
    void checksumKeptOrChanged()
    {
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(bool, kept);
        const QString path = Sample(TKind::Sectors);
        const QString sealed = XmlDlo::FileChecksum(path);
        // A sealed sample's checksum is 40 hex characters, the length of a SHA-1 digest in hex.
        QCOMPARE(sealed.size(), 40);
        // The bytes are decoded from cp1251 so the Cyrillic patterns can match, then encoded back
        // before writing.
        QString text = Codec::FromCp1251(ExchangePeers::ReadAll(path));
        const QString before = text;
        text.replace(QRegularExpression(pattern), replacement);
        // Without this check, a pattern that matched nothing would leave the file unchanged and
        // pass every kept row vacuously.
        QVERIFY2(text != before, "the change must apply");
        QVERIFY(ExchangePeers::WriteAll(path, Codec::ToCp1251(text)));
        const QString changed = XmlDlo::FileChecksum(path);
        QCOMPARE(changed, ExchangePeers::PythonChecksum(path));
        QCOMPARE(changed == sealed, kept);
    }

    // The root start tag is rewritten in place; nothing else moves.
    void sealing()
    {
        const QString path = Path("seal.xml");
        {
            // The inner scope ends the writer before the file is read, and CloseStream must
            // succeed first.
            TSXmlDloWriter writer(path);
            ExchangeSamples::FillHeader(writer.Header, TKind::Sectors);
            writer.WriteHeader();
            ExchangeSamples::WriteDocuments(writer, TKind::Sectors);
            writer.CloseDocuments();
            QVERIFY(writer.CloseStream());
        }
        const QByteArray unsealed = ExchangePeers::ReadAll(path);
        // The writer's root start tag follows 47 bytes of preceding text. Its 54 bytes are 12 for
        // `<MAIN chsm="`, 40 placeholder '#', and 2 for `">`.
        QCOMPARE(unsealed.mid(47, 54), "<MAIN chsm=\"" + QByteArray(40, '#') + "\">");
        QString error;
        // SealFile returns the checksum it wrote into the placeholder, or an empty text with the
        // reason on failure.
        const QString chsm = XmlDlo::SealFile(path, &error);
        QVERIFY2(!chsm.isEmpty(), qPrintable(error));
        QCOMPARE(chsm, ExchangePeers::PythonChecksum(path));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{40}$")).match(chsm).hasMatch());
        const QByteArray sealedBytes = ExchangePeers::ReadAll(path);
        // Only the 40 placeholder bytes change; the size, the 47 bytes before and everything from
        // byte 101 on stay identical.
        QCOMPARE(sealedBytes.size(), unsealed.size());
        QCOMPARE(sealedBytes.left(47), unsealed.left(47));
        QCOMPARE(sealedBytes.mid(47, 54), "<MAIN chsm=\"" + chsm.toLatin1() + "\">");
        QCOMPARE(sealedBytes.mid(101), unsealed.mid(101));
        // Sealing again finds the same sum: the chsm value is outside it.
        QCOMPARE(XmlDlo::SealFile(path), chsm);
        QVERIFY(!QFileInfo::exists(path + "_tmp"));
    }

    // A file whose root tag is not where the writer puts it is left alone.
    // clang-format off
    void sealingRefused_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        // Both refused layouts lack the root start tag at byte 47: the first is too short, and the
        // second has a shorter declaration that puts the tag earlier.
        QTest::newRow("short file")   << QByteArray("<MAIN></MAIN>") << "В файле нет корневого элемента на своем месте";
        QTest::newRow("other layout") << QByteArray("<?xml version=\"1.0\"?>\r\n<MAIN chsm=\"" + QByteArray(40, '#') + "\">\r\n  <A>1</A>\r\n</MAIN>")
                                      << "В файле нет корневого элемента на своем месте";
    }
    // clang-format on
    void sealingRefused()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        const QString path = Path("odd.xml");
        QVERIFY(ExchangePeers::WriteAll(path, content));
        QString reason;
        // A refusal returns an empty checksum, a reason starting with the expected text, and a
        // file left byte for byte as it was.
        QVERIFY(XmlDlo::SealFile(path, &reason).isEmpty());
        QVERIFY2(reason.startsWith(error), qPrintable(reason));
        QCOMPARE(ExchangePeers::ReadAll(path), content);
    }

    void checksumOfAMissingFile()
    {
        QString error;
        // A missing file gives an empty checksum and an error starting with the cannot-open text,
        // a CRLF and the path, with no "_tmp" file created.
        QVERIFY(XmlDlo::FileChecksum(Path("missing.xml"), &error).isEmpty());
        QVERIFY2(error.startsWith("Не удается открыть файл:\r\n" + Path("missing.xml")), qPrintable(error));
        QVERIFY(!QFileInfo::exists(Path("missing.xml_tmp")));
    }

    // clang-format off
    void everyKindValid_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::newRow("sectors")                   << TKind::Sectors;
        QTest::newRow("sectors without addresses") << TKind::SectorsWithoutAddresses;
        QTest::newRow("applications")              << TKind::Applications;
    }
    // clang-format on
    void everyKindValid()
    {
        QFETCH(TKind, kind);
        const QString path = Sample(kind);
        // xmllint is the outside judge; every sample must pass it before ValidateBySchema is
        // checked.
        const ExchangePeers::TPeerRun lint = ExchangePeers::Xmllint(path, SchemaOf(kind));
        QVERIFY2(lint.exitCode == 0, lint.err.constData());
        QString error;
        // Success must leave the error empty and show nothing to the user.
        QVERIFY2(XmlDlo::ValidateBySchema(path, SchemaOf(kind), error), qPrintable(error));
        QVERIFY(error.isEmpty());
        QVERIFY2(m_frame.Ui().Shown.isEmpty(), qPrintable(m_frame.ShownText()));
    }

    // A missing, extra or misplaced element fails both checks; the refusal
    // names the line xmllint names, and shows that line's text.
    // clang-format off
    void refusedBySchema_data()
    {
        QTest::addColumn<TKind>("kind");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        const TKind s = TKind::Sectors, a = TKind::Applications;
        QTest::newRow("record leaf missing")      << s << "<IDSECT>1</IDSECT>"            << "";
        QTest::newRow("header element missing")   << s << "<PROTOCOL>SECTORS_REESTR</PROTOCOL>" << "";
        QTest::newRow("sending element missing")  << s << "<HOST_GUID>[^<]*</HOST_GUID>"  << "";
        QTest::newRow("document missing")         << s << "<DD_DOC>.*</DD_DOC>"           << "";
        QTest::newRow("documents' order")         << s << "(<DD_DOC>.*</DD_DOC>)(\\s*)(<DP_DOC>.*</DP_DOC>)" << "\\3\\2\\1";
        QTest::newRow("leaves' order")            << s << "(<IDSECT>[^<]*</IDSECT>)(\\s*)(<NAMESECT>[^<]*</NAMESECT>)" << "\\3\\2\\1";
        QTest::newRow("header order")             << s << "(<PROTOCOL>[^<]*</PROTOCOL>)(\\s*)(<VER>[^<]*</VER>)" << "\\3\\2\\1";
        QTest::newRow("extra leaf")               << s << "</KVAL>"                       << "</KVAL><EXTRA>1</EXTRA>";
        QTest::newRow("extra document")           << s << "</DA_DOC>"                     << "</DA_DOC><DZ_DOC></DZ_DOC>";
        QTest::newRow("record without op")        << s << " op=\"I\""                     << "";
        // The dotted date breaks the date type the schema requires.
        QTest::newRow("date in another form")     << s << "<DR>1900-01-01</DR>"           << "<DR>01.01.1900</DR>";
        // The header still says a protocol while the body belongs to the sectors layout, which the
        // sectors schema refuses.
        QTest::newRow("wrong protocol")           << s << "SECTORS_REESTR"                << "APPL_REESTR";
        QTest::newRow("application leaf missing") << a << "<NPOLIS>[^<]*</NPOLIS>"        << "";
        QTest::newRow("application extra leaf")   << a << "</DO_LPU>"                     << "</DO_LPU><DO_LPU>1900-01-01</DO_LPU>";
        // A mismatched end tag makes the file not well-formed, a parser error rather than a schema
        // error, and it must still be reported in the same shape.
        QTest::newRow("not well-formed")          << a << "</DA_DOC>"                     << "</DA_DOX>";
    }
    // clang-format on
    void refusedBySchema()
    {
        QFETCH(TKind, kind);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        // A folder with a blank shows the url's "%20" turned back into one.
        QVERIFY(QDir().mkpath(Path("with blank")));
        const QString path = Sample(kind, QStringLiteral("with blank/sample.xml"));
        QString text = Codec::FromCp1251(ExchangePeers::ReadAll(path));
        const QString before = text;
        text.replace(QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption), replacement);
        QVERIFY2(text != before, "the change must apply");
        QVERIFY(ExchangePeers::WriteAll(path, Codec::ToCp1251(text)));

        const ExchangePeers::TPeerRun lint = ExchangePeers::Xmllint(path, SchemaOf(kind));
        QVERIFY2(lint.exitCode != 0, "xmllint must refuse the file");
        QString error;
        QVERIFY(!XmlDlo::ValidateBySchema(path, SchemaOf(kind), error));
        // The refusal has four parts separated by CRLF: the message, the line and position, the
        // text of that line, and the file's url.
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^(.+)\r\nСтрока: (\\d+), позиция: (\\d+)\r\nТекст: (.*)\r\nurl: (.+)$"),
                               QRegularExpression::DotMatchesEverythingOption)
                .match(error);
        QVERIFY2(m.hasMatch(), qPrintable(error));
        QVERIFY(!m.captured(1).trimmed().isEmpty());
        const int line = m.captured(2).toInt();
        // The reported line must match the first line xmllint names for the same file.
        QCOMPARE(line, XmllintLine(lint.err));
        QVERIFY(m.captured(3).toInt() > 0);
        // Lines count from 1, so line N is element N-1 of the modified text split at CRLF.
        QCOMPARE(m.captured(4), text.split(QStringLiteral("\r\n")).value(line - 1));
        QCOMPARE(m.captured(5), QStringLiteral("file://") + path);
    }

    void schemaThatCannotBeLoaded()
    {
        const QString path = Sample(TKind::Sectors);
        QString error;
        // A schema file that does not exist gives a refusal naming its path.
        QVERIFY(!XmlDlo::ValidateBySchema(path, Path("none.xsd"), error));
        QVERIFY2(error.contains(Path("none.xsd")), qPrintable(error));
        // This schema is well-formed but refers to an undefined type, so it fails when loaded
        // rather than when parsed.
        QVERIFY(ExchangePeers::WriteAll(Path("bad.xsd"), "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"
                                                         "<xs:element name=\"A\" type=\"nosuch\"/></xs:schema>"));
        QVERIFY(!XmlDlo::ValidateBySchema(path, Path("bad.xsd"), error));
        // A schema that cannot be loaded gives an error beginning with the schema-unreadable text
        // and the schema's path.
        QVERIFY2(error.startsWith("XSD-схема " + Path("bad.xsd") + " не читается: "), qPrintable(error));
    }

    // Finishing: closed, sealed, checked; a mismatch says so in a box and
    // leaves the file where it is.
    void finishFile()
    {
        const QString path = Path("finish.xml");
        TSXmlDloWriter writer(path);
        ExchangeSamples::FillHeader(writer.Header, TKind::Applications);
        // FillHeader leaves chsm as the 40-'#' placeholder that sealing later replaces.
        QCOMPARE(writer.Header.chsm, QString(40, QLatin1Char('#')));
        writer.WriteHeader();
        ExchangeSamples::WriteDocuments(writer, TKind::Applications);
        // FinishFile receives a writer whose documents and stream are still open; it closes them,
        // seals the file and validates it, reporting any failure through the writer's Errors.
        QVERIFY2(XmlDlo::FinishFile(writer, path), qPrintable(writer.Errors().GetText()));
        // After finishing, Header.chsm holds the checksum of the file as written.
        QCOMPARE(writer.Header.chsm, ExchangePeers::PythonChecksum(path));
        QVERIFY(m_frame.Ui().Shown.isEmpty());
        // The closing end tag on its own line shows FinishFile closed the documents and the stream
        // itself.
        QVERIFY(ExchangePeers::ReadAll(path).endsWith("\r\n</MAIN>"));
    }

    // clang-format off
    void finishFileRefused_data()
    {
        QTest::addColumn<QString>("protocol");
        QTest::addColumn<bool>("box");
        QTest::addColumn<QString>("error");
        // Sectors documents under APPL_REESTR are checked against the applications schema and
        // fail, which shows a message box. An unknown protocol has no schema and fails with the
        // quoted protocol and no box.
        QTest::newRow("against the schema") << "APPL_REESTR" << true  << "В XML-файле обнаружены несоответствия XSD-схеме!\r\n";
        QTest::newRow("unknown protocol")   << "OTHER"       << false << "Неизвестный протокол файла обмена: \"OTHER\"";
    }
    // clang-format on
    void finishFileRefused()
    {
        QFETCH(QString, protocol);
        QFETCH(bool, box);
        QFETCH(QString, error);
        const QString path = Path("finish.xml");
        TSXmlDloWriter writer(path);
        ExchangeSamples::FillHeader(writer.Header, TKind::Sectors);
        writer.Header.PROTOCOL = protocol;
        writer.WriteHeader();
        ExchangeSamples::WriteDocuments(writer, TKind::Sectors);
        QVERIFY(!XmlDlo::FinishFile(writer, path));
        QVERIFY2(writer.Errors().GetText().startsWith(error), qPrintable(writer.Errors().GetText()));
        QCOMPARE(m_frame.Ui().ShownTexts(),
                 box ? QStringList{"В XML-файле обнаружены несоответствия XSD-схеме!"} : QStringList());
        // In both rows the file stays in place and is already sealed. Sealing comes before the
        // protocol lookup and the schema check, so a refusal does not undo it.
        QVERIFY(QFileInfo::exists(path));
        QCOMPARE(writer.Header.chsm, ExchangePeers::PythonChecksum(path));
    }
};

// QTEST_GUILESS_MAIN builds a main that runs these tests without a GUI application.
QTEST_GUILESS_MAIN(TestXmlDlo)
#include "tst_XmlDlo.moc"
