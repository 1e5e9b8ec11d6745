#include "exchange/ExportSessionUnit.h"

#include "exchange/ClassArchiverUnit.h"
#include "foundation/ClassCFDialogUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kPanelOK = QStringLiteral("PanelOK");
const QString kPanelClose = QStringLiteral("PanelClose");
const QString kError = QStringLiteral("Ошибка");

// A file, or a link, is there under path.
bool Present(const QString &path)
{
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
    if (!m_finished)
        RemoveXml();
}

void TExportSession::SetButtons(bool ok, bool close)
{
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
    if (Present(path) && !TClassCFDialog::ConfirmReplaceFile())
        return false;
    m_archivePath = QFileInfo(path).absoluteFilePath();
    return true;
}

bool TExportSession::PrepareXml(const QString &xmlName)
{
    const QString path = QFileInfo(m_archivePath).absolutePath() + QLatin1Char('/') + xmlName;
    if (path == m_archivePath) {
        // Packing would write the archive over its own content.
        TClassCFDialog::ShowErrorBox(QStringLiteral("Архив нельзя назвать так же, как файл в нём:\r\n") + path, kError);
        return false;
    }
    QFile::remove(path);
    if (Present(path)) {
        CannotRemoveBox(path);
        return false;
    }
    m_xmlPath = path;
    return true;
}

bool TExportSession::Pack()
{
    // The archive is replaced by a rename once it is whole; only something
    // that is not a file stands in the way of that.
    const QFileInfo target(m_archivePath);
    if (Present(m_archivePath) && !target.isFile() && !target.isSymLink()) {
        CannotRemoveBox(m_archivePath);
        return false;
    }
    TClassArchiver archiver;
    if (!archiver.PackFile(m_xmlPath, m_archivePath)) {
        Errors += archiver.Errors().Lines();
        return false;
    }
    m_packed = true;
    RemoveXml();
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
    if (!m_xmlPath.isEmpty())
        QFile::remove(m_xmlPath);
}
