#include "foundation/FileErrorUnit.h"

#include <QCoreApplication>
#include <QFileDevice>
#include <cerrno>
#include <cstring>
#include <locale.h>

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

} // namespace

namespace FileErrors {

QString Text(const QFileDevice &file)
{
    const QString said = file.errorString().trimmed();
    if (said.isEmpty() || SaidByQt(said, "QIODevice", kUnknown))
        return QStringLiteral("Неизвестная ошибка");
    for (const TSystemError &e : kSystemErrors) {
        const QByteArray english = EnglishText(e.number).toLatin1();
        if (said == LocalText(e.number) || SaidByQt(said, "QIODevice", english.constData()))
            return QString::fromUtf8(e.text);
    }
    if (SaidByQt(said, "QIODevice", kOpenDirectory) || SaidByQt(said, "QSaveFile", kSaveDirectory))
        return TextOf(EISDIR);
    // The save file refuses to replace a file its user may not write.
    if (SaidByQt(said, "QSaveFile", kSaveReadOnly, file.fileName()))
        return QStringLiteral("Файл доступен только для чтения");
    return said;
}

QString SystemText(int number)
{
    const QString text = TextOf(number);
    return text.isEmpty() ? LocalText(number) : text;
}

} // namespace FileErrors
