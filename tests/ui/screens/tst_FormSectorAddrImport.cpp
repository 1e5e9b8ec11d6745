// The preview of a list of addresses loaded into a sector, played headless:
// what it shows, F9 with the address lists' questions, Esc.

#include "domain/SectorAddressImportUnit.h"
#include "foundation/UiSeamUnit.h"
#include "support/AddressFixtureUnit.h"
#include "support/ModalDriverUnit.h"
#include "ui/screens/FormSectorAddrImportUnit.h"

#include <QLabel>
#include <QTableWidget>
#include <QtTest>

namespace {

using TFx = TAddressFixture;

// Builds an input row from line number, settlement, street and houses text, in member order.
TAddressListRow Row(int line, const QString &settlement, const QString &street, const QString &houses)
{
    return {line, settlement, street, houses};
}

} // namespace

class TestFormSectorAddrImport : public QObject {
    Q_OBJECT

    TAddressFixture m_fx;

private Q_SLOTS:
    void init()
    {
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        // The fixture starts with one row in sector 1 and one in sector 2. The second is the other
        // sector the preview reports for house 2 on Садовая.
        QVERIFY(m_fx.AddRows(1, {TFx::City() + " 0001 5"}));
        QVERIFY(m_fx.AddRows(2, {TFx::City() + " 0002 2"}));
    }
    void cleanup() { m_fx.Stop(); }

    // clang-format off
    void previewsAndApplies_data()
    {
        // answers are queued in order for the question boxes. titles are the expected box titles,
        // and rows are sector 1's rows afterwards.
        QTest::addColumn<int>("key");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QStringList>("rows");
        const QString c = TFx::City();
        const QStringList before{c + " 0001 5"};
        // The first yes goes on despite the unmatched row, the second adds the house held by
        // another sector. House 5 was already present, so 4, 6, 1 and 2 are added.
        QTest::newRow("F9, the rest yes, the crossing house yes")
            << int(Qt::Key_F9) << QList<int>{mrYes, mrYes} << QStringList{"Внимание", "Внимание", "Завершено"}
            << QStringList{c + " 0001 4", c + " 0001 5", c + " 0001 6", c + " 0002 1", c + " 0002 2"};
        QTest::newRow("F9, the crossing house no")
            << int(Qt::Key_F9) << QList<int>{mrYes, mrNo} << QStringList{"Внимание", "Внимание", "Завершено"}
            << QStringList{c + " 0001 4", c + " 0001 5", c + " 0001 6", c + " 0002 1"};
        // Cancel at the second question stores nothing, although the completion box is still
        // shown.
        QTest::newRow("F9, cancel at the crossing house")
            << int(Qt::Key_F9) << QList<int>{mrYes, mrCancel} << QStringList{"Внимание", "Внимание", "Завершено"}
            << before;
        // No at the first question stops before any other box.
        QTest::newRow("F9, not without the unmatched rows")
            << int(Qt::Key_F9) << QList<int>{mrNo} << QStringList{"Внимание"} << before;
        QTest::newRow("Esc stores nothing") << int(Qt::Key_Escape) << QList<int>{} << QStringList{} << before;
    }
    // clang-format on
    void previewsAndApplies()
    {
        QFETCH(int, key);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, rows);
        // Guid selects sector 1, which the expected rows describe.
        TSectorAddressImport import(&m_fx.Connection());
        import.Guid = TFx::Sector(1);
        import.LpuCode = TFx::kLpu;
        // Two rows match streets; the third names a settlement the fixture lacks.
        QVERIFY(import.Prepare({Row(2, "г. Иваново", "ул. Ленина", "4-6"), Row(3, "Иваново г", "Садовая", "1-2"),
                                Row(4, "Нигдеево", "", "")}));
        TFormSectorAddrImport form;
        form.SetData(&m_fx.Database());
        form.SetImport(&import, "Файл: list.csv");
        // One grid row per input row; column 4 holds the match text.
        QCOMPARE(form.GridRows->rowCount(), 3);
        QCOMPARE(form.GridRows->item(0, 4)->text(),
                 "г Иваново, ул Ленина [37000001000 0001]: добавляются дома (2): 4-6; уже в участке: 5");
        QCOMPARE(form.GridRows->item(1, 4)->text(),
                 "г Иваново, ул Садовая [37000001000 0002]: добавляются дома (2): 1-2; есть в других участках той "
                 "же возрастной категории: 2");
        QVERIFY(form.GridRows->item(2, 4)->text().startsWith("не найдено: Населенный пункт \"Нигдеево\""));
        // Unmatched rows red, rows with questions yellow, the rest plain.
        QCOMPARE(form.GridRows->item(2, 0)->background().color(), QColor(0xFF, 0xC8, 0xC8));
        QCOMPARE(form.GridRows->item(1, 0)->background().color(), QColor(0xFF, 0xFF, 0xB0));
        QCOMPARE(form.GridRows->item(0, 0)->background().style(), Qt::NoBrush);
        // The count is 4: two new houses from 4-6, since 5 is already there, plus two from 1-2.
        QCOMPARE(form.LabelSummary->text(), "Строк: 3, сопоставлено: 2, не сопоставлено: 1, адресов к добавлению: 4");

        for (const int answer : answers)
            m_fx.Ui().Answers.enqueue(answer);
        TModalDriver driver;
        driver.Then([key](QWidget *modal) {
            // Keys go to the focused child when there is one, otherwise to the window.
            QWidget *target = modal->focusWidget() ? modal->focusWidget() : modal;
            QTest::keyClick(target, Qt::Key(key));
            // A window left open after its questions is closed by Esc.
            if (modal->isVisible())
                QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, Qt::Key_Escape);
        });
        form.exec();
        QVERIFY(!driver.TimedOut);
        QStringList shown;
        for (const TShownItem &item : std::as_const(m_fx.Ui().Shown))
            shown << item.title;
        QCOMPARE(shown, titles);
        // Sector 1's rows show what the chosen answers stored.
        QCOMPARE(m_fx.Rows(1), rows);
    }
};

QTEST_MAIN(TestFormSectorAddrImport)
#include "tst_FormSectorAddrImport.moc"
