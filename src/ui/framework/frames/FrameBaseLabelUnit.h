#pragma once

#include "ui/framework/frames/FrameBaseUnit.h"

#include <QList>
#include <QStringList>

class QHBoxLayout;
class QLabel;
class QToolButton;

// A frame with a caption on its left: the label panel and, to its right,
// whatever input the descendant puts there. Captions of frames stacked in a
// dialog are aligned by giving their label panels one width and pushing the
// captions to the right edge of the panel (SetLabels).
class TFrameBaseLabel : public TFrameBase {
    Q_OBJECT

public:
    explicit TFrameBaseLabel(QWidget *parent = nullptr);

    // The room left of the label inside its panel when it is not aligned,
    // and the gap between caption and field when it is.
    static constexpr int LabelMargin = 4;
    static constexpr int FrameHeight = 27;

    QFrame *PanelFrame = nullptr; // the whole frame, raised bevel
    QFrame *PanelLabel = nullptr; // left, 65 wide at first
    QLabel *LabelFrame = nullptr; // "Название:"

    QString Caption() const;
    // The width the caption takes in the label's font.
    int LabelWidth() const;

    // Sets the caption; the label panel becomes the caption's width + 8, or
    // width when it is not 0. Unless keepLeft the caption is moved so that
    // it ends 4 pixels before the field. Returns the panel width.
    static int SetLabel(TFrameBaseLabel *frame, const QString &caption, int width = 0, bool keepLeft = false);
    static int SetLabelStyle(TFrameBaseLabel *frame, const QString &caption, TFontStyles style, int width = 0,
                             bool keepLeft = false);
    static int SetLabelColor(TFrameBaseLabel *frame, const QString &caption, TColor colour, int width = 0,
                             bool keepLeft = false);
    // SetLabel on each label frame of the list (other entries are skipped),
    // with the caption and the width of the same index (the current caption
    // and 0 where the lists are shorter). With sameWidth every label panel
    // then takes the largest width, captions right-aligned unless keepLeft.
    // Returns the largest width.
    static int SetLabels(const QList<TFrameBase *> &frames, bool sameWidth, bool keepLeft,
                         const QList<int> &widths = {}, const QStringList &captions = {});

    // Caption, label panel width, caption position, font style and colour.
    void Assign(const TFrameBase *source) override;

protected:
    // The row the descendant's controls go into, after the label panel.
    QHBoxLayout *ContentLayout() const { return m_content; }
    // The panel that holds the input control, stretched over the rest of
    // the row; its layout has no margins, so the control fills it.
    QFrame *AddInputPanel(QHBoxLayout *&layout);
    // A small button at the right end of the row, alone in a panel of its
    // own (hiding the panel hides the button). It takes no focus: Tab walks
    // through the inputs only.
    QToolButton *AddSideButton(const QString &panelName, const QString &buttonName, const QString &hint,
                               QFrame *&panel);

private:
    void PlaceLabel(int left);

    QHBoxLayout *m_content = nullptr;
    QHBoxLayout *m_labelLayout = nullptr;
};
