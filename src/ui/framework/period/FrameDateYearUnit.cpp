/*
 * Builds the year row of the period dialog: a caption, a four-character year edit with a TUpDown
 * bound to it over 0..9999, and a stretch after them. The edit starts on the current year. Every
 * text change, typed or stepped by the up-down, emits Changed. Year() parses the edit, and
 * BeginDate and EndDate hand it to TSYear. Part frames insert their own panel after PanelYear.
 */
#include "ui/framework/period/FrameDateYearUnit.h"

#include "domain/period/SPeriodUnit.h"
#include "foundation/ClockUnit.h"
#include "ui/framework/period/UpDownUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TFrameDateYear::TFrameDateYear(QWidget *parent) : TFrameBaseLabel(parent)
{
    SetVersion(QStringLiteral("TFrameDateYear"), QStringLiteral("1.0.0.3"), QStringLiteral("16.03.2011\\29.11.2012"));
    LabelFrame->setText(QStringLiteral("Год"));
    LabelFrame->setFixedWidth(LabelWidth());

    PanelYear = new QFrame(PanelFrame);
    PanelYear->setObjectName(QStringLiteral("PanelYear"));
    auto *layout = new QHBoxLayout(PanelYear);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    EditYear = new QLineEdit(PanelYear);
    EditYear->setObjectName(QStringLiteral("EditYear"));
    EditYear->setMaxLength(4);
    QFont font = EditYear->font();
    font.setPointSize(10);
    EditYear->setFont(font);
    // Room for five zero digits plus 8 pixels: one digit more than the four the edit accepts.
    EditYear->setFixedWidth(EditYear->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 8);
    layout->addWidget(EditYear);

    // The up-down writes into EditYear, so its steps reach Changed through textChanged like typing
    // does.
    UpDownYear = new TUpDown(EditYear, 0, 9999, PanelYear);
    UpDownYear->setObjectName(QStringLiteral("UpDownYear"));
    layout->addWidget(UpDownYear);
    ContentLayout()->addWidget(PanelYear);
    // The inputs keep their width; the room left stays empty at the right.
    ContentLayout()->addStretch(1);

    // Focus given to the frame lands in the year edit.
    setFocusProxy(EditYear);
    setFocusPolicy(Qt::StrongFocus);
    SetOnKeyDown(EditYear, &TFrameBase::KeyDownProcess);
    SetOnKeyPress(EditYear, &TFrameBase::KeyPressOnlyDigits);

    // Set before the textChanged connection, so construction emits no Changed.
    SetYear(TClock::CurrentDate().year());
    connect(EditYear, &QLineEdit::textChanged, this, &TFrameDateYear::Changed);
}

int TFrameDateYear::Year() const
{
    bool ok = false;
    const int year = EditYear->text().trimmed().toInt(&ok);
    // Text that is empty or not a number, e.g. "20a1", gives 0, as does a value outside 0..9999.
    return ok && year >= 0 && year <= 9999 ? year : 0;
}

void TFrameDateYear::SetYear(int year)
{
    EditYear->setText(QString::number(year));
}

// No-op in the year frame; part frames override it.
void TFrameDateYear::SetPartKind(const QString &) {}

QDate TFrameDateYear::BeginDate() const
{
    TSYear year;
    year.Year = Year();
    return year.Range().Begin;
}

QDate TFrameDateYear::EndDate() const
{
    TSYear year;
    year.Year = Year();
    return year.Range().End;
}

void TFrameDateYear::SetReadOnly(bool readOnly)
{
    TFrameBaseLabel::SetReadOnly(readOnly);
    // TUpDown::Step checks isEnabled, so disabling it also stops stepping.
    UpDownYear->setEnabled(!readOnly);
    PaintReadOnlyLook(EditYear, readOnly, Colors::clBtnFace);
}
