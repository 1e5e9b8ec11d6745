#pragma once

#include "ui/framework/period/FrameDateYearUnit.h"

#include <QPalette>
#include <QStringList>

class QComboBox;

// A year and a part of it: a half-year ("H"), a quarter ("Q") or a month
// ("M", the kind it starts with, on the current month). Its own range is
// always that of a month, the entry index read as a month: the period
// dialog turns half-years and quarters into months itself.
class TFrameDateYearPart : public TFrameDateYear {
    Q_OBJECT

public:
    explicit TFrameDateYearPart(QWidget *parent = nullptr);

    QFrame *PanelMonth = nullptr;
    QComboBox *CBYearPart = nullptr; // pick-only, 12 entries visible

    // The entries of a kind: "1-е полугодие"..., "1-й квартал"..., "Январь"...
    static QStringList ItemsOf(const QString &kind);

    int ItemIndex() const;
    void SetItemIndex(int index);

    // A single "H", "Q" or "M" (blanks and case ignored) other than the
    // current kind refills the list and selects the entry that holds the
    // month of the entry selected before; anything else changes nothing.
    void SetPartKind(const QString &letter) override;
    // First and last day of the month whose entry is selected; null without
    // a year or an entry.
    QDate BeginDate() const override;
    QDate EndDate() const override;
    // The drop-down takes the read-only look too.
    void SetReadOnly(bool readOnly) override;

private:
    QPalette m_comboPalette;
    bool m_comboPainted = false;
};
