/*
 * Rewrites an .xlsx package in place so that formula cells written with the XlsPackage::kNoResult
 * marker as their stored result lose that result and are computed when the file is opened.
 * DropMarkedResults reads every zip entry fully into memory with libarchive and passes worksheet
 * parts that contain the marker through WithoutMarkedResults. It writes all entries, in the order
 * read, to a sibling file named with ".repack" appended, then puts that file in place of the
 * original. The reader is freed before writing starts; on a failure the ".repack" file is removed
 * and error is filled.
 */
#include "reports/XlsPackageUnit.h"

#include <QFile>
#include <QRegularExpression>
#include <archive.h>
#include <archive_entry.h>
#include <memory>
#include <vector>

namespace {

// One zip entry held in memory: its path inside the package and its uncompressed bytes.
struct TEntry {
    QByteArray name;
    QByteArray data;
};

// Deleters that let unique_ptr free the read or write handle on every return path, the early error
// returns included.
struct TReadCloser {
    void operator()(archive *a) const { archive_read_free(a); }
};
struct TWriteCloser {
    void operator()(archive *a) const { archive_write_free(a); }
};

QString ArchiveError(archive *a)
{
    const char *text = archive_error_string(a);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("ошибка архива");
}

// A formula cell with the marker as its result, as the library writes it.
QByteArray WithoutMarkedResults(const QByteArray &xml)
{
    // Built once. Group 1 keeps the cell's other attributes and group 2 the formula, so the marker
    // and t="str" both go, e.g. <c r="B7" s="3" t="str"><f>SUM(B1:B6)</f><v>marker</v></c> becomes
    // <c r="B7" s="3"><f>SUM(B1:B6)</f></c>. It matches only the exact shape the library writes,
    // with t="str" last.
    static const QRegularExpression cell(QStringLiteral("<c ([^>]*?) t=\"str\"><f>([^<]*)</f><v>%1</v></c>")
                                             .arg(QRegularExpression::escape(QLatin1String(XlsPackage::kNoResult))));
    return QString::fromUtf8(xml).replace(cell, QStringLiteral("<c \\1><f>\\2</f></c>")).toUtf8();
}

} // namespace

namespace XlsPackage {

bool DropMarkedResults(const QString &fileName, QString &error)
{
    const QByteArray path = QFile::encodeName(fileName);
    std::vector<TEntry> entries;
    {
        std::unique_ptr<archive, TReadCloser> in(archive_read_new());
        archive_read_support_format_zip(in.get());
        if (archive_read_open_filename(in.get(), path.constData(), 65536) != ARCHIVE_OK) {
            error = ArchiveError(in.get());
            return false;
        }
        archive_entry *entry = nullptr;
        // Each entry's data is drained in 64 KiB chunks until archive_read_data returns 0 at its
        // end or a negative value on failure.
        while (archive_read_next_header(in.get(), &entry) == ARCHIVE_OK) {
            TEntry e{archive_entry_pathname(entry), {}};
            char buffer[65536];
            la_ssize_t n = 0;
            while ((n = archive_read_data(in.get(), buffer, sizeof buffer)) > 0)
                e.data.append(buffer, static_cast<qsizetype>(n));
            if (n < 0) {
                error = ArchiveError(in.get());
                return false;
            }
            // Only worksheet parts that contain the marker somewhere are rewritten; every other
            // part is copied unchanged.
            if (e.name.startsWith("xl/worksheets/") && e.data.contains(kNoResult))
                e.data = WithoutMarkedResults(e.data);
            entries.push_back(std::move(e));
        }
    }
    const QByteArray part = path + ".repack";
    std::unique_ptr<archive, TWriteCloser> out(archive_write_new());
    archive_write_set_format_zip(out.get());
    if (archive_write_open_filename(out.get(), part.constData()) != ARCHIVE_OK) {
        error = ArchiveError(out.get());
        return false;
    }
    bool ok = true;
    for (const TEntry &e : entries) {
        // Every entry is written as a regular file with mode 0644 and its in-memory size; the loop
        // stops at the first failed header or short data write, with ok false.
        std::unique_ptr<archive_entry, void (*)(archive_entry *)> entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(entry.get(), e.name.constData());
        archive_entry_set_size(entry.get(), e.data.size());
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        ok = archive_write_header(out.get(), entry.get()) == ARCHIVE_OK &&
             archive_write_data(out.get(), e.data.constData(), static_cast<size_t>(e.data.size())) == e.data.size();
        if (!ok)
            break;
    }
    // Close runs even after a failed entry, and "&& ok" keeps the earlier failure from being
    // hidden by a successful close.
    ok = archive_write_close(out.get()) == ARCHIVE_OK && ok;
    if (!ok)
        error = ArchiveError(out.get());
    // Freeing the writer closes the ".repack" file before it is renamed.
    out.reset();
    const QString repacked = QFile::decodeName(part);
    // The original is removed first because QFile::rename will not replace an existing file. A
    // libarchive reason already in error is kept; otherwise a message naming the file is used.
    if (!ok || !QFile::remove(fileName) || !QFile::rename(repacked, fileName)) {
        QFile::remove(repacked);
        if (error.isEmpty())
            error = QStringLiteral("Файл %1 не удалось переписать.").arg(fileName);
        return false;
    }
    return true;
}

} // namespace XlsPackage
