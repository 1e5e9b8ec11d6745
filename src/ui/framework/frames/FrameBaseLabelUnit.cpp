/*
 * Lays out the labelled frame. A fixed-height frame holds a raised PanelFrame with one horizontal
 * row, starting with PanelLabel. PanelLabel holds the caption, pushed by a left margin and
 * followed by a stretch. Descendants append their controls through AddInputPanel and
 * AddSideButton, in the order they call them. The static SetLabel family sizes the caption and its
 * panel and places the caption; SetLabels aligns a column of frames. Assign copies the label's
 * look from another frame.
 */
#include "ui/framework/frames/FrameBaseLabelUnit.h"

#include "ui/framework/ColorMapUnit.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TFrameBaseLabel::TFrameBaseLabel(QWidget *parent) : TFrameBase(parent)
{
    SetVersion(QStringLiteral("TFrameBaseLabel"), QStringLiteral("1.0.0.6"), QStringLiteral("14.02.2011\\19.10.2012"));
    // Fixed at FrameHeight (27) with a fixed vertical policy, so stacked frames keep one height.
    setFixedHeight(FrameHeight);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    PanelFrame = new QFrame(this);
    PanelFrame->setObjectName(QStringLiteral("PanelFrame"));
    PanelFrame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PanelFrame->setLineWidth(1);
    root->addWidget(PanelFrame);

    m_content = new QHBoxLayout(PanelFrame);
    m_content->setContentsMargins(1, 1, 1, 1);
    m_content->setSpacing(1);

    PanelLabel = new QFrame(PanelFrame);
    PanelLabel->setObjectName(QStringLiteral("PanelLabel"));
    PanelLabel->setFixedWidth(65);
    m_content->addWidget(PanelLabel);

    m_labelLayout = new QHBoxLayout(PanelLabel);
    // LabelMargin is the room left of the caption until SetLabel moves it.
    m_labelLayout->setContentsMargins(LabelMargin, 0, 0, 0);
    m_labelLayout->setSpacing(0);
    LabelFrame = new QLabel(QStringLiteral("Название:"), PanelLabel);
    LabelFrame->setObjectName(QStringLiteral("LabelFrame"));
    LabelFrame->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The fixed width equals the caption's width, so the label does not grow into the stretch
    // behind it.
    LabelFrame->setFixedWidth(LabelWidth());
    m_labelLayout->addWidget(LabelFrame);
    m_labelLayout->addStretch(1);
}

QString TFrameBaseLabel::Caption() const
{
    return LabelFrame->text();
}

int TFrameBaseLabel::LabelWidth() const
{
    // The label sizes itself to its caption, as an auto-sized label does.
    return QFontMetrics(LabelFrame->font()).horizontalAdvance(LabelFrame->text());
}

void TFrameBaseLabel::PlaceLabel(int left)
{
    // A negative offset, as from a panel narrower than caption plus margins, is clamped to 0.
    m_labelLayout->setContentsMargins(std::max(0, left), 0, 0, 0);
}

int TFrameBaseLabel::SetLabel(TFrameBaseLabel *frame, const QString &caption, int width, bool keepLeft)
{
    if (!frame)
        return 0;
    frame->LabelFrame->setText(caption);
    const int labelWidth = frame->LabelWidth();
    frame->LabelFrame->setFixedWidth(labelWidth);
    // Caption 60 and width 0 give panel 68 and offset 4 + 68 - 60 - 8 = 4. With width 100, the
    // offset is 36 and the caption ends at 96, 4 before the field. With width 50, -14 is clamped
    // to 0.
    const int panelWidth = width != 0 ? width : labelWidth + 2 * LabelMargin;
    frame->PanelLabel->setFixedWidth(panelWidth);
    if (!keepLeft)
        frame->PlaceLabel(LabelMargin + panelWidth - labelWidth - 2 * LabelMargin);
    return panelWidth;
}

int TFrameBaseLabel::SetLabelStyle(TFrameBaseLabel *frame, const QString &caption, TFontStyles style, int width,
                                   bool keepLeft)
{
    if (!frame)
        return 0;
    QFont font = frame->LabelFrame->font();
    // Each style flag is set or cleared, so a call replaces the previous style rather than adding
    // to it.
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
    frame->LabelFrame->setFont(font);
    // The font is set first so SetLabel measures the caption in it.
    return SetLabel(frame, caption, width, keepLeft);
}

int TFrameBaseLabel::SetLabelColor(TFrameBaseLabel *frame, const QString &caption, TColor colour, int width,
                                   bool keepLeft)
{
    if (!frame)
        return 0;
    QPalette palette = frame->LabelFrame->palette();
    // Only the label's text colour changes; the rest of its palette stays.
    palette.setColor(QPalette::WindowText, ColorToQColor(colour, palette));
    frame->LabelFrame->setPalette(palette);
    return SetLabel(frame, caption, width, keepLeft);
}

int TFrameBaseLabel::SetLabels(const QList<TFrameBase *> &frames, bool sameWidth, bool keepLeft,
                               const QList<int> &widths, const QStringList &captions)
{
    int largest = 0;
    for (int i = 0; i < frames.size(); ++i) {
        auto *frame = qobject_cast<TFrameBaseLabel *>(frames[i]);
        if (!frame)
            continue;
        // The index counts every entry, skipped ones too, so captions[i] and widths[i] always
        // belong to frames[i].
        const QString caption = i < captions.size() ? captions[i] : frame->Caption();
        const int width = i < widths.size() ? widths[i] : 0;
        largest = std::max(largest, SetLabel(frame, caption, width, keepLeft));
    }
    if (sameWidth)
        for (TFrameBase *item : frames)
            if (auto *frame = qobject_cast<TFrameBaseLabel *>(item))
                SetLabel(frame, frame->Caption(), largest, keepLeft);
    return largest;
}

void TFrameBaseLabel::Assign(const TFrameBase *source)
{
    TFrameBase::Assign(source);
    const auto *other = qobject_cast<const TFrameBaseLabel *>(source);
    if (!other || other == this || AssignSkipped(QStringLiteral("TFrameBaseLabel")))
        return;
    // The font is copied before the text and width so LabelWidth measures with it.
    LabelFrame->setFont(other->LabelFrame->font());
    QPalette palette = LabelFrame->palette();
    palette.setColor(QPalette::WindowText, other->LabelFrame->palette().color(QPalette::WindowText));
    LabelFrame->setPalette(palette);
    LabelFrame->setText(other->Caption());
    LabelFrame->setFixedWidth(LabelWidth());
    // A fixed width sets minimum and maximum alike, so the minimum is the source's panel width.
    PanelLabel->setFixedWidth(other->PanelLabel->minimumWidth());
    // The source's caption offset is copied as it is, not recomputed.
    PlaceLabel(other->m_labelLayout->contentsMargins().left());
}

QToolButton *TFrameBaseLabel::AddSideButton(const QString &panelName, const QString &buttonName, const QString &hint,
                                            QFrame *&panel)
{
    panel = new QFrame(PanelFrame);
    panel->setObjectName(panelName);
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *button = new QToolButton(panel);
    button->setObjectName(buttonName);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    // 23 by 23 for a frame height of 27.
    button->setFixedSize(FrameHeight - 4, FrameHeight - 4);
    layout->addWidget(button);
    // Each button is appended at the end of the row, so call order is left-to-right order.
    m_content->addWidget(panel);
    return button;
}

QFrame *TFrameBaseLabel::AddInputPanel(QHBoxLayout *&layout)
{
    auto *panel = new QFrame(PanelFrame);
    panel->setObjectName(QStringLiteral("PanelEdit"));
    layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Stretch 1 lets the input panel take the row's free width.
    ContentLayout()->addWidget(panel, 1);
    return panel;
}
