// The update script this build delivers (update_qv.sql beside the empty
// database) run by the start-up on a database of the previous version, as
// a user's program folder holds it after the program was replaced: the
// database ends with the structure of a database made new by this build,
// the scratch tables of the merges that version made and dropped at run
// time (and a killed merge left behind) gone, and the scratch rows private
// to each attachment.

#include "QuorvanelVersion.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/DatabaseDefaultsUnit.h"
#include "startup/dmod.h"
#include "support/PreviousDatabaseUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/TestPathsUnit.h"

#include <QDir>
#include <QtTest>

namespace {

const QString kDb = QStringLiteral("quorvanel.gdb");
const QString kScript = QStringLiteral("update_qv.sql");
// What the structure of a database is made of, as the engine lists it:
// tables and their kinds, columns with their types, nullability and
// defaults, indexes with their columns (the engine's own names of
// constraint indexes aside), procedures.
// clang-format off
const QStringList kStructure = {
    QStringLiteral("select trim(rdb$relation_name), coalesce(rdb$relation_type, 0) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 order by 1"),
    QStringLiteral("select trim(rf.rdb$relation_name), rf.rdb$field_position, trim(rf.rdb$field_name), f.rdb$field_type, coalesce(f.rdb$field_sub_type, 0), coalesce(f.rdb$character_length, f.rdb$field_length), coalesce(f.rdb$field_precision, 0), coalesce(f.rdb$field_scale, 0), coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0), cast(coalesce(rf.rdb$default_source, f.rdb$default_source, '') as varchar(200)) from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name where coalesce(r.rdb$system_flag, 0) = 0 order by 1, 2"),
    QStringLiteral("select trim(i.rdb$relation_name), iif(i.rdb$index_name starting with 'RDB$', '', trim(i.rdb$index_name)), coalesce(i.rdb$unique_flag, 0), coalesce(i.rdb$index_type, 0), s.rdb$field_position, trim(s.rdb$field_name) from rdb$indices i join rdb$index_segments s on s.rdb$index_name = i.rdb$index_name where coalesce(i.rdb$system_flag, 0) = 0 order by 1, 2, 3, 4, 6, 5"),
    QStringLiteral("select trim(rdb$procedure_name) from rdb$procedures where coalesce(rdb$system_flag, 0) = 0 order by 1"),
};
// clang-format on

} // namespace

class TestStructureUpdate : public QObject {
    Q_OBJECT

    std::unique_ptr<TScriptedUi> m_ui;
    std::unique_ptr<TTestProgramFolder> m_folder;

    QString File(const QString &name) const { return m_folder->File(name); }

    // The rows of sql on the database file name, columns joined by "|",
    // while nothing else holds it.
    QStringList Rows(const QString &name, const QString &sql)
    {
        TIBDatabase db;
        db.DatabaseName = File(name);
        db.Params = TIBDatabase::StandardParams(DatabaseDefaults::Password());
        db.Open();
        QStringList rows;
        {
            auto c = TClassConnectionBase::CreateFor(&db);
            if (!c->Execute(sql) || !c->DataSet())
                return {QStringLiteral("ERROR: ") + c->Errors().GetText()};
            TDataSet &data = *c->DataSet();
            for (data.First(); !data.Eof(); data.Next()) {
                QStringList row;
                for (int i = 0; i < data.FieldCount(); ++i)
                    row << data.Fields(i).AsString();
                rows << row.join(QLatin1Char('|'));
            }
        }
        db.Close();
        return rows;
    }

    void Run(const QString &name, const QStringList &statements)
    {
        TIBDatabase db;
        db.DatabaseName = File(name);
        db.Params = TIBDatabase::StandardParams(DatabaseDefaults::Password());
        db.Open();
        {
            auto c = TClassConnectionBase::CreateFor(&db);
            for (const QString &s : statements)
                QVERIFY2(c->ExecuteDirect(s) && c->Commit(), qPrintable(s + QLatin1Char('\n') + c->Errors().GetText()));
        }
        db.Close();
    }

    QStringList Structure(const QString &name)
    {
        QStringList all;
        for (const QString &sql : kStructure)
            all << Rows(name, sql) << QStringLiteral("--");
        return all;
    }

private Q_SLOTS:
    void init()
    {
        m_ui = std::make_unique<TScriptedUi>();
        m_folder = std::make_unique<TTestProgramFolder>();
        QVERIFY(m_folder->IsValid());
    }
    void cleanup()
    {
        m_folder.reset();
        m_ui.reset();
    }

    // clang-format off
    void previousVersionsDatabaseIsUpdated_data()
    {
        QTest::addColumn<QStringList>("leftovers"); // scratch tables the previous version left, a row in each
        QTest::newRow("never merged")               << QStringList{};
        QTest::newRow("a merge window left its own") << QStringList{"tmp_ma_sector", "tmp_ma_doct", "tmp_ma_dept", "tmp_ma_addr"};
        QTest::newRow("every scratch table left")   << PreviousDatabase::Scratch().keys();
    }
    // clang-format on
    void previousVersionsDatabaseIsUpdated()
    {
        QFETCH(QStringList, leftovers);
        QString error;
        QVERIFY2(PreviousDatabase::Build(File(kDb), DatabaseDefaults::UserName(), DatabaseDefaults::Password(), &error),
                 qPrintable(error));
        for (const QString &table : leftovers)
            Run(kDb, {PreviousDatabase::Scratch().value(table).ddl, PreviousDatabase::Scratch().value(table).row});
        QVERIFY(QFile::copy(TestPaths::UpdateScript(), File(kScript)));
        QVERIFY(QFile::copy(TTestDatabase::TemplatePath(), File(QStringLiteral("new.gdb"))));
        QFile::setPermissions(File(QStringLiteral("new.gdb")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        {
            auto settings = MakeObject<TClassMainSettings>();
            TDM dm(*settings);
            QVERIFY2(!settings->StopRequested, qPrintable(dm.StartErrors()));
            QVERIFY(m_ui->InfoViews.back()->Texts().contains(QStringLiteral("Обновление структуры БД...OK")));
        }
        QVERIFY(!QFile::exists(File(kScript)));
        QCOMPARE(Rows(kDb, QStringLiteral("select val_str from dbset where name='VERSION'")),
                 QStringList{QStringLiteral(QV_FILE_VERSION)});
        const QStringList structure = Structure(kDb);
        QVERIFY2(structure.filter(QStringLiteral("ERROR")).isEmpty(), qPrintable(structure.join('\n')));
        QVERIFY(structure.contains(QStringLiteral("TMP_MA_SECTOR|4")));
        QVERIFY(structure.contains(QStringLiteral("TMP_MA_APPL|tmp_ma_appl_guid|0|0|0|GUID").toUpper()));
        QCOMPARE(structure, Structure(QStringLiteral("new.gdb")));
    }

    // The scratch rows of one attachment are its own: another workplace
    // (another attachment) neither sees nor disturbs them, and they outlive
    // the commits of the merge that made them.
    void scratchRowsArePrivateToTheAttachment()
    {
        QVERIFY(QFile::copy(TTestDatabase::TemplatePath(), File(kDb)));
        QFile::setPermissions(File(kDb), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TIBDatabase one, two;
        for (TIBDatabase *db : {&one, &two}) {
            db->DatabaseName = File(kDb);
            db->Params = TIBDatabase::StandardParams(DatabaseDefaults::Password());
            db->Open();
        }
        {
            auto first = TClassConnectionBase::CreateFor(&one);
            auto second = TClassConnectionBase::CreateFor(&two);
            for (const PreviousDatabase::TScratch &table : PreviousDatabase::Scratch())
                QVERIFY2(first->ExecuteDirect(table.row) && first->Commit(),
                         qPrintable(table.row + first->Errors().GetText()));
            for (const QString &table : PreviousDatabase::Scratch().keys()) {
                const QString count = QStringLiteral("select count(*) from %1").arg(table);
                QCOMPARE(second->GetValue(count).toInt(), 0);
                QVERIFY(second->ExecuteDirect(QStringLiteral("delete from %1").arg(table)) && second->Commit());
                QCOMPARE(first->GetValue(count).toInt(), 1);
            }
        }
        one.Close();
        two.Close();
    }
};

QTEST_GUILESS_MAIN(TestStructureUpdate)
#include "tst_StructureUpdate.moc"
