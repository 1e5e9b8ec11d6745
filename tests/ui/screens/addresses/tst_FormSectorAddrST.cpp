/*
 * Tests the streets list (TFormSectorAddrST) and the settlements list (TFormSectorAddrNP) of a
 * sector against a fixture database. Each test seeds sector address rows with m_fx.AddRows and
 * queues replies to questions on m_fx.Ui().Answers. It then wires a form through Prepare and,
 * where the address dialog opens, drives it with TModalDriver and PickerPlay. Finally it compares
 * the stored rows from m_fx.Rows and the shown messages with what is expected. init loads the
 * institution and sector 1 from a freshly created fixture, and cleanup releases them before the
 * fixture stops.
 */
#include "domain/ClassAddressUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "support/AddressFixtureUnit.h"
#include "support/ModalDriverUnit.h"
#include "support/PickerPlayUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/screens/addresses/FormGetAddressUnit.h"
#include "ui/screens/addresses/FormSectorAddrNPUnit.h"
#include "ui/screens/addresses/FormSectorAddrSTUnit.h"

#include <QAction>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>

using PickerPlay::Play;

namespace {

// Background colour the forms give to a whole street or settlement; Paint compares cell colours
// with it exactly, so it must match the form's colour value for value.
const QColor kMoneyGreen(0xC0, 0xDC, 0xC0);

// Builds a row in the text form that m_fx.AddRows takes and m_fx.Rows returns: three parts joined
// by single spaces, e.g. Row("C", "S", "5") gives "C S 5". House "0" is the row for the whole
// street.
QString Row(const QString &cityId, const QString &streetId, const QString &house)
{
    return cityId + QLatin1Char(' ') + streetId + QLatin1Char(' ') + house;
}

// Rows for the fixture's first city street, one per house number, e.g. {"0"} for the whole street.
// They are sorted so they can be compared directly with m_fx.Rows; an empty list gives no rows, so
// AddRows then adds nothing.
QStringList LeninaRows(const QStringList &houses)
{
    QStringList rows;
    for (const QString &house : houses)
        rows << Row(TAddressFixture::City(), TAddressFixture::CityStreet(1), house);
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Rows for the fixture's first settlement, each entry being a street code and a house. "0000 0" is
// the row for the whole settlement, as addsWholeSettlement expects.
QStringList LugovoeRows(const QStringList &entries)
{
    QStringList rows;
    for (const QString &entry : entries)
        rows << TAddressFixture::Settlement1() + QLatin1Char(' ') + entry;
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// The streets list and the settlements list: whole streets and settlements
// added through the dialog, the offer to remove what they make redundant,
// the crossing question, their colours and deleting a street or settlement.
class TestFormSectorAddrST : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The fixture is rebuilt for every test, and QVERIFY2 stops the test with m_fx.Error if that
    // fails. Both domain objects take the fixture's connection and must load before Prepare hands
    // them to a form.
    void init()
    {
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
        // The sector and institution are released before m_fx.Stop, since both were given the
        // fixture's connection.
        m_sector.reset();
        m_lpu.reset();
        m_fx.Stop();
    }

    // clang-format off
    void addsWholeStreet_data()
    {
        // own: houses sector 1 already has on the street; other: the number of another sector that
        // gets house 5 there, 0 for none; answers: replies to questions in the order asked; rows:
        // houses of sector 1 afterwards; titles: titles of all shown messages, in order.
        QTest::addColumn<QStringList>("own");
        QTest::addColumn<int>("other");
        QTest::addColumn<QStringList>("answers"); // "Y", "N"
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("titles");
        // none is the empty list, used for no houses, no answers or no rows.
        const QStringList none;
        QTest::newRow("a new street")                       << none << 0 << none << QStringList{"0"} << QStringList{"Завершено"};
        QTest::newRow("houses made redundant, removed")     << QStringList{"5", "7"} << 0 << QStringList{"Y"} << QStringList{"0"} << QStringList{"Внимание", "Завершено"};
        QTest::newRow("houses made redundant, kept")        << QStringList{"5", "7"} << 0 << QStringList{"N"} << QStringList{"0", "5", "7"} << QStringList{"Внимание", "Завершено"};
        // With sector 2 serving house 5, a No to the warning stores nothing and shows only the
        // warning. A Yes stores the whole street, and sector 2's house stays where it is. Sector 3
        // raises no question at all.
        QTest::newRow("another adults' sector, answered No")<< none << 2 << QStringList{"N"} << none << QStringList{"Внимание"};
        QTest::newRow("another adults' sector, answered Yes")<< none << 2 << QStringList{"Y"} << QStringList{"0"} << QStringList{"Внимание", "Завершено"};
        QTest::newRow("a children's sector does not compete")<< none << 3 << none << QStringList{"0"} << QStringList{"Завершено"};
        QTest::newRow("the street is already whole")        << QStringList{"0"} << 0 << none << QStringList{"0"} << QStringList{"Внимание"};
    }
    // clang-format on
    void addsWholeStreet()
    {
        QFETCH(QStringList, own);
        QFETCH(int, other);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, titles);
        QVERIFY2(m_fx.AddRows(1, LeninaRows(own)), qPrintable(m_fx.Error));
        // The other sector gets house 5 of the same street, which is what the sector-2 and
        // sector-3 cases set against each other.
        if (other > 0)
            QVERIFY2(m_fx.AddRows(other, LeninaRows({QStringLiteral("5")})), qPrintable(m_fx.Error));
        // One reply is queued per question the case expects, in the order the form asks them.
        for (const QString &answer : answers)
            m_fx.Ui().Answers.enqueue(answer == QLatin1String("Y") ? mrYes : mrNo);
        TFormSectorAddrST form;
        Prepare(form);
        TModalDriver driver;
        // Runs once the address dialog is up. It checks that the house panel is hidden, then picks
        // the city and the street by typed prefixes. Play runs each select action and answers the
        // picker with the TPick. OK then closes the dialog so that ActionAdd can go on.
        driver.Then([&](QWidget *modal) {
            auto *dialog = static_cast<TFormGetAddress *>(modal);
            QVERIFY(dialog->PanelHouse->isHidden());
            TPick city{QStringLiteral("ИВАН"), {}, {}};
            TPick street{QStringLiteral("ЛЕН"), {}, {}};
            Play([&] { dialog->ActionSelectExecute(TFormGetAddress::lvCity); }, city);
            Play([&] { dialog->ActionSelectExecute(TFormGetAddress::lvStreet); }, street);
            dialog->ActionOK->trigger();
        });
        form.ActionAdd->trigger();
        // TimedOut is set when the dialog never came up for the driver.
        QVERIFY(!driver.TimedOut);
        QCOMPARE(m_fx.Rows(1), LeninaRows(rows));
        // Collects the titles of every message shown during the test, so both the order and the
        // number of questions are checked.
        QStringList seen;
        for (const TShownItem &item : std::as_const(m_fx.Ui().Shown))
            seen << item.title;
        QCOMPARE(seen, titles);
        // Only the competing-adults cases must name the street in the warning text.
        if (other == 2)
            QVERIFY2(m_fx.ShownText().contains(QStringLiteral("Данная улица:")), qPrintable(m_fx.ShownText()));
    }

    // A settlement is no street.
    void refusesASettlement()
    {
        // The streets dialog given a district and a settlement but no street must store nothing
        // and ask for a street.
        TFormSectorAddrST form;
        Prepare(form);
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            auto *dialog = static_cast<TFormGetAddress *>(modal);
            TPick district{QStringLiteral("КВА"), {}, {}};
            TPick settlement{QString(), {}, {}};
            Play([&] { dialog->ActionSelectExecute(TFormGetAddress::lvDistrict); }, district);
            Play([&] { dialog->ActionSelectExecute(TFormGetAddress::lvSettlement); }, settlement);
            dialog->ActionOK->trigger();
        });
        form.ActionAdd->trigger();
        QVERIFY(!driver.TimedOut);
        QCOMPARE(m_fx.Rows(1), QStringList());
        QVERIFY2(m_fx.ShownText().contains(QStringLiteral("Нужно выбрать УЛИЦУ в поселке")),
                 qPrintable(m_fx.ShownText()));
    }

    // Green: the street is held whole; its count red besides: redundant
    // houses. The settlements list counts every row of the settlement.
    void paintsWholeAndRedundant()
    {
        // Seeds sector 1 with these rows. The first street has house 0 and house 5, street 2 only
        // house 0, and street 4 only house 4. The first settlement has its whole row plus house 3
        // on street 0001, and the second settlement has only its whole row.
        QVERIFY2(m_fx.AddRows(1, LeninaRows({QStringLiteral("0"), QStringLiteral("5")}) +
                                     QStringList{Row(TAddressFixture::City(), TAddressFixture::CityStreet(2), "0"),
                                                 Row(TAddressFixture::City(), TAddressFixture::CityStreet(4), "4")} +
                                     LugovoeRows({QStringLiteral("0000 0"), QStringLiteral("0001 3")}) +
                                     QStringList{Row(TAddressFixture::Settlement2(), "0000", "0")}),
                 qPrintable(m_fx.Error));
        TFormSectorAddrST streets;
        Prepare(streets);
        // Each line reads name:count:name colour:count colour. The first street has rows 0 and 5,
        // giving count 2, a green name for house 0 and a red count for the extra house. Street 2
        // has only row 0, so it gets 1 and green on both. A street without a row 0 shows "-".
        QCOMPARE(Paint(streets, QStringLiteral("street")),
                 QStringList(
                     {"Ленина ул:2:green:red", "Мира ул:1:-:-", "Садовая ул:1:green:green", "Центральная ул:1:-:-"}));
        TFormSectorAddrNP settlements;
        Prepare(settlements);
        // The settlements query must run without error before its colours are read.
        QVERIFY2(settlements.FrGrid->LastErrorText().isEmpty(), qPrintable(settlements.FrGrid->LastErrorText()));
        // The first settlement counts both its rows, "0000 0" and "0001 3", giving 2, green, red.
        // The second settlement's single whole row gives 1, green, green.
        QCOMPARE(Paint(settlements, QStringLiteral("village")),
                 QStringList({"Березовка д:1:green:green", "Луговое с:2:green:red"}));
    }

    // Deleting a street takes every row of it in the sector, house 0 and
    // houses; a settlement every row of its code.
    void deletesAStreetOrSettlement()
    {
        // Sector 1 holds the first street (0 and 5), street 2 house 3 and two settlement rows;
        // sector 2 holds house 7 of the first street. After both deletions only street 2 house 3
        // remains in sector 1, and sector 2 is untouched.
        QVERIFY2(m_fx.AddRows(1, LeninaRows({QStringLiteral("0"), QStringLiteral("5")}) +
                                     QStringList{Row(TAddressFixture::City(), TAddressFixture::CityStreet(2), "3")} +
                                     LugovoeRows({QStringLiteral("0000 0"), QStringLiteral("0001 3")})),
                 qPrintable(m_fx.Error));
        QVERIFY2(m_fx.AddRows(2, LeninaRows({QStringLiteral("7")})), qPrintable(m_fx.Error));
        TFormSectorAddrST streets;
        Prepare(streets);
        // ActionDel acts on the current row, so GoTo selects it first. The mrYes queued just
        // before answers that deletion's confirmation.
        GoTo(streets, QStringLiteral("street"), QStringLiteral("Ленина ул"));
        m_fx.Ui().Answers.enqueue(mrYes);
        streets.ActionDel->trigger();
        TFormSectorAddrNP settlements;
        Prepare(settlements);
        GoTo(settlements, QStringLiteral("village"), QStringLiteral("Луговое с"));
        m_fx.Ui().Answers.enqueue(mrYes);
        settlements.ActionDel->trigger();
        QCOMPARE(m_fx.Rows(1), QStringList({Row(TAddressFixture::City(), TAddressFixture::CityStreet(2), "3")}));
        QCOMPARE(m_fx.Rows(2), LeninaRows({QStringLiteral("7")}));
        QVERIFY2(m_fx.ShownText().contains(QStringLiteral("Улица: Ивановская обл, Иваново г, Ленина ул")),
                 qPrintable(m_fx.ShownText()));
        QVERIFY2(m_fx.ShownText().contains(QStringLiteral("Поселок: Ивановская обл, Кварсельский р-н, Луговое с")),
                 qPrintable(m_fx.ShownText()));
        // The streets grid stops showing the deleted street; two records remain shown.
        QCOMPARE(streets.FrGrid->ShownRecordCount(), 2);
    }

    // A whole settlement through the settlements list: the dialog has no
    // street; houses of the settlement are offered for removal.
    void addsWholeSettlement()
    {
        // Sector 1 has house 3 on street 0001 of the settlement and sector 2 has house 5 there.
        // After the two Yes replies, sector 1 holds only the whole-settlement row "0000 0".
        QVERIFY2(m_fx.AddRows(1, LugovoeRows({QStringLiteral("0001 3")})), qPrintable(m_fx.Error));
        QVERIFY2(m_fx.AddRows(2, LugovoeRows({QStringLiteral("0001 5")})), qPrintable(m_fx.Error));
        m_fx.Ui().Answers.enqueue(mrYes); // add although sector 2 serves it
        m_fx.Ui().Answers.enqueue(mrYes); // remove house 3
        TFormSectorAddrNP form;
        Prepare(form);
        TModalDriver driver;
        driver.Then([&](QWidget *modal) {
            auto *dialog = static_cast<TFormGetAddress *>(modal);
            // The settlements list opens the dialog without its street level.
            QVERIFY(dialog->PanelLevel[TFormGetAddress::lvStreet]->isHidden());
            TPick district{QStringLiteral("КВА"), {}, {}};
            TPick settlement{QStringLiteral("ЛУГ"), {}, {}};
            Play([&] { dialog->ActionSelectExecute(TFormGetAddress::lvDistrict); }, district);
            Play([&] { dialog->ActionSelectExecute(TFormGetAddress::lvSettlement); }, settlement);
            dialog->ActionOK->trigger();
        });
        form.ActionAdd->trigger();
        QVERIFY(!driver.TimedOut);
        QCOMPARE(m_fx.Rows(1), LugovoeRows({QStringLiteral("0000 0")}));
        QStringList seen;
        for (const TShownItem &item : std::as_const(m_fx.Ui().Shown))
            seen << item.title;
        QCOMPARE(seen, QStringList({"Внимание", "Внимание", "Завершено"}));
        QVERIFY2(m_fx.ShownText().contains(QStringLiteral("Данный адрес:")), qPrintable(m_fx.ShownText()));
    }

private:
    // Gives the form the fixture database, the institution and sector loaded in init, and an
    // operator id. SetupList and Refresh then fill the grid, after which the tests read or act on
    // it.
    void Prepare(TFormSectorAddrBase &form)
    {
        form.SetData(&m_fx.Database());
        form.Lpu = m_lpu.get();
        form.Sector = m_sector.get();
        form.OperatorId = QStringLiteral("7");
        form.SetupList();
        form.Refresh();
    }

    // Moves the grid's current row to the first shown record whose field equals name. If no record
    // matches, nothing changes and the current row stays where it was.
    static void GoTo(TFormSectorAddrBase &form, const QString &field, const QString &name)
    {
        const int column = form.FrGrid->FindColumn(field);
        for (int r = 0; r < form.FrGrid->ShownRecordCount(); ++r)
            if (form.FrGrid->Model()->index(r, column).data().toString() == name)
                return form.FrGrid->View().GoToRow(r);
    }

    // "name:count:row colour:count colour", sorted by name.
    static QStringList Paint(TFormSectorAddrBase &form, const QString &nameField)
    {
        // Maps a cell's background to "green" for kMoneyGreen and "red" for pure red; any other
        // colour, or none, gives "-".
        auto colour = [](const QModelIndex &cell) {
            const QColor c = cell.data(Qt::BackgroundRole).value<QColor>();
            if (c == kMoneyGreen)
                return QStringLiteral("green");
            if (c == QColor(Qt::red))
                return QStringLiteral("red");
            return QStringLiteral("-");
        };
        const int name = form.FrGrid->FindColumn(nameField);
        // cntall is the column holding the count that Paint reports.
        const int count = form.FrGrid->FindColumn(QStringLiteral("cntall"));
        QStringList lines;
        for (int r = 0; r < form.FrGrid->ShownRecordCount(); ++r) {
            const QModelIndex nameCell = form.FrGrid->Model()->index(r, name);
            const QModelIndex countCell = form.FrGrid->Model()->index(r, count);
            lines << nameCell.data().toString() + QLatin1Char(':') + countCell.data().toString() + QLatin1Char(':') +
                         colour(nameCell) + QLatin1Char(':') + colour(countCell);
        }
        // Sorted by the whole line, which starts with the name, so the grid's own row order does
        // not matter.
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    // Owns the test database; it is created in init and stopped in cleanup for every test.
    TAddressFixture m_fx;
    // Both objects are recreated per test; forms get raw pointers to them through Prepare.
    std::unique_ptr<TClassLpu> m_lpu;
    std::unique_ptr<TClassSector> m_sector;
};

QTEST_MAIN(TestFormSectorAddrST)
#include "tst_FormSectorAddrST.moc"
