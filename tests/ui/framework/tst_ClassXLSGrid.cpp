// The grid's workbook export on a real database: a grid frame over a
// Firebird table, the workbook read back by openpyxl.

#include "database/ClassConnectionBaseUnit.h"
#include "support/FullDiskUnit.h"
#include "support/NotAFileUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/XlsxPeerUnit.h"
#include "ui/framework/grid/ClassXLSGridUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridHeaderViewUnit.h"
#include "ui/framework/grid/GridViewUnit.h"

#include <QDir>
#include <QUuid>
#include <QtTest>

namespace {

// Five places: id, city, street, a sum and a code with leading zeros.
const QStringList kRows = {
    QStringLiteral("1, 'Иваново', 'Ленина', 1234.5, '007'"),   QStringLiteral("2, 'Иваново', '8 Марта', 10, '010'"),
    QStringLiteral("3, 'Вичуга', 'Центральная', 0.25, '001'"), QStringLiteral("4, 'Кинешма', '=1+1', 3, '100'"),
    QStringLiteral("5, 'Шуя', 'Советская', 7, '000'"),
};

} // namespace

class TstClassXLSGrid : public QObject {
    Q_OBJECT

    std::unique_ptr<TScriptedUi> m_ui;
    std::unique_ptr<TTestDatabase> m_db;
    std::unique_ptr<TFrameEhGrid4DS> m_frame;

    QString File() { return m_db->Folder().File(QStringLiteral("grid.xlsx")); }

    // Exports and reads the workbook back.
    int Export(bool allRows, TXlsxPeer &peer)
    {
        const int written = TClassXLSGrid::ExportGrid(*m_frame, File(), -1, false, 1, 1, allRows);
        if (written >= 0 && !peer.Read(File()))
            return -2;
        return written;
    }

    // Column values of the rows a sheet holds from row first on (column A = id).
    static QStringList Ids(const TXlsxPeer &peer, int first)
    {
        QStringList ids;
        for (int r = first; !peer.Text("Sheet1", TXlsxPeer::Ref(r, 1)).isEmpty(); ++r)
            ids << peer.Text("Sheet1", TXlsxPeer::Ref(r, 1));
        return ids;
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<TScriptedUi>();
        m_db = std::make_unique<TTestDatabase>();
        QVERIFY2(m_db->CreateFromTemplate(), qPrintable(m_db->Error));
        auto c = TClassConnectionBase::CreateFor(&m_db->Database());
        QVERIFY(c->ExecuteDirect(QStringLiteral("create table t_place (id integer not null primary key, city "
                                                "varchar(30), street varchar(30), amount double precision, code "
                                                "varchar(5))")));
        QVERIFY(c->Commit());
        for (const QString &row : kRows)
            QVERIFY2(c->ExecuteDirect(QStringLiteral("insert into t_place values (") + row + QLatin1Char(')')),
                     qPrintable(c->Errors().GetText()));
        QVERIFY(c->Commit());
        m_frame = MakeObject<TFrameEhGrid4DS>();
        m_frame->resize(640, 400);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_frame->SetData(&m_db->Database());
        m_frame->SetSQL(QStringLiteral("select id, city, street, amount, code from t_place where 1=1"));
        m_frame->SetColumns({"id", "city", "street", "amount", "code"});
        m_frame->SetTitles({"Номер", "Адрес|Город", "Адрес|Улица", "Сумма", "Код"});
        m_frame->SetKeyFields({"id"});
        m_frame->SetOrderBy(QStringLiteral("id"));
        m_frame->Export().SetMultiTitle(true);
        m_frame->OpenList(false);
        QVERIFY(m_frame->HasData());
    }
    void cleanup()
    {
        m_frame.reset();
        m_db.reset();
        m_ui.reset();
    }

    // Адрес|Город and Адрес|Улица: one merged Адрес over Город and Улица;
    // titles of one piece stand over both title rows.
    void multiLevelTitles()
    {
        TXlsxPeer peer;
        QCOMPARE(Export(true, peer), kRows.size());
        QCOMPARE(peer.Text("Sheet1", "B1"), QStringLiteral("Адрес"));
        QCOMPARE(peer.Text("Sheet1", "B2"), QStringLiteral("Город"));
        QCOMPARE(peer.Text("Sheet1", "C2"), QStringLiteral("Улица"));
        QCOMPARE(peer.Merged("Sheet1"), (QStringList{"A1:A2", "B1:C1", "D1:D2", "E1:E2"}));
        const QJsonObject title = peer.Cell("Sheet1", "B2");
        QCOMPARE(title.value("fill").toString(), QStringLiteral("FFC0C0C0"));
        QCOMPARE(title.value("halign").toString(), QStringLiteral("center"));
        QCOMPARE(title.value("valign").toString(), QStringLiteral("center"));
        QVERIFY(title.value("wrap").toBool());
        QCOMPARE(Ids(peer, 3), (QStringList{"1", "2", "3", "4", "5"}));
        QVERIFY(peer.Text("Sheet1", "A8").isEmpty());
    }

    void singleLevelTitles()
    {
        m_frame->Export().SetMultiTitle(false);
        TXlsxPeer peer;
        QCOMPARE(Export(true, peer), kRows.size());
        QCOMPARE(peer.Text("Sheet1", "B1"), QStringLiteral("Адрес|Город"));
        QVERIFY(peer.Merged("Sheet1").isEmpty());
        QCOMPARE(Ids(peer, 2), (QStringList{"1", "2", "3", "4", "5"}));
    }

    // The value rules of every workbook; every cell in Tahoma 8 and framed.
    void valuesAndLooks()
    {
        m_frame->Export().SetDisplayFormat(QStringLiteral("AMOUNT"), QStringLiteral("#,##0.00"));
        TXlsxPeer peer;
        QCOMPARE(Export(true, peer), kRows.size());
        QCOMPARE(peer.Text("Sheet1", "E3"), QStringLiteral("007"));
        QCOMPARE(peer.Cell("Sheet1", "E3").value("t").toString(), QStringLiteral("s"));
        QCOMPARE(peer.Text("Sheet1", "C6"), QStringLiteral("=1+1"));
        QCOMPARE(peer.Cell("Sheet1", "C6").value("t").toString(), QStringLiteral("s"));
        QCOMPARE(peer.Cell("Sheet1", "D3").value("t").toString(), QStringLiteral("n"));
        QCOMPARE(peer.Text("Sheet1", "D3"), QStringLiteral("1234.5"));
        QCOMPARE(peer.Cell("Sheet1", "D3").value("fmt").toString(), QStringLiteral("# ##0.00"));
        QCOMPARE(peer.Cell("Sheet1", "A3").value("fmt").toString(), QStringLiteral("General"));
        for (const QString &ref : {QStringLiteral("A1"), QStringLiteral("C4"), QStringLiteral("E7")}) {
            const QJsonObject cell = peer.Cell("Sheet1", ref);
            QCOMPARE(cell.value("font").toString(), QStringLiteral("Tahoma"));
            QCOMPARE(cell.value("size").toDouble(), 8.0);
            QCOMPARE(cell.value("border").toString(), QStringLiteral("tblr"));
        }
        // Fitted: the street column is wider than the code column.
        const QJsonObject widths = peer.Sheet("Sheet1").value("widths").toObject();
        QVERIFY(widths.value("C").toDouble() > widths.value("E").toDouble());
        QCOMPARE(peer.Sheet("Sheet1").value("selection").toString(), QStringLiteral("A1"));
    }

    // Footers follow all rows: a sum as a number, a label as text, an empty
    // or zero footer as text; the footer hook has the last word.
    void footers()
    {
        m_frame->Export().SetFooterRows({{{"ID", "Итого:"}, {"AMOUNT", "1254,75"}, {"CODE", "0"}}});
        m_frame->Export().SetFooterParams([](int, const QString &field, const QString &text) {
            return field == QLatin1String("STREET") ? QStringLiteral("5 улиц") : text;
        });
        TXlsxPeer peer;
        QCOMPARE(Export(true, peer), kRows.size());
        QCOMPARE(peer.Text("Sheet1", "A8"), QStringLiteral("Итого:"));
        QCOMPARE(peer.Cell("Sheet1", "A8").value("t").toString(), QStringLiteral("s"));
        QCOMPARE(peer.Cell("Sheet1", "D8").value("t").toString(), QStringLiteral("n"));
        QCOMPARE(peer.Text("Sheet1", "D8"), QStringLiteral("1254.75"));
        QCOMPARE(peer.Text("Sheet1", "C8"), QStringLiteral("5 улиц"));
        QCOMPARE(peer.Cell("Sheet1", "E8").value("t").toString(), QStringLiteral("s"));
        QCOMPARE(peer.Text("Sheet1", "E8"), QStringLiteral("0"));

        // The marked rows are written without footers.
        m_frame->Selection().Add(0);
        QCOMPARE(Export(false, peer), 1);
        QVERIFY(peer.Text("Sheet1", "A4").isEmpty());
    }

    void selectedRows_data()
    {
        QTest::addColumn<QList<int>>("marked"); // dataset rows, in marking order
        QTest::addColumn<int>("current");       // 0-based shown row
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("none marked: the current row") << QList<int>{} << 2 << QStringList{"3"};
        QTest::newRow("marking order") << QList<int>{3, 0, 4} << 1 << QStringList{"4", "1", "5"};
    }
    void selectedRows()
    {
        QFETCH(QList<int>, marked);
        QFETCH(int, current);
        QFETCH(QStringList, ids);
        m_frame->View().GoToRow(current);
        for (int row : marked)
            m_frame->Selection().Add(row);
        TXlsxPeer peer;
        QCOMPARE(Export(false, peer), ids.size());
        QCOMPARE(Ids(peer, 3), ids);
    }

    // A moved column is written where the user put it; a hidden one not at all.
    void displayOrder()
    {
        TGridHeaderView *header = m_frame->Grid()->Header();
        header->moveSection(4, 0); // code first
        header->setSectionHidden(3, true);
        m_frame->Export().SetMultiTitle(false);
        TXlsxPeer peer;
        QCOMPARE(Export(true, peer), kRows.size());
        QCOMPARE(peer.Text("Sheet1", "A1"), QStringLiteral("Код"));
        QCOMPARE(peer.Text("Sheet1", "B1"), QStringLiteral("Номер"));
        QCOMPARE(peer.Text("Sheet1", "D1"), QStringLiteral("Адрес|Улица"));
        QVERIFY(peer.Text("Sheet1", "E1").isEmpty());
        QCOMPARE(peer.Text("Sheet1", "A2"), QStringLiteral("007"));
    }

    // Whatever a row's text begins with, the cell holds that text: a grid
    // shows names from reference and merge files and what users typed.
    // clang-format off
    void textsNeverBecomeFormulas_data()
    {
        QTest::addColumn<QString>("street");
        QTest::newRow("sum")       << "=1+1";
        QTest::newRow("link")      << "=HYPERLINK(\"http://x.ru\",\"Л\")";
        QTest::newRow("plus")      << "+7(4932)";
        QTest::newRow("at")        << "@SUM(A1)";
    }
    // clang-format on
    void textsNeverBecomeFormulas()
    {
        QFETCH(QString, street);
        auto c = TClassConnectionBase::CreateFor(&m_db->Database());
        c->SetSQL(QStringLiteral("update t_place set street=:s where id=4"));
        c->SetParamValue(street, QStringLiteral("s"));
        QVERIFY2(c->Execute() && c->Commit(), qPrintable(c->Errors().GetText()));
        m_frame->OpenList(false);
        TXlsxPeer peer;
        QCOMPARE(Export(true, peer), kRows.size());
        QCOMPARE(peer.Text("Sheet1", "C6"), street);
        QCOMPARE(peer.Cell("Sheet1", "C6").value("t").toString(), QStringLiteral("s"));
    }

    // Only a file is replaced: a folder, a pipe or a device under the name
    // is refused with the reason and stays what it was.
    void targetThatIsNotAFile_data() { NotAFile::AddRows(); }
    void targetThatIsNotAFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, what);
        QString why;
        if (!NotAFile::Make(kind, File(), &why))
            QSKIP(qPrintable(why));
        const QString before = NotAFile::Identity(File());
        QCOMPARE(TClassXLSGrid::ExportGrid(*m_frame, File(), -1, false, 1, 1, true), -1);
        QVERIFY2(TClassXLSGrid::LastError().contains(what + QStringLiteral(", а не файл")),
                 qPrintable(TClassXLSGrid::LastError()));
        QCOMPARE(NotAFile::Identity(File()), before);
    }

    // A disk that fills up: the earlier file stays, nothing is left beside
    // it, and the reason is the full disk with its folder.
    void fullDiskKeepsTheEarlierFile()
    {
        TFullDisk disk;
        QString why;
        if (!disk.Mount(&why, 256))
            QSKIP(qPrintable(why));
        auto c = TClassConnectionBase::CreateFor(&m_db->Database());
        c->SetSQL(QStringLiteral("insert into t_place values (:id, 'Город', :street, 1, '001')"));
        for (int id = 100; id < 3100; ++id) {
            c->SetParamValue(id, QStringLiteral("id"));
            c->SetParamValue(QUuid::createUuid().toString(QUuid::Id128).left(30), QStringLiteral("street"));
            QVERIFY2(c->Execute(), qPrintable(c->Errors().GetText()));
        }
        QVERIFY(c->Commit());
        m_frame->OpenList(false);
        const QString target = disk.File(QStringLiteral("grid.xlsx"));
        {
            QFile earlier(target);
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("the earlier export");
        }
        QVERIFY(disk.Fill(8192));
        QCOMPARE(TClassXLSGrid::ExportGrid(*m_frame, target, -1, false, 1, 1, true), -1);
        QVERIFY2(TClassXLSGrid::LastError().contains(QStringLiteral("Диск заполнен: нет свободного места в папке ") +
                                                     QDir::cleanPath(disk.Path())),
                 qPrintable(TClassXLSGrid::LastError()));
        QFile after(target);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("the earlier export"));
        QCOMPARE(QDir(disk.Path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral(".fill"), QStringLiteral("grid.xlsx")}));
    }

    // The frame's "Перенести в Excel  все" writes through the export and
    // opens the file.
    void frameCommand()
    {
        QString opened;
        TGridExport::TDocumentOpener previous = TGridExport::DocumentOpener();
        TGridExport::DocumentOpener() = [&opened](const QString &file) {
            opened = file;
            return true;
        };
        const QString chosen = m_db->Folder().File(QStringLiteral("Выгрузка.xlsx"));
        m_ui->Files.enqueue(chosen);
        m_frame->Commands().Action(TGridAction::ToExcelAll)->trigger();
        TGridExport::DocumentOpener() = previous;
        QCOMPARE(opened, chosen);
        TXlsxPeer peer;
        QVERIFY2(peer.Read(chosen), qPrintable(peer.Error));
        QCOMPARE(Ids(peer, 3).size(), kRows.size());
    }
};

QTEST_MAIN(TstClassXLSGrid)
#include "tst_ClassXLSGrid.moc"
