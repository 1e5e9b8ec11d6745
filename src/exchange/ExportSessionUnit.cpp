/*
 * Runs one export through an information window and a working folder of its own. ShowChecking
 * shows a line while the checks run, and then Confirm or Abort waits for the user. ChooseArchive
 * fixes m_archivePath, and PrepareXml makes a QTemporaryDir under the program's "_tmp_" folder and
 * sets m_xmlPath for the caller to write into. Pack zips that file inside the working folder,
 * deletes it, and moves the archive to the chosen path. Finish marks the session done and drops
 * the window; until then the destructor deletes the XML file.
 */
#include "exchange/ExportSessionUnit.h"

#include "exchange/ClassArchiverUnit.h"
#include "exchange/XmlDlo.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/FileErrorUnit.h"
#include "foundation/FileReplacementUnit.h"
#include "foundation/ProgramFolderUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Names of the window's panels, as passed to ToggleControlsVisible.
const QString kPanelOK = QStringLiteral("PanelOK");
const QString kPanelClose = QStringLiteral("PanelClose");
const QString kError = QStringLiteral("Ошибка");

// A file, or a link, is there under path.
bool Present(const QString &path)
{
    // exists() follows a link, so a dangling link reports false; isSymLink still counts it as
    // something in the way.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void CannotRemoveBox(const QString &path)
{
    TClassCFDialog::ShowErrorBox(QStringLiteral("Не удалось удалить предыдущий файл:\r\n") + path +
                                     QStringLiteral("\r\nВозможно он используется."),
                                 kError);
}

} // namespace

TExportSession::TExportSession() : m_view(Ui().CreateInfoView())
{
    m_view->SetCaption(QStringLiteral("Информация"));
}

TExportSession::~TExportSession()
{
    // The XML file goes unless Finish ran. The working folder itself goes with m_work, unless
    // KeepFailedXml turned its auto-removal off.
    if (!m_finished)
        RemoveXml();
}

void TExportSession::SetButtons(bool ok, bool close)
{
    // The view only flips visibility, so only panels whose wanted state differs are passed. From
    // the initial true/true, ShowChecking's false/false flips both, and a following Confirm flips
    // both back.
    QStringList toggled;
    if (ok != m_okVisible)
        toggled << kPanelOK;
    if (close != m_closeVisible)
        toggled << kPanelClose;
    if (!toggled.isEmpty())
        m_view->ToggleControlsVisible(toggled);
    m_okVisible = ok;
    m_closeVisible = close;
}

void TExportSession::ShowChecking(const QString &line)
{
    Clear();
    m_view->AddLine(line, 10, fsBold, Colors::clNavy);
    SetButtons(false, false);
    m_view->ShowInfo(false, false);
}

void TExportSession::Clear()
{
    while (m_view->LineCount() > 0)
        m_view->DeleteLine(-1);
}

bool TExportSession::Confirm()
{
    SetButtons(true, true);
    // Any result other than mrOk, such as closing the window, counts as declining.
    return m_view->ShowInfo(true, true) == mrOk;
}

void TExportSession::Abort(const QStringList &lines)
{
    for (const QString &line : lines)
        m_view->AddLine(line, 8, 0, Colors::clRed);
    m_view->AddLine(QStringLiteral("Операция прервана."), 10, 0, Colors::clRed);
    SetButtons(false, true);
    m_view->ShowInfo(true, true);
}

bool TExportSession::ChooseArchive(const QString &proposedName)
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::SaveFile;
    request.folder = QDir::homePath();
    request.fileName = proposedName;
    request.filter = QStringLiteral("ZIP|*.zip");
    const QString path = Ui().AskFile(request);
    if (path.isEmpty())
        return false;
    // Declining leaves m_archivePath as it was before this call.
    if (Present(path) && !TClassCFDialog::ConfirmReplaceFile())
        return false;
    // Stored absolute, so that KeepFailedXml's folder and Pack's rename target do not depend on
    // the current folder.
    m_archivePath = QFileInfo(path).absoluteFilePath();
    return true;
}

bool TExportSession::PrepareXml(const QString &xmlName)
{
    // Pack writes the archive into the working folder under its own file name, so an equal name
    // would land on the XML file. The comparison is case-sensitive.
    if (QFileInfo(m_archivePath).fileName() == xmlName) {
        // The archive is made beside the file it packs.
        TClassCFDialog::ShowErrorBox(QStringLiteral("Архив нельзя назвать так же, как файл в нём:\r\n") + m_archivePath,
                                     kError);
        return false;
    }
    const QString temp = ProgramFolder() + QStringLiteral("_tmp_");
    if (QDir().mkpath(temp))
        m_work = std::make_unique<QTemporaryDir>(temp + QStringLiteral("/export-XXXXXX"));
    if (!m_work || !m_work->isValid()) {
        // A full disk is named first, then QTemporaryDir's own error. With neither, the box shows
        // no reason line.
        const QString reason = FileErrors::DiskFull(temp) ? FileErrors::DiskFullText(temp)
                               : m_work                   ? m_work->errorString()
                                                          : QString();
        TClassCFDialog::ShowErrorBox(QStringLiteral("Не удалось создать временную папку:\r\n") + temp +
                                         (reason.isEmpty() ? QString() : QStringLiteral("\r\n") + reason),
                                     kError);
        // Dropped so that no invalid folder is used later.
        m_work.reset();
        return false;
    }
    m_xmlPath = m_work->filePath(xmlName);
    return true;
}

QString TExportSession::FailedXmlName(const QString &xmlName)
{
    const QFileInfo info(xmlName);
    // "a.b.xml" gives completeBaseName "a.b" and suffix "xml", which makes "a.b_ошибка_XSD.xml".
    return info.completeBaseName() + QStringLiteral("_ошибка_XSD.") + info.suffix();
}

QString TExportSession::KeepFailedXml(QString &error)
{
    // No written file means there is nothing to keep, and the caller gets an empty line.
    if (m_xmlPath.isEmpty() || !QFileInfo(m_xmlPath).isFile())
        return QString();
    const QString kept =
        QFileInfo(m_archivePath).absolutePath() + QLatin1Char('/') + FailedXmlName(QFileInfo(m_xmlPath).fileName());
    // The copy goes to the replacement's temporary path and becomes the kept file only on Commit.
    TFileReplacement out(kept);
    QString reason;
    bool copied = out.Begin(&reason);
    if (copied) {
        // QFile::copy does not overwrite an existing destination, so whatever is at the temporary
        // path is removed first.
        QFile::remove(out.TemporaryPath());
        copied = QFile::copy(m_xmlPath, out.TemporaryPath());
        if (!copied)
            reason = out.WriteFailed(QStringLiteral("файл не скопирован"));
    }
    if (copied)
        copied = out.Commit(&reason);
    if (copied) {
        // The finding's "url:" names the file the user can open.
        error.replace(XmlDlo::FileUrl(m_xmlPath), XmlDlo::FileUrl(kept));
        return QStringLiteral("Файл XML с несоответствиями сохранен для просмотра:\r\n") + kept;
    }
    // It stays where it was written, until the program starts again.
    const QString where = m_xmlPath;
    // The folder now outlives the session. Clearing m_xmlPath stops RemoveXml, and so the
    // destructor, from deleting the file.
    m_work->setAutoRemove(false);
    m_xmlPath.clear();
    return reason +
           QStringLiteral("\r\nФайл XML с несоответствиями оставлен во временной папке программы (до её "
                          "следующего запуска):\r\n") +
           where;
}

bool TExportSession::Pack()
{
    // The archive is replaced by a rename once it is whole; only something
    // that is not a file stands in the way of that.
    const QFileInfo target(m_archivePath);
    // An existing file or link is left for the rename to replace; a folder or other entry is
    // refused with a box.
    if (Present(m_archivePath) && !target.isFile() && !target.isSymLink()) {
        CannotRemoveBox(m_archivePath);
        return false;
    }
    // Made beside the XML file, so that a kill while packing leaves nothing
    // in the user's folder either.
    const QString packed = m_work->filePath(target.fileName());
    TClassArchiver archiver;
    if (!archiver.PackFile(m_xmlPath, packed)) {
        Errors += archiver.Errors().Lines();
        return false;
    }
    // The XML file goes before the move, so a failed move leaves it behind neither.
    RemoveXml();
    QString reason;
    if (!TFileReplacement::MoveInto(packed, m_archivePath, &reason)) {
        // Removes the half-used archive from the working folder; the reason is kept in Errors.
        QFile::remove(packed);
        Errors += QStringLiteral("Не удалось записать архив:\r\n") + reason;
        return false;
    }
    // Lets DropArchive delete only an archive this session put in place.
    m_packed = true;
    return true;
}

void TExportSession::DropArchive()
{
    if (m_packed)
        QFile::remove(m_archivePath);
    m_packed = false;
}

void TExportSession::Finish()
{
    // From here the destructor keeps its hands off. View() must not be called after Finish, since
    // m_view is null.
    m_finished = true;
    m_view.reset();
    TClassCFDialog::ShowInfoBox(QStringLiteral("Отгрузка данных прошла успешно.\r\n") + m_archivePath,
                                QStringLiteral("Операция завершена"));
}

QString TExportSession::ArchiveName() const
{
    return QFileInfo(m_archivePath).fileName();
}

void TExportSession::RemoveXml()
{
    // Does nothing before PrepareXml, or after KeepFailedXml gave the file up.
    if (!m_xmlPath.isEmpty())
        QFile::remove(m_xmlPath);
}
