/*
 * Moves the progress counters by the rule declared with the class: SetRange resets all four, and
 * Inc advances the position and decides whether the bar moves.
 */
#include "foundation/ClassProgressUnit.h"

void TClassProgress::SetRange(int total, int start)
{
    m_total = total;
    m_position = start;
    m_lastMoved = start;
    m_bar = 0;
}

bool TClassProgress::Inc(int n, bool visible)
{
    m_position += n;
    if (!visible || m_total <= 0)
        return false;
    if (m_position >= m_total || m_lastMoved >= m_total) {
        m_lastMoved = m_position;
        m_bar = BarMax;
        return true;
    }
    // Wide arithmetic: a caller counting rows may pass large totals.
    const qint64 p = (static_cast<qint64>(m_position) - m_lastMoved) * 100 / m_total;
    // Example: total 1000, lastMoved 0, n 5 gives 5*100/1000 = 0, so the bar waits until ten units
    // have gathered past lastMoved.
    if (p <= 0)
        return false;
    m_lastMoved = m_position;
    if (m_bar < BarMax)
        ++m_bar;
    return true;
}
