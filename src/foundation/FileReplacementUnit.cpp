/*
 * Replaces a file whole. Begin creates an empty hidden sibling of the target, and the caller
 * writes to TemporaryPath. Commit then fsyncs that file, checks the target again, renames the
 * sibling over the target, and fsyncs the folder. Until Commit succeeds, Cancel or the destructor
 * deletes the sibling and leaves any old target untouched. TargetProblem refuses a target that
 * exists but is neither a regular file nor a symlink. MoveInto applies the same rename to a file
 * made elsewhere and copies through a TFileReplacement when that file is on another file system.
 */
#include "foundation/FileReplacementUnit.h"

#include "foundation/FileErrorUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString Failed(const QString &target, const QString &reason)
{
    return QStringLiteral("Не удалось записать файл:\r\n") + target + QStringLiteral("\r\n") + reason;
}

// Hidden, and unmistakably the target's: ".~report.xlsx.k3Zq0a".
QString TemporaryName(const QString &target)
{
    // bounded gets the length minus one, so the terminating null is never picked, only the 62
    // letters and digits.
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i)
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(int(sizeof(kLetters) - 1))]);
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.~") + info.fileName() + QLatin1Char('.') + suffix;
}

} // namespace

// Made absolute at once, so a later change of the working directory moves neither the target nor
// its temporary sibling.
TFileReplacement::TFileReplacement(const QString &target) : m_target(QFileInfo(target).absoluteFilePath()) {}

TFileReplacement::~TFileReplacement()
{
    if (!m_committed)
        Cancel();
}

QString TFileReplacement::TargetProblem(const QString &target)
{
    struct stat st = {};
    // A missing path, or one lstat cannot read, is no problem here because the write or rename
    // reports it; lstat accepts a symlink whatever it points to, and rename then replaces the link
    // itself.
    if (::lstat(QFile::encodeName(target).constData(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))
        return QString();
    const QString what = S_ISDIR(st.st_mode)                          ? QStringLiteral("папка")
                         : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? QStringLiteral("устройство")
                         : S_ISFIFO(st.st_mode)                       ? QStringLiteral("канал")
                                                                      : QStringLiteral("не обычный файл");
    return QStringLiteral("По этому пути находится ") + what + QStringLiteral(", а не файл:\r\n") + target +
           QStringLiteral("\r\nЗаписать файл на его место нельзя, укажите другое имя.");
}

bool TFileReplacement::Sync(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    // close may overwrite errno, so it is restored for callers that report the fsync failure.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

bool TFileReplacement::Begin(QString *error)
{
    // Drops the temporary of an earlier Begin, so Begin may be called again on the same object.
    Cancel();
    m_committed = false;
    const QString problem = TargetProblem(m_target);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // A name nobody holds, made by this call alone; the mode is what any
    // new file of the user's gets.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = TemporaryName(m_target);
        // O_EXCL fails with EEXIST when the name is taken, and only that case is retried, up to
        // 100 random names; the file is closed at once, leaving an empty file at the temporary
        // name.
        const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            m_temporary = name;
            return true;
        }
        if (errno != EEXIST) {
            if (error)
                *error = Failed(m_target, FileErrors::SystemText(errno, QFileInfo(m_target).absolutePath()));
            return false;
        }
    }
    if (error)
        *error = Failed(m_target, FileErrors::SystemText(EEXIST, m_target));
    return false;
}

bool TFileReplacement::Commit(QString *error)
{
    if (m_temporary.isEmpty()) {
        if (error)
            *error = Failed(m_target, QStringLiteral("файл не был начат"));
        return false;
    }
    // Flushing before the rename keeps a crash from leaving the target name on data that never
    // reached the disk.
    if (!Sync(m_temporary)) {
        if (error)
            *error = Failed(m_target, FileErrors::SystemText(errno, m_temporary));
        return false;
    }
    // The target may have changed while the file was written.
    const QString problem = TargetProblem(m_target);
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    // Both names are in one folder, so rename swaps the name in one step and readers see either
    // the old file or the whole new one; on failure the temporary stays for Cancel or the
    // destructor.
    if (std::rename(QFile::encodeName(m_temporary).constData(), QFile::encodeName(m_target).constData()) != 0) {
        if (error)
            *error = Failed(m_target, FileErrors::SystemText(errno, m_target));
        return false;
    }
    m_committed = true;
    m_temporary.clear();
    // Syncing the folder makes the rename itself durable; its failure is ignored because the file
    // is already in place.
    Sync(QFileInfo(m_target).absolutePath());
    return true;
}

bool TFileReplacement::MoveInto(const QString &file, const QString &target, QString *error)
{
    const QString to = QFileInfo(target).absoluteFilePath();
    QString problem = TargetProblem(to);
    // Sync runs only when the target passed, so errno still belongs to the open or fsync of file.
    if (problem.isEmpty() && !Sync(file))
        problem = Failed(to, FileErrors::SystemText(errno, file));
    if (!problem.isEmpty()) {
        if (error)
            *error = problem;
        return false;
    }
    if (std::rename(QFile::encodeName(file).constData(), QFile::encodeName(to).constData()) == 0) {
        Sync(QFileInfo(to).absolutePath());
        return true;
    }
    // EXDEV means file is on another file system, where rename cannot work; every other error ends
    // the move here.
    if (errno != EXDEV) {
        if (error)
            *error = Failed(to, FileErrors::SystemText(errno, to));
        return false;
    }
    // Another disk: copied beside the target, then renamed over it.
    TFileReplacement out(to);
    if (!out.Begin(error))
        return false;
    // Begin left an empty file there, and QFile::copy does not overwrite an existing destination.
    QFile::remove(out.TemporaryPath());
    if (!QFile::copy(file, out.TemporaryPath())) {
        // Going through WriteFailed names a full disk when the copy failed for lack of room.
        if (error)
            *error = out.WriteFailed(QStringLiteral("файл не скопирован"));
        return false;
    }
    if (!out.Commit(error))
        return false;
    // The source is removed only after the copy is committed; a failure to remove it is ignored.
    QFile::remove(file);
    return true;
}

QString TFileReplacement::WriteFailed(const QString &libraryReason) const
{
    // Before Begin the target stands in for the temporary when the disk is checked; both lie in
    // the same folder.
    return Failed(m_target, FileErrors::WriteFailure(m_temporary.isEmpty() ? m_target : m_temporary, libraryReason));
}

void TFileReplacement::Cancel()
{
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
    // Clearing keeps a second Cancel, or the destructor after a Commit, from deleting anything.
    m_temporary.clear();
}
