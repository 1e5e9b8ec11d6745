// Sector doctors: load, checks, the statements that store them, and a round
// trip through the database.

#include "domain/ClassMADoctorUnit.h"
#include "foundation/ClockUnit.h"
#include "support/DomainFixtureUnit.h"

#include <QtTest>

namespace {

// The date init pins the clock to, so every age built with YearsAgo is exact on any day the tests
// run.
const QDate kToday(2024, 6, 15);
// The insurance number used for every stored doctor. The validate rows treat it as correct and
// 11223344596 as incorrect.
const QString kSS = QStringLiteral("11223344595");

// Gives the birth date as dd.MM.yyyy exactly `years` before kToday. For example, 40 gives
// 15.06.1984, so the doctor turns 40 on the pinned day.
QString YearsAgo(int years)
{
    return kToday.addYears(-years).toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

class TestClassMADoctor : public QObject {
    Q_OBJECT

    TDomainFixture m_fx;

    // Builds a doctor on the fixture database with every field IsEmpty checks: institution kLpu,
    // kSS, the given surname and birth date, fixed first and middle names, and qualification 1.
    std::unique_ptr<TClassMADoctor> Doctor(const QString &fam, const QString &birth)
    {
        auto d = MakeObject<TClassMADoctor>(&m_fx.Database());
        // The void lambda lets QVERIFY return on failure inside a function that returns a pointer;
        // the doctor is built either way.
        [&] { QVERIFY(d->Lpu().Load(TDomainFixture::kLpu)); }();
        d->SetSS(kSS);
        d->SetFam(fam);
        d->SetIm(QStringLiteral("ПЕТР"));
        d->SetOt(QStringLiteral("ИВАНОВИЧ"));
        d->dr().SetDateText(birth);
        d->kval = 1;
        return d;
    }

private Q_SLOTS:
    void init()
    {
        // The clock is fixed before the fixture is created, so age checks and anything created
        // with the fixture see the same day.
        TClock::SetFixed(QDateTime(kToday, QTime(9, 0)));
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
    }
    void cleanup()
    {
        m_fx.Stop();
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
        // Unpins the clock after Stop, so later tests see the real time again.
        TClock::ClearFixed();
    }

    void construction()
    {
        auto d = MakeObject<TClassMADoctor>(&m_fx.Database());
        QCOMPARE(d->Version, QStringLiteral("1.0.0.3"));
        QCOMPARE(d->Lpu().QueryIndex, 1);
        // Qualification and sex start at -1 as "not set". The institution owns its own connection
        // alongside the doctor's.
        QCOMPARE(d->kval, -1);
        QCOMPARE(d->Sex, -1);
        QVERIFY(d->Connection());
        QVERIFY(d->Lpu().Connection());
        QVERIFY(d->IsEmpty());
    }

    // clang-format off
    void isEmpty_data()
    {
        // Each row removes one of the fields that make a doctor complete.
        QTest::addColumn<QString>("missing");
        QTest::newRow("institution") << "lpu";
        QTest::newRow("ss") << "ss";
        QTest::newRow("surname") << "fam";
        QTest::newRow("birth date") << "dr";
        QTest::newRow("qualification") << "kval";
    }
    // clang-format on
    void isEmpty()
    {
        QFETCH(QString, missing);
        auto d = Doctor(QStringLiteral("ИВАНОВ"), YearsAgo(40));
        QVERIFY(!d->IsEmpty());
        // Setting qualification to 0 is enough for the doctor to count as empty.
        if (missing == QLatin1String("lpu"))
            d->Lpu().Clear();
        else if (missing == QLatin1String("ss"))
            d->SetSS(QString());
        else if (missing == QLatin1String("fam"))
            d->SetFam(QString());
        else if (missing == QLatin1String("dr"))
            d->dr().Clear();
        else
            d->kval = 0;
        QVERIFY(d->IsEmpty());
        QVERIFY(!d->Validate());
        // Validate on an empty doctor gives one CMN line listing all required fields, whichever
        // one is gone.
        QCOMPARE(d->Errors().GetText(),
                 QStringLiteral("[CMN].[Не заполнены обязательные поля: ЛПУ, ФИО, ДР, квалиф-я.]"));
        // An empty doctor has no label and builds no insert statement.
        QVERIFY(d->GetLabel().isEmpty());
        QVERIFY(d->BuildSaveStatement(QStringLiteral("insert")).isEmpty());
    }

    // clang-format off
    void validate_data()
    {
        QTest::addColumn<QString>("ss");
        QTest::addColumn<QString>("fam");
        QTest::addColumn<int>("age");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("warnings");
        // Lines read "[field].[code].[text]". W codes land in Warnings and leave Validate true,
        // while C and CL codes land in Errors and make it false.
        QTest::newRow("good") << kSS << "ИВАНОВ" << 40 << true << QStringList() << QStringList();
        QTest::newRow("bad insurance number") << "11223344596" << "ИВАНОВ" << 40 << false
                                              << QStringList{"[SS].[C1].[Некорректный СНИЛС.]"} << QStringList();
        // Age 85 only warns (over 80), and 17 breaks the doctor rule of under 18. Age 13 breaks
        // both the under-14 and under-18 rules, in that order.
        QTest::newRow("aged 85: warning only") << kSS << "ИВАНОВ" << 85 << true << QStringList()
                                               << QStringList{"[DR].[W2].[Указан возраст работающего более 80 лет.]"};
        QTest::newRow("aged 17") << kSS << "ИВАНОВ" << 17 << false
                                 << QStringList{"[DR].[CL1].[Указан возраст врача <18 лет.]"} << QStringList();
        QTest::newRow("aged 13") << kSS << "ИВАНОВ" << 13 << false
                                 << QStringList{"[DR].[C6].[Указан возраст работающего меньше 14 лет.]",
                                                "[DR].[CL1].[Указан возраст врача <18 лет.]"}
                                 << QStringList();
        // The two one-letter surnames differ: Ю only warns, while Б is refused.
        QTest::newRow("one-letter surname Ю") << kSS << "Ю" << 40 << true << QStringList()
                                              << QStringList{"[FIO].[W5].[Длина Фамилии один символ.]"};
        QTest::newRow("one-letter surname Б") << kSS << "Б" << 40 << false
                                              << QStringList{"[FIO].[C2].[Недопустимая длина Фамилии.]"}
                                              << QStringList();
    }
    // clang-format on
    void validate()
    {
        QFETCH(QString, ss);
        QFETCH(QString, fam);
        QFETCH(int, age);
        QFETCH(bool, ok);
        QFETCH(QStringList, errors);
        QFETCH(QStringList, warnings);
        auto d = Doctor(fam, YearsAgo(age));
        // Overrides the good number the helper set, so the row's insurance number is the one
        // validated.
        d->SetSS(ss);
        QCOMPARE(d->Validate(), ok);
        // Whole lists are compared, so both the count and the order of lines matter.
        QCOMPARE(d->Errors().Lines(), errors);
        QCOMPARE(d->Warnings().Lines(), warnings);
    }

    void label()
    {
        auto d = Doctor(QStringLiteral("ИВАНОВ"), YearsAgo(40));
        // The label is the surname, the first letters of first and middle names, and the number in
        // brackets, ending in a full stop. An empty middle name drops its letter and blank.
        QCOMPARE(d->GetLabel(), QStringLiteral("ИВАНОВ П И [11223344595]."));
        d->SetOt(QString());
        QCOMPARE(d->GetLabel(), QStringLiteral("ИВАНОВ П [11223344595]."));
    }

    void rememberKey()
    {
        auto d = MakeObject<TClassMADoctor>(&m_fx.Database());
        // A stale key is set so the test can see that a failed RememberKey clears it, leaving no
        // older key for an UPDATE to use.
        d->OldKey = QStringLiteral("stale");
        QVERIFY(!d->RememberKey());
        QVERIFY(d->OldKey.isEmpty());
        d = Doctor(QStringLiteral("ИВАНОВ"), YearsAgo(40));
        QVERIFY(d->RememberKey());
        // The remembered key of a doctor is the insurance number.
        QCOMPARE(d->OldKey, kSS);
    }

    void statements()
    {
        auto d = Doctor(QStringLiteral("О'НИЛ"), QStringLiteral("15.05.1970"));
        d->SetOt(QString());
        // The institution is written unquoted as 005, the quote in the surname is doubled, and an
        // empty middle name becomes ''. The birth date is the dd.MM.yyyy text, and qualification
        // is quoted as '1'.
        QCOMPARE(d->BuildSaveStatement(QStringLiteral("Insert")),
                 QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval,dateins) values "
                                "(005,'11223344595','О''НИЛ','ПЕТР','','15.05.1970','1',current_timestamp)"));
        QVERIFY(d->BuildSaveStatement(QStringLiteral("UPDATE")).isEmpty()); // no remembered key
        // DELETE is not among the operations built, so it also gives an empty statement.
        QVERIFY(d->BuildSaveStatement(QStringLiteral("DELETE")).isEmpty());
        QVERIFY(d->RememberKey());
        // The where clause pairs the institution with the remembered number, not the number now
        // set.
        QCOMPARE(d->BuildSaveStatement(QStringLiteral("update")),
                 QStringLiteral("update ma_doct set lpunpp=005,ss='11223344595',fam='О''НИЛ',im='ПЕТР',ot='',"
                                "dr='15.05.1970',kval='1',dateoper=current_timestamp where lpunpp=005 and "
                                "ss='11223344595'"));
    }

    void placeholdersInValuesStayValues()
    {
        // A value that looks like a placeholder is never replaced again.
        auto d = Doctor(QStringLiteral("ИВАНОВ"), QStringLiteral("15.05.1970"));
        // The name looks like the placeholder of the middle name, and the middle name holds a
        // quote followed by SQL text.
        d->SetIm(QStringLiteral(":ot"));
        d->SetOt(QStringLiteral("x'); delete from ma_doct; --"));
        const QString sql = d->BuildSaveStatement(QStringLiteral("INSERT"));
        // The quote in the middle name is doubled, so all of that text stays inside one string
        // literal.
        QVERIFY(sql.contains(QStringLiteral("':ot','x''); delete from ma_doct; --'")));
        // Running the statement stores one row, and loading it back returns both values character
        // for character.
        QVERIFY2(m_fx.Run({sql}), qPrintable(m_fx.Error));
        auto loaded = MakeObject<TClassMADoctor>(&m_fx.Database());
        QVERIFY(loaded->Load(TDomainFixture::kLpu, kSS));
        QCOMPARE(loaded->im(), QStringLiteral(":ot"));
        QCOMPARE(loaded->ot(), QStringLiteral("x'); delete from ma_doct; --"));
    }

    void saveAndLoadBack()
    {
        auto d = Doctor(QStringLiteral("О'НИЛ"), QStringLiteral("15.05.1970"));
        d->kval = 2;
        QVERIFY(m_fx.Run({d->BuildSaveStatement(QStringLiteral("INSERT"))}));

        auto loaded = MakeObject<TClassMADoctor>(&m_fx.Database());
        // On failure the loaded doctor's own error text explains why.
        QVERIFY2(loaded->Load(TDomainFixture::kLpu, kSS), qPrintable(loaded->Errors().GetText()));
        QCOMPARE(loaded->Lpu().npp, QStringLiteral("005"));
        QCOMPARE(loaded->ss(), kSS);
        QCOMPARE(loaded->fam(), QStringLiteral("О'НИЛ"));
        QCOMPARE(loaded->im(), d->im());
        QCOMPARE(loaded->ot(), d->ot());
        QCOMPARE(loaded->dr().Text, QStringLiteral("15.05.1970"));
        // Besides the text, the parsed date Value must survive the round trip.
        QCOMPARE(loaded->dr().Value, d->dr().Value);
        QCOMPARE(loaded->kval, 2);
        QCOMPARE(loaded->GetLabel(), d->GetLabel());

        // Update under the remembered number, to a new number.
        QVERIFY(loaded->RememberKey());
        // A new number and surname are set after RememberKey. The update finds the row by the
        // remembered number and rewrites it, so the table still holds one row, which the count
        // below checks.
        loaded->SetSS(QStringLiteral("10000000110"));
        loaded->SetFam(QStringLiteral("ПЕТРОВ"));
        QVERIFY(m_fx.Run({loaded->BuildSaveStatement(QStringLiteral("UPDATE"))}));
        // Value returns the first column of the query as text.
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_doct")), QStringLiteral("1"));
        auto again = MakeObject<TClassMADoctor>(&m_fx.Database());
        QVERIFY(again->Load(TDomainFixture::kLpu, QStringLiteral("10000000110")));
        QCOMPARE(again->fam(), QStringLiteral("ПЕТРОВ"));
        QCOMPARE(again->dr().Text, QStringLiteral("15.05.1970"));
    }

    // clang-format off
    void loadFails_data()
    {
        QTest::addColumn<int>("lpu");
        QTest::addColumn<QString>("ss");
        // A number that is one character short, one with separators, one not stored, and the right
        // number under another institution all fail. Load matches the number only as stored.
        QTest::newRow("ten characters") << TDomainFixture::kLpu << "1122334459";
        QTest::newRow("formatted") << TDomainFixture::kLpu << "112-233-445 95";
        QTest::newRow("not stored") << TDomainFixture::kLpu << "10000000110";
        QTest::newRow("other institution") << TDomainFixture::kClosedLpu << kSS;
    }
    // clang-format on
    void loadFails()
    {
        QFETCH(int, lpu);
        QFETCH(QString, ss);
        auto d = Doctor(QStringLiteral("ИВАНОВ"), QStringLiteral("15.05.1970"));
        QVERIFY(m_fx.Run({d->BuildSaveStatement(QStringLiteral("INSERT"))}));
        // The failed load clears the doctor that the helper filled, surname included.
        QVERIFY(!d->Load(lpu, ss));
        QVERIFY(d->IsEmpty());
        QVERIFY(d->fam().isEmpty());
        QCOMPARE(d->Errors().GetText(), QStringLiteral("Не загружены данные TClassMADoctor."));
    }

    void rowOfMissingInstitutionDoesNotLoad()
    {
        // A row whose institution 404 the fixture cannot load; the birth date goes in as an ISO
        // date literal.
        QVERIFY(m_fx.Run({QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval) values "
                                         "(404,'11223344595','ИВАНОВ','ПЕТР','ИВАНОВИЧ','1970-05-15',1)")}));
        auto d = MakeObject<TClassMADoctor>(&m_fx.Database());
        // The row exists, yet Load fails because its institution cannot be loaded, and the doctor
        // stays empty.
        QVERIFY(!d->Load(404, kSS));
        QVERIFY(d->IsEmpty());
    }

    void assignCopies()
    {
        auto d = Doctor(QStringLiteral("ИВАНОВ"), QStringLiteral("15.05.1970"));
        QVERIFY(d->RememberKey());
        // The copy is built without a database, yet Assign gives it qualification, birth date,
        // institution and remembered key, plus a connection distinct from the source's.
        auto copy = MakeObject<TClassMADoctor>();
        copy->Assign(d.get());
        QCOMPARE(copy->GetLabel(), d->GetLabel());
        QCOMPARE(copy->OldKey, kSS);
        QCOMPARE(copy->kval, 1);
        QCOMPARE(copy->dr().Text, QStringLiteral("15.05.1970"));
        QCOMPARE(copy->Lpu().npp, QStringLiteral("005"));
        QVERIFY(copy->Connection() && copy->Connection() != d->Connection());
        QCOMPARE(copy->BuildSaveStatement(QStringLiteral("UPDATE")), d->BuildSaveStatement(QStringLiteral("UPDATE")));
    }
};

QTEST_GUILESS_MAIN(TestClassMADoctor)
#include "tst_ClassMADoctor.moc"
