/*
 * Checks two sector-type selectors. The database-backed frame lists the type table's rows after a
 * configurable first entry. The M2 frame fills a fixed list of six types without any database.
 * Pick plays a user's choice, and each test confirms the chosen entry becomes the frame's
 * SectorType, that entry 0 empties it, and that no message reaches the scripted UI.
 */
#include "domain/ClassSectorTypeUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "ui/screens/selectors/FrameSelectSecTypeM2Unit.h"
#include "ui/screens/selectors/FrameSelectSecTypeUnit.h"

#include <QComboBox>
#include <QtTest>

namespace {

// Combo texts in display order, used to compare whole lists.
QStringList Entries(const TFrameSelectSecType &frame)
{
    QStringList entries;
    for (int i = 0; i < frame.ComboBoxFrame->count(); ++i)
        entries << frame.ComboBoxFrame->itemText(i);
    return entries;
}

// The user picks entry index as with the mouse.
void Pick(TFrameSelectSecType &frame, int index)
{
    // setCurrentIndex alone does not emit activated, which Qt sends only for user interaction, so
    // it is emitted by hand to make the frame react as to a mouse pick.
    frame.ComboBoxFrame->setCurrentIndex(index);
    Q_EMIT frame.ComboBoxFrame->activated(index);
}

} // namespace

class TestFrameSelectSecType : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A fresh scripted UI per test, so ShownTexts holds only that test's messages.
    void init() { m_ui = std::make_unique<TScriptedUi>(); }
    void cleanup() { m_ui.reset(); }

    void databaseFrameListsTheTable()
    {
        TTestDatabase db;
        QVERIFY2(db.CreateFromTemplate(), qPrintable(db.Error));
        TFrameSelectSecType frame;
        frame.SetData(&db.Database());
        frame.FirstItemText = QStringLiteral("ВСЕ ТИПЫ УЧАСТКОВ");
        frame.FillTypes();
        const QStringList entries = Entries(frame);
        // The table may hold more types; only the first four entries are compared.
        QVERIFY(entries.size() > 3);
        QCOMPARE(entries.mid(0, 4), QStringList({"ВСЕ ТИПЫ УЧАСТКОВ", "1. Терапевтический", "2. Педиатрический",
                                                 "3. Врач общей практики"}));
        // Entry 2 follows FirstItemText and the first type, so it yields id "2" with short name
        // "Пед".
        Pick(frame, 2);
        QCOMPARE(frame.SectorType().sectype_id, QStringLiteral("2"));
        QCOMPARE(frame.SectorType().nameshort, QStringLiteral("Пед"));
        Pick(frame, 0);
        QVERIFY(frame.SectorType().IsEmpty());
        QVERIFY(m_ui->ShownTexts().isEmpty());
    }

    // clang-format off
    void builtInTypes_data()
    {
        QTest::addColumn<QString>("assigned");
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("empty");
        QTest::newRow("paediatric") << "2"  << 2 << false;
        QTest::newRow("last")       << "6"  << 6 << false;
        // An id missing from the list, like an empty one, selects the blank entry 0 and leaves the
        // type empty.
        QTest::newRow("missing")    << "9"  << 0 << true;
        QTest::newRow("none")       << ""   << 0 << true;
    }
    // clang-format on
    void builtInTypes()
    {
        QFETCH(QString, assigned);
        QFETCH(int, entry);
        QFETCH(bool, empty);
        // The built-in list starts with a blank entry, so each id from 1 to 6 equals its entry
        // index.
        TFrameSelectSecTypeM2 frame; // no database at all
        frame.FillTypes();
        QCOMPARE(Entries(frame),
                 QStringList({"", "Терапевтический", "Педиатрический", "Врач общей практики", "Семейный врач",
                              "Комплексный терапевтический участок", "Участок в другой ЛПУ"}));
        // The id is assigned directly; ShowType then selects the matching entry and clears the
        // type when no entry matches.
        frame.SectorType().sectype_id = assigned;
        frame.ShowType();
        QCOMPARE(frame.GetItemIndex(), entry);
        QCOMPARE(frame.SectorType().IsEmpty(), empty);
    }

    void builtInPickLoadsTheType()
    {
        TFrameSelectSecTypeM2 frame;
        frame.FillTypes();
        // Entry 4 loads id "4" together with its full name from the built-in list.
        Pick(frame, 4);
        QCOMPARE(frame.SectorType().sectype_id, QStringLiteral("4"));
        QCOMPARE(frame.SectorType().name, QStringLiteral("Семейный врач"));
        Pick(frame, 0);
        QVERIFY(frame.SectorType().IsEmpty());
        QVERIFY(m_ui->ShownTexts().isEmpty());
    }

private:
    std::unique_ptr<TScriptedUi> m_ui;
};

QTEST_MAIN(TestFrameSelectSecType)
#include "tst_FrameSelectSecType.moc"
