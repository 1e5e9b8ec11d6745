/*
 * Backs up the Firebird database and at once restores it from that backup, and reminds the user
 * when the last run is too old. In embedded mode this goes through files beside the database and
 * the program's BackUp folder; in server mode it goes through the server's service manager and the
 * server's own files. RunBackupRestore collects error codes and reasons across its steps, and
 * RunOnServer fills the same two lists. It shows them in one box and calls CloseProgram when a C8
 * code is among them. Every run ends by reconnecting m_main if needed; Step reports each stage to
 * OnStep.
 */
#include "service/ClassBackupUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "database/firebird/FirebirdServicesUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassCFFileUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ClockUnit.h"
#include "foundation/FileErrorUnit.h"
#include "foundation/FileReplacementUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

namespace {

// clang-format off
const QString kC1 = QStringLiteral("[BR].[C1].[Не обнаружено подключение к БД.]");
const QString kC2 = QStringLiteral("[BR].[C2].[Не обнаружен файл gbak.exe.]");
const QString kC3 = QStringLiteral("[BR].[C3].[Не удалось создать папку BackUp.]");
const QString kC4 = QStringLiteral("[BR].[C4].[Не удалось удалить старый файл gbk.]");
const QString kC5 = QStringLiteral("[BR].[C5].[Не удалось отключить БД перед BR.]");
const QString kC6 = QStringLiteral("[BR].[C6].[Не удалось сделать BACKUP.]");
const QString kC7 = QStringLiteral("[BR].[C7].[Не удалось удалить файл GDB перед RESTORE.]");
const QString kC8 = QStringLiteral("[BR].[C8].[Не удалось сделать RESTORE.]");
const QString kC9 = QStringLiteral("[BR].[C9].[Не удалось подключить БД после BR.]");
const QString kC10 = QStringLiteral("[BR].[C10].[К базе данных на сервере подключены другие рабочие места.]");
// clang-format on

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
// Period in days used by ReminderPeriod and PeriodToStore when the text is not a number.
constexpr int kDefaultPeriod = 45;

// Moves from over to in one step, once from is on the disk: a reader sees
// the old file or the new, and a power cut cannot leave a name on a file
// whose content never reached the disk.
bool ReplaceFile(const QString &from, const QString &to, QString *reason)
{
    // The content is forced to disk before the rename, so the name never points at data still only
    // in cache; errno is read right after the failing call.
    if (!TFileReplacement::Sync(from)) {
        *reason = QStringLiteral("Не удалось записать на диск ") + from + QStringLiteral(":\r\n") +
                  FileErrors::SystemText(errno, from);
        return false;
    }
    // On failure the reason names both files, with the system's text for the target.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        *reason = QStringLiteral("Не удалось переименовать ") + from + QStringLiteral(" в ") + to +
                  QStringLiteral(":\r\n") + FileErrors::SystemText(errno, to);
        return false;
    }
    // Syncs the target's folder so the rename itself is recorded; its result is ignored, since the
    // file is already in place.
    TFileReplacement::Sync(QFileInfo(to).absolutePath());
    return true;
}

bool RemoveIfPresent(const QString &path)
{
    // Returns true whenever the file is absent afterwards, including when it never existed; false
    // only when it is still there after the remove.
    if (QFileInfo::exists(path))
        QFile::remove(path);
    return !QFileInfo::exists(path);
}

// The engine's reason for a failed write, led by a full disk in Russian with
// its folder when that is what it met.
QString WriteReason(const QString &file, const QString &engineReason)
{
    // The engine's message is matched on its English text, and the disk is also checked directly.
    // For example, the message "...No space left on device" yields the Russian full-disk text for
    // the folder, a line break, then the original message.
    static const QString kNoSpace = QStringLiteral("No space left on device");
    if (!engineReason.contains(kNoSpace) && !FileErrors::DiskFull(file))
        return engineReason;
    const QString full = FileErrors::DiskFullText(QFileInfo(file).absolutePath());
    return engineReason.isEmpty() ? full : full + QStringLiteral("\r\n") + engineReason;
}

} // namespace

TClassBackup::TClassBackup(TClassMainSettings &settings, TClassConnectionBase &main)
    : m_settings(settings), m_main(main)
{
    SetVersion(QStringLiteral("TClassBackup"), QStringLiteral("1.0.0.1"), QStringLiteral("13.12.2026"));
}

QString TClassBackup::BackupFolder() const
{
    return m_settings.ProgramFolder + QStringLiteral("BackUp");
}

QString TClassBackup::BackupFile() const
{
    return BackupFolder() + QLatin1Char('/') + QFileInfo(m_settings.DBParam->DatabaseFileName).completeBaseName() +
           QStringLiteral(".gbk");
}

QString TClassBackup::NewBackupFile() const
{
    return BackupFile() + QStringLiteral(".part");
}

QString TClassBackup::RestoreFile() const
{
    const QFileInfo database(m_settings.DBParam->DatabasePath);
    return database.absolutePath() + QLatin1Char('/') + database.completeBaseName() + QStringLiteral("_rest.") +
           database.suffix();
}

QStringList TClassBackup::CleanLeftovers()
{
    QStringList lines;
    // In server mode the files belong to the server, so there is nothing to clean and the list is
    // empty.
    if (m_settings.DBParam->IsServer())
        return lines;
    const QString restored = RestoreFile();
    // Only beside a database: without one the file may be all there is.
    if (QFileInfo::exists(restored) && QFileInfo::exists(m_settings.DBParam->DatabasePath)) {
        // The log line differs depending on whether the removal left the file gone or not.
        if (RemoveIfPresent(restored))
            lines.append(
                QStringLiteral("Резервирование БД было прервано. Удалена незавершенная копия базы данных:\r\n") +
                restored + QStringLiteral("\r\nБаза данных и предыдущая резервная копия не изменены."));
        else
            lines.append(QStringLiteral("Не удалось удалить незавершенную копию базы данных:\r\n") + restored);
    }
    // A backup that was never restored is no backup.
    RemoveIfPresent(NewBackupFile());
    return lines;
}

void TClassBackup::Step(const QString &name)
{
    // OnStep is optional; with no handler, steps pass silently.
    if (OnStep)
        OnStep(name);
}

void TClassBackup::RunBackupRestore(QString &errorText)
{
    // The error list is emptied first, so Errors() after the run holds only this run's codes and
    // reasons.
    Errors().Clear();
    QStringList codes;
    QStringList reasons;
    // Each failure adds its code, and its reason when one is given; errorText later joins only the
    // codes, while Errors() receives both lists.
    const auto fail = [&](const QString &code, const QString &reason = QString()) {
        codes.append(code);
        if (!reason.isEmpty())
            reasons.append(reason);
    };
    const FirebirdServices::TLogin login{m_settings.DBParam->UserName(), m_settings.DBParam->Password(), ServiceName};
    const QString database = m_settings.DBParam->DatabasePath;
    const QString backup = BackupFile();
    const QString restored = RestoreFile();
    QString reason;
    // Set before the mode is known. On a server run it keeps the local name unless RunOnServer
    // gets far enough to name the server's backup.
    m_lastBackup = backup;
    const QString partial = NewBackupFile();
    bool backupKept = false;
    // The locals computed above serve only the embedded branch; the server branch derives its own
    // names from the server's database file.
    if (m_settings.DBParam->IsServer()) {
        RunOnServer(codes, reasons);
    } else {
        try {
            Step(QStringLiteral("check"));
            QString problem;
            // Checks run in order and stop at the first failure: connection, service manager,
            // backup folder, whether the backup's name can be replaced, then removal of a stale
            // .part file.
            if (!m_main.GetConnected())
                fail(kC1);
            else if (!FirebirdServices::Available(login, &reason))
                fail(kC2, reason);
            else if (!TClassCFFile::PrepareFolder(BackupFolder(), false, true))
                fail(kC3);
            else if (problem = TFileReplacement::TargetProblem(backup), !problem.isEmpty())
                fail(kC4, problem);
            else if (!RemoveIfPresent(partial)) // left by a run that was killed
                fail(kC4, partial);
            else {
                Step(QStringLiteral("disconnect"));
                // The database must be closed for the restore to replace its file.
                if (!m_main.Disconnect())
                    fail(kC5);
                else {
                    // The previous backup stays untouched until the new one
                    // has been restored: a full disk or a kill at any moment
                    // leaves it, and the database, as they were.
                    Step(QStringLiteral("backup"));
                    // A failed backup leaves no .part file behind. Its reason is turned into the
                    // full-disk text when the disk is full.
                    if (!FirebirdServices::Backup(login, database, partial, nullptr, &reason)) {
                        reason = WriteReason(partial, reason);
                        QFile::remove(partial);
                        fail(kC6, reason);
                    } else if (Step(QStringLiteral("clear")), !RemoveIfPresent(restored)) {
                        QFile::remove(partial);
                        fail(kC7);
                    } else {
                        Step(QStringLiteral("restore"));
                        // The reason is rewritten for a full disk only when the restore itself
                        // failed, not when the replace did.
                        bool ok = FirebirdServices::Restore(login, partial, restored, nullptr, &reason);
                        if (!ok)
                            reason = WriteReason(restored, reason);
                        if (ok) {
                            Step(QStringLiteral("replace"));
                            // The rename is the only moment the database's name changes hands;
                            // until then the old database stays whole under its name.
                            ok = ReplaceFile(restored, database, &reason);
                        }
                        // Either the restore or the rename failed: both new files are removed, and
                        // C8 makes the final box critical and closes the program.
                        if (!ok) {
                            QFile::remove(restored);
                            QFile::remove(partial);
                            fail(kC8, reason);
                        } else {
                            // Restored, so sound: it becomes the backup.
                            Step(QStringLiteral("keep"));
                            // If the new backup cannot take the old one's name, the database has
                            // already been replaced but no new backup is kept; this is reported as
                            // C4, not C8.
                            backupKept = ReplaceFile(partial, backup, &reason);
                            if (!backupKept) {
                                QFile::remove(partial);
                                fail(kC4, reason);
                            }
                        }
                    }
                }
            }
        } catch (const std::exception &e) {
            // An exception with no code yet counts as C8, so it too takes the critical path; the
            // half-written backup goes with it.
            reasons.append(ExceptionText(e));
            if (codes.isEmpty())
                codes.append(kC8);
            QFile::remove(partial);
        }
        // Printed only when the run failed and the file under the backup's name is still the
        // previous one.
        if (!codes.isEmpty() && !backupKept && QFileInfo(backup).isFile())
            reasons.append(QStringLiteral("Предыдущая резервная копия сохранена:\r\n") + backup);
    }
    // Whatever happened, the program goes on with its database.
    Step(QStringLiteral("reconnect"));
    // Reconnects in both modes and after any failure. Connect is tried only when the connection is
    // not already up, and a failure adds C9.
    if (!m_main.GetConnected() && !m_main.Connect())
        fail(kC9);
    Step(QStringLiteral("done"));

    // Success is judged by codes alone: reasons without codes leave errorText empty and show no
    // box.
    errorText = codes.join(QStringLiteral("\r\n"));
    if (errorText.isEmpty())
        return;
    Errors().AddList(codes + reasons);
    const QString details =
        reasons.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + reasons.join(QStringLiteral("\r\n"));
    // Any C8, from the restore, the replace or an exception, shows the critical box and then asks
    // the owner to close the program.
    if (errorText.contains(QStringLiteral("[BR].[C8]"))) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Возникли КРИТИЧЕСКИЕ ошибки при резервировании:\r\n") + errorText +
                                         QStringLiteral("\r\n") + QStringLiteral("Программа будет закрыта!") + details,
                                     QStringLiteral("Ошибка"));
        if (CloseProgram)
            CloseProgram();
    } else {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Возникли ошибки при резервировании:\r\n") + errorText + details,
                                     QStringLiteral("Ошибка"));
    }
}

bool TClassBackup::OtherWorkplaces(QStringList &lines, QString *error)
{
    // lines is cleared even when the query then fails.
    lines.clear();
    // The engine's own threads (garbage collector, cache writer) are
    // attachments too, with the system flag.
    const QString sql =
        QStringLiteral("select a.mon$user, a.mon$remote_address, a.mon$remote_process, a.mon$remote_pid "
                       "from mon$attachments a where a.mon$attachment_id<>current_connection and a.mon$system_flag=0 "
                       "order by a.mon$attachment_id");
    // The engine keeps one picture of the monitoring tables a transaction:
    // a new transaction sees who is attached now.
    m_main.Commit();
    // A failed query or missing data set returns false. The connection's error text is copied out
    // only when the caller passed a place for it.
    if (!m_main.Execute(sql) || !m_main.DataSet()) {
        if (error)
            *error = m_main.Errors().GetText();
        return false;
    }
    TDataSet &rows = *m_main.DataSet();
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // A null or blank column shows as "?", so each line always has four parts, e.g. "- SYSDBA,
        // адрес ?, программа app.exe (процесс 1234)".
        const auto text = [&](int column) {
            const QString value = rows.Fields(column).IsNull() ? QString() : rows.Fields(column).AsString().trimmed();
            return value.isEmpty() ? QStringLiteral("?") : value;
        };
        lines.append(QStringLiteral("- ") + text(0) + QStringLiteral(", адрес ") + text(1) +
                     QStringLiteral(", программа ") + text(2) + QStringLiteral(" (процесс ") + text(3) +
                     QLatin1Char(')'));
    }
    // Closing the data set and committing ends the monitoring transaction, so the next call sees a
    // fresh picture.
    m_main.Close();
    m_main.Commit();
    return true;
}

QString TClassBackup::ServerDatabaseFile()
{
    // An empty string means failure or no row; RunOnServer turns it into C1 with the connection's
    // errors.
    if (!m_main.Execute(QStringLiteral("select mon$database_name from mon$database")) || !m_main.DataSet() ||
        m_main.DataSet()->IsEmpty())
        return QString();
    const QString name = m_main.DataSet()->Fields(0).AsString().trimmed();
    m_main.Close();
    return name;
}

QString TClassBackup::ServerBackupFile(const QString &databaseFile)
{
    // Only '/' is taken as a separator. For "dir/base.fdb" the dot lies after the slash, giving
    // "dir/base.gbk"; for "dir.old/base" it lies before, and ".gbk" is appended to the whole name.
    const qsizetype dot = databaseFile.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = databaseFile.lastIndexOf(QLatin1Char('/'));
    const QString base = dot > slash ? databaseFile.left(dot) : databaseFile;
    return base + QStringLiteral(".gbk");
}

QString TClassBackup::ServerRestoreFile(const QString &databaseFile)
{
    const qsizetype dot = databaseFile.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = databaseFile.lastIndexOf(QLatin1Char('/'));
    // "dir/base.fdb" gives "dir/base_rest.fdb"; a name with no extension after its last '/' gets
    // "_rest" at its end.
    if (dot <= slash)
        return databaseFile + QStringLiteral("_rest");
    return databaseFile.left(dot) + QStringLiteral("_rest") + databaseFile.mid(dot);
}

void TClassBackup::RunOnServer(QStringList &codes, QStringList &reasons)
{
    const TClassDBParam &p = *m_settings.DBParam;
    // Server mode logs in to the service manager named by the parameters, not to ServiceName.
    const FirebirdServices::TLogin login{p.UserName(), p.Password(), p.ServiceManager()};
    // The connection string minus the server path leaves the server prefix, e.g.
    // "host:/db/base.fdb" minus "/db/base.fdb" gives "host:". It is put in front of server file
    // names to attach to them.
    const QString server = p.ConnectionString().left(p.ConnectionString().size() - p.ServerPath().size());
    QString reason;
    try {
        Step(QStringLiteral("check"));
        if (!m_main.GetConnected()) {
            codes.append(kC1);
            return;
        }
        QStringList others;
        // The attachment check runs first, because the final restore over the database would cut
        // off every other workplace.
        if (!OtherWorkplaces(others, &reason)) {
            codes.append(kC1);
            reasons.append(reason);
            return;
        }
        if (!others.isEmpty()) {
            codes.append(kC10);
            reasons.append(QStringLiteral("Восстановление базы отключило бы их. Подключены:\r\n") +
                           others.join(QStringLiteral("\r\n")) +
                           QStringLiteral("\r\nЗакройте программу на этих рабочих местах и повторите."));
            return;
        }
        if (!FirebirdServices::Available(login, &reason)) {
            codes.append(kC2);
            reasons.append(reason);
            return;
        }
        const QString database = ServerDatabaseFile();
        if (database.isEmpty()) {
            codes.append(kC1);
            reasons.append(m_main.Errors().GetText());
            return;
        }
        const QString backup = ServerBackupFile(database);
        const QString restored = ServerRestoreFile(database);
        m_lastBackup = backup;
        Step(QStringLiteral("backup"));
        // Unlike embedded mode, the backup is written straight under its final name beside the
        // server's database.
        if (!FirebirdServices::Backup(login, database, backup, nullptr, &reason)) {
            codes.append(kC6);
            reasons.append(reason);
            return;
        }
        Step(QStringLiteral("clear"));
        // A trial database left by an earlier run is dropped only if it can be attached; if it
        // cannot, the run goes on and the restore meets whatever is there.
        if (FirebirdApi::CanAttach(server + restored, p.UserName(), p.Password(), nullptr) &&
            !FirebirdApi::DropDatabase(server + restored, p.UserName(), p.Password(), &reason)) {
            codes.append(kC7);
            reasons.append(reason);
            return;
        }
        // The backup must restore before it may replace anything.
        Step(QStringLiteral("restore"));
        // The trial restore proves the backup can be restored before anything replaces the live
        // database; on failure the half-made trial database is dropped, ignoring the outcome.
        if (!FirebirdServices::Restore(login, backup, restored, nullptr, &reason)) {
            FirebirdApi::DropDatabase(server + restored, p.UserName(), p.Password(), nullptr);
            codes.append(kC8);
            reasons.append(reason);
            return;
        }
        Step(QStringLiteral("disconnect"));
        // The disconnect comes after the trial restore, so this workplace stays attached as long
        // as possible. It must still be off before RestoreOver replaces the database.
        if (!m_main.Disconnect()) {
            codes.append(kC5);
            return;
        }
        Step(QStringLiteral("replace"));
        if (!FirebirdServices::RestoreOver(login, backup, database, nullptr, &reason) &&
            !RecoverShutDown(login, server + database, database, backup, &reason)) {
            // Another workplace attached in between, or the server failed
            // halfway: the restored copy beside it is sound.
            codes.append(kC8);
            // The trial copy is kept on this failure and named in the reason, so the user knows
            // where a verified database lies.
            reasons.append(reason + QStringLiteral("\r\nПроверенная копия базы данных на сервере: ") + restored);
            return;
        }
        // Full success: the trial copy is no longer needed, and its removal is not checked.
        FirebirdApi::DropDatabase(server + restored, p.UserName(), p.Password(), nullptr);
    } catch (const std::exception &e) {
        reasons.append(ExceptionText(e));
        if (codes.isEmpty())
            codes.append(kC8);
    }
}

bool TClassBackup::RecoverShutDown(const FirebirdServices::TLogin &login, const QString &connection,
                                   const QString &database, const QString &backup, QString *reason)
{
    const TClassDBParam &p = *m_settings.DBParam;
    QString attach;
    // Attaching works, or fails for a reason other than shutdown: the restore never took the
    // database offline. It returns false and leaves reason as it was.
    if (FirebirdApi::CanAttach(connection, p.UserName(), p.Password(), &attach) ||
        !FirebirdApi::IsShutdownMessage(attach))
        return false; // refused before it began: the database is as it was
    // The restore took the database offline and did not finish: what it
    // holds now is unknown. It is never simply put back online; the sound
    // backup is restored over it once more (the engine's restore takes a
    // database that is shut down, and leaves it online when it is whole).
    Step(QStringLiteral("recover"));
    QString again;
    // One more restore over the database. On success the caller treats the replace as done and
    // drops the trial copy.
    if (FirebirdServices::RestoreOver(login, backup, database, nullptr, &again))
        return true;
    *reason += QStringLiteral("\r\n") + again +
               QStringLiteral("\r\nБаза данных на сервере осталась закрытой для работы (shutdown): её "
                              "восстановление из копии не завершилось, и она может быть неполной.\r\n") +
               ServerShutDownText(database, backup);
    return false;
}

QString TClassBackup::ServerShutDownText(const QString &database, const QString &backup)
{
    // The password is left as a placeholder in the command; the backup and database paths are
    // filled in.
    return QStringLiteral("Администратор сервера восстанавливает её из проверенной резервной копии командой\r\n"
                          "    gbak -rep -user SYSDBA -password <пароль> ") +
           backup + QLatin1Char(' ') + database +
           QStringLiteral("\r\nПосле этого рабочие места снова подключаются к ней.");
}

void TClassBackup::RunFromMenu()
{
    QString errorText;
    // The error text is dropped here because RunBackupRestore has already shown its own boxes.
    RunBackupRestore(errorText);
    if (RefreshLists)
        RefreshLists();
}

int TClassBackup::ReminderPeriod(const QString &stored)
{
    bool ok = false;
    // Surrounding spaces are ignored, so " 30 " gives 30. Zero and negative numbers come back as
    // they are; only unreadable text falls back to the default.
    const int period = stored.trimmed().toInt(&ok);
    return ok ? period : kDefaultPeriod;
}

bool TClassBackup::ReminderDue(int period, const QString &last, const QDate &today)
{
    // A period of 0 turns the reminder off entirely.
    if (period == 0)
        return false;
    QDate date = QDate::fromString(last.trimmed(), kDateFormat);
    if (!date.isValid())
        date = QDate(1899, 12, 30); // day 0 of the calendar the dates count from
    // Strictly more than the period: with a period of 45, 45 days since the last run is not yet
    // due, and 46 is.
    return date.daysTo(today) > period;
}

int TClassBackup::PeriodToStore(const QString &entered)
{
    bool ok = false;
    const int period = entered.trimmed().toInt(&ok);
    // "-30" is stored as 30, and empty or unreadable text as 45.
    return ok ? qAbs(period) : kDefaultPeriod;
}

void TClassBackup::BackupReminder()
{
    const int period = ReminderPeriod(m_settings.ReadParam(QStringLiteral("BackUpDays")));
    const QDate today = TClock::CurrentDate();
    // Both settings are read on every call, so a change in the settings dialog takes effect the
    // next time.
    if (!ReminderDue(period, m_settings.ReadParam(QStringLiteral("BackUpLast")), today))
        return;
    const QString question = QStringLiteral("Обнаружено, что с момента последнего\r\nсохранения копии и упаковки БД "
                                            "прошло\r\nболее ") +
                             QString::number(period) + QStringLiteral(" дней (можно выставить в настройках).") +
                             QStringLiteral("\r\n") +
                             QStringLiteral("Рекомендуется выполнить резервирование и упаковку.") +
                             QStringLiteral("\r\n") + QStringLiteral("ПРОДОЛЖИТЬ ОПЕРАЦИЮ?");
    // Cancelling returns before RefreshLists, since nothing changed.
    if (TClassCFDialog::MessageDialog(question, QStringLiteral("Выбор"), mbOK | mbCancel, mtConfirmation) != mrOk)
        return;
    QString errorText;
    RunBackupRestore(errorText);
    // The last date is stored only after a run with no error codes, so a failed run reminds again
    // next time.
    if (errorText.isEmpty())
        m_settings.WriteParam(QStringLiteral("BackUpLast"), today.toString(kDateFormat));
    if (RefreshLists)
        RefreshLists();
}

void TClassBackup::CleanUp(bool institutionChosen)
{
    // With no institution chosen, it only warns and returns without refreshing the lists.
    if (!institutionChosen) {
        TClassCFDialog::ShowWarningBox(QStringLiteral("Не выбрано ЛПУ!"), QStringLiteral("Внимание"));
        return;
    }
    const QString question =
        QStringLiteral("Будет выполнена оптимизация участков для ЛПУ:\r\n- Очищены непривязанные к "
                       "участкам адреса\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?");
    if (TClassCFDialog::MessageDialog(question, QStringLiteral("Внимание"), mbOK | mbCancel, mtConfirmation) == mrOk) {
        // The whole database, not only the chosen institution: an address of
        // no sector belongs to nobody.
        if (m_main.Execute(QStringLiteral(
                "delete from ma_addr a where not exists (select * from ma_sector s where s.guid=a.guid)")) &&
            m_main.Commit()) {
            TClassCFDialog::ShowInfoBox(QStringLiteral("Выполнено!"));
        } else {
            // A failed delete or commit is rolled back, so either all unlinked addresses go or
            // none do.
            m_main.Rollback();
            TClassCFDialog::ShowErrorBox(QStringLiteral("Ошибка при оптимизации ЛПУ!"), QStringLiteral("Ошибка"));
        }
    }
    // The lists are refreshed even when the user cancelled.
    if (RefreshLists)
        RefreshLists();
}
