// Reading statement text: what counts as a placeholder and what is passed
// over (literals, quoted identifiers, comments), the positional form the
// connection sends to the engine, and quoting a literal.

#include "database/SqlParamsUnit.h"
#include "database/SqlTextUnit.h"

#include <QtTest>

// Tests of SqlText's scanner and quoting. Each data row states one statement four ways: the names
// it holds, the text with "?" in place of each name, and which parameter each "?" binds. Quoted()
// is also checked against the scanner, so a quoted value reads back as one literal.
class TestSqlText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // clang-format off
    void placeholders_data()
    {
        // placeholders() checks each row two ways: through the SqlText functions, and through
        // TSqlParams.Parse. Both must agree with the same expected columns.
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QStringList>("names");
        // Each placeholder replaced by "?", everything else as written.
        QTest::addColumn<QString>("positional");
        // The parameter each "?" binds, a name used again binding the same one.
        QTest::addColumn<QList<int>>("bindings");

        // Names are listed in the order they appear, so "a" gets parameter 0 and "b" gets
        // parameter 1.
        QTest::newRow("plain")
            << "select * from t where a=:a and b = :b"
            << QStringList{"a", "b"} << "select * from t where a=? and b = ?" << QList<int>{0, 1};
        QTest::newRow("colon inside a literal")
            << "select ':x', 'a:b' from t where a=:a"
            << QStringList{"a"} << "select ':x', 'a:b' from t where a=?" << QList<int>{0};
        QTest::newRow("doubled apostrophe inside a literal")
            << "select 'it''s :x' from t where a=:a"
            << QStringList{"a"} << "select 'it''s :x' from t where a=?" << QList<int>{0};
        // The literal '''' opens at the first apostrophe and reads the next two as one doubled
        // apostrophe. It closes at the fourth, so the literal ends before the comma and :a is
        // found after it.
        QTest::newRow("literal of two apostrophes, then a placeholder")
            << "values ('''',:a)"
            << QStringList{"a"} << "values ('''',?)" << QList<int>{0};
        // A double-quoted identifier is passed over like a literal, with "" standing for a quote
        // inside it. So neither :x nor :y in "t""q:y" is a name.
        QTest::newRow("double-quoted identifier")
            << "select \"col:x\" from \"t\"\"q:y\" where \"a\"=:a"
            << QStringList{"a"} << "select \"col:x\" from \"t\"\"q:y\" where \"a\"=?" << QList<int>{0};
        // An apostrophe inside a quoted identifier opens no literal. The later ':b' is therefore
        // still read as a literal and gives no placeholder.
        QTest::newRow("apostrophe inside a quoted identifier")
            << "select \"it's\" from t where a=:a and b=':b'"
            << QStringList{"a"} << "select \"it's\" from t where a=? and b=':b'" << QList<int>{0};
        // A line comment ends at the line break, and scanning resumes on the next line where :a is
        // found.
        QTest::newRow("line comment up to the line break")
            << "select 1 -- where :x\nfrom t where a=:a"
            << QStringList{"a"} << "select 1 -- where :x\nfrom t where a=?" << QList<int>{0};
        QTest::newRow("line comment at the end")
            << "select :a from t -- :x"
            << QStringList{"a"} << "select ? from t -- :x" << QList<int>{0};
        QTest::newRow("block comment over lines")
            << "select /* :x\n:y */ :a from t"
            << QStringList{"a"} << "select /* :x\n:y */ ? from t" << QList<int>{0};
        // An unclosed block comment or literal runs to the end of the text. A placeholder before
        // it is still found, and the text after it is copied unchanged.
        QTest::newRow("unclosed block comment")
            << "select :a /* :x"
            << QStringList{"a"} << "select ? /* :x" << QList<int>{0};
        QTest::newRow("unclosed literal")
            << "select :a, ':x"
            << QStringList{"a"} << "select ?, ':x" << QList<int>{0};
        // A lone "-" or "/" starts no comment, and a name stops at either one. So :a-:b/:c gives
        // three names.
        QTest::newRow("a single dash and a slash are text")
            << "select :a-:b/:c from t"
            << QStringList{"a", "b", "c"} << "select ?-?/? from t" << QList<int>{0, 1, 2};
        // Underscore, "$" and digits belong to a name, and a name may begin with an underscore as
        // in :_y1.
        QTest::newRow("names with _ and $")
            << "where lpu_npp=:lpu_npp and x=:rdb$x and y=:_y1"
            << QStringList{"lpu_npp", "rdb$x", "_y1"} << "where lpu_npp=? and x=? and y=?" << QList<int>{0, 1, 2};
        // Letters outside Latin count as name characters too.
        QTest::newRow("Cyrillic name")
            << "where a=:код"
            << QStringList{"код"} << "where a=?" << QList<int>{0};
        // Names lists every occurrence, the repeated "a" included. In bindings the third "?"
        // reuses parameter 0 instead of adding a new one.
        QTest::newRow("name used twice")
            << "update t set a=:a where b=:b or a=:a"
            << QStringList{"a", "b", "a"} << "update t set a=? where b=? or a=?" << QList<int>{0, 1, 0};
        // Names are matched without regard to letter case: :Lpu and :LPU share parameter 0 while
        // each is still listed as written.
        QTest::newRow("name used twice in two letter cases")
            << "where a=:Lpu or b=:LPU"
            << QStringList{"Lpu", "LPU"} << "where a=? or b=?" << QList<int>{0, 0};
        // A colon followed by a space or by the end of the text starts no name and is kept as
        // text.
        QTest::newRow("colons that start no name")
            << "select ': ', x : y, :a from t:"
            << QStringList{"a"} << "select ': ', x : y, ? from t:" << QList<int>{0};
        QTest::newRow("no placeholders")
            << "select 1 from rdb$database"
            << QStringList{} << "select 1 from rdb$database" << QList<int>{};
        QTest::newRow("empty")
            << "" << QStringList{} << "" << QList<int>{};
    }
    // clang-format on
    void placeholders()
    {
        QFETCH(QString, statement);
        QFETCH(QStringList, names);
        QFETCH(QString, positional);
        QFETCH(QList<int>, bindings);

        QCOMPARE(SqlText::PlaceholderNames(statement), names);
        // Each placeholder is replaced by whatever the callback returns. Returning "?" for every
        // name must give exactly the positional column.
        QCOMPARE(SqlText::ReplacePlaceholders(statement, [](const QString &) { return QStringLiteral("?"); }),
                 positional);

        TSqlParams params;
        params.Parse(statement);
        QCOMPARE(params.PositionalText(), positional);
        // Placeholders() holds one parameter index per "?" in order. It is copied into a QList so
        // it can be compared with the bindings column.
        QCOMPARE(QList<int>(params.Placeholders().begin(), params.Placeholders().end()), bindings);
        // Names are compared lowercased, so the test does not fix which spelling a shared
        // parameter keeps: "Lpu" or "LPU".
        for (int i = 0; i < bindings.size(); ++i)
            QCOMPARE(params.At(bindings[i]).name.toLower(), names[i].toLower());
    }

    void placeholderPositions()
    {
        // The literal ':x' is passed over, so the first hit is :bb at offsets 13 to 16. The "--
        // :c" comment is skipped, and the second hit is the final :c.
        const QString statement = QStringLiteral("a=':x' and b=:bb -- :c\n and c=:c");
        const SqlText::TPlaceholder first = SqlText::FindPlaceholder(statement);
        QVERIFY(first.IsValid());
        QCOMPARE(first.name, QStringLiteral("bb"));
        // The end offset is exclusive: mid(13, 16 - 13) gives ":bb".
        QCOMPARE(statement.mid(first.start, first.end - first.start), QStringLiteral(":bb"));
        // Passing the previous end resumes the scan after that placeholder.
        const SqlText::TPlaceholder second = SqlText::FindPlaceholder(statement, first.end);
        QCOMPARE(second.name, QStringLiteral("c"));
        // A name running to the end of the text ends at size(), not one before it.
        QCOMPARE(second.end, statement.size());
        QVERIFY(!SqlText::FindPlaceholder(statement, second.end).IsValid());
    }

    // What is put in is never read again: a value that itself looks like a
    // placeholder, a comment or a quote stays as given.
    void replacementIsNotReadAgain()
    {
        // The value for :a contains an apostrophe and "--". The :b after it is still replaced with
        // 2, because the scan continues in the statement and never rereads the inserted text.
        const QString filled =
            SqlText::ReplacePlaceholders(QStringLiteral("insert into t values (:a, :b)"), [](const QString &name) {
                return name == QLatin1String("a") ? QStringLiteral("':b --") : QStringLiteral("2");
            });
        QCOMPARE(filled, QStringLiteral("insert into t values (':b --, 2)"));
    }

    // clang-format off
    void skipped_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("end");
        // The result is the offset just past the skipped piece. Here the literal starts at 2 and
        // closes at 5, so the result is 6.
        QTest::newRow("literal")                    << "x 'ab' y"     << 2 << 6;
        QTest::newRow("literal with doubled quote") << "'a''b' y"     << 0 << 6;
        QTest::newRow("quoted identifier")          << "\"a\"\"b\" y" << 0 << 6;
        // A line comment stops at the line break without taking it: "-- c" ends at offset 4, where
        // "\n" stands.
        QTest::newRow("line comment")               << "-- c\nx"      << 0 << 4;
        QTest::newRow("block comment")              << "/* c */x"     << 0 << 7;
        // An unclosed literal runs to the text's length, 4.
        QTest::newRow("unclosed literal")           << "'abc"         << 0 << 4;
        // When nothing quoted or commented starts at from, from itself is returned, here 1.
        QTest::newRow("nothing starts here")        << "abc"          << 1 << 1;
        // One dash is not a comment, so nothing is skipped.
        QTest::newRow("a lone dash")                << "-x"           << 0 << 0;
    }
    // clang-format on
    void skipped()
    {
        QFETCH(QString, text);
        QFETCH(int, from);
        QFETCH(int, end);
        QCOMPARE(SqlText::SkipQuotedOrComment(text, from), qsizetype(end));
    }

    // clang-format off
    void quoted_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("literal");
        // Quoted wraps the text in apostrophes and doubles every apostrophe inside it. Double
        // quotes are left untouched.
        QTest::newRow("plain")              << "Ленина"   << "'Ленина'";
        QTest::newRow("one apostrophe")     << "O'NEIL"   << "'O''NEIL'";
        QTest::newRow("two in a row")       << "a''b"     << "'a''''b'";
        QTest::newRow("only an apostrophe") << "'"        << "''''";
        // Doubling the apostrophe keeps "; drop" inside the literal.
        QTest::newRow("ends the literal")   << "x'; drop" << "'x''; drop'";
        QTest::newRow("empty")              << ""         << "''";
        QTest::newRow("double quote stays") << "\"a\""    << "'\"a\"'";
    }
    // clang-format on
    void quoted()
    {
        QFETCH(QString, text);
        QFETCH(QString, literal);
        const QString quoted = SqlText::Quoted(text);
        QCOMPARE(quoted, literal);
        // The whole literal is one piece to the scanner: nothing inside ends it.
        QCOMPARE(SqlText::SkipQuotedOrComment(quoted + QStringLiteral(" :a"), 0), quoted.size());
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestSqlText)
#include "tst_SqlText.moc"
