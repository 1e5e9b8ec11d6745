#pragma once

#include "foundation/UiSeamUnit.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

// One export's dialogue with the user and the life of its files: the
// information window the checks and the confirmation are shown in, the
// choice of the archive, the XML file, and the archive made from that file.
//
// The user's folder only ever receives the finished archive: the XML file
// is written in a working folder of the session's own inside the program's
// temporary folder ("_tmp_", emptied at every start, so a killed export
// leaves nothing anywhere else), and the archive is written aside and moved
// into place only when complete, so an earlier archive of the same name
// survives a failure. The one file besides it: an XML file that failed its
// schema is finished, and is kept beside the archive under a name that says
// so (KeepFailedXml) for the user to look at the line the message names.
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
    // The XML file of xmlName in the session's working folder; false after
    // an error box when that folder cannot be made.
    bool PrepareXml(const QString &xmlName);
    // After the file failed its schema (error is the finding, whose "url:"
    // names the working file): the file is kept for the user beside the
    // archive as FailedXmlName, or, when it cannot be put there, left in the
    // temporary folder. error then names the kept file; the line returned
    // says where it is.
    QString KeepFailedXml(QString &error);
    // "sectors.xml" -> "sectors_ошибка_XSD.xml".
    static QString FailedXmlName(const QString &xmlName);
    // Packs the XML file into an archive beside it, removes the XML file and
    // moves the archive into place. False after an error box when the
    // archive's name is taken by something that is not a file, or with the
    // reason in Errors (a full disk named as such).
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
    std::unique_ptr<QTemporaryDir> m_work;
    bool m_okVisible = true;
    bool m_closeVisible = true;
    QString m_archivePath;
    QString m_xmlPath;
    bool m_packed = false;
    bool m_finished = false;
};
