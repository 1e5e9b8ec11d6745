#include "startup/SingleInstanceUnit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLockFile>

namespace {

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

bool TClassSingleInstance::Acquire()
{
    if (m_held)
        return true;
    if (TryLock(m_folder + LockName()))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError)
        return false;
    // A folder that takes no new files (installed read-only) still gets one
    // copy only: the lock moves to the temporary folder, keyed by the path.
    return TryLock(FallbackPath(m_folder));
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
