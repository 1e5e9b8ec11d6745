/*
 * Runs backup and restore through the engine's service manager inside this process. Each public
 * call makes a TService, attaches it with the login, builds a request as a tagged byte buffer with
 * the Append helpers, and hands it to Run. Run starts the service and polls its output line by
 * line until an empty reply marks the end. Success needs no failed status, no output line
 * containing "ERROR:", and the tool's closing line. With the engine's own manager the produced
 * file is then checked on disk, and a restored database is attached once to set forced writes; the
 * handle is detached when the TService leaves scope.
 */
#include "database/firebird/FirebirdServicesUnit.h"

#include "database/firebird/FirebirdApiUnit.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <ibase.h>

namespace {

// fb_interpret formats one message per call, advances vector past it and returns 0 once none is
// left, so a status holding two messages yields two lines joined by a newline.
QString StatusText(const ISC_STATUS *status)
{
    QString text;
    char buffer[1024];
    const ISC_STATUS *vector = status;
    while (fb_interpret(buffer, sizeof(buffer), &vector) > 0) {
        if (!text.isEmpty())
            text += QLatin1Char('\n');
        text += QString::fromUtf8(buffer);
    }
    return text;
}

bool Failed(const ISC_STATUS *status)
{
    // A status reports an error when its first word is isc_arg_gds (1) and the code after it is
    // nonzero; a zeroed vector, as every call here starts with, reads as success.
    return status[0] == 1 && status[1] > 0;
}

void AppendShortString(QByteArray &buffer, char tag, const QByteArray &value)
{
    // A string with a one-byte length holds at most 255 bytes, so longer values are cut rather
    // than letting the length wrap: a 300-byte password is sent as its first 255 bytes.
    const QByteArray v = value.left(255);
    buffer.append(tag).append(static_cast<char>(v.size())).append(v);
}

// Strings of a service request carry a two-byte length.
void AppendString(QByteArray &buffer, char tag, const QByteArray &value)
{
    // The length is clamped to 65535 and written low byte first: a 70000-byte path goes out as
    // 0xFF 0xFF followed by its first 65535 bytes.
    const auto size = static_cast<quint16>(qMin<qsizetype>(value.size(), 0xFFFF));
    buffer.append(tag).append(static_cast<char>(size & 0xFF)).append(static_cast<char>(size >> 8));
    buffer.append(value.left(size));
}

void AppendInt(QByteArray &buffer, char tag, quint32 value)
{
    // The tag, then the value least significant byte first: 0x01020304 goes out as 04 03 02 01.
    buffer.append(tag);
    for (int i = 0; i < 4; ++i)
        buffer.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Owns one service manager handle; Attach must succeed before Run, and the destructor detaches
// whatever handle is still set, ignoring the status of that call.
class TService {
public:
    ~TService()
    {
        if (m_handle) {
            ISC_STATUS_ARRAY status = {};
            isc_service_detach(status, &m_handle);
        }
    }

    bool Attach(const FirebirdServices::TLogin &login, QString *error)
    {
        // The environment is prepared first because this may be the process's first Firebird call;
        // the parameter block then starts with its version pair, followed by user name and
        // password.
        FirebirdApi::PrepareEnvironment();
        QByteArray spb;
        spb.append(static_cast<char>(isc_spb_version)).append(static_cast<char>(isc_spb_current_version));
        AppendShortString(spb, isc_spb_user_name, login.user.toUtf8());
        AppendShortString(spb, isc_spb_password, login.password.toUtf8());
        const QByteArray name = login.service.toUtf8();
        ISC_STATUS_ARRAY status = {};
        isc_service_attach(status, static_cast<unsigned short>(name.size()), name.constData(), &m_handle,
                           static_cast<unsigned short>(spb.size()), spb.constData());
        if (Failed(status)) {
            // Cleared so the destructor does not detach a handle that was never attached.
            m_handle = 0;
            *error = StatusText(status);
            return false;
        }
        return true;
    }

    // Starts request and reads the service's lines until it ends. A failed
    // start or query is the engine's refusal; a backup or restore that
    // breaks off halfway ends "normally" as far as the service is concerned
    // and only says so in its output (a truncated backup restores into a
    // database missing half its tables without any status). So the verbose
    // output is read whole: no line may report an error, and the closing
    // line the tool writes only when it got to its end (finished) must be
    // there.
    bool Run(const QByteArray &request, const FirebirdServices::TLineHandler &onLine, const QString &finished,
             QString *error)
    {
        QStringList errors;
        bool reachedEnd = false;
        // Every line is checked for the error marker and for finished before the caller's handler
        // sees it, so the handler gets all lines, error lines included; finished may appear
        // anywhere in a line.
        const auto take = [&](const QString &line) {
            if (line.contains(QLatin1String("ERROR:")))
                errors.append(line.trimmed());
            if (line.contains(finished))
                reachedEnd = true;
            if (onLine)
                onLine(line);
        };
        if (!Query(request, take, error))
            return false;
        // Error lines win over a missing closing line; all of them are reported, one per line.
        if (!errors.isEmpty()) {
            *error = errors.join(QLatin1Char('\n'));
            return false;
        }
        if (!reachedEnd) {
            *error = QStringLiteral("служба завершилась, не закончив работу");
            return false;
        }
        return true;
    }

private:
    // Starts the request, then asks only for isc_info_svc_line; each reply is that tag, a two-byte
    // length and that many bytes of text, and a zero length means the service has no more output.
    bool Query(const QByteArray &request, const std::function<void(const QString &)> &onLine, QString *error)
    {
        ISC_STATUS_ARRAY status = {};
        isc_service_start(status, &m_handle, nullptr, static_cast<unsigned short>(request.size()), request.constData());
        if (Failed(status)) {
            *error = StatusText(status);
            return false;
        }
        const char items[] = {isc_info_svc_line};
        QByteArray buffer(16384, '\0');
        for (;;) {
            isc_service_query(status, &m_handle, nullptr, 0, nullptr, sizeof(items), items,
                              static_cast<unsigned short>(buffer.size()), buffer.data());
            if (Failed(status)) {
                *error = StatusText(status);
                return false;
            }
            const char *p = buffer.constData();
            if (*p != isc_info_svc_line) {
                *error = QStringLiteral("служба вернула неожиданный ответ");
                return false;
            }
            // isc_vax_integer reads the length low byte first: bytes 0x0A 0x00 give a 10-byte
            // piece starting at p + 3.
            const int length = static_cast<int>(isc_vax_integer(p + 1, 2));
            if (length == 0)
                return true; // the service has ended
            // Lines may come several in one piece.
            const QStringList lines = QString::fromUtf8(p + 3, length).split(QLatin1Char('\n'));
            // A piece ending in a newline leaves a trailing empty string, which is passed on like
            // any other line.
            for (const QString &line : lines)
                onLine(line);
        }
    }

    isc_svc_handle m_handle = 0;
};

// "host/port:" of a server's service manager; empty for the engine's own.
QString ServerPrefix(const FirebirdServices::TLogin &login)
{
    // For "host/port:service_mgr" the result is "host/port:", everything up to and including the
    // last colon, which RunRestore puts before the target so the forced-writes attachment reaches
    // the same server.
    if (!FirebirdApi::IsRemoteName(login.service))
        return QString();
    return login.service.left(login.service.lastIndexOf(QLatin1Char(':')) + 1);
}

// A server's files are not on this machine, so callers check this only when ServerPrefix is empty.
bool NotEmptyFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.size() > 0;
}

// Shared by Restore and RestoreOver; replace chooses isc_spb_res_replace over isc_spb_res_create.
// Each step runs only after the previous one succeeded, so the reason reported is that of the
// first failure.
bool RunRestore(const FirebirdServices::TLogin &login, const QString &backupFile, const QString &target, bool replace,
                const FirebirdServices::TLineHandler &onLine, QString *error)
{
    QString reason;
    TService service;
    bool ok = service.Attach(login, &reason);
    if (ok) {
        QByteArray request;
        request.append(static_cast<char>(isc_action_svc_restore));
        AppendString(request, isc_spb_bkp_file, QFile::encodeName(backupFile));
        AppendString(request, isc_spb_dbname, QFile::encodeName(target));
        AppendInt(request, isc_spb_options, replace ? isc_spb_res_replace : isc_spb_res_create);
        request.append(static_cast<char>(isc_spb_verbose));
        ok = service.Run(request, onLine, QStringLiteral("finishing, closing, and going home"), &reason);
    }
    const QString prefix = ServerPrefix(login);
    // Only a restore by the engine's own manager is checked on disk; a server's target is not
    // looked at.
    if (ok && prefix.isEmpty() && !NotEmptyFile(target)) {
        ok = false;
        reason = QStringLiteral("файл базы данных не создан: ") + target;
    }
    if (ok)
        ok = FirebirdApi::EnsureForcedWrites(prefix + target, login.user, login.password, &reason);
    // error may be null; the reason is then dropped.
    if (!ok && error)
        *error = reason;
    return ok;
}

} // namespace

namespace FirebirdServices {

// Attaches and detaches at once as the TService leaves scope, proving only that the login reaches
// the manager.
bool Available(const TLogin &login, QString *error)
{
    QString reason;
    TService service;
    if (service.Attach(login, &reason))
        return true;
    if (error)
        *error = reason;
    return false;
}

bool Backup(const TLogin &login, const QString &database, const QString &backupFile, const TLineHandler &onLine,
            QString *error)
{
    QString reason;
    TService service;
    bool ok = service.Attach(login, &reason);
    if (ok) {
        QByteArray request;
        request.append(static_cast<char>(isc_action_svc_backup));
        AppendString(request, isc_spb_dbname, QFile::encodeName(database));
        AppendString(request, isc_spb_bkp_file, QFile::encodeName(backupFile));
        request.append(static_cast<char>(isc_spb_verbose));
        ok = service.Run(request, onLine, QStringLiteral("closing file, committing, and finishing"), &reason);
    }
    // As in RunRestore, the file is looked at only for the engine's own manager.
    if (ok && ServerPrefix(login).isEmpty() && !NotEmptyFile(backupFile)) {
        ok = false;
        reason = QStringLiteral("файл копии не создан или пуст: ") + backupFile;
    }
    if (!ok && error)
        *error = reason;
    return ok;
}

bool Restore(const TLogin &login, const QString &backupFile, const QString &target, const TLineHandler &onLine,
             QString *error)
{
    return RunRestore(login, backupFile, target, false, onLine, error);
}

bool RestoreOver(const TLogin &login, const QString &backupFile, const QString &target, const TLineHandler &onLine,
                 QString *error)
{
    return RunRestore(login, backupFile, target, true, onLine, error);
}

} // namespace FirebirdServices
