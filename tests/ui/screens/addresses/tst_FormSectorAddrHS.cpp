/*
 * Tests the sector address-list form against a database fixture: adding houses typed as lists
 * through the address dialog, crossings with other sectors and the questions they raise, rollback
 * of a failed write, changing a row's house or street with F4, deleting marked rows with F3, and
 * the house-number filter. init creates the fixture and loads the LPU and sector 1; cleanup
 * releases both before stopping the fixture. Each test seeds rows with m_fx.AddRows, sets the form
 * up with Prepare and drives the modal dialog with a TModalDriver. It then checks the stored rows
 * through m_fx.Rows and the boxes recorded in m_fx.Ui().Shown, while answers queued in
 * Ui().Answers reply to the form's questions in order.
 */
#include "domain/ClassAddressUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "support/AddressFixtureUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/PickerPlayUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/screens/addresses/FormGetAddressUnit.h"
#include "ui/screens/addresses/FormSectorAddrHSUnit.h"

#include <QAction>
#include <QLineEdit>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>

using PickerPlay::Play;
using PickerPlay::Press;

namespace {

using TRows = QStringList;

// The full row text for a house on street 1 of the fixture city, in the form m_fx.Rows returns.
QString Lenina(const QString &house)
{
    return TAddressFixture::City() + QLatin1Char(' ') + TAddressFixture::CityStreet(1) + QLatin1Char(' ') + house;
}

QStringList Lenina(const QStringList &houses)
{
    QStringList rows;
    for (const QString &house : houses)
        rows << Lenina(house);
    // Sorted so the list can be compared directly with m_fx.Rows.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

class TestFormSectorAddrHS : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // m_fx.Error explains why the fixture could not be created.
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        m_lpu = std::make_unique<TClassLpu>();
        m_lpu->SetConnection(&m_fx.Database());
        QVERIFY(m_lpu->Load(TAddressFixture::kLpu));
        m_sector = std::make_unique<TClassSector>();
        m_sector->SetConnection(&m_fx.Database());
        QVERIFY(m_sector->Load(TAddressFixture::Sector(1)));
    }
    void cleanup()
    {
        // The domain objects use the fixture's database, so they are released before it stops.
        m_sector.reset();
        m_lpu.reset();
        m_fx.Stop();
    }

    // Houses typed as a list into the dialog (Ленина street of the city)
    // become rows of sector 1; other sectors' rows make the list ask.
    // Answers go to the questions in order; the titles of every box shown
    // after the dialog closed are compared, the summary's numbers too.
    // clang-format off
    void addsTypedHouseLists_data()
    {
        // Sector 1 holds the "own" rows before the dialog; when "other" is nonzero, that sector
        // holds the "others" houses on the same street.
        QTest::addColumn<QStringList>("own");      // rows of sector 1 before
        QTest::addColumn<int>("other");            // another sector holding houses
        QTest::addColumn<QStringList>("others");   // its houses on Ленина
        QTest::addColumn<QStringList>("lines");    // typed
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("rows");     // houses of sector 1 after
        QTest::addColumn<QStringList>("titles");   // boxes after OK
        // The summary is "requested/added", read from the two numbers in the final box.
        QTest::addColumn<QString>("summary");      // "requested/added"
        const QStringList none;
        const QList<int> noAnswers;
        const QStringList done{"Завершено"};
        QTest::newRow("single houses")
            << none << 0 << none << QStringList{"3", "5 б"} << noAnswers << QStringList{"3", "5 Б"} << done << "2/2";
        QTest::newRow("a range")
            << none << 0 << none << QStringList{"21-25"} << noAnswers << QStringList{"21", "22", "23", "24", "25"} << done << "5/5";
        QTest::newRow("indexes with Cyrillic letters and a digit")
            << none << 0 << none << QStringList{"12 в", "12 жж", "7 1"} << noAnswers << QStringList{"12 В", "12 ЖЖ", "7 1"} << done << "3/3";
        QTest::newRow("repeated houses count once")
            << none << 0 << none << QStringList{"4", "4", "3-5"} << noAnswers << QStringList{"3", "4", "5"} << done << "3/3";
        QTest::newRow("a range over houses already there")
            << QStringList{"2"} << 0 << none << QStringList{"1-3"} << noAnswers << QStringList{"1", "2", "3"} << done << "3/2";
        QTest::newRow("crossing, same age, answered No")
            << none << 2 << QStringList{"2"} << QStringList{"1-3"} << QList<int>{int(mrNo)} << QStringList{"1", "3"}
            << QStringList{"Внимание", "Завершено"} << "3/2";
        QTest::newRow("crossing, same age, answered Yes")
            << none << 2 << QStringList{"2"} << QStringList{"1-3"} << QList<int>{int(mrYes)} << QStringList{"1", "2", "3"}
            << QStringList{"Внимание", "Завершено"} << "3/3";
        QTest::newRow("crossing, Cancel adds nothing")
            << none << 2 << QStringList{"2"} << QStringList{"1-3"} << QList<int>{int(mrCancel)} << none
            << QStringList{"Внимание", "Завершено"} << "3/0";
        // Sector 3 holding house 2 raises no question, so all three houses are added.
        QTest::newRow("no crossing with children's sector")
            << none << 3 << QStringList{"2"} << QStringList{"1-3"} << noAnswers << QStringList{"1", "2", "3"} << done << "3/3";
        QTest::newRow("the whole street in another sector meets every house")
            << none << 2 << QStringList{"0"} << QStringList{"1-3"} << QList<int>{int(mrYes), int(mrNo), int(mrYes)}
            << QStringList{"1", "3"} << QStringList{"Внимание", "Внимание", "Внимание", "Завершено"} << "3/2";
        // When sector 1 holds house 0, any other house on that street is refused with a warning
        // before any summary, so the summary is empty.
        QTest::newRow("a street held whole refuses houses")
            << QStringList{"0"} << 0 << none << QStringList{"5"} << noAnswers << QStringList{"0"} << QStringList{"Внимание"} << "";
        QTest::newRow("house 0 offers to remove the houses, Yes")
            << QStringList{"5", "7"} << 0 << none << QStringList{"0"} << QList<int>{int(mrYes)} << QStringList{"0"}
            << QStringList{"Внимание", "Завершено"} << "1/1";
        QTest::newRow("house 0 offers to remove the houses, No")
            << QStringList{"5", "7"} << 0 << none << QStringList{"0"} << QList<int>{int(mrNo)} << QStringList{"0", "5", "7"}
            << QStringList{"Внимание", "Завершено"} << "1/1";
    }
    // clang-format on
    void addsTypedHouseLists()
    {
        QFETCH(QStringList, own);
        QFETCH(int, other);
        QFETCH(QStringList, others);
        QFETCH(QStringList, lines);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, titles);
        QFETCH(QString, summary);
        QVERIFY2(m_fx.AddRows(1, Lenina(own)), qPrintable(m_fx.Error));
        if (other > 0)
            QVERIFY2(m_fx.AddRows(other, Lenina(others)), qPrintable(m_fx.Error));
        TFormSectorAddrHS form;
        Prepare(form);
        const int shownBefore = AddThroughDialog(form, lines, answers);
        QCOMPARE(m_fx.Rows(1), Lenina(rows));
        QStringList seen;
        QString counts;
        // Only boxes shown after shownBefore are examined, which are the boxes raised once OK was
        // pressed.
        for (int i = shownBefore; i < m_fx.Ui().Shown.size(); ++i) {
            const TShownItem &item = m_fx.Ui().Shown[i];
            seen << item.title;
            if (item.title == QStringLiteral("Завершено")) {
                // Captures the first two numbers of the summary text, requested then added; static
                // so the pattern is compiled once.
                static const QRegularExpression numbers(QStringLiteral("(\\d+)\\D+(\\d+)"));
                const auto match = numbers.match(item.text);
                counts = match.captured(1) + QLatin1Char('/') + match.captured(2);
            }
            // Only the three-button crossing question must name the address being asked about.
            if (item.title == QStringLiteral("Внимание") && item.buttons == (mbYes | mbNo | mbCancel))
                QVERIFY2(item.text.contains(QStringLiteral("Иваново г, Ленина ул, дом ")), qPrintable(item.text));
        }
        QCOMPARE(seen, titles);
        QCOMPARE(counts, summary);
        // Every queued answer must have been used; a leftover answer means a question was not
        // asked.
        QVERIFY(m_fx.Ui().Answers.isEmpty());
        // Skipped when nothing was added or no summary was shown. The count of rows with operator
        // 7 and both times set can equal the added number only if the seeded rows do not match
        // that query, which the "house 0, No" row relies on, since it leaves three rows with one
        // added.
        if (!summary.endsWith(QLatin1String("/0")) && !summary.isEmpty()) {
            // New rows carry the operator and both times.
            QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_addr where guid='%1' and oper_id=7 and "
                                               "dateins is not null and dateoper is not null and lpunpp=%2")
                                    .arg(TAddressFixture::Sector(1))
                                    .arg(TAddressFixture::kLpu)),
                     QString::number(summary.section(QLatin1Char('/'), 1).toInt()));
        }
    }

    // A street the reference merged into Ленина is the same street: its
    // houses in another sector meet the same houses of Ленина.
    void crossingThroughAMergedStreet()
    {
        // Seeds the row described in the comment above, house 2 of the merged street, in sector 2.
        QVERIFY2(m_fx.AddRows(2, {TAddressFixture::City() + QStringLiteral(" 0005 2")}), qPrintable(m_fx.Error));
        TFormSectorAddrHS form;
        Prepare(form);
        // The No answer to the crossing on house 2 leaves houses 1 and 3 in sector 1.
        AddThroughDialog(form, {QStringLiteral("1-3")}, {int(mrNo)});
        QCOMPARE(m_fx.Rows(1), Lenina(QStringList{"1", "3"}));
        QVERIFY2(m_fx.ShownText().contains(QStringLiteral("Данный адрес:")), qPrintable(m_fx.ShownText()));
    }

    // A write that fails halfway leaves nothing of the list, and says why.
    void aFailedListAddsNothing()
    {
        // The check constraint makes the insert of house 3 fail partway through 1-5.
        QVERIFY2(m_fx.Run({QStringLiteral("alter table ma_addr add constraint no_house_3 check (house<>3)")}),
                 qPrintable(m_fx.Error));
        TFormSectorAddrHS form;
        Prepare(form);
        AddThroughDialog(form, {QStringLiteral("1-5")}, {});
        // None of houses 1 or 2, written before the failure, may remain.
        QCOMPARE(m_fx.Rows(1), QStringList());
        // The message names the failing house, the constraint as the database reports it, and zero
        // added.
        QVERIFY2(m_fx.ShownText().contains(QStringLiteral("Дом 3")), qPrintable(m_fx.ShownText()));
        QVERIFY2(m_fx.ShownText().contains(QStringLiteral("NO_HOUSE_3")), qPrintable(m_fx.ShownText()));
        QVERIFY2(m_fx.ShownText().contains(QStringLiteral("Добавлено адресов: 0")), qPrintable(m_fx.ShownText()));
    }

    // F4 on a row: the house changes unless the street is held whole; on
    // another street it may. A house the sector holds already is a
    // duplicate; any other refusal says what went wrong, in its own box.
    // clang-format off
    void changesAHouse_data()
    {
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<QString>("house");
        QTest::addColumn<QString>("street"); // typed into the street picker, or none
        QTest::addColumn<QString>("before"); // a statement run before the list opens
        QTest::addColumn<QString>("meanwhile"); // run while the dialog is open
        QTest::addColumn<QStringList>("rows");
        // box is "title|start of the text", or empty when no box should appear; a start ending in
        // "\r\n" means a reason must follow.
        QTest::addColumn<QString>("box"); // "title|start of the text"
        // The row prefix for street 4 of the fixture city, which the street picker reaches by the
        // typed text "МИР".
        const QString mira = TAddressFixture::City() + " " + TAddressFixture::CityStreet(4) + " ";
        QTest::newRow("another house")
            << QStringList{Lenina("5")} << "6" << "" << "" << "" << QStringList{Lenina("6")} << "";
        QTest::newRow("the street is held whole")
            << QStringList{Lenina("0"), Lenina("5")} << "6" << "" << "" << "" << QStringList{Lenina("0"), Lenina("5")}
            << "Внимание|Уже имеется данная улица";
        QTest::newRow("to another street")
            << QStringList{Lenina("0"), Lenina("5")} << "6" << "МИР" << "" << ""
            << QStringList{Lenina("0"), mira + "6"} << "";
        QTest::newRow("onto a house already there")
            << QStringList{Lenina("5"), Lenina("6")} << "6" << "" << "" << "" << QStringList{Lenina("5"), Lenina("6")}
            << "Внимание|Данный адрес уже имеется в участке!";
        QTest::newRow("a refusal that is no duplicate")
            << QStringList{Lenina("5")} << "6" << ""
            << "alter table ma_addr add constraint no_house_6 check (house<>6)" << ""
            << QStringList{Lenina("5")} << "Ошибка|Ошибка при заполнении параметров!\r\n";
        // The statement run while the dialog is open deletes the edited row, so the update finds
        // nothing to change and reports an error, leaving sector 1 empty.
        QTest::newRow("the row deleted meanwhile")
            << QStringList{Lenina("5")} << "6" << "" << "" << "delete from ma_addr where house=5"
            << QStringList() << "Ошибка|Ошибка при заполнении параметров!\r\n";
    }
    // clang-format on
    void changesAHouse()
    {
        QFETCH(QStringList, own);
        QFETCH(QString, house);
        QFETCH(QString, street);
        QFETCH(QString, before);
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, rows);
        QFETCH(QString, box);
        QVERIFY2(m_fx.AddRows(1, own), qPrintable(m_fx.Error));
        if (!before.isEmpty())
            QVERIFY2(m_fx.Run({before}), qPrintable(m_fx.Error));
        TFormSectorAddrHS form;
        Prepare(form);
        // The row of house 5.
        for (int r = 0; r < form.FrGrid->ShownRecordCount(); ++r) {
            form.FrGrid->View().GoToRow(r);
            // Compared as numbers because the field is read back as a string.
            if (form.FieldByName(QStringLiteral("house")).AsString().toDouble() == 5)
                break;
        }
        TModalDriver driver;
        bool picked = true;
        bool ranMeanwhile = true;
        driver.Then([&](QWidget *modal) {
            auto *dialog = static_cast<TFormGetAddress *>(modal);
            if (!street.isEmpty()) {
                // Only the search text is given, so the picker takes what that text finds.
                TPick pick{street, {}, {}};
                picked = Play([&] { dialog->ActionSelectExecute(TFormGetAddress::lvStreet); }, pick);
            }
            dialog->EditHouse->setFocus();
            dialog->EditHouse->clear();
            TKeyboard::Type(dialog->EditHouse, house);
            if (!meanwhile.isEmpty())
                ranMeanwhile = m_fx.Run({meanwhile});
            // F9 takes the dialog after any meanwhile statement has run, so the write sees the
            // changed table.
            Press(Qt::Key_F9);
        });
        form.ActionEdit->trigger();
        QVERIFY(!driver.TimedOut);
        QVERIFY(picked);
        QVERIFY2(ranMeanwhile, qPrintable(m_fx.Error));
        QStringList expected = rows;
        // Sorted so the expected rows match the order of m_fx.Rows.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(m_fx.Rows(1), expected);
        // Exactly one box when the case expects one, and none otherwise.
        QCOMPARE(m_fx.Ui().Shown.size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty()) {
            const TShownItem &shown = m_fx.Ui().Shown.first();
            QCOMPARE(shown.title, box.section(QLatin1Char('|'), 0, 0));
            const QString lead = box.section(QLatin1Char('|'), 1);
            QVERIFY2(shown.text.startsWith(lead), qPrintable(shown.text));
            // A failure's box goes on with its reason.
            if (lead.endsWith(QStringLiteral("\r\n")))
                QVERIFY2(shown.text.size() > lead.size() + 10, qPrintable(shown.text));
        }
        if (box.isEmpty()) // the list stands on the changed row
            QCOMPARE(form.FieldByName(QStringLiteral("house")).AsString().toDouble(), house.toDouble());
    }

    // F3 deletes the marked rows after the question; whole-street rows are
    // painted money green.
    void deletesMarkedRows()
    {
        QVERIFY2(m_fx.AddRows(1, Lenina(QStringList{"0", "1", "2", "3"})), qPrintable(m_fx.Error));
        // A row in sector 2 with the same house proves the delete stays within sector 1.
        QVERIFY2(m_fx.AddRows(2, Lenina(QStringList{"1"})), qPrintable(m_fx.Error));
        TFormSectorAddrHS form;
        Prepare(form);
        QCOMPARE(form.FrGrid->ShownRecordCount(), 4);
        QStringList green;
        const int houseColumn = form.FrGrid->FindColumn(QStringLiteral("house"));
        for (int r = 0; r < 4; ++r) {
            const QModelIndex cell = form.FrGrid->Model()->index(r, houseColumn);
            // The whole-street row is recognised by this background colour on its house cell.
            if (cell.data(Qt::BackgroundRole).value<QColor>() == QColor(0xC0, 0xDC, 0xC0))
                green << cell.data().toString();
        }
        QCOMPARE(green, QStringList({"0"}));
        for (int r = 0; r < 4; ++r) {
            form.FrGrid->View().GoToRow(r);
            const double number = form.FieldByName(QStringLiteral("house")).AsString().toDouble();
            if (number == 1 || number == 3)
                form.FrGrid->Selection().Toggle(r);
        }
        // The answer is queued before the trigger because the question is asked during it.
        m_fx.Ui().Answers.enqueue(mrYes);
        form.ActionDel->trigger();
        QCOMPARE(m_fx.Rows(1), Lenina(QStringList{"0", "2"}));
        QCOMPARE(m_fx.Rows(2), Lenina(QStringList{"1"}));
        QVERIFY2(m_fx.ShownText().contains(QStringLiteral("Выбрано записей(домов) для удаления: 2")),
                 qPrintable(m_fx.ShownText()));
        // After deleting, the grid is reloaded and shows the two remaining rows.
        QCOMPARE(form.FrGrid->ShownRecordCount(), 2);
    }

    // The house-number filter below the quick filter.
    // clang-format off
    void filtersByHouse_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("shown");
        // Five houses: 1, 2, 3 А, 3 Б and 4. From 2 leaves four; 2 to 3 leaves 2, 3 А and 3 Б,
        // with the x in "2x" ignored; index б matches only 3 Б.
        QTest::newRow("no filter")          << ""   << ""   << ""  << 5;
        QTest::newRow("from 2")             << "2"  << ""   << ""  << 4;
        QTest::newRow("2 to 3, letters out")<< "2x" << "3"  << ""  << 3;
        QTest::newRow("index Б")            << ""   << ""   << "б" << 1;
    }
    // clang-format on
    void filtersByHouse()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, index);
        QFETCH(int, shown);
        QVERIFY2(m_fx.AddRows(1, Lenina(QStringList{"1", "2", "3 А", "3 Б", "4"})), qPrintable(m_fx.Error));
        TFormSectorAddrHS form;
        Prepare(form);
        form.AF_FrHomeFrom->SetText(from);
        form.AF_FrHomeTo->SetText(to);
        form.AF_FrHomeIndex->SetText(index);
        // The filter fields take effect only when the refresh action runs.
        form.FrFilterActRefreshFilterExecute();
        QCOMPARE(form.FrGrid->ShownRecordCount(), shown);
        // Clearing the filter brings all five rows back.
        form.AF_Clear();
        QCOMPARE(form.FrGrid->ShownRecordCount(), 5);
    }

private:
    // The database must be set before SetupList and Refresh; OperatorId 7 is the operator the
    // insert check in addsTypedHouseLists counts.
    void Prepare(TFormSectorAddrHS &form)
    {
        form.SetData(&m_fx.Database());
        form.Lpu = m_lpu.get();
        form.Sector = m_sector.get();
        form.OperatorId = QStringLiteral("7");
        form.SetupList();
        form.Refresh();
    }

    // F2, then in the dialog: the city and Ленина picked, the lines typed
    // into the house list, F9. The number of boxes shown before the dialog
    // closed.
    int AddThroughDialog(TFormSectorAddrHS &form, const QStringList &lines, const QList<int> &answers)
    {
        // Stays -1 if the dialog never appeared; the timeout check below then fails.
        int shownBefore = -1;
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            auto *dialog = static_cast<TFormGetAddress *>(modal);
            TPick city{QStringLiteral("ИВАН"), {}, {}};
            TPick street{QStringLiteral("ЛЕН"), {}, {}};
            Play([&] { dialog->ActionSelectExecute(TFormGetAddress::lvCity); }, city);
            Play([&] { dialog->ActionSelectExecute(TFormGetAddress::lvStreet); }, street);
            dialog->ReadHouseLines(lines);
            // Recorded before OK, so every box at or after this index was raised by OK.
            shownBefore = static_cast<int>(m_fx.Ui().Shown.size());
            // Answers are queued only now, so they reply only to the questions OK raises.
            for (const int answer : answers)
                m_fx.Ui().Answers.enqueue(answer);
            dialog->ActionOK->trigger();
        });
        form.ActionAdd->trigger();
        // QVERIFY returns from the function it is in, and this function returns int, so the check
        // runs inside a void lambda; a failure is still recorded.
        [&] { QVERIFY(!driver.TimedOut); }();
        return shownBefore;
    }

    // Creates the test database in init and stops in cleanup; it also records the UI's boxes and
    // queued answers.
    TAddressFixture m_fx;
    std::unique_ptr<TClassLpu> m_lpu;
    std::unique_ptr<TClassSector> m_sector;
};

QTEST_MAIN(TestFormSectorAddrHS)
#include "tst_FormSectorAddrHS.moc"
