/*
 * A labelled row for entering an insurance policy: a kind picked from a combo box, plus a series
 * and a number in line edits that keep their letters upper-case. SetMode(1) fills the combo
 * entries and KindValues together, so an entry's index is also the index of its code; SelectedKind
 * and ShowPolicy convert between the two. ShowPolicy copies the held TClassPolicy into the
 * controls. ReadPolicy first normalises the typed text through a temporary TClassPolicy, then
 * copies the controls back into the held one. SetData hands the component to that policy object as
 * its connection.
 */
#include "ui/screens/applications/FrameFomsPolicyUnit.h"

#include "domain/ClassPolicyUnit.h"
#include "foundation/ColorUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// Whatever way letters come in (typed or pasted), they are capitals.
void KeepUpperCase(QLineEdit *edit)
{
    // textEdited fires only on user edits, never on setText, so rewriting the text inside the
    // handler does not call the handler again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &text) {
        const QString upper = text.toUpper();
        if (upper == text)
            return;
        // setText moves the cursor to the end, so the caret is saved first and restored
        // afterwards; without this, typing in the middle of the text would jump to the end.
        const int caret = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(caret);
    });
}

} // namespace

TFrameFomsPolicy::TFrameFomsPolicy(QWidget *parent) : TFrameBaseLabelEx(parent), m_policy(MakeObject<TClassPolicy>())
{
    SetVersion(QStringLiteral("TFrameFomsPolicy"), QStringLiteral("1.0.0.3"), QStringLiteral("20.02.2013\\11.01.2019"));
    SetLabel(this, QStringLiteral("Полис:"));

    // The cast assumes the base frame gave PanelContent a horizontal box layout; the row's widgets
    // are added to that layout.
    auto *row = static_cast<QHBoxLayout *>(PanelContent->layout());
    row->setSpacing(4);
    LabelKind = new QLabel(QStringLiteral("Тип:"), PanelContent);
    CBKind = new QComboBox(PanelContent);
    CBKind->setObjectName(QStringLiteral("CBKind"));
    CBKind->setEditable(false);
    CBKind->setMinimumContentsLength(16);
    LabelSeries = new QLabel(QStringLiteral("Серия:"), PanelContent);
    EditSeries = new QLineEdit(PanelContent);
    EditSeries->setObjectName(QStringLiteral("EditSeries"));
    EditSeries->setFixedWidth(48);
    LabelNumber = new QLabel(QStringLiteral("Номер:"), PanelContent);
    EditNumber = new QLineEdit(PanelContent);
    EditNumber->setObjectName(QStringLiteral("EditNumber"));
    EditNumber->setMinimumWidth(150);
    row->addWidget(LabelKind);
    row->addWidget(CBKind);
    row->addSpacing(6);
    row->addWidget(LabelSeries);
    row->addWidget(EditSeries);
    row->addSpacing(6);
    row->addWidget(LabelNumber);
    row->addWidget(EditNumber, 1);
    // Focus given to the frame passes to the kind box.
    setFocusProxy(CBKind);
    setFocusPolicy(Qt::StrongFocus);

    KeepUpperCase(EditSeries);
    KeepUpperCase(EditNumber);
    SetOnKeyDown(CBKind, &TFrameBase::KeyDownProcessCombo);
    SetOnKeyPress(CBKind, &TFrameBase::KeyPressProcessCombo);
    SetOnKeyDown(EditSeries, &TFrameBase::KeyDownProcess);
    SetOnKeyDown(EditNumber, &TFrameBase::KeyDownProcess);
    // Runs the only mode here, so the frame has its kinds and limits without an outside SetMode
    // call.
    SetMode(1);
}

TFrameFomsPolicy::~TFrameFomsPolicy() = default;

void TFrameFomsPolicy::SetData(TComponent *component)
{
    TFrameBaseLabelEx::SetData(component);
    m_policy->SetConnection(component);
}

void TFrameFomsPolicy::SetMode(int mode)
{
    TFrameBaseLabelEx::SetMode(mode);
    if (mode != 1)
        return;
    // Clearing first keeps a repeated SetMode(1) from doubling the entries.
    CBKind->clear();
    CBKind->addItems(
        {QString(), QStringLiteral("Старый полис"), QStringLiteral("Временное свид-во"), QStringLiteral("ЕНП")});
    // Must match the entries above one to one, for example index 0 (the empty entry) is "-1" and
    // index 3 ("ЕНП") is "3".
    KindValues = {QStringLiteral("-1"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    // Index -1 selects nothing, so SelectedKind gives an empty string rather than the "-1" of the
    // empty entry.
    CBKind->setCurrentIndex(-1);
    EditSeries->setMaxLength(3);
    EditNumber->setMaxLength(16);
    SetOnKeyPress(EditNumber, &TFrameBase::KeyPressOnlyDigits);
}

void TFrameFomsPolicy::Clear()
{
    TFrameBaseLabelEx::Clear();
    m_policy->Clear();
    CBKind->setCurrentIndex(-1);
    EditSeries->clear();
    EditNumber->clear();
}

void TFrameFomsPolicy::SetReadOnly(bool readOnly)
{
    TFrameBaseLabelEx::SetReadOnly(readOnly);
    for (QWidget *control :
         {static_cast<QWidget *>(CBKind), static_cast<QWidget *>(EditSeries), static_cast<QWidget *>(EditNumber)})
        PaintReadOnlyLook(control, readOnly, Colors::clBtnFace);
    EditSeries->setReadOnly(readOnly);
    EditNumber->setReadOnly(readOnly);
}

QString TFrameFomsPolicy::SelectedKind() const
{
    const int index = CBKind->currentIndex();
    // With nothing chosen (index -1), or an index past KindValues, the result is an empty string.
    return index >= 0 && index < KindValues.size() ? KindValues.at(index) : QString();
}

void TFrameFomsPolicy::ShowPolicy()
{
    // For example, a vpolis of " 2 " trims to "2" and is found at index 2. Both "-1" (index 0) and
    // an unknown code (index -1) fail the index > 0 test, so they leave no entry selected.
    const int index = KindValues.indexOf(m_policy->vpolis.trimmed());
    CBKind->setCurrentIndex(index > 0 ? index : -1);
    EditSeries->setText(m_policy->spolis);
    EditNumber->setText(m_policy->npolis);
}

void TFrameFomsPolicy::NormalizeInput()
{
    // A local TClassPolicy carries the controls' values through Normalize. Only its series and
    // number are written back, and only to the edits; the held policy is not touched.
    TClassPolicy input;
    input.vpolis = SelectedKind();
    input.spolis = EditSeries->text();
    input.npolis = EditNumber->text();
    input.Normalize();
    EditSeries->setText(input.spolis);
    EditNumber->setText(input.npolis);
}

void TFrameFomsPolicy::ReadPolicy()
{
    // Normalising first means the held policy gets exactly the text the edits show afterwards.
    NormalizeInput();
    m_policy->vpolis = SelectedKind();
    m_policy->spolis = EditSeries->text();
    m_policy->npolis = EditNumber->text();
}
