/*
 * Checks how the caption helpers of TFrameBaseLabel size each caption panel and place the caption
 * inside it, for a single frame and for a column of frames. Each test builds frames, often in a
 * host widget with a vertical layout, and calls SetLabel, SetLabels, SetLabelStyle or
 * SetLabelColor. Where geometry is checked, the widgets are shown first so the layout has run
 * before anything is measured. The two helpers turn a laid-out caption into numbers: where it ends
 * relative to its frame, and where it starts inside its panel.
 */
#include "ui/framework/ColorMapUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameButtonMenuUnit.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Where a caption ends, measured from the left of its frame, once laid out.
int CaptionEnd(TFrameBaseLabel *frame)
{
    // Maps the caption's right edge (x equal to its width, y 0) into frame coordinates, so frames
    // of different kinds can be compared by where their captions end.
    return frame->LabelFrame->mapTo(frame, QPoint(frame->LabelFrame->width(), 0)).x();
}

// Offset of the caption's left edge inside the caption panel: 4 for a caption kept left, or panel
// width minus caption width minus 4 when right-aligned.
int CaptionStart(TFrameBaseLabel *frame)
{
    return frame->LabelFrame->mapTo(frame->PanelLabel, QPoint(0, 0)).x();
}

} // namespace

class TestFrameBaseLabel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void designedLook()
    {
        TFrameBaseLabel frame;
        // A default frame has a preset caption, a caption panel at least 65 pixels wide and a
        // height of 27.
        QCOMPARE(frame.Caption(), QStringLiteral("Название:"));
        QCOMPARE(frame.PanelLabel->minimumWidth(), 65);
        QCOMPARE(frame.height(), 27);
    }

    // clang-format off
    void setLabel_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("keepLeft");
        QTest::newRow("own width, right-aligned") << 0 << false;
        QTest::newRow("own width, left") << 0 << true;
        QTest::newRow("given width, right-aligned") << 150 << false;
        QTest::newRow("given width, left") << 150 << true;
    }
    // clang-format on
    void setLabel()
    {
        QFETCH(int, width);
        QFETCH(bool, keepLeft);

        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *frame = new TFrameBaseEdit(&host);
        layout->addWidget(frame);
        const int panel = TFrameBaseLabel::SetLabel(frame, QStringLiteral("Возр. катег.:"), width, keepLeft);
        // Shown before measuring, since label and panel widths settle only once the layout has
        // run.
        host.show();
        const int labelWidth = frame->LabelFrame->width();
        QVERIFY(labelWidth > 0);
        // A width of 0 lets the panel fit the caption plus 8 pixels, so a 70-pixel caption gives a
        // 78-pixel panel; a width of 150 is used as given.
        QCOMPARE(panel, width ? width : labelWidth + 8);
        QCOMPARE(frame->PanelLabel->width(), panel);
        // Right-aligned: the caption ends 4 pixels before the field.
        QCOMPARE(CaptionStart(frame), keepLeft ? 4 : panel - labelWidth - 4);
    }

    void sameWidthAlignsCaptions()
    {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *type = new TFrameBaseEdit(&host);
        auto *menu = new TFrameButtonMenu(&host);
        auto *kind = new TFrameBaseCombo(&host);
        auto *note = new TFrameBaseEdit(&host);
        for (QWidget *w : std::initializer_list<QWidget *>{type, menu, kind, note})
            layout->addWidget(w);
        note->LabelFrame->setText(QStringLiteral("Описание:"));
        // Captions are matched to frames by position in this list, so the second caption falls on
        // the menu frame.
        const QList<TFrameBase *> frames{type, menu, kind, note};

        // The menu frame has no caption and is skipped; the last frame keeps
        // its caption, the captions list being shorter.
        const int largest = TFrameBaseLabel::SetLabels(
            frames, true, false, {}, {QStringLiteral("Тип:"), QStringLiteral("-"), QStringLiteral("Возр. катег.:")});
        host.show();

        QCOMPARE(type->Caption(), QStringLiteral("Тип:"));
        QCOMPARE(kind->Caption(), QStringLiteral("Возр. катег.:"));
        QCOMPARE(note->Caption(), QStringLiteral("Описание:"));
        const int longest = kind->LabelFrame->width();
        QVERIFY(longest > type->LabelFrame->width());
        QVERIFY(longest > note->LabelFrame->width());
        // SetLabels returns the common panel width, which is the widest caption (here the kind
        // frame's) plus 8.
        QCOMPARE(largest, longest + 8);
        for (TFrameBaseLabel *frame : std::initializer_list<TFrameBaseLabel *>{type, kind, note}) {
            QCOMPARE(frame->PanelLabel->width(), largest);
            // With equal panel widths and right alignment, every caption's right edge lands at the
            // same x.
            QCOMPARE(CaptionEnd(frame), CaptionEnd(kind));
        }
    }

    void setLabelsWithWidthsAndKeepLeft()
    {
        TFrameBaseEdit first;
        TFrameBaseEdit second;
        // With keepLeft set, the single width 120 is used for both panels instead of a measured
        // one, and SetLabels returns it.
        const int largest = TFrameBaseLabel::SetLabels({&first, &second}, true, true, {120},
                                                       {QStringLiteral("Врач:"), QStringLiteral("Подразд-е:")});
        QCOMPARE(largest, 120);
        QCOMPARE(first.PanelLabel->minimumWidth(), 120);
        QCOMPARE(second.PanelLabel->minimumWidth(), 120);
        first.show();
        second.show();
        QCOMPARE(CaptionStart(&first), 4);
        QCOMPARE(CaptionStart(&second), 4);
    }

    void styleAndColour()
    {
        TFrameBaseEdit frame;
        // SetLabel returns the panel width it chose, so the plain and bold widths for the same
        // text can be compared.
        const int plain = TFrameBaseLabel::SetLabel(&frame, QStringLiteral("Номер участка:"));
        const int bold = TFrameBaseLabel::SetLabelStyle(&frame, QStringLiteral("Номер участка:"), fsBold);
        QVERIFY(frame.LabelFrame->font().bold());
        // A bold caption is wider, and its panel grows with it.
        QVERIFY(bold > plain);
        TFrameBaseLabel::SetLabelColor(&frame, QStringLiteral("Номер:"), Colors::clNavy);
        // clNavy becomes the caption's WindowText colour, with red and green 0 and blue 0x80.
        QCOMPARE(frame.LabelFrame->palette().color(QPalette::WindowText), QColor(0, 0, 0x80));
        QCOMPARE(frame.Caption(), QStringLiteral("Номер:"));
    }
};

QTEST_MAIN(TestFrameBaseLabel)
#include "tst_FrameBaseLabel.moc"
