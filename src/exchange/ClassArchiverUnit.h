#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QString>
#include <QStringList>

// ZIP and RAR archives, in process. Exchange files leave as a ZIP holding the
// one file under its own name; exchange and reference archives are unpacked
// into a folder without the folders stored in them.
//
// Unpacking trusts nothing in the archive: every entry lands under its bare
// file name in the target folder (a stored "../x.xml" or "/etc/x" becomes
// "x.xml" or "x"), only regular files are written (links, devices and
// folders are skipped), and the bytes written in one call are bounded by
// SizeLimit and by the free space of the target, counted as they are
// written rather than taken from the entry headers.
class TClassArchiver : public TClassBaseOne {
public:
    TClassArchiver();

    // 2 GiB: more than any reference or exchange file the fund publishes.
    static constexpr qint64 kDefaultSizeLimit = qint64(2) * 1024 * 1024 * 1024;
    qint64 SizeLimit = kDefaultSizeLimit;
    // Refuse the whole archive, instead of reducing names, when an entry is
    // anything but a regular file stored under a bare name (a folder part,
    // "..", an absolute or drive path, a link, a device): the archives of
    // the merges hold the one file our own export packed, so anything else
    // was made by someone else.
    bool RefuseUnsafeEntries = false;

    // Writes archive (a ZIP) holding file under its own name. The archive
    // is written under a temporary name beside it and moved into place when
    // complete, so a failure leaves an earlier archive of that name intact.
    bool PackFile(const QString &file, const QString &archive);

    // Extracts every file of a ZIP or RAR archive into folder (which must
    // exist) under its bare name. On failure the files this call wrote are
    // removed again. Extracted() lists the names written, in archive order.
    bool UnpackAll(const QString &archive, const QString &folder);
    const QStringList &Extracted() const { return m_extracted; }

    // The reduction applied to a stored entry name: the part after the last
    // '/' or '\'; empty for a name that leaves nothing usable ("", ".", "..").
    static QString BareName(const QString &storedName);

    // Whether the archive library can write ZIP and read ZIP and RAR here;
    // the settings' archiver check asks this.
    static bool Usable();

private:
    QStringList m_extracted;
};
