/*
 * Packs one file into a ZIP and unpacks ZIP and RAR archives with libarchive, entirely in process.
 * PackFile streams the source in blocks into a QSaveFile through a write callback and commits only
 * when every library step succeeded. UnpackAll walks the archive headers in order and reduces each
 * name to its bare file name. It writes regular files one by one, counting bytes against a limit,
 * checks RAR entries against CRCs read separately, and removes every file it wrote on any failure.
 * Both hold a UTF-8 character locale on the calling thread for the whole call, so entry names
 * convert as UTF-8.
 */
#include "exchange/ClassArchiverUnit.h"

#include "exchange/RarEntriesUnit.h"
#include "foundation/ClassPrivFuncUnit.h"
#include "foundation/CodecUnit.h"
#include "foundation/FileErrorUnit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QStorageInfo>
#include <QStringDecoder>

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>
#include <zlib.h>

namespace {

// Size of each read from the source, of each chunk taken from an entry, and the block size given
// to the archive reader.
constexpr qsizetype kBlock = 64 * 1024;

// libarchive converts entry names through the character type of the
// locale: only under UTF-8 does a Cyrillic name survive both ways. The
// locale is switched for this thread alone and for the call alone.
class TUtf8Locale {
public:
    // Tries both common spellings of the UTF-8 C locale; when neither exists, Ok() is false and
    // the thread's locale is left untouched.
    TUtf8Locale()
    {
        m_locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        if (!m_locale)
            m_locale = newlocale(LC_CTYPE_MASK, "C.utf8", nullptr);
        if (m_locale)
            m_previous = uselocale(m_locale);
    }
    // Restores the thread's previous locale before freeing ours, since a locale in use by the
    // thread must not be freed.
    ~TUtf8Locale()
    {
        if (m_locale) {
            uselocale(m_previous);
            freelocale(m_locale);
        }
    }
    TUtf8Locale(const TUtf8Locale &) = delete;
    TUtf8Locale &operator=(const TUtf8Locale &) = delete;
    bool Ok() const { return m_locale != nullptr; }

private:
    locale_t m_locale = nullptr;
    locale_t m_previous = nullptr;
};

// Falls back to a fixed text when the library has recorded no error string for the handle.
QString LibraryText(archive *handle)
{
    const char *text = archive_error_string(handle);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("ошибка архиватора");
}

// A name stored as UTF-8 (the flag of newer archivers, or our own locale's
// conversion) reads as it is; anything else came from an old DOS or Windows
// archiver, which writes names in the OEM code page.
QString EntryName(archive_entry *entry)
{
    // A null pathname yields an empty name, which BareName keeps empty and the unpacker treats as
    // not a plain file.
    const char *raw = archive_entry_pathname(entry);
    if (!raw)
        return QString();
    const QByteArray bytes(raw);
    // The stateless decoder reports invalid UTF-8 through hasError(), which is what routes the
    // bytes to the CP866 decoding instead.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    return Codec::FromCp866(bytes);
}

struct TWriteTarget {
    QSaveFile *file = nullptr;
};

// Returning -1 on a short write makes the library fail the call; PackFile then takes the real
// reason from the save file's own error.
la_ssize_t WriteToSaveFile(archive *, void *clientData, const void *buffer, size_t length)
{
    auto *target = static_cast<TWriteTarget *>(clientData);
    const qint64 written = target->file->write(static_cast<const char *>(buffer), static_cast<qint64>(length));
    return written == static_cast<qint64>(length) ? static_cast<la_ssize_t>(written) : -1;
}

QString SizeText(qint64 bytes)
{
    return QString::number(bytes) + QStringLiteral(" байт");
}

// Registers Usable with the settings' check during static initialisation; the comma expression
// only gives the registration a value to initialise a constant with.
const bool g_checkRegistered = (TClassPrivFunc::SetArchiverCheck(&TClassArchiver::Usable), true);

} // namespace

TClassArchiver::TClassArchiver()
{
    SetVersion(QStringLiteral("TClassArchiver"), QStringLiteral("1.0.0.1"), QStringLiteral("13.12.2026"));
    // Whoever archives makes the settings' check ask this library, even when
    // a linker dropped the registration above.
    Q_UNUSED(g_checkRegistered);
    TClassPrivFunc::SetArchiverCheck(&TClassArchiver::Usable);
}

// Both separators count, so "dir\\sub/x.xml" gives "x.xml"; without any separator lastIndexOf
// gives -1 and the whole name stays. "a/.." reduces to ".." and so to empty, and "dir/" reduces to
// empty directly.
QString TClassArchiver::BareName(const QString &storedName)
{
    QString name = storedName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

// Probes exactly what PackFile and UnpackAll need: a ZIP writer accepting the UTF-8 header option
// and a reader supporting ZIP and RAR. It is false when no UTF-8 locale exists, because names
// could not survive.
bool TClassArchiver::Usable()
{
    const TUtf8Locale locale;
    if (!locale.Ok())
        return false;
    archive *writer = archive_write_new();
    bool ok = writer && archive_write_set_format_zip(writer) == ARCHIVE_OK &&
              archive_write_set_options(writer, "hdrcharset=UTF-8") == ARCHIVE_OK;
    if (writer)
        archive_write_free(writer);
    archive *reader = archive_read_new();
    ok = ok && reader && archive_read_support_format_zip(reader) == ARCHIVE_OK &&
         archive_read_support_format_rar(reader) == ARCHIVE_OK;
    if (reader)
        archive_read_free(reader);
    return ok;
}

bool TClassArchiver::PackFile(const QString &file, const QString &archivePath)
{
    Errors().Clear();
    const QString lead = QStringLiteral("Не удалось упаковать файл ") + file + QStringLiteral(" в архив ") +
                         archivePath + QStringLiteral(":\r\n");
    try {
        const QFileInfo info(file);
        if (!info.isFile()) {
            Errors().Add(lead + QStringLiteral("файл не найден."));
            return false;
        }
        QFile source(file);
        if (!source.open(QIODevice::ReadOnly)) {
            Errors().Add(lead + FileErrors::Text(source));
            return false;
        }
        const TUtf8Locale locale;
        // QSaveFile writes to a temporary file beside the target; commit() moves it into place and
        // cancelWriting() discards it.
        QSaveFile target(archivePath);
        if (!target.open(QIODevice::WriteOnly)) {
            Errors().Add(lead + FileErrors::Text(target));
            return false;
        }
        TWriteTarget client{&target};
        archive *writer = archive_write_new();
        archive_entry *entry = archive_entry_new();
        QString failure;
        // Statuses below ARCHIVE_WARN are failures and warnings pass. Only the first failure's
        // text is kept, and the return value stops the chain of calls at it.
        const auto check = [&](int status) {
            if (status < ARCHIVE_WARN && failure.isEmpty())
                failure = LibraryText(writer);
            return failure.isEmpty();
        };
        // The archive ends at its end record: the library would pad the
        // last block with zeros, which the fund's software does not expect.
        if (check(archive_write_set_format_zip(writer)) && check(archive_write_set_bytes_in_last_block(writer, 1)) &&
            check(archive_write_set_options(writer, "hdrcharset=UTF-8")) &&
            check(archive_write_open(writer, &client, nullptr, WriteToSaveFile, nullptr))) {
            const QByteArray name = info.fileName().toUtf8();
            archive_entry_set_pathname_utf8(entry, name.constData());
            // The entry is declared a regular file with its real size and time before any data is
            // written, as the header precedes the data.
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_perm(entry, 0644);
            archive_entry_set_size(entry, info.size());
            archive_entry_set_mtime(entry, info.lastModified().toSecsSinceEpoch(), 0);
            if (check(archive_write_header(writer, entry))) {
                QByteArray block;
                while (failure.isEmpty() && !source.atEnd()) {
                    block = source.read(kBlock);
                    // An empty read before the end means the read itself failed; the loop also
                    // ends on the first library error.
                    if (block.isEmpty() && !source.atEnd())
                        failure = FileErrors::Text(source);
                    else if (archive_write_data(writer, block.constData(), static_cast<size_t>(block.size())) < 0)
                        failure = LibraryText(writer);
                }
                if (failure.isEmpty() && source.error() != QFileDevice::NoError)
                    failure = FileErrors::Text(source);
                // The entry is finished and the archive closed only on success, so a failed
                // archive never gets its end record.
                if (failure.isEmpty())
                    check(archive_write_finish_entry(writer));
            }
            if (failure.isEmpty())
                check(archive_write_close(writer));
        }
        // Entry and writer are freed on every path out of the try block that reaches here, success
        // or not.
        archive_entry_free(entry);
        archive_write_free(writer);
        // The library only knows that its write failed; the file knows why
        // (a full disk, above all).
        if (!failure.isEmpty() && target.error() != QFileDevice::NoError)
            failure = FileErrors::Text(target);
        // A failed commit leaves the earlier archive of that name in place and is reported like
        // any other failure.
        if (failure.isEmpty() && !target.commit())
            failure = FileErrors::Text(target);
        if (!failure.isEmpty()) {
            target.cancelWriting();
            Errors().Add(lead + failure);
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        Errors().Add(lead + ExceptionText(e));
        return false;
    }
}

bool TClassArchiver::UnpackAll(const QString &archivePath, const QString &folder)
{
    Errors().Clear();
    // The list belongs to this call alone; a failure empties it again through removeWritten.
    m_extracted.clear();
    const QString lead = QStringLiteral("Не удалось распаковать архив ") + archivePath + QStringLiteral(":\r\n");
    if (!QFileInfo(archivePath).isFile()) {
        Errors().Add(lead + QStringLiteral("файл не найден."));
        return false;
    }
    if (!QFileInfo(folder).isDir()) {
        Errors().Add(lead + QStringLiteral("нет папки ") + folder + QStringLiteral("."));
        return false;
    }
    const QDir target(folder);
    // Everything this call wrote goes again when it fails: a half-unpacked
    // archive must not be mistaken for a whole one.
    QSet<QString> written;
    // Removes by the names recorded in written, which are added as soon as a file is created, so a
    // partly written entry goes too.
    const auto removeWritten = [&]() {
        for (const QString &name : std::as_const(written))
            QFile::remove(target.filePath(name));
        m_extracted.clear();
    };

    // The effective limit is the smaller of SizeLimit and the folder's free space. For example, 2
    // GiB allowed with 500 MB free gives 500 MB. An invalid storage or a negative free figure
    // leaves SizeLimit alone.
    qint64 limit = SizeLimit;
    const QStorageInfo storage(folder);
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < limit)
        limit = storage.bytesAvailable();
    const QString tooLarge = QStringLiteral("содержимое архива больше допустимого объёма (") + SizeText(limit) +
                             QStringLiteral(") или свободного места в папке ") + folder + QStringLiteral(".");

    // The locale stays for the whole read, as headers are converted one by one while the loop
    // advances.
    const TUtf8Locale locale;
    archive *reader = archive_read_new();
    QString failure;
    // The names written so far, their letter case aside: a merge looks its
    // file up that way.
    QSet<QString> names;
    // RAR entries are compared with the CRC32 their archive keeps for them
    // here: the library does that for ZIP entries only.
    bool rar = false;
    QList<RarEntries::TEntry> rarEntries;
    int index = -1;
    try {
        // ZIP, RAR and RAR5 readers are enabled; the format actually met is known only after the
        // first header.
        archive_read_support_format_zip(reader);
        archive_read_support_format_rar(reader);
        archive_read_support_format_rar5(reader);
        const QByteArray encoded = QFile::encodeName(archivePath);
        if (archive_read_open_filename(reader, encoded.constData(), kBlock) != ARCHIVE_OK)
            failure = LibraryText(reader);
        qint64 total = 0;
        // One buffer serves every entry; Uninitialized skips zeroing bytes that are always
        // overwritten before use.
        QByteArray block(kBlock, Qt::Uninitialized);
        while (failure.isEmpty()) {
            archive_entry *entry = nullptr;
            // Warnings are accepted and the entry is processed; only statuses below ARCHIVE_WARN
            // end the loop with the library's text.
            const int status = archive_read_next_header(reader, &entry);
            if (status == ARCHIVE_EOF)
                break;
            if (status < ARCHIVE_WARN) {
                failure = LibraryText(reader);
                break;
            }
            // Counts every header, skipped entries included; it is the position looked up in
            // rarEntries.
            ++index;
            if (index == 0) {
                // Decided once, on the first header, because the reader knows the format only
                // after reading one.
                const int format = archive_format(reader) & ARCHIVE_FORMAT_BASE_MASK;
                rar = format == ARCHIVE_FORMAT_RAR || format == ARCHIVE_FORMAT_RAR_V5;
                QString reason;
                if (rar && !RarEntries::Read(archivePath, rarEntries, reason)) {
                    failure = reason;
                    break;
                }
            }
            const QString stored = EntryName(entry);
            const QString name = BareName(stored);
            // Plain means a regular file that is neither hard link nor symlink and whose bare name
            // is not empty.
            const bool plain = archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry) &&
                               !archive_entry_symlink(entry) && !name.isEmpty();
            // A folder part makes name differ from stored; a drive path such as "C:x" has no
            // separator, so the colon check catches it.
            if (RefuseUnsafeEntries && (!plain || name != stored || stored.contains(QLatin1Char(':')))) {
                failure = QStringLiteral("в архиве есть запись, которая не является простым файлом без пути: \"") +
                          stored + QStringLiteral("\".");
                break;
            }
            // Names are compared lower-cased, so "A.xml" after "a.XML" is refused. Without the
            // flag, a repeated name overwrites the earlier file and stays listed once.
            if (RefuseUnsafeEntries && names.contains(name.toLower())) {
                failure = QStringLiteral("в архиве две записи с одним именем: \"") + stored + QStringLiteral("\".");
                break;
            }
            if (!plain)
                continue; // the next header skips the entry's data
            // A RAR entry past the separately read headers has no CRC to compare, so the whole
            // archive is refused.
            if (rar && index >= rarEntries.size()) {
                failure = QStringLiteral("записи архива RAR не совпадают с его заголовками.");
                break;
            }
            // Refuses early when the header's declared size already overshoots. For example, limit
            // 100, 80 written and 30 declared exceeds the 20 left. The running count below still
            // guards headers that understate.
            if (archive_entry_size_is_set(entry) && archive_entry_size(entry) > limit - total) {
                failure = tooLarge;
                break;
            }
            const QString path = target.filePath(name);
            // Never write through whatever already bears the name (a link
            // above all): it goes, and the file is made anew.
            QFile::remove(path);
            QFile out(path);
            // NewOnly fails if anything reappeared at the path after the removal above, rather
            // than writing through it.
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                failure = path + QStringLiteral(": ") + FileErrors::Text(out);
                break;
            }
            // Recorded before any data, so a failure mid-entry still removes the partial file.
            written.insert(name);
            names.insert(name.toLower());
            if (!m_extracted.contains(name))
                m_extracted.append(name);
            // The CRC runs over exactly the bytes written, starting from zlib's initial value.
            uLong crc = crc32(0L, Z_NULL, 0);
            for (;;) {
                const la_ssize_t got = archive_read_data(reader, block.data(), static_cast<size_t>(block.size()));
                // Zero bytes means the entry's data is exhausted; negative means the library
                // failed on it.
                if (got == 0)
                    break;
                if (got < 0) {
                    failure = LibraryText(reader);
                    break;
                }
                total += got;
                // Counted across all entries of the call, not per entry, so many small files
                // cannot together pass the limit.
                if (total > limit) {
                    failure = tooLarge;
                    break;
                }
                if (out.write(block.constData(), got) != got) {
                    failure = path + QStringLiteral(": ") + FileErrors::Text(out);
                    break;
                }
                crc = crc32(crc, reinterpret_cast<const Bytef *>(block.constData()), static_cast<uInt>(got));
            }
            // Closing flushes buffered data, so a write error may surface only in error() after
            // it.
            out.close();
            if (failure.isEmpty() && out.error() != QFileDevice::NoError)
                failure = path + QStringLiteral(": ") + FileErrors::Text(out);
            // The CRC is compared only when the RAR headers carry one for this entry.
            if (failure.isEmpty() && rar && rarEntries[index].hasCrc && crc != rarEntries[index].crc)
                failure = QStringLiteral("RAR: CRC записи \"") + stored +
                          QStringLiteral("\" не совпадает с записанной в архиве (%1 вместо %2): запись повреждена.")
                              .arg(crc, 8, 16, QLatin1Char('0'))
                              .arg(rarEntries[index].crc, 8, 16, QLatin1Char('0'));
        }
    } catch (const std::exception &e) {
        failure = ExceptionText(e);
    }
    // The reader is freed on every path, including after an exception.
    archive_read_free(reader);
    if (failure.isEmpty())
        return true;
    removeWritten();
    Errors().Add(lead + failure);
    return false;
}
