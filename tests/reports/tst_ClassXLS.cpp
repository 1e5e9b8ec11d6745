// The spreadsheet writer against a real database and real files: results
// written from Firebird queries, workbooks read back by openpyxl.

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "reports/ClassXLSUnit.h"
#include "support/FullDiskUnit.h"
#include "support/NotAFileUnit.h"
#include "support/TestFrameUnit.h"
#include "support/TestPathsUnit.h"
#include "support/XlsxPeerUnit.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>
#include <QtTest>

namespace {

// The report form from the templates folder; reportFormLayout opens it unchanged.
const QString kForm = TestPaths::Templates("RList.json");

} // namespace

// m_frame is started before each test function and stopped after it, giving each one a template
// database and a folder for its files. The helpers write a plain layout, write a query's result
// into it, save the book and read it back through TXlsxPeer, whose cells come back as JSON
// objects.
class TstClassXLS : public QObject {
    Q_OBJECT

    TTestFrame m_frame;

    // Every file a test writes goes into the frame's folder, which is replaced for each test
    // function.
    QString File(const QString &name) { return m_frame.Folder().File(name); }

    // The result of sql on the test database, fetched.
    std::unique_ptr<TClassConnectionBase> Query(const QString &sql)
    {
        // The connection is returned even when the query fails, with only a warning printed.
        // Callers check DataSet() for null themselves.
        auto c = TClassConnectionBase::CreateFor(&m_frame.Database());
        if (!c->Execute(sql) || !c->DataSet())
            qWarning("%s", qPrintable(c->Errors().GetText()));
        return c;
    }

    // A one-sheet layout of its own, without the report form's headings.
    QString PlainLayout(const QStringList &sheets)
    {
        // Each sheet name becomes one object inserted without escaping. For example, {"R1","R2"}
        // gives {"sheets": [{"name": "R1"},{"name": "R2"}]}.
        QStringList parts;
        for (const QString &s : sheets)
            parts << QStringLiteral("{\"name\": \"%1\"}").arg(s);
        // plain.json is overwritten on each call. If it cannot be opened, the path is still
        // returned and OpenWorkbook meets a missing or stale file.
        const QString path = File(QStringLiteral("plain.json"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(QStringLiteral("{\"sheets\": [%1]}").arg(parts.join(QLatin1Char(','))).toUtf8());
        return path;
    }

    // Writes sql's result at (row, column) into a plain sheet and reads the book back.
    bool WriteAndRead(const QString &sql, int row, int column, const QString &format, const QString &block,
                      TXlsxPeer &peer, int *written = nullptr)
    {
        // Returns false at the first failing step: layout, query, save or read. book.xlsx is
        // overwritten on each call.
        TClassXLS xls;
        if (!xls.OpenWorkbook(PlainLayout({QStringLiteral("S")})))
            return false;
        auto q = Query(sql);
        if (!q->DataSet())
            return false;
        // WriteDataSet takes the column before the row, the reverse of this helper's order. n is
        // the count that blockAndCount expects: the records plus one for a header.
        const int n = xls.WriteDataSet(*q->DataSet(), format, block, column, row);
        if (written)
            *written = n;
        const QString file = File(QStringLiteral("book.xlsx"));
        return xls.SaveAs(file) && peer.Read(file);
    }

private Q_SLOTS:
    // QVERIFY2 in init fails the test function before it runs if the database or folder cannot be
    // set up.
    void init() { QVERIFY2(m_frame.Start(TTestFrame::TWith::TemplateDatabase), qPrintable(m_frame.Error)); }
    void cleanup() { m_frame.Stop(); }

    void valueRules_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("kind"); // openpyxl's data type; "" for no value
        QTest::addColumn<QString>("value");
        // clang-format off
        QTest::newRow("leading zeros stay")  << "cast('007' as varchar(10))"           << "s" << "007";
        // Texts of the data never become formulas, whatever their first
        // character: a street name from a reference file could otherwise
        // reach out to the network from the user's sheet.
        QTest::newRow("equals stays a text") << "cast('=1+1' as varchar(10))"          << "s" << "=1+1";
        QTest::newRow("a link stays a text") << "cast('=HYPERLINK(\"http://example.org\",\"Л\")' as varchar(60))" << "s" << "=HYPERLINK(\"http://example.org\",\"Л\")";
        QTest::newRow("a call stays a text") << "cast('=cmd|'' /C calc''!A0' as varchar(30))" << "s" << "=cmd|' /C calc'!A0";
        QTest::newRow("plus stays a text")   << "cast('+1' as varchar(10))"            << "s" << "+1";
        // Dates and timestamps are written as day.month.year texts, not as date cells.
        QTest::newRow("date as its text")    << "date '2020-02-01'"                     << "s" << "01.02.2020";
        QTest::newRow("moment as its text")  << "timestamp '2020-02-01 10:20:30'"       << "s" << "01.02.2020 10:20:30";
        QTest::newRow("integer is a number") << "cast(42 as integer)"                   << "n" << "42";
        QTest::newRow("float is a number")   << "cast(12.5 as double precision)"        << "n" << "12.5";
        // Outside [FORMULA] mode a numeric text stays a string; formaModeTypesValues shows the
        // same text turning into a number there.
        QTest::newRow("numeric text stays")  << "cast('12.5' as varchar(10))"           << "s" << "12.5";
        // The CR LF pair comes back as a single LF: the carriage return is dropped and the line
        // feed kept.
        QTest::newRow("carriage returns go") << "'a' || ascii_char(13) || ascii_char(10) || 'b'" << "s" << "a\nb";
        // A null writes no value at all, and the empty kind makes valueRules skip the type check.
        QTest::newRow("null is empty")       << "cast(null as varchar(5))"              << ""  << "";
        // clang-format on
        QTest::newRow("1000 characters whole") << "cast(rpad('', 1000, 'Ж') as varchar(1000))"
                                               << "s" << QString(1000, QChar(u'Ж'));
    }
    // Each expression is selected as one column from rdb$database, which has one row, and written
    // at row 2, column 2, so its cell is B2.
    void valueRules()
    {
        QFETCH(QString, expression);
        QFETCH(QString, kind);
        QFETCH(QString, value);
        TXlsxPeer peer;
        QVERIFY2(WriteAndRead(QStringLiteral("select %1 v from rdb$database").arg(expression), 2, 2, QString(),
                              QString(), peer),
                 qPrintable(peer.Error));
        const QJsonObject cell = peer.Cell(QStringLiteral("S"), QStringLiteral("B2"));
        QCOMPARE(peer.Text(QStringLiteral("S"), QStringLiteral("B2")), value);
        if (!kind.isEmpty())
            QCOMPARE(cell.value(QStringLiteral("t")).toString(), kind);
    }

    // [FORMULA] writes values as they would be typed: a numeric text
    // becomes a number; a text of the data stays a text even there.
    void formulaModeTypesValues()
    {
        // The block tag has spaces around it and is lower case, yet it still switches the mode. A
        // numeric text like '007' becomes the number 7, losing its zeros.
        TXlsxPeer peer;
        QVERIFY2(WriteAndRead(QStringLiteral("select cast('007' as varchar(10)) a, cast('=2*3' as varchar(10)) b "
                                             "from rdb$database"),
                              1, 1, QString(), QStringLiteral(" [formula] "), peer),
                 qPrintable(peer.Error));
        QCOMPARE(peer.Cell(QStringLiteral("S"), QStringLiteral("A1")).value(QStringLiteral("t")).toString(),
                 QStringLiteral("n"));
        QCOMPARE(peer.Text(QStringLiteral("S"), QStringLiteral("A1")), QStringLiteral("7"));
        QCOMPARE(peer.Text(QStringLiteral("S"), QStringLiteral("B1")), QStringLiteral("=2*3"));
        QCOMPARE(peer.Cell(QStringLiteral("S"), QStringLiteral("B1")).value(QStringLiteral("t")).toString(),
                 QStringLiteral("s"));
    }

    // A single cell the report fills from its data is a text as well.
    void setCellWritesText()
    {
        // SetCell takes the row first: (1, 2) lands in B1. A QString stays a string even when it
        // starts with =, and an int is written as a number.
        TClassXLS xls;
        QVERIFY(xls.OpenWorkbook(PlainLayout({QStringLiteral("S")})));
        xls.SetCell(1, 1, QStringLiteral("=1+1"));
        xls.SetCell(1, 2, 42);
        const QString file = File(QStringLiteral("cells.xlsx"));
        QVERIFY2(xls.SaveAs(file), qPrintable(xls.Errors().GetText()));
        TXlsxPeer peer;
        QVERIFY2(peer.Read(file), qPrintable(peer.Error));
        QCOMPARE(peer.Text("S", "A1"), QStringLiteral("=1+1"));
        QCOMPARE(peer.Cell("S", "A1").value(QStringLiteral("t")).toString(), QStringLiteral("s"));
        QCOMPARE(peer.Cell("S", "B1").value(QStringLiteral("t")).toString(), QStringLiteral("n"));
    }

    // In the template database the filter sectype_id <= 3 gives three rows and sectype_id < 0
    // gives none. The header tag is matched in either case.
    void blockAndCount_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("block");
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("header");
        // clang-format off
        QTest::newRow("three rows")             << "sectype_id <= 3" << ""         << 3 << false;
        QTest::newRow("three rows with header") << "sectype_id <= 3" << "[HEADER]" << 3 << true;
        QTest::newRow("empty")                  << "sectype_id < 0"  << ""         << 0 << false;
        QTest::newRow("empty with header")      << "sectype_id < 0"  << "[header]" << 0 << true;
        // clang-format on
    }
    // The rows land from the first cell on, the header above them, each
    // data cell framed, the stop column right of the block; an empty result
    // writes no data and formats nothing.
    void blockAndCount()
    {
        QFETCH(QString, where);
        QFETCH(QString, block);
        QFETCH(int, records);
        QFETCH(bool, header);
        TXlsxPeer peer;
        // Starts at -2 so that a count left unset cannot pass as any expected value, all of which
        // are 0 or more.
        int written = -2;
        // Row 3, column 2, so the block starts at B3 and takes columns B and C.
        QVERIFY2(WriteAndRead(QStringLiteral("select sectype_id, name from ma_sectype where %1 order by 1").arg(where),
                              3, 2, QString(), block, peer, &written),
                 qPrintable(peer.Error));
        QCOMPARE(written, records + (header ? 1 : 0));
        const QString s = QStringLiteral("S");
        // With a header, the column names fill row 3 and the data starts at row 4; without one,
        // the data starts at row 3.
        const int first = header ? 4 : 3;
        if (header) {
            // Compared in upper case, so the case in which the database reports column names does
            // not matter.
            QCOMPARE(peer.Text(s, "B3").toUpper(), QStringLiteral("SECTYPE_ID"));
            QCOMPARE(peer.Text(s, "C3").toUpper(), QStringLiteral("NAME"));
        }
        // The same query is run again with all rows fetched, so CellValue can give every record in
        // order.
        auto q = Query(QStringLiteral("select sectype_id, name from ma_sectype where %1 order by 1").arg(where));
        q->DataSet()->FetchAll();
        for (int r = 0; r < records; ++r) {
            QCOMPARE(peer.Text(s, TXlsxPeer::Ref(first + r, 2)), q->DataSet()->CellValue(r, 0).toString());
            QCOMPARE(peer.Text(s, TXlsxPeer::Ref(first + r, 3)), q->DataSet()->CellValue(r, 1).toString());
            QCOMPARE(peer.Cell(s, TXlsxPeer::Ref(first + r, 3)).value(QStringLiteral("border")).toString(),
                     QStringLiteral("tblr"));
            // Column D, the stop column right of the two data columns, holds the formula ="" on
            // every data row.
            QCOMPARE(peer.Text(s, TXlsxPeer::Ref(first + r, 4)), QStringLiteral("=\"\""));
        }
        // The row after the last record is empty in B and D, so no extra data and no extra stop
        // cell were written. With zero records this is the first row, which shows that an empty
        // result writes nothing.
        QVERIFY(peer.Cell(s, TXlsxPeer::Ref(first + records, 2)).isEmpty());
        QVERIFY(peer.Cell(s, TXlsxPeer::Ref(first + records, 4)).isEmpty());
    }

    void formatOptions_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QString>("border");
        QTest::addColumn<bool>("stopColumn");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<QString>("halign");
        QTest::addColumn<bool>("wrap");
        // clang-format off
        QTest::newRow("none")            << ""                          << "tblr" << true  << false << ""       << false;
        QTest::newRow("no borders")      << "[NoBorders]"               << ""     << true  << false << ""       << false;
        QTest::newRow("no stop column")  << "[notrunclast]"             << "tblr" << false << false << ""       << false;
        QTest::newRow("bold and centre") << "[ bold ][aligncenter]"     << "tblr" << true  << true  << "center" << false;
        QTest::newRow("wrap")            << "[wraptext][noborders]"     << ""     << true  << false << ""       << true;
        // clang-format on
    }
    void formatOptions()
    {
        QFETCH(QString, options);
        QFETCH(QString, border);
        QFETCH(bool, stopColumn);
        QFETCH(bool, bold);
        QFETCH(QString, halign);
        QFETCH(bool, wrap);
        TXlsxPeer peer;
        QVERIFY2(WriteAndRead(QStringLiteral("select name from ma_sectype where sectype_id <= 2"), 1, 1, options,
                              QString(), peer),
                 qPrintable(peer.Error));
        // Two names give two rows in column A, so A1 and A2 carry the formatting and B2 is the
        // stop cell of the second row.
        for (const QString &ref : {QStringLiteral("A1"), QStringLiteral("A2")}) {
            const QJsonObject cell = peer.Cell(QStringLiteral("S"), ref);
            QCOMPARE(cell.value(QStringLiteral("border")).toString(), border);
            QCOMPARE(cell.value(QStringLiteral("bold")).toBool(), bold);
            QCOMPARE(cell.value(QStringLiteral("halign")).toString(), halign);
            QCOMPARE(cell.value(QStringLiteral("wrap")).toBool(), wrap);
        }
        QCOMPARE(peer.Text(QStringLiteral("S"), QStringLiteral("B2")) == QLatin1String("=\"\""), stopColumn);
    }

    // [autowidth] fits a column to its longest text; without it the column
    // keeps the sheet's default width.
    void autoWidth()
    {
        TXlsxPeer fitted, plain;
        // The data is sixty x characters in one row.
        const QString sql = QStringLiteral("select cast(rpad('', 60, 'x') as varchar(60)) a from rdb$database");
        QVERIFY2(WriteAndRead(sql, 1, 1, QStringLiteral("[autowidth]"), QString(), fitted), qPrintable(fitted.Error));
        QVERIFY2(WriteAndRead(sql, 1, 1, QString(), QString(), plain), qPrintable(plain.Error));
        const double width =
            fitted.Sheet(QStringLiteral("S")).value(QStringLiteral("widths")).toObject().value("A").toDouble();
        // The fitted width must be at least the 60 characters; the plain book stores no width for
        // A at all.
        QVERIFY2(width >= 60, qPrintable(QString::number(width)));
        QVERIFY(!plain.Sheet(QStringLiteral("S")).value(QStringLiteral("widths")).toObject().contains("A"));
    }

    void keepSheet_data()
    {
        QTest::addColumn<QStringList>("sheets");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("deleteOthers");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("left");
        // clang-format off
        QTest::newRow("keep R1")           << QStringList{"R1", "R2"}       << "R1" << true  << true  << QStringList{"R1"};
        QTest::newRow("keep r2, any case") << QStringList{"R1", "R2", "X"}  << "r2" << true  << true  << QStringList{"R2"};
        QTest::newRow("no such sheet")     << QStringList{"R2", "X"}        << "R1" << true  << false << QStringList{"R2", "X"};
        QTest::newRow("delete only R1")    << QStringList{"R1", "R2", "X"}  << "R1" << false << true  << QStringList{"R2", "X"};
        // clang-format on
    }
    void keepSheet()
    {
        QFETCH(QStringList, sheets);
        QFETCH(QString, name);
        QFETCH(bool, deleteOthers);
        QFETCH(bool, result);
        QFETCH(QStringList, left);
        TClassXLS xls;
        QVERIFY(xls.OpenWorkbook(PlainLayout(sheets)));
        QCOMPARE(xls.KeepSheet(name, deleteOthers), result);
        // An error is recorded exactly when KeepSheet returns false.
        QCOMPARE(xls.Errors().Count() > 0, !result);
        const QString file = File(QStringLiteral("kept.xlsx"));
        QVERIFY2(xls.SaveAs(file), qPrintable(xls.Errors().GetText()));
        TXlsxPeer peer;
        QVERIFY2(peer.Read(file), qPrintable(peer.Error));
        QCOMPARE(peer.SheetNames(), left);
    }

    // The report form as a reader sees it before any data: its headings,
    // merges and paper.
    void reportFormLayout()
    {
        TClassXLS xls;
        QVERIFY2(xls.OpenWorkbook(kForm), qPrintable(xls.Errors().GetText()));
        // The form defines the sheets R1 and R2 in that order.
        QCOMPARE(xls.SheetNames(), (QStringList{"R1", "R2"}));
        const QString file = File(QStringLiteral("form.xlsx"));
        QVERIFY2(xls.SaveAs(file), qPrintable(xls.Errors().GetText()));
        TXlsxPeer peer;
        QVERIFY2(peer.Read(file), qPrintable(peer.Error));
        QVERIFY(peer.Merged("R1").contains("A1:E1"));
        QVERIFY(peer.Merged("R2").contains("A6:A7"));
        QCOMPARE(peer.Text("R1", "E8"), QStringLiteral("Номера домов"));
        QVERIFY(peer.Cell("R1", "E8").value("bold").toBool());
        QCOMPARE(peer.Cell("R1", "E8").value("border").toString(), QStringLiteral("tblr"));
        for (const QString &sheet : {QStringLiteral("R1"), QStringLiteral("R2")}) {
            const QJsonObject print = peer.Sheet(sheet).value("print").toObject();
            // Both sheets print on A4 fitted to one page wide: R1 upright and R2 across.
            QCOMPARE(print.value("paper").toInt(), 9); // A4
            QCOMPARE(print.value("orientation").toString(),
                     sheet == "R1" ? QStringLiteral("portrait") : QStringLiteral("landscape"));
            QVERIFY(print.value("fitToPage").toBool());
            QCOMPARE(print.value("fitToWidth").toInt(), 1);
        }
        // Row 8, the row of R1's headings such as E8, repeats at the top of each printed page.
        QCOMPARE(peer.Sheet("R1").value("print").toObject().value("titleRows").toString(), QStringLiteral("$8:$8"));
    }

    void badLayout_data()
    {
        // For the missing-file row nothing is written, so bad.json does not exist when
        // OpenWorkbook runs.
        QTest::addColumn<QString>("text"); // empty: no file at all
        QTest::addColumn<QString>("reason");
        // clang-format off
        QTest::newRow("missing file")  << ""                                                             << "Не удалось открыть";
        QTest::newRow("not JSON")      << "{\"sheets\": ["                                               << "не читается";
        QTest::newRow("no sheets")     << "{\"sheets\": []}"                                             << "не содержит листов";
        // Each reason is a substring of the error text. The last three rows expect the error to
        // quote the bad style, cell reference or key.
        QTest::newRow("unknown style") << "{\"sheets\": [{\"name\": \"A\", \"cells\": [{\"ref\": \"A1\", \"style\": \"nope\"}]}]}" << "нет стиля \"nope\"";
        QTest::newRow("bad cell")      << "{\"sheets\": [{\"name\": \"A\", \"cells\": [{\"ref\": \"1A\"}]}]}" << "\"1A\"";
        QTest::newRow("typo in style") << "{\"sheets\": [{\"name\": \"A\", \"font\": {\"bolt\": true}}]}" << "\"bolt\"";
        // clang-format on
    }
    void badLayout()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        const QString path = File(QStringLiteral("bad.json"));
        if (!text.isEmpty()) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text.toUtf8());
        }
        TClassXLS xls;
        // A failed open leaves no workbook open and the reason in Errors().
        QVERIFY(!xls.OpenWorkbook(path));
        QVERIFY2(xls.Errors().GetText().contains(reason), qPrintable(xls.Errors().GetText()));
        QVERIFY(!xls.IsOpen());
    }

    // Saving over a file replaces it; a folder that does not exist fails
    // with the reason and leaves nothing behind.
    void saveAs()
    {
        TClassXLS xls;
        QVERIFY(xls.OpenWorkbook(PlainLayout({QStringLiteral("S")})));
        xls.SetCell(1, 1, QStringLiteral("новое"));
        const QString file = File(QStringLiteral("old.xlsx"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old contents");
        old.close();
        QVERIFY2(xls.SaveAs(file), qPrintable(xls.Errors().GetText()));
        TXlsxPeer peer;
        QVERIFY2(peer.Read(file), qPrintable(peer.Error));
        QCOMPARE(peer.Text("S", "A1"), QStringLiteral("новое"));
        // The saved book replaced the old contents, and no file named as the target plus .part
        // remains beside it.
        QVERIFY(!QFile::exists(file + ".part"));

        // The same object is reopened on a fresh layout for the second case: a path whose folders
        // do not exist.
        QVERIFY(xls.OpenWorkbook(PlainLayout({QStringLiteral("S")})));
        QVERIFY(!xls.SaveAs(File(QStringLiteral("no/such/folder/x.xlsx"))));
        QVERIFY(xls.Errors().Count() > 0);
    }

    // Only a file is ever replaced: a folder, a pipe or a device under the
    // name is refused before anything is written, and stays what it was.
    void saveAsRefusesWhatIsNotAFile_data() { NotAFile::AddRows(); }
    void saveAsRefusesWhatIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, what);
        const QString target = File(QStringLiteral("target.xlsx"));
        QString why;
        // NotAFile gives a kind and the word the error must use. A kind that cannot be made on
        // this system skips its row.
        if (!NotAFile::Make(kind, target, &why))
            QSKIP(qPrintable(why));
        const QString before = NotAFile::Identity(target);

        TClassXLS xls;
        QVERIFY(xls.OpenWorkbook(PlainLayout({QStringLiteral("S")})));
        QVERIFY(!xls.SaveAs(target));
        QVERIFY2(xls.Errors().GetText().contains(what + QStringLiteral(", а не файл:\r\n") + target),
                 qPrintable(xls.Errors().GetText()));
        QCOMPARE(NotAFile::Identity(target), before);
        // Only target.xlsx matches in the folder, hidden and system entries included, so the
        // refused save left no other file behind.
        QCOMPARE(QDir(m_frame.Folder().Path())
                     .entryList({QStringLiteral("*target*")}, QDir::AllEntries | QDir::Hidden | QDir::System),
                 QStringList{QStringLiteral("target.xlsx")});
    }

    // A disk that fills up while the book is written: the earlier file stays
    // as it was, nothing else is left, and the reason names the full disk
    // and its folder.
    void saveAsOnAFullDisk()
    {
        TFullDisk disk;
        QString why;
        // Skips when the small disk cannot be mounted here.
        if (!disk.Mount(&why, 256))
            QSKIP(qPrintable(why));
        const QString target = disk.File(QStringLiteral("report.xlsx"));
        {
            QFile earlier(target);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("the earlier report");
        }
        // Fills most of the disk before the book is built, so the save runs out of space part way
        // through.
        QVERIFY(disk.Fill(8192));
        TClassXLS xls;
        QVERIFY(xls.OpenWorkbook(PlainLayout({QStringLiteral("S")})));
        // Texts that do not compress: more than the disk has left.
        for (int r = 1; r <= 2000; ++r)
            xls.SetCell(r, 1, QUuid::createUuid().toString() + QUuid::createUuid().toString());
        QVERIFY(!xls.SaveAs(target));
        const QString reason = xls.Errors().GetText();
        QVERIFY2(reason.contains(QStringLiteral("Диск заполнен: нет свободного места в папке ") +
                                 QDir::cleanPath(disk.Path())),
                 qPrintable(reason));
        QFile after(target);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("the earlier report"));
        // Only the filler file and the earlier report remain; the unfinished book was removed.
        QCOMPARE(QDir(disk.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral(".fill"), QStringLiteral("report.xlsx")}));
    }

    // LibreOffice shows a file's stored formula results without computing:
    // the stop column's formula must compute (and look empty), while the
    // texts of a column that look like formulas stay the texts they are.
    void formulasComputeInLibreOffice()
    {
        // Skips when LibreOffice is absent, since only a real conversion shows stored results.
        const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
        if (office.isEmpty())
            QSKIP("LibreOffice is not installed");
        TXlsxPeer peer;
        QVERIFY2(WriteAndRead(QStringLiteral("select cast('=1+1' as varchar(10)) a, cast('=2*A1' as varchar(10)) b "
                                             "from rdb$database"),
                              1, 1, QString(), QString(), peer),
                 qPrintable(peer.Error));
        const QString out = m_frame.Folder().File(QStringLiteral("csv"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // A separate user profile inside the frame's folder keeps the conversion away from any
        // profile of the user running the tests.
        p.start(office, {QStringLiteral("-env:UserInstallation=file://") + m_frame.Folder().File(QStringLiteral("lo")),
                         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
                         QStringLiteral("--outdir"), out, File(QStringLiteral("book.xlsx"))});
        // Waits up to 240000 ms, four minutes, for the conversion.
        QVERIFY(p.waitForFinished(240000));
        QFile csv(out + QStringLiteral("/book.csv"));
        QVERIFY2(csv.open(QIODevice::ReadOnly), p.readAll().constData());
        // A1 and B1 come out as their own texts, not as 2 or 4. The trailing empty field is C1,
        // the stop column's computed ="".
        QCOMPARE(csv.readAll().trimmed(), QByteArray("=1+1,=2*A1,"));
    }

    void openInSpreadsheet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("result");
        QTest::newRow("empty name") << "" << false << false;
        QTest::newRow("missing file") << "missing.xlsx" << false << false;
        QTest::newRow("existing file") << "there.xlsx" << true << true;
    }
    void openInSpreadsheet()
    {
        QFETCH(QString, name);
        QFETCH(bool, create);
        QFETCH(bool, result);
        const QString path = name.isEmpty() ? QString() : File(name);
        if (create) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QStringList opened;
        // The previous opener is restored before the comparisons, so a failing QCOMPARE cannot
        // leave the recorder installed for later tests.
        TClassXLS::TOpener previous = TClassXLS::Opener();
        TClassXLS::Opener() = [&opened](const QString &file) {
            opened << file;
            return true;
        };
        const bool ok = TClassXLS::OpenInSpreadsheet(path);
        TClassXLS::Opener() = previous;
        QCOMPARE(ok, result);
        // The opener is called only when the result is true, so an empty name and a missing file
        // never reach it.
        QCOMPARE(opened, result ? QStringList{path} : QStringList{});
    }
};

// Runs the tests under QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TstClassXLS)
#include "tst_ClassXLS.moc"
