/*
 * Stands in for the user in tests. TScriptedUi makes itself the program's interface on
 * construction and calls SetUi(nullptr) on destruction. Each box it is asked to show is appended
 * to Shown and answered from the matching queue. Information windows are TRecordingInfoView
 * objects that write into a TInfoRecord shared with InfoViews, so a test can read what a window
 * was told after the window is gone; modal shows take their answers from InfoAnswers.
 */
#include "support/ScriptedUiUnit.h"

namespace {

// Holds the answer queue by reference, so the TScriptedUi that made it must outlive it; the record
// stays in InfoViews after the view is destroyed.
class TRecordingInfoView : public IInfoView {
public:
    TRecordingInfoView(std::shared_ptr<TInfoRecord> record, QQueue<int> &answers)
        : m_record(std::move(record)), m_answers(answers)
    {
    }

    void SetCaption(const QString &caption) override { m_record->caption = caption; }
    void AddLine(const QString &text, int size, TFontStyles style, TColor colour) override
    {
        m_record->lines.append({text, size, style, colour});
    }
    void ReplaceLine(const QString &text, int index, TFontStyles style, TColor colour, int size) override
    {
        auto &lines = m_record->lines;
        const TInfoRecord::Line line{text, size, style, colour};
        // An index out of range replaces the last line: [a, b] with index 5 becomes [a, x], and an
        // empty list gets x as its only line.
        if (index < 0 || index >= lines.size()) {
            if (!lines.isEmpty())
                lines.removeLast();
            lines.append(line);
        } else {
            lines[index] = line;
        }
    }
    void DeleteLine(int index) override
    {
        auto &lines = m_record->lines;
        if (lines.isEmpty())
            return;
        // An index out of range removes the last line instead; an empty list is left alone.
        if (index < 0 || index >= lines.size())
            lines.removeLast();
        else
            lines.removeAt(index);
    }
    int LineCount() const override { return static_cast<int>(m_record->lines.size()); }
    QString Line(int index) const override
    {
        return index >= 0 && index < m_record->lines.size() ? m_record->lines[index].text : QString();
    }
    void StartProgress(int total, int start) override
    {
        m_record->gaugeVisible = true;
        // StartProgress(0, 0) only shows the bar and keeps the range that was set before.
        if (total != 0 || start != 0)
            m_record->progress.SetRange(total, start);
        // Mirror copies total, position and bar into plain fields after every change, so tests can
        // read them directly.
        Mirror();
    }
    void ShowProgress(int total, double) override { StartProgress(total, 0); }
    void IncProgress(int n) override
    {
        m_record->progress.Inc(n, m_record->gaugeVisible);
        Mirror();
    }
    int ProgressPosition() const override { return m_record->position; }
    void ToggleControlsVisible(const QStringList &controls) override
    {
        m_record->toggled.append(controls);
        // Only a list naming PanelGauge flips the bar's visibility, which IncProgress then passes
        // on to the progress.
        if (controls.contains(QStringLiteral("PanelGauge")))
            m_record->gaugeVisible = !m_record->gaugeVisible;
    }
    int ShowInfo(bool modal, bool closable) override
    {
        m_record->shown.append({modal, closable});
        // A non-modal show takes no answer from the queue.
        if (!modal)
            return 0;
        return m_answers.isEmpty() ? mrOk : m_answers.dequeue();
    }
    void SetEnterIsOK(bool) override {}
    void SetLiveUpdate(bool) override {}

private:
    void Mirror()
    {
        m_record->total = m_record->progress.Total();
        m_record->position = m_record->progress.Position();
        m_record->bar = m_record->progress.Bar();
    }

    std::shared_ptr<TInfoRecord> m_record;
    QQueue<int> &m_answers;
};

} // namespace

QStringList TInfoRecord::Texts() const
{
    QStringList texts;
    for (const Line &l : lines)
        texts.append(l.text);
    return texts;
}

TScriptedUi::TScriptedUi() : m_previous(&Ui())
{
    SetUi(this);
}

TScriptedUi::~TScriptedUi()
{
    SetUi(nullptr);
}

QStringList TScriptedUi::ShownTexts(const QString &kind) const
{
    QStringList texts;
    for (const TShownItem &item : Shown)
        if (kind.isEmpty() || item.kind == kind)
            texts.append(item.text);
    return texts;
}

void TScriptedUi::ShowException(const QString &exceptionClass, const QString &text)
{
    // The exception class goes into title, and no answer is consumed.
    Shown.append({QStringLiteral("exception"), exceptionClass, text, mbOK, mtError, {}});
}

int TScriptedUi::MessageDialog(const QString &text, const QString &title, TMsgDlgButtons buttons, TMsgDlgType kind)
{
    Shown.append({QStringLiteral("message"), title, text, buttons, kind, {}});
    return Answers.isEmpty() ? mrCancel : Answers.dequeue();
}

int TScriptedUi::ChooseFromList(const QString &text, const QString &title, const QStringList &choices, int &index,
                                TMsgDlgButtons buttons, TMsgDlgType kind)
{
    Shown.append({QStringLiteral("choose"), title, text, buttons, kind, choices});
    // The index and the answer come from two queues consumed independently: with ChoiceIndexes
    // holding [2] and Answers empty, index becomes 2 and mrCancel is returned. With no scripted
    // index, index is 0, or -1 when choices is empty.
    index = ChoiceIndexes.isEmpty() ? (choices.isEmpty() ? -1 : 0) : ChoiceIndexes.dequeue();
    return Answers.isEmpty() ? mrCancel : Answers.dequeue();
}

QString TScriptedUi::AskFile(const TFileDialogRequest &request)
{
    // The request's folder, file name and filter are kept in text joined by '|', as in
    // "/tmp|a.csv|*.csv".
    Shown.append({QStringLiteral("file"),
                  request.title,
                  request.folder + QLatin1Char('|') + request.fileName + QLatin1Char('|') + request.filter,
                  0,
                  mtCustom,
                  {}});
    return Files.isEmpty() ? QString() : Files.dequeue();
}

bool TScriptedUi::InputQuery(const QString &title, const QString &prompt, QString &value)
{
    Shown.append({QStringLiteral("input"), title, prompt, 0, mtCustom, {}});
    // value stays as it was when no input is scripted.
    if (Inputs.isEmpty())
        return false;
    value = Inputs.dequeue();
    return true;
}

std::unique_ptr<IInfoView> TScriptedUi::CreateInfoView()
{
    auto record = std::make_shared<TInfoRecord>();
    // The record is stored before the view is made, so InfoViews[i] belongs to the i-th view
    // created.
    InfoViews.push_back(record);
    return std::make_unique<TRecordingInfoView>(record, InfoAnswers);
}
