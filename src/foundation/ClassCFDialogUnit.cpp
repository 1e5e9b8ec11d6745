/*
 * Routes every message box and file dialog through Ui(), the installed user interface, and gives
 * the common boxes fixed buttons and kinds. The file choosers fill a TFileDialogRequest and fall
 * back to the spreadsheet filter, then check the path that comes back. AskSaveFile asks before an
 * existing file is replaced and refuses one that TFileReplacement reports a problem with.
 * AskOpenFile accepts only a regular file.
 */
#include "foundation/ClassCFDialogUnit.h"

#include "foundation/FileReplacementUnit.h"

#include <QDir>
#include <QFileInfo>

QString TClassCFDialog::SpreadsheetFilter()
{
    return QStringLiteral("Excel|*.xlsx");
}

int TClassCFDialog::MessageDialog(const QString &text, const QString &title, TMsgDlgButtons buttons, TMsgDlgType kind)
{
    return Ui().MessageDialog(text, title, buttons, kind);
}

void TClassCFDialog::ShowErrorBox(const QString &text, const QString &title)
{
    MessageDialog(text, title, mbOK, mtError);
}

void TClassCFDialog::ShowWarningBox(const QString &text, const QString &title)
{
    MessageDialog(text, title, mbOK, mtWarning);
}

void TClassCFDialog::ShowInfoBox(const QString &text, const QString &title)
{
    MessageDialog(text, title, mbOK, mtInformation);
}

int TClassCFDialog::ConfirmBox(const QString &text, const QString &title)
{
    return MessageDialog(text, title, mbOK | mbCancel, mtConfirmation);
}

int TClassCFDialog::ChooseFromList(const QString &text, const QString &title, const QStringList &choices, int &index,
                                   TMsgDlgButtons buttons, TMsgDlgType kind)
{
    // The list starts on its first entry, or on -1 when there are no entries. index is passed on
    // by reference, so Ui() can report the choice through it.
    index = choices.isEmpty() ? -1 : 0;
    return Ui().ChooseFromList(text, title, choices, index, buttons, kind);
}

bool TClassCFDialog::ConfirmReplaceFile(TMsgDlgButtons buttons)
{
    // If the box has Yes, then Yes counts as agreement; otherwise OK does. So mbYes | mbNo expects
    // mrYes, and the default OK and Cancel expect mrOk.
    const int agreed = (buttons & mbYes) ? mrYes : mrOk;
    return MessageDialog(QStringLiteral("Файл уже существует, заменить?"), QStringLiteral("Замена файла"), buttons,
                         mtConfirmation) == agreed;
}

QString TClassCFDialog::AskSaveFile(const QString &fileName, const QString &folder, const QString &filter)
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::SaveFile;
    request.folder = folder;
    // Only the name part of fileName is proposed; the folder comes from the folder argument, not
    // from fileName's own path.
    request.fileName = QFileInfo(fileName).fileName();
    request.filter = filter;
    if (filter.isEmpty()) {
        request.filter = SpreadsheetFilter();
        // Spreadsheets are written as .xlsx; callers still propose the old name.
        if (request.fileName.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
            request.fileName += QLatin1Char('x');
    }
    const QString path = Ui().AskFile(request);
    if (path.isEmpty())
        return QString();
    // A dangling symbolic link fails QFileInfo::exists, yet it still holds the name, hence the
    // second test.
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        if (!ConfirmReplaceFile())
            return QString();
        // The file stays until whoever writes the new one has it whole; only
        // something that is not a file cannot be replaced at all.
        if (!TFileReplacement::TargetProblem(path).isEmpty()) {
            ShowErrorBox(QStringLiteral("Невозможно заменить файл:\r\n") + path +
                             QStringLiteral("\r\nВозможно он используется"),
                         QStringLiteral("Ошибка"));
            return QString();
        }
    }
    return path;
}

QString TClassCFDialog::AskOpenFile(const QString &fileName, const QString &folder, const QString &filter)
{
    TFileDialogRequest request;
    request.kind = TFileDialogRequest::OpenFile;
    request.folder = folder.isEmpty() ? QDir::homePath() : folder;
    request.fileName = QFileInfo(fileName).fileName();
    request.filter = filter.isEmpty() ? SpreadsheetFilter() : filter;
    const QString path = Ui().AskFile(request);
    // A cancelled dialog gives an empty path; a folder, or a file that is gone by now, also gives
    // an empty result.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    return path;
}
