/*
 * Implements the log-and-progress window as a read-only rich-text view and a progress bar. Each
 * line of the log is one paragraph of the view, written with its own character format. AddLine,
 * ReplaceLine and DeleteLine keep the m_empty flag in step with the document, so LineCount reads
 * zero before the first line. Each of them ends in Changed, which pumps the event loop while
 * LiveUpdate is on. ShowInfo chooses the modality and sets CanClose, and FormKeyDown, the Cancel
 * button, ActionOKExecute, reject and closeEvent all check CanClose before closing. The progress
 * numbers live in m_progress; the bar shows its scaled Bar value in place of the OK and Cancel
 * buttons while work runs.
 */
#include "ui/framework/forms/FormInfoViewUnit.h"

#include "ui/framework/ColorMapUnit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// A line of the log is one paragraph; line breaks inside a message stay
// soft breaks of that paragraph, so a message added as one line is replaced
// or deleted as one.
QString ToParagraph(QString text)
{
    // "\r\n" is replaced before the single characters; otherwise it would become two separators
    // and leave an empty soft line.
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    return text;
}

QString FromParagraph(QString text)
{
    // A message given with "\n" alone comes back from Line with "\r\n", since every soft break
    // maps to that pair.
    text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
    return text;
}

QString PlainText(QString text)
{
    // Soft breaks and paragraph breaks both reach the clipboard as plain newlines.
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

QFrame *Panel(const QString &name, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(name);
    return panel;
}

bool IsEnter(int key)
{
    // Both the main Return key and the keypad Enter count.
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

TFormInfoView::TFormInfoView(QWidget *parent) : TFormBase(parent)
{
    SetVersion(QStringLiteral("TFormInfoView"), QStringLiteral("1.0.0.12"), QStringLiteral("27.08.2018\\27.08.2018"));
    setObjectName(QStringLiteral("FormInfoView"));
    setWindowTitle(QStringLiteral("Информация"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    resize(560, 380);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    PanelMemo = Panel(QStringLiteral("PanelMemo"), this);
    auto *memoLayout = new QVBoxLayout(PanelMemo);
    memoLayout->setContentsMargins(4, 4, 4, 0);
    RichEditInfo = new QTextEdit(PanelMemo);
    RichEditInfo->setObjectName(QStringLiteral("RichEditInfo"));
    RichEditInfo->setReadOnly(true);
    RichEditInfo->setUndoRedoEnabled(false);
    RichEditInfo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The palette is set before the first line, so any line coloured through this palette takes
    // these colours.
    RichEditInfo->setLineWrapMode(QTextEdit::WidgetWidth);
    // The info-tip colours; the window-text colour of the lines is this
    // palette's text colour, readable on that background in any theme.
    QPalette palette = RichEditInfo->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    RichEditInfo->setPalette(palette);
    memoLayout->addWidget(RichEditInfo);
    root->addWidget(PanelMemo, 1);

    PanelButton = Panel(QStringLiteral("PanelButton"), this);
    auto *buttons = new QHBoxLayout(PanelButton);
    buttons->setContentsMargins(4, 4, 4, 4);
    buttons->setSpacing(4);

    PanelGauge = Panel(QStringLiteral("PanelGauge"), PanelButton);
    auto *gaugeLayout = new QHBoxLayout(PanelGauge);
    gaugeLayout->setContentsMargins(0, 0, 0, 0);
    GaugeInfo = new QProgressBar(PanelGauge);
    GaugeInfo->setObjectName(QStringLiteral("GaugeInfo"));
    // The bar's range is always 0..BarMax; the real total lives in m_progress, which maps its
    // position onto that scale.
    GaugeInfo->setRange(0, TClassProgress::BarMax);
    GaugeInfo->setValue(0);
    GaugeInfo->setFormat(QStringLiteral("%p%"));
    gaugeLayout->addWidget(GaugeInfo);
    buttons->addWidget(PanelGauge, 1);
    buttons->addStretch(0);
    // The gauge stays hidden until StartProgress, which swaps it in for the OK and Cancel panels.
    PanelGauge->hide();

    PanelOK = Panel(QStringLiteral("PanelOK"), PanelButton);
    auto *okLayout = new QHBoxLayout(PanelOK);
    okLayout->setContentsMargins(0, 0, 0, 0);
    BBOk = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK (F9)"), PanelOK);
    BBOk->setObjectName(QStringLiteral("BBOk"));
    // With auto-default off no button becomes the default one, so Enter is left to FormKeyDown and
    // EnterIsOK.
    BBOk->setAutoDefault(false);
    BBOk->setMinimumWidth(100);
    okLayout->addWidget(BBOk);
    PanelOK->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    buttons->addWidget(PanelOK);

    PanelClose = Panel(QStringLiteral("PanelClose"), PanelButton);
    auto *closeLayout = new QHBoxLayout(PanelClose);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    BBCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("Отмена (Esc)"),
                               PanelClose);
    BBCancel->setObjectName(QStringLiteral("BBCancel"));
    BBCancel->setAutoDefault(false);
    BBCancel->setMinimumWidth(100);
    closeLayout->addWidget(BBCancel);
    PanelClose->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    buttons->addWidget(PanelClose);
    root->addWidget(PanelButton);

    PMInfo = new QMenu(this);
    PMInfo->setObjectName(QStringLiteral("PMInfo"));
    NCopyAll = PMInfo->addAction(QStringLiteral("Копировать все"));
    NCopyAll->setObjectName(QStringLiteral("NCopyAll"));
    NCopySelected = PMInfo->addAction(QStringLiteral("Копировать выделенное"));
    NCopySelected->setObjectName(QStringLiteral("NCopySelected"));
    connect(NCopyAll, &QAction::triggered, this, [this] { NCopyAllClick(); });
    connect(NCopySelected, &QAction::triggered, this, [this] { NCopySelectedClick(); });
    RichEditInfo->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in viewport coordinates, so it is mapped from the viewport, not from
    // the edit itself.
    connect(RichEditInfo, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PMInfo->popup(RichEditInfo->viewport()->mapToGlobal(pos)); });

    ActionIncProgress = new QAction(this);
    ActionIncProgress->setObjectName(QStringLiteral("ActionIncProgress"));
    connect(ActionIncProgress, &QAction::triggered, this, [this] { IncProgress(1); });
    addAction(ActionIncProgress);

    // The base leaves ActionOK disabled; here it is enabled, and the OK button triggers it, so F9
    // and the button take the same path through ActionOKExecute.
    ActionOK->setEnabled(true);
    connect(ActionOK, &QAction::triggered, this, [this] { ActionOKExecute(); });
    connect(BBOk, &QPushButton::clicked, ActionOK, &QAction::trigger);
    connect(BBCancel, &QPushButton::clicked, this, [this] {
        // Cancel does nothing while the work runs.
        if (CanClose)
            SetModalResult(mrCancel);
    });

    CanClose = true;
    EnterIsOK = true;
    LiveUpdate = true;
    // Gives the bar a range of 100 starting at 0, so IncProgress has a scale even before
    // StartProgress sets one.
    SetProgressRange(100, 0);
}

TFormInfoView::~TFormInfoView() = default;

void TFormInfoView::SetCaption(const QString &caption)
{
    setWindowTitle(caption);
}

QTextCharFormat TFormInfoView::MakeFormat(int size, TFontStyles style, TColor colour) const
{
    QTextCharFormat format;
    // A size of 0 or less keeps the document's font size.
    if (size > 0)
        format.setFontPointSize(size);
    format.setFontWeight(style & fsBold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(style & fsItalic);
    format.setFontUnderline(style & fsUnderline);
    format.setFontStrikeOut(style & fsStrikeOut);
    format.setForeground(ColorToQColor(colour, RichEditInfo->palette()));
    return format;
}

void TFormInfoView::AddLine(const QString &text, int size, TFontStyles style, TColor colour)
{
    const QTextCharFormat format = MakeFormat(size, style, colour);
    QTextCursor cursor(RichEditInfo->document());
    cursor.movePosition(QTextCursor::End);
    // An empty document still holds one block; the first line goes into it rather than after it,
    // or the log would open with a blank line. The block format is set too, so an empty text still
    // carries the format that LineFormat reads.
    if (m_empty)
        cursor.setBlockCharFormat(format);
    else
        cursor.insertBlock(QTextBlockFormat(), format);
    // Example: "a\r\nb" becomes one paragraph with a soft break, so it counts as one line for
    // ReplaceLine and DeleteLine.
    cursor.insertText(ToParagraph(text), format);
    m_empty = false;
    ScrollToEnd();
    Changed();
}

void TFormInfoView::ReplaceLine(const QString &text, int index, TFontStyles style, TColor colour, int size)
{
    // On an empty log a replace becomes an add. The size argument comes last here but second in
    // AddLine.
    if (m_empty) {
        AddLine(text, size, style, colour);
        return;
    }
    const int count = LineCount();
    // An out-of-range index, the default -1 included, means the last line: with 3 lines, index 7
    // or -1 becomes 2.
    if (index < 0 || index >= count)
        index = count - 1;
    const QTextBlock block = RichEditInfo->document()->findBlockByNumber(index);
    const QTextCharFormat format = MakeFormat(size, style, colour);
    QTextCursor cursor(RichEditInfo->document());
    cursor.setPosition(block.position());
    // The selection stops before the block's closing separator, so only the text is replaced and
    // the paragraph stays.
    cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    cursor.setBlockCharFormat(format);
    cursor.insertText(ToParagraph(text), format);
    Changed();
}

void TFormInfoView::DeleteLine(int index)
{
    if (m_empty)
        return;
    const int count = LineCount();
    if (index < 0 || index >= count)
        index = count - 1;
    QTextDocument *document = RichEditInfo->document();
    // Removing the only line clears the document back to its one empty block, and m_empty tells
    // the next AddLine to reuse it.
    if (count == 1) {
        document->clear();
        m_empty = true;
    } else {
        const QTextBlock block = document->findBlockByNumber(index);
        QTextCursor cursor(document);
        // With lines A, B and C, deleting C removes the separator after B together with C.
        // Deleting A or B removes that line and the separator after it, so no empty paragraph is
        // left behind.
        if (index == count - 1) {
            // The last line goes with the break before it.
            const QTextBlock previous = block.previous();
            cursor.setPosition(previous.position() + previous.length() - 1);
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
        } else {
            cursor.setPosition(block.position());
            cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
        }
        cursor.removeSelectedText();
    }
    Changed();
}

int TFormInfoView::LineCount() const
{
    // An empty document's blockCount is 1; m_empty turns that into 0.
    return m_empty ? 0 : RichEditInfo->document()->blockCount();
}

QString TFormInfoView::Line(int index) const
{
    if (index < 0 || index >= LineCount())
        return QString();
    // Gives an empty string for an index out of range.
    return FromParagraph(RichEditInfo->document()->findBlockByNumber(index).text());
}

QTextCharFormat TFormInfoView::LineFormat(int index) const
{
    if (index < 0 || index >= LineCount())
        return QTextCharFormat();
    const QTextBlock block = RichEditInfo->document()->findBlockByNumber(index);
    // The format of the first character, or of the empty line itself.
    QTextCursor cursor(block);
    // For a line with text the cursor moves past its first character, and charFormat reads that
    // character's format. An empty line has no characters, so its block char format, set by
    // AddLine or ReplaceLine, is returned.
    if (block.length() > 1)
        cursor.movePosition(QTextCursor::NextCharacter);
    return block.length() > 1 ? cursor.charFormat() : block.charFormat();
}

void TFormInfoView::SetProgressRange(int total, int start)
{
    m_progress.SetRange(total, start);
    // The bar's value is set from m_progress.Bar(), the position already scaled to BarMax.
    GaugeInfo->setRange(0, TClassProgress::BarMax);
    GaugeInfo->setValue(m_progress.Bar());
}

void TFormInfoView::StartProgress(int total, int start)
{
    // The gauge takes the place of OK and Cancel while work runs.
    PanelGauge->show();
    PanelOK->hide();
    PanelClose->hide();
    // A total and start both 0 keep the range set earlier: StartProgress(0, 0) after
    // SetProgressRange(500, 0) keeps 500.
    if (total != 0 || start != 0)
        SetProgressRange(total, start);
}

void TFormInfoView::ShowProgress(int total, double widthFactor)
{
    StartProgress(total, 0);
    // Example: a width of 560 and a factor of 1.5 give 840, the fraction cut off.
    resize(static_cast<int>(width() * widthFactor), height());
    // Non-modal and not closable, which ShowInfo maps to application-modal without blocking the
    // caller.
    ShowInfo(false, false);
}

void TFormInfoView::IncProgress(int n)
{
    // The gauge's visibility is passed to Inc. The bar and the event pump run only when Inc
    // returns true.
    if (!m_progress.Inc(n, !PanelGauge->isHidden()))
        return;
    GaugeInfo->setValue(m_progress.Bar());
    Changed();
}

int TFormInfoView::ProgressPosition() const
{
    return m_progress.Position();
}

void TFormInfoView::ToggleControlsVisible(const QStringList &controls)
{
    QList<QWidget *> widgets;
    // Names are matched by object name among all children; a name with no matching widget is
    // skipped, e.g. "PanelGauge" resolves to the gauge panel.
    for (const QString &name : controls)
        if (QWidget *widget = findChild<QWidget *>(name))
            widgets.append(widget);
    TFormBase::ToggleControlsVisible(widgets);
}

int TFormInfoView::ShowInfo(bool modal, bool closable)
{
    // Shown once, in the mode it ends in. A window hidden and shown again
    // at once may stay unmapped under a window manager, and the program
    // would then wait for a window nobody can see. So work in progress shows
    // the window modal already (it blocks the other windows, never the
    // caller), and the end of the work keeps it on screen and waits for the
    // user. Only a change of mode hides it first.
    const Qt::WindowModality mode = modal || !closable ? Qt::ApplicationModal : Qt::NonModal;
    // Modality cannot change on a visible window, so the window is hidden only when the mode
    // differs.
    if (isVisible() && windowModality() != mode)
        hide();
    if (!isVisible())
        setWindowModality(mode);
    CanClose = closable;
    if (modal)
        return exec();
    show();
    Changed();
    return 0;
}

void TFormInfoView::FormKeyDown(int &key, Qt::KeyboardModifiers)
{
    // Only Enter and Esc concern this window; other keys pass on to the focused control.
    if (!IsEnter(key) && key != Qt::Key_Escape)
        return;
    if (!CanClose) {
        // The work is still running.
        key = 0;
        return;
    }
    if (key == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        key = 0;
    } else if (EnterIsOK) {
        SetModalResult(mrOk);
        key = 0;
    }
}

void TFormInfoView::ActionOKExecute()
{
    // Only closes when the OK panel is visible, that is, not while the gauge replaces it.
    if (CanClose && !PanelOK->isHidden())
        SetModalResult(mrOk);
}

void TFormInfoView::reject()
{
    // Closing by the frame is ignored while the work runs.
    if (CanClose)
        TFormBase::reject();
}

void TFormInfoView::closeEvent(QCloseEvent *event)
{
    if (!CanClose) {
        event->ignore();
        return;
    }
    TFormBase::closeEvent(event);
}

void TFormInfoView::CopySelection()
{
    const QString text = PlainText(RichEditInfo->textCursor().selection().toPlainText());
    // An empty selection leaves the clipboard as it was.
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TFormInfoView::NCopyAllClick()
{
    RichEditInfo->selectAll();
    CopySelection();
    QTextCursor cursor = RichEditInfo->textCursor();
    // The selection is dropped again, since a selection left behind would stop ScrollToEnd from
    // following new lines.
    cursor.clearSelection();
    RichEditInfo->setTextCursor(cursor);
}

void TFormInfoView::NCopySelectedClick()
{
    CopySelection();
}

void TFormInfoView::ScrollToEnd()
{
    // Leaves the view alone while the user holds a selection in it.
    if (RichEditInfo->textCursor().hasSelection())
        return;
    // Moving the cursor to the end is what lets ensureCursorVisible scroll there.
    RichEditInfo->moveCursor(QTextCursor::End);
    RichEditInfo->ensureCursorVisible();
}

void TFormInfoView::Changed()
{
    if (LiveUpdate)
        QCoreApplication::processEvents();
}
