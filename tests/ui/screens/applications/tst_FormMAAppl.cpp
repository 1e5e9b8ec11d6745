// The application list on a real database: opening it for an institution,
// every filter field and the quick search as a table of cases, the group
// changes through the marks (a thousand of them at once), and the column
// widths kept between showings.

#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "support/DomainFixtureUnit.h"
#include "support/ExchangePeersUnit.h"
#include "support/KeyboardUnit.h"
#include "support/MnemonicsUnit.h"
#include "support/ModalDriverUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameButtonMenuUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"
#include "ui/framework/period/FrameSelectDatePeriodUnit.h"
#include "ui/screens/applications/FormMAApplUnit.h"
#include "ui/screens/registries/FormSectorReestrUnit.h"
#include "ui/screens/selectors/FrameSelectSecTypeM2Unit.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest>
#include <functional>

namespace {

// Puts n, zero-padded to 12 digits, in the last group, e.g. Guid(7) gives
// "{00000000-0000-0000-0000-000000000007}". Shown recovers n with mid(25, 12), so the prefix
// length must stay the same.
QString Guid(int n)
{
    return QStringLiteral("{00000000-0000-0000-0000-%1}").arg(n, 12, 10, QLatin1Char('0'));
}

// n, status, rtype, file, date, type, number, note, surname, name, policy.
QString Appl(int n, int status, int rtype, const QString &file, const QString &date, const QString &type,
             const QString &number, const QString &note, const QString &fam, const QString &im, const QString &policy,
             int lpu = 5)
{
    // file, type, number and note are pasted into the SQL as given. Callers therefore pass "null"
    // or a quoted literal such as "'APPL_1.ZIP'", with inner apostrophes doubled as in
    // "Д''АРТАНЬЯН". n is used both in the guid and as n_at. The first arg call fills %1 to %9,
    // and the second fills the four placeholders left, %10 to %13.
    return QStringLiteral("insert into ma_appl (guid,lpunpp,rtype,vpolis,spolis,npolis,fam,im,ot,w,dr,n_at,d_at,status,"
                          "filename,sectype_id,idsect,cmt) values ('%1',%2,%3,1,'ЛР','%4','%5','%6','',1,'1980-01-01',"
                          "'%7','%8',%9,%10,%11,%12,%13)")
        .arg(Guid(n), QString::number(lpu), QString::number(rtype), policy, fam, im, QString::number(n), date,
             QString::number(status))
        .arg(file, type, number, note);
}

} // namespace

// Tests for TFormMAAppl on the fixture database. Institution 5 has sectors 7 and 3, and its
// applications are seeded per test with Appl. Each test shows the list modally through WithList.
class TestFormMAAppl : public QObject {
    Q_OBJECT

    TDomainFixture m_fx;
    // Created per test and handed to each form, so widths saved on closing are read back by the
    // next showing in columnWidths.
    std::unique_ptr<TClassMainSettings> m_settings;
    std::unique_ptr<TClassLpu> m_lpu;

    // The numbers of the applications the list shows, in ascending order.
    static QString Shown(TFormMAAppl &form)
    {
        // Fetches every record first so that rows past the first batch are counted. It then reads
        // n back out of each guid and sorts ascending. For applications 4 and 1 it returns "1,4",
        // and for none it returns "".
        QList<int> numbers;
        const int column = form.FrGrid->FindColumn(QStringLiteral("guid"));
        form.FrGrid->Commands().TBFetchAllClick();
        for (int r = 0; r < form.FrGrid->Model()->rowCount(); ++r)
            numbers << form.FrGrid->Model()->index(r, column).data().toString().mid(25, 12).toInt();
        std::sort(numbers.begin(), numbers.end());
        QStringList texts;
        for (const int n : numbers)
            texts << QString::number(n);
        return texts.join(QLatin1Char(','));
    }

    // Shows the list of institution 5 and runs work inside it, then closes it.
    void WithList(const std::function<void(TFormMAAppl &)> &work)
    {
        // The form is shown with exec. The driver runs work once the form is up and then closes
        // it, which lets exec return. The 20000 ms limit leaves room for long work such as the
        // thousand-row changes.
        auto form = MakeObject<TFormMAAppl>();
        form->SetData(&m_fx.Database());
        form->Lpu().Assign(m_lpu.get());
        form->Settings = m_settings.get();
        TModalDriver driver(20000);
        driver.Then([&](QWidget *) {
            work(*form);
            form->ActionClose->trigger();
        });
        form->exec();
        QVERIFY(!driver.TimedOut);
    }

private Q_SLOTS:
    void init()
    {
        // Institution 5 gets two sectors: number 7 of type 1, and children's number 3 of type 2.
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        QVERIFY2(m_fx.Run({QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                                          "('{AAAAAAAA-0000-0000-0000-000000000007}',5,7,'СЕДЬМОЙ',1,0)"),
                           QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) values "
                                          "('{AAAAAAAA-0000-0000-0000-000000000003}',5,3,'ДЕТСКИЙ',2,1)")}),
                 qPrintable(m_fx.Error));
        m_settings = std::make_unique<TClassMainSettings>();
        m_lpu = MakeObject<TClassLpu>(&m_fx.Database());
        m_lpu->SetQueryIndex(1);
        QVERIFY(m_lpu->Load(TDomainFixture::kLpu));
    }
    void cleanup()
    {
        m_lpu.reset();
        m_settings.reset();
        m_fx.Stop();
    }

    // clang-format off
    void filters_data()
    {
        // filter holds semicolon-separated steps "field:value" applied in order; shown is the
        // expected result of Shown after F7.
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("shown");
        // Application 5 belongs to institution 12, so it never appears. "status:1" gives 1 and 3,
        // the two with status 0. "presence:2" gives 4, whose sector 99 is not among the seeded 7
        // and 3. "number:7" gives only 1, because 5 is outside the institution.
        QTest::newRow("nothing")                  << ""                         << "1,2,3,4";
        QTest::newRow("unprocessed")              << "status:1"                 << "1,3";
        QTest::newRow("sent to a file")           << "status:2"                 << "2,4";
        QTest::newRow("detachments")              << "type:2"                   << "3";
        QTest::newRow("file, any case")           << "file:appl_2.zip"          << "4";
        QTest::newRow("file with an apostrophe")  << "file:o'x.zip"             << "";
        QTest::newRow("June")                     << "period:2024-06-01"        << "1,4";
        QTest::newRow("sector type")              << "sectype:1"                << "1,4";
        QTest::newRow("sector number")            << "number:7"                 << "1";
        QTest::newRow("note with percent")        << "note:50%"                 << "1";
        // No note contains "_", so any match would mean the underscore was taken as a wildcard.
        QTest::newRow("underscore is no joker")   << "note:_"                   << "";
        QTest::newRow("no sector given")          << "presence:1"               << "3";
        QTest::newRow("sector not in registry")   << "presence:2"               << "4";
        // The data is upper case and the typed text lower case: "иван" finds ИВАНОВ and ИВАНОВА.
        QTest::newRow("surname")                  << "quick:0:иван"             << "1,4";
        QTest::newRow("surname and name")         << "quick:0:иванов иван"      << "1";
        QTest::newRow("surname with apostrophe")  << "quick:0:д'арт"            << "2";
        QTest::newRow("a digit typed in a name")  << "quick:0:петр1 ан"         << "3";
        QTest::newRow("apostrophe and a digit")   << "quick:0:д'арт5 ш"         << "2";
        QTest::newRow("policy number")            << "quick:1:333"              << "3";
        QTest::newRow("application date")         << "quick:2:30.04.2024"       << "3";
        QTest::newRow("unprocessed Petrova")      << "status:1;quick:0:петр"    << "3";
        QTest::newRow("June, unprocessed, type 1")<< "period:2024-06-01;status:1;sectype:1" << "1";
    }
    // clang-format on
    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QString, shown);
        // Five applications with status 0 or 1, types 1 and 2, dates in April to June, sectors 7,
        // 3, 99 or none. The notes are one with "50%", one other and nulls.
        QVERIFY2(m_fx.Run({
                     Appl(1, 0, 1, "null", "2024-06-01", "1", "7", "'по справке 50%'", "ИВАНОВ", "ИВАН", "111"),
                     Appl(2, 1, 1, "'APPL_1.ZIP'", "2024-05-15", "2", "3", "null", "Д''АРТАНЬЯН", "ШАРЛЬ", "222"),
                     Appl(3, 0, 2, "null", "2024-04-30", "null", "null", "'ошибка'", "ПЕТРОВА", "АННА", "333"),
                     Appl(4, 1, 1, "'appl_2.zip'", "2024-06-10", "1", "99", "null", "ИВАНОВА", "МАРИЯ", "444"),
                     Appl(5, 0, 1, "null", "2024-06-01", "1", "7", "null", "ИВАНОВ", "ИВАН", "555", 12),
                 }),
                 qPrintable(m_fx.Error));
        QString seen;
        QString cleared;
        WithList([&](TFormMAAppl &form) {
            // value is everything after the first colon, so "quick:0:иван" gives "0:иван", which
            // is split again into the search field index and the typed text.
            for (const QString &step : filter.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QString what = step.section(QLatin1Char(':'), 0, 0);
                const QString value = step.section(QLatin1Char(':'), 1);
                if (what == QLatin1String("status"))
                    form.AF_FrStatus->SetItemIndex(value.toInt());
                else if (what == QLatin1String("type"))
                    form.AF_FrType->SetItemIndex(value.toInt());
                else if (what == QLatin1String("file"))
                    form.AF_FrFile->SetText(value);
                else if (what == QLatin1String("period")) {
                    const QDate begin = QDate::fromString(value, Qt::ISODate);
                    // SetPeriod takes the end date first. For 2024-06-01 it gets 2024-06-30 and
                    // 2024-06-01, which covers applications 1 and 4.
                    form.AF_FrDate->SetPeriod(begin.addMonths(1).addDays(-1), begin);
                } else if (what == QLatin1String("sectype")) {
                    form.AF_FrSecType->SetItemIndex(value.toInt());
                    form.AF_FrSecType->ComboBoxFrameChange();
                } else if (what == QLatin1String("number"))
                    form.AF_FrSectNum->SetText(value);
                else if (what == QLatin1String("note"))
                    form.AF_FrNote->SetText(value);
                else if (what == QLatin1String("presence"))
                    form.AF_FrSectPresence->SetItemIndex(value.toInt());
                else if (what == QLatin1String("quick")) {
                    // The search field is chosen, then the text is typed key by key into the
                    // focused edit, as a user would type it.
                    form.FrFilter->CBFind->setCurrentIndex(value.section(QLatin1Char(':'), 0, 0).toInt());
                    form.FrFilter->EditFind->setFocus();
                    TKeyboard::Type(form.FrFilter->EditFind, value.section(QLatin1Char(':'), 1));
                }
            }
            // The filters take effect only on refresh. Clearing afterwards must empty every field
            // and bring back the full list.
            form.ActionFilterRefresh->trigger(); // F7
            seen = Shown(form);
            form.ActionFilterClear->trigger(); // F6
            cleared = Shown(form);
            QVERIFY(form.AF_FrFile->Text().isEmpty() && form.AF_FrDate->IsEmpty() &&
                    form.AF_FrStatus->GetItemIndex() <= 0 && form.AF_FrSecType->GetItemIndex() <= 0 &&
                    form.FrFilter->EditFind->text().isEmpty());
        });
        // No message may be shown in any case, including the texts with apostrophes.
        QVERIFY2(m_fx.Ui().ShownTexts().isEmpty(), qPrintable(m_fx.ShownText()));
        QCOMPARE(seen, shown);
        QCOMPARE(cleared, QStringLiteral("1,2,3,4"));
    }

    // The operations menu: every item has its letter, none twice, the texts
    // read as they always have; Alt+О opens it and a letter runs an item.
    void operationsByTheirLetters()
    {
        QVERIFY2(m_fx.Run({Appl(1, 0, 1, "null", "2024-06-01", "1", "7", "null", "ИВАНОВ", "ИВАН", "111")}),
                 qPrintable(m_fx.Error));
        QStringList marked;
        QString button;
        bool opened = false;
        WithList([&](TFormMAAppl &form) {
            button = form.FrButtonOper->SBOper->text();
            // Texts of the operations popup with their mnemonic markers; Plain and Letter strip or
            // extract the marker.
            marked = Mnemonics::Texts(*form.FrButtonOper->FramePM);
            form.FrGrid->Grid()->setFocus();
            // true presses the letter with Alt, which opens the popup from the grid.
            Mnemonics::Press(&form, QChar(u'о'), true);
            QTRY_VERIFY(form.FrButtonOper->FramePM->isVisible());
            opened = true;
            // "Пометить как необработанные": its question, answered no.
            Mnemonics::Press(form.FrButtonOper->FramePM, QChar(u'н'), false);
            // Waits until the item's question has been shown.
            QTRY_VERIFY(!m_fx.Ui().Shown.isEmpty());
        });
        QVERIFY(opened);
        QCOMPARE(Mnemonics::Plain(button), QStringLiteral("Операции"));
        QCOMPARE(Mnemonics::Letter(button), QChar(u'О'));
        QCOMPARE(Mnemonics::Plain(marked),
                 QStringList(
                     {"Пометить как необработанные", "Пометить как обработанные", "Проставить участок для выделенных",
                      "Сменить дату заявления у выделенных", "Сменить тип заявки на \"Открепление\" у выделенных",
                      "Отгрузить заявления в файл для слияния (не в ФОМС!)",
                      "Загрузить данные по заявлениям из файла слияния", "Выгрузить в файл для отправки в ФОМС"}));
        // Any faults Mnemonics finds in the item texts fail the test, listed one per line.
        const QStringList faults = Mnemonics::Faults(marked);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // The first shown message is the question of the item run by its letter.
        QVERIFY2(m_fx.Ui().Shown.value(0).text.startsWith(
                     QStringLiteral("Выбранные записи будут помечены как\r\nнеобработанные.")),
                 qPrintable(m_fx.ShownText()));
    }

    // The longest period the date field shows stands whole in it, however
    // narrow the window is made.
    void applicationDateShowsAWholePeriod()
    {
        QString shown;
        int needed = 0;
        int room = 0;
        WithList([&](TFormMAAppl &form) {
            // End date first, as in filters; the form shows "с 01.12.2026 по 31.12.2026".
            form.AF_FrDate->SetPeriod(QDate(2026, 12, 31), QDate(2026, 12, 1));
            form.resize(200, 200);
            // Waits until the resize has really narrowed the window before measuring.
            QTRY_VERIFY(form.width() < 1180);
            QLineEdit *edit = form.AF_FrDate->EditFrame;
            shown = edit->text();
            needed = edit->fontMetrics().horizontalAdvance(shown);
            // The edit keeps a margin of 2 each side of its text.
            const QMargins margins = edit->textMargins();
            // Room left for text: the contents width less 2 + 2 and the edit's own text margins.
            // The check then requires the text's advance to fit within it.
            room = edit->contentsRect().width() - 4 - margins.left() - margins.right();
        });
        QCOMPARE(shown, QStringLiteral("с 01.12.2026 по 31.12.2026"));
        QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1 > %2").arg(needed).arg(room)));
    }

    // A thousand marked applications become processed by one change, and
    // unprocessed again; the user is told the counts.
    void groupOfAThousand()
    {
        QStringList rows;
        for (int n = 1; n <= 1000; ++n)
            rows << Appl(n, 0, 1, "null", "2024-06-01", "1", "7", "null", "ИВАНОВ", "ИВАН", QString::number(n));
        QVERIFY2(m_fx.Run(rows), qPrintable(m_fx.Error));
        // Replies in order: Yes to the mark-processed question, Ok to its counts, then the same
        // two for mark-unprocessed.
        m_fx.Ui().Answers << mrYes << mrOk << mrYes << mrOk;
        WithList([&](TFormMAAppl &form) {
            form.FrGrid->Commands().ActionSelectAllExecute();
            // All 1000 are selected, which proves the fetch went past the first batch.
            QCOMPARE(form.FrGrid->SelectedCount(), 1000);
            form.NMarkProcessed->trigger();
            // Checked inside the list, between the two changes.
            QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_appl where status=1")), QStringLiteral("1000"));
            form.FrGrid->Commands().ActionSelectAllExecute();
            form.NMarkUnprocessed->trigger();
        });
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_appl where status=0")), QStringLiteral("1000"));
        const QVector<TShownItem> &shown = m_fx.Ui().Shown;
        // Two questions and two count reports. The second message reports the first change, with
        // three labelled counts joined by "\r\n".
        QCOMPARE(shown.size(), 4);
        QVERIFY2(shown.at(0).text.contains(QStringLiteral("Выбрано заявлений: 1000")), qPrintable(shown.at(0).text));
        QCOMPARE(shown.at(1).text, QStringLiteral("Выделено записей:  1000\r\nПомечено записей:  1000\r\n"
                                                  "Отклонено записей: 0"));
        QCOMPARE(shown.at(1).title, QStringLiteral("Информация"));
    }

    // clang-format off
    void exportsFromTheList_data()
    {
        QTest::addColumn<bool>("forTheFund"); // the fund's file, else the merge file
        QTest::addColumn<QString>("archive");
        QTest::newRow("for the fund") << true  << "для фонда.zip";
        QTest::newRow("merge file")   << false << "слияние.zip";
    }
    // clang-format on
    // Both export items write their archive and mark the new applications
    // sent in it; the list filters again at once.
    void exportsFromTheList()
    {
        QFETCH(bool, forTheFund);
        QFETCH(QString, archive);
        // Schemas go into the fixture's folder before either export writes its archive.
        QVERIFY(ExchangePeers::InstallSchemas(m_fx.Folder().Path()));
        QVERIFY(m_fx.Run({Appl(1, 0, 1, "null", "2024-06-01", "1", "7", "null", "ИВАНОВ", "ИВАН", "1")}));
        const QString path = m_fx.Folder().File(archive);
        // The queued path answers the form's request for a file to write.
        m_fx.Ui().Files.enqueue(path);
        QString before;
        QString after;
        WithList([&](TFormMAAppl &form) {
            const int column = form.FrGrid->FindColumn(QStringLiteral("filename"));
            // Row 0 is read before and after through the same grid. The new application has no
            // file at first and shows the archive name afterwards, because the list filters again.
            before = form.FrGrid->Model()->index(0, column).data().toString();
            (forTheFund ? form.NUploadFoms : form.NUploadMerge)->trigger();
            after = form.FrGrid->Model()->index(0, column).data().toString();
        });
        QVERIFY2(QFile::exists(path), qPrintable(m_fx.ShownText()));
        // The stored filename is the archive's name alone, with the status set to 1.
        QCOMPARE(m_fx.Value(QStringLiteral("select status||'|'||filename from ma_appl")), "1|" + archive);
        QCOMPARE(before, QString());
        QCOMPARE(after, archive);
    }

    // One unprocessed and one processed application marked: delete takes
    // one and rejects the other; turning the processed one into a
    // detachment makes it unprocessed, without sector, dated today.
    void deleteAndDetach()
    {
        QVERIFY(m_fx.Run({Appl(1, 0, 1, "null", "2024-06-01", "1", "7", "null", "ИВАНОВ", "ИВАН", "1"),
                          Appl(2, 1, 1, "null", "2024-05-01", "1", "7", "null", "ПЕТРОВ", "ИВАН", "2")}));
        // Yes confirms the deletion and Ok closes the counts. Application 1 (status 0) is deleted
        // and 2 (status 1) is rejected, so only Guid(2) remains.
        m_fx.Ui().Answers << mrYes << mrOk;
        WithList([&](TFormMAAppl &form) {
            form.FrGrid->Commands().ActionSelectAllExecute();
            form.ActionDel->trigger();
        });
        QCOMPARE(m_fx.Ui().Shown.value(1).text,
                 QStringLiteral("Выделено записей:  2\r\nУдалено записей:   1\r\nОтклонено записей: 1"));
        QCOMPARE(m_fx.Value(QStringLiteral("select list(guid) from ma_appl")), Guid(2));

        // Cleared so that the message indexes below count only this second showing.
        m_fx.Ui().Shown.clear();
        m_fx.Ui().Answers << mrOk << mrOk << mrOk;
        // Indexes given, in order, to the two choices the detach change asks for.
        m_fx.Ui().ChoiceIndexes << 1 << 0;
        WithList([&](TFormMAAppl &form) { form.NSetDetach->trigger(); });
        // The remaining application becomes status 0 and type 2, with no sector (coalesced to 0)
        // and today's date.
        QCOMPARE(m_fx.Value(QStringLiteral("select status||'|'||rtype||'|'||coalesce(idsect,0)||'|'||"
                                           "iif(d_at=current_date,'today',d_at) from ma_appl")),
                 QStringLiteral("0|2|0|today"));
        QCOMPARE(m_fx.Ui().Shown.value(2).text,
                 QStringLiteral("Выделено записей:  1\r\nИзменено записей:  1\r\nОтклонено записей: 0"));
    }

    // A children's sector is given only to the child among the marked.
    void sectorOnlyWhereTheAgeFits()
    {
        // Born ten years before the run date, so application 2 is a child whatever day the test
        // runs.
        const QString child = QDate::currentDate().addYears(-10).toString(Qt::ISODate);
        QVERIFY(m_fx.Run({Appl(1, 0, 1, "null", "2024-06-01", "null", "null", "null", "ИВАНОВ", "ИВАН", "1"),
                          Appl(2, 0, 1, "null", "2024-06-01", "null", "null", "null", "ПЕТРОВ", "ИВАН", "2"),
                          QStringLiteral("update ma_appl set dr='%1' where guid='%2'").arg(child, Guid(2))}));
        // The question and the counts.
        m_fx.Ui().Answers << mrYes << mrOk;
        WithList([&](TFormMAAppl &form) {
            form.FrGrid->Commands().ActionSelectAllExecute();
            // The sector registry as a chooser: its second sector, the children's.
            TModalDriver registryDriver;
            // In chooser mode adding is disabled. Row 1 is the second sector, the children's
            // number 3.
            registryDriver.Then([](QWidget *registry) {
                auto *chooser = static_cast<TFormSectorReestr *>(registry);
                QVERIFY(!chooser->ActionAdd->isEnabled());
                chooser->FrGrid->View().GoToRow(1);
                chooser->ActionOK->trigger();
            });
            form.NSetSector->trigger();
            QVERIFY(!registryDriver.TimedOut);
        });
        // Ordered by guid: application 1 keeps no sector (0) and application 2 gets 3.
        QCOMPARE(m_fx.Value(QStringLiteral("select list(guid||':'||coalesce(idsect,0)) from (select guid,idsect "
                                           "from ma_appl order by guid)")),
                 Guid(1) + QStringLiteral(":0,") + Guid(2) + QStringLiteral(":3"));
        QVERIFY2(m_fx.Ui().Shown.value(0).text.contains(QStringLiteral("Выбран участок: Педиатрический № 3")),
                 qPrintable(m_fx.ShownText()));
        // Two selected, one changed (the child), one rejected (the adult).
        QCOMPARE(m_fx.Ui().Shown.value(1).text,
                 QStringLiteral("Выделено записей:  2\r\nИзменено записей:  1\r\nОтклонено записей: 1"));
    }

    // clang-format off
    void opening_data()
    {
        // lpu 0 leaves the institution unloaded. 12 has no sectors, since init seeds them only for
        // 5.
        QTest::addColumn<int>("lpu");
        QTest::addColumn<bool>("opened");
        QTest::addColumn<QString>("message");
        QTest::newRow("no institution")       << 0  << false << "Необходимо выбрать ЛПУ!";
        QTest::newRow("institution, no sectors") << 12 << false << "Не обнаружено ни одного участка для ЛПУ!";
        QTest::newRow("institution with sectors")<< 5  << true  << "";
    }
    // clang-format on
    void opening()
    {
        QFETCH(int, lpu);
        QFETCH(bool, opened);
        QFETCH(QString, message);
        auto chosen = MakeObject<TClassLpu>(&m_fx.Database());
        if (lpu)
            QVERIFY(chosen->Load(lpu));
        TModalDriver driver;
        QString caption;
        // A callback is given only when the list is expected to open; it records the caption and
        // closes the list.
        if (opened)
            driver.Then([&](QWidget *modal) {
                caption = modal->windowTitle();
                static_cast<TFormMAAppl *>(modal)->ActionClose->trigger();
            });
        // OpenForLpu returns whether the list was shown.
        QCOMPARE(TFormMAAppl::OpenForLpu(nullptr, &m_fx.Database(), chosen.get(), m_settings.get()), opened);
        QVERIFY(!driver.TimedOut);
        const QStringList texts = m_fx.Ui().ShownTexts();
        // A refusal shows exactly one message; opening shows none.
        QCOMPARE(texts.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty())
            QVERIFY2(texts.first().startsWith(message), qPrintable(texts.first()));
        QCOMPARE(caption, opened ? QStringLiteral("Подача заявок о прикреплении") : QString());
    }

    // Widths kept on closing come back; a setting with another number of
    // entries than there are columns is ignored.
    void columnWidths()
    {
        // One width per column field: 50, 51, 52 and so on. They are stored comma-separated under
        // Forms/MAAppl.GW.
        const int columns = static_cast<int>(TFormMAAppl::ColumnFields().size());
        QList<int> widths;
        for (int i = 0; i < columns; ++i)
            widths << 50 + i;
        QStringList texts;
        for (const int w : widths)
            texts << QString::number(w);
        m_settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("MAAppl.GW"), texts.join(QLatin1Char(',')));
        QList<int> seen;
        WithList([&](TFormMAAppl &form) { seen = form.FrGrid->View().GetColumnWidths(TFormMAAppl::ColumnFields()); });
        QCOMPARE(seen, widths);
        // Closing writes the widths back, and they are the same values.
        QCOMPARE(m_settings->ReadParam(QStringLiteral("Forms"), QStringLiteral("MAAppl.GW")),
                 texts.join(QLatin1Char(',')));

        // texts.mid(1) drops the first entry, leaving one fewer than there are columns, so the
        // setting is ignored.
        m_settings->WriteParam(QStringLiteral("Forms"), QStringLiteral("MAAppl.GW"),
                               texts.mid(1).join(QLatin1Char(',')));
        WithList([&](TFormMAAppl &form) { seen = form.FrGrid->View().GetColumnWidths(TFormMAAppl::ColumnFields()); });
        // The defaults: the sector and the surname 140 wide, the status narrow.
        QCOMPARE(seen.value(1), 140);
        QCOMPARE(seen.value(3), 140);
        QVERIFY2(seen.value(0) < 30, qPrintable(QString::number(seen.value(0))));
    }
};

QTEST_MAIN(TestFormMAAppl)
#include "tst_FormMAAppl.moc"
