#include "ui/framework/period/DateEditUnit.h"

#include "domain/period/DatePeriodUnit.h"
#include "foundation/ClockUnit.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>

namespace {

// The calendar's window: closes on Esc and on a click outside, as any
// pop-up does, and gives the focus back to the field it belongs to.
class TCalendarPopup : public QFrame {
public:
    explicit TCalendarPopup(QWidget *owner) : QFrame(owner, Qt::Popup)
    {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() == Qt::Key_Escape) {
            close();
            return;
        }
        QFrame::keyPressEvent(event);
    }
};

// The arrow a drop-down list shows, for the calendar's button: the style's
// own arrow icon looks like a download sign.
QIcon DropDownIcon(const QWidget *widget)
{
    constexpr int side = 12;
    const qreal ratio = widget->devicePixelRatioF();
    QPixmap pixmap(QSize(side, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    QStyleOption option;
    option.initFrom(widget);
    option.rect = QRect(0, 0, side, side);
    widget->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &painter, widget);
    return QIcon(pixmap);
}

} // namespace

TDateEdit::TDateEdit(QWidget *parent) : QLineEdit(parent)
{
    // Digits only, blanks allowed so that the field can hold no date.
    setInputMask(QStringLiteral("00.00.0000;_"));
    QAction *pick = addAction(DropDownIcon(this), QLineEdit::TrailingPosition);
    pick->setObjectName(QStringLiteral("ActionCalendar"));
    pick->setToolTip(QStringLiteral("Календарь (Alt+\u2193)"));
    connect(pick, &QAction::triggered, this, [this] { ShowCalendar(); });
    connect(this, &QLineEdit::textChanged, this, [this] {
        PaintInvalid(false);
        Q_EMIT DateChanged();
    });
    SetDate(TClock::CurrentDate());
    // Wide enough for the date and the button, not more.
    const int textWidth = fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000"));
    setMinimumWidth(textWidth + 34);
    setMaximumWidth(textWidth + 44);
}

QDate TDateEdit::Date() const
{
    return TDatePeriod::DateOfText(text());
}

void TDateEdit::SetDate(const QDate &date)
{
    setText(TDatePeriod::DateText(date));
}

bool TDateEdit::IsBlank() const
{
    // The mask leaves only its separators in an empty field.
    QString digits = text();
    digits.remove(QLatin1Char('.'));
    return digits.trimmed().isEmpty();
}

bool TDateEdit::Validate()
{
    const bool valid = IsBlank() || Date().isValid();
    PaintInvalid(!valid);
    return valid;
}

void TDateEdit::PaintInvalid(bool invalid)
{
    QPalette palette = this->palette();
    const QColor colour = invalid ? QColor(Qt::red) : QApplication::palette(this).color(QPalette::Text);
    if (palette.color(QPalette::Text) == colour)
        return;
    palette.setColor(QPalette::Text, colour);
    setPalette(palette);
}

QCalendarWidget *TDateEdit::Calendar() const
{
    return m_popup ? m_calendar : nullptr;
}

void TDateEdit::ShowCalendar()
{
    if (m_popup || isReadOnly() || !isEnabled())
        return;
    auto *popup = new TCalendarPopup(this);
    popup->setObjectName(QStringLiteral("PopupCalendar"));
    auto *layout = new QVBoxLayout(popup);
    layout->setContentsMargins(1, 1, 1, 1);
    m_calendar = new QCalendarWidget(popup);
    m_calendar->setObjectName(QStringLiteral("Calendar"));
    m_calendar->setLocale(QLocale(QLocale::Russian, QLocale::Russia));
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    const QDate current = Date();
    m_calendar->setSelectedDate(current.isValid() ? current : TClock::CurrentDate());
    layout->addWidget(m_calendar);
    // A day is taken by a click or by Enter on it.
    connect(m_calendar, &QCalendarWidget::clicked, this, [this, popup](const QDate &date) {
        SetDate(date);
        popup->close();
    });
    connect(m_calendar, &QCalendarWidget::activated, this, [this, popup](const QDate &date) {
        SetDate(date);
        popup->close();
    });
    connect(popup, &QObject::destroyed, this, [this] {
        m_calendar = nullptr;
        setFocus(Qt::PopupFocusReason);
    });

    popup->adjustSize();
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen *screen = this->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.y() + popup->height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - popup->height());
        at.setX(qBound(room.left(), at.x(), room.right() - popup->width()));
    }
    popup->move(at);
    m_popup = popup;
    popup->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void TDateEdit::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Down && event->modifiers() == Qt::AltModifier) ||
        (event->key() == Qt::Key_F4 && event->modifiers() == Qt::NoModifier)) {
        ShowCalendar();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDateEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Another window or the calendar taking the focus is not leaving.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
        Q_EMIT Exited();
}
