#pragma once

#include "foundation/ClassProgressUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/forms/FormBaseUnit.h"

#include <QStringList>
#include <QTextCharFormat>

class QFrame;
class QMenu;
class QProgressBar;
class QPushButton;
class QTextEdit;

// The one log-and-progress window of the program. Long operations write
// their steps into it as coloured lines and advance its bar; at the end it
// becomes a modal message the user reads and closes.
//
// Two states: while work runs it is shown without blocking the caller and
// cannot be closed (Enter, Esc and the frame's close button do nothing);
// once the work is done it waits, modal and closable, for the user, Enter
// meaning OK (when EnterIsOK) and Esc cancel. The window stays on screen
// between the two: it blocks the other windows from the start. Every change
// lets the screen repaint while LiveUpdate is on, since the work runs on the
// one thread the window lives on.
class TFormInfoView : public TFormBase, public IInfoView {
    Q_OBJECT

public:
    explicit TFormInfoView(QWidget *parent = nullptr);
    ~TFormInfoView() override;

    // --- controls, by the names the long operations use
    QFrame *PanelMemo = nullptr;
    QTextEdit *RichEditInfo = nullptr;
    QFrame *PanelButton = nullptr;
    QFrame *PanelClose = nullptr;
    QPushButton *BBCancel = nullptr;
    QFrame *PanelOK = nullptr;
    QPushButton *BBOk = nullptr;
    QFrame *PanelGauge = nullptr;
    QProgressBar *GaugeInfo = nullptr;
    QMenu *PMInfo = nullptr;
    QAction *NCopyAll = nullptr;
    QAction *NCopySelected = nullptr;
    QAction *ActionIncProgress = nullptr;

    bool CanClose = true;
    bool EnterIsOK = true;
    bool LiveUpdate = true;

    // --- the log
    void SetCaption(const QString &caption) override;
    void AddLine(const QString &text, int size = 8, TFontStyles style = 0,
                 TColor colour = Colors::clWindowText) override;
    void ReplaceLine(const QString &text, int index = -1, TFontStyles style = 0, TColor colour = Colors::clWindowText,
                     int size = 8) override;
    void DeleteLine(int index = -1) override;
    int LineCount() const override;
    QString Line(int index) const override;
    // The character format a line was written with.
    QTextCharFormat LineFormat(int index) const;

    // --- the progress bar
    void SetProgressRange(int total, int start);
    void StartProgress(int total, int start) override;
    void ShowProgress(int total, double widthFactor) override;
    void IncProgress(int n = 1) override;
    int ProgressPosition() const override;
    const TClassProgress &Progress() const { return m_progress; }

    // --- the window
    using TFormBase::ToggleControlsVisible;
    void ToggleControlsVisible(const QStringList &controls) override;
    int ShowInfo(bool modal, bool closable) override;
    void SetEnterIsOK(bool value) override { EnterIsOK = value; }
    void SetLiveUpdate(bool value) override { LiveUpdate = value; }

    void NCopyAllClick();
    void NCopySelectedClick();

public Q_SLOTS:
    void reject() override;

protected:
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;
    void closeEvent(QCloseEvent *event) override;
    void ActionOKExecute();

private:
    QTextCharFormat MakeFormat(int size, TFontStyles style, TColor colour) const;
    void CopySelection();
    void ScrollToEnd();
    void Changed();

    TClassProgress m_progress;
    // An empty document still has one (empty) block; this tells "no lines"
    // from "one empty line".
    bool m_empty = true;
};
