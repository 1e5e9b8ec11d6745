/*
 * Implements the batch user interface: TBatchUi writes each message as one line to standard output
 * or error, counts the error-kind ones, and answers dialogs from Agreed, SaveFolder and OpenFiles
 * or refuses them. TBatchInfoView stands in for an information window, keeping its lines and
 * printing each finished line once, and drives the terminal's live line through ShowLive. Every
 * write first clears the live line, so a permanent line never lands after a half-drawn one. Each
 * line written is remembered, so ErrOnce can skip repeats.
 */
#include "app/BatchUiUnit.h"

#include <QDir>

#include <unistd.h>

namespace {

// How often a terminal's live line may change: often enough to see it move,
// seldom enough to cost nothing beside the work.
constexpr qint64 kLiveIntervalMs = 200;

// A view works in one of two modes: not quiet, it prints each last line to standard output when
// the next line arrives or the view is shown or destroyed; quiet, it keeps all lines and prints
// the non-blank unprinted ones to standard error only when shown.
class TBatchInfoView : public IInfoView {
public:
    TBatchInfoView(TBatchUi &ui, bool quiet) : m_ui(ui), m_quiet(quiet) {}
    ~TBatchInfoView() override
    {
        // Lines of a quiet view that was never shown are dropped with it.
        if (!m_quiet)
            FlushHeld();
    }

    void SetCaption(const QString &) override {}

    void AddLine(const QString &text, int, TFontStyles, TColor) override
    {
        if (!m_quiet)
            FlushHeld();
        m_lines.append(text);
        m_held = !m_quiet;
        Live();
    }

    void ReplaceLine(const QString &text, int index, TFontStyles, TColor, int) override
    {
        if (m_lines.isEmpty())
            return;
        const qsizetype last = m_lines.size() - 1;
        const qsizetype at = index < 0 || index > last ? last : index;
        m_lines[at] = text;
        // Only a change to the last line redraws the live line.
        if (at == last)
            Live();
        // A line already printed stays as it was printed.
    }

    void DeleteLine(int index) override
    {
        if (m_lines.isEmpty())
            return;
        const qsizetype last = m_lines.size() - 1;
        const qsizetype at = index < 0 || index > last ? last : index;
        m_lines.removeAt(at);
        // Deleting the held last line drops it unprinted.
        if (at == last && m_held)
            m_held = false; // never printed, and now never will be
        // The mark is clamped so that a later ShowInfo starts inside the list: with 5 lines all
        // printed, one deleted, the mark becomes 4.
        if (m_printed > m_lines.size())
            m_printed = m_lines.size();
    }

    int LineCount() const override { return static_cast<int>(m_lines.size()); }
    QString Line(int index) const override { return m_lines.value(index); }

    void StartProgress(int total, int start) override
    {
        m_total = total;
        m_position = start;
        m_clock.start();
        Live();
    }
    void ShowProgress(int total, double) override
    {
        // The fraction is ignored; the clock is started only if StartProgress has not started it.
        m_total = total;
        if (!m_clock.isValid())
            m_clock.start();
        Live();
    }
    void IncProgress(int n) override
    {
        m_position += n;
        Live();
    }
    int ProgressPosition() const override { return static_cast<int>(m_position); }

    void ToggleControlsVisible(const QStringList &) override {}

    // Shown: whatever is held is written now. A modal window is answered
    // with OK: the command line itself was the user's consent.
    int ShowInfo(bool modal, bool) override
    {
        if (m_quiet) {
            // Starting at m_printed, a second ShowInfo prints only the lines added since the
            // first.
            for (qsizetype i = m_printed; i < m_lines.size(); ++i)
                if (!m_lines.at(i).trimmed().isEmpty())
                    m_ui.Err(m_lines.at(i));
            m_printed = m_lines.size();
        } else {
            FlushHeld();
        }
        // A modeless view returns 0.
        return modal ? mrOk : 0;
    }

    void SetEnterIsOK(bool) override {}
    void SetLiveUpdate(bool) override {}

private:
    // Only the last line is printed: each earlier line was printed when a later one arrived, so
    // marking all of them printed is exact.
    void FlushHeld()
    {
        if (!m_held)
            return;
        m_held = false;
        m_printed = m_lines.size();
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_ui.Out(m_lines.last());
    }

    void Live()
    {
        if (!m_held || !m_ui.Terminal() || m_lines.isEmpty())
            return;
        // The rate is position over elapsed seconds: 500 rows after 2.5 s shows 200 per second;
        // with no time elapsed it is 0.
        const double seconds = m_clock.isValid() ? m_clock.elapsed() / 1000.0 : 0.0;
        m_ui.ShowLive(m_lines.last(), m_position, m_total, seconds > 0 ? m_position / seconds : 0.0);
    }

    TBatchUi &m_ui;
    const bool m_quiet;
    QStringList m_lines;
    // The last line is still to be printed.
    bool m_held = false;
    // Lines before this one were printed (or, held, are past printing).
    qsizetype m_printed = 0;
    qint64 m_total = 0;
    qint64 m_position = 0;
    QElapsedTimer m_clock;
};

bool IsQuestion(TMsgDlgButtons buttons)
{
    // A box with one button only tells; with more it asks.
    int count = 0;
    // Counts the set button bits from the lowest up to mbYesToAll's: Yes plus No gives 2, a
    // question; OK alone gives 1.
    for (unsigned bit = 1; bit <= mbYesToAll; bit <<= 1)
        if (buttons & bit)
            ++count;
    return count > 1;
}

} // namespace

// Only the output stream is tested, since the live line is drawn there.
TBatchUi::TBatchUi(std::FILE *out, std::FILE *err) : m_out(out), m_err(err), m_terminal(::isatty(::fileno(out)) == 1) {}

TBatchUi::~TBatchUi()
{
    // Erasing a live line still shown leaves the terminal on a clean line at exit.
    ClearLive();
}

QString TBatchUi::OneLine(const QString &text)
{
    return text.simplified();
}

void TBatchUi::Write(std::FILE *stream, const QString &text)
{
    const QString line = OneLine(text);
    // Text that is blank once simplified is neither written nor remembered.
    if (line.isEmpty())
        return;
    ClearLive();
    std::fputs(line.toUtf8().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
    // Lines are remembered in their one-line form from both streams, so ErrOnce also skips a text
    // already printed on standard output.
    m_written.insert(line);
}

void TBatchUi::ErrOnce(const QString &text)
{
    if (!m_written.contains(OneLine(text)))
        Err(text);
}

void TBatchUi::Out(const QString &text)
{
    Write(m_out, text);
}

void TBatchUi::Err(const QString &text)
{
    Write(m_err, text);
}

void TBatchUi::ClearLive()
{
    if (!m_liveShown)
        return;
    // A carriage return and the ANSI erase-to-end-of-line sequence wipe the live line in place.
    std::fputs("\r\033[K", m_out);
    std::fflush(m_out);
    m_liveShown = false;
}

void TBatchUi::ShowLive(const QString &text, qint64 done, qint64 total, double perSecond)
{
    if (!m_terminal)
        return;
    // Once a live line is shown, redraws are limited to one per interval; the first is always
    // drawn.
    if (m_liveShown && m_lastLive.isValid() && m_lastLive.elapsed() < kLiveIntervalMs)
        return;
    m_lastLive.start();
    QString line = OneLine(text);
    // Only work under way has a count worth showing.
    if (done > 0 && done < total)
        line += QStringLiteral(" [%1 из %2, %3 в секунду]").arg(done).arg(total).arg(qRound64(perSecond));
    std::fputs("\r\033[K", m_out);
    std::fputs(line.toUtf8().constData(), m_out);
    std::fflush(m_out);
    m_liveShown = true;
}

int TBatchUi::Unanswered(const QString &what, const QString &text, int answer)
{
    // Every refusal counts as an error, so the command's Status reports failure.
    ++m_errors;
    Err(QStringLiteral("Команда не отвечает на ") + what + QStringLiteral(": ") + text);
    return answer;
}

void TBatchUi::ShowException(const QString &exceptionClass, const QString &text)
{
    ++m_errors;
    Err(exceptionClass + QStringLiteral(": ") + text);
}

int TBatchUi::MessageDialog(const QString &text, const QString &, TMsgDlgButtons buttons, TMsgDlgType kind)
{
    if (IsQuestion(buttons)) {
        for (const QString &start : std::as_const(Agreed))
            if (text.startsWith(start)) {
                // The agreed question is echoed to standard output and answered Yes when the box
                // has Yes, otherwise OK.
                Out(text);
                return (buttons & mbYes) ? mrYes : mrOk;
            }
        // A refused question gets No when the box offers it, otherwise Cancel.
        return Unanswered(QStringLiteral("вопрос"), text, (buttons & mbNo) ? mrNo : mrCancel);
    }
    if (kind == mtError || kind == mtWarning) {
        ++m_errors;
        Err(text);
    } else {
        Out(text);
    }
    // A box that only tells returns OK when it has OK, otherwise Yes, otherwise Cancel.
    if (buttons & mbOK)
        return mrOk;
    return (buttons & mbYes) ? mrYes : mrCancel;
}

int TBatchUi::ChooseFromList(const QString &text, const QString &, const QStringList &, int &index, TMsgDlgButtons,
                             TMsgDlgType)
{
    index = -1;
    return Unanswered(QStringLiteral("выбор из списка"), text, mrCancel);
}

QString TBatchUi::AskFile(const TFileDialogRequest &request)
{
    // A save dialog gets the proposed name inside SaveFolder; an open dialog takes the next queued
    // file, resolved against the current directory. Anything else is refused with an empty answer.
    if (request.kind == TFileDialogRequest::SaveFile && !SaveFolder.isEmpty() && !request.fileName.isEmpty())
        return QDir(SaveFolder).absoluteFilePath(request.fileName);
    if (request.kind == TFileDialogRequest::OpenFile && !OpenFiles.isEmpty())
        return QDir::current().absoluteFilePath(OpenFiles.dequeue());
    Unanswered(QStringLiteral("выбор файла"), request.title.isEmpty() ? request.fileName : request.title, 0);
    return QString();
}

bool TBatchUi::InputQuery(const QString &title, const QString &prompt, QString &)
{
    Unanswered(QStringLiteral("вопрос"), title + QStringLiteral(" ") + prompt, 0);
    return false;
}

std::unique_ptr<IInfoView> TBatchUi::CreateInfoView()
{
    // The mode is fixed when the view is made, so changing QuietViews later leaves views already
    // made as they were.
    return std::make_unique<TBatchInfoView>(*this, QuietViews);
}
