// Departments: load, check, the statements that store them and a round trip.

#include "domain/ClassMADeptUnit.h"
#include "support/DomainFixtureUnit.h"

#include <QtTest>

// Each slot runs between init, which calls Create on the fixture, and cleanup, which calls Stop. A
// slot therefore starts from a freshly created fixture database and must leave no message on the
// fixture's UI.
class TestClassMADept : public QObject {
    Q_OBJECT

    TDomainFixture m_fx;

    // Builds a department on the fixture database for institution kLpu, with the given code and
    // name. Tests then drop fields from it to reach the invalid cases.
    std::unique_ptr<TClassMADept> Dept(const QString &id, const QString &name)
    {
        auto d = MakeObject<TClassMADept>(&m_fx.Database());
        // QVERIFY returns from the enclosing function on failure. A bare return cannot compile in
        // a function that returns a unique_ptr, so the check sits in a void lambda. A failed load
        // is still recorded, but the department is returned and the test goes on.
        [&] { QVERIFY(d->Lpu().Load(TDomainFixture::kLpu)); }();
        d->dept_id = id;
        d->name = name;
        return d;
    }

private Q_SLOTS:
    // On failure, QVERIFY2 prints the fixture's Error text, so a broken database set-up shows its
    // cause instead of a bare failed check.
    void init() { QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error)); }
    void cleanup()
    {
        m_fx.Stop();
        // Anything the code under test showed through the fixture's UI fails the test here, and
        // ShownText puts those messages into the failure output.
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
    }

    void construction()
    {
        auto d = MakeObject<TClassMADept>(&m_fx.Database());
        // A new department reports this fixed version and reads its institution with query index
        // 1. It starts empty but already owns a connection.
        QCOMPARE(d->Version, QStringLiteral("1.0.0.2"));
        QCOMPARE(d->Lpu().QueryIndex, 1);
        QVERIFY(d->IsEmpty());
        QVERIFY(d->Connection());
    }

    // clang-format off
    void validateAndLabel_data()
    {
        QTest::addColumn<bool>("withLpu");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("label");
        // A valid department is labelled "[code] name. ", with a trailing blank. A missing name or
        // institution swaps in the not-found marker after the code, and a missing code gives an
        // empty label.
        QTest::newRow("complete") << true << "01" << "Терапия" << true << "[01] Терапия. ";
        QTest::newRow("no name") << true << "01" << "" << false << "[01] !!!Не найдено в справочнике!!!";
        QTest::newRow("no institution") << false << "01" << "Терапия" << false
                                        << "[01] !!!Не найдено в справочнике!!!";
        QTest::newRow("no code") << true << "" << "Терапия" << false << "";
    }
    // clang-format on
    void validateAndLabel()
    {
        QFETCH(bool, withLpu);
        QFETCH(QString, id);
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QFETCH(QString, label);
        auto d = Dept(id, name);
        if (!withLpu)
            d->Lpu().Clear();
        QCOMPARE(d->Validate(), valid);
        // The error line always names all three required fields. Its text is the same whichever of
        // them is missing, so one expected string serves every invalid row.
        QCOMPARE(d->Errors().GetText(),
                 valid ? QString() : QStringLiteral("[CMN].[Не заполнены обязательные поля: ЛПУ, Код, Наим-е.]"));
        QCOMPARE(d->GetLabel(), label);
        // RememberKey and the INSERT statement follow validity: an invalid department gives false
        // and an empty statement.
        QCOMPARE(d->RememberKey(), valid);
        QCOMPARE(d->BuildSaveStatement(QStringLiteral("INSERT")).isEmpty(), !valid);
    }

    void statements()
    {
        auto d = Dept(QStringLiteral("02"), QStringLiteral("Отделение \"Д'Арк\""));
        // The operation word is matched without regard to case. The single quote in the name is
        // doubled while the double quotes stay, the institution goes in unquoted as 005, and
        // dateins comes from the database's current_timestamp.
        QCOMPARE(d->BuildSaveStatement(QStringLiteral("iNsErT")),
                 QStringLiteral("insert into ma_dept (lpunpp,dept_id,name,dateins) values "
                                "(005,'02','Отделение \"Д''Арк\"',current_timestamp)"));
        // An UPDATE needs a remembered key, and an empty operation word builds nothing; both give
        // an empty statement.
        QVERIFY(d->BuildSaveStatement(QStringLiteral("update")).isEmpty());
        QVERIFY(d->BuildSaveStatement(QString()).isEmpty());
        QVERIFY(d->RememberKey());
        d->dept_id = QStringLiteral("03");
        // The set clause carries the new code 03 while the where clause keeps the remembered 02,
        // so the statement renames the stored key.
        QCOMPARE(d->BuildSaveStatement(QStringLiteral("UPDATE")),
                 QStringLiteral("update ma_dept set lpunpp=005,dept_id='03',name='Отделение \"Д''Арк\"',"
                                "dateoper=current_timestamp where lpunpp=005 and dept_id='02'"));
    }

    void saveAndLoadBack()
    {
        auto d = Dept(QStringLiteral("02"), QStringLiteral("Отделение Д'Арк"));
        // Stores the department through the fixture, then reads it back into a fresh object by
        // institution and code, as the following comparisons require.
        QVERIFY2(m_fx.Run({d->BuildSaveStatement(QStringLiteral("INSERT"))}), qPrintable(m_fx.Error));
        auto loaded = MakeObject<TClassMADept>(&m_fx.Database());
        QVERIFY2(loaded->Load(TDomainFixture::kLpu, QStringLiteral("02")), qPrintable(loaded->Errors().GetText()));
        QCOMPARE(loaded->dept_id, d->dept_id);
        QCOMPARE(loaded->name, d->name);
        QCOMPARE(loaded->Lpu().npp, d->Lpu().npp);
        QCOMPARE(loaded->GetLabel(), d->GetLabel());

        QVERIFY(loaded->RememberKey());
        loaded->dept_id = QStringLiteral("07");
        QVERIFY2(m_fx.Run({loaded->BuildSaveStatement(QStringLiteral("UPDATE"))}), qPrintable(m_fx.Error));
        // After the rename, code 02 no longer loads, while 07 loads with the name unchanged.
        QVERIFY(!loaded->Load(TDomainFixture::kLpu, QStringLiteral("02")));
        QVERIFY(loaded->Load(TDomainFixture::kLpu, QStringLiteral("07")));
        QCOMPARE(loaded->name, QStringLiteral("Отделение Д'Арк"));
    }

    void loadFails()
    {
        auto d = Dept(QStringLiteral("02"), QStringLiteral("Терапия"));
        QVERIFY(m_fx.Run({d->BuildSaveStatement(QStringLiteral("INSERT"))}));
        // An empty code fails with the generic not-loaded text that names the class.
        QVERIFY(!d->Load(TDomainFixture::kLpu, QString()));
        QCOMPARE(d->Errors().GetText(), QStringLiteral("Не загружены данные TClassMADept."));
        // The stored code 02 under another institution is not found. The failed load clears the
        // whole object, including the dept_id that Dept() had set.
        QVERIFY(!d->Load(TDomainFixture::kClosedLpu, QStringLiteral("02")));
        QVERIFY(d->IsEmpty());
        QVERIFY(d->dept_id.isEmpty());
    }

    void assignCopies()
    {
        auto d = Dept(QStringLiteral("02"), QStringLiteral("Терапия"));
        QVERIFY(d->RememberKey());
        // The copy is made without a database. Assign brings over the fields and OldKey, yet the
        // copy ends up with a connection of its own, not the source's.
        auto copy = MakeObject<TClassMADept>();
        copy->Assign(d.get());
        QCOMPARE(copy->GetLabel(), d->GetLabel());
        QCOMPARE(copy->OldKey, QStringLiteral("02"));
        QVERIFY(copy->Connection() && copy->Connection() != d->Connection());
        // Equal UPDATE statements show that institution, code, name and remembered key all came
        // across.
        QCOMPARE(copy->BuildSaveStatement(QStringLiteral("UPDATE")), d->BuildSaveStatement(QStringLiteral("UPDATE")));
    }
};

// Builds a main function with a QCoreApplication and no GUI, which these database tests need.
QTEST_GUILESS_MAIN(TestClassMADept)
#include "tst_ClassMADept.moc"
