#pragma once

#include "domain/period/DatePeriodUnit.h"
#include "ui/framework/forms/FormBaseUnit.h"

#include <memory>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDateEdit;
class TFrameDateYear;
class TFrameDateYearPart;
class TSPeriod;

// "Выбор временного периода": a period picked as a year, a half-year, a
// quarter, a month, a range of months, a week, a day or any two days, one
// tab each (the kinds of TSPeriod, in tag order; the pages are named after
// them: "TSYear" ... "TSDiapason"). The line under the tabs says in words
// what the picks of the active tab give, or what is wrong with them; F9
// takes the period, Esc leaves without one.
//
// Keys: Ctrl+Up / Ctrl+Down and Ctrl+Tab / Ctrl+Shift+Tab switch between the
// tabs offered and put the caret into the first field; Enter and the arrows
// walk through the fields; Alt+Down or F4 opens a date field's calendar; F1
// says how to switch the tabs.
//
// A host may offer an open end: a date (far in the future) that stands for
// "not ended yet". Ticking "Дата конца периода открыта" then makes it the
// end of whatever is picked.
class TFormSelectPeriod : public TFormBase {
    Q_OBJECT

public:
    explicit TFormSelectPeriod(QWidget *parent = nullptr);
    ~TFormSelectPeriod() override;

    QTabWidget *PCMode = nullptr;
    TFrameDateYear *FrYear = nullptr;
    TFrameDateYearPart *FrHalfYear = nullptr;
    TFrameDateYearPart *FrQuarter = nullptr;
    TFrameDateYearPart *FrMonth = nullptr;
    TFrameDateYearPart *FrMonthDiapBeg = nullptr; // "c"
    TFrameDateYearPart *FrMonthDiapEnd = nullptr; // "по"
    QLabel *LabelSelWeek = nullptr;
    TDateEdit *deSelWeek = nullptr;
    QLabel *LabelDay = nullptr;
    TDateEdit *DEDay = nullptr;
    QLabel *LabelDiapasonBeg = nullptr;
    TDateEdit *DEDiapasonBeg = nullptr;
    QLabel *LabelDiapasonEnd = nullptr;
    TDateEdit *DEDiapasonEnd = nullptr;
    QFrame *PanelPeriod = nullptr;
    QLabel *LabelPeriod = nullptr;    // bold
    QFrame *PanelUnlimitDE = nullptr; // hidden until an open end is offered
    QCheckBox *CBUnlimitDE = nullptr; // "Дата конца периода открыта"
    QFrame *PanelButton = nullptr;
    QToolButton *SBHelp = nullptr;
    QPushButton *BBOK = nullptr;     // "OK (F9)"
    QPushButton *BBCancel = nullptr; // "Закрыть (Esc)"
    QAction *ActionHelp = nullptr;   // F1

    // The open end offered ("dd.mm.yyyy"; empty: none) and whether it is on.
    QString OpenEndDate;
    bool OpenEnd = false;

    // The period of the active tab as last computed; no dates while the
    // picks give none.
    const TDatePeriod &Period() const { return m_period; }

    // The page of a tab (tag 0..7), nullptr for another tag.
    QWidget *Page(int tag) const;

    // Offers the tabs whose letters occur in letters (any case), then
    // SelectTab(the first letter).
    void SetTabs(const QString &letters);
    // The first tab offered, then the tab of letter when it is offered.
    void SelectTab(QChar letter);
    // Both "dd.mm.yyyy" (an empty end: the begin); shown only when both are
    // dates and the end is not before the begin.
    void SetPeriodText(const QString &beginText, const QString &endText);
    // Shows the period on every tab: the year, half-year, quarter and month
    // that hold begin, the months from begin's to end's, the week and day of
    // begin, and the two days. Nothing without a begin; no end: the begin.
    void SetPeriod(const QDate &end, const QDate &begin);
    // Offers the open end; an empty text unticks the box and makes the
    // end month writable again.
    void SetOpenEndDate(const QString &dateText);
    // Only while an open end is offered: on ticks the box (in red); off
    // unticks it and, with reset, takes the end back to the begin.
    void SetOpenEnd(bool on, bool reset);

    // Recomputes the period from the active tab and says it in words.
    void ActionChangeExecute();
    // Closes with OK when the period has its dates in order; otherwise says
    // what is missing and stays.
    void ActionOKExecute();
    // The box was ticked or unticked (by the user or by SetOpenEnd).
    void CBUnlimitDEClick();
    void ActionHelpExecute();
    // A date field was left: its text is checked.
    void deExit(TDateEdit *sender);

    // The dialog offering letters, opened on beginText..endText when
    // beginText is set. The three texts are emptied and, on OK, filled with
    // the begin, the end and the day after the end ("dd.mm.yyyy").
    static bool SelectPeriod(QString &beginText, QString &endText, const QString &letters, QString &endNextText);

protected:
    void FormShow() override;
    void FormKeyDown(int &key, Qt::KeyboardModifiers shift) override;

private:
    QWidget *AddPage(const TSPeriod &kind);
    TDateEdit *AddDateEdit(QWidget *page, const QString &name);
    void BuildBottom();
    // The kind of the tab with the fields' picks.
    std::unique_ptr<TSPeriod> PicksOf(int tag) const;
    // The field that takes the caret when a tab is switched to.
    QWidget *FirstInput(int tag) const;
    // Ctrl+Down: the next tab offered, round to the first; -1 the previous.
    void StepTab(int delta);
    void PaintOpenEnd(bool on);

    QList<QWidget *> m_pages;
    TDatePeriod m_period;
    // Off while the constructor sets the fields up.
    bool m_ready = false;
};
