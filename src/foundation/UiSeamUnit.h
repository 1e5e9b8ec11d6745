#pragma once

#include "foundation/ColorUnit.h"

#include <QString>
#include <QStringList>
#include <memory>

// The only way non-visual code reaches the user: boxes, questions, file
// dialogs and the information window. The program installs the Widgets
// implementation; tests install a scripted one that records what was shown
// and answers from a queue.

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0,
    mbNo = 1u << 1,
    mbOK = 1u << 2,
    mbCancel = 1u << 3,
    mbAbort = 1u << 4,
    mbRetry = 1u << 5,
    mbIgnore = 1u << 6,
    mbAll = 1u << 7,
    mbNoToAll = 1u << 8,
    mbYesToAll = 1u << 9,
};
using TMsgDlgButtons = unsigned;

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};

struct TFileDialogRequest {
    enum Kind { OpenFile, SaveFile, Folder };
    Kind kind = OpenFile;
    QString title;
    QString folder;
    QString fileName; // proposed name (save) or initial selection (open)
    QString filter;   // "Excel|*.xls|Все файлы|*.*" as the callers write it
};

// The log-and-progress window of long operations.
class IInfoView {
public:
    virtual ~IInfoView() = default;

    virtual void SetCaption(const QString &caption) = 0;
    virtual void AddLine(const QString &text, int size = 8, TFontStyles style = 0,
                         TColor colour = Colors::clWindowText) = 0;
    // index < 0: the last line.
    virtual void ReplaceLine(const QString &text, int index = -1, TFontStyles style = 0,
                             TColor colour = Colors::clWindowText, int size = 8) = 0;
    virtual void DeleteLine(int index = -1) = 0;
    virtual int LineCount() const = 0;
    virtual QString Line(int index) const = 0;

    virtual void StartProgress(int total, int start) = 0;
    virtual void ShowProgress(int total, double widthFactor) = 0;
    virtual void IncProgress(int n = 1) = 0;
    virtual int ProgressPosition() const = 0;

    // Control names as the window knows them ("PanelGauge", "PanelOK").
    virtual void ToggleControlsVisible(const QStringList &controls) = 0;
    // Modal: returns the modal result once closed; non-modal: 0.
    virtual int ShowInfo(bool modal, bool closable) = 0;

    virtual void SetEnterIsOK(bool value) = 0;
    virtual void SetLiveUpdate(bool value) = 0;
};

class IUserInterface {
public:
    virtual ~IUserInterface() = default;

    // The modal error box of an exception class (title "Application Error").
    virtual void ShowException(const QString &exceptionClass, const QString &text) = 0;
    // A message box; returns the TModalResult of the pressed button.
    virtual int MessageDialog(const QString &text, const QString &title, TMsgDlgButtons buttons, TMsgDlgType kind) = 0;
    // A message box with a drop-down of choices (first selected); index is
    // the chosen entry on return.
    virtual int ChooseFromList(const QString &text, const QString &title, const QStringList &choices, int &index,
                               TMsgDlgButtons buttons, TMsgDlgType kind) = 0;
    // A file or folder dialog; empty when cancelled.
    virtual QString AskFile(const TFileDialogRequest &request) = 0;
    // A one-line text question; false when cancelled.
    virtual bool InputQuery(const QString &title, const QString &prompt, QString &value) = 0;
    virtual void Beep() = 0;
    // Lets the screen repaint during long work on the one thread.
    virtual void ProcessEvents() = 0;
    virtual std::unique_ptr<IInfoView> CreateInfoView() = 0;
};

// The installed implementation; a headless one that prints to standard
// error and answers "cancel" stands in until something is installed.
IUserInterface &Ui();
// Installs an implementation (not owned); nullptr restores the headless one.
void SetUi(IUserInterface *ui);
// A log that only keeps its lines and echoes them to standard error.
std::unique_ptr<IInfoView> CreateHeadlessInfoView();
