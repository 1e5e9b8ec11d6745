#include "database/firebird/FirebirdApiUnit.h"

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>

#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <atomic>
#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstring>
#include <ibase.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>
#include <vector>

namespace {

QString g_environmentError;

// Why folder cannot hold this user's lock files; empty when it can. The
// engine writes its lock files there and follows whatever it finds: a link
// planted by another user would make it write into that user's files, and a
// folder of another user would block every start.
QString LockFolderProblem(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return QStringLiteral("не удалось создать папку: ") + QString::fromLocal8Bit(std::strerror(errno));
    struct stat entry = {};
    if (::lstat(path.constData(), &entry) != 0)
        return QStringLiteral("папка недоступна: ") + QString::fromLocal8Bit(std::strerror(errno));
    if (!S_ISDIR(entry.st_mode))
        return QStringLiteral("на месте папки находится ссылка или файл");
    if (entry.st_uid != ::geteuid())
        return QStringLiteral("папка принадлежит другому пользователю");
    if ((entry.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return QStringLiteral("папка открыта для других пользователей");
    return QString();
}

std::atomic<FirebirdApi::TSignalShutdownHandler> g_signalShutdown{nullptr};

int ShutdownCallback(const int reason, const int, void *)
{
    if (reason == fb_shutrsn_signal)
        if (const FirebirdApi::TSignalShutdownHandler handler = g_signalShutdown)
            handler();
    return 0;
}

QString StatusText(const ISC_STATUS *status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    while (fb_interpret(buffer, sizeof(buffer), &vector) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromLocal8Bit(buffer);
    }
    return text;
}

bool Failed(const ISC_STATUS *status)
{
    return status[0] == 1 && status[1] > 0;
}

QByteArray Dpb(const QString &user, const QString &password, bool forceWrite)
{
    const QByteArray u = user.toUtf8().left(255);
    const QByteArray p = password.toUtf8().left(255);
    QByteArray dpb;
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name)).append(char(u.size())).append(u);
    dpb.append(char(isc_dpb_password)).append(char(p.size())).append(p);
    if (forceWrite)
        dpb.append(char(isc_dpb_force_write)).append(char(1)).append(char(1));
    return dpb;
}

static_assert(std::is_same_v<isc_db_handle, unsigned int> && std::is_same_v<isc_tr_handle, unsigned int>,
              "TRowLock keeps the engine's handles as unsigned int");

// The attachments whose transactions read committed (SetReadCommitted).
QMutex g_readCommittedMutex;
QSet<isc_db_handle> g_readCommitted;

bool IsReadCommitted(const isc_db_handle *handle)
{
    if (!handle || *handle == 0)
        return false;
    const QMutexLocker lock(&g_readCommittedMutex);
    return g_readCommitted.contains(*handle);
}

// Read committed with record versions: a reader never waits for a writer
// and sees every commit at its next statement. A writer that meets a row
// another transaction holds waits this long for it, then fails with a lock
// time-out, which the program reports as a conflict.
constexpr char kLockTimeoutSeconds = 5;
const char kReadCommittedTpb[] = {isc_tpb_version3,
                                  isc_tpb_write,
                                  isc_tpb_read_committed,
                                  isc_tpb_rec_version,
                                  isc_tpb_wait,
                                  isc_tpb_lock_timeout,
                                  1,
                                  kLockTimeoutSeconds};
// The lock of a piece of work: never waits, so that the caller can say
// what it waits for.
const char kNoWaitTpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                           isc_tpb_nowait};

// The layout isc_start_multiple reads: one entry an attachment.
struct TTransactionEntry {
    isc_db_handle *database;
    int tpbLength;
    const char *tpb;
};

bool HasCode(const ISC_STATUS *status, std::initializer_list<ISC_STATUS> codes)
{
    // The vector is a list of clusters: a kind, then its value(s).
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        if (kind == isc_arg_gds)
            for (const ISC_STATUS code : codes)
                if (*p == code)
                    return true;
        if (kind == isc_arg_cstring)
            p += 2;
        else
            p += 1;
    }
    return false;
}

} // namespace

// Qt's driver starts its transactions with isc_start_transaction and no
// parameters, and offers no way to pass any. This definition takes the
// client library's place in the program (the library's own is reached
// through isc_start_multiple, which it calls anyway) and gives attachments
// registered by SetReadCommitted read committed transactions; every other
// call goes on unchanged.
extern "C" ISC_STATUS ISC_EXPORT_VARARG isc_start_transaction(ISC_STATUS *status, isc_tr_handle *transaction,
                                                              short count, ...)
{
    std::vector<TTransactionEntry> entries(static_cast<size_t>(qMax<short>(count, 0)));
    va_list arguments;
    va_start(arguments, count);
    for (TTransactionEntry &entry : entries) {
        entry.database = va_arg(arguments, isc_db_handle *);
        entry.tpbLength = va_arg(arguments, int);
        entry.tpb = va_arg(arguments, const char *);
    }
    va_end(arguments);
    for (TTransactionEntry &entry : entries)
        if (entry.tpbLength == 0 && IsReadCommitted(entry.database)) {
            entry.tpbLength = static_cast<int>(sizeof(kReadCommittedTpb));
            entry.tpb = kReadCommittedTpb;
        }
    return isc_start_multiple(status, transaction, count, entries.data());
}

namespace FirebirdApi {

bool IsRemoteName(const QString &name)
{
    // A file name is absolute here; "host:" or "host/port:" comes first in
    // a server's name.
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon > 0 && !name.startsWith(QLatin1Char('/'));
}

namespace {

isc_db_handle HandleOf(const QVariant &driverHandle)
{
    // The driver hands its handle over as the type it is: isc_db_handle is
    // a name for unsigned int.
    if (driverHandle.metaType() != QMetaType::fromType<isc_db_handle>())
        return 0;
    return *static_cast<const isc_db_handle *>(driverHandle.constData());
}

// An attachment of its own, apart from the program's connection; status
// tells whether it was made.
isc_db_handle AttachOwn(ISC_STATUS *status, const QString &database, const QString &user, const QString &password,
                        bool forceWrite = false)
{
    PrepareEnvironment();
    isc_db_handle db = 0;
    const QByteArray dpb = Dpb(user, password, forceWrite);
    const QByteArray name = IsRemoteName(database) ? database.toUtf8() : QFile::encodeName(database);
    isc_attach_database(status, 0, name.constData(), &db, static_cast<short>(dpb.size()), dpb.constData());
    return db;
}

} // namespace

void SetReadCommitted(const QVariant &driverHandle, bool on)
{
    const isc_db_handle handle = HandleOf(driverHandle);
    if (handle == 0)
        return;
    const QMutexLocker lock(&g_readCommittedMutex);
    if (on)
        g_readCommitted.insert(handle);
    else
        g_readCommitted.remove(handle);
}

QString IsolationOf(const QVariant &driverHandle)
{
    const isc_db_handle handle = HandleOf(driverHandle);
    return IsReadCommitted(&handle) ? QStringLiteral("read committed") : QStringLiteral("snapshot");
}

bool IsConflictMessage(const QString &text)
{
    static const char *const kMarks[] = {"update conflicts with concurrent update", "lock conflict on no wait",
                                         "lock time-out on wait transaction", "deadlock"};
    for (const char *mark : kMarks)
        if (text.contains(QLatin1String(mark), Qt::CaseInsensitive))
            return true;
    return false;
}

bool IsShutdownMessage(const QString &text)
{
    // "database ... shutdown", "database ... shutdown in progress".
    static const QRegularExpression mark(QStringLiteral("\\bdatabase\\b.*\\bshutdown\\b"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::DotMatchesEverythingOption);
    return mark.match(text).hasMatch();
}

TRowLock::~TRowLock()
{
    Release();
}

bool TRowLock::Take(const QString &database, const QString &user, const QString &password, const QString &statement,
                    bool *busy, QString *error)
{
    Release();
    if (busy)
        *busy = false;
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = AttachOwn(status, database, user, password);
    if (Failed(status)) {
        if (error)
            *error = StatusText(status);
        return false;
    }
    isc_tr_handle tr = 0;
    TTransactionEntry entry{&db, static_cast<int>(sizeof(kNoWaitTpb)), kNoWaitTpb};
    isc_start_multiple(status, &tr, 1, &entry);
    if (!Failed(status)) {
        const QByteArray sql = statement.toUtf8();
        isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr);
    }
    if (Failed(status)) {
        const bool held = HasCode(
            status, {isc_lock_conflict, isc_update_conflict, isc_deadlock, isc_unique_key_violation, isc_no_dup});
        if (busy)
            *busy = held;
        if (error)
            *error = StatusText(status);
        ISC_STATUS_ARRAY ignored = {};
        if (tr)
            isc_rollback_transaction(ignored, &tr);
        isc_detach_database(ignored, &db);
        return false;
    }
    m_database = db;
    m_transaction = tr;
    return true;
}

void TRowLock::Release()
{
    ISC_STATUS_ARRAY status = {};
    if (m_transaction) {
        isc_tr_handle tr = m_transaction;
        isc_rollback_transaction(status, &tr);
        m_transaction = 0;
    }
    if (m_database) {
        isc_db_handle db = m_database;
        isc_detach_database(status, &db);
        m_database = 0;
    }
}

bool CanAttach(const QString &database, const QString &user, const QString &password, QString *error)
{
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = AttachOwn(status, database, user, password);
    if (Failed(status)) {
        if (error)
            *error = StatusText(status);
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

bool DropDatabase(const QString &database, const QString &user, const QString &password, QString *error)
{
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = AttachOwn(status, database, user, password);
    if (!Failed(status))
        isc_drop_database(status, &db);
    if (Failed(status)) {
        if (error)
            *error = StatusText(status);
        if (db) {
            ISC_STATUS_ARRAY ignored = {};
            isc_detach_database(ignored, &db);
        }
        return false;
    }
    return true;
}

QString LockFolder(QString *error)
{
    // The user's own places first: nobody else can plant anything there.
    QString folder;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        folder = runtime + QStringLiteral("/quorvanel-firebird");
    else if (QFileInfo(QDir::homePath()).isDir() && !cache.isEmpty() && QDir().mkpath(cache))
        folder = cache + QStringLiteral("/quorvanel-firebird");
    else
        folder = QDir::tempPath() + QStringLiteral("/quorvanel-firebird-%1").arg(static_cast<qulonglong>(::geteuid()));
    const QString problem = LockFolderProblem(folder);
    if (problem.isEmpty())
        return folder;
    if (error)
        *error = QStringLiteral("Папка блокировок сервера базы данных\r\n") + folder + QStringLiteral("\r\n") +
                 QStringLiteral("не может быть использована: ") + problem + QStringLiteral(".\r\n") +
                 QStringLiteral("Удалите её или укажите другую папку в переменной окружения FIREBIRD_LOCK.");
    return QString();
}

void PrepareEnvironment()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // The engine reads file names in the character set of the locale, and
    // a name it cannot convert is no name at all (under LC_ALL=C a Cyrillic
    // folder cannot be opened). File names here are UTF-8 whatever the
    // locale says, and the program's texts are Unicode: only the character
    // type goes over to UTF-8.
    const char *codeset = ::nl_langinfo(CODESET);
    if (!codeset || (qstricmp(codeset, "UTF-8") != 0 && qstricmp(codeset, "utf8") != 0))
        if (!std::setlocale(LC_CTYPE, "C.UTF-8"))
            std::setlocale(LC_CTYPE, "C.utf8");

    if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        return;
    const QString folder = LockFolder(&g_environmentError);
    if (!folder.isEmpty())
        qputenv("FIREBIRD_LOCK", QFile::encodeName(folder));
}

QString EnvironmentError()
{
    return g_environmentError;
}

bool CreateDatabase(const QString &path, const QString &user, const QString &password, QString *error)
{
    PrepareEnvironment();
    QString quotedPath = path;
    quotedPath.replace(QLatin1Char('\''), QLatin1String("''"));
    QString quotedUser = user;
    quotedUser.replace(QLatin1Char('\''), QLatin1String("''"));
    QString quotedPassword = password;
    quotedPassword.replace(QLatin1Char('\''), QLatin1String("''"));
    const QByteArray sql = (QStringLiteral("CREATE DATABASE '") + quotedPath + QStringLiteral("' USER '") + quotedUser +
                            QStringLiteral("' PASSWORD '") + quotedPassword +
                            QStringLiteral("' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1251"))
                               .toUtf8();
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr);
    if (Failed(status)) {
        if (error)
            *error = StatusText(status);
        return false;
    }
    isc_detach_database(status, &db);
    if (Failed(status)) {
        if (error)
            *error = StatusText(status);
        return false;
    }
    return EnsureForcedWrites(path, user, password, error);
}

bool EnsureForcedWrites(const QString &path, const QString &user, const QString &password, QString *error)
{
    ISC_STATUS_ARRAY status = {};
    isc_db_handle db = AttachOwn(status, path, user, password, true);
    if (Failed(status)) {
        if (error)
            *error = StatusText(status);
        return false;
    }
    isc_detach_database(status, &db);
    return true;
}

bool HasForcedWrites(const QVariant &driverHandle)
{
    isc_db_handle handle = HandleOf(driverHandle);
    if (handle == 0)
        return false;
    ISC_STATUS_ARRAY status = {};
    const char items[] = {isc_info_forced_writes, isc_info_end};
    char answer[32] = {};
    isc_database_info(status, &handle, static_cast<short>(sizeof(items)), items, static_cast<short>(sizeof(answer)),
                      answer);
    if (Failed(status) || answer[0] != isc_info_forced_writes)
        return false;
    const short length = static_cast<short>(isc_vax_integer(answer + 1, 2));
    if (length <= 0 || length > 4)
        return false;
    return isc_vax_integer(answer + 3, length) != 0;
}

int ClientMajorVersion()
{
    PrepareEnvironment();
    return isc_get_client_major_version();
}

QString ClientVersion()
{
    PrepareEnvironment();
    return QStringLiteral("%1.%2").arg(isc_get_client_major_version()).arg(isc_get_client_minor_version());
}

void Shutdown()
{
    fb_shutdown(0, fb_shutrsn_app_stopped);
}

void OnSignalShutdown(TSignalShutdownHandler handler)
{
    static std::atomic<bool> registered{false};
    g_signalShutdown = handler;
    if (registered.exchange(true))
        return;
    ISC_STATUS_ARRAY status = {};
    fb_shutdown_callback(status, ShutdownCallback, fb_shut_finish, nullptr);
}

} // namespace FirebirdApi
