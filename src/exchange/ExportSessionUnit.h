#pragma once

#include "foundation/UiSeamUnit.h"

#include <QString>
#include <QStringList>
#include <memory>

// One export's dialogue with the user and the life of its files: the
// information window the checks and the confirmation are shown in, the
// choice of the archive, the XML file written beside it, and the archive
// made from that file.
//
// The user's folder ends up with the archive alone, or, when anything
// fails, exactly as it was: the XML file goes in every case (a session
// that did not finish removes it), and the archive is written aside and
// moved into place only when complete, so an earlier archive of the same
// name survives a failure.
class TExportSession {
public:
    TExportSession();
    ~TExportSession();
    TExportSession(const TExportSession &) = delete;
    TExportSession &operator=(const TExportSession &) = delete;

    IInfoView &View() { return *m_view; }

    // The window shown without blocking and without buttons while the
    // checks run, its one line in bold navy.
    void ShowChecking(const QString &line);
    void Clear();
    // OK and Close: the window waits for the user; true when OK was chosen.
    bool Confirm();
    // lines in red, then "Операция прервана."; the window waits with Close
    // alone, so the user can read everything before it goes.
    void Abort(const QStringList &lines = QStringList());

    // The save dialog proposing proposedName; an existing file is replaced
    // only after the user agreed (it stays until the new archive is whole).
    // False when the user chose nothing or declined.
    bool ChooseArchive(const QString &proposedName);
    // The XML file of xmlName in the archive's folder, with an earlier file
    // of that name removed; false after an error box when it cannot be.
    bool PrepareXml(const QString &xmlName);
    // Packs the XML file into the archive and removes the XML file. False
    // after an error box when the archive's name is taken by something that
    // is not a file, or with the archiver's reason in Errors.
    bool Pack();
    // The archive made by Pack goes again (what it replaced cannot come back).
    void DropArchive();
    // The success box naming the archive; the session is done.
    void Finish();

    const QString &ArchivePath() const { return m_archivePath; }
    const QString &XmlPath() const { return m_xmlPath; }
    // The archive's file name, without its folder.
    QString ArchiveName() const;

    QStringList Errors;

private:
    // Shows or hides the OK and Close panels, whatever they are now.
    void SetButtons(bool ok, bool close);
    void RemoveXml();

    std::unique_ptr<IInfoView> m_view;
    bool m_okVisible = true;
    bool m_closeVisible = true;
    QString m_archivePath;
    QString m_xmlPath;
    bool m_packed = false;
    bool m_finished = false;
};
