// Backup and restore of a database on a Firebird server (the test's own):
// the restore over the database takes it offline while it runs, and a
// restore that fails there must not leave every workplace locked out. The
// database is shut down behind the operation's back by gfix
// (firebird3.0-utils), the engine's own tool.

#include "database/ClassConnectionBaseUnit.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "service/ClassBackupUnit.h"
#include "support/ScriptedUiUnit.h"
#include "support/TestDatabaseUnit.h"
#include "support/TestFirebirdServerUnit.h"

#include <QStandardPaths>
#include <QtTest>

class TestBackupOnServer : public QObject {
    Q_OBJECT

    TTestFirebirdServer m_server;
    int m_names = 0;

    // gfix of the engine, on a database of the server; false with its output.
    bool Gfix(const QString &path, const QStringList &args, QString *output)
    {
        const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
        if (gfix.isEmpty()) {
            *output = QStringLiteral("gfix (firebird3.0-utils) is not installed");
            return false;
        }
        QProcess tool;
        tool.setProcessChannelMode(QProcess::MergedChannels);
        tool.start(gfix, args + QStringList{QStringLiteral("-user"), m_server.User(), QStringLiteral("-password"),
                                            m_server.Password(), m_server.ConnectionString(path)});
        const bool ok =
            tool.waitForFinished(60000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
        *output = QString::fromLocal8Bit(tool.readAll());
        return ok;
    }

    // The database's shutdown mode as the engine reports it: 0 online,
    // 1 multi-user, 2 single-user; -1 when it cannot be attached at all
    // (full shutdown).
    int ShutdownMode(const QString &path)
    {
        auto db = m_server.Attach(path);
        if (!db)
            return -1;
        auto c = TClassConnectionBase::CreateFor(db.get());
        const int mode = c->GetValue(QStringLiteral("select mon$shutdown_mode from mon$database")).toInt();
        c.reset();
        db->Close();
        return mode;
    }

private Q_SLOTS:
    void initTestCase()
    {
        RegisterStandardConnections();
        QVERIFY2(m_server.Start(), qPrintable(m_server.Error));
    }

    // clang-format off
    void restoreLeftShutDown_data()
    {
        QTest::addColumn<bool>("backupLost"); // the recovery finds no backup either
        QTest::newRow("restored again from the backup") << false;
        QTest::newRow("backup gone as well")            << true;
    }
    // clang-format on
    // The restore over the database fails with the database shut down: it is
    // restored again from the sound backup and is whole and online
    // afterwards; when even that cannot be, it stays shut down (it may be
    // half a database) and the message says how to make it whole.
    void restoreLeftShutDown()
    {
        QFETCH(bool, backupLost);
        const QString path = m_server.PlaceEmptyDatabase(QStringLiteral("shut%1.fdb").arg(++m_names));
        QVERIFY2(!path.isEmpty(), qPrintable(m_server.Error));
        TTestProgramFolder folder;
        QVERIFY(m_server.WriteSettings(folder.Path(), path));
        TScriptedUi ui;
        auto settings = MakeObject<TClassMainSettings>();
        QVERIFY(settings->DBParam->IsServer());
        auto db = m_server.Attach(path);
        QVERIFY2(db, qPrintable(m_server.Error));
        auto main = TClassConnectionBase::CreateFor(db.get());
        QVERIFY(main->Execute(QStringLiteral("insert into dbset (name,val_str) values ('MARK','survives')")));
        QVERIFY(main->Commit());

        TClassBackup backup(*settings, *main);
        QStringList steps;
        QString gfix;
        const QString gbk = TClassBackup::ServerBackupFile(path);
        backup.OnStep = [&](const QString &step) {
            steps << step;
            // The restore over the database fails, and leaves the database
            // shut down as a restore that did not finish does: its backup is
            // out of the server's reach for the moment.
            if (step == QLatin1String("replace")) {
                Gfix(path,
                     {QStringLiteral("-shut"), QStringLiteral("full"), QStringLiteral("-force"), QStringLiteral("0")},
                     &gfix);
                QFile::rename(gbk, gbk + QStringLiteral(".away"));
            }
            if (step == QLatin1String("recover") && !backupLost)
                QFile::rename(gbk + QStringLiteral(".away"), gbk);
        };
        QString errorText;
        backup.RunBackupRestore(errorText);

        QVERIFY2(steps.contains(QStringLiteral("recover")), qPrintable(steps.join(' ') + gfix + errorText));
        if (!backupLost) {
            QVERIFY2(errorText.isEmpty(), qPrintable(errorText + backup.Errors().GetText()));
            QCOMPARE(ShutdownMode(path), 0);
            QVERIFY(main->GetConnected());
            QCOMPARE(main->GetValue(QStringLiteral("select val_str from dbset where name='MARK'")).toString(),
                     QStringLiteral("survives"));
            return;
        }
        QVERIFY2(errorText.contains(QStringLiteral("[BR].[C8]")), qPrintable(errorText));
        const QString shown = ui.ShownTexts("message").join('\n');
        QVERIFY2(shown.contains(QStringLiteral("осталась закрытой для работы (shutdown)")), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("gbak -rep -user SYSDBA -password <пароль> ") +
                                TClassBackup::ServerBackupFile(path) + QLatin1Char(' ') + path),
                 qPrintable(shown));
        // Still shut: no workplace works on what may be half a database.
        QVERIFY(!main->GetConnected());
        QCOMPARE(ShutdownMode(path), -1);
        QVERIFY2(Gfix(path, {QStringLiteral("-online")}, &gfix), qPrintable(gfix));
    }
};

QTEST_GUILESS_MAIN(TestBackupOnServer)
#include "tst_BackupOnServer.moc"
