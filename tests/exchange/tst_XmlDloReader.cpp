// The exchange file reader: a written file read back document by document,
// the normalisation of texts, the shapes of records, missing documents; and
// hostile files (entities, deep nesting, truncation, bytes that are no text,
// huge texts), each read in a child process with bounded memory and CPU
// time, which must end normally with the file refused and a reason given.

#include "exchange/XmlDlo.h"
#include "exchange/XmlDloReader.h"
#include "support/ExchangePeersUnit.h"
#include "support/ExchangeSamplesUnit.h"
#include "support/TestFrameUnit.h"

#include <QtTest>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Wraps the given documents in a minimal exchange file whose lines are joined by CRLF: a
// declaration, a MAIN root with chsm "AB", a PROTOCOL and DATAMAIN/DOCUMENTS. There is no VER and
// no SENDINFO. An empty declaration leaves out the encoding attribute, so the text is read with
// XML's default encoding.
QByteArray Exchange(const QByteArray &documents, const QByteArray &declaration = "encoding=\"Windows-1251\"")
{
    return "<?xml version=\"1.0\" " + declaration +
           "?>\r\n<MAIN chsm=\"AB\">\r\n <PROTOCOL>SECTORS_REESTR</PROTOCOL>\r\n <DATAMAIN><DOCUMENTS>" + documents +
           "</DOCUMENTS></DATAMAIN>\r\n</MAIN>";
}

// Returns the process's current virtual size in kilobytes, taken from /proc/self/status. It
// returns 0 if the file cannot be opened or has no VmSize line, and the child's limit then becomes
// a flat 512 MB.
long VirtualKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLong();
    return 0;
}

} // namespace

class TestXmlDloReader : public QObject {
    Q_OBJECT

    TTestFrame m_frame;

    // Every file a test writes or expects lives in the folder that init started for the frame.
    QString Path(const QString &name) { return m_frame.Folder().File(name); }

    // QVERIFY returns from the function it sits in, which cannot compile in a function that
    // returns a QString. The lambda takes that return instead, so a failed write is recorded but
    // the path is still returned.
    QString Write(const QByteArray &content, const QString &name = QStringLiteral("in.xml"))
    {
        const QString path = Path(name);
        [&] { QVERIFY(ExchangePeers::WriteAll(path, content)); }();
        return path;
    }

    // Field names in the dataset's own order, which is the order the reader built its columns in.
    static QStringList Columns(TDataSet &data) { return data.FieldNames(); }

    // The rows of a document: each record's columns as "NAME=value", null
    // shown as NAME=<null>.
    static QList<QStringList> Rows(TSXmlDloReader &reader)
    {
        QList<QStringList> rows;
        // The loop starts at the current record, so callers use it right after Open. It is bounded
        // by both the count and EndOfData, so a reading that ends early on an error stops it
        // instead of reading stale data.
        for (int i = 0; i < reader.RecordCount() && !reader.EndOfData(); ++i) {
            QStringList row;
            TMemTable &data = reader.Data();
            for (int c = 0; c < data.FieldCount(); ++c)
                row << data.Fields(c).FieldName() + "=" +
                           (data.Fields(c).IsNull() ? QStringLiteral("<null>") : data.Fields(c).AsString());
            rows << row;
            reader.Next();
        }
        return rows;
    }

private Q_SLOTS:
    // Runs before each test function: a frame with its own folder, and the schemas installed into
    // that folder.
    void init()
    {
        QVERIFY2(m_frame.Start(TTestFrame::TWith::Folder), qPrintable(m_frame.Error));
        QVERIFY(ExchangePeers::InstallSchemas(m_frame.Folder().Path()));
    }
    // After the frame stops, anything it recorded as shown to the user fails the test, so a reader
    // that reports errors through the UI instead of Errors() is caught here.
    void cleanup()
    {
        m_frame.Stop();
        QVERIFY2(m_frame.Ui().Shown.isEmpty(), qPrintable(m_frame.ShownText()));
    }

    // A file this system wrote, read back: the header, the documents, the
    // count before any record, and every document's records.
    void writtenFileReadBack()
    {
        const QString path = Path("sectors.xml");
        QString error;
        // The sample file comes from the same writing path the system uses, so this test covers
        // the writer and the reader together.
        QVERIFY2(ExchangeSamples::WriteFile(path, ExchangeSamples::TKind::Sectors, &error), qPrintable(error));
        TSXmlDloReader reader;
        reader.SetFileName(path);
        reader.SetDocumentName(QStringLiteral("DS_DOC"));
        reader.SetRecordName(QStringLiteral("DS"));
        QVERIFY2(reader.Open(), qPrintable(reader.Errors().GetText()));
        QVERIFY(reader.Active());
        // The count is known right after Open, before any Next, and records are numbered from 1.
        QCOMPARE(reader.RecordCount(), 2);
        QCOMPARE(reader.CurrentRecordNumber(), 1);
        const TSXmlDloHeader &h = reader.Header();
        // The header's chsm must equal the checksum an independent python peer computes over the
        // same file.
        QCOMPARE(h.chsm, ExchangePeers::PythonChecksum(path));
        QCOMPARE(h.PROTOCOL, QStringLiteral("SECTORS_REESTR"));
        QCOMPARE(h.FORMAT_GUID, QStringLiteral("{55183CB8-6582-498C-925A-A6162F89048A}"));
        QCOMPARE(h.VER, QStringLiteral("9.0"));
        QCOMPARE(h.CLEAN, QStringLiteral("0"));
        QCOMPARE(h.HOST_GUID, QStringLiteral("005 1023700000001"));
        QCOMPARE(h.PACKAGE_NUMBER, QStringLiteral("1"));
        // APP_BUILD is empty after reading; the writer test shows it is never written.
        QVERIFY(h.APP_BUILD.isEmpty());
        QVERIFY(h.CREATE_TIME > 0);
        // Lists every document of the file in file order, not only the one that was opened.
        QCOMPARE(reader.DocumentNames(), (QStringList{"DS_DOC", "DD_DOC", "DP_DOC", "DA_DOC"}));
        QCOMPARE(reader.Data().Name, QStringLiteral("DS_DS_DOC_DS"));
        // The columns are the first record's child elements in their order, followed by TAG_ATTR_,
        // which holds the record's start-tag attributes as text.
        QCOMPARE(Columns(reader.Data()), (QStringList{"MCOD", "IDSECT", "NAMESECT", "SECTYPE", "ATP", "NUMEXPORT",
                                                      "DEFSECT", "GUID", "DOCT_SS", "DEPT_ID", "DO_LPU", "TAG_ATTR_"}));
        // Lookups ignore case.
        QCOMPARE(reader.Data().FieldByName(QStringLiteral("namesect")).AsString(),
                 QStringLiteral("Первый & <главный>"));
        // Entity escapes written for quotes and apostrophes come back as the plain characters.
        QCOMPARE(reader.Data().FieldByName(QStringLiteral("DEFSECT")).AsString(),
                 QStringLiteral("Описание \"в кавычках\" и 'апострофах'"));
        QCOMPARE(reader.Data().FieldByName(QStringLiteral("TAG_ATTR_")).AsString(), QStringLiteral("op=\"I\""));
        QCOMPARE(reader.Data().FieldByName(QStringLiteral("DO_LPU")).AsString(), QStringLiteral("2024-03-05"));
        // An empty element in the first record is read as null rather than as an empty string.
        QVERIFY(reader.Data().FieldByName(QStringLiteral("NUMEXPORT")).IsNull());
        reader.Next();
        QCOMPARE(reader.CurrentRecordNumber(), 2);
        QVERIFY(!reader.EndOfData());
        QCOMPARE(reader.Data().FieldByName(QStringLiteral("NAMESECT")).AsString(), QStringLiteral("Второй"));
        QCOMPARE(reader.Data().FieldByName(QStringLiteral("NUMEXPORT")).AsString(), QStringLiteral("3"));
        // A time other than midnight keeps its "T" part, while the first record's midnight value
        // was written as a date alone.
        QCOMPARE(reader.Data().FieldByName(QStringLiteral("DO_LPU")).AsString(), QStringLiteral("2024-03-05T10:20:30"));
        reader.Next();
        QVERIFY(reader.EndOfData());
        // First goes back; another document of the same file.
        reader.First();
        QCOMPARE(reader.Data().FieldByName(QStringLiteral("IDSECT")).AsString(), QStringLiteral("1"));
        // Changing the document name closes the reader, so a new record name and a new Open must
        // follow.
        reader.SetDocumentName(QStringLiteral("DA_DOC"));
        QVERIFY(!reader.Active());
        reader.SetRecordName(QStringLiteral("DA"));
        QVERIFY(reader.Open());
        const QList<QStringList> rows = Rows(reader);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1], (QStringList{"GUID={0A1B2C3D-0000-4000-8000-000000000001}", "CID=37000001000", "SID=0002",
                                       "HS=0", "INDHS=А", "DO_LPU=2024-03-05", "TAG_ATTR_=op=\"I\""}));
        // In the first DA record INDHS is empty, so the fifth column reads as null.
        QCOMPARE(rows[0].value(4), QStringLiteral("INDHS=<null>"));
        QCOMPARE(reader.Errors().Count(), 0);
    }

    // clang-format off
    void records_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<QStringList>>("rows");
        // Leading and trailing blanks are dropped and the inner runs of blanks collapse to one
        // after the escape is decoded.
        QTest::newRow("escaped ampersand between double blanks")
            << Exchange("<D_DOC><R><A>  x  &amp;  y  </A></R></D_DOC>")
            << QList<QStringList>{{"A=x & y", "TAG_ATTR_=<null>"}};
        // Tabs and CRLFs count as blanks, so the whole run between "a" and "b" becomes one blank.
        QTest::newRow("white space inside made single blanks")
            << Exchange("<D_DOC><R><A>\r\n\ta \t\r\n b\r\n</A></R></D_DOC>")
            << QList<QStringList>{{"A=a b", "TAG_ATTR_=<null>"}};
        // Numeric references and &lt; are decoded. CDATA is kept verbatim, so its "&amp;" stays as
        // written, though its leading blank is still trimmed.
        QTest::newRow("character references and CDATA")
            << Exchange("<D_DOC><R><A>&#1046;&lt;&#x41;</A><B><![CDATA[ <b>&amp; ]]></B></R></D_DOC>")
            << QList<QStringList>{{"A=Ж<A", "B=<b>&amp;", "TAG_ATTR_=<null>"}};
        // Empty elements in the second record, and a B missing from the third, read as null;
        // nothing is carried over from the record before.
        QTest::newRow("an empty element after a value stays empty")
            << Exchange("<D_DOC><R a=\"1\"><A>1</A><B>x</B></R><R a=\"2\"><A></A><B/></R><R><A>3</A></R></D_DOC>")
            << QList<QStringList>{{"A=1", "B=x", "TAG_ATTR_=a=\"1\""},
                                  {"A=<null>", "B=<null>", "TAG_ATTR_=a=\"2\""},
                                  {"A=3", "B=<null>", "TAG_ATTR_=<null>"}};
        // Attributes keep their file order, are rejoined by one blank, are always quoted with
        // double quotes, and have their entities decoded.
        QTest::newRow("attributes in their order")
            << Exchange("<D_DOC><R op=\"I\" n='&amp;2'><A>1</A></R></D_DOC>")
            << QList<QStringList>{{"A=1", "TAG_ATTR_=op=\"I\" n=\"&2\""}};
        // Only R elements inside D_DOC count. X_DOC's R, with a different child, neither adds rows
        // nor decides the columns.
        QTest::newRow("records of the same name elsewhere do not count")
            << Exchange("<X_DOC><R><Z>0</Z></R></X_DOC><D_DOC><R><A>1</A></R><R><A>2</A></R></D_DOC><Y_DOC><R><A>9</A></R></Y_DOC>")
            << QList<QStringList>{{"A=1", "TAG_ATTR_=<null>"}, {"A=2", "TAG_ATTR_=<null>"}};
        // A childless record before the first record with children still gives a row: its only
        // column is null and its attributes are kept.
        QTest::newRow("an empty record before the first with children")
            << Exchange("<D_DOC><R a=\"0\"/><R><A>1</A></R></D_DOC>")
            << QList<QStringList>{{"A=<null>", "TAG_ATTR_=a=\"0\""}, {"A=1", "TAG_ATTR_=<null>"}};
        // Elements in a later document add no columns to the open one.
        QTest::newRow("one record: later documents add no columns")
            << Exchange("<D_DOC><R><A>1</A></R></D_DOC><E_DOC><S><Q>1</Q></S></E_DOC>")
            << QList<QStringList>{{"A=1", "TAG_ATTR_=<null>"}};
        // The bounds of one start tag are an exchange file's business up
        // to the last attribute and byte; "=" and ">" inside values count
        // for neither.
        QByteArray crowded = "<R";
        QString attributes;
        // For i = 0, the tag gets " a0=\"x=>0\"" and the expected text gets "a0=\"x=>0\"" without
        // the leading blank. The expected TAG_ATTR_ is cut to its first 1024 characters, the same
        // cut longValueCut shows for element text.
        for (int i = 0; i < 256; ++i) {
            const QByteArray n = QByteArray::number(i);
            crowded += " a" + n + "=\"x=>" + n + "\"";
            attributes += QString::fromLatin1((i ? " a" : "a") + n + "=\"x=>" + n + "\"");
        }
        QTest::newRow("256 attributes, the most one tag may hold")
            << Exchange("<D_DOC>" + crowded + "><A>1</A></R></D_DOC>")
            << QList<QStringList>{{"A=1", "TAG_ATTR_=" + attributes.left(1024)}};
        // 65000 bytes of value keep the tag under the 65536-byte bound that the hostile "2 MB" row
        // exceeds. Its attribute text is still cut to 1024 characters.
        QTest::newRow("a start tag just below 64 KB")
            << Exchange("<D_DOC><R a='" + QByteArray(65000, 'v') + "'><A>1</A></R></D_DOC>")
            << QList<QStringList>{{"A=1", "TAG_ATTR_=" + ("a=\"" + QString(65000, 'v')).left(1024)}};
        // With no encoding attribute, the bytes are read as UTF-8, and a character that cp1251
        // cannot hold comes back as "?".
        QTest::newRow("UTF-8 text; characters cp1251 lacks marked")
            << Exchange("<D_DOC><R><A>\xD0\x96\xE4\xB8\xAD</A></R></D_DOC>", "")
            << QList<QStringList>{{"A=Ж?", "TAG_ATTR_=<null>"}};
    }
    // clang-format on
    void records()
    {
        // Each row writes its own file and reads document D_DOC, record R. The count before
        // reading must equal the expected rows, and a full reading must leave no errors.
        QFETCH(QByteArray, content);
        QFETCH(QList<QStringList>, rows);
        TSXmlDloReader reader;
        reader.SetFileName(Write(content));
        reader.SetDocumentName(QStringLiteral("D_DOC"));
        reader.SetRecordName(QStringLiteral("R"));
        QVERIFY2(reader.Open(), qPrintable(reader.Errors().GetText()));
        QCOMPARE(reader.RecordCount(), rows.size());
        QCOMPARE(Rows(reader), rows);
        QVERIFY(reader.EndOfData());
        QCOMPARE(reader.Errors().Count(), 0);
    }

    // A 5000-character value is cut to its first 1024 characters.
    void longValueCut()
    {
        const QByteArray value(5000, 'z');
        TSXmlDloReader reader;
        reader.SetFileName(Write(Exchange("<D_DOC><R><A>" + value + "</A></R></D_DOC>")));
        reader.SetDocumentName(QStringLiteral("D_DOC"));
        reader.SetRecordName(QStringLiteral("R"));
        QVERIFY(reader.Open());
        QCOMPARE(reader.Data().FieldByName(QStringLiteral("A")).AsString(), QString(1024, QLatin1Char('z')));
    }

    // The first record fixes the columns. A later record with an extra element B is not read: Next
    // reaches EndOfData and the error names the record number, the document and the element.
    void unknownElementInALaterRecord()
    {
        TSXmlDloReader reader;
        reader.SetFileName(Write(Exchange("<D_DOC><R><A>1</A></R><R><A>2</A><B>3</B></R></D_DOC>")));
        reader.SetDocumentName(QStringLiteral("D_DOC"));
        reader.SetRecordName(QStringLiteral("R"));
        QVERIFY(reader.Open());
        reader.Next();
        QVERIFY(reader.EndOfData());
        QVERIFY2(reader.Errors().GetText().contains("В записи 2 документа D_DOC есть элемент B, которого нет в первой "
                                                    "записи."),
                 qPrintable(reader.Errors().GetText()));
    }

    // A fault far past the first record, inside the document or after it,
    // is met by the reading: the records before it come in their order, then
    // the reading ends with the reason. The count asked meanwhile does not
    // move the reading.
    void faultMetWhileReading_data()
    {
        QTest::addColumn<QByteArray>("tail");
        // An A that is never closed, deep inside the document.
        QTest::newRow("in a record") << QByteArray("<R><A>x</R></D_DOC>");
        // D_DOC closes properly, but an S inside the following E_DOC is never closed.
        QTest::newRow("after the document") << QByteArray("</D_DOC><E_DOC><S></E_DOC>");
    }
    void faultMetWhileReading()
    {
        QFETCH(QByteArray, tail);
        // With 5000 records before the fault, Open has only the first record to go on, so it
        // succeeds and the fault shows up later.
        QByteArray records;
        for (int i = 1; i <= 5000; ++i)
            records += "<R><A>" + QByteArray::number(i) + "</A></R>";
        TSXmlDloReader reader;
        reader.SetFileName(Write(Exchange("<D_DOC>" + records + tail)));
        reader.SetDocumentName(QStringLiteral("D_DOC"));
        reader.SetRecordName(QStringLiteral("R"));
        QVERIFY2(reader.Open(), qPrintable(reader.Errors().GetText()));
        // Counting reads the file on its own, up to the fault.
        QVERIFY(reader.RecordCount() > 0);
        int read = 0;
        for (; !reader.EndOfData(); reader.Next())
            QCOMPARE(reader.Data().FieldByName(QStringLiteral("A")).AsString(), QString::number(++read));
        // How many records come through before the fault ends the reading is not fixed, only that
        // it is at least one and at most all of them.
        QVERIFY(read >= 1 && read <= 5000);
        // Every reading error starts with the same heading line and the file name, as missingFile
        // shows in full.
        QVERIFY2(reader.Errors().GetText().startsWith("Ошибка чтения файла обмена:\r\n" + reader.FileName()),
                 qPrintable(reader.Errors().GetText()));
        QVERIFY2(reader.Errors().GetText().contains("mismatch"), qPrintable(reader.Errors().GetText()));
    }

    // The reader stays inactive without an error; the header is read.
    // clang-format off
    void documentNotThere_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("documents");
        // Each row makes Open fail with no error: a missing document, an empty one, records under
        // another name or in another document, records without child elements, or a document name
        // whose case differs.
        QTest::newRow("no such document")      << "Q_DOC" << "R" << QByteArray("<D_DOC><R><A>1</A></R></D_DOC>");
        QTest::newRow("document without rows") << "D_DOC" << "R" << QByteArray("<D_DOC></D_DOC>");
        QTest::newRow("record name elsewhere") << "D_DOC" << "R" << QByteArray("<D_DOC><S><A>1</A></S></D_DOC><E_DOC><R><A>1</A></R></E_DOC>");
        QTest::newRow("records without leaves") << "D_DOC" << "R" << QByteArray("<D_DOC><R/><R></R></D_DOC>");
        // Document names are matched with their case, unlike the field lookups in
        // writtenFileReadBack.
        QTest::newRow("names compare exactly") << "d_doc" << "R" << QByteArray("<D_DOC><R><A>1</A></R></D_DOC>");
    }
    // clang-format on
    void documentNotThere()
    {
        QFETCH(QString, document);
        QFETCH(QString, record);
        QFETCH(QByteArray, documents);
        TSXmlDloReader reader;
        reader.SetFileName(Write(Exchange(documents)));
        reader.SetDocumentName(document);
        reader.SetRecordName(record);
        // Open fails without an error here, yet the header is already read: PROTOCOL and chsm come
        // from Exchange, and VER is empty because Exchange writes none.
        QVERIFY(!reader.Open());
        QVERIFY(!reader.Active());
        QVERIFY(reader.EndOfData());
        QCOMPARE(reader.Errors().Count(), 0);
        QCOMPARE(reader.Header().PROTOCOL, QStringLiteral("SECTORS_REESTR"));
        QCOMPARE(reader.Header().chsm, QStringLiteral("AB"));
        QVERIFY(reader.Header().VER.isEmpty());
    }

    // Files nobody should feed the reader. Each is read in a child process
    // limited to 512 MB more address space and some seconds of CPU (20, or
    // 2 where the refusal must come at once): it must end normally, the
    // file refused with the reason's words.
    // clang-format off
    void hostileFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<int>("cpuSeconds");
        // Only the truncated row uses this leaf, repeated 50 times.
        const QByteArray leaf = "<D_DOC><R><A>1</A></R></D_DOC>";
        // The entity names a local file. The reader must refuse the DOCTYPE, and the last check in
        // hostileFiles makes sure none of that file's text reaches the report.
        QTest::newRow("external entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE MAIN [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                          "<MAIN><DATAMAIN><DOCUMENTS><D_DOC><R><A>&x;</A></R></D_DOC></DOCUMENTS></DATAMAIN></MAIN>")
            << "DOCTYPE" << 20;
        // Each entity l1 to l10 is ten references to the one before, so l1 stands for 10 "lol"s
        // (30 characters) and l10 for 10^10 "lol"s, about 30 GB once expanded.
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE MAIN [<!ENTITY l0 \"lol\">";
        for (int i = 1; i <= 10; ++i)
            laughs += "<!ENTITY l" + QByteArray::number(i) + " \"" + QByteArray("&l").append(QByteArray::number(i - 1)).append(";").repeated(10) + "\">";
        laughs += "]><MAIN><DATAMAIN><DOCUMENTS><D_DOC><R><A>&l10;</A></R></D_DOC></DOCUMENTS></DATAMAIN></MAIN>";
        QTest::newRow("billion laughs") << laughs << "entity reference loop" << 20;
        // The depth check must stop the reading long before 10000 levels.
        QTest::newRow("10 000 nested elements")
            << QByteArray("<MAIN>") + QByteArray("<E>").repeated(10000) + QByteArray("</E>").repeated(10000) + "</MAIN>"
            << "глубже 99" << 20;
        // MAIN plus 99 E elements makes 100 levels, one more than ninetyNineLevelsRead reads.
        QTest::newRow("100 levels, one too many")
            << QByteArray("<MAIN>") + QByteArray("<E>").repeated(99) + QByteArray("</E>").repeated(99) + "</MAIN>"
            << "глубже 99" << 20;
        // Fifty documents cut at byte 700 end in the middle of a D_DOC start tag, as the expected
        // reason shows.
        QTest::newRow("truncated")      << Exchange(leaf.repeated(50)).left(700) << "Couldn't find end of Start Tag D_DO" << 20;
        // A byte that the cp1251 reading has no character for.
        QTest::newRow("no cp1251 byte") << Exchange("<D_DOC><R><A>\x98</A></R></D_DOC>") << "conversion" << 20;
        // A control byte is not allowed in XML text, even escaped as a raw byte.
        QTest::newRow("control byte")   << Exchange("<D_DOC><R><A>\x01</A></R></D_DOC>") << "PCDATA invalid Char value 1" << 20;
        // The length is given explicitly because the data holds zero bytes; a plain literal would
        // stop at the first of them.
        QTest::newRow("not XML")        << QByteArray("PK\x03\x04\x14\x00\x00\x00garbage", 16) << "Document is empty" << 20;
        // An empty file is refused with the reader's own message.
        QTest::newRow("empty file")     << QByteArray() << "Файл пуст" << 20;
        // One 20 MB text node must be refused, not taken in whole.
        QTest::newRow("20 MB of text")
            << Exchange("<D_DOC><R><A>" + QByteArray(20 * 1024 * 1024, 'x') + "</A></R></D_DOC>") << "huge" << 20;
        // 200000 attributes in one start tag, with only 2 CPU seconds: the tag must be refused
        // early instead of being parsed in full.
        QByteArray crowd = "<R";
        for (int i = 0; i < 200000; ++i)
            crowd += " a" + QByteArray::number(i) + "=\"1\"";
        QTest::newRow("200 000 attributes in one start tag")
            << Exchange("<D_DOC>" + crowd + "><A>1</A></R></D_DOC>") << "больше 256 атрибутов" << 2;
        // 257 attributes, one past the 256 that records_data reads.
        QByteArray oneMore = "<R";
        for (int i = 0; i < 257; ++i)
            oneMore += " a" + QByteArray::number(i) + "='1'";
        QTest::newRow("257 attributes, one too many")
            << Exchange("<D_DOC>" + oneMore + "><A>1</A></R></D_DOC>") << "больше 256 атрибутов" << 20;
        // A 2 MB start tag, well above the 65536-byte bound, must also be refused within 2
        // seconds.
        QTest::newRow("a start tag of 2 MB")
            << Exchange("<D_DOC><R a=\"" + QByteArray(2 * 1024 * 1024, 'x') + "\"><A>1</A></R></D_DOC>")
            << "длиннее 65536 байт" << 2;
        // replace changes crowd in place, turning "<R" into "<MAIN", so this must stay the last
        // row that uses crowd. The root alone carries 200000 attributes.
        QTest::newRow("a crowded root")
            << QByteArray("<?xml version=\"1.0\"?>") + crowd.replace("<R", "<MAIN") + "></MAIN>" << "больше 256 атрибутов" << 2;
    }
    // clang-format on
    void hostileFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QFETCH(int, cpuSeconds);
        // The file is written before fork, so the child only reads it.
        const QString path = Write(content);
        int channel[2];
        // The child sends its verdict and errors through this pipe, because its reader's state
        // does not come back to the parent.
        QVERIFY(pipe(channel) == 0);
        // The limit is in bytes: the current size plus 512 MB. For a VmSize of 300000 kB, it is
        // (300000 + 524288) × 1024 = 844070912.
        const long limit = (VirtualKilobytes() + 512 * 1024) * 1024;
        const pid_t child = fork();
        QVERIFY(child >= 0);
        // The child closes its read end and sets both soft and hard limits, so it cannot raise
        // them. Going over the CPU limit ends it with SIGXCPU, and allocations beyond the
        // address-space limit fail.
        if (child == 0) {
            close(channel[0]);
            const rlimit memory{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            const rlimit cpu{static_cast<rlim_t>(cpuSeconds), static_cast<rlim_t>(cpuSeconds)};
            setrlimit(RLIMIT_AS, &memory);
            setrlimit(RLIMIT_CPU, &cpu);
            TSXmlDloReader reader;
            reader.SetFileName(path);
            reader.SetDocumentName(QStringLiteral("D_DOC"));
            reader.SetRecordName(QStringLiteral("R"));
            // A fault past the first record is met by the reading, not by
            // the opening: the file is read to its end either way.
            if (reader.Open())
                for (; !reader.EndOfData(); reader.Next()) {
                }
            // Any error counts as a refusal. If Open fails with no error, the report says "read",
            // which fails the check in the parent.
            const bool refused = reader.Errors().Count() > 0;
            // The first line is "refused" or "read", and the reader's error text follows in UTF-8.
            const QByteArray report = (refused ? "refused\n" : "read\n") + reader.Errors().GetText().toUtf8();
            ssize_t written = 0;
            // write may take only part of the report, so the loop goes on from where it stopped
            // and gives up on an error or a zero return.
            while (written < report.size()) {
                const ssize_t n = write(channel[1], report.constData() + written, report.size() - written);
                if (n <= 0)
                    break;
                written += n;
            }
            // _exit ends the child without running atexit handlers or static destructors, so the
            // parent's test state and copied stdio buffers are not run or flushed a second time.
            _exit(0);
        }
        // The parent must close its write end, or read would never see end-of-file and would block
        // after the child exits.
        close(channel[1]);
        QByteArray report;
        char buffer[4096];
        for (ssize_t n; (n = read(channel[0], buffer, sizeof(buffer))) > 0;)
            report.append(buffer, n);
        close(channel[0]);
        int status = 0;
        // The child is reaped only after the pipe is drained, so a report larger than the pipe's
        // buffer cannot leave the child stuck in write.
        QCOMPARE(waitpid(child, &status, 0), child);
        // A death by signal, such as the CPU limit or an abort after a failed allocation, fails
        // the test with the signal's number.
        QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("the reader died with signal %1").arg(WTERMSIG(status))));
        QCOMPARE(WEXITSTATUS(status), 0);
        const QString text = QString::fromUtf8(report);
        // The report must start with the refusal, the heading line, the path and a CRLF, and it
        // must then contain the row's reason.
        QVERIFY2(text.startsWith("refused\nОшибка чтения файла обмена:\r\n" + path + "\r\n"), qPrintable(text));
        QVERIFY2(text.contains(reason), qPrintable(text));
        // Text from the file named by the external entity must never appear in the report.
        QVERIFY2(!text.contains("root:"), qPrintable(text));
    }

    // Ninety-nine levels are still an exchange file's business.
    void ninetyNineLevelsRead()
    {
        QByteArray nested = "<D_DOC><R><A>1</A></R></D_DOC>";
        // D_DOC, R and A inside MAIN, DATAMAIN and DOCUMENTS make 6 levels, so 93 wrapping E
        // elements bring the total to exactly 99.
        for (int i = 0; i < 99 - 6; ++i)
            nested = "<E>" + nested + "</E>";
        TSXmlDloReader reader;
        reader.SetFileName(Write("<MAIN><DATAMAIN><DOCUMENTS>" + nested + "</DOCUMENTS></DATAMAIN></MAIN>"));
        reader.SetDocumentName(QStringLiteral("D_DOC"));
        reader.SetRecordName(QStringLiteral("R"));
        QVERIFY2(reader.Open(), qPrintable(reader.Errors().GetText()));
        QCOMPARE(reader.Data().FieldByName(QStringLiteral("A")).AsString(), QStringLiteral("1"));
    }

    void missingFile()
    {
        TSXmlDloReader reader;
        reader.SetFileName(Path("missing.xml"));
        reader.SetDocumentName(QStringLiteral("D_DOC"));
        reader.SetRecordName(QStringLiteral("R"));
        QVERIFY(!reader.Open());
        // The exact text is the heading line, the path, and a line saying the file cannot be
        // opened, with the path again.
        QCOMPARE(reader.Errors().GetText(), "Ошибка чтения файла обмена:\r\n" + Path("missing.xml") +
                                                "\r\nНе удается открыть файл: " + Path("missing.xml"));
    }
};

// A QCoreApplication main with no GUI, which runs the slots in order with init and cleanup around
// each one.
QTEST_GUILESS_MAIN(TestXmlDloReader)
#include "tst_XmlDloReader.moc"
