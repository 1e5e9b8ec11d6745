// The registries' saves from two workplaces on one Firebird server: what one
// adds the other sees, and of two edits of the same row the second is
// refused without overwriting the first, until its user chooses to.

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassMADoctorUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/RegistryChangesUnit.h"
#include "foundation/ClassErrorListUnit.h"
#include "support/RegistryWorldUnit.h"
#include "support/TestFirebirdServerUnit.h"

#include <QtTest>

using RegistryChanges::TSectorSave;

namespace {

// The GUID given to the sector that the first workplace adds by renumbering.
const QString kNewGuid = QStringLiteral("{20000000-0000-0000-0000-0000000000CD}");

// One workplace: its own attachment to the server's database and a
// connection on it, as the program has them.
struct TWorkplace {
    std::unique_ptr<TIBDatabase> database;
    // Declared after the database, so on destruction the connection goes before the attachment it
    // was made for.
    std::unique_ptr<TClassConnectionBase> connection;

    QString Value(const QString &sql)
    {
        // A failed query, no data set or an empty one comes back as "ERROR: " with the
        // connection's errors, so a QCOMPARE shows the reason rather than an empty value.
        if (!connection->Execute(sql) || !connection->DataSet() || connection->DataSet()->IsEmpty())
            return QStringLiteral("ERROR: ") + connection->Errors().GetText();
        const QString value = connection->DataSet()->Fields(0).AsString();
        // Closing the data set does not end the transaction, which the first test checks with
        // InTransaction right after a read.
        connection->Close();
        return value;
    }
};

} // namespace

class TestRegistryChangesOnServer : public QObject {
    Q_OBJECT

    TTestFirebirdServer m_server;
    TRegistryWorld m_world;
    QString m_path;
    // Numbers the database files, giving each test its own world1.fdb, world2.fdb and so on.
    int m_databases = 0;
    TWorkplace m_first;
    TWorkplace m_second;

    // If the attach fails, the workplace has no connection; init checks for that.
    TWorkplace Workplace()
    {
        TWorkplace workplace;
        workplace.database = m_server.Attach(m_path);
        if (workplace.database)
            workplace.connection = TClassConnectionBase::CreateFor(workplace.database.get());
        return workplace;
    }

    std::unique_ptr<TClassSector> Edited(TWorkplace &workplace, const QString &guid)
    {
        auto sector = MakeObject<TClassSector>(workplace.database.get());
        // The lambda lets QVERIFY2 record a failed load without returning from a function that
        // must return the sector.
        [&] { QVERIFY2(sector->Load(guid), qPrintable(sector->Errors().GetText())); }();
        sector->RememberKey();
        return sector;
    }

private Q_SLOTS:
    // One server is started for the whole test case and shared by every test.
    void initTestCase() { QVERIFY2(m_server.Start(), qPrintable(m_server.Error)); }

    // Every test gets the registries' world as a database of the server,
    // with two workplaces attached.
    void init()
    {
        QVERIFY2(m_world.Create(), qPrintable(m_world.Error));
        // The local attachment is dropped before the server takes the world's file.
        m_world.Detach();
        m_path =
            m_server.PlaceDatabase(m_world.TestDatabase().FilePath(), QStringLiteral("world%1.fdb").arg(++m_databases));
        QVERIFY2(!m_path.isEmpty(), qPrintable(m_server.Error));
        m_first = Workplace();
        m_second = Workplace();
        // Both workplaces must be attached, or the test stops here with the server's error.
        QVERIFY2(m_first.connection && m_second.connection, qPrintable(m_server.Error));
    }

    void cleanup()
    {
        // Drops both workplaces' attachments before the world is stopped.
        m_first = {};
        m_second = {};
        m_world.Stop();
    }

    void aSectorAddedOnOneWorkplaceIsSeenOnTheOther()
    {
        const QString count = QStringLiteral("select count(*) from ma_sector where lpunpp=5");
        // Institution 5 has four sectors before the add.
        QCOMPARE(m_second.Value(count), QStringLiteral("4"));
        // The read left the second workplace's transaction open; the later count is read inside
        // that same transaction.
        QVERIFY(m_second.connection->InTransaction());

        auto sector = Edited(m_first, TRegistryWorld::kFirst);
        sector->guid = kNewGuid;
        sector->idsect = 77;
        sector->namesect = QStringLiteral("НОВЫЙ 77");
        TClassErrorItem errors;
        // The first workplace turns a copy of kFirst into a new sector under a new GUID and number
        // 77.
        QCOMPARE(RegistryChanges::SaveSector(*m_first.connection, *sector, true, errors), TSectorSave::Saved);

        // The second workplace's list, read again in its open transaction.
        QCOMPARE(m_second.Value(count), QStringLiteral("5"));
        QCOMPARE(m_second.Value(QStringLiteral("select namesect from ma_sector where guid='%1'").arg(kNewGuid)),
                 QStringLiteral("НОВЫЙ 77"));
    }

    void theSecondOfTwoEditsIsRefusedAndLosesNothing()
    {
        auto first = Edited(m_first, TRegistryWorld::kFirst);
        auto second = Edited(m_second, TRegistryWorld::kFirst);
        first->namesect = QStringLiteral("ПЕРВОЕ МЕСТО");
        second->namesect = QStringLiteral("ВТОРОЕ МЕСТО");
        second->defsect = QStringLiteral("описание второго");

        TClassErrorItem errors;
        QCOMPARE(RegistryChanges::SaveSector(*m_first.connection, *first, false, errors), TSectorSave::Saved);
        QCOMPARE(RegistryChanges::SaveSector(*m_second.connection, *second, false, errors),
                 TSectorSave::ChangedElsewhere);
        // The message the user sees for the conflict is the one ChangedElsewhereText gives.
        QVERIFY2(errors.GetText().contains(RegistryChanges::ChangedElsewhereText()), qPrintable(errors.GetText()));

        // The first workplace's values are in the database; the second's
        // are still with its user.
        const QString stored =
            QStringLiteral("select namesect||'|'||coalesce(defsect,'') from ma_sector where guid='%1'")
                .arg(TRegistryWorld::kFirst);
        QCOMPARE(m_first.Value(stored), QStringLiteral("ПЕРВОЕ МЕСТО|"));
        // The second workplace reads the first's values too, so its refused edit wrote nothing;
        // coalesce makes the empty description compare as "".
        QCOMPARE(m_second.Value(stored), QStringLiteral("ПЕРВОЕ МЕСТО|"));
        QCOMPARE(second->namesect, QStringLiteral("ВТОРОЕ МЕСТО"));

        // Once its user has seen the stored row and chosen to keep their own
        // values, they go over it.
        second->RowVersion =
            RegistryChanges::CurrentRowVersion(*m_second.connection, RegistryChanges::EditedSector(*second));
        QVERIFY(second->RowVersion >= 0);
        TClassErrorItem again;
        // A fresh errors object, so the earlier conflict message cannot make this check pass.
        QCOMPARE(RegistryChanges::SaveSector(*m_second.connection, *second, false, again), TSectorSave::Saved);
        QCOMPARE(m_first.Value(stored), QStringLiteral("ВТОРОЕ МЕСТО|описание второго"));
    }

    void aSectorDeletedOnTheOtherWorkplaceIsNotWrittenBack()
    {
        auto edited = Edited(m_second, TRegistryWorld::kSecond);
        TClassErrorItem errors;
        // The first workplace deletes the sector that the second has loaded for editing.
        QCOMPARE(RegistryChanges::DeleteSectors(*m_first.connection, {TRegistryWorld::kSecond}, errors), 1);
        edited->namesect = QStringLiteral("ВОСКРЕС");
        // A save of a row deleted elsewhere is a conflict, and the row is not inserted again.
        QCOMPARE(RegistryChanges::SaveSector(*m_second.connection, *edited, false, errors),
                 TSectorSave::ChangedElsewhere);
        QCOMPARE(m_first.Value(
                     QStringLiteral("select count(*) from ma_sector where guid='%1'").arg(TRegistryWorld::kSecond)),
                 QStringLiteral("0"));
    }

    // The other workplace is writing the row right now (its transaction is
    // still open): the save waits a few seconds, then reports the conflict
    // instead of hanging or overwriting.
    void aRowTheOtherWorkplaceIsWritingIsAConflict()
    {
        auto edited = Edited(m_second, TRegistryWorld::kChild);
        // Executed without a commit: the first workplace's transaction stays open with its update
        // of kChild pending.
        QVERIFY(m_first.connection->Execute(
            QStringLiteral("update ma_sector set namesect='ПИШЕТСЯ' where guid='%1'").arg(TRegistryWorld::kChild)));
        edited->namesect = QStringLiteral("ЖДЁТ");
        TClassErrorItem errors;
        // The conflict is reported while the other transaction is still open, not after it ends.
        QCOMPARE(RegistryChanges::SaveSector(*m_second.connection, *edited, false, errors),
                 TSectorSave::ChangedElsewhere);
        // The first workplace's update is committed only after the refused save, and that is what
        // ends up stored.
        QVERIFY(m_first.connection->Commit());
        QCOMPARE(m_second.Value(
                     QStringLiteral("select namesect from ma_sector where guid='%1'").arg(TRegistryWorld::kChild)),
                 QStringLiteral("ПИШЕТСЯ"));
    }

    void aDoctorChangedOnTheOtherWorkplaceIsNotOverwritten()
    {
        auto first = MakeObject<TClassMADoctor>(m_first.database.get());
        auto second = MakeObject<TClassMADoctor>(m_second.database.get());
        // Both workplaces load the same nurse, each through its own attachment.
        QVERIFY(first->Load(TRegistryWorld::kLpu, TRegistryWorld::kNurse));
        QVERIFY(second->Load(TRegistryWorld::kLpu, TRegistryWorld::kNurse));
        first->RememberKey();
        second->RememberKey();
        first->SetFam(QStringLiteral("СИДОРОВА"));
        second->SetFam(QStringLiteral("КУЗНЕЦОВА"));
        TClassErrorItem errors;
        QVERIFY2(RegistryChanges::SaveDoctor(*m_first.connection, *first, false, errors), qPrintable(errors.GetText()));
        // SaveDoctor returns false when the doctor was changed on the other workplace.
        QVERIFY(!RegistryChanges::SaveDoctor(*m_second.connection, *second, false, errors));
        QVERIFY2(errors.GetText().contains(RegistryChanges::ChangedElsewhereText()), qPrintable(errors.GetText()));
        // The surname stored is the first workplace's.
        QCOMPARE(m_second.Value(QStringLiteral("select fam from ma_doct where ss='%1'").arg(TRegistryWorld::kNurse)),
                 QStringLiteral("СИДОРОВА"));
    }
};

// The server tests also run without a GUI application.
QTEST_GUILESS_MAIN(TestRegistryChangesOnServer)
#include "tst_RegistryChangesOnServer.moc"
