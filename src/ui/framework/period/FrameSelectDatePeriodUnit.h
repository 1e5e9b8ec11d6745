#pragma once

#include "domain/period/DatePeriodUnit.h"
#include "ui/framework/frames/FrameBaseSelectDelUnit.h"

// "Период:": a period shown in a read-only field and picked in the period
// dialog (TFormSelectPeriod) by its button, Enter, a double click or any
// character typed; Delete or the clear button empties it. Hosts read it
// for their queries as FormatBegin / FormatEndNext ("d >= begin and
// d < end-next").
class TFrameSelectDatePeriod : public TFrameBaseSelectDel {
    Q_OBJECT

public:
    explicit TFrameSelectDatePeriod(QWidget *parent = nullptr);

    TDatePeriod Period;
    // The dialog's tabs offered (see TSPeriod::Letters) and the one it
    // opens on (empty: the first offered).
    QString TabLetters = QStringLiteral("myhqpd");
    QString FirstTab;
    // The open end the dialog offers ("dd.mm.yyyy"; empty: none), and
    // whether it was chosen the last time.
    QString OpenEndDate;
    bool OpenEnd = false;
    // Only the first or only the last day in the field.
    bool ShowBeginOnly = false;
    bool ShowEndOnly = false;

    // Takes begin..end (no end: the single day begin); a period without a
    // begin or with its end before its begin changes nothing.
    void SetPeriod(const QDate &end, const QDate &begin);
    // True for the empty period.
    bool IsEmpty() const;
    // Begin and the day after the end in a format of TClassCFDate; empty
    // for the empty period.
    QString FormatBegin(const QString &format = QStringLiteral("dd.mm.yyyy")) const;
    QString FormatEndNext(const QString &format = QStringLiteral("dd.mm.yyyy")) const;

    void Clear() override;
    // The period in words in the field and its hint.
    void UpdateView() override;
    // The dialog on the frame's period; true when the user took one.
    bool Select() override;
};
