#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

// What to look for in the rows of a grid.
struct TGridFindOptions {
    enum TMatch { AnyPart, WholeField, FromStart };
    enum TDirection { Down, Up, Everywhere };
    QString text;
    int column = -1; // -1: every column
    TMatch match = AnyPart;
    TDirection direction = Down;
    bool caseSensitive = false;

    // Whether a cell's text satisfies these options.
    bool Matches(const QString &cellText) const;
};

// The grid's find dialog: stays open beside the grid; each "Найти далее"
// moves the grid to the next cell that matches.
class TGridFindDialog : public QDialog {
    Q_OBJECT

public:
    explicit TGridFindDialog(QWidget *parent = nullptr);

    // Column titles offered after "Во всех колонках"; current is preselected.
    void SetColumns(const QStringList &titles, int current);
    TGridFindOptions Options() const;
    void SetText(const QString &text);

    // Looks with the options; false when nothing more was found.
    std::function<bool(const TGridFindOptions &)> OnFind;

    QLineEdit *EditText = nullptr;
    QComboBox *CBColumn = nullptr;
    QComboBox *CBMatch = nullptr;
    QComboBox *CBDirection = nullptr;
    QCheckBox *CBCase = nullptr;

private:
    void FindNext();
};
