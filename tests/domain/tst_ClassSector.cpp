// Sectors and sector types: loading, the rules of Validate, the statements
// that store a sector, captions, and a round trip through the database.

#include "domain/ClassSectorUnit.h"
#include "foundation/ClockUnit.h"
#include "support/DomainFixtureUnit.h"

#include <QtTest>

namespace {

// The braced upper-case form a GUID takes when stored. The insert test shows a lower-case, padded
// GUID brought into this form.
const QString kGuid = QStringLiteral("{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}");
const QString kSS = QStringLiteral("11223344595");

// The six lines Validate can report. Rows expect them in this code order.
const QString kC1 = QStringLiteral("[C1].[Не заполнены обязательные поля: ЛПУ, тип\\номер участка или наим-е.]");
const QString kC2 = QStringLiteral("[C2].[Данный тип участка запрещен для внесения.]");
const QString kC3 = QStringLiteral("[C3].[Не указан участковый врач.]");
const QString kC4 = QStringLiteral("[C4].[Не указано подразделение ЛПУ.]");
const QString kC5 = QStringLiteral("[C5].[Неизвестная возрастная категория участка.]");
const QString kC6 = QStringLiteral("[C6].[Несовместимые тип и возрастная категория участка.]");

} // namespace

// Every slot starts from a fresh fixture that already holds the doctor and department a complete
// sector refers to.
class TestClassSector : public QObject {
    Q_OBJECT

    TDomainFixture m_fx;

    // Doctor 11223344595 and department 01 of institution 5 in the database.
    void StoreDoctorAndDept()
    {
        // Raw inserts under institution 5, with an ISO birth date. These are the doctor and
        // department that Sector loads by kLpu, kSS and code 01.
        QVERIFY2(m_fx.Run({QStringLiteral("insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval) values "
                                          "(5,'11223344595','ИВАНОВ','ПЕТР','ИВАНОВИЧ','1970-05-15',1)"),
                           QStringLiteral("insert into ma_dept (lpunpp,dept_id,name) values (5,'01','Терапия')")}),
                 qPrintable(m_fx.Error));
    }

    // A complete sector of institution 5 with type, doctor and department.
    std::unique_ptr<TClassSector> Sector(int type, int atp)
    {
        auto s = MakeObject<TClassSector>(&m_fx.Database());
        // The void lambda lets each QVERIFY return on failure inside a pointer-returning function.
        // Any failed load is recorded, and the sector is still returned.
        [&] {
            QVERIFY(s->Lpu().Load(TDomainFixture::kLpu));
            QVERIFY(s->SectorType().Load(type));
            QVERIFY(s->Doctor().Load(TDomainFixture::kLpu, kSS));
            QVERIFY(s->Dept().Load(TDomainFixture::kLpu, QStringLiteral("01")));
        }();
        // Number 5 and export count 0 replace the defaults 0 and -1, so the sector counts as
        // complete.
        s->guid = kGuid;
        s->idsect = 5;
        s->namesect = QStringLiteral("Участок 5");
        s->atp = atp;
        s->numexport = 0;
        return s;
    }

private Q_SLOTS:
    void init()
    {
        QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error));
        // Every test gets the stored doctor and department, so Sector can load them.
        StoreDoctorAndDept();
    }
    void cleanup()
    {
        m_fx.Stop();
        QVERIFY2(m_fx.Ui().Shown.isEmpty(), qPrintable(m_fx.ShownText()));
        // Unpins any fixed clock so no test can leave one for the next.
        TClock::ClearFixed();
    }

    void construction()
    {
        auto s = MakeObject<TClassSector>(&m_fx.Database());
        QCOMPARE(s->Version, QStringLiteral("1.0.0.5"));
        // One query reads a sector by guid, together with the row version as qv_row_version.
        QCOMPARE(s->Queries,
                 QStringList{QStringLiteral("select t.*, t.rdb$record_version qv_row_version from ma_sector t "
                                            "where t.guid=:guid")});
        QCOMPARE(s->Lpu().QueryIndex, 1);
        QCOMPARE(s->idsect, 0);
        // Age category and export count start at -1 and the number at 0, all meaning "not set".
        QCOMPARE(s->atp, -1);
        QCOMPARE(s->numexport, -1);
        QVERIFY(s->IsEmpty());
        // Type 6 is the one listed type that Validate refuses with kC2.
        QCOMPARE(s->SectorType().ForbiddenTypes, QStringList{QStringLiteral("6")});
        QVERIFY(!s->SectorType().Author.isEmpty());
        // Every owned entity has a connection of its own on the same database.
        QVERIFY(s->Connection());
        // The owned doctor, department and address use the sector's database component but each
        // keeps its own connection.
        QCOMPARE(s->Doctor().GetConnectionComponent(), &m_fx.Database());
        QCOMPARE(s->Dept().Lpu().GetConnectionComponent(), &m_fx.Database());
        QCOMPARE(s->Address().GetConnectionComponent(), &m_fx.Database());
        QVERIFY(s->Doctor().Connection() != s->Connection());
    }

    void queryIndexKeepsInstitutionOnTable()
    {
        auto s = MakeObject<TClassSector>();
        // Even after the institution was set to 0, setting the sector's index puts the institution
        // back on index 1.
        s->Lpu().SetQueryIndex(0);
        s->SetQueryIndex(0);
        QCOMPARE(s->Lpu().QueryIndex, 1);
    }

    // clang-format off
    void sectorTypeBuiltIn_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shortName");
        // LoadBuiltIn knows codes 1 to 6 without the database and trims blanks around the code. 0,
        // 7 and letters fail with both names empty.
        QTest::newRow("1") << "1" << "Терапевтический" << "Тер";
        QTest::newRow("2") << "2" << "Педиатрический" << "Пед";
        QTest::newRow("6") << "6" << "Участок в другой ЛПУ" << "Уч др ЛПУ";
        QTest::newRow("blanks") << " 3 " << "Врач общей практики" << "ВОП";
        QTest::newRow("0") << "0" << "" << "";
        QTest::newRow("7") << "7" << "" << "";
        QTest::newRow("letters") << "ТЕР" << "" << "";
    }
    // clang-format on
    void sectorTypeBuiltIn()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, shortName);
        auto t = MakeObject<TClassSectorType>();
        // Success is exactly the case where the row expects a name.
        QCOMPARE(t->LoadBuiltIn(code), !name.isEmpty());
        QCOMPARE(t->name, name);
        QCOMPARE(t->nameshort, shortName);
        QCOMPARE(t->IsEmpty(), name.isEmpty());
        // The not-loaded text is only set when the code is unknown.
        QCOMPARE(t->Errors().GetText(),
                 name.isEmpty() ? QStringLiteral("Не загружены данныеTClassSectorType.") : QString());
    }

    void sectorTypeFromDatabase()
    {
        auto t = MakeObject<TClassSectorType>(&m_fx.Database());
        QVERIFY(t->Load(QStringLiteral("2")));
        QCOMPARE(t->sectype_id, QStringLiteral("2"));
        QCOMPARE(t->name, QStringLiteral("Педиатрический"));
        QCOMPARE(t->nameshort, QStringLiteral("Пед"));
        // Code 9 is not in the table: the load fails and leaves the type empty with the not-loaded
        // text.
        QVERIFY(!t->Load(QStringLiteral("9")));
        QVERIFY(t->IsEmpty());
        QCOMPARE(t->Errors().GetText(), QStringLiteral("Не загружены данныеTClassSectorType."));

        // 0 and text that is no number fail at once, without the database.
        t->Queries[0] = QStringLiteral("select * from no_such_table where sectype_id=:sectype_id");
        QVERIFY(!t->Load(QStringLiteral("abc")));
        QVERIFY(!t->Load(QStringLiteral("0")));
        QCOMPARE(t->Connection()->Errors().Count(), 0);
    }

    // clang-format off
    void validate_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("atp");
        QTest::addColumn<QStringList>("errors");
        // Type 1 needs adults (0) and type 2 children (1); types 3 and 4 take the values shown.
        // Type 6 gives only kC2. An unset or negative age adds kC5 and also trips the
        // required-field line kC1, while 3 passes.
        QTest::newRow("therapeutic, adults") << 1 << 0 << QStringList();
        QTest::newRow("therapeutic, children") << 1 << 1 << QStringList{kC6};
        QTest::newRow("therapeutic, both") << 1 << 2 << QStringList{kC6};
        QTest::newRow("paediatric, children") << 2 << 1 << QStringList();
        QTest::newRow("paediatric, adults") << 2 << 0 << QStringList{kC6};
        QTest::newRow("paediatric, both") << 2 << 2 << QStringList{kC6};
        QTest::newRow("general practice, both") << 3 << 2 << QStringList();
        QTest::newRow("family doctor, children") << 4 << 1 << QStringList();
        QTest::newRow("other institution") << 6 << 0 << QStringList{kC2};
        QTest::newRow("age not set") << 3 << -1 << QStringList{kC1, kC5};
        QTest::newRow("age -3") << 3 << -3 << QStringList{kC1, kC5};
        QTest::newRow("age 3") << 3 << 3 << QStringList();
    }
    // clang-format on
    void validate()
    {
        QFETCH(int, type);
        QFETCH(int, atp);
        QFETCH(QStringList, errors);
        auto s = Sector(type, atp);
        // Validate is true exactly when no error line was recorded.
        QCOMPARE(s->Validate(), errors.isEmpty());
        QCOMPARE(s->Errors().Lines(), errors);
    }

    void validateEmptySector()
    {
        auto s = MakeObject<TClassSector>(&m_fx.Database());
        QVERIFY(!s->Validate());
        // A sector with nothing set lacks fields, doctor, department and age. It gets no kC2 or
        // kC6 because no type was loaded to judge.
        QCOMPARE(s->Errors().Lines(), (QStringList{kC1, kC3, kC4, kC5}));
    }

    // clang-format off
    void isEmpty_data()
    {
        // Each row blanks one of the six fields that make a sector complete.
        QTest::addColumn<QString>("missing");
        QTest::newRow("guid") << "guid";
        QTest::newRow("institution") << "lpu";
        QTest::newRow("type") << "type";
        QTest::newRow("number") << "idsect";
        QTest::newRow("age") << "atp";
        QTest::newRow("name") << "namesect";
    }
    // clang-format on
    void isEmpty()
    {
        QFETCH(QString, missing);
        auto s = Sector(1, 0);
        QVERIFY(!s->IsEmpty());
        if (missing == QLatin1String("guid"))
            s->guid.clear();
        else if (missing == QLatin1String("lpu"))
            s->Lpu().Clear();
        else if (missing == QLatin1String("type"))
            s->SectorType().Clear();
        else if (missing == QLatin1String("idsect"))
            s->idsect = 0;
        else if (missing == QLatin1String("atp"))
            s->atp = -1;
        else
            s->namesect.clear();
        // One missing field is enough for IsEmpty. It also blocks RememberKey, the insert
        // statement and the caption.
        QVERIFY(s->IsEmpty());
        QVERIFY(!s->RememberKey());
        QVERIFY(s->BuildSaveStatement(QStringLiteral("INSERT")).isEmpty());
        QVERIFY(s->GetCaption(0).isEmpty());
    }

    void insertStatement()
    {
        auto s = Sector(1, 0);
        // The department is cleared and the GUID given in lower case with blanks, to show a null
        // dept_id and the trimmed upper-case GUID.
        s->Dept().Clear();
        s->namesect = QStringLiteral("Участок О'Нила");
        s->guid = QStringLiteral(" {0a1b2c3d-4e5f-6789-abcd-ef0123456789} ");
        // Institution, number, type and age go in unquoted, and the quote in the name is doubled.
        // Empty description, export date and operator become null. dateins and dateoper are both
        // the database's current_timestamp.
        QCOMPARE(s->BuildSaveStatement(QStringLiteral("InSeRt")),
                 QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp,defsect,numexport,"
                                "dateexport,dateins,dateoper,oper_id,doct_ss,dept_id) values "
                                "('{0A1B2C3D-4E5F-6789-ABCD-EF0123456789}',005,5,'Участок О''Нила',1,0,null,0,null,"
                                "current_timestamp,current_timestamp,null,'11223344595',null)"));
        // An unknown operation word gives no statement.
        QVERIFY(s->BuildSaveStatement(QStringLiteral("merge")).isEmpty());
    }

    void updateStatement()
    {
        auto s = Sector(2, 1);
        QVERIFY(s->BuildSaveStatement(QStringLiteral("UPDATE")).isEmpty()); // no remembered key
        // RememberKey stores the GUID, the type code as text and the number. Only the GUID is used
        // in the where clause below.
        QVERIFY(s->RememberKey());
        QCOMPARE(s->OldKey, kGuid);
        QCOMPARE(s->OldType, QStringLiteral("2"));
        QCOMPARE(s->OldNumber, 5);
        s->guid = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
        s->defsect = QStringLiteral("Заречье");
        s->dateexport = QStringLiteral("01.02.2024");
        s->oper_id = QStringLiteral("3");
        s->numexport = 4;
        // The expected text must match character for character, including the blank before the
        // comma after atp and after oper_id. The new GUID goes in the set clause while the old one
        // finds the row.
        QCOMPARE(s->BuildSaveStatement(QStringLiteral("update")),
                 QStringLiteral("update ma_sector set guid='{11111111-2222-3333-4444-555555555555}',lpunpp=005,"
                                "idsect=5,namesect='Участок 5',sectype_id=2,atp=1 ,defsect='Заречье',numexport=4,"
                                "dateexport='01.02.2024',dateoper=current_timestamp,oper_id='3' ,"
                                "doct_ss='11223344595',dept_id='01' where guid='") +
                     kGuid + QStringLiteral("'"));
    }

    void captions()
    {
        auto s = Sector(2, 1);
        // Style 0 uses the full type name, and 1 the short one. Style 2 also drops the sector
        // name. Every style ends with the short age text.
        QCOMPARE(s->GetCaption(0), QStringLiteral("[Педиатрический №5] Участок 5. (ВК: Дет)"));
        QCOMPARE(s->GetCaption(1), QStringLiteral("[Пед №5] Участок 5. (ВК: Дет)"));
        QCOMPARE(s->GetCaption(2), QStringLiteral("[Пед №5] (ВК: Дет)"));
        // A sector with nothing set gives an empty caption.
        QVERIFY(MakeObject<TClassSector>()->GetCaption(2).isEmpty());
    }

    // clang-format off
    void ageTexts_data()
    {
        QTest::addColumn<int>("atp");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("longText");
        // Only 0, 1 and 2 have texts. Any other value gives the same error marker in both forms.
        QTest::newRow("0") << 0 << "Взр" << "Взрослые";
        QTest::newRow("1") << 1 << "Дет" << "Дети";
        QTest::newRow("2") << 2 << "Взр и дет" << "Взрослые и дети";
        QTest::newRow("-1") << -1 << "Ошибка!!!" << "Ошибка!!!";
        QTest::newRow("3") << 3 << "Ошибка!!!" << "Ошибка!!!";
    }
    // clang-format on
    void ageTexts()
    {
        QFETCH(int, atp);
        QFETCH(QString, shortText);
        QFETCH(QString, longText);
        auto s = MakeObject<TClassSector>();
        s->atp = atp;
        QCOMPARE(s->GetAgeText(false), shortText);
        QCOMPARE(s->GetAgeText(true), longText);
    }

    void saveAndLoadBack()
    {
        auto s = Sector(3, 2);
        s->namesect = QStringLiteral("О'Нил: участок");
        // A quote in the name and placeholder-like text in the description must both come back
        // unchanged.
        s->defsect = QStringLiteral("Описание с ':guid' внутри");
        s->dateexport = QStringLiteral("01.02.2024");
        s->oper_id = QStringLiteral("7");
        s->numexport = 2;
        QVERIFY2(m_fx.Run({s->BuildSaveStatement(QStringLiteral("INSERT"))}), qPrintable(m_fx.Error));

        auto loaded = MakeObject<TClassSector>(&m_fx.Database());
        QVERIFY2(loaded->Load(kGuid), qPrintable(loaded->Errors().GetText()));
        QCOMPARE(loaded->guid, kGuid);
        QCOMPARE(loaded->Lpu().npp, QStringLiteral("005"));
        QCOMPARE(loaded->idsect, 5);
        QCOMPARE(loaded->namesect, s->namesect);
        QCOMPARE(loaded->defsect, s->defsect);
        QCOMPARE(loaded->SectorType().sectype_id, QStringLiteral("3"));
        QCOMPARE(loaded->SectorType().name, QStringLiteral("Врач общей практики"));
        QCOMPARE(loaded->atp, 2);
        QCOMPARE(loaded->numexport, 2);
        QCOMPARE(loaded->dateexport, QStringLiteral("01.02.2024"));
        QCOMPARE(loaded->oper_id, QStringLiteral("7"));
        // dateins and dateoper come back as dd.MM.yyyy text of the day the database stamped, which
        // is today's date here.
        QCOMPARE(loaded->dateins, TClock::CurrentDate().toString(QStringLiteral("dd.MM.yyyy")));
        QCOMPARE(loaded->dateoper, loaded->dateins);
        QCOMPARE(loaded->Doctor().GetLabel(), s->Doctor().GetLabel());
        QCOMPARE(loaded->Dept().GetLabel(), s->Dept().GetLabel());
        QCOMPARE(loaded->GetCaption(0), s->GetCaption(0));
        // The loaded sector brings its type name, doctor and department along, so it validates on
        // its own.
        QVERIFY(loaded->Validate());

        // The same sector by its institution, type and number.
        auto byNumber = MakeObject<TClassSector>(&m_fx.Database());
        // LoadByNumber takes institution, type and number, and finds the same sector as the GUID
        // did.
        QVERIFY(byNumber->LoadByNumber(TDomainFixture::kLpu, 3, 5));
        QCOMPARE(byNumber->guid, kGuid);
        QVERIFY(!byNumber->LoadByNumber(TDomainFixture::kLpu, 3, 6));
        QCOMPARE(byNumber->Errors().GetText(), QStringLiteral("Не загружены данныеTClassSector."));

        // A new GUID and number through the update statement.
        QVERIFY(loaded->RememberKey());
        loaded->guid = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
        loaded->idsect = 8;
        loaded->defsect.clear();
        QVERIFY2(m_fx.Run({loaded->BuildSaveStatement(QStringLiteral("UPDATE"))}), qPrintable(m_fx.Error));
        // The old GUID no longer loads, so the row was updated in place rather than copied.
        QVERIFY(!byNumber->Load(kGuid));
        QVERIFY(byNumber->LoadByNumber(TDomainFixture::kLpu, 3, 8));
        QCOMPARE(byNumber->guid, loaded->guid);
        QVERIFY(byNumber->defsect.isEmpty());
        // The description is stored as null, not as an empty string.
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_sector where defsect is null")),
                 QStringLiteral("1"));
    }

    void goneDoctorAndDepartmentLeaveTheSectorLoaded()
    {
        // The row points at a doctor number and department code that are not stored.
        QVERIFY(m_fx.Run({QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp,"
                                         "doct_ss,dept_id) values ('") +
                          kGuid + QStringLiteral("',5,1,'Первый',1,0,'10000000110','99')")}));
        auto s = MakeObject<TClassSector>(&m_fx.Database());
        // The sector still loads. Its doctor and department stay empty, with not-loaded lines
        // prefixed [DOCT] and [DEPT].
        QVERIFY(s->Load(kGuid));
        QVERIFY(s->Doctor().IsEmpty());
        QVERIFY(s->Dept().IsEmpty());
        QCOMPARE(s->Doctor().Errors().GetText(), QStringLiteral("[DOCT].Не загружены данные TClassMADoctor."));
        QCOMPARE(s->Dept().Errors().GetText(), QStringLiteral("[DEPT].Не загружены данные TClassMADept."));
        // Dates not set in the row load as empty text.
        QVERIFY(s->dateexport.isEmpty());
        QVERIFY(s->dateins.isEmpty());
        QVERIFY(!s->Validate());
        // Validate then reports only the missing doctor and department.
        QCOMPARE(s->Errors().Lines(), (QStringList{kC3, kC4}));
        // Their lines keep their prefix after a clear.
        s->Doctor().Clear();
        s->Doctor().Errors().Add(QStringLiteral("x"));
        QCOMPARE(s->Doctor().Errors().GetText(), QStringLiteral("[DOCT].x"));
    }

    void loadFails()
    {
        // One row names institution 404 and the other type 9, neither of which can be loaded.
        QVERIFY(m_fx.Run({QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) "
                                         "values ('") +
                              kGuid + QStringLiteral("',404,1,'Чужой',1,0)"),
                          QStringLiteral("insert into ma_sector (guid,lpunpp,idsect,namesect,sectype_id,atp) "
                                         "values ('{11111111-2222-3333-4444-555555555555}',5,1,'Без типа',9,0)")}));
        auto s = MakeObject<TClassSector>(&m_fx.Database());
        // An institution or a type that does not exist: the sector is not found.
        QVERIFY(!s->Load(kGuid));
        QVERIFY(s->IsEmpty());
        QVERIFY(s->guid.isEmpty());
        QVERIFY(!s->Load(QStringLiteral("{11111111-2222-3333-4444-555555555555}")));
        QCOMPARE(s->Errors().GetText(), QStringLiteral("Не загружены данныеTClassSector."));
        // A zero institution, a zero type or a negative number each fail.
        QVERIFY(!s->LoadByNumber(0, 1, 1));
        QVERIFY(!s->LoadByNumber(5, 0, 1));
        QVERIFY(!s->LoadByNumber(5, 1, -1));

        // 36 characters: refused before the database is asked.
        s->Queries[0] = QStringLiteral("select * from no_such_table t where t.guid=:guid");
        // mid(1, 36) strips the braces, leaving 36 characters. That form is refused, and the
        // connection shows no error because no query ran.
        QVERIFY(!s->Load(kGuid.mid(1, 36)));
        QCOMPARE(s->Connection()->Errors().Count(), 0);
        QCOMPARE(s->Errors().GetText(), QStringLiteral("Не загружены данныеTClassSector."));
    }

    void clearKeepsInstitutionOnRequest()
    {
        auto s = Sector(1, 0);
        // With KeepLpuOnClear set, Clear keeps the institution but empties GUID, doctor and type.
        // With it unset, the institution goes too.
        s->KeepLpuOnClear = true;
        s->Clear();
        QCOMPARE(s->Lpu().npp, QStringLiteral("005"));
        QVERIFY(s->guid.isEmpty());
        QVERIFY(s->Doctor().IsEmpty());
        QVERIFY(s->SectorType().IsEmpty());
        s->KeepLpuOnClear = false;
        s->Clear();
        QVERIFY(s->Lpu().IsEmpty());
    }

    void assignCopiesEverything()
    {
        auto s = Sector(2, 1);
        // The address code is the fixture's village code followed by 0000.
        s->Address().SetCode(TDomainFixture::Village() + QStringLiteral("0000"));
        QVERIFY(s->RememberKey());
        s->KeepLpuOnClear = true;
        auto copy = MakeObject<TClassSector>();
        copy->Assign(s.get());
        QCOMPARE(copy->GetCaption(0), s->GetCaption(0));
        QCOMPARE(copy->OldKey, kGuid);
        QCOMPARE(copy->Doctor().GetLabel(), s->Doctor().GetLabel());
        QCOMPARE(copy->Dept().GetLabel(), s->Dept().GetLabel());
        QCOMPARE(copy->Address().Code(), s->Address().Code());
        // Assign does not carry over KeepLpuOnClear, so the copy keeps its own false.
        QVERIFY(!copy->KeepLpuOnClear);
        QCOMPARE(copy->BuildSaveStatement(QStringLiteral("UPDATE")), s->BuildSaveStatement(QStringLiteral("UPDATE")));
        QVERIFY(copy->Connection() && copy->Connection() != s->Connection());
        // Although the copy was built without a database, after Assign its address uses the
        // fixture database, while the copy's own connection stays distinct.
        QCOMPARE(copy->Address().GetConnectionComponent(), &m_fx.Database());
    }
};

// Builds a main function with a QCoreApplication and no GUI for these database tests.
QTEST_GUILESS_MAIN(TestClassSector)
#include "tst_ClassSector.moc"
