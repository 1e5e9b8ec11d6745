// The registries' changes of more than one row, against a real database:
// what follows a sector, doctor or department, and that a failure halfway
// leaves every table as it was.

#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassMADeptUnit.h"
#include "domain/ClassMADoctorUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/RegistryChangesUnit.h"
#include "support/RegistryWorldUnit.h"

#include <QtTest>

using RegistryChanges::TSectorSave;

namespace {

const QString kNewGuid = QStringLiteral("{20000000-0000-0000-0000-0000000000AB}");

} // namespace

class TestRegistryChanges : public QObject {
    Q_OBJECT

    TRegistryWorld m_fx;

    std::unique_ptr<TClassSector> LoadedSector(const QString &guid)
    {
        auto sector = MakeObject<TClassSector>(&m_fx.Database());
        // QVERIFY2 returns from the function it is written in, which must return void; wrapped in
        // a lambda, a failed load is recorded and the sector is still returned to the caller.
        [&] { QVERIFY2(sector->Load(guid), qPrintable(sector->Errors().GetText())); }();
        // Called after Load and before any field is edited, as every test here does, so the key it
        // keeps is the one the row was loaded with, not the edited one.
        sector->RememberKey();
        return sector;
    }

    QString Addresses(const QString &guid)
    {
        // The count comes back as text, so callers compare it with strings such as "3".
        return m_fx.Value(QStringLiteral("select count(*) from ma_addr where guid='%1'").arg(guid));
    }

    // A trigger that refuses every change of table of the kind (insert,
    // update or delete): the failure after the first statement of a change.
    bool Refuse(const QString &table, const QString &kind)
    {
        // The exception must be committed before a trigger can name it.
        return m_fx.Run({QStringLiteral("create exception e_refused 'refused by the test'")}) &&
               m_fx.Run({QStringLiteral("create trigger t_refuse for %1 before %2 as begin exception e_refused; end")
                             .arg(table, kind)});
    }

private Q_SLOTS:
    // Each test gets a freshly created world, so triggers and edits made by one test never reach
    // the next.
    void init() { QVERIFY2(m_fx.Create(), qPrintable(m_fx.Error)); }
    // Stops the world after every test, including one that failed partway.
    void cleanup() { m_fx.Stop(); }

    // The embedded file has one workplace, but the rule is the same: an edit
    // is saved only over the row it was loaded from.
    void anEditOfARowChangedMeanwhileIsNotSaved()
    {
        auto sector = LoadedSector(TRegistryWorld::kFirst);
        // The loaded sector must carry a row version for the later save to check against.
        QVERIFY(sector->RowVersion >= 0);
        // Another column is changed behind the sector's back, so the conflict is about the row as
        // a whole, not the field being edited.
        QVERIFY(m_fx.Run({QStringLiteral("update ma_sector set defsect='другая правка' where guid='%1'")
                              .arg(TRegistryWorld::kFirst)}));
        sector->namesect = QStringLiteral("ПОЗДНО");
        TClassErrorItem errors;
        // The name edit is refused because the row is no longer the one that was loaded.
        QCOMPARE(RegistryChanges::SaveSector(m_fx.Connection(), *sector, false, errors), TSectorSave::ChangedElsewhere);
        QCOMPARE(errors.GetText(), RegistryChanges::ChangedElsewhereText());
        // The stored row keeps the other edit's description and the old name "ТЕРАПИЯ 5"; the
        // refused name was not written.
        QCOMPARE(m_fx.Value(QStringLiteral("select namesect||'|'||defsect from ma_sector where guid='%1'")
                                .arg(TRegistryWorld::kFirst)),
                 QStringLiteral("ТЕРАПИЯ 5|другая правка"));
        // Reloaded, it saves.
        sector = LoadedSector(TRegistryWorld::kFirst);
        sector->namesect = QStringLiteral("ВОВРЕМЯ");
        // The same errors object is reused; only the result decides here.
        QCOMPARE(RegistryChanges::SaveSector(m_fx.Connection(), *sector, false, errors), TSectorSave::Saved);
        QCOMPARE(
            m_fx.Value(QStringLiteral("select namesect from ma_sector where guid='%1'").arg(TRegistryWorld::kFirst)),
            QStringLiteral("ВОВРЕМЯ"));
    }

    // A new number gives a new GUID and every address goes with it; a new
    // name alone keeps both where they were.
    // clang-format off
    void renumberingMovesAddresses_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("newGuid");
        // Number 5 becomes 7 and the test supplies the new GUID; the three addresses of kFirst are
        // expected under that GUID afterwards.
        QTest::newRow("new number") << 7 << "ТЕРАПИЯ 5"    << true;
        // Number stays 5; the quote in the name must reach the database and come back unchanged.
        QTest::newRow("name only")  << 5 << "ТЕРАПИЯ О'ЛИ" << false;
    }
    // clang-format on
    void renumberingMovesAddresses()
    {
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(bool, newGuid);
        auto sector = LoadedSector(TRegistryWorld::kFirst);
        sector->idsect = number;
        sector->namesect = name;
        // The test sets the new GUID itself; the save is what moves the addresses onto it.
        if (newGuid)
            sector->guid = kNewGuid;
        TClassErrorItem errors;
        QCOMPARE(RegistryChanges::SaveSector(m_fx.Connection(), *sector, false, errors), TSectorSave::Saved);
        const QString kept = newGuid ? kNewGuid : TRegistryWorld::kFirst;
        // kFirst has three addresses in this world; all three must be found under the GUID the
        // sector ends up with.
        QCOMPARE(Addresses(kept), QStringLiteral("3"));
        if (newGuid)
            QCOMPARE(Addresses(TRegistryWorld::kFirst), QStringLiteral("0"));
        QCOMPARE(m_fx.Value(QStringLiteral("select idsect||':'||namesect from ma_sector where guid='%1'").arg(kept)),
                 QString::number(number) + QLatin1Char(':') + name);
        // The other sectors' addresses stay theirs.
        QCOMPARE(Addresses(TRegistryWorld::kSecond), QStringLiteral("2"));
        // Seven addresses in all, before and after: moving them neither drops nor duplicates any.
        QCOMPARE(m_fx.Value(QStringLiteral("select count(*) from ma_addr")), QStringLiteral("7"));
    }

    // The second statement of each change fails: nothing of the first one
    // stays, and the reason is the engine's.
    void failureHalfwayChangesNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("kind");
        // Updates of ma_addr are refused, so the step that moves the addresses to the new GUID
        // fails.
        QTest::newRow("renumbered sector") << "sector"
                                           << "ma_addr"
                                           << "update";
        // Deletes of ma_sector are refused, so the sectors themselves can't go and whatever the
        // change did before that must come back.
        QTest::newRow("sector deleted") << "delete sector"
                                        << "ma_sector"
                                        << "delete";
        // Updates of ma_sector are refused, so carrying the doctor's new number into the sectors
        // fails.
        QTest::newRow("new insurance number") << "doctor"
                                              << "ma_sector"
                                              << "update";
        // Deleting the doctor clears its number from the sectors, which is an update of ma_sector,
        // so that is what is refused.
        QTest::newRow("doctor deleted") << "delete doctor"
                                        << "ma_sector"
                                        << "update";
        // Carrying the new department code into ma_sector is the step that fails.
        QTest::newRow("new department code") << "dept"
                                             << "ma_sector"
                                             << "update";
        // Deleting a department updates its sectors, so refusing updates of ma_sector stops it.
        QTest::newRow("department deleted") << "delete dept"
                                            << "ma_sector"
                                            << "update";
    }
    void failureHalfwayChangesNothing()
    {
        QFETCH(QString, change);
        QFETCH(QString, table);
        QFETCH(QString, kind);
        // The trigger is created before the snapshot, so only the change's own effect is compared,
        // not the trigger.
        QVERIFY2(Refuse(table, kind), qPrintable(m_fx.Error));
        const QStringList before = m_fx.Everything();
        TClassConnectionBase &c = m_fx.Connection();
        TClassErrorItem errors;
        bool done = true;
        if (change == QLatin1String("sector")) {
            auto sector = LoadedSector(TRegistryWorld::kFirst);
            sector->idsect = 9;
            sector->guid = kNewGuid;
            // The save reports which step failed; done is set by hand because SaveSector returns a
            // result kind, not a bool.
            QCOMPARE(RegistryChanges::SaveSector(c, *sector, false, errors), TSectorSave::AddressesFailed);
            done = false;
        } else if (change == QLatin1String("delete sector")) {
            // DeleteSectors returns how many it deleted; a negative count is read as failure.
            done = RegistryChanges::DeleteSectors(c, {TRegistryWorld::kFirst, TRegistryWorld::kOther}, errors) >= 0;
        } else if (change == QLatin1String("doctor")) {
            auto doctor = MakeObject<TClassMADoctor>(&m_fx.Database());
            QVERIFY(doctor->Load(TDomainFixture::kLpu, TRegistryWorld::kDoctor));
            doctor->RememberKey();
            // The same new insurance number that codesFollowIntoSectors expects to appear in the
            // sectors.
            doctor->SetSS(QStringLiteral("08765432100"));
            done = RegistryChanges::SaveDoctor(c, *doctor, false, errors);
        } else if (change == QLatin1String("delete doctor")) {
            done = RegistryChanges::DeleteDoctor(c, TDomainFixture::kLpu, TRegistryWorld::kDoctor, errors);
        } else if (change == QLatin1String("dept")) {
            auto dept = MakeObject<TClassMADept>(&m_fx.Database());
            QVERIFY(dept->Load(TDomainFixture::kLpu, QStringLiteral("1")));
            dept->RememberKey();
            // Department "1" gets code "9", which its sectors would have to follow.
            dept->dept_id = QStringLiteral("9");
            done = RegistryChanges::SaveDept(c, *dept, false, errors);
        } else {
            // Department "2" is the one kChild and kOther belong to, so its delete has sectors to
            // update.
            done = RegistryChanges::DeleteDept(c, TDomainFixture::kLpu, QStringLiteral("2"), errors);
        }
        QVERIFY(!done);
        // The text of the trigger's exception must reach the errors, showing the reason is the
        // engine's and not a message of the program.
        QVERIFY2(errors.GetText().contains(QStringLiteral("refused by the test")), qPrintable(errors.GetText()));
        // Every table is compared with the snapshot taken before the change.
        QCOMPARE(m_fx.Everything(), before);
    }

    // Only the institution's sectors follow; the one of institution 12 with
    // the same codes stays as it was.
    // clang-format off
    void codesFollowIntoSectors_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected"); // the column of kFirst, kSecond, kChild, kOther, kForeign
        // Deleting the doctor empties its number in its three sectors; kOther has another doctor
        // and kForeign is of institution 12.
        QTest::newRow("doctor deleted")       << "delete doctor" << "doct_ss" << "<null>,<null>,<null>,12345678964,11223344595";
        // The new number replaces the old one in the same three sectors.
        QTest::newRow("new insurance number") << "doctor"        << "doct_ss" << "08765432100,08765432100,08765432100,12345678964,11223344595";
        // kFirst and kSecond are of department 1 and get 7; kForeign is of department 1 too, but
        // of institution 12, so it keeps 1.
        QTest::newRow("new department code")  << "dept"          << "dept_id" << "7,7,2,2,1";
        // Deleting department 1 empties the code of its two sectors in this institution only.
        QTest::newRow("department deleted")   << "delete dept"   << "dept_id" << "<null>,<null>,2,2,1";
    }
    // clang-format on
    void codesFollowIntoSectors()
    {
        QFETCH(QString, change);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        TClassConnectionBase &c = m_fx.Connection();
        TClassErrorItem errors;
        bool done = false;
        if (change == QLatin1String("delete doctor")) {
            // The doctor is named in three sectors before the delete, the three that become null.
            QCOMPARE(RegistryChanges::SectorsOfDoctor(c, TDomainFixture::kLpu, TRegistryWorld::kDoctor, errors), 3);
            done = RegistryChanges::DeleteDoctor(c, TDomainFixture::kLpu, TRegistryWorld::kDoctor, errors);
        } else if (change == QLatin1String("doctor")) {
            auto doctor = MakeObject<TClassMADoctor>(&m_fx.Database());
            QVERIFY(doctor->Load(TDomainFixture::kLpu, TRegistryWorld::kDoctor));
            doctor->RememberKey();
            doctor->SetSS(QStringLiteral("08765432100"));
            done = RegistryChanges::SaveDoctor(c, *doctor, false, errors);
        } else if (change == QLatin1String("dept")) {
            auto dept = MakeObject<TClassMADept>(&m_fx.Database());
            QVERIFY(dept->Load(TDomainFixture::kLpu, QStringLiteral("1")));
            dept->RememberKey();
            dept->dept_id = QStringLiteral("7");
            done = RegistryChanges::SaveDept(c, *dept, false, errors);
        } else {
            // Department 1 has two sectors here, kFirst and kSecond.
            QCOMPARE(RegistryChanges::SectorsOfDept(c, TDomainFixture::kLpu, QStringLiteral("1"), errors), 2);
            done = RegistryChanges::DeleteDept(c, TDomainFixture::kLpu, QStringLiteral("1"), errors);
        }
        QVERIFY2(done, qPrintable(errors.GetText()));
        // Null cells show as <null> in the expected strings, which list the column in GUID order.
        QCOMPARE(m_fx.Rows(QStringLiteral("select %1 from ma_sector order by guid").arg(column)).join(QLatin1Char(',')),
                 expected);
    }

    // A second sector of the same type and number is refused before the
    // engine is asked, in words the user reads.
    void duplicateNumberIsRefused()
    {
        // kSecond is renumbered to 5 under a new GUID, while kFirst of the same type already has
        // number 5.
        auto sector = LoadedSector(TRegistryWorld::kSecond);
        sector->idsect = 5;
        sector->guid = kNewGuid;
        const QStringList before = m_fx.Everything();
        TClassErrorItem errors;
        QCOMPARE(RegistryChanges::SaveSector(m_fx.Connection(), *sector, false, errors), TSectorSave::Duplicate);
        // The user's message is the last line of the errors, and it names the refused number.
        QCOMPARE(errors.Lines().last(), QStringLiteral("В ЛПУ уже есть участок этого типа с номером 5."));
        // Being refused before the engine is asked, the attempt leaves every table unchanged.
        QCOMPARE(m_fx.Everything(), before);
    }

    void deletingSectorsTakesTheirAddresses()
    {
        TClassErrorItem errors;
        // The result is the number of sectors deleted: both given.
        QCOMPARE(
            RegistryChanges::DeleteSectors(m_fx.Connection(), {TRegistryWorld::kFirst, TRegistryWorld::kChild}, errors),
            2);
        // Institution 5 keeps only the two sectors not named.
        QCOMPARE(m_fx.Rows(QStringLiteral("select guid from ma_sector where lpunpp=5 order by guid")),
                 QStringList({TRegistryWorld::kSecond, TRegistryWorld::kOther}));
        // Addresses remain only for kSecond and kForeign: those of kFirst and kChild went with
        // their sectors.
        QCOMPARE(m_fx.Rows(QStringLiteral("select distinct guid from ma_addr order by guid")),
                 QStringList({TRegistryWorld::kSecond, TRegistryWorld::kForeign}));
    }

    // clang-format off
    void unrepresentableText_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // An empty caption means no message is expected.
        QTest::addColumn<QString>("named"); // the caption the message names; empty: none
        // Every character here is expected to be representable, so no message.
        QTest::newRow("cp1251 letters and signs") << "ЁЛКА О'НИЛ №1 «а»" << "€ ‰"   << "";
        // The CJK character is in the first field, so the message names "Наимен-е".
        QTest::newRow("a CJK character")          << "УЧАСТОК 中"         << "ok"    << "Наимен-е";
        // The first field is plain, so the second one, with the emoji, is named.
        QTest::newRow("an emoji in the second")   << "УЧАСТОК"            << "🙂"    << "Описание";
    }
    // clang-format on
    void unrepresentableText()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, named);
        // The fields are given as caption and text pairs, in the order they are checked.
        const QString message = RegistryChanges::UnrepresentableMessage(
            {{QStringLiteral("Наимен-е"), first}, {QStringLiteral("Описание"), second}});
        if (named.isEmpty())
            QVERIFY2(message.isEmpty(), qPrintable(message));
        else
            QVERIFY2(message.startsWith(QStringLiteral("В поле \"") + named + QLatin1Char('"')), qPrintable(message));
    }
};

// The tests run without a GUI application.
QTEST_GUILESS_MAIN(TestRegistryChanges)
#include "tst_RegistryChanges.moc"
