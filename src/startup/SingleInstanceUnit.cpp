#include "startup/SingleInstanceUnit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What stands at the lock's path when the lock could not be taken.
enum class TLockState {
    Held,     // a running copy on this machine holds it
    Removed,  // nobody could be shown to hold it, and it is gone
    Unusable, // it is there and cannot be removed
};

// The lock's own record names a process that is running here. Only asked
// where the file system cannot tell whether someone holds the file.
bool RecordNamesALiveProcess(const QString &path)
{
    QLockFile record(path);
    qint64 pid = 0;
    QString host;
    QString application;
    if (!record.getLockInfo(&pid, &host, &application) || pid <= 0)
        return false;
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// A running copy keeps its lock file open under an exclusive lock of the
// file system (QLockFile takes one), whatever the file says; a file nobody
// holds that way is left over, be it empty, garbled, from a dead process or
// from another machine whose folder was copied here. Anything else of that
// name (a folder, a link) is in the way and goes too, when it can.
TLockState Inspect(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry = {};
    if (::lstat(name.constData(), &entry) != 0)
        return errno == ENOENT ? TLockState::Removed : TLockState::Unusable;
    if (S_ISDIR(entry.st_mode))
        return ::rmdir(name.constData()) == 0 ? TLockState::Removed : TLockState::Unusable;
    if (!S_ISREG(entry.st_mode))
        return ::unlink(name.constData()) == 0 ? TLockState::Removed : TLockState::Unusable;

    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK || RecordNamesALiveProcess(path);
        if (held) {
            ::close(fd);
            return TLockState::Held;
        }
    }
    // Removed only while it is still the file looked at: another start may
    // have replaced it with a lock of its own meanwhile.
    struct stat opened = {};
    struct stat now = {};
    const bool same = fd < 0 || (::fstat(fd, &opened) == 0 && ::lstat(name.constData(), &now) == 0 &&
                                 opened.st_dev == now.st_dev && opened.st_ino == now.st_ino);
    const bool removed = same && ::unlink(name.constData()) == 0;
    if (fd >= 0)
        ::close(fd);
    return removed ? TLockState::Removed : TLockState::Unusable;
}

QString FallbackPath(const QString &folder)
{
    const QByteArray key = QCryptographicHash::hash(QDir(folder).absolutePath().toUtf8(), QCryptographicHash::Sha1);
    return QDir::tempPath() + QStringLiteral("/Quorvanel_11.11.2011-") + QString::fromLatin1(key.toHex().left(16)) +
           QStringLiteral(".lock");
}

} // namespace

TClassSingleInstance::TClassSingleInstance(const QString &programFolder) : m_folder(programFolder)
{
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

TClassSingleInstance::~TClassSingleInstance()
{
    Release();
}

bool TClassSingleInstance::TryLock(const QString &path)
{
    m_lock = std::make_unique<QLockFile>(path);
    // Only a lock whose process is gone is stale, however old it is: the
    // program may run for weeks.
    m_lock->setStaleLockTime(0);
    m_held = m_lock->tryLock(0);
    return m_held;
}

TClassSingleInstance::TLockResult TClassSingleInstance::LockAt(const QString &path)
{
    if (TryLock(path))
        return TLockResult::Locked;
    if (m_lock->error() != QLockFile::LockFailedError)
        return TLockResult::Unusable;
    switch (Inspect(path)) {
    case TLockState::Held:
        return TLockResult::Refused;
    case TLockState::Removed:
        if (TryLock(path))
            return TLockResult::Locked;
        // Another start took the place first.
        return m_lock->error() == QLockFile::LockFailedError ? TLockResult::Refused : TLockResult::Unusable;
    case TLockState::Unusable:
    default:
        return TLockResult::Unusable;
    }
}

bool TClassSingleInstance::Acquire()
{
    if (m_held)
        return true;
    const TLockResult result = LockAt(m_folder + LockName());
    if (result != TLockResult::Unusable)
        return result == TLockResult::Locked;
    // A folder that takes no new files (installed read-only), or something
    // in the lock's place that cannot go, still gets one copy only: the lock
    // moves to the temporary folder, keyed by the path.
    return LockAt(FallbackPath(m_folder)) == TLockResult::Locked;
}

void TClassSingleInstance::Release()
{
    if (m_lock && m_held)
        m_lock->unlock();
    m_held = false;
}

QString TClassSingleInstance::LockPath() const
{
    if (m_lock && m_held)
        return m_lock->fileName();
    return m_folder + LockName();
}
