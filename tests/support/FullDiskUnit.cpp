/*
 * Mounts a small tmpfs over a temporary folder and fills it so that writes fail for lack of space;
 * the destructor detaches the mount.
 */
#include "support/FullDiskUnit.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

TFullDisk::TFullDisk() = default;

TFullDisk::~TFullDisk()
{
    // Detached lazily: a file a failed test left open must not keep the
    // mount, nor the temporary folder under it.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
}

// reason must not be null, since both failure paths write to it. With the default, options read
// "size=64k,mode=0777".
bool TFullDisk::Mount(QString *reason, int kilobytes)
{
    if (!m_dir.isValid()) {
        *reason = QStringLiteral("no temporary folder to mount over");
        return false;
    }
    const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k,mode=0777";
    if (::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        *reason = QStringLiteral("cannot mount a small tmpfs for a full disk (needs root): ") +
                  QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    m_mounted = true;
    return true;
}

// Writes 4096-byte blocks, then single bytes, until a write fails. Only a failure with ENOSPC
// counts as full. The file is then truncated by leave bytes, and statvfs checks what came free.
// For leave 1000, free space must be from 1000 to 5095 bytes; for leave 0 it must be exactly 0.
bool TFullDisk::Fill(int leave)
{
    const int fd = ::open(QFile::encodeName(File(QStringLiteral(".fill"))).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    char block[4096];
    std::memset(block, 'x', sizeof(block));
    qint64 size = 0;
    for (ssize_t n = 0; (n = ::write(fd, block, sizeof(block))) > 0;)
        size += n;
    // The last page may take a few bytes more.
    while (::write(fd, block, 1) > 0)
        ++size;
    bool ok = errno == ENOSPC;
    if (ok && leave > 0)
        ok = ::ftruncate(fd, size - leave) == 0;
    ::close(fd);
    struct statvfs fs = {};
    if (!ok || ::statvfs(QFile::encodeName(m_dir.path()).constData(), &fs) != 0)
        return false;
    const qint64 free = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    return leave == 0 ? free == 0 : free >= leave && free < leave + qint64(sizeof(block));
}

QString TFullDisk::Path() const
{
    return m_dir.path() + QLatin1Char('/');
}

QString TFullDisk::File(const QString &name) const
{
    return Path() + name;
}
