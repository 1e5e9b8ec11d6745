#pragma once

#include "foundation/UiSeamUnit.h"

#include <QString>
#include <QStringList>

// Message boxes and file dialogs, through the installed user interface
// (Ui()): modal, centred on the main window, buttons "Да", "Нет", "Отмена".
// An empty title lets the box use the usual one of its kind.
class TClassCFDialog {
public:
    // The filter offered for spreadsheet files when the caller gives none.
    static QString SpreadsheetFilter();

    static int MessageDialog(const QString &text, const QString &title, TMsgDlgButtons buttons, TMsgDlgType kind);
    static void ShowErrorBox(const QString &text, const QString &title = QString());
    static void ShowWarningBox(const QString &text, const QString &title = QString());
    static void ShowInfoBox(const QString &text, const QString &title = QString());
    // OK and Cancel; mrOk or mrCancel.
    static int ConfirmBox(const QString &text, const QString &title = QString());
    // A box with a drop-down of choices (the first selected); returns the
    // button, index the chosen entry.
    static int ChooseFromList(const QString &text, const QString &title, const QStringList &choices, int &index,
                              TMsgDlgButtons buttons = mbOK | mbCancel, TMsgDlgType kind = mtConfirmation);

    // The question before an existing file is replaced, with OK and Cancel
    // or with Yes and No as the caller's box has always had them; true when
    // the user chose OK or Yes, whichever of them buttons holds.
    static bool ConfirmReplaceFile(TMsgDlgButtons buttons = mbOK | mbCancel);

    // Save dialog in folder proposing the name part of fileName. An existing
    // file may be chosen only after the user agrees to replace it (it stays
    // until the caller's new file takes its place) and only when it is a
    // file, not a folder or a device; otherwise, and on cancel, the result
    // is empty.
    static QString AskSaveFile(const QString &fileName, const QString &folder, const QString &filter = QString());
    // Open dialog in folder (the home folder when empty); the file must exist.
    static QString AskOpenFile(const QString &fileName, const QString &folder, const QString &filter = QString());
};
