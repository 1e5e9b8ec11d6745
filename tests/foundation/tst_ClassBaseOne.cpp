/*
 * Tests the error-item and error-list types and the base class that carries a version record. An
 * item joins its lines with a separator, drops duplicates regardless of case, and applies the
 * prefix it holds. A list passes its prefix to both of its items and copies both of them on
 * assignment. Objects come from MakeObject while a TScriptedUi is alive, and that UI records every
 * message shown, so each test can check exactly what appeared on screen.
 */
#include "foundation/ClassBaseOneUnit.h"
#include "support/ScriptedUiUnit.h"

#include <QtTest>

namespace {

// Sets its own name, version and dates in its constructor, which is the record that the base class
// expects from each class.
class TClassWithRecord : public TClassBaseOne {
public:
    TClassWithRecord()
    {
        SetVersion(QStringLiteral("TClassWithRecord"), QStringLiteral("1.0.0.3"), QStringLiteral("05.05.2015"));
    }
};

// Forgot its own record: keeps the ancestor's.
class TClassForgetful : public TClassWithRecord {};

} // namespace

class TestClassBaseOne : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void getText_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("expected");
        // A null separator falls back to CRLF; a single line gets no separator, and an empty item
        // joins to an empty string.
        QTest::newRow("default separator") << QStringList{"a", "b"} << QString() << QStringLiteral("a\r\nb");
        QTest::newRow("given separator") << QStringList{"a", "b"} << QStringLiteral(";") << QStringLiteral("a;b");
        QTest::newRow("one line") << QStringList{"a"} << QStringLiteral(";") << QStringLiteral("a");
        QTest::newRow("empty") << QStringList{} << QString() << QString();
    }
    // clang-format on
    void getText()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, separator);
        QFETCH(QString, expected);
        TClassErrorItem item;
        item.AddList(lines);
        QCOMPARE(item.GetText(separator), expected);
    }

    // clang-format off
    void removeDuplicates_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("expected");
        // Case-insensitive matching keeps the first spelling and the first order: "X" and the
        // second "x" go, leaving "x", "y".
        QTest::newRow("case ignored, order kept") << QStringList{"x", "X", "y", "x"} << QStringList{"x", "y"};
        QTest::newRow("cyrillic case") << QStringList{"Ошибка", "ОШИБКА", "ошибка"} << QStringList{"Ошибка"};
        QTest::newRow("single line untouched") << QStringList{"x"} << QStringList{"x"};
        QTest::newRow("no duplicates") << QStringList{"b", "a"} << QStringList{"b", "a"};
    }
    // clang-format on
    void removeDuplicates()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, expected);
        TClassErrorItem item;
        item.AddList(lines);
        item.RemoveDuplicates();
        QCOMPARE(item.Lines(), expected);
    }

    void prefixes()
    {
        TClassErrorList list;
        // The list's prefix reaches both of its items, AddList included, while a prefix given to
        // Add takes the place of it for that line.
        list.SetPrefix(QStringLiteral("[DOCT]."));
        list.Errors.Add(QStringLiteral("нет ФИО"));
        list.Errors.Add(QStringLiteral("нет кода"), QStringLiteral("[DEPT]."));
        list.Warnings.AddList({QStringLiteral("w")});
        QCOMPARE(list.Errors.Lines(), (QStringList{"[DOCT].нет ФИО", "[DEPT].нет кода"}));
        QCOMPARE(list.Warnings.Lines(), QStringList{"[DOCT].w"});

        list.Errors.Separator = QStringLiteral(";");
        // Clear empties the lines and resets the separator to CRLF, but keeps the prefix.
        list.Errors.Clear();
        QCOMPARE(list.Errors.Count(), 0);
        QCOMPARE(list.Errors.Prefix, QStringLiteral("[DOCT]."));
        QCOMPARE(list.Errors.Separator, QStringLiteral("\r\n"));
    }

    void assignLists()
    {
        TClassErrorList source;
        source.Errors.Add(QStringLiteral("e1"));
        source.Warnings.Add(QStringLiteral("w1"));
        TClassErrorList target;
        target.Errors.Add(QStringLiteral("old"));
        // Assignment replaces the target's lines, so "old" is gone rather than kept beside "e1".
        target.Assign(&source);
        QCOMPARE(target.Errors.Lines(), QStringList{"e1"});
        QCOMPARE(target.Warnings.Lines(), QStringList{"w1"});

        // An item assigned from nothing is only emptied.
        target.Errors.Assign(nullptr);
        QCOMPARE(target.Errors.Count(), 0);
        // A list assigned from nothing is left as it was.
        target.Assign(nullptr);
        QCOMPARE(target.Warnings.Lines(), QStringList{"w1"});
    }

    void assignFromNothingAbortsSilently()
    {
        TScriptedUi ui;
        auto object = MakeObject<TClassWithRecord>();
        object->Errors().Add(QStringLiteral("e"));
        object->Warnings().Add(QStringLiteral("w"));
        // Assigning from null clears both items first and then aborts with EAbort, and nothing is
        // shown; the counts after the throw prove the clearing order.
        QVERIFY_THROWS_EXCEPTION(EAbort, object->Assign(nullptr));
        QCOMPARE(object->Errors().Count(), 0);
        QCOMPARE(object->Warnings().Count(), 0);
        QVERIFY(ui.Shown.isEmpty());

        auto other = MakeObject<TClassWithRecord>();
        other->Errors().Add(QStringLiteral("copied"));
        object->Assign(other.get());
        QCOMPARE(object->Errors().Lines(), QStringList{"copied"});
    }

    void versionRecordOfMostDerivedClass()
    {
        TScriptedUi ui;
        auto object = MakeObject<TClassWithRecord>();
        // The values come from the derived constructor's record, not from the base defaults
        // checked below.
        QCOMPARE(object->Version, QStringLiteral("1.0.0.3"));
        QCOMPARE(object->VersionDates, QStringLiteral("05.05.2015"));
        QCOMPARE(object->ClassName(), QStringLiteral("TClassWithRecord"));
        QVERIFY(ui.Shown.isEmpty());

        // A plain base object keeps its own record and defaults, with AutoCorrect off.
        auto base = MakeObject<TClassBaseOne>();
        QCOMPARE(base->Version, QStringLiteral("1.0.0.18"));
        QCOMPARE(base->VersionDates, QStringLiteral("01.02.2011\\01.10.2014"));
        QCOMPARE(base->DateTimeFormat, QStringLiteral("dd.mm.yyyy hh:nn:ss"));
        QVERIFY(!base->AutoCorrect);
    }

    void missingVersionRecordShownOncePerConstruction()
    {
        TScriptedUi ui;
        auto first = MakeObject<TClassForgetful>();
        auto second = MakeObject<TClassForgetful>();
        // Each construction without its own record shows one exception, so two objects give two
        // entries; the text starts with two CRLFs, then the class name.
        QCOMPARE(ui.Shown.size(), 2);
        QCOMPARE(ui.Shown[0].kind, QStringLiteral("exception"));
        QCOMPARE(ui.Shown[0].title, QStringLiteral("EClassBaseException"));
        QCOMPARE(ui.Shown[0].text, QStringLiteral("\r\n\r\nКласс TClassForgetful. Не указана версия и дата!"));
        // The object still works, with its ancestor's record.
        QCOMPARE(first->Version, QStringLiteral("1.0.0.3"));
        first->Errors().Add(QStringLiteral("works"));
        QCOMPARE(first->Errors().Count(), 1);
    }

    void showErrorPrefixesLineBreak()
    {
        TScriptedUi ui;
        TClassBaseOne::ShowError(QStringLiteral("Сообщение"));
        // ShowError shows its text as an exception message with one CRLF put in front.
        QCOMPARE(ui.ShownTexts(QStringLiteral("exception")), QStringList{"\r\nСообщение"});
    }
};

QTEST_GUILESS_MAIN(TestClassBaseOne)
#include "tst_ClassBaseOne.moc"
