/*
 * Tests TFrameDateYear and TFrameDateYearPart with TClock fixed in init and released in cleanup,
 * so the default year and period follow from that fixed instant. TFrameDateYear keeps a
 * digits-only year in EditYear, steps it with UpDownYear within a range, and derives BeginDate and
 * EndDate from it. TFrameDateYearPart adds CBYearPart, whose entries depend on PartKind (months,
 * quarters or half-years), and SetPartKind carries the current entry over to the new kind. The
 * read-only test checks that both controls take the button face colour and later get their own
 * colours back.
 */
#include "foundation/ClockUnit.h"
#include "support/KeyboardUnit.h"
#include "ui/framework/ColorMapUnit.h"
#include "ui/framework/period/FrameDateYearPartUnit.h"
#include "ui/framework/period/UpDownUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

class TestFrameDateYear : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Fixed before every test so the frames' defaults do not depend on the real time; cleanup
    // undoes it after each test.
    void init() { TClock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0))); }
    void cleanup() { TClock::ClearFixed(); }

    void yearFrame()
    {
        TFrameDateYear frame;
        QCOMPARE(frame.Caption(), QStringLiteral("Год"));
        QCOMPARE(frame.PartKind, QStringLiteral("Y"));
        QCOMPARE(frame.EditYear->text(), QStringLiteral("2024"));
        QCOMPARE(frame.EditYear->maxLength(), 4);
        QCOMPARE(frame.EditYear->font().pointSize(), 10);
        QCOMPARE(frame.BeginDate(), QDate(2024, 1, 1));
        QCOMPARE(frame.EndDate(), QDate(2024, 12, 31));

        // Digits only; no year, no dates.
        frame.EditYear->clear();
        // The letter and the dash are dropped, leaving the four digits of the year.
        TKeyboard::Type(frame.EditYear, QStringLiteral("2a0-25"));
        QCOMPARE(frame.Year(), 2025);
        frame.EditYear->clear();
        // An empty year gives invalid begin and end dates.
        QVERIFY(!frame.BeginDate().isValid());
        QVERIFY(!frame.EndDate().isValid());
    }

    void upDownStaysInItsRange()
    {
        TFrameDateYear frame;
        QSignalSpy changed(&frame, &TFrameDateYear::Changed);
        frame.UpDownYear->ButtonUp->click();
        QCOMPARE(frame.EditYear->text(), QStringLiteral("2025"));
        frame.SetYear(9999);
        frame.UpDownYear->ButtonUp->click();
        QCOMPARE(frame.EditYear->text(), QStringLiteral("9999"));
        // Two steps down from 1 stop at 0, the lower bound, just as a step up from 9999 stays at
        // 9999.
        frame.SetYear(1);
        frame.UpDownYear->ButtonDown->click();
        frame.UpDownYear->ButtonDown->click();
        QCOMPARE(frame.EditYear->text(), QStringLiteral("0"));
        QCOMPARE(changed.size(), 4);
        QCOMPARE(frame.UpDownYear->ButtonUp->focusPolicy(), Qt::NoFocus);
    }

    void partFrame()
    {
        TFrameDateYearPart frame;
        QCOMPARE(frame.Caption(), QStringLiteral("Период"));
        QCOMPARE(frame.PartKind, QStringLiteral("M"));
        QCOMPARE(frame.CBYearPart->count(), 12);
        QCOMPARE(frame.CBYearPart->itemText(0), QStringLiteral("Январь"));
        QCOMPARE(frame.CBYearPart->itemText(11), QStringLiteral("Декабрь"));
        QCOMPARE(frame.CBYearPart->maxVisibleItems(), 12);
        QVERIFY(!frame.CBYearPart->isEditable());
        QCOMPARE(frame.CBYearPart->currentText(), QStringLiteral("Март"));
        // Index 1 is the second month; it ends on the 29th because the fixed year is a leap year.
        frame.SetItemIndex(1);
        QCOMPARE(frame.BeginDate(), QDate(2024, 2, 1));
        QCOMPARE(frame.EndDate(), QDate(2024, 2, 29));
        // With no entry selected, no valid dates come out.
        frame.SetItemIndex(-1);
        QVERIFY(!frame.BeginDate().isValid());
    }

    // clang-format off
    void setPartKind_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("fromIndex");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("entry");

        // Columns: starting kind and index, letter given to SetPartKind, resulting kind and
        // current entry. Indexes count from 0, so month index 2 is the third month and falls in
        // the first quarter. Letters are trimmed and case-folded, as " h " and "q" show, while Y,
        // two letters or an empty string leave both kind and entry unchanged.
        QTest::newRow("March is in the first quarter") << "M" <<  2 << "Q"   << "Q" << "1-й квартал";
        QTest::newRow("April: second quarter")         << "M" <<  3 << "Q"   << "Q" << "2-й квартал";
        QTest::newRow("June: first half-year")         << "M" <<  5 << "H"   << "H" << "1-е полугодие";
        QTest::newRow("July: second half-year")        << "M" <<  6 << " h " << "H" << "2-е полугодие";
        QTest::newRow("fourth quarter to October")     << "Q" <<  3 << "M"   << "M" << "Октябрь";
        QTest::newRow("second half-year to quarter 3") << "H" <<  1 << "q"   << "Q" << "3-й квартал";
        QTest::newRow("third quarter to second half")  << "Q" <<  2 << "H"   << "H" << "2-е полугодие";
        QTest::newRow("no entry stays none")           << "M" << -1 << "Q"   << "Q" << "";
        QTest::newRow("the year is no part")           << "M" <<  2 << "Y"   << "M" << "Март";
        QTest::newRow("two letters")                   << "M" <<  2 << "QH"  << "M" << "Март";
        QTest::newRow("empty")                         << "M" <<  2 << ""    << "M" << "Март";
    }
    // clang-format on
    void setPartKind()
    {
        QFETCH(QString, from);
        QFETCH(int, fromIndex);
        QFETCH(QString, letter);
        QFETCH(QString, kind);
        QFETCH(QString, entry);
        TFrameDateYearPart frame;
        // SetPartKind and SetItemIndex set up the starting entry; the second SetPartKind is the
        // call under test.
        frame.SetPartKind(from);
        frame.SetItemIndex(fromIndex);
        frame.SetPartKind(letter);
        QCOMPARE(frame.PartKind, kind);
        // The list is rebuilt from ItemsOf for the resulting kind, so its count matches.
        QCOMPARE(frame.CBYearPart->count(), TFrameDateYearPart::ItemsOf(kind).size());
        QCOMPARE(frame.CBYearPart->currentText(), entry);
    }

    void readOnlyLook()
    {
        TFrameDateYearPart frame;
        const QColor editColour = frame.EditYear->palette().color(QPalette::Base);
        const QColor listColour = frame.CBYearPart->palette().color(QPalette::Button);
        const QColor face = ColorToQColor(Colors::clBtnFace, QApplication::palette(frame.EditYear));
        QVERIFY(editColour != face);

        // The second call must not overwrite the saved colours with the face colour, since the
        // restore below still expects the originals.
        frame.SetReadOnly(true);
        frame.SetReadOnly(true);
        QVERIFY(frame.GetReadOnly());
        QVERIFY(!frame.isEnabled());
        QVERIFY(!frame.UpDownYear->isEnabled());
        QCOMPARE(frame.EditYear->palette().color(QPalette::Base), face);
        QCOMPARE(frame.CBYearPart->palette().color(QPalette::Button), face);
        // A disabled up-down does not step.
        frame.UpDownYear->Step(1);
        QCOMPARE(frame.Year(), 2024);

        frame.SetReadOnly(false);
        QVERIFY(frame.isEnabled());
        QVERIFY(frame.UpDownYear->isEnabled());
        QCOMPARE(frame.EditYear->palette().color(QPalette::Base), editColour);
        QCOMPARE(frame.CBYearPart->palette().color(QPalette::Button), listColour);
    }
};

QTEST_MAIN(TestFrameDateYear)
#include "tst_FrameDateYear.moc"
