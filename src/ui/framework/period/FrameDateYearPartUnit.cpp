/*
 * Adds to the year frame a drop-down of the parts of a year: half-years, quarters or months,
 * starting on months with the current month selected. SetPartKind switches the kind by turning the
 * selected entry into a zero-based month with the old kind's months per entry, then back into an
 * entry with the new kind's. It refills the list under a signal blocker so listeners get a single
 * Changed. BeginDate and EndDate build a TSMonth from Year() and the entry index. SetReadOnly
 * extends the base's read-only look to the drop-down, keeping its palette so the look can be
 * undone.
 */
#include "ui/framework/period/FrameDateYearPartUnit.h"

#include "domain/period/SPeriodUnit.h"
#include "foundation/ClockUnit.h"
#include "ui/framework/ColorMapUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Months in one entry of a kind.
int MonthsPerEntry(const QString &kind)
{
    // Any kind other than "H" or "Q", "M" included, counts one month per entry. Only SetPartKind
    // uses this, to convert between kinds.
    if (kind == QLatin1String("H"))
        return 6;
    if (kind == QLatin1String("Q"))
        return 3;
    return 1;
}

} // namespace

TFrameDateYearPart::TFrameDateYearPart(QWidget *parent) : TFrameDateYear(parent)
{
    SetVersion(QStringLiteral("TFrameDateYearPart"), QStringLiteral("1.0.0.4"),
               QStringLiteral("16.03.2011\\29.11.2012"));
    LabelFrame->setText(QStringLiteral("Период"));
    LabelFrame->setFixedWidth(LabelWidth());

    PanelMonth = new QFrame(PanelFrame);
    PanelMonth->setObjectName(QStringLiteral("PanelMonth"));
    auto *layout = new QHBoxLayout(PanelMonth);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(0);
    CBYearPart = new QComboBox(PanelMonth);
    CBYearPart->setObjectName(QStringLiteral("CBYearPart"));
    CBYearPart->setEditable(false);
    CBYearPart->setMaxVisibleItems(12);
    CBYearPart->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    layout->addWidget(CBYearPart);
    // The panel goes right after the year panel, and so before the stretch the base frame adds at
    // the end of the content layout.
    ContentLayout()->insertWidget(ContentLayout()->indexOf(PanelYear) + 1, PanelMonth);

    SetOnKeyDown(CBYearPart, &TFrameBase::KeyDownProcessCombo);
    SetOnKeyPress(CBYearPart, &TFrameBase::KeyPressProcessCombo);

    PartKind = QStringLiteral("M");
    CBYearPart->addItems(ItemsOf(PartKind));
    // The entries of every kind fit without the list changing its width.
    CBYearPart->setMinimumContentsLength(13);
    // The current month, 1..12, becomes a zero-based index, matching the January-first order of
    // the month list in ItemsOf.
    CBYearPart->setCurrentIndex(TClock::CurrentDate().month() - 1);
    // Connected only after the list is filled and an entry selected, so construction emits no
    // Changed from the drop-down.
    connect(CBYearPart, &QComboBox::currentIndexChanged, this, &TFrameDateYear::Changed);
}

QStringList TFrameDateYearPart::ItemsOf(const QString &kind)
{
    if (kind == QLatin1String("H"))
        return {QStringLiteral("1-е полугодие"), QStringLiteral("2-е полугодие")};
    if (kind == QLatin1String("Q"))
        return {QStringLiteral("1-й квартал"), QStringLiteral("2-й квартал"), QStringLiteral("3-й квартал"),
                QStringLiteral("4-й квартал")};
    return {QStringLiteral("Январь"),   QStringLiteral("Февраль"), QStringLiteral("Март"),   QStringLiteral("Апрель"),
            QStringLiteral("Май"),      QStringLiteral("Июнь"),    QStringLiteral("Июль"),   QStringLiteral("Август"),
            QStringLiteral("Сентябрь"), QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"), QStringLiteral("Декабрь")};
}

int TFrameDateYearPart::ItemIndex() const
{
    return CBYearPart->currentIndex();
}

void TFrameDateYearPart::SetItemIndex(int index)
{
    // An index outside 0..count-1 clears the selection instead; e.g. 5 with the four-entry quarter
    // list selects nothing.
    CBYearPart->setCurrentIndex(index >= 0 && index < CBYearPart->count() ? index : -1);
}

void TFrameDateYearPart::SetPartKind(const QString &letter)
{
    const QString kind = letter.trimmed().toUpper();
    // E.g. " q " becomes "Q" and passes. An empty string or "HQ" fails the size test. The current
    // kind returns without refilling, so the selection stays and no Changed is sent.
    if (kind.size() != 1 || !QStringLiteral("HQM").contains(kind) || kind == PartKind)
        return;
    const int entry = CBYearPart->currentIndex();
    // The first month of the old entry, zero-based: the second quarter, index 1, gives 1 * 3 = 3,
    // i.e. April. With no entry the selection stays empty after the switch.
    const int month = entry < 0 ? -1 : entry * MonthsPerEntry(PartKind);
    PartKind = kind;
    // One change for the listeners: the entry of the new kind, not the
    // emptied list on the way.
    {
        const QSignalBlocker quiet(CBYearPart);
        CBYearPart->clear();
        CBYearPart->addItems(ItemsOf(kind));
        // Whole-number division: March falls in the first quarter.
        CBYearPart->setCurrentIndex(month < 0 ? -1 : month / MonthsPerEntry(kind));
    }
    // Sent once, even when the new list ends up with no entry selected.
    Q_EMIT Changed();
}

QDate TFrameDateYearPart::BeginDate() const
{
    TSMonth month;
    month.Year = Year();
    // The entry index is taken as the month whatever the kind; with no entry it is -1.
    month.Month = ItemIndex();
    return month.Range().Begin;
}

QDate TFrameDateYearPart::EndDate() const
{
    TSMonth month;
    month.Year = Year();
    month.Month = ItemIndex();
    return month.Range().End;
}

void TFrameDateYearPart::SetReadOnly(bool readOnly)
{
    TFrameDateYear::SetReadOnly(readOnly);
    if (!readOnly) {
        // The saved palette is put back only if one was saved. Clearing the flag makes the next
        // read-only call save afresh.
        if (m_comboPainted)
            CBYearPart->setPalette(m_comboPalette);
        m_comboPainted = false;
        return;
    }
    // Only the first call remembers: a second one would take the read-only
    // colour for the list's own.
    if (!m_comboPainted)
        m_comboPalette = CBYearPart->palette();
    m_comboPainted = true;
    // The button-face colour is resolved against the application palette for the drop-down before
    // it is painted.
    PaintControl(CBYearPart, ColorToQColor(Colors::clBtnFace, QApplication::palette(CBYearPart)));
    // The entry stays readable although the frame is disabled.
    QPalette palette = CBYearPart->palette();
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, palette.color(QPalette::Active, QPalette::ButtonText));
    palette.setColor(QPalette::Disabled, QPalette::Text, palette.color(QPalette::Active, QPalette::Text));
    CBYearPart->setPalette(palette);
}
