#include "ui/framework/frames/FrameDialogUnit.h"

#include "foundation/ClassCFDialogUnit.h"
#include "foundation/FileReplacementUnit.h"
#include "foundation/UiSeamUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

// The folder part of a path, without its trailing delimiter; empty for a
// bare name.
QString FolderOf(const QString &path)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString NameOf(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool PathExists(const QString &path)
{
    // A dangling link is still a name the new file would collide with.
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

} // namespace

TFrameDialog::TFrameDialog(QWidget *parent) : TFrameBaseSelectDel(parent)
{
    SetVersion(QStringLiteral("TFrameDialog"), QStringLiteral("1.0.0.6"), QStringLiteral("21.03.2011\\06.12.2012"));
    LabelFrame->setText(QStringLiteral("Путь:"));
    LabelFrame->setFixedWidth(LabelWidth());
    SBSelectRef->setText(QString());
    SBSelectRef->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    // Spreadsheets are written as .xlsx on this platform.
    Filter = TClassCFDialog::SpreadsheetFilter();
    AllowTyping = false;
    SetCanSelect(true);
    SetCanClear(false);
    EditFrame->setReadOnly(true);
}

void TFrameDialog::SetDialogKind(const QString &kind)
{
    const QString normalized = kind.trimmed().toUpper();
    if (DialogKinds.contains(normalized))
        DialogKind = normalized;
}

void TFrameDialog::SetPath(const QString &path)
{
    FileName = path.trimmed();
    Directory = DialogKind == QLatin1String("DIROPEN") ? FileName : FolderOf(FileName);
    UpdateView();
}

void TFrameDialog::UpdateView()
{
    EditFrame->setText(FileName);
    TFrameBaseSelectDel::UpdateView();
}

void TFrameDialog::Clear()
{
    TFrameBaseSelectDel::Clear();
    Directory.clear();
    FileName.clear();
}

bool TFrameDialog::Select()
{
    TFrameBaseSelectDel::Select();
    TFileDialogRequest request;
    request.filter = Filter;
    if (DialogKind == QLatin1String("DIROPEN")) {
        request.kind = TFileDialogRequest::Folder;
        // The folder dialog of this platform does not fail on a start folder
        // that is gone; it is simply not offered.
        request.folder = QFileInfo(Directory).isDir() ? Directory : QString();
        QString folder = Ui().AskFile(request);
        if (folder.isEmpty())
            return false;
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
            folder.chop(1);
        SetPath(folder);
        return true;
    }
    request.kind =
        DialogKind == QLatin1String("FILESAVE") ? TFileDialogRequest::SaveFile : TFileDialogRequest::OpenFile;
    request.folder = Directory;
    request.fileName = NameOf(FileName);
    const QString chosen = Ui().AskFile(request);
    if (chosen.isEmpty())
        return false;
    if (request.kind == TFileDialogRequest::SaveFile && !ConfirmReplace(chosen))
        return false;
    SetPath(chosen);
    return true;
}

bool TFrameDialog::ConfirmReplace(const QString &fileName)
{
    if (!PathExists(fileName))
        return true;
    if (!TClassCFDialog::ConfirmReplaceFile())
        return false;
    // The file stays until whoever writes the new one has it whole; only
    // something that is not a file cannot be replaced at all.
    if (!TFileReplacement::TargetProblem(fileName).isEmpty()) {
        ShowFrameError(QStringLiteral("Невозможно заменить файл:\r\n") + fileName + QStringLiteral("\r\n") +
                       QStringLiteral("Возможно он используется"));
        return false;
    }
    return true;
}

void TFrameDialog::Assign(const TFrameBase *source)
{
    TFrameBaseSelectDel::Assign(source);
    const auto *other = qobject_cast<const TFrameDialog *>(source);
    if (!other || other == this || AssignSkipped(QStringLiteral("TFrameDialog")))
        return;
    DialogKind = other->DialogKind;
    Directory = other->Directory;
    FileName = other->FileName;
    Filter = other->Filter;
    UpdateView();
}
