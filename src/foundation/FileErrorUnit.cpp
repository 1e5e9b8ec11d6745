#include "foundation/FileErrorUnit.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <locale.h>
#include <sys/statvfs.h>

namespace {

struct TSystemError {
    int number;
    const char *text; // UTF-8
};

// clang-format off
const TSystemError kSystemErrors[] = {
    {EACCES,       "Доступ запрещён"},
    {EPERM,        "Операция не разрешена"},
    {ENOENT,       "Нет такого файла или папки"},
    {ENOSPC,       "Нет свободного места на устройстве"},
    {EDQUOT,       "Превышена дисковая квота"},
    {EROFS,        "Файловая система доступна только для чтения"},
    {EISDIR,       "Это папка, а не файл"},
    {ENOTDIR,      "Часть пути не является папкой"},
    {EMFILE,       "Слишком много открытых файлов"},
    {ENFILE,       "Слишком много открытых файлов в системе"},
    {EIO,          "Ошибка ввода-вывода"},
    {ENAMETOOLONG, "Слишком длинное имя файла"},
    {ELOOP,        "Слишком много уровней символических ссылок"},
    {EEXIST,       "Файл уже существует"},
    {EBUSY,        "Устройство или ресурс занято"},
    {ETXTBSY,      "Файл занят"},
    {EFBIG,        "Файл слишком велик"},
    {EXDEV,        "Перенос между файловыми системами невозможен"},
    {ENOTEMPTY,    "Папка не пуста"},
};
// clang-format on

// Qt's own words (context QIODevice): a directory opened as a file, and a
// failure it knows nothing about.
const char kOpenDirectory[] = "file to open is a directory";
const char kUnknown[] = "Unknown error";
// And those of QSaveFile.
const char kSaveDirectory[] = "Filename refers to a directory";
const char kSaveReadOnly[] = "Existing file %1 is not writable";

// Qt says these in English, or in the words of its translation when the
// program loaded one.
bool SaidByQt(const QString &said, const char *context, const char *source, const QString &argument = QString())
{
    QString english = QString::fromLatin1(source);
    QString translated = QCoreApplication::translate(context, source);
    if (!argument.isEmpty()) {
        english = english.arg(argument);
        translated = translated.arg(argument);
    }
    return said == english || said == translated;
}

// The C library's text of an error in the C locale: the words Qt shows when
// no translation stands in for them.
QString EnglishText(int number)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    if (!cLocale)
        return QString();
    return QString::fromLocal8Bit(strerror_l(number, cLocale));
}

// The same in the locale the process runs in.
QString LocalText(int number)
{
    char buffer[256] = {};
    return QString::fromLocal8Bit(strerror_r(number, buffer, sizeof(buffer)));
}

QString TextOf(int number)
{
    for (const TSystemError &e : kSystemErrors)
        if (e.number == number)
            return QString::fromUtf8(e.text);
    return QString();
}

// What a failed write leaves free on a full disk is less than the block it
// tried to write; a disk with this little room is full for any file the
// program writes.
constexpr qint64 kNearlyFull = 1024 * 1024;

// The folder a file is written into, or the folder itself.
QString FolderOf(const QString &path)
{
    const QFileInfo info(path);
    return QDir::toNativeSeparators(QDir::cleanPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath()));
}

// The reason of a system error met on path, naming its folder where the
// folder is what the user must act on.
QString ReasonOf(int number, const QString &path)
{
    if (number == ENOSPC)
        return FileErrors::DiskFullText(FolderOf(path));
    if (number == EDQUOT)
        return QStringLiteral("Превышена дисковая квота в папке ") + FolderOf(path);
    return TextOf(number);
}

} // namespace

namespace FileErrors {

QString Text(const QFileDevice &file)
{
    const QString said = file.errorString().trimmed();
    if (said.isEmpty() || SaidByQt(said, "QIODevice", kUnknown)) {
        // Qt loses the system's reason of a write that failed while it
        // flushed its buffer; on a full disk that is the usual one.
        if (!file.fileName().isEmpty() && DiskFull(file.fileName()))
            return DiskFullText(FolderOf(file.fileName()));
        return QStringLiteral("Неизвестная ошибка");
    }
    for (const TSystemError &e : kSystemErrors) {
        const QByteArray english = EnglishText(e.number).toLatin1();
        if (said == LocalText(e.number) || SaidByQt(said, "QIODevice", english.constData()))
            return ReasonOf(e.number, file.fileName());
    }
    if (SaidByQt(said, "QIODevice", kOpenDirectory) || SaidByQt(said, "QSaveFile", kSaveDirectory))
        return TextOf(EISDIR);
    // The save file refuses to replace a file its user may not write.
    if (SaidByQt(said, "QSaveFile", kSaveReadOnly, file.fileName()))
        return QStringLiteral("Файл доступен только для чтения");
    return said;
}

QString SystemText(int number, const QString &path)
{
    const QString text = ReasonOf(number, path);
    return text.isEmpty() ? LocalText(number) : text;
}

QString DiskFullText(const QString &folder)
{
    return QStringLiteral("Диск заполнен: нет свободного места в папке ") + folder;
}

bool DiskFull(const QString &path)
{
    // A file not yet written, or a folder not yet made, is on the disk of
    // the nearest folder that is there.
    QString folder = FolderOf(path);
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            return false;
        folder = parent;
    }
    struct statvfs fs = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) != 0)
        return false;
    return qint64(fs.f_bavail) * qint64(fs.f_frsize) < kNearlyFull;
}

QString WriteFailure(const QString &path, const QString &libraryReason)
{
    if (DiskFull(path))
        return DiskFullText(FolderOf(path));
    return libraryReason;
}

} // namespace FileErrors
