/*
 * Shows a TDatePeriod as text in a read-only field and edits it through the period dialog. The
 * constructor gives the edit a minimum width that fits the widest two-date text. SetPeriod and
 * Clear replace Period and call UpdateView, which writes Period's view text and then runs the base
 * update. Select fills TFormSelectPeriod from the frame's settings. It copies the period back only
 * when the user accepts, but reads OpenEnd back in every case.
 */
#include "ui/framework/period/FrameSelectDatePeriodUnit.h"

#include "foundation/ClassBaseOneUnit.h"
#include "ui/framework/period/FormSelectPeriodUnit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

TFrameSelectDatePeriod::TFrameSelectDatePeriod(QWidget *parent) : TFrameBaseSelectDel(parent)
{
    SetVersion(QStringLiteral("TFrameSelectDatePeriod"), QStringLiteral("1.0.0.5"),
               QStringLiteral("17.03.2011\\29.11.2012"));
    LabelFrame->setText(QStringLiteral("Период:"));
    LabelFrame->setFixedWidth(LabelWidth());

    // The longest text the field shows, a period of two dates, stands whole
    // in it however little room the host's layout leaves.
    const QFontMetrics metrics = EditFrame->fontMetrics();
    int longest = 0;
    // Each digit is tried in all positions, since in a proportional font digits can differ in
    // width; the widest of the ten texts is kept.
    for (char16_t digit = u'0'; digit <= u'9'; ++digit) {
        const QString dates = QStringLiteral("00.00.0000").replace(QLatin1Char('0'), QChar(digit));
        longest =
            std::max(longest, metrics.horizontalAdvance(QStringLiteral("с ") + dates + QStringLiteral(" по ") + dates));
    }
    // The option describes the edit's own frame, so the style adds the border and padding a real
    // line edit of that text needs.
    QStyleOptionFrame option;
    option.initFrom(EditFrame);
    option.lineWidth =
        EditFrame->hasFrame() ? EditFrame->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, EditFrame) : 0;
    const QMargins margins = EditFrame->textMargins();
    // The edit keeps 2 pixels beside its text on each side.
    const QSize text(longest + 4 + margins.left() + margins.right(), metrics.height());
    // Only a minimum: the host's layout may still make the field wider.
    EditFrame->setMinimumWidth(
        EditFrame->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, EditFrame).width());
}

void TFrameSelectDatePeriod::SetPeriod(const QDate &end, const QDate &begin)
{
    // The end comes first in the arguments. Without a valid begin nothing changes.
    if (!begin.isValid())
        return;
    // A missing end gives a single day: begin 5 March with an invalid end becomes 5 March..5
    // March.
    const QDate last = end.isValid() ? end : begin;
    if (begin > last)
        return;
    Period = TDatePeriod(begin, last);
    UpdateView();
}

bool TFrameSelectDatePeriod::IsEmpty() const
{
    return Period.IsEmpty();
}

QString TFrameSelectDatePeriod::FormatBegin(const QString &format) const
{
    return Period.FormatBegin(format);
}

QString TFrameSelectDatePeriod::FormatEndNext(const QString &format) const
{
    return Period.FormatEndNext(format);
}

void TFrameSelectDatePeriod::Clear()
{
    TFrameBaseSelectDel::Clear();
    Period = TDatePeriod();
    UpdateView();
}

void TFrameSelectDatePeriod::UpdateView()
{
    // The field text is set first, so the base update afterwards works on the new text.
    EditFrame->setText(Period.ViewText(ShowBeginOnly, ShowEndOnly));
    TFrameBaseSelectDel::UpdateView();
}

bool TFrameSelectDatePeriod::Select()
{
    TFrameBaseSelectDel::Select();
    // The dialog's owner is the parent's top-level window, or none when the frame has no parent.
    QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    auto form = MakeObject<TFormSelectPeriod>(owner);
    if (!TabLetters.isEmpty())
        form->SetTabs(TabLetters);
    // Only the first character of FirstTab is used.
    if (!FirstTab.isEmpty())
        form->SelectTab(FirstTab.at(0));
    // An empty period is not passed, leaving the dialog on its own initial period.
    if (Period.Begin.isValid())
        form->SetPeriod(Period.End, Period.Begin);
    if (!OpenEndDate.isEmpty())
        form->SetOpenEndDate(OpenEndDate);
    form->SetOpenEnd(OpenEnd, false);
    const bool taken = form->exec() == mrOk;
    if (taken) {
        Period = form->Period();
        UpdateView();
    }
    // Read back whether or not the dialog was accepted.
    OpenEnd = form->OpenEnd;
    return taken;
}
