#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QString>
#include <QStringList>

// The check of an exchange file before it is sent, or when it has come from
// elsewhere: an exchange XML file, or a ZIP or RAR archive with every XML
// file in it checked. Nothing of the user's is changed or left behind: an
// archive is unpacked in a temporary folder of the check's own, and the
// checksum is computed as the file is read.
//
// For each XML file, in order: it reads as an exchange file (well-formed,
// its header found); its protocol is one the program knows, with that
// protocol's format GUID and, for the files the program writes itself,
// their version; it passes the protocol's XSD schema; the checksum in its
// root tag is the one its content gives; its name is the one its ECP
// implies (the archive's name with ".xml", or the fixed name of a file for
// the fund); and an archive carries the name its file's ECP gives.
//
// Every finding is one line naming the file it is about; a file without
// findings gets one line saying so. The desktop's menu item and the batch
// program show the same lines.
class TExchangeFileCheck : public TClassBaseOne {
public:
    TExchangeFileCheck();

    // Checks the file at path; true when nothing was found.
    bool Check(const QString &path);

    // The lines of the last Check: its findings, or the lines of the files
    // that passed.
    const QStringList &Lines() const { return m_lines; }
    int FindingCount() const { return m_findings; }

    // The name an exchange file of protocol must carry inside the archive
    // named by ecp, its CLEAN value given; empty for a protocol without a
    // rule. A file for the fund has a fixed name, a merge file the
    // archive's name with ".xml" (letter case aside).
    static QStringList ExpectedInnerNames(const QString &protocol, const QString &clean, const QString &ecp);
    // The version the program writes and reads for protocol; empty when it
    // only knows the protocol's schema.
    static QString KnownVersion(const QString &protocol);

private:
    void CheckXml(const QString &xmlPath, const QString &label, const QString &archiveName);
    void Finding(const QString &label, const QString &text);

    QStringList m_lines;
    int m_findings = 0;
};
