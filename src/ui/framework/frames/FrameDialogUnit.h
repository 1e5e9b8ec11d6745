#pragma once

#include "ui/framework/frames/FrameBaseSelectDelUnit.h"

#include <QStringList>

// A file or folder path chosen through the file dialogs of the user
// interface (Ui().AskFile), never typed: "FILEOPEN" an existing file,
// "FILESAVE" a file to write (an existing one only after the user agreed to
// replace it), "DIROPEN" a folder.
class TFrameDialog : public TFrameBaseSelectDel {
    Q_OBJECT

public:
    explicit TFrameDialog(QWidget *parent = nullptr);

    const QStringList DialogKinds{QStringLiteral("FILEOPEN"), QStringLiteral("FILESAVE"), QStringLiteral("DIROPEN")};
    QString DialogKind = QStringLiteral("FILEOPEN");
    // The folder the dialog starts in.
    QString Directory;
    // The full path, or the folder for "DIROPEN".
    QString FileName;
    // "Name|*.ext|Name2|*.ext2"
    QString Filter;

    // Trimmed and upper-cased; a kind not in DialogKinds changes nothing.
    void SetDialogKind(const QString &kind);
    // FileName := the trimmed text, Directory := its folder (for "DIROPEN"
    // the text itself); then UpdateView.
    void SetPath(const QString &path);

    // Shows FileName.
    void UpdateView() override;
    void Clear() override;
    // Opens the dialog of the current kind; true when a path was taken.
    bool Select() override;

    // When fileName exists: asks "Файл уже существует, заменить?" (OK /
    // Cancel). The file is not touched: whoever writes the new one replaces
    // it once that is whole. False when the user declines or the name holds
    // something that is not a file (a folder, a device; the error box says
    // so); true for a name that is free.
    static bool ConfirmReplace(const QString &fileName);

    // Dialog kind, folder, path and filter.
    void Assign(const TFrameBase *source) override;
};
