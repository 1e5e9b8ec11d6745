// The exchange file writer over real query results of the embedded
// database: each column type's text, the record shapes, the header with and
// without its optional elements, a whole file byte by byte (expected bytes
// built here from the format's rules), and a long document written while
// the query's rows are walked, not kept.

#include "database/ClassConnectionBaseUnit.h"
#include "exchange/XmlDlo.h"
#include "exchange/XmlDloWriter.h"
#include "support/ExchangePeersUnit.h"
#include "support/TestFrameUnit.h"

#include <QtTest>

namespace {

// Every line begins with CRLF followed by two blanks per level, so the file ends without a line
// break and only the declaration has no CRLF in front. For example, Line(2, "<X>") gives "\r\n
// <X>".
QByteArray Line(int depth, const QByteArray &text)
{
    return "\r\n" + QByteArray(2 * depth, ' ') + text;
}

QByteArray Leaf(int depth, const QByteArray &name, const QByteArray &value)
{
    return Line(depth, "<" + name + ">" + value + "</" + name + ">");
}

// 45 bytes. With the CRLF that Line puts before the root, the root starts at byte 47, which is
// where header and wholeFile look for it.
const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"Windows-1251\"?>";
// 12 + 40 + 2 = 54 bytes. Sealing puts the checksum where the 40 '#' are, and the file keeps its
// size.
const char kPlaceholderRoot[] = "<MAIN chsm=\"########################################\">";

} // namespace

class TestXmlDloWriter : public QObject {
    Q_OBJECT

    TTestFrame m_frame;

    QString Path(const QString &name) { return m_frame.Folder().File(name); }

    // The lambda takes QVERIFY2's return, as in the reader test's Write. A failed query returns
    // null, so callers also check the result.
    std::unique_ptr<TDataSet> Query(const QString &sql)
    {
        std::unique_ptr<TDataSet> data = TClassConnectionBase::OpenQuery(&m_frame.Database(), sql);
        [&] { QVERIFY2(data, qPrintable(sql)); }();
        return data;
    }

    // Runs the statements in order, logs the first failing one with the connection's errors and
    // stops there. It commits only when every statement succeeded.
    bool Run(const QStringList &statements)
    {
        for (const QString &sql : statements)
            if (!m_frame.Connection().Execute(sql)) {
                qWarning().noquote() << sql << m_frame.Connection().Errors().GetText();
                return false;
            }
        return m_frame.Connection().Commit();
    }

    // The file of one writer, closed: what the operations wrote.
    template <class Steps> QByteArray Written(Steps steps)
    {
        const QString path = Path("out.xml");
        {
            TSXmlDloWriter writer(path);
            steps(writer);
            [&] { QVERIFY(writer.CloseStream()); }();
        }
        return ExchangePeers::ReadAll(path);
    }

private Q_SLOTS:
    void init()
    {
        // Unlike the reader test, the frame starts from a template database, so the queries see
        // its tables.
        QVERIFY2(m_frame.Start(TTestFrame::TWith::TemplateDatabase), qPrintable(m_frame.Error));
        QVERIFY(ExchangePeers::InstallSchemas(m_frame.Folder().Path()));
    }
    void cleanup()
    {
        m_frame.Stop();
        QVERIFY2(m_frame.Ui().Shown.isEmpty(), qPrintable(m_frame.ShownText()));
    }

    // clang-format off
    void columnTexts_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QByteArray>("leaf");
        // A timestamp at exactly midnight is written as a date alone; any other time, even one
        // second past, gets "T" and the time.
        QTest::newRow("timestamp at midnight")  << "cast('2024-03-05 00:00:00' as timestamp) do_lpu" << QByteArray("<DO_LPU>2024-03-05</DO_LPU>");
        QTest::newRow("one second past")        << "cast('2024-03-05 00:00:01' as timestamp) do_lpu" << QByteArray("<DO_LPU>2024-03-05T00:00:01</DO_LPU>");
        QTest::newRow("afternoon")              << "cast('2023-12-31 23:59:59' as timestamp) do_lpu" << QByteArray("<DO_LPU>2023-12-31T23:59:59</DO_LPU>");
        QTest::newRow("date")                   << "cast('1999-12-31' as date) dr"                  << QByteArray("<DR>1999-12-31</DR>");
        // A null date is written as a substitute that depends on the column name: DR, D_AT and
        // DO_LPU get 1900-01-01, while DATE_END and DATE_E get 2222-01-01, whether the column is a
        // date or a timestamp.
        QTest::newRow("empty DR")               << "cast(null as date) dr"                          << QByteArray("<DR>1900-01-01</DR>");
        QTest::newRow("empty D_AT")             << "cast(null as date) d_at"                        << QByteArray("<D_AT>1900-01-01</D_AT>");
        QTest::newRow("empty DO_LPU")           << "cast(null as timestamp) do_lpu"                 << QByteArray("<DO_LPU>1900-01-01</DO_LPU>");
        QTest::newRow("empty DATE_END")         << "cast(null as date) date_end"                    << QByteArray("<DATE_END>2222-01-01</DATE_END>");
        QTest::newRow("empty DATE_E timestamp") << "cast(null as timestamp) date_e"                 << QByteArray("<DATE_E>2222-01-01</DATE_E>");
        QTest::newRow("integer")                << "cast(42 as integer) idsect"                     << QByteArray("<IDSECT>42</IDSECT>");
        QTest::newRow("negative smallint")      << "cast(-7 as smallint) atp"                       << QByteArray("<ATP>-7</ATP>");
        // 9007199254740993 is 2^53 + 1, which a double cannot hold, so the exact digits show that
        // the value is not rounded through floating point.
        QTest::newRow("big integer")            << "cast(9007199254740993 as bigint) n"             << QByteArray("<N>9007199254740993</N>");
        QTest::newRow("whole numeric")          << "cast(12 as numeric(5,0)) hs"                    << QByteArray("<HS>12</HS>");
        // numeric(9,2) holds -3.50, and the trailing zero is dropped. A scale of 0 gives no point
        // at all.
        QTest::newRow("fractional numeric")     << "cast(-3.5 as numeric(9,2)) sum_"                << QByteArray("<SUM_>-3.5</SUM_>");
        // Null numbers and null texts give empty elements, with no substitute, unlike the dates.
        QTest::newRow("empty integer")          << "cast(null as integer) numexport"                << QByteArray("<NUMEXPORT></NUMEXPORT>");
        QTest::newRow("empty text")             << "cast(null as varchar(10)) ot"                   << QByteArray("<OT></OT>");
        // The writer keeps blanks exactly as they are, although the reader collapses them on the
        // way back.
        QTest::newRow("blanks kept")            << "cast(' a  b ' as varchar(10)) ot"               << QByteArray("<OT> a  b </OT>");
        // All five XML special characters are escaped, apostrophes included; the SQL '' is a
        // single apostrophe in the value.
        QTest::newRow("five characters")        << "cast('a&b<c>\"d''e' as varchar(20)) defsect"   << QByteArray("<DEFSECT>a&amp;b&lt;c&gt;&quot;d&apos;e</DEFSECT>");
        // Text that already looks like an escape is escaped again.
        QTest::newRow("an escape again")        << "cast('&amp;' as varchar(20)) defsect"           << QByteArray("<DEFSECT>&amp;amp;</DEFSECT>");
        // Text is written in the declared Windows-1251 encoding, one byte per character.
        QTest::newRow("Cyrillic")               << "cast('Иванов Ёж' as varchar(20)) fam"          << QByteArray("<FAM>\xC8\xE2\xE0\xED\xEE\xE2 \xA8\xE6</FAM>");
        // Element names come from the column names as the database gives them: unquoted aliases
        // arrive upper-case, while a quoted alias keeps its case.
        QTest::newRow("lower-case alias")       << "cast('x' as varchar(2)) \"mixed\""             << QByteArray("<mixed>x</mixed>");
    }
    // clang-format on
    void columnTexts()
    {
        QFETCH(QString, column);
        QFETCH(QByteArray, leaf);
        // The TAG_ and TAG_ATTR_ columns are not leaves: they become the record's element name and
        // its attributes.
        auto data = Query("select 'R' TAG_, 'op=\"I\"' TAG_ATTR_, " + column + " from rdb$database");
        QVERIFY(data);
        const QByteArray bytes = Written([&](TSXmlDloWriter &w) { w.WriteRecord(*data); });
        // A lone record starts at depth 0 and its leaves sit one level deeper.
        QCOMPARE(bytes, Line(0, "<R op=\"I\">") + Line(1, leaf) + Line(0, "</R>"));
    }

    // clang-format off
    void recordShapes_data()
    {
        QTest::addColumn<QString>("select");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("tag and attributes")  << "select 'DS' TAG_, 'op=\"I\"' TAG_ATTR_, 1 a from rdb$database"
                                             << Line(0, "<DS op=\"I\">") + Leaf(1, "A", "1") + Line(0, "</DS>");
        // TAG_ and TAG_ATTR_ work from any column position, and the attributes are written as
        // given.
        QTest::newRow("attributes last")     << "select 1 a, 'op=\"I\" x=\"1\"' TAG_ATTR_, 'DD' TAG_ from rdb$database"
                                             << Line(0, "<DD op=\"I\" x=\"1\">") + Leaf(1, "A", "1") + Line(0, "</DD>");
        QTest::newRow("tag alone")           << "select 'DS' TAG_, 1 a from rdb$database"
                                             << Line(0, "<DS>") + Leaf(1, "A", "1") + Line(0, "</DS>");
        // Without TAG_ there is no wrapping element, and the leaves are written at depth 0.
        QTest::newRow("no tag: leaves only") << "select 1 a, 2 b from rdb$database"
                                             << Leaf(0, "A", "1") + Leaf(0, "B", "2");
    }
    // clang-format on
    void recordShapes()
    {
        QFETCH(QString, select);
        QFETCH(QByteArray, bytes);
        auto data = Query(select);
        QVERIFY(data);
        QCOMPARE(Written([&](TSXmlDloWriter &w) { w.WriteRecord(*data); }), bytes);
    }

    // clang-format off
    void header_data()
    {
        QTest::addColumn<bool>("optional");
        QTest::addColumn<QByteArray>("bytes");
        // The fixed part in its order. TITLE is written as an empty element even though it is
        // never set, and ECP is escaped like any value.
        const QByteArray front = kDeclaration + Line(0, kPlaceholderRoot)
            + Leaf(1, "FORMAT_GUID", "{55183CB8-6582-498C-925A-A6162F89048A}") + Leaf(1, "PROTOCOL", "SECTORS_REESTR")
            + Leaf(1, "VER", "9.0") + Leaf(1, "CREATE_BY", "Quorvanel 1.9.0.6") + Leaf(1, "CREATE_TIME", "2024-03-05T00:00:00")
            + Leaf(1, "TITLE", "") + Leaf(1, "ECP", "a&amp;b.zip");
        // The header leaves DATAMAIN and DOCUMENTS open for the documents that follow.
        const QByteArray back = Line(1, "</SENDINFO>") + Line(1, "<DATAMAIN>") + Line(2, "<DOCUMENTS>");
        // Without the optional values, only HOST_GUID and an empty SEND_GUID appear inside
        // SENDINFO.
        QTest::newRow("optional elements left out")
            << false
            << front + Line(1, "<SENDINFO>") + Leaf(2, "HOST_GUID", "005 1023700000001") + Leaf(2, "SEND_GUID", "") + back;
        // When set, CLEAN comes after ECP, and the other optional values fill SENDINFO in this
        // order, with PACKAGE_NUMBER last.
        QTest::newRow("every optional element")
            << true
            << front + Leaf(1, "CLEAN", "1") + Line(1, "<SENDINFO>") + Leaf(2, "HOST_GUID", "005 1023700000001")
               + Leaf(2, "SEND_GUID", "") + Leaf(2, "TARGET_HOST_GUID", "t") + Leaf(2, "PREV_SEND_GUID", "p")
               + Leaf(2, "FILE_NUMBER", "3") + Leaf(2, "PREV_FILE_NUMBER", "2") + Leaf(2, "NEXT_FILE_NUMBER", "4")
               + Leaf(2, "PACKAGE_NUMBER", "1") + back;
    }
    // clang-format on
    void header()
    {
        QFETCH(bool, optional);
        QFETCH(QByteArray, bytes);
        const QByteArray written = Written([&](TSXmlDloWriter &w) {
            // VER is "3.0" until it is set.
            QCOMPARE(w.Header.VER, QStringLiteral("3.0"));
            w.Header.FORMAT_GUID = XmlDlo::GetFormatGuid(QStringLiteral("SECTORS_REESTR"));
            w.Header.PROTOCOL = QStringLiteral("SECTORS_REESTR");
            w.Header.VER = QStringLiteral("9.0");
            w.Header.CREATE_BY = QStringLiteral("Quorvanel 1.9.0.6");
            // At midnight, the header's time is still written with "T00:00:00", unlike the
            // date-only rule for midnight column values.
            w.Header.CREATE_TIME = DateTimeConv::FromQDate(QDate(2024, 3, 5));
            w.Header.ECP = QStringLiteral("a&b.zip");
            w.Header.HOST_GUID = QStringLiteral("005 1023700000001");
            // Never written, whatever it holds.
            w.Header.APP_BUILD = QStringLiteral("77");
            if (optional) {
                w.Header.CLEAN = QStringLiteral("1");
                w.Header.TARGET_HOST_GUID = QStringLiteral("t");
                w.Header.PREV_SEND_GUID = QStringLiteral("p");
                w.Header.FILE_NUMBER = QStringLiteral("3");
                w.Header.PREV_FILE_NUMBER = QStringLiteral("2");
                w.Header.NEXT_FILE_NUMBER = QStringLiteral("4");
                w.Header.PACKAGE_NUMBER = QStringLiteral("1");
            }
            w.WriteHeader();
        });
        QCOMPARE(written, bytes);
        // The root with its placeholder takes bytes 47 to 100, as worked out at kDeclaration.
        QCOMPARE(written.mid(47, 54), QByteArray(kPlaceholderRoot));
    }

    // A sector file from the database's own tables, every byte as the rules
    // say; then sealed, and confirmed by python and xmllint.
    void wholeFile()
    {
        // One sector, one doctor and two addresses, all for lpunpp 5, and no department, so DP_DOC
        // comes out empty. The sector's dateoper is null and its dateins is midnight.
        QVERIFY(Run({"insert into ma_sector (guid, lpunpp, idsect, namesect, sectype_id, atp, defsect, doct_ss, "
                     "dept_id, numexport, dateins, dateoper) values ('{0A1B2C3D-0000-4000-8000-000000000001}', 5, 1, "
                     "'Первый & <главный>', 1, 0, 'Описание \"в\" ''кав''', '12345678901', '01', null, "
                     "'2024-03-05 00:00:00', null)",
                     "insert into ma_doct (lpunpp, ss, fam, im, ot, dr, kval, dateins, dateoper) values (5, "
                     "'12345678901', 'Иванов', 'Иван', null, '1970-05-01', 1, '2024-01-01', '2024-03-05 10:20:30')",
                     "insert into ma_addr (guid, lpunpp, city_id, street_id, house, ind_house, dateoper) values "
                     "('{0A1B2C3D-0000-4000-8000-000000000001}', 5, '37000001000', '0002', 0, '', null)",
                     "insert into ma_addr (guid, lpunpp, city_id, street_id, house, ind_house, dateoper) values "
                     "('{0A1B2C3D-0000-4000-8000-000000000001}', 5, '37000001000', '0001', 12, 'А', "
                     "'2024-02-01 08:00:00')"}));
        const QString path = Path("sectors.xml");
        {
            TSXmlDloWriter writer(path);
            writer.Header.PROTOCOL = QStringLiteral("SECTORS_REESTR");
            writer.Header.FORMAT_GUID = XmlDlo::GetFormatGuid(writer.Header.PROTOCOL);
            writer.Header.VER = QStringLiteral("9.0");
            writer.Header.CLEAN = QStringLiteral("1");
            writer.Header.CREATE_BY = QStringLiteral("Quorvanel 1.9.0.6");
            writer.Header.CREATE_TIME = DateTimeConv::FromQDateTime(QDateTime(QDate(2024, 3, 5), QTime(9, 8, 7)));
            writer.Header.TITLE = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
            writer.Header.ECP = QStringLiteral("xmlsectors_005_240305.zip");
            writer.Header.HOST_GUID = QStringLiteral("005 1023700000001");
            writer.Header.SEND_GUID = QStringLiteral("{99999999-8888-7777-6666-555555555555}");
            writer.Header.PACKAGE_NUMBER = QStringLiteral("1");
            writer.WriteHeader();
            // coalesce picks dateoper, then dateins. For the sector, that is a midnight value,
            // which is written as the date "2024-03-05".
            auto sectors = Query("select 'DS' TAG_,'op=\"I\"' TAG_ATTR_, lpunpp mcod, idsect, namesect, sectype_id "
                                 "sectype, atp, numexport, defsect, guid, doct_ss, dept_id, "
                                 "coalesce(dateoper,dateins,current_timestamp) do_lpu from ma_sector where lpunpp=5");
            auto doctors = Query("select 'DD' TAG_,'op=\"I\"' TAG_ATTR_, lpunpp mcod, ss, fam, im, ot, dr, kval, "
                                 "coalesce(dateoper,dateins,current_timestamp) do_lpu from ma_doct d where lpunpp=5");
            auto departments = Query("select 'DP' TAG_,'op=\"I\"' TAG_ATTR_, lpunpp mcod, dept_id, name, "
                                     "coalesce(dateoper,dateins,current_timestamp) do_lpu from ma_dept d where "
                                     "lpunpp=5");
            // An address with no dateoper gets 2030-01-01 at midnight, written as a date. The
            // ordering by street_id puts "0001" before "0002".
            auto addresses = Query("select 'DA' TAG_,'op=\"I\"' TAG_ATTR_, s.guid guid, sa.city_id cid, sa.street_id "
                                   "sid, sa.house hs, sa.ind_house indhs, "
                                   "coalesce(sa.dateoper,cast('2030-01-01' as timestamp)) do_lpu from ma_addr sa, "
                                   "ma_sector s where s.lpunpp=5 and sa.guid=s.guid order by "
                                   "sa.city_id,sa.street_id,sa.house,sa.ind_house");
            QVERIFY(sectors && doctors && departments && addresses);
            QVERIFY(XmlDlo::WriteDocument(writer, *sectors, QStringLiteral("DS_DOC")));
            // RecordCount gives the records of the last document written: 1 sector, then 0
            // departments, then 2 addresses.
            QCOMPARE(writer.RecordCount, 1);
            QVERIFY(XmlDlo::WriteDocument(writer, *doctors, QStringLiteral("DD_DOC")));
            QVERIFY(XmlDlo::WriteDocument(writer, *departments, QStringLiteral("DP_DOC")));
            QCOMPARE(writer.RecordCount, 0);
            QVERIFY(XmlDlo::WriteDocument(writer, *addresses, QStringLiteral("DA_DOC")));
            QCOMPARE(writer.RecordCount, 2);
            // Closes DOCUMENTS, DATAMAIN and MAIN, which the header left open.
            writer.CloseDocuments();
            QVERIFY(writer.CloseStream());
        }
        const QByteArray expected =
            kDeclaration + Line(0, kPlaceholderRoot) +
            Leaf(1, "FORMAT_GUID", "{55183CB8-6582-498C-925A-A6162F89048A}") + Leaf(1, "PROTOCOL", "SECTORS_REESTR") +
            Leaf(1, "VER", "9.0") + Leaf(1, "CREATE_BY", "Quorvanel 1.9.0.6") +
            Leaf(1, "CREATE_TIME", "2024-03-05T09:08:07") + Leaf(1, "TITLE", "{11111111-2222-3333-4444-555555555555}") +
            Leaf(1, "ECP", "xmlsectors_005_240305.zip") + Leaf(1, "CLEAN", "1") + Line(1, "<SENDINFO>") +
            Leaf(2, "HOST_GUID", "005 1023700000001") + Leaf(2, "SEND_GUID", "{99999999-8888-7777-6666-555555555555}") +
            Leaf(2, "PACKAGE_NUMBER", "1") + Line(1, "</SENDINFO>") + Line(1, "<DATAMAIN>") + Line(2, "<DOCUMENTS>") +
            // The sector: its last change unknown, the insertion at midnight.
            Line(3, "<DS_DOC>") + Line(4, "<DS op=\"I\">") + Leaf(5, "MCOD", "5") + Leaf(5, "IDSECT", "1") +
            Leaf(5, "NAMESECT", "\xCF\xE5\xF0\xE2\xFB\xE9 &amp; &lt;\xE3\xEB\xE0\xE2\xED\xFB\xE9&gt;") +
            Leaf(5, "SECTYPE", "1") + Leaf(5, "ATP", "0") + Leaf(5, "NUMEXPORT", "") +
            Leaf(5, "DEFSECT", "\xCE\xEF\xE8\xF1\xE0\xED\xE8\xE5 &quot;\xE2&quot; &apos;\xEA\xE0\xE2&apos;") +
            Leaf(5, "GUID", "{0A1B2C3D-0000-4000-8000-000000000001}") + Leaf(5, "DOCT_SS", "12345678901") +
            Leaf(5, "DEPT_ID", "01") + Leaf(5, "DO_LPU", "2024-03-05") + Line(4, "</DS>") + Line(3, "</DS_DOC>") +
            Line(3, "<DD_DOC>") + Line(4, "<DD op=\"I\">") + Leaf(5, "MCOD", "5") + Leaf(5, "SS", "12345678901") +
            Leaf(5, "FAM", "\xC8\xE2\xE0\xED\xEE\xE2") + Leaf(5, "IM", "\xC8\xE2\xE0\xED") + Leaf(5, "OT", "") +
            Leaf(5, "DR", "1970-05-01") + Leaf(5, "KVAL", "1") + Leaf(5, "DO_LPU", "2024-03-05T10:20:30") +
            Line(4, "</DD>") + Line(3, "</DD_DOC>") +
            // No department: the document is its two tags.
            Line(3, "<DP_DOC>") + Line(3, "</DP_DOC>") + Line(3, "<DA_DOC>") + Line(4, "<DA op=\"I\">") +
            Leaf(5, "GUID", "{0A1B2C3D-0000-4000-8000-000000000001}") + Leaf(5, "CID", "37000001000") +
            Leaf(5, "SID", "0001") + Leaf(5, "HS", "12") + Leaf(5, "INDHS", "\xC0") +
            Leaf(5, "DO_LPU", "2024-02-01T08:00:00") + Line(4, "</DA>") + Line(4, "<DA op=\"I\">") +
            Leaf(5, "GUID", "{0A1B2C3D-0000-4000-8000-000000000001}") + Leaf(5, "CID", "37000001000") +
            Leaf(5, "SID", "0002") + Leaf(5, "HS", "0") + Leaf(5, "INDHS", "") + Leaf(5, "DO_LPU", "2030-01-01") +
            Line(4, "</DA>") + Line(3, "</DA_DOC>") + Line(2, "</DOCUMENTS>") + Line(1, "</DATAMAIN>") +
            Line(0, "</MAIN>");
        const QByteArray unsealed = ExchangePeers::ReadAll(path);
        QCOMPARE(unsealed, expected);

        // SealFile writes the checksum into the placeholder and returns it, and the python peer
        // must compute the same value from the sealed file.
        const QString chsm = XmlDlo::SealFile(path);
        QCOMPARE(chsm, ExchangePeers::PythonChecksum(path));
        const QByteArray sealed = ExchangePeers::ReadAll(path);
        // The checksum takes exactly the placeholder's 40 bytes, so the size does not change.
        QCOMPARE(sealed.size(), expected.size());
        QCOMPARE(sealed.mid(47, 54), "<MAIN chsm=\"" + chsm.toLatin1() + "\">");
        // xmllint validates the sealed file against the sectors schema, and a failure shows its
        // error output.
        const ExchangePeers::TPeerRun lint =
            ExchangePeers::Xmllint(path, ExchangePeers::SourceSchema(QStringLiteral("kestro_sectors.xsd")));
        QVERIFY2(lint.exitCode == 0, lint.err.constData());
    }

    // Rows are written as the query is walked: what the dataset holds stays
    // one row however long the document, and the gauge counts every row.
    void longDocumentWalkedOnce()
    {
        const int rows = 20000;
        // A single execute block inserts 20000 rows with house 0 to 19999, all on the database
        // side.
        QVERIFY(m_frame.Connection().ExecuteDirect(
            QStringLiteral("execute block as declare i integer = 0; begin while (i < %1) do begin "
                           "insert into ma_addr (guid, lpunpp, city_id, street_id, house, ind_house) values "
                           "('{0A1B2C3D-0000-4000-8000-000000000001}', 5, '37000001000', '0001', :i, ''); "
                           "i = i + 1; end end")
                .arg(rows)));
        QVERIFY(m_frame.Connection().Commit());
        // Ordered by house, the last record written has HS 19999.
        auto data = Query("select 'DA' TAG_,'op=\"I\"' TAG_ATTR_, guid, city_id cid, street_id sid, house hs, "
                          "ind_house indhs, coalesce(dateoper,cast('2024-03-05' as timestamp)) do_lpu from ma_addr "
                          "order by house");
        QVERIFY(data);
        std::unique_ptr<IInfoView> gauge = m_frame.Ui().CreateInfoView();
        gauge->StartProgress(rows, 0);
        const QString path = Path("long.xml");
        {
            TSXmlDloWriter writer(path);
            // WriteRecords walks the query itself and reports each row to the gauge.
            writer.WriteRecords(*data, QStringLiteral("DA_DOC"), gauge.get(), true);
            QCOMPARE(writer.RecordCount, rows);
            QVERIFY(writer.CloseStream());
        }
        // After the writing, the dataset is at Eof with RecNo at the row count, and it holds at
        // most one row, which shows the rows were walked and not buffered.
        QVERIFY(data->Eof());
        QCOMPARE(data->RecNo(), rows);
        QVERIFY2(data->RecordCount() <= 1, qPrintable(QString::number(data->RecordCount())));
        QCOMPARE(gauge->ProgressPosition(), rows);
        const QByteArray bytes = ExchangePeers::ReadAll(path);
        QCOMPARE(bytes.count("<DA op=\"I\">"), rows);
        // Written without a header, the document sits at depth 0 and its records at depth 1, and
        // WriteRecords closes the document itself.
        QVERIFY(bytes.endsWith(Leaf(2, "HS", QByteArray::number(rows - 1)) + Leaf(2, "INDHS", "") +
                               Leaf(2, "DO_LPU", "2024-03-05") + Line(1, "</DA>") + Line(0, "</DA_DOC>")));
    }
};

// A QCoreApplication main with no GUI, which runs the slots in order with init and cleanup around
// each one.
QTEST_GUILESS_MAIN(TestXmlDloWriter)
#include "tst_XmlDloWriter.moc"
