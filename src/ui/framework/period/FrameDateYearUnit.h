#pragma once

#include "ui/framework/frames/FrameBaseLabelUnit.h"

#include <QDate>

class QLineEdit;
class TUpDown;

// The year picker of the period dialog: a caption ("Год"), a four-digit
// year edit and its up-down. Its range is the whole year. Part frames
// (TFrameDateYearPart) add a drop-down of the parts of the year.
class TFrameDateYear : public TFrameBaseLabel {
    Q_OBJECT

public:
    explicit TFrameDateYear(QWidget *parent = nullptr);

    QFrame *PanelYear = nullptr;
    QLineEdit *EditYear = nullptr; // 4 characters at most, 10 pt
    TUpDown *UpDownYear = nullptr; // 0..9999, not stepped by the arrow keys

    // "Y" here; "H", "Q" or "M" in a part frame.
    QString PartKind = QStringLiteral("Y");

    // The year in the edit; 0 when it holds none.
    int Year() const;
    void SetYear(int year);

    // Nothing in the year frame; a part frame switches its list.
    virtual void SetPartKind(const QString &letter);
    // 1 January and 31 December of the year; null without a year.
    virtual QDate BeginDate() const;
    virtual QDate EndDate() const;

    // Disabled, the up-down with it, and the edit painted in the
    // button-face colour while read-only; its own colour back afterwards.
    void SetReadOnly(bool readOnly) override;

Q_SIGNALS:
    // The year (or, in a part frame, the entry) was changed.
    void Changed();
};
