/*
 * Implements the edit frame: a caption and a frameless QLineEdit. Key-down on the edit goes to
 * EditFrameKeyDown, and key-press goes to the input kind's filter. A focus loss is caught by an
 * event filter the frame installs on the edit. Leaving for another control runs PanelEditExit,
 * which trims the text and copies it into the hint. Letter case is kept by a validator the edit
 * owns and SetCharCase swaps.
 */
#include "ui/framework/frames/FrameBaseEditUnit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QValidator>

namespace {

// Turns letters to one case as they are typed or pasted; accepts everything
// else, so the edit's own rules (length, filters) still decide.
class TCharCaseValidator : public QValidator {
public:
    // The parent passed is the line edit, which then owns the validator.
    TCharCaseValidator(TFrameBaseEdit::TEditCharCase charCase, QObject *parent)
        : QValidator(parent), m_charCase(charCase)
    {
    }

    State validate(QString &input, int &) const override
    {
        // validate rewrites the input in place and always accepts, so "abc" pasted under
        // ecUpperCase stands as "ABC" and length or filters still decide the rest.
        input = m_charCase == TFrameBaseEdit::ecUpperCase ? input.toUpper() : input.toLower();
        return Acceptable;
    }

private:
    TFrameBaseEdit::TEditCharCase m_charCase;
};

} // namespace

TFrameBaseEdit::TFrameBaseEdit(QWidget *parent) : TFrameBaseLabel(parent)
{
    SetVersion(QStringLiteral("TFrameBaseEdit"), QStringLiteral("1.0.0.8"), QStringLiteral("14.02.2011\\29.11.2012"));

    QHBoxLayout *layout = nullptr;
    PanelEdit = AddInputPanel(layout);

    EditFrame = new QLineEdit(PanelEdit);
    EditFrame->setObjectName(QStringLiteral("EditFrame"));
    EditFrame->setFrame(false);
    layout->addWidget(EditFrame);

    // Entering the frame puts the caret into its edit.
    setFocusProxy(EditFrame);
    setFocusPolicy(Qt::StrongFocus);

    // The lambda goes through the virtual call, so a descendant's override of EditFrameKeyDown is
    // reached.
    SetOnKeyDown(EditFrame, TKeyDownHandler([this](QWidget *sender, int &key, Qt::KeyboardModifiers shift) {
                     EditFrameKeyDown(sender, key, shift);
                 }));
    // The filter is what lets the frame see the edit's focus-out.
    EditFrame->installEventFilter(this);
    SetEditable(true);
}

void TFrameBaseEdit::SetEditable(bool editable)
{
    Editable = editable;
    EditFrame->setReadOnly(!editable);
    const QPalette system = QApplication::palette(EditFrame);
    PaintControl(EditFrame, system.color(editable ? QPalette::Base : QPalette::ToolTipBase));
}

void TFrameBaseEdit::SetText(const QString &text)
{
    EditFrame->setText(text);
}

QString TFrameBaseEdit::Text() const
{
    return EditFrame->text();
}

bool TFrameBaseEdit::IsEmpty() const
{
    return EditFrame->text().isEmpty();
}

void TFrameBaseEdit::SetCharCase(TEditCharCase charCase)
{
    m_charCase = charCase;
    // The old validator is kept until the new one is set, so the edit never points at a deleted
    // one; ecNormal leaves no validator at all.
    const QValidator *old = EditFrame->validator();
    EditFrame->setValidator(charCase == ecNormal ? nullptr : new TCharCaseValidator(charCase, EditFrame));
    delete old;
    // The validator only acts on later typing, so text already present is converted once here:
    // "Abc" becomes "abc" under ecLowerCase.
    if (charCase != ecNormal)
        EditFrame->setText(charCase == ecUpperCase ? EditFrame->text().toUpper() : EditFrame->text().toLower());
}

void TFrameBaseEdit::SetReadOnlyLook(bool readOnly, TColor colour)
{
    TFrameBase::SetReadOnly(readOnly);
    PaintReadOnlyLook(EditFrame, readOnly, colour);
}

void TFrameBaseEdit::SetInputKind(const QString &kind)
{
    TFrameBase::SetInputKind(kind);
    // The kind's filter is passed as it is, even when there is none; unlike the combo, the edit
    // has no key-press handler of its own to fall back on.
    SetOnKeyPress(EditFrame, FilterOfKind(InputKind));
}

void TFrameBaseEdit::Clear()
{
    EditFrame->clear();
}

void TFrameBaseEdit::UpdateView()
{
    if (TrimOnExit) {
        const QString trimmed = EditFrame->text().trimmed();
        // setText is skipped when nothing changed, because it would move the caret and drop the
        // undo history.
        if (trimmed != EditFrame->text())
            EditFrame->setText(trimmed);
    }
    // The hint follows the text even when TrimOnExit is off.
    EditFrame->setToolTip(EditFrame->text());
}

void TFrameBaseEdit::EditFrameKeyDown(QWidget *sender, int &key, Qt::KeyboardModifiers shift)
{
    // With EnterMoves off, Enter and the arrows stay with the line edit.
    if (EnterMoves)
        KeyDownProcess(sender, key, shift);
}

void TFrameBaseEdit::PanelEditExit()
{
    // What the base view does, whatever a descendant's view does more.
    TFrameBaseEdit::UpdateView();
}

bool TFrameBaseEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditFrame && event->type() == QEvent::FocusOut) {
        // Leaving the edit for another control, not for another window or
        // a popup: the user may come back and go on typing.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        // A window switch or a popup such as the context menu does not count as leaving, so a
        // half-typed value is not trimmed mid-edit.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            PanelEditExit();
    }
    // The base filter still sees every event, and its answer is returned, so the focus-out is not
    // swallowed here.
    return TFrameBaseLabel::eventFilter(watched, event);
}

void TFrameBaseEdit::Assign(const TFrameBase *source)
{
    TFrameBaseLabel::Assign(source);
    const auto *other = qobject_cast<const TFrameBaseEdit *>(source);
    if (!other || other == this || AssignSkipped(QStringLiteral("TFrameBaseEdit")))
        return;
    TrimOnExit = other->TrimOnExit;
    EnterMoves = other->EnterMoves;
    SetEditable(other->Editable);
    SetInputKind(other->InputKind);
    SetCharCase(other->m_charCase);
    // Max length is copied before the text, so setText truncates the copied text to it.
    EditFrame->setMaxLength(other->EditFrame->maxLength());
    SetText(other->Text());
}
