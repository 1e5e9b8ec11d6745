// Lists of a sector's addresses in every format, written by independent
// tools: python's csv module, openpyxl, and an ODS package put together
// from its XML by python's zipfile.

#include "domain/SectorAddressImportUnit.h"
#include "exchange/AddressListReaderUnit.h"
#include "support/ExchangePeersUnit.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes rows (JSON from argv[3]) to argv[1] in the format argv[2].
const char *const kWriter = R"PY(
import csv, io, json, sys, zipfile
path, kind, rows = sys.argv[1], sys.argv[2], json.loads(sys.argv[3])
def text(encoding, delimiter, bom=False):
    buf = io.StringIO()
    csv.writer(buf, delimiter=delimiter, lineterminator='\r\n').writerows(rows)
    data = buf.getvalue().encode(encoding)
    open(path, 'wb').write((b'\xef\xbb\xbf' if bom else b'') + data)
if kind == 'utf8-semicolon': text('utf-8', ';')
elif kind == 'utf8-bom-comma': text('utf-8', ',', True)
elif kind == 'cp1251-tab': text('cp1251', '\t')
elif kind == 'cp1251-semicolon': text('cp1251', ';')
elif kind == 'xlsx':
    import openpyxl
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = 'Адреса'
    for r in rows:
        ws.append([int(v) if v.isdigit() else (v or None) for v in r])
    wb.create_sheet('Другой').append(['Чужой', 'лист', '1'])
    wb.save(path)
elif kind == 'ods':
    from xml.sax.saxutils import escape
    cells = lambda r: ''.join('<table:table-cell office:value-type="string"><text:p>%s</text:p></table:table-cell>' % escape(v)
                              if v else '<table:table-cell/>' for v in r)
    body = ''.join('<table:table-row>%s</table:table-row>' % cells(r) for r in rows)
    content = ('<?xml version="1.0" encoding="UTF-8"?><office:document-content '
        'xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
        'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
        'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" office:version="1.2"><office:body>'
        '<office:spreadsheet><table:table table:name="Адреса">'
        '<table:table-row table:number-rows-repeated="2"><table:table-cell table:number-columns-repeated="3"/></table:table-row>'
        + body + '</table:table><table:table table:name="Другой"><table:table-row><table:table-cell>'
        '<text:p>Чужой</text:p></table:table-cell></table:table-row></table:table></office:spreadsheet></office:body>'
        '</office:document-content>')
    with zipfile.ZipFile(path, 'w') as z:
        z.writestr(zipfile.ZipInfo('mimetype'), 'application/vnd.oasis.opendocument.spreadsheet')
        z.writestr('content.xml', content)
)PY";

// Turns rows into a JSON array of string arrays for the writer's argv[3]. Each cell goes in double
// quotes with its own double quotes backslash-escaped, cells are joined by commas inside brackets,
// and rows likewise, so the cell пр-т "Мира" becomes "пр-т \"Мира\"".
QString Json(const QList<QStringList> &rows)
{
    QStringList lines;
    for (const QStringList &row : rows) {
        QStringList cells;
        for (const QString &cell : row)
            cells << QLatin1Char('"') + QString(cell).replace(QLatin1Char('"'), QStringLiteral("\\\"")) +
                         QLatin1Char('"');
        lines << QLatin1Char('[') + cells.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return QLatin1Char('[') + lines.join(QLatin1Char(',')) + QLatin1Char(']');
}

const QList<QStringList> kRows = {
    {"Населенный пункт", "Улица", "Дома"}, {"г. Иваново", "ул. Ленина", "1-15, 20"},
    {"Шуйский р-н, д. Берёзовка", "", ""}, {"", "", ""},
    {"Иваново г", "пр-т \"Мира\"", "22а"}, {"Луговое", "Центральная", "7"},
};

} // namespace

// Each data row of readsEveryFormat writes its own file into m_dir, which lives as long as the
// test object, so the files of all cases sit side by side under distinct names.
class TestAddressListReader : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // clang-format off
    void readsEveryFormat_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("suffix");
        // firstLine is the file line of the first data row, as the reader must report it.
        QTest::addColumn<int>("firstLine");
        QTest::newRow("CSV, UTF-8, semicolons") << "utf8-semicolon" << "csv" << 2;
        QTest::newRow("CSV, UTF-8 with BOM, commas") << "utf8-bom-comma" << "csv" << 2;
        QTest::newRow("TXT, cp1251, tabs") << "cp1251-tab" << "txt" << 2;
        QTest::newRow("CSV, cp1251, semicolons") << "cp1251-semicolon" << "csv" << 2;
        // openpyxl stores a digit-only cell such as 7 as a number and an empty one as an empty
        // cell, and a second sheet whose row must not appear is added; the reader must still give
        // back the text 7.
        QTest::newRow("XLSX, first sheet") << "xlsx" << "xlsx" << 2;
        QTest::newRow("ODS, first sheet after two empty rows") << "ods" << "ods" << 4;
    }
    // clang-format on
    void readsEveryFormat()
    {
        QFETCH(QString, kind);
        QFETCH(QString, suffix);
        QFETCH(int, firstLine);
        const QString path = m_dir.filePath(kind + QLatin1Char('.') + suffix);
        // Runs python3 -c with the writer script; path, kind and the JSON rows become sys.argv[1]
        // to sys.argv[3].
        const auto run = ExchangePeers::Run(QStringLiteral("/usr/bin/python3"),
                                            {"-c", QString::fromUtf8(kWriter), path, kind, Json(kRows)});
        // A writer failure stops the case with python's standard error as the message.
        QVERIFY2(run.exitCode == 0, run.err.constData());
        TAddressListReader reader;
        QList<TAddressListRow> rows;
        // Read fills rows and returns false on failure, with the reason in Error().
        QVERIFY2(reader.Read(path, rows), qPrintable(reader.Error()));
        QStringList got;
        for (const TAddressListRow &row : rows)
            got << QString::number(row.Line) + "|" + row.Settlement + "|" + row.Street + "|" + row.Houses;
        const int l = firstLine;
        QCOMPARE(got, (QStringList{QString::number(l) + "|г. Иваново|ул. Ленина|1-15, 20",
                                   QString::number(l + 1) + "|Шуйский р-н, д. Берёзовка||",
                                   QString::number(l + 3) + "|Иваново г|пр-т \"Мира\"|22а",
                                   QString::number(l + 4) + "|Луговое|Центральная|7"}));
    }

    // Without quotes, the commas of a house list split a comma-separated
    // line further: the rest of the line is the house list again.
    void unquotedCommasAreHouses()
    {
        const QString path = m_dir.filePath("plain.csv");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Five comma-separated fields with no quoting and no header line, then a plain second
        // line; both lines must come back as rows.
        file.write("Иваново,Ленина,1-15, 20, 22а\nЛуговое,Центральная,7\n");
        file.close();
        TAddressListReader reader;
        QList<TAddressListRow> rows;
        QVERIFY(reader.Read(path, rows));
        QCOMPARE(rows.size(), 2);
        // The third field onward rejoins as the exact text 1-15, 20, 22а, commas and spaces
        // included.
        QCOMPARE(rows.at(0).Houses, "1-15, 20, 22а");
        // Lines are counted from 1, so the second line of the file reports 2.
        QCOMPARE(rows.at(1).Line, 2);
    }

    // clang-format off
    void refusesWhatItCannotRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("error");
        // Bytes that start like a ZIP local header but hold no readable package; with the xlsx
        // suffix the reader must say the file does not read as an XLSX workbook.
        QTest::newRow("a broken package") << QByteArray("PK\x03\x04garbage") << "xlsx"
                                          << "Файл не читается как книга XLSX";
        // An empty suffix writes nothing, so the reader gets missing.csv, which never exists, and
        // must report the file as not found.
        QTest::newRow("no file") << QByteArray() << "" << "Не найден файл";
    }
    // clang-format on
    void refusesWhatItCannotRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, suffix);
        QFETCH(QString, error);
        QString path = m_dir.filePath("missing.csv");
        if (!suffix.isEmpty()) {
            path = m_dir.filePath("broken." + suffix);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // The QFile closes at the end of this block, so the bytes are on disk before Read
            // opens the path.
            file.write(bytes);
        }
        TAddressListReader reader;
        QList<TAddressListRow> rows;
        QVERIFY(!reader.Read(path, rows));
        // Only the beginning of the message is compared; the whole text is printed if it does not
        // match.
        QVERIFY2(reader.Error().startsWith(error), qPrintable(reader.Error()));
    }
};

// Runs the test class under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestAddressListReader)
#include "tst_AddressListReader.moc"
