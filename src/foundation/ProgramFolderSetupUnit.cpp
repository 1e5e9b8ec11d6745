/*
 * Prepares the program folder of an installed program. MakeFolder creates it, then
 * CopyInstalledFiles compares the SHA-1 sums of the installed templates, template database and
 * update script with those recorded in the stamp file, and copies what changed. Every failure goes
 * through Fail, which words m_error for the user and returns false so each step can return its
 * result directly. Copies and the stamp are written through QSaveFile, and the stamp only after
 * all copies.
 */
#include "foundation/ProgramFolderSetupUnit.h"

#include "foundation/ClassDBParamUnit.h"
#include "foundation/FileErrorUnit.h"
#include "foundation/SaveFileUnit.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <sys/stat.h>

namespace {

const QString kTemplates = QStringLiteral("Templates");

QString Folder(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(path));
}

} // namespace

TProgramFolderSetup::TProgramFolderSetup(TProgramPlace place) : m_place(std::move(place)) {}

bool TProgramFolderSetup::Fail(const QString &reason)
{
    // Every reason is prefixed with the folder, so Error() names both the folder and the step that
    // failed.
    m_error = QStringLiteral("Не удалось подготовить папку программы ") + Folder(m_place.folder) +
              QStringLiteral(".\r\n") + reason;
    return false;
}

bool TProgramFolderSetup::MakeFolder()
{
    m_error.clear();
    // No installed files means a self-contained folder, which is used as it stands.
    if (m_place.installed.isEmpty())
        return true;
    const QString folder = QDir::cleanPath(m_place.folder);
    const QFileInfo info(folder);
    if (info.isDir())
        return true;
    // This covers a file or other non-folder at that path, and also a link whose target is
    // missing, which exists() does not see. Both are refused as not a folder.
    if (info.exists() || info.isSymLink())
        return Fail(folder + QStringLiteral(":\r\n") + FileErrors::SystemText(ENOTDIR, folder));
    const QString parent = info.absolutePath();
    // Parent folders are made with default permissions; only the program folder itself gets
    // owner-only access below.
    if (!QDir().mkpath(parent))
        return Fail(QStringLiteral("Не удалось создать папку ") + Folder(parent) + QLatin1Char('.'));
    // EEXIST counts as success, because the folder may have appeared between the check above and
    // this call.
    if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST)
        return Fail(QStringLiteral("Не удалось создать папку:\r\n") + FileErrors::SystemText(errno, parent));
    return true;
}

bool TProgramFolderSetup::Sum(const QString &path, QByteArray &sum)
{
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return Fail(QStringLiteral("Не удалось прочитать файл ") + Folder(path) + QStringLiteral(":\r\n") +
                    FileErrors::Text(file));
    // The sum is stored as 40 hex characters, the same form the stamp file holds.
    sum = hash.result().toHex();
    return true;
}

bool TProgramFolderSetup::InstalledSums(TSums &sums)
{
    const QDir installed(m_place.installed);
    QStringList files;
    // Keys are paths relative to the installed folder, such as 'Templates/x', so the same key
    // names the copy in the program folder.
    QDirIterator templates(installed.filePath(kTemplates), QDir::Files, QDirIterator::Subdirectories);
    while (templates.hasNext())
        files << installed.relativeFilePath(templates.next());
    const TClassDBParam names;
    // These two files are optional: a release without an update script simply has no entry for it.
    for (const QString &name : {names.TemplateFileName, names.UpdateScriptName})
        if (QFileInfo(installed.filePath(name)).isFile())
            files << name;
    for (const QString &file : std::as_const(files)) {
        QByteArray sum;
        if (!Sum(installed.filePath(file), sum))
            return false;
        sums.insert(file, sum);
    }
    return true;
}

TProgramFolderSetup::TSums TProgramFolderSetup::StampedSums() const
{
    // sha1sum's own form: the sum, two blanks, the name.
    TSums sums;
    QFile stamp(m_place.folder + StampName());
    // With no stamp (a first start) the map is empty, so every installed file counts as changed.
    if (!stamp.open(QIODevice::ReadOnly))
        return sums;
    const QList<QByteArray> lines = stamp.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // Only the first double blank splits a line, so a name may hold blanks. Lines without one,
        // such as the empty line after the last break, are skipped.
        const qsizetype gap = line.indexOf("  ");
        if (gap > 0)
            sums.insert(QString::fromUtf8(line.mid(gap + 2)), line.left(gap));
    }
    return sums;
}

bool TProgramFolderSetup::Copy(const QString &relative)
{
    const QString source = m_place.installed + relative;
    const QString target = m_place.folder + relative;
    const QString targetFolder = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(targetFolder))
        return Fail(QStringLiteral("Не удалось создать папку ") + Folder(targetFolder) + QLatin1Char('.'));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(QStringLiteral("Не удалось прочитать файл ") + Folder(source) + QStringLiteral(":\r\n") +
                    FileErrors::Text(in));
    QSaveFile out(target);
    const auto writeFailed = [&] {
        return Fail(QStringLiteral("Не удалось записать файл ") + Folder(target) + QStringLiteral(":\r\n") +
                    FileErrors::Text(out));
    };
    if (!SaveFiles::Open(out))
        return writeFailed();
    // Copies in 64 KiB pieces so a large file is never read whole. A read error returns before
    // commit, which leaves the target as it was.
    QByteArray buffer(1 << 16, Qt::Uninitialized);
    for (;;) {
        const qint64 read = in.read(buffer.data(), buffer.size());
        if (read < 0)
            return Fail(QStringLiteral("Не удалось прочитать файл ") + Folder(source) + QStringLiteral(":\r\n") +
                        FileErrors::Text(in));
        if (read == 0)
            break;
        if (!SaveFiles::Write(out, buffer.constData(), read))
            return writeFailed();
    }
    if (!out.commit())
        return writeFailed();
    return true;
}

bool TProgramFolderSetup::WriteStamp(const TSums &sums)
{
    QByteArray text;
    // QMap iterates in key order, so the same sums always give the same stamp bytes.
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        text += it.value() + "  " + it.key().toUtf8() + '\n';
    QSaveFile stamp(m_place.folder + StampName());
    if (!SaveFiles::Open(stamp) || !SaveFiles::Write(stamp, text) || !stamp.commit())
        return Fail(QStringLiteral("Не удалось записать файл ") + Folder(stamp.fileName()) + QStringLiteral(":\r\n") +
                    FileErrors::Text(stamp));
    return true;
}

bool TProgramFolderSetup::CopyInstalledFiles()
{
    m_error.clear();
    if (m_place.installed.isEmpty())
        return true;
    TSums installed;
    if (!InstalledSums(installed))
        return false;
    const TSums stamped = StampedSums();

    const TClassDBParam names;
    const QDir folder(m_place.folder);
    // The start-up makes the database of an empty database only where
    // there is none (and deletes it beside one): it is not even copied then.
    const bool hasDatabase = folder.exists(names.DatabaseFileName) || folder.exists(names.UpdateFileName);
    for (auto it = installed.cbegin(); it != installed.cend(); ++it) {
        const QString &relative = it.key();
        // A file missing from the stamp compares an empty value with its sum, so it counts as
        // changed.
        const bool changed = stamped.value(relative) != it.value();
        bool take = changed;
        // Example: the stamp holds an old sum for the empty database, a new package brings
        // another, and the user already has a database. Then take stays false, yet the new sum is
        // stamped below, so later starts do not take it either.
        if (relative == names.TemplateFileName)
            take = changed && !hasDatabase;
        else if (relative != names.UpdateScriptName)
            // The program cannot do without a template the user removed.
            take = changed || !folder.exists(relative);
        // The first failed copy returns before the stamp is written. The next start then compares
        // against the old stamp and takes the files again.
        if (take && !Copy(relative))
            return false;
    }
    // The stamp is rewritten only when the sums differ, which includes a file that left the
    // installation and whose entry must go.
    return installed == stamped || WriteStamp(installed);
}
