#pragma once

#include "foundation/UiSeamUnit.h"

#include <QElapsedTimer>
#include <QQueue>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdio>

// The user interface of the batch program: no windows and nobody to ask.
//
// Messages and the lines of information windows go to standard output, one
// line each (a text of several lines is joined into one); error and warning
// boxes and exceptions go to standard error and count as errors of the run.
// The last line of a window is held until the next one comes, so that the
// lines a window keeps rewriting ("...OK", "Обработано записей: N из M")
// are printed once, as they end up; on a terminal the held line is shown as
// it changes, with the rows done, their total and the rate, and nothing of
// the kind is written when the output is not a terminal.
//
// Questions are answered by the command: it names the questions it agrees
// to, and the file a file dialog gets. Anything else is answered "no" with
// a line on standard error and counts as an error: the run never waits.
class TBatchUi : public IUserInterface {
public:
    TBatchUi(std::FILE *out = stdout, std::FILE *err = stderr);
    ~TBatchUi() override;

    // Questions whose text starts with one of these are answered yes (or OK).
    QStringList Agreed;
    // The folder a save dialog answers with: this folder and the proposed name.
    QString SaveFolder;
    // The files open dialogs answer with, in order.
    QQueue<QString> OpenFiles;
    // While set, new information windows keep their lines until shown: the
    // start-up log, which the desktop shows only when it has something to
    // say; shown, it goes to standard error.
    bool QuietViews = false;

    // Error boxes, exceptions and unanswered questions so far.
    int ErrorCount() const { return m_errors; }

    // A line of the run's own.
    void Out(const QString &text);
    void Err(const QString &text);
    // An error of an operation that may have written it into its window
    // already: on standard error unless a line of that text was written.
    void ErrOnce(const QString &text);

    // The held line of a window, shown on a terminal with its progress.
    void ShowLive(const QString &text, qint64 done, qint64 total, double perSecond);
    bool Terminal() const { return m_terminal; }

    void ShowException(const QString &exceptionClass, const QString &text) override;
    int MessageDialog(const QString &text, const QString &title, TMsgDlgButtons buttons, TMsgDlgType kind) override;
    int ChooseFromList(const QString &text, const QString &title, const QStringList &choices, int &index,
                       TMsgDlgButtons buttons, TMsgDlgType kind) override;
    QString AskFile(const TFileDialogRequest &request) override;
    bool InputQuery(const QString &title, const QString &prompt, QString &value) override;
    void Beep() override {}
    void ProcessEvents() override {}
    std::unique_ptr<IInfoView> CreateInfoView() override;

    // Text as one line: line breaks and runs of blanks become one blank.
    static QString OneLine(const QString &text);

private:
    void Write(std::FILE *stream, const QString &text);
    void ClearLive();
    int Unanswered(const QString &what, const QString &text, int answer);

    std::FILE *m_out;
    std::FILE *m_err;
    bool m_terminal;
    bool m_liveShown = false;
    QElapsedTimer m_lastLive;
    int m_errors = 0;
    // Every line written, to either stream.
    QSet<QString> m_written;
};
