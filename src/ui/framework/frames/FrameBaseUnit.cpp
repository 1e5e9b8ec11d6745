/*
 * Base frame behaviour. The constructor registers the class version and owns a helper function
 * object. AfterConstruction runs once, called directly or from the first showEvent, to name the
 * frame and report a missing version record. The frame keeps the read-only flag, the context
 * pointer, the mode and the input kind, and it paints and restores a read-only look on an input
 * control. Key handling is forwarded to TKeyEvents, with FilterOfKind mapping an upper-case kind
 * to a key-press filter method.
 */
#include "ui/framework/frames/FrameBaseUnit.h"

#include "foundation/ClassBaseOneUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/ColorMapUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QShowEvent>
#include <QStringList>

#include <utility>

TFrameBase::TFrameBase(QWidget *parent) : QFrame(parent), m_functions(std::make_unique<TClassBaseFunction>())
{
    SetVersion(QStringLiteral("TFrameBase"), QStringLiteral("1.0.0.9"), QStringLiteral("14.02.2011\\21.11.2012"));
}

TFrameBase::~TFrameBase() = default;

QString TFrameBase::ClassName() const
{
    // typeid on *this yields the most derived type once construction is complete. Called from a
    // constructor, it yields the class being built.
    return QvClassNameOf(typeid(*this));
}

void TFrameBase::AfterConstruction()
{
    // The flag makes the check run once, so a frame made by MakeObject and later shown does not
    // get the error box twice.
    if (m_versionChecked)
        return;
    m_versionChecked = true;
    if (objectName().isEmpty())
        setObjectName(DesignerNameOf(ClassName()));
    // The lookup uses the most derived class name. A non-empty text means no record was found; it
    // is shown, and the frame carries on.
    const QString missing = MissingRecordText(QStringLiteral("Класс"), ClassName());
    if (!missing.isEmpty())
        ShowFrameError(missing);
}

void TFrameBase::showEvent(QShowEvent *event)
{
    AfterConstruction();
    QFrame::showEvent(event);
}

void TFrameBase::SetData(TComponent *component)
{
    m_data = component;
}

TComponent *TFrameBase::GetData() const
{
    return m_data;
}

void TFrameBase::SetMode(int mode)
{
    Mode = mode;
}

void TFrameBase::SetInputKind(const QString &kind)
{
    // For example, " number " becomes "NUMBER", the form FilterOfKind compares against.
    InputKind = kind.trimmed().toUpper();
}

void TFrameBase::StoreCaptionColor() {}

void TFrameBase::Clear() {}

void TFrameBase::SetReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Disabling the frame also disables every child control in it.
    setEnabled(!readOnly);
}

void TFrameBase::Assign(const TFrameBase *source)
{
    // A null source, the frame itself, or an excluded class copies nothing here. Each descendant's
    // Assign still calls this first and then makes its own checks.
    if (!source || source == this || AssignSkipped(QStringLiteral("TFrameBase")))
        return;
    AllowedChars = source->AllowedChars;
    SetData(source->GetData());
}

void TFrameBase::PaintControl(QWidget *control, const QColor &colour)
{
    if (!control)
        return;
    QPalette palette = control->palette();
    palette.setColor(QPalette::Base, colour);
    // A pick-only list draws its face with the button colour.
    if (qobject_cast<QComboBox *>(control))
        palette.setColor(QPalette::Button, colour);
    control->setPalette(palette);
}

void TFrameBase::PaintReadOnlyLook(QWidget *control, bool readOnly, TColor colour)
{
    if (!control)
        return;
    QPalette palette = control->palette();
    if (readOnly) {
        // Only the first call remembers: a second one would take the
        // read-only colour for the control's own.
        if (!m_lookApplied) {
            SavedColor = palette.color(QPalette::Active, QPalette::Base);
            m_savedPalette = palette;
            m_lookApplied = true;
        }
        // System colours as the system has them: the control's own palette
        // already carries the frame's painting.
        PaintControl(control, ColorToQColor(colour, QApplication::palette(control)));
        palette = control->palette();
        // SetReadOnly disables the frame, so the active text colours are copied into the disabled
        // group to keep the text drawn as before.
        palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
        palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                         palette.color(QPalette::Active, QPalette::ButtonText));
        control->setPalette(palette);
        return;
    }
    // Becoming writable without an earlier read-only look leaves the palette alone, since nothing
    // was saved to restore.
    if (!m_lookApplied)
        return;
    m_lookApplied = false;
    PaintControl(control, SavedColor);
    palette = control->palette();
    // Only the disabled text roles come from the saved palette; the background comes back through
    // SavedColor.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, m_savedPalette.color(QPalette::Disabled, role));
    control->setPalette(palette);
}

bool TFrameBase::AssignSkipped(const QString &className) const
{
    // Example: "TFrameBaseLabel| TFrameBaseSelect|" splits into two trimmed names, so
    // "tframebaseselect" matches case-insensitively. An empty AssignExclude skips nothing.
    const QStringList names = AssignExclude.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &name : names)
        if (name.trimmed().compare(className, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void TFrameBase::ShowFrameError(const QString &text)
{
    Ui().ShowException(QStringLiteral("EFrameBaseException"), QStringLiteral("\r\n") + text);
}

void TFrameBase::FocusNextControl()
{
    TKeyEvents::FocusNext(this);
}

void TFrameBase::FocusPrevControl()
{
    TKeyEvents::FocusPrev(this);
}

// --- key handlers ------------------------------------------------------

void TFrameBase::SetOnKeyDown(QWidget *control, TKeyDownHandler handler)
{
    TKeyEvents::SetOnKeyDown(control, std::move(handler));
}

void TFrameBase::SetOnKeyPress(QWidget *control, TKeyPressHandler handler)
{
    TKeyEvents::SetOnKeyPress(control, std::move(handler));
}

void TFrameBase::SetOnKeyDown(QWidget *control, TKeyDownMethod method)
{
    TKeyEvents::SetOnKeyDown(control, this, method);
}

void TFrameBase::SetOnKeyPress(QWidget *control, TKeyPressMethod method)
{
    TKeyEvents::SetOnKeyPress(control, this, method);
}

void TFrameBase::KeyPressOnlyDigits(QWidget *, QChar &key)
{
    TKeyEvents::OnlyDigits(key, true);
}

void TFrameBase::KeyPressNumbers(QWidget *sender, QChar &key)
{
    TKeyEvents::Numbers(sender, key, TKeyEvents::EditOrComboText);
}

void TFrameBase::KeyPressNegNumbers(QWidget *sender, QChar &key)
{
    TKeyEvents::NegNumbers(sender, key, TKeyEvents::EditOrComboText);
}

void TFrameBase::KeyPressDate(QWidget *, QChar &key)
{
    TKeyEvents::Date(key);
}

void TFrameBase::KeyPressCharSet(QWidget *, QChar &key)
{
    // Uses AllowedChars, which Assign copies from the source frame.
    TKeyEvents::CharSet(AllowedChars, key);
}

void TFrameBase::KeyPressProcessCombo(QWidget *sender, QChar &key)
{
    TKeyEvents::ProcessComboKeyPress(sender, key);
}

void TFrameBase::KeyDownProcessCombo(QWidget *sender, int &key, Qt::KeyboardModifiers)
{
    TKeyEvents::ProcessComboKeyDown(this, sender, key);
}

void TFrameBase::KeyDownProcess(QWidget *, int &key, Qt::KeyboardModifiers)
{
    TKeyEvents::ProcessKeyDown(this, key);
}

void TFrameBase::KeyDownProcessButton(QWidget *, int &key, Qt::KeyboardModifiers)
{
    TKeyEvents::ProcessKeyDownButton(this, key);
}

TFrameBase::TKeyPressMethod TFrameBase::FilterOfKind(const QString &kind)
{
    // The comparisons are exact, so the kind must already be upper-case, as SetInputKind makes it.
    // Any other kind, the empty one included, gives nullptr.
    if (kind == QLatin1String("DIGIT"))
        return &TFrameBase::KeyPressOnlyDigits;
    if (kind == QLatin1String("NUMBER"))
        return &TFrameBase::KeyPressNumbers;
    if (kind == QLatin1String("NEGNUMBER"))
        return &TFrameBase::KeyPressNegNumbers;
    if (kind == QLatin1String("DATE"))
        return &TFrameBase::KeyPressDate;
    if (kind == QLatin1String("CHARSET"))
        return &TFrameBase::KeyPressCharSet;
    return nullptr;
}
