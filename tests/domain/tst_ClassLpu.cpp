// The institution: loading by code in its written forms, both statements,
// failures, reading a row and copying.

#include "domain/ClassLpuUnit.h"
#include "support/DomainFixtureUnit.h"

#include <QtTest>

namespace {

// The one line the object's own error list holds after a failed Load, whatever the cause; database
// detail stays on the connection.
const QString kFailure = QStringLiteral("Не загружены данные TClassLpu.");

} // namespace

class TestClassLpu : public QObject {
    Q_OBJECT

    TDomainFixture m_fx;

private Q_SLOTS:
    // Each test gets a freshly created fixture database to load from.
    void init() { QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error)); }
    void cleanup() { m_fx.Stop(); }

    void construction()
    {
        // Built from the fixture database, the object gets a connection and starts empty, on
        // statement 0 of two.
        auto lpu = MakeObject<TClassLpu>(&m_fx.Database());
        QCOMPARE(lpu->Version, QStringLiteral("1.0.0.15"));
        QCOMPARE(lpu->VersionDates, QStringLiteral("01.04.2010\\01.06.2015"));
        QCOMPARE(lpu->QueryIndex, 0);
        QCOMPARE(lpu->Queries.size(), 2);
        QVERIFY(lpu->Connection());
        QVERIFY(lpu->IsEmpty());
        QVERIFY(m_fx.Ui().Shown.isEmpty());
    }

    // clang-format off
    void loadByCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("queryIndex");
        // Every one of these code texts loads institution 5: leading zeros and surrounding blanks
        // are ignored, and npp is stored padded to three digits.
        QTest::newRow("05") << "05" << 0;
        QTest::newRow("5") << "5" << 0;
        QTest::newRow("5 between blanks") << " 5 " << 0;
        QTest::newRow("005, table statement") << "005" << 1;
        QTest::newRow("5, table statement") << "5" << 1;
    }
    // clang-format on
    void loadByCode()
    {
        QFETCH(QString, code);
        QFETCH(int, queryIndex);
        auto lpu = MakeObject<TClassLpu>(&m_fx.Database());
        // Index 1 selects the second statement. It fills the same shared fields but leaves
        // terrname_ and terr_id empty.
        lpu->SetQueryIndex(queryIndex);
        QVERIFY2(lpu->Load(code), qPrintable(lpu->Connection()->Errors().GetText()));
        QCOMPARE(lpu->npp, QStringLiteral("005"));
        QCOMPARE(lpu->CodeAsInt(), 5);
        // DisplayText joins the name with the code as an integer, the OKATO and the OGRN.
        QCOMPARE(lpu->DisplayText, QStringLiteral("ОБУЗ Городская клиническая больница № 5 (Код: 5, ОКАТО: "
                                                  "24401000000, ОГРН: 1023700000001)"));
        QCOMPARE(lpu->nameshort, QStringLiteral("ГКБ 5"));
        QCOMPARE(lpu->nppprev, QStringLiteral("0"));
        QCOMPARE(lpu->nppprev2, QStringLiteral("1"));
        QCOMPARE(lpu->okpo, QStringLiteral("01234567"));
        QCOMPARE(lpu->addr, QStringLiteral("г. Иваново, ул. Ленина, 1"));
        QCOMPARE(lpu->phone, QStringLiteral("22-33-44"));
        QVERIFY(lpu->foms);
        QVERIFY(lpu->master);
        QVERIFY(lpu->skor_mp);
        QCOMPARE(lpu->date_end, 0.0);
        QVERIFY(!lpu->IsEmpty());
        QCOMPARE(lpu->Errors().Count(), 0);
        if (queryIndex == 0) {
            QCOMPARE(lpu->terrname_, QStringLiteral("Территория ТФОМС"));
            QCOMPARE(lpu->terr_id, QStringLiteral("1"));
        } else {
            QVERIFY(lpu->terrname_.isEmpty());
            QVERIFY(lpu->terr_id.isEmpty());
        }
    }

    void closedInstitution()
    {
        auto lpu = MakeObject<TClassLpu>(&m_fx.Database());
        // Institution 12 has an end date and all three flags off. Its OKATO matches no territory,
        // so terr_id comes back as "0" rather than empty.
        QVERIFY(lpu->Load(QStringLiteral("12")));
        QCOMPARE(lpu->npp, QStringLiteral("012"));
        QVERIFY(!lpu->master);
        QVERIFY(!lpu->foms);
        QVERIFY(!lpu->skor_mp);
        QCOMPARE(lpu->terr_id, QStringLiteral("0")); // no territory for its OKATO
        QCOMPARE(lpu->date_end, DateTimeConv::FromQDate(QDate(2019, 7, 1)));
    }

    // The territory joined by OKATO: a code that does not begin with five
    // digits finds none, and the institution still loads.
    // clang-format off
    void territoryByOkato_data()
    {
        // A QVariant, so the parameter can also be null, as in the last row.
        QTest::addColumn<QVariant>("okato");
        QTest::addColumn<QString>("terrId");
        QTest::newRow("normal")               << QVariant("24401000000") << "1";
        QTest::newRow("other territory")      << QVariant("24203000000") << "0";
        QTest::newRow("blank")                << QVariant("")            << "0";
        QTest::newRow("blanks")               << QVariant("     ")       << "0";
        QTest::newRow("not numeric")          << QVariant("нет данных")  << "0";
        QTest::newRow("letter in the prefix") << QVariant("2440А000000") << "0";
        QTest::newRow("shorter than five")    << QVariant("244")         << "0";
        QTest::newRow("none")                 << QVariant()              << "0";
    }
    // clang-format on
    void territoryByOkato()
    {
        QFETCH(QVariant, okato);
        QFETCH(QString, terrId);
        auto &c = m_fx.Connection();
        // An extra institution 7 with the row's OKATO is inserted and committed before the object
        // reads it.
        c.SetSQL(QStringLiteral("insert into lpu (npp,nppprev,nppprev2,name,nameshort,okato,okpo,ogrn,fomc,master) "
                                "values (7,0,1,'Амбулатория','Амб',:okato,'1','1023700000007',1,0)"));
        c.SetParamValue(okato, QStringLiteral("okato"));
        QVERIFY2(c.Execute(), qPrintable(c.Errors().GetText()));
        QVERIFY(c.Commit());

        auto lpu = MakeObject<TClassLpu>(&m_fx.Database());
        QVERIFY2(lpu->Load(7), qPrintable(lpu->Connection()->Errors().GetText()));
        QCOMPARE(lpu->npp, QStringLiteral("007"));
        QCOMPARE(lpu->name, QStringLiteral("Амбулатория"));
        QCOMPARE(lpu->okato, okato.toString());
        // Only "24401000000" finds territory 1; blanks, text, a letter within the first five, a
        // short code or null all give "0".
        QCOMPARE(lpu->terr_id, terrId);
        // The territory by the institution's own reference is another matter.
        QCOMPARE(lpu->terrname_, QStringLiteral("Территория ТФОМС"));
        QCOMPARE(lpu->Errors().Count(), 0);
        // The institutions next to it still load as before.
        QVERIFY(lpu->Load(5));
        // Reloading 5 on the same object gives terr_id 1 again, so the result for 7 is not carried
        // over.
        QCOMPARE(lpu->terr_id, QStringLiteral("1"));
    }

    // clang-format off
    void loadFails_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "ЛПУ";
        QTest::newRow("000") << "000";
        QTest::newRow("unknown") << "77";
        // A code that does not fit an integer fails like an unknown code.
        QTest::newRow("beyond an integer") << "99999999999";
    }
    // clang-format on
    void loadFails()
    {
        QFETCH(QString, code);
        auto lpu = MakeObject<TClassLpu>(&m_fx.Database());
        // A successful load comes first, so the failure must be seen to empty every field, not
        // merely leave them unset.
        QVERIFY(lpu->Load(QStringLiteral("5")));
        QVERIFY(!lpu->Load(code));
        QVERIFY(lpu->IsEmpty());
        QVERIFY(lpu->name.isEmpty());
        QVERIFY(!lpu->master);
        QCOMPARE(lpu->Errors().GetText(), kFailure);
        QVERIFY(m_fx.Ui().Shown.isEmpty());
    }

    // clang-format off
    void codesWithoutDigitsNeverReachTheDatabase_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("letters") << "ЛПУ";
        // "000" falls in with the empty and letter-only codes.
        QTest::newRow("000") << "000";
    }
    // clang-format on
    void codesWithoutDigitsNeverReachTheDatabase()
    {
        QFETCH(QString, code);
        // A statement the database would refuse: any attempt leaves its error.
        auto lpu = MakeObject<TClassLpu>(&m_fx.Database());
        // Statement 0 is swapped for one naming a table the database does not have, so any query
        // would leave an error on the connection.
        lpu->Queries[0] = QStringLiteral("select * from no_such_table where npp=:lpu");
        QVERIFY(!lpu->Load(code));
        QCOMPARE(lpu->Errors().GetText(), kFailure);
        // No connection error, so Load returned before querying.
        QCOMPARE(lpu->Connection()->Errors().Count(), 0);
    }

    void databaseErrorBecomesTheFailureLine()
    {
        auto lpu = MakeObject<TClassLpu>(&m_fx.Database());
        lpu->Queries[0] = QStringLiteral("select * from no_such_table where npp=:lpu");
        // Code 5 passes the code check, reaches the database and fails there.
        QVERIFY(!lpu->Load(5));
        QCOMPARE(lpu->Errors().GetText(), kFailure);
        // The connection keeps the database error while the object holds only kFailure.
        QVERIFY(lpu->Connection()->Errors().Count() > 0);
    }

    void loadFromDatasetColumns()
    {
        auto &c = m_fx.Connection();
        // Without skor_mp: still loads.
        QVERIFY(c.Execute(QStringLiteral("select l.npp,l.nppprev,l.nppprev2,l.name,l.nameshort,null terrname_,"
                                         "l.okato,l.okpo,l.fomc foms,master,l.ogrn,l.adress addr,l.phone,"
                                         "null terr_id,l.date_end from lpu l where l.npp=5")));
        // Built without a database; LoadFromDataset reads the current row of whatever dataset it
        // is given.
        auto lpu = MakeObject<TClassLpu>();
        QVERIFY(lpu->LoadFromDataset(*c.DataSet()));
        QCOMPARE(lpu->npp, QStringLiteral("5")); // filled only by Load
        // A dataset without a skor_mp column leaves the flag false, and the load still succeeds.
        QVERIFY(!lpu->skor_mp);
        QVERIFY(lpu->master);

        // Without date_end: does not.
        QVERIFY(c.Execute(QStringLiteral("select l.npp,l.nppprev,l.nppprev2,l.name,l.nameshort,null terrname_,"
                                         "l.okato,l.okpo,l.fomc foms,master,l.ogrn,l.adress addr,l.phone,"
                                         "null terr_id,l.skor_mp from lpu l where l.npp=5")));
        // Without date_end the load fails and returns false without adding an error line.
        QVERIFY(!lpu->LoadFromDataset(*c.DataSet()));
        QCOMPARE(lpu->Errors().Count(), 0);
    }

    void assignCopiesWithOwnConnection()
    {
        auto lpu = MakeObject<TClassLpu>(&m_fx.Database());
        QVERIFY(lpu->Load(5));
        auto copy = MakeObject<TClassLpu>();
        copy->Assign(lpu.get());
        QCOMPARE(copy->IsEmpty(), lpu->IsEmpty());
        const QStringList texts = {lpu->npp,  lpu->name,    lpu->terrname_, lpu->okato,    lpu->ogrn,
                                   lpu->okpo, lpu->terr_id, lpu->nppprev,   lpu->nppprev2, lpu->DisplayText,
                                   lpu->addr, lpu->phone,   lpu->nameshort};
        const QStringList copied = {copy->npp,  copy->name,    copy->terrname_, copy->okato,    copy->ogrn,
                                    copy->okpo, copy->terr_id, copy->nppprev,   copy->nppprev2, copy->DisplayText,
                                    copy->addr, copy->phone,   copy->nameshort};
        QCOMPARE(copied, texts);
        // No source text is empty and every flag is true, so equal values cannot come from two
        // empty objects.
        QVERIFY(!texts.contains(QString()));
        QCOMPARE(copy->foms, lpu->foms);
        QCOMPARE(copy->master, lpu->master);
        QCOMPARE(copy->skor_mp, lpu->skor_mp);
        QVERIFY(lpu->foms && lpu->master && lpu->skor_mp);
        QVERIFY(copy->Connection());
        // The copy gets its own connection over the same connection component, so it can still
        // load after the source is destroyed.
        QVERIFY(copy->Connection() != lpu->Connection());
        QCOMPARE(copy->GetConnectionComponent(), lpu->GetConnectionComponent());
        lpu.reset();
        QVERIFY(copy->Load(12));
        QCOMPARE(copy->date_end, DateTimeConv::FromQDate(QDate(2019, 7, 1)));
        auto closed = MakeObject<TClassLpu>();
        // Assign also carries date_end.
        closed->Assign(copy.get());
        QCOMPARE(closed->date_end, copy->date_end);

        // A source without a connection leaves the copy without one.
        auto bare = MakeObject<TClassLpu>();
        // Assigning from a source without a connection drops the copy's connection and leaves it
        // empty.
        copy->Assign(bare.get());
        QVERIFY(!copy->Connection());
        QVERIFY(copy->IsEmpty());
    }

    void assignFromNothingAborts()
    {
        auto lpu = MakeObject<TClassLpu>(&m_fx.Database());
        QVERIFY(lpu->Load(5));
        // Assign(nullptr) throws EAbort, and by then the object has already been emptied, so its
        // earlier load is lost.
        QVERIFY_THROWS_EXCEPTION(EAbort, lpu->Assign(nullptr));
        QVERIFY(lpu->IsEmpty());
    }
};

QTEST_GUILESS_MAIN(TestClassLpu)
#include "tst_ClassLpu.moc"
