/*
 * A dialog with eight tabs, one per period kind, added in the order that PicksOf, FirstInput and
 * SetTabs know as tags 0..7. Each tab's fields feed PicksOf, which builds that kind of TSPeriod.
 * ActionChangeExecute turns its Range into m_period and writes it into LabelPeriod; every frame
 * change, date change and tab switch calls it. SetPeriod works the other way: each kind's Take
 * fills its own tab from a begin and an end, so every tab shows the same period in its own terms.
 * m_ready keeps ActionChangeExecute idle until the constructor has finished, and the static
 * SelectPeriod wraps the whole round trip of set-up, exec and reading Period().
 */
#include "ui/framework/period/FormSelectPeriodUnit.h"

#include "domain/period/SPeriodUnit.h"
#include "foundation/ClassBaseOneUnit.h"
#include "foundation/ClockUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/ColorMapUnit.h"
#include "ui/framework/forms/OkCloseButtonsUnit.h"
#include "ui/framework/period/DateEditUnit.h"
#include "ui/framework/period/FrameDateYearPartUnit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The number of tabs the constructor adds; SetTabs and SelectTab walk tags 0..kPageCount-1, so it
// must match the AddPage calls and the cases of PicksOf and FirstInput.
constexpr int kPageCount = 8;

// Sets both text roles, so one call colours LabelPeriod and CBUnlimitDE alike; ColorToQColor is
// given the widget's application palette to resolve the colour against.
void SetTextColour(QWidget *widget, TColor colour)
{
    QPalette palette = widget->palette();
    const QColor shade = ColorToQColor(colour, QApplication::palette(widget));
    palette.setColor(QPalette::WindowText, shade);
    palette.setColor(QPalette::ButtonText, shade);
    widget->setPalette(palette);
}

// Every page must get its layout from here: the constructor later casts each page's layout() to
// QVBoxLayout to append the closing stretch.
QVBoxLayout *PageLayout(QWidget *page)
{
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 8, 6, 6);
    layout->setSpacing(4);
    return layout;
}

} // namespace

TFormSelectPeriod::TFormSelectPeriod(QWidget *parent) : TFormBase(parent)
{
    SetVersion(QStringLiteral("TFormSelectPeriod"), QStringLiteral("1.0.0.12"),
               QStringLiteral("16.03.2011\\29.11.2012"));
    setWindowTitle(QStringLiteral("Выбор временного периода"));
    // A fixed-size dialog with the system menu only.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(4, 4, 4, 0);
    root->setSpacing(2);
    // The dialog takes exactly its contents' size hint and cannot be resized, so LabelPeriod's
    // minimum width and the tab bar decide its width.
    root->setSizeConstraint(QLayout::SetFixedSize);

    PCMode = new QTabWidget(this);
    PCMode->setObjectName(QStringLiteral("PCMode"));
    // Every tab offered in sight: the dialog is as wide as its tabs.
    PCMode->setUsesScrollButtons(false);
    PCMode->setElideMode(Qt::ElideNone);
    root->addWidget(PCMode);

    // These kinds are built only so AddPage can read their captions and class names; their period
    // fields are not read here.
    const TSYear year;
    const TSHalfYear halfYear;
    const TSQuarter quarter;
    const TSMonth month;
    const TSMonthDiapason months;
    const TSWeek week;
    const TSDay day;
    const TSDiapason diapason;

    // Each AddPage appends to m_pages, so the order of these blocks fixes the tags: year 0,
    // half-year 1, quarter 2, month 3, months 4, week 5, day 6, two days 7.
    QWidget *page = AddPage(year);
    FrYear = new TFrameDateYear(page);
    FrYear->setObjectName(QStringLiteral("FrYear"));
    PageLayout(page)->addWidget(FrYear);

    page = AddPage(halfYear);
    FrHalfYear = new TFrameDateYearPart(page);
    FrHalfYear->setObjectName(QStringLiteral("FrHalfYear"));
    PageLayout(page)->addWidget(FrHalfYear);

    page = AddPage(quarter);
    FrQuarter = new TFrameDateYearPart(page);
    FrQuarter->setObjectName(QStringLiteral("FrQuarter"));
    PageLayout(page)->addWidget(FrQuarter);

    page = AddPage(month);
    FrMonth = new TFrameDateYearPart(page);
    FrMonth->setObjectName(QStringLiteral("FrMonth"));
    PageLayout(page)->addWidget(FrMonth);

    page = AddPage(months);
    FrMonthDiapBeg = new TFrameDateYearPart(page);
    FrMonthDiapBeg->setObjectName(QStringLiteral("FrMonthDiapBeg"));
    FrMonthDiapEnd = new TFrameDateYearPart(page);
    FrMonthDiapEnd->setObjectName(QStringLiteral("FrMonthDiapEnd"));
    QVBoxLayout *layout = PageLayout(page);
    layout->addWidget(FrMonthDiapBeg);
    layout->addWidget(FrMonthDiapEnd);
    // Labels the two month frames of the range tab, so the user can tell its first frame from its
    // second.
    TFrameBaseLabel::SetLabel(FrMonthDiapBeg, QStringLiteral("c"));
    TFrameBaseLabel::SetLabel(FrMonthDiapEnd, QStringLiteral("по"));

    // The year edits stand one under the other whatever the tab.
    TFrameBaseLabel::SetLabels({FrYear, FrHalfYear, FrQuarter, FrMonth, FrMonthDiapBeg, FrMonthDiapEnd}, true, false);

    page = AddPage(week);
    LabelSelWeek = new QLabel(QStringLiteral("Выберите неделю \r\n(любой день из нужной недели):"), page);
    LabelSelWeek->setObjectName(QStringLiteral("LabelSelWeek"));
    deSelWeek = AddDateEdit(page, QStringLiteral("deSelWeek"));
    auto *row = new QHBoxLayout;
    row->addWidget(LabelSelWeek);
    row->addWidget(deSelWeek, 0, Qt::AlignBottom);
    row->addStretch(1);
    PageLayout(page)->addLayout(row);

    page = AddPage(day);
    LabelDay = new QLabel(QStringLiteral("Дата "), page);
    LabelDay->setObjectName(QStringLiteral("LabelDay"));
    DEDay = AddDateEdit(page, QStringLiteral("DEDay"));
    row = new QHBoxLayout;
    row->addWidget(LabelDay);
    row->addWidget(DEDay);
    row->addStretch(1);
    PageLayout(page)->addLayout(row);

    page = AddPage(diapason);
    LabelDiapasonBeg = new QLabel(QStringLiteral("Дата с "), page);
    LabelDiapasonBeg->setObjectName(QStringLiteral("LabelDiapasonBeg"));
    DEDiapasonBeg = AddDateEdit(page, QStringLiteral("DEDiapasonBeg"));
    LabelDiapasonEnd = new QLabel(QStringLiteral("по"), page);
    LabelDiapasonEnd->setObjectName(QStringLiteral("LabelDiapasonEnd"));
    DEDiapasonEnd = AddDateEdit(page, QStringLiteral("DEDiapasonEnd"));
    row = new QHBoxLayout;
    row->addWidget(LabelDiapasonBeg);
    row->addWidget(DEDiapasonBeg);
    row->addSpacing(6);
    row->addWidget(LabelDiapasonEnd);
    row->addWidget(DEDiapasonEnd);
    row->addStretch(1);
    PageLayout(page)->addLayout(row);

    // A stretch under each page's content keeps the fields at the top when another tab makes the
    // tab widget taller.
    for (QWidget *each : std::as_const(m_pages))
        static_cast<QVBoxLayout *>(each->layout())->addStretch(1);

    // Runs after the pages, so the period line, the open-end box and the buttons come under the
    // tab widget in the root layout.
    BuildBottom();

    // Only these two frames get a part kind here; FrMonth and the two month-range frames keep the
    // frame's own kind.
    FrHalfYear->SetPartKind(QStringLiteral("H"));
    FrQuarter->SetPartKind(QStringLiteral("Q"));
    const QList<TFrameDateYear *> frames{FrYear, FrHalfYear, FrQuarter, FrMonth, FrMonthDiapBeg, FrMonthDiapEnd};
    // These connections exist before the dates below are set, but ActionChangeExecute returns at
    // once while m_ready is false, so the DateChanged signals of set-up compute nothing.
    for (TFrameDateYear *frame : frames)
        connect(frame, &TFrameDateYear::Changed, this, [this] { ActionChangeExecute(); });
    connect(PCMode, &QTabWidget::currentChanged, this, [this] { ActionChangeExecute(); });

    const QDate today = TClock::CurrentDate();
    deSelWeek->SetDate(today);
    DEDay->SetDate(today);
    // The two-day tab starts on the whole current month: mid-May gives 01.05 and 31.05 of the same
    // year.
    DEDiapasonBeg->SetDate(TDatePeriod::FirstDayOfMonth(today.year(), today.month()));
    DEDiapasonEnd->SetDate(TDatePeriod::LastDayOfMonth(today.year(), today.month()));

    // From here on changes are computed; this first call fills LabelPeriod for the tab current
    // after construction.
    m_ready = true;
    ActionChangeExecute();
    OpenEnd = false;
}

TFormSelectPeriod::~TFormSelectPeriod() = default;

// Adds a tab captioned by the kind and records its page in m_pages, whose index is the tag.
QWidget *TFormSelectPeriod::AddPage(const TSPeriod &kind)
{
    auto *page = new QWidget(PCMode);
    // The pages are named after their kinds: TSYear, TSHalfYear, ...
    page->setObjectName(QvClassNameOf(typeid(kind)));
    PCMode->addTab(page, kind.Caption());
    m_pages.append(page);
    return page;
}

// Date fields pass their keys to the form's KeyDownProcess for walking between fields, but any Alt
// combination is left to TDateEdit, whose keyPressEvent opens the calendar on Alt+Down.
TDateEdit *TFormSelectPeriod::AddDateEdit(QWidget *page, const QString &name)
{
    auto *edit = new TDateEdit(page);
    edit->setObjectName(name);
    // Alt+Down belongs to the calendar; every other Down walks on.
    SetOnKeyDown(edit, TKeyDownHandler([this](QWidget *sender, int &key, Qt::KeyboardModifiers shift) {
                     if (!(shift & Qt::AltModifier))
                         KeyDownProcess(sender, key, shift);
                 }));
    // Typing or picking a date recomputes the period; leaving the field validates it, so a text
    // that is no date turns red.
    connect(edit, &TDateEdit::DateChanged, this, [this] { ActionChangeExecute(); });
    connect(edit, &TDateEdit::Exited, this, [this, edit] { deExit(edit); });
    return edit;
}

void TFormSelectPeriod::BuildBottom()
{
    // The root QVBoxLayout set in the constructor; BuildBottom needs it to exist already.
    auto *root = static_cast<QVBoxLayout *>(layout());

    PanelPeriod = new QFrame(this);
    PanelPeriod->setObjectName(QStringLiteral("PanelPeriod"));
    PanelPeriod->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *periodLayout = new QHBoxLayout(PanelPeriod);
    periodLayout->setContentsMargins(6, 4, 6, 4);
    LabelPeriod = new QLabel(QStringLiteral("Период не выбран"), PanelPeriod);
    LabelPeriod->setObjectName(QStringLiteral("LabelPeriod"));
    QFont bold = LabelPeriod->font();
    bold.setBold(true);
    LabelPeriod->setFont(bold);
    // Room for the longest text, so that the dialog keeps its width.
    LabelPeriod->setMinimumWidth(
        QFontMetrics(bold).horizontalAdvance(QStringLiteral("Выбран период: с 00.00.0000 по 00.00.0000")) + 4);
    periodLayout->addWidget(LabelPeriod);
    root->addWidget(PanelPeriod);

    PanelUnlimitDE = new QFrame(this);
    PanelUnlimitDE->setObjectName(QStringLiteral("PanelUnlimitDE"));
    auto *unlimitLayout = new QHBoxLayout(PanelUnlimitDE);
    unlimitLayout->setContentsMargins(6, 2, 6, 2);
    CBUnlimitDE = new QCheckBox(QStringLiteral("Дата конца периода открыта"), PanelUnlimitDE);
    CBUnlimitDE->setObjectName(QStringLiteral("CBUnlimitDE"));
    unlimitLayout->addWidget(CBUnlimitDE);
    root->addWidget(PanelUnlimitDE);
    // Stays hidden until SetOpenEndDate shows it.
    PanelUnlimitDE->hide();
    // The user's click (or Space); SetOpenEnd sets the box itself.
    connect(CBUnlimitDE, &QCheckBox::clicked, this, [this] { CBUnlimitDEClick(); });

    PanelButton = new QFrame(this);
    PanelButton->setObjectName(QStringLiteral("PanelButton"));
    auto *buttons = new QHBoxLayout(PanelButton);
    buttons->setContentsMargins(2, 4, 2, 6);
    buttons->setSpacing(6);

    ActionHelp = new QAction(QStringLiteral("Помощь (F1)"), this);
    ActionHelp->setObjectName(QStringLiteral("ActionHelp"));
    ActionHelp->setShortcut(QKeySequence(Qt::Key_F1));
    ActionHelp->setIcon(style()->standardIcon(QStyle::SP_MessageBoxQuestion));
    connect(ActionHelp, &QAction::triggered, this, [this] { ActionHelpExecute(); });
    addAction(ActionHelp);
    SBHelp = new QToolButton(PanelButton);
    SBHelp->setObjectName(QStringLiteral("SBHelp"));
    SBHelp->setDefaultAction(ActionHelp);
    SBHelp->setToolButtonStyle(Qt::ToolButtonIconOnly);
    SBHelp->setAutoRaise(true);
    SBHelp->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(SBHelp);
    buttons->addStretch(1);

    // OK runs ActionOKExecute, which closes the dialog only when the period's dates are set and in
    // order.
    AddOkCloseButtons(*this, *buttons, BBOK, BBCancel);
    root->addWidget(PanelButton);
    connect(ActionOK, &QAction::triggered, this, [this] { ActionOKExecute(); });
}

QWidget *TFormSelectPeriod::Page(int tag) const
{
    // Any tag outside 0..m_pages.size()-1 gives nullptr.
    return tag >= 0 && tag < m_pages.size() ? m_pages[tag] : nullptr;
}

// Each case copies the fields of its tab into a fresh kind; the frames' ItemIndex goes unchanged
// into Half, Quarter or Month, so those members use the frames' own numbering. Tags other than
// 0..7 give nullptr.
std::unique_ptr<TSPeriod> TFormSelectPeriod::PicksOf(int tag) const
{
    switch (tag) {
    case 0: {
        auto kind = std::make_unique<TSYear>();
        kind->Year = FrYear->Year();
        return kind;
    }
    case 1: {
        auto kind = std::make_unique<TSHalfYear>();
        kind->Year = FrHalfYear->Year();
        kind->Half = FrHalfYear->ItemIndex();
        return kind;
    }
    case 2: {
        auto kind = std::make_unique<TSQuarter>();
        kind->Year = FrQuarter->Year();
        kind->Quarter = FrQuarter->ItemIndex();
        return kind;
    }
    case 3: {
        auto kind = std::make_unique<TSMonth>();
        kind->Year = FrMonth->Year();
        kind->Month = FrMonth->ItemIndex();
        return kind;
    }
    case 4: {
        auto kind = std::make_unique<TSMonthDiapason>();
        kind->BeginYear = FrMonthDiapBeg->Year();
        kind->BeginMonth = FrMonthDiapBeg->ItemIndex();
        kind->EndYear = FrMonthDiapEnd->Year();
        kind->EndMonth = FrMonthDiapEnd->ItemIndex();
        return kind;
    }
    case 5: {
        auto kind = std::make_unique<TSWeek>();
        kind->Day = deSelWeek->Date();
        return kind;
    }
    case 6: {
        auto kind = std::make_unique<TSDay>();
        kind->Day = DEDay->Date();
        return kind;
    }
    case 7: {
        auto kind = std::make_unique<TSDiapason>();
        kind->Begin = DEDiapasonBeg->Date();
        kind->End = DEDiapasonEnd->Date();
        return kind;
    }
    }
    return nullptr;
}

// The tab's first field: the year edit on the frame tabs, the begin date on the two-day tab.
QWidget *TFormSelectPeriod::FirstInput(int tag) const
{
    switch (tag) {
    case 0:
        return FrYear->EditYear;
    case 1:
        return FrHalfYear->EditYear;
    case 2:
        return FrQuarter->EditYear;
    case 3:
        return FrMonth->EditYear;
    case 4:
        return FrMonthDiapBeg->EditYear;
    case 5:
        return deSelWeek;
    case 6:
        return DEDay;
    case 7:
        return DEDiapasonBeg;
    }
    return nullptr;
}

// Letters are compared upper-cased against TSPeriod::Letters(): "ym" offers only the tabs whose
// letters are "Y" and "M" and then selects the tab of 'y'. An empty text hides every tab.
void TFormSelectPeriod::SetTabs(const QString &letters)
{
    const QString upper = letters.toUpper();
    for (int tag = 0; tag < kPageCount; ++tag)
        PCMode->setTabVisible(tag, upper.contains(TSPeriod::Letters().at(tag)));
    SelectTab(letters.isEmpty() ? QChar() : letters.at(0));
}

// The first visible tab is chosen first as a fallback; an unknown letter (a negative tag) or a
// hidden tab leaves that choice standing.
void TFormSelectPeriod::SelectTab(QChar letter)
{
    for (int tag = 0; tag < kPageCount; ++tag)
        if (PCMode->isTabVisible(tag)) {
            PCMode->setCurrentIndex(tag);
            break;
        }
    const int tag = TSPeriod::TagOfLetter(letter);
    if (tag >= 0 && PCMode->isTabVisible(tag))
        PCMode->setCurrentIndex(tag);
}

// An empty end gives a one-day period on the begin; an end before the begin, or a text that is no
// date, leaves every tab as it was. Note that SetPeriod takes the end first.
void TFormSelectPeriod::SetPeriodText(const QString &beginText, const QString &endText)
{
    const QDate begin = TDatePeriod::DateOfText(beginText);
    const QDate end = TDatePeriod::DateOfText(endText.isEmpty() ? beginText : endText);
    if (begin.isValid() && end.isValid() && end >= begin)
        SetPeriod(end, begin);
}

// Every tab is filled, not just the visible ones, so switching tabs later shows the nearest period
// of that kind. Each setter may fire its change signal, and each firing recomputes m_period from
// the active tab.
void TFormSelectPeriod::SetPeriod(const QDate &end, const QDate &begin)
{
    if (!begin.isValid())
        return;
    const QDate last = end.isValid() ? end : begin;

    TSYear year;
    year.Take(begin, last);
    FrYear->SetYear(year.Year);

    TSHalfYear halfYear;
    halfYear.Take(begin, last);
    FrHalfYear->SetYear(halfYear.Year);
    FrHalfYear->SetItemIndex(halfYear.Half);

    TSQuarter quarter;
    quarter.Take(begin, last);
    FrQuarter->SetYear(quarter.Year);
    FrQuarter->SetItemIndex(quarter.Quarter);

    TSMonth month;
    month.Take(begin, last);
    FrMonth->SetYear(month.Year);
    FrMonth->SetItemIndex(month.Month);

    TSMonthDiapason months;
    months.Take(begin, last);
    FrMonthDiapBeg->SetYear(months.BeginYear);
    FrMonthDiapBeg->SetItemIndex(months.BeginMonth);
    FrMonthDiapEnd->SetYear(months.EndYear);
    FrMonthDiapEnd->SetItemIndex(months.EndMonth);

    TSWeek week;
    week.Take(begin, last);
    deSelWeek->SetDate(week.Day);

    TSDay day;
    day.Take(begin, last);
    DEDay->SetDate(day.Day);

    TSDiapason diapason;
    diapason.Take(begin, last);
    DEDiapasonBeg->SetDate(diapason.Begin);
    DEDiapasonEnd->SetDate(diapason.End);
}

// The panel is shown whatever the text; a non-empty text does not tick the box, which is left to
// SetOpenEnd or the user.
void TFormSelectPeriod::SetOpenEndDate(const QString &dateText)
{
    OpenEndDate = dateText;
    PanelUnlimitDE->show();
    if (dateText.isEmpty()) {
        CBUnlimitDE->setChecked(false);
        FrMonthDiapEnd->SetReadOnly(false);
        PaintOpenEnd(false);
    }
}

// Without an offered open end nothing happens. Unticking with reset calls SetPeriod(Begin, Begin),
// so the end falls back to the begin: a one-day period on every tab. setChecked does not emit
// clicked, so CBUnlimitDEClick is not re-entered.
void TFormSelectPeriod::SetOpenEnd(bool on, bool reset)
{
    if (OpenEndDate.isEmpty())
        return;
    OpenEnd = on;
    if (!on && reset)
        SetPeriod(m_period.Begin, m_period.Begin);
    CBUnlimitDE->setChecked(on);
    // The end month cannot be picked while the end is the open one, however
    // the box came to be ticked.
    FrMonthDiapEnd->SetReadOnly(on);
    PaintOpenEnd(on);
}

void TFormSelectPeriod::PaintOpenEnd(bool on)
{
    SetTextColour(CBUnlimitDE, on ? Colors::clRed : Colors::clWindowText);
}

// Unticking by hand always resets the end to the begin; then the period line is recomputed with
// the box's new state.
void TFormSelectPeriod::CBUnlimitDEClick()
{
    const bool ticked = CBUnlimitDE->isChecked();
    FrMonthDiapEnd->SetReadOnly(ticked);
    SetOpenEnd(ticked, true);
    ActionChangeExecute();
}

// Does nothing until the constructor has finished; otherwise rebuilds m_period from the active tab
// and shows it.
void TFormSelectPeriod::ActionChangeExecute()
{
    if (!m_ready)
        return;
    try {
        const int active = PCMode->currentIndex();
        if (active < 0) {
            ShowFormError(QStringLiteral("Ошибка ActionChangeExecute. ActivePage=nil!"));
            return;
        }
        // The active tab's caption takes the highlight colour; an invalid QColor gives the others
        // back their default colour.
        const QColor highlight = QApplication::palette(PCMode).color(QPalette::Highlight);
        for (int tag = 0; tag < PCMode->count(); ++tag)
            PCMode->tabBar()->setTabTextColor(tag, tag == active ? highlight : QColor());

        // Emptied first, so that if PicksOf or Range throws, Period() holds no dates rather than
        // the previous tab's.
        m_period = TDatePeriod();
        TDatePeriod period = PicksOf(active)->Range();
        // With the box ticked, the offered date replaces the end and the begin picked on the tab
        // stays.
        if (!OpenEndDate.isEmpty() && CBUnlimitDE->isChecked())
            period = TDatePeriod(period.Begin, TDatePeriod::DateOfText(OpenEndDate));
        m_period = period;

        LabelPeriod->setText(m_period.Description());
        // Blue for a period in the valid state, red for any other state, whose description says
        // what is wrong.
        SetTextColour(LabelPeriod, m_period.State() == TDatePeriod::psValid ? Colors::clBlue : Colors::clRed);
    } catch (const std::exception &) {
        ShowFormError(QStringLiteral("Ошибка ActionChangeExecute!"));
    }
}

// Recomputes first, so a text just typed counts. All three dates must be set, including EndNext.
void TFormSelectPeriod::ActionOKExecute()
{
    ActionChangeExecute();
    if (!m_period.Begin.isValid() || !m_period.End.isValid() || !m_period.EndNext.isValid()) {
        ShowFormError(QStringLiteral("Не установлена дата начала\\окончания!"));
        return;
    }
    if (m_period.Begin > m_period.End) {
        ShowFormError(QStringLiteral("Дата начала больше даты окончания!"));
        return;
    }
    SetModalResult(mrOk);
}

void TFormSelectPeriod::ActionHelpExecute()
{
    // The second "СTRL" starts with a Cyrillic С, as the users have always
    // read it.
    Ui().MessageDialog(QStringLiteral("Для перехода по вкладкам выбора временных\r\nпериодов используйте CTRL + "
                                      "клавиша \"вверх\"\\\"вниз\"\r\nили \u0421TRL + TAB."),
                       QString(), mbOK, mtCustom);
}

void TFormSelectPeriod::deExit(TDateEdit *sender)
{
    if (sender)
        sender->Validate();
}

// The caret goes to the first field of the tab active at show time, that is, the tab chosen by
// SetTabs.
void TFormSelectPeriod::FormShow()
{
    ActionChangeExecute();
    FirstFocusControl = FirstInput(PCMode->currentIndex());
    TFormBase::FormShow();
    // What is typed first replaces the field, as after Tab.
    if (auto *edit = qobject_cast<QLineEdit *>(FirstFocusControl.data()))
        edit->selectAll();
}

// Adding count keeps the index non-negative: with 8 tabs, +1 from tag 7 gives (7+1+8)%8 = 0, and
// -1 from tag 0 gives 7. Hidden tabs are skipped, and at most count steps are tried.
void TFormSelectPeriod::StepTab(int delta)
{
    const int count = PCMode->count();
    int tag = PCMode->currentIndex();
    for (int step = 0; step < count; ++step) {
        tag = (tag + delta + count) % count;
        if (PCMode->isTabVisible(tag)) {
            PCMode->setCurrentIndex(tag);
            break;
        }
    }
    if (QWidget *input = FirstInput(PCMode->currentIndex()))
        input->setFocus(Qt::TabFocusReason);
}

// Only Ctrl without Alt switches tabs. Setting key to 0 consumes the key so nothing else acts on
// it. Qt delivers Shift+Tab as Key_Backtab, hence the extra case.
void TFormSelectPeriod::FormKeyDown(int &key, Qt::KeyboardModifiers shift)
{
    if (!(shift & Qt::ControlModifier) || (shift & Qt::AltModifier))
        return;
    const bool back = shift & Qt::ShiftModifier;
    if (key == Qt::Key_Down || (key == Qt::Key_Tab && !back)) {
        StepTab(1);
        key = 0;
    } else if (key == Qt::Key_Up || key == Qt::Key_Backtab || (key == Qt::Key_Tab && back)) {
        StepTab(-1);
        key = 0;
    }
}

// The form's parent is the active window. The three texts are cleared before exec, so a cancelled
// dialog returns false with all of them empty. EndNext is filled as well, so the caller gets the
// day after the end.
bool TFormSelectPeriod::SelectPeriod(QString &beginText, QString &endText, const QString &letters, QString &endNextText)
{
    auto form = MakeObject<TFormSelectPeriod>(QApplication::activeWindow());
    form->SetTabs(letters);
    if (!beginText.isEmpty())
        form->SetPeriodText(beginText, endText);
    beginText.clear();
    endText.clear();
    endNextText.clear();
    if (form->exec() != mrOk)
        return false;
    beginText = TDatePeriod::DateText(form->Period().Begin);
    endText = TDatePeriod::DateText(form->Period().End);
    endNextText = TDatePeriod::DateText(form->Period().EndNext);
    return true;
}
