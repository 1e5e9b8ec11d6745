/*
 * Stacks two auto-repeating arrow buttons in a 16-pixel-wide column. Each click calls Step with +1
 * or -1. Step reads the edit through Position, clamps the sum to Min..Max and writes it back only
 * when the text differs.
 */
#include "ui/framework/period/UpDownUnit.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TUpDown::TUpDown(QLineEdit *associate, int min, int max, QWidget *parent)
    : QWidget(parent), m_associate(associate), m_min(min), m_max(max)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const bool up : {true, false}) {
        auto *button = new QToolButton(this);
        button->setObjectName(up ? QStringLiteral("ButtonUp") : QStringLiteral("ButtonDown"));
        button->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
        button->setFocusPolicy(Qt::NoFocus);
        // Holding a button down keeps stepping.
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        button->setIconSize(QSize(7, 5));
        layout->addWidget(button);
        connect(button, &QToolButton::clicked, this, [this, up] { Step(up ? 1 : -1); });
        (up ? ButtonUp : ButtonDown) = button;
    }
    setFixedWidth(16);
}

int TUpDown::Position() const
{
    bool ok = false;
    const int value = m_associate->text().trimmed().toInt(&ok);
    // E.g. with 0..9999, "12000" reads as 9999 and "" as 0.
    return ok ? std::clamp(value, m_min, m_max) : m_min;
}

void TUpDown::Step(int delta)
{
    if (!isEnabled())
        return;
    // At a bound the value stays put: 9999 + 1 clamps back to 9999.
    const int next = std::clamp(Position() + delta, m_min, m_max);
    const QString text = QString::number(next);
    // Unchanged text is not written, so stepping at a bound sends no textChanged to the edit's
    // listeners.
    if (text != m_associate->text())
        m_associate->setText(text);
}
