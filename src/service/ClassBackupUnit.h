#pragma once

#include "database/firebird/FirebirdServicesUnit.h"
#include "foundation/ClassBaseOneUnit.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class TClassConnectionBase;
class TClassMainSettings;

// Upkeep of the database file: a backup and an immediate restore from it,
// which rebuilds and compacts the database; the reminder that offers it
// after a number of days; and the clean-up of addresses no sector holds.
//
// The database file is never deleted before its replacement is known to be
// good: the backup is made and checked, restored into a new file beside the
// database, that file is opened, and only then does it take the database's
// name by one rename. A failure (or the process dying) at any step leaves
// either the old database or the new one under the name, never neither.
//
// The same holds for the backup: the new one is written under a name of its
// own beside the previous one (NewBackupFile) and takes the previous one's
// name only once it has been restored. A full disk, a damaged backup or a
// kill at any moment leaves the previous backup as it was.
class TClassBackup : public TClassBaseOne {
public:
    TClassBackup(TClassMainSettings &settings, TClassConnectionBase &main);

    // The service manager that makes backups; what "gbak.exe" stood for.
    QString ServiceName = QStringLiteral("service_mgr");
    std::function<void()> RefreshLists;
    // Asked to end the program after a critical failure.
    std::function<void()> CloseProgram;
    // Called before each step with its name ("backup", "restore", "keep",
    // ...), for whoever wants to watch the run.
    std::function<void(const QString &step)> OnStep;

    // The backup folder and the file names the operation uses.
    QString BackupFolder() const;
    QString BackupFile() const;
    // The new backup beside the previous one until it has been restored.
    QString NewBackupFile() const;
    // The restore target beside the database before it takes its name.
    QString RestoreFile() const;
    // At start-up, before the database is opened: what a run that was killed
    // left behind (a half-restored database beside the database, a new
    // backup that never took its place) goes. The lines say what went, for
    // the start-up log; none when nothing was left. Embedded mode only: a
    // server's files are the server's.
    QStringList CleanLeftovers();
    // Where the last run put its backup: BackupFile(), or on a server the
    // file beside the server's database.
    const QString &LastBackupFile() const { return m_lastBackup; }

    // "Выполнить резервирование БД": the combined operation; the error text
    // is empty on success. Shows its own boxes.
    //
    // On a server the database is the server's file: the backup is written
    // by the server's service manager beside the database (ServerBackupFile),
    // restored first into a database of its own beside it, and only when
    // that worked over the database itself. A restore over the database
    // would cut every workplace off: while any other is attached the
    // operation is refused before anything happens, naming them.
    void RunBackupRestore(QString &errorText);
    // The menu item: RunBackupRestore, then the lists are refreshed.
    void RunFromMenu();
    // Once when the main window is shown: asks after the period has passed.
    void BackupReminder();
    // "Очистка \"мусорных\" записей": deletes addresses of no sector.
    void CleanUp(bool institutionChosen);

    // "BackUpDays": 45 when empty or not a number.
    static int ReminderPeriod(const QString &stored);
    // Whether more than period whole days lie between the stored last date
    // ("dd.mm.yyyy"; empty or unreadable counts as day 0 of the calendar)
    // and today. A period of 0 never reminds.
    static bool ReminderDue(int period, const QString &last, const QDate &today);
    // The entered text of the settings dialog as it is stored: its absolute
    // value, 45 when empty.
    static int PeriodToStore(const QString &entered);

    // Server mode: the other attachments of the database, one line each
    // (user, address, program and its process); empty when this workplace
    // is alone. False with the reason when the server cannot tell.
    bool OtherWorkplaces(QStringList &lines, QString *error);
    // Server mode: the database's file on the server and the backup's and
    // the trial restore's names beside it.
    QString ServerDatabaseFile();
    static QString ServerBackupFile(const QString &databaseFile);
    static QString ServerRestoreFile(const QString &databaseFile);
    // What to do about a database on a server that a restore left shut down:
    // restore it from the backup beside it, with the command.
    static QString ServerShutDownText(const QString &database, const QString &backup);

private:
    void Step(const QString &name);
    void RunOnServer(QStringList &codes, QStringList &reasons);
    // After the restore over a server's database failed: when the database
    // is shut down (a restore takes it offline while it runs), the sound
    // backup is restored over it once more.
    // True when the database is whole and online again; otherwise false,
    // with what the user must know added to reason.
    bool RecoverShutDown(const FirebirdServices::TLogin &login, const QString &connection, const QString &database,
                         const QString &backup, QString *reason);
    TClassMainSettings &m_settings;
    TClassConnectionBase &m_main;
    QString m_lastBackup;
};
