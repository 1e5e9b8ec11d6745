#pragma once

#include <QWidget>

class QLineEdit;
class QToolButton;

// Two small arrow buttons bound to an edit that holds a whole number: each
// click steps the number within Min..Max and writes it back without a
// thousands separator. The buttons take no focus, so the keyboard stays
// with the edit (where the arrow keys walk through the inputs instead of
// stepping).
class TUpDown : public QWidget {
    Q_OBJECT

public:
    TUpDown(QLineEdit *associate, int min, int max, QWidget *parent = nullptr);

    QToolButton *ButtonUp = nullptr;
    QToolButton *ButtonDown = nullptr;

    int Min() const { return m_min; }
    int Max() const { return m_max; }
    // The number in the edit, Min when it holds none.
    int Position() const;
    void Step(int delta);

private:
    QLineEdit *m_associate;
    int m_min;
    int m_max;
};
