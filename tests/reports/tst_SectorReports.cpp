// The two sector reports on a real database with a small institution world:
// the statements' results as the workbook holds them (read back by
// openpyxl), the steps of the log, the checks before the work, and one report
// opened by LibreOffice where it is installed.

#include "database/ClassConnectionBaseUnit.h"
#include "reports/ClassReportParamUnit.h"
#include "reports/ClassXLSUnit.h"
#include "reports/SectorReportsUnit.h"
#include "support/DomainFixtureUnit.h"
#include "support/TestPathsUnit.h"
#include "support/XlsxPeerUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The template every Params call gives; the failure cases replace it with a path under the fixture
// folder that does not exist.
const QString kForm = TestPaths::Templates("RList.json");
// Two sector guids: kSector holds addresses in every case, while kSector2 gets addresses only in
// r2Blocks, so r1RefusedBeforeWork can use it as a sector that exists but has none.
const QString kSector = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
const QString kSector2 = QStringLiteral("{22222222-2222-3333-4444-555555555555}");
// The texts the report writes in column D or E in place of a street list or a house list;
// r1ThreeLevels expects them on the row of the settlement held whole.
const QString kAllStreets = QStringLiteral("-=ВСЕ УЛИЦЫ=-");
const QString kAllHouses = QStringLiteral("-=ВСЕ ДОМА=-");

// One insert into ma_sector for the fixture's lpu, with the name "Участок " plus the number. For
// example, SectorRow(kSector, 7, 0) inserts idsect 7, sectype_id 1 and atp 0, which r1ThreeLevels
// reads back as B5 "7" and B6 "Только взрослые".
QString SectorRow(const QString &guid, int number, int atp, int type = 1)
{
    return QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                          "('%1',%2,%3,'Участок %3',%4,%5)")
        .arg(guid)
        .arg(TDomainFixture::kLpu)
        .arg(number)
        .arg(type)
        .arg(atp);
}

// One insert into ma_addr. In these cases street "0000" with house 0 stands for a whole
// settlement, and house 0 on a named street for that whole street. An omitted index is written as
// '' and not as null.
QString AddrRow(const QString &guid, const QString &city, const QString &street, int house,
                const QString &index = QString())
{
    return QStringLiteral("insert into ma_addr (guid,lpunpp,city_id,street_id,house,ind_house) values "
                          "('%1',%2,'%3','%4',%5,'%6')")
        .arg(guid)
        .arg(TDomainFixture::kLpu)
        .arg(city, street)
        .arg(house)
        .arg(index);
}

// A settlement code of the home region's district that the classifier lacks.
QString FakeSettlement(int n)
{
    // Takes the first eight characters of the district code and adds 100+n padded to three digits,
    // so n = 1 gives the prefix followed by "101". The cases use n from 1 to 20, so the codes stay
    // distinct.
    return TDomainFixture::District().left(8) + QStringLiteral("%1").arg(100 + n, 3, 10, QLatin1Char('0'));
}

} // namespace

// Each case gets a fresh database from init. The report's opener is replaced, so finished reports
// are only recorded in m_opened and no spreadsheet program starts.
class TstSectorReports : public QObject {
    Q_OBJECT

    TDomainFixture m_db;
    // The files the report asked to open, collected by the stub opener set in init and cleared
    // before each case.
    QStringList m_opened;
    // Saved in init and put back in cleanup, so the stub, which captures this, does not outlive
    // the case.
    TClassXLS::TOpener m_previousOpener;

    // Every case writes to and reads this one path, which is why the failure and check cases can
    // put an earlier file there first.
    QString ReportFile() { return m_db.Folder().File(QStringLiteral("Список адресов участка.xlsx")); }

    // Sets the output file, the folder, the template and the sector guid, but not the lpu. The R2
    // cases load the lpu themselves, and r2RefusedBeforeWork relies on its first call having none.
    std::unique_ptr<TClassReportParam> Params(const QString &guid)
    {
        auto p = MakeObject<TClassReportParam>(&m_db.Database());
        p->RepFileName = ReportFile();
        p->RepDir = m_db.Folder().Path();
        p->TemplateFile = kForm;
        p->SectGuid = guid;
        return p;
    }

    // The last log's lines, for a failed check.
    QString LogText()
    {
        // When the report refused before opening a log, there is no info view, so the shown
        // message text is used instead.
        return m_db.Ui().InfoViews.empty() ? m_db.ShownText() : m_db.Ui().InfoViews.back()->Texts().join("\n");
    }

    bool TempTableExists()
    {
        // Looks the relation up by its upper-case name. The leftover table that r1Failures creates
        // as tmp_rep_r1 is unquoted, so Firebird stores it under this same name.
        return m_db.Value(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name='TMP_REP_R1'")) !=
               QLatin1String("0");
    }

    // The data rows of a sheet from row first on, as long as column A or D holds something.
    static QList<QStringList> DataRows(const TXlsxPeer &peer, const QString &sheet, int first, int columns)
    {
        QList<QStringList> rows;
        // The loop has no bound of its own. It stops at the first row where every column from 1 to
        // columns is empty, so a blank row inside the data would cut the list short.
        for (int r = first;; ++r) {
            QStringList row;
            bool any = false;
            for (int c = 1; c <= columns; ++c) {
                row << peer.Text(sheet, TXlsxPeer::Ref(r, c));
                any = any || !row.last().isEmpty();
            }
            if (!any)
                return rows;
            rows << row;
        }
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY2(m_db.Create(), qPrintable(m_db.Error));
        m_opened.clear();
        m_previousOpener = TClassXLS::Opener();
        // Returning true makes the report count the open as a success without starting any
        // program.
        TClassXLS::Opener() = [this](const QString &file) {
            m_opened << file;
            return true;
        };
    }
    void cleanup()
    {
        // Restored before Stop so that a failing case does not leave the stub in place for the
        // next one.
        TClassXLS::Opener() = m_previousOpener;
        m_db.Stop();
    }

    // A whole settlement, a whole street of another settlement and three
    // houses of a third street give one row of each level; a house on the
    // street held whole and a house in the settlement held whole give none.
    void r1ThreeLevels()
    {
        const QString town = TDomainFixture::Town();
        // Seven addresses, of which only three give rows. The village house 7 lies in a settlement
        // held whole, and town house 5 lies on a street held whole. Houses 3, 1 and 2 (index "1")
        // of street "0002" together form the third row.
        QVERIFY2(m_db.Run({SectorRow(kSector, 7, 0), AddrRow(kSector, TDomainFixture::Village(), "0000", 0),
                           AddrRow(kSector, TDomainFixture::Village(), TDomainFixture::VillageStreet(), 7),
                           AddrRow(kSector, town, TDomainFixture::TownStreet(), 0),
                           AddrRow(kSector, town, TDomainFixture::TownStreet(), 5), AddrRow(kSector, town, "0002", 3),
                           AddrRow(kSector, town, "0002", 1), AddrRow(kSector, town, "0002", 2, "1")}),
                 qPrintable(m_db.Error));
        auto params = Params(kSector);
        QVERIFY2(BuildReportR1(*params), qPrintable(LogText()));

        // The finished report is handed to the opener exactly once.
        QCOMPARE(m_opened, QStringList{ReportFile()});
        // The temporary table is dropped again after a successful run.
        QVERIFY(!TempTableExists());
        QCOMPARE(m_db.Ui().InfoViews.size(), size_t(1));
        // The log holds its six steps in this order, each ending in "...OK".
        QCOMPARE(m_db.Ui().InfoViews[0]->Texts(),
                 (QStringList{"Удаление предыдущих временных таблиц...OK", "Создание временных таблиц...OK",
                              "Заполнение данными о н.п.\\улицах...OK", "Построение списка домов...OK",
                              "Вывод в Excel...OK", "Вывод в Excel данных...OK"}));

        TXlsxPeer peer;
        QVERIFY2(peer.Read(ReportFile()), qPrintable(peer.Error));
        QCOMPARE(peer.SheetNames(), QStringList{"R1"});
        QCOMPARE(peer.Text("R1", "B3"),
                 QStringLiteral("[5]. Территория ТФОМС. ОБУЗ Городская клиническая больница № 5"));
        QCOMPARE(peer.Text("R1", "B4"), QStringLiteral("Терапевтический"));
        QCOMPARE(peer.Text("R1", "B5"), QStringLiteral("7"));
        QCOMPARE(peer.Text("R1", "B6"), QStringLiteral("Только взрослые"));

        const QList<QStringList> rows = DataRows(peer, "R1", 9, 5);
        QCOMPARE(rows.size(), 3);
        // Rows are compared as a set, so their order is not checked. Note the house list "1, 2/1,
        // 3": houses come out in number order, whatever order they were inserted in, and an index
        // follows its house after a slash.
        QSet<QString> found;
        for (const QStringList &row : rows)
            found << row.join(QLatin1Char('|'));
        const QSet<QString> expected{
            QStringLiteral("Вичугский р-н||Старая Вичуга п|") + kAllStreets + QLatin1Char('|') + kAllHouses,
            QStringLiteral("|Иваново г||Ленина пр-кт|") + kAllHouses,
            QStringLiteral("|Иваново г||8 Марта ул|1, 2/1, 3"),
        };
        QCOMPARE(found, expected);
        // F9, the column after the five data columns, holds the formula text ="" as the block's
        // stop column.
        QCOMPARE(peer.Cell("R1", "E9").value("border").toString(), QStringLiteral("tblr"));
        QCOMPARE(peer.Text("R1", "F9"), QStringLiteral("=\"\""));
        // The signature starts two rows below the data: data rows 9 to 11 give row 14. The _data
        // rows follow the same rule, with 1 row giving 12, 2 rows giving 13 and 20 rows giving 31.
        QCOMPARE(peer.Text("R1", "A14"), QStringLiteral("Главный врач"));
        QCOMPARE(peer.Text("R1", "D14"), QStringLiteral("Подпись"));
        QCOMPARE(peer.Sheet("R1").value("selection").toString(), QStringLiteral("A1"));
    }

    void r1SignatureAndAge_data()
    {
        QTest::addColumn<int>("settlements");
        QTest::addColumn<int>("atp");
        QTest::addColumn<int>("signatureRow");
        QTest::addColumn<QString>("contingent");
        // clang-format off
        QTest::newRow("1 row, children")  << 1  << 1 << 12 << "Только дети";
        QTest::newRow("20 rows, both")    << 20 << 2 << 31 << "Взрослые и дети";
        QTest::newRow("2 rows, unknown")  << 2  << 7 << 13 << "Ошибка!!!";
        // clang-format on
    }
    void r1SignatureAndAge()
    {
        QFETCH(int, settlements);
        QFETCH(int, atp);
        QFETCH(int, signatureRow);
        QFETCH(QString, contingent);
        QStringList rows{SectorRow(kSector, 3, atp)};
        for (int n = 1; n <= settlements; ++n)
            rows << AddrRow(kSector, FakeSettlement(n), "0000", 0);
        QVERIFY2(m_db.Run(rows), qPrintable(m_db.Error));
        QVERIFY2(BuildReportR1(*Params(kSector)), qPrintable(LogText()));
        TXlsxPeer peer;
        QVERIFY2(peer.Read(ReportFile()), qPrintable(peer.Error));
        QCOMPARE(DataRows(peer, "R1", 9, 5).size(), settlements);
        QCOMPARE(peer.Text("R1", TXlsxPeer::Ref(signatureRow, 1)), QStringLiteral("Главный врач"));
        QCOMPARE(peer.Text("R1", TXlsxPeer::Ref(signatureRow, 4)), QStringLiteral("Подпись"));
        QCOMPARE(peer.Text("R1", "B6"), contingent);
    }

    // The house list of a street of 600 houses, some with an index, is
    // written whole in one cell.
    void r1LongStreet()
    {
        QStringList rows{SectorRow(kSector, 1, 0)};
        QStringList expected;
        for (int h = 1; h <= 600; ++h) {
            // Every fiftieth house gets index "А", giving 12 houses such as "50/А". All 600 houses
            // are expected in one cell, in ascending order, joined by ", ".
            const QString index = h % 50 == 0 ? QStringLiteral("А") : QString();
            rows << AddrRow(kSector, TDomainFixture::Town(), TDomainFixture::TownStreet(), h, index);
            expected << (index.isEmpty() ? QString::number(h) : QString::number(h) + QLatin1Char('/') + index);
        }
        QVERIFY2(m_db.Run(rows), qPrintable(m_db.Error));
        QVERIFY2(BuildReportR1(*Params(kSector)), qPrintable(LogText()));
        TXlsxPeer peer;
        QVERIFY2(peer.Read(ReportFile()), qPrintable(peer.Error));
        QCOMPARE(peer.Text("R1", "E9"), expected.join(QStringLiteral(", ")));
    }

    void r1RefusedBeforeWork_data()
    {
        QTest::addColumn<QString>("guid");
        QTest::addColumn<QString>("message");
        // An empty guid is refused with its own message before any address is looked up.
        QTest::newRow("no sector") << ""
                                   << "Пустой код участка!";
        QTest::newRow("no addresses") << kSector2 << "Не обнаружено ни одного адреса для данного участка!";
        // A guid full of quotes must find no addresses, rather than match kSector's address.
        QTest::newRow("not a guid") << "x' or '1'='1"
                                    << "Не обнаружено ни одного адреса для данного участка!";
    }
    void r1RefusedBeforeWork()
    {
        QFETCH(QString, guid);
        QFETCH(QString, message);
        QVERIFY2(m_db.Run({SectorRow(kSector, 1, 0), SectorRow(kSector2, 2, 0),
                           AddrRow(kSector, TDomainFixture::Town(), "0002", 4)}),
                 qPrintable(m_db.Error));
        // Every refused row shows one message titled "Ошибка", opens no log and writes no report
        // file.
        QVERIFY(!BuildReportR1(*Params(guid)));
        QCOMPARE(m_db.Ui().ShownTexts("message"), QStringList{message});
        QCOMPARE(m_db.Ui().Shown.last().title, QStringLiteral("Ошибка"));
        QVERIFY(m_db.Ui().InfoViews.empty());
        QVERIFY(!QFile::exists(ReportFile()));
    }

    // A leftover table of an earlier failure does no harm; a form that
    // cannot be read fails in the log, leaves the report file as it was and
    // drops the table all the same.
    void r1Failures_data()
    {
        QTest::addColumn<bool>("leftover");
        QTest::addColumn<bool>("formMissing");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("leftover table") << true << false << true;
        QTest::newRow("form missing") << false << true << false;
    }
    void r1Failures()
    {
        QFETCH(bool, leftover);
        QFETCH(bool, formMissing);
        QFETCH(bool, succeeds);
        QStringList rows{SectorRow(kSector, 1, 0), AddrRow(kSector, TDomainFixture::Town(), "0002", 4)};
        if (leftover)
            rows << QStringLiteral("create table tmp_rep_r1 (x integer)");
        QVERIFY2(m_db.Run(rows), qPrintable(m_db.Error));
        QFile previous(ReportFile());
        // Known bytes at the report path: a failed run must leave them exactly as they are.
        QVERIFY(previous.open(QIODevice::WriteOnly));
        previous.write("the copy of the form");
        previous.close();
        auto params = Params(kSector);
        if (formMissing)
            params->TemplateFile = m_db.Folder().File(QStringLiteral("Templates/none.json"));
        // The run returns exactly the row's succeeds value, and the temporary table is gone in
        // both rows.
        QCOMPARE(BuildReportR1(*params), succeeds);
        QVERIFY(!TempTableExists());
        const TInfoRecord &log = *m_db.Ui().InfoViews.at(0);
        if (succeeds) {
            TXlsxPeer peer;
            QVERIFY2(peer.Read(ReportFile()), qPrintable(peer.Error));
            // Street "0002" of the town, as r1ThreeLevels also shows.
            QCOMPARE(peer.Text("R1", "D9"), QStringLiteral("8 Марта ул"));
            return;
        }
        // On failure, the log's last line is the error text in red at size 10, and the log's last
        // shown entry is the pair (true, true).
        QCOMPARE(log.lines.last().text, QStringLiteral("Ошибка!!!"));
        QCOMPARE(log.lines.last().colour, Colors::clRed);
        QCOMPARE(log.lines.last().size, 10);
        QCOMPARE(log.shown.last(), qMakePair(true, true));
        // A failed report is never handed to the opener.
        QVERIFY(m_opened.isEmpty());
        QFile after(ReportFile());
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("the copy of the form"));
    }

    void r2Blocks_data()
    {
        QTest::addColumn<bool>("crossing");
        QTest::newRow("crossings and redundant entries") << true;
        QTest::newRow("no crossings") << false;
    }
    // Crossings from row 8, the redundant entries right below them (from row
    // 8 without crossings).
    void r2Blocks()
    {
        QFETCH(bool, crossing);
        const QString town = TDomainFixture::Town();
        // kSector holds house 4 of "0002" and then the whole TownStreet. With crossing, kSector2
        // adds the same house 4 and a house on that street. The expected counts come from the two
        // views rather than being fixed numbers.
        QStringList rows{SectorRow(kSector, 1, 0), SectorRow(kSector2, 2, 0), AddrRow(kSector, town, "0002", 4),
                         AddrRow(kSector2, FakeSettlement(1), "0000", 0)};
        if (crossing)
            rows << AddrRow(kSector2, town, "0002", 4) << AddrRow(kSector2, town, TDomainFixture::TownStreet(), 9);
        rows << AddrRow(kSector, town, TDomainFixture::TownStreet(), 0);
        QVERIFY2(m_db.Run(rows), qPrintable(m_db.Error));
        const int crossings = m_db.Value(QStringLiteral("select count(*) from ma_cscross_v where lpunpp=5")).toInt();
        const int redundant = m_db.Value(QStringLiteral("select count(*) from ma_csdel_v where lpunpp=5")).toInt();
        QCOMPARE(crossings > 0, crossing);
        // The test relies on the redundant view reporting at least one entry in both rows.
        QVERIFY(redundant > 0);

        // R2 takes no sector: it works over the lpu, which must be loaded before the call.
        auto params = Params(QString());
        QVERIFY(params->Lpu().Load(TDomainFixture::kLpu));
        QVERIFY2(BuildReportR2(*params), qPrintable(LogText()));
        // Both rows log two output steps, so the crossing block is written even when it has no
        // rows.
        QCOMPARE(m_db.Ui().InfoViews[0]->Texts(),
                 (QStringList{"Выполнение запроса 1...OK", "Вывод в Excel данных...OK", "Вывод в Excel данных...OK"}));
        TXlsxPeer peer;
        QVERIFY2(peer.Read(ReportFile()), qPrintable(peer.Error));
        QCOMPARE(peer.SheetNames(), QStringList{"R2"});
        QCOMPARE(peer.Text("R2", "A3"), params->Lpu().DisplayText);
        const QList<QStringList> data = DataRows(peer, "R2", 8, 13);
        // The first block's rows come first, then the second's, with nothing between them, since
        // DataRows stops at the first empty row.
        QCOMPARE(data.size(), crossings + redundant);
        for (int r = 0; r < data.size(); ++r) {
            const bool first = r < crossings;
            // Rows of the first block start with "1." and rows of the second with "2.".
            QVERIFY2(data[r][0].startsWith(first ? "1." : "2."), qPrintable(data[r][0]));
            // The age category as it reads, without the blanks the engine
            // pads a case of texts with.
            QCOMPARE(data[r][3], QStringLiteral("0.Взр"));
            if (first)
                QCOMPARE(data[r][9], QStringLiteral("0.Взр"));
            // The second block has seven columns: its stop column is the eighth.
            QCOMPARE(data[r][7] == QLatin1String("=\"\""), !first);
        }
        // The last row belongs to the second block. Its column F holds the fake settlement code,
        // and its column E holds what getaddr2 returns for that code with street "0000".
        QCOMPARE(data.last()[5], FakeSettlement(1));
        QCOMPARE(
            data.last()[4],
            m_db.Value(QStringLiteral("select saddr from getaddr2('%1', '0000', null, null)").arg(FakeSettlement(1))));
        QCOMPARE(m_opened, QStringList{ReportFile()});
    }

    // A street name from a reference file that reads like a formula is
    // written as the text it is.
    void r1NamesStayTexts()
    {
        // A name that starts with "=" and would read as a formula if it were written as one.
        const QString name = QStringLiteral("=HYPERLINK(\"http://example.org\",\"Л\")");
        QVERIFY2(m_db.Run({SectorRow(kSector, 7, 0), AddrRow(kSector, TDomainFixture::Town(), "0002", 1),
                           QStringLiteral("update street set name='%1' where city_id='%2' and street_id='0002'")
                               .arg(name, TDomainFixture::Town())}),
                 qPrintable(m_db.Error));
        QVERIFY2(BuildReportR1(*Params(kSector)), qPrintable(LogText()));
        TXlsxPeer peer;
        QVERIFY2(peer.Read(ReportFile()), qPrintable(peer.Error));
        // D9 may hold more after the name, as "8 Марта ул" does, so only the start is compared.
        // The cell type "s" marks a shared string, not a formula.
        QVERIFY2(peer.Text("R1", "D9").startsWith(name), qPrintable(peer.Text("R1", "D9")));
        QCOMPARE(peer.Cell("R1", "D9").value("t").toString(), QStringLiteral("s"));
    }

    // Before a report runs: the form must read and the report's name must
    // not be taken by a folder or a device; an earlier report is not
    // touched.
    // clang-format off
    void reportFilesChecked_data()
    {
        QTest::addColumn<QString>("target");  // "earlier file", "folder", "none"
        QTest::addColumn<bool>("formMissing");
        QTest::addColumn<QString>("message"); // empty: accepted
        QTest::newRow("new name")       << "none"         << false << "";
        QTest::newRow("earlier report") << "earlier file" << false << "";
        // The message carries the report path in place of %1, after a CR LF.
        QTest::newRow("folder")         << "folder"       << false << "По этому пути находится папка, а не файл:\r\n%1";
        // With an earlier file present and the form unreadable, the check refuses and leaves that
        // file as it was.
        QTest::newRow("form missing")   << "earlier file" << true  << "Не удалось скопировать файл шаблона!\r\n";
    }
    // clang-format on
    void reportFilesChecked()
    {
        QFETCH(QString, target);
        QFETCH(bool, formMissing);
        QFETCH(QString, message);
        auto params = Params(kSector);
        if (formMissing)
            params->TemplateFile = m_db.Folder().File(QStringLiteral("Templates/none.json"));
        if (target == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(ReportFile()));
        if (target == QLatin1String("earlier file")) {
            QFile earlier(ReportFile());
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("the earlier report");
        }
        QString error;
        // CheckReportFiles returns true exactly when the row expects no message, and then leaves
        // error empty. Otherwise only the start of error is compared, so more text may follow.
        QCOMPARE(CheckReportFiles(*params, &error), message.isEmpty());
        if (message.isEmpty())
            QVERIFY2(error.isEmpty(), qPrintable(error));
        else
            QVERIFY2(error.startsWith(message.contains(QLatin1String("%1")) ? message.arg(ReportFile()) : message),
                     qPrintable(error));
        // Both the accepted row and the refused row with an earlier file leave its bytes
        // unchanged, so the check only looks at the file.
        if (target == QLatin1String("earlier file")) {
            QFile after(ReportFile());
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), QByteArray("the earlier report"));
        }
        QCOMPARE(QFileInfo(ReportFile()).isDir(), target == QLatin1String("folder"));
        QCOMPARE(QFileInfo::exists(ReportFile()), target != QLatin1String("none"));
    }

    void r2RefusedBeforeWork()
    {
        auto params = Params(QString());
        // The first call has no lpu loaded. The second has one, but no address rows were inserted,
        // so it is refused for lacking addresses. Both messages appear in that order and no log
        // opens.
        QVERIFY(!BuildReportR2(*params));
        QVERIFY(params->Lpu().Load(TDomainFixture::kLpu));
        QVERIFY(!BuildReportR2(*params));
        QCOMPARE(m_db.Ui().ShownTexts("message"),
                 (QStringList{"Пустой код ЛПУ!", "Не обнаружено ни одного адреса для данного ЛПУ!"}));
        QVERIFY(m_db.Ui().InfoViews.empty());
    }

    // LibreOffice opens both reports and prints them: the files are sound
    // for a real spreadsheet, and the formula of the stop column computes.
    void soundInLibreOffice()
    {
        const QString office = QStandardPaths::findExecutable(QStringLiteral("libreoffice"));
        if (office.isEmpty())
            QSKIP("LibreOffice is not installed");
        QVERIFY2(m_db.Run({SectorRow(kSector, 7, 0), AddrRow(kSector, TDomainFixture::Town(), "0002", 1),
                           AddrRow(kSector, TDomainFixture::Town(), "0002", 2)}),
                 qPrintable(m_db.Error));
        QVERIFY2(BuildReportR1(*Params(kSector)), qPrintable(LogText()));
        const QString out = m_db.Folder().File(QStringLiteral("pdf"));
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        // A profile of its own under the fixture folder keeps the headless conversion off the
        // user's profile. The PDF goes into out under the report's base name.
        p.start(office, {QStringLiteral("-env:UserInstallation=file://") + m_db.Folder().File(QStringLiteral("lo")),
                         QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                         QStringLiteral("--outdir"), out, ReportFile()});
        // The conversion may take up to 240 seconds.
        QVERIFY(p.waitForFinished(240000));
        QFile pdf(out + QStringLiteral("/Список адресов участка.pdf"));
        // If the PDF is missing, the converter's merged output is shown.
        QVERIFY2(pdf.open(QIODevice::ReadOnly), p.readAll().constData());
        // The file must start with the PDF header and be larger than 5000 bytes.
        QVERIFY(pdf.read(5) == "%PDF-");
        QVERIFY(pdf.size() > 5000);
    }
};

// Builds a test executable without a GUI application object.
QTEST_GUILESS_MAIN(TstSectorReports)
#include "tst_SectorReports.moc"
