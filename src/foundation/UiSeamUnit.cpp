/*
 * Provides a fallback user interface for running without a screen: messages go to stderr, dialogs
 * answer as declined, and the info view only keeps its lines. Ui() returns the interface passed to
 * SetUi, or the built-in headless one while none is set or after SetUi(nullptr).
 */
#include "foundation/UiSeamUnit.h"

#include <QStringList>
#include <cstdio>

namespace {

class THeadlessInfoView : public IInfoView {
public:
    void SetCaption(const QString &) override {}
    void AddLine(const QString &text, int, TFontStyles, TColor) override
    {
        m_lines.append(text);
        // Each added line is also echoed to stderr; replaced lines are kept but not printed.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    }
    void ReplaceLine(const QString &text, int index, TFontStyles, TColor, int) override
    {
        // An out-of-range index replaces the last line, or appends when there are none. With two
        // lines, index 5 overwrites the second.
        if (index < 0 || index >= m_lines.size()) {
            if (!m_lines.isEmpty())
                m_lines.removeLast();
            m_lines.append(text);
        } else {
            m_lines[index] = text;
        }
    }
    void DeleteLine(int index) override
    {
        if (m_lines.isEmpty())
            return;
        // An out-of-range index removes the last line instead.
        if (index < 0 || index >= m_lines.size())
            m_lines.removeLast();
        else
            m_lines.removeAt(index);
    }
    int LineCount() const override { return static_cast<int>(m_lines.size()); }
    // value() gives an empty string for an index out of range.
    QString Line(int index) const override { return m_lines.value(index); }
    void StartProgress(int, int) override {}
    void ShowProgress(int, double) override {}
    void IncProgress(int) override {}
    int ProgressPosition() const override { return 0; }
    void ToggleControlsVisible(const QStringList &) override {}
    // Returns mrOk, as if the user confirmed.
    int ShowInfo(bool, bool) override { return mrOk; }
    void SetEnterIsOK(bool) override {}
    void SetLiveUpdate(bool) override {}

private:
    QStringList m_lines;
};

class THeadlessUi : public IUserInterface {
public:
    void ShowException(const QString &exceptionClass, const QString &text) override
    {
        std::fprintf(stderr, "%s: %s\n", exceptionClass.toLocal8Bit().constData(),
                     text.trimmed().toLocal8Bit().constData());
    }
    int MessageDialog(const QString &text, const QString &title, TMsgDlgButtons, TMsgDlgType) override
    {
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
        // Always mrCancel, so callers see every question as declined.
        return mrCancel;
    }
    int ChooseFromList(const QString &text, const QString &title, const QStringList &, int &index,
                       TMsgDlgButtons buttons, TMsgDlgType kind) override
    {
        // No item is chosen, and the result is MessageDialog's mrCancel.
        index = -1;
        return MessageDialog(text, title, buttons, kind);
    }
    QString AskFile(const TFileDialogRequest &) override { return QString(); }
    bool InputQuery(const QString &, const QString &, QString &) override { return false; }
    void Beep() override {}
    void ProcessEvents() override {}
    std::unique_ptr<IInfoView> CreateInfoView() override { return std::make_unique<THeadlessInfoView>(); }
};

THeadlessUi g_headless;
// Not owned: SetUi only stores the pointer, so the caller must keep the interface alive while it
// is set.
IUserInterface *g_ui = nullptr;

} // namespace

std::unique_ptr<IInfoView> CreateHeadlessInfoView()
{
    // Returns a fresh headless view, independent of the interface set with SetUi.
    return std::make_unique<THeadlessInfoView>();
}

IUserInterface &Ui()
{
    return g_ui ? *g_ui : g_headless;
}

void SetUi(IUserInterface *ui)
{
    g_ui = ui;
}
