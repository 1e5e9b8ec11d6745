#pragma once

#include <QtGlobal>

// The arithmetic of the information window's progress bar, kept apart from
// any widget so that the window and the recording view of tests move their
// bars by the same rule.
//
// The bar runs 0..100 and advances by at most one point per step: a long
// operation of many small steps creeps forward smoothly, one of few steps
// moves a point per step and jumps to the end when the last step is done.
class TClassProgress {
public:
    TClassProgress() { SetRange(100, 0); }

    // The bar back to 0 for a new run of total steps beginning at start.
    void SetRange(int total, int start);
    // Advances the position by n. The bar follows only while it is shown
    // (visible) and total is positive; returns whether the bar was set or
    // advanced, that is whether the screen needs repainting.
    bool Inc(int n, bool visible);

    int Total() const { return m_total; }
    int Position() const { return m_position; }
    int LastMoved() const { return m_lastMoved; }
    int Bar() const { return m_bar; }

    static constexpr int BarMax = 100;

private:
    int m_total = 100;
    int m_position = 0;
    int m_lastMoved = 0;
    int m_bar = 0;
};
