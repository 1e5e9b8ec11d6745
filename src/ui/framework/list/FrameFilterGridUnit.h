#pragma once

#include "ui/framework/frames/FrameBaseUnit.h"

#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TFrameEhGrid4DS;

// The quick filter above a list: the user picks a search field, types a text
// and presses Enter or F7; the text becomes a condition of the kind
// configured for that field (FilterConditionUnit.h) and the grid runs its
// query again. A host may add a panel of further criteria below.
class TFrameFilterGrid : public TFrameBase {
    Q_OBJECT

public:
    explicit TFrameFilterGrid(QWidget *parent = nullptr);

    // --- controls
    QFrame *PanelFilter = nullptr;
    QLabel *Label1 = nullptr; // "Фильтр"
    QComboBox *CBFind = nullptr;
    QLabel *Label2 = nullptr; // "(F8)"
    QLineEdit *EditFind = nullptr;
    QPushButton *BBFind = nullptr;  // "[F7]"
    QPushButton *BBClear = nullptr; // "[F6]"
    QFrame *PanelUseAdv = nullptr;
    QCheckBox *CBUseAdv = nullptr;
    QFrame *PanelFilterAdv = nullptr;
    QAction *ActRefreshFilter = nullptr;
    QAction *ActSelectFilter = nullptr;
    QAction *ActClearFilter = nullptr;

    // --- fields
    QStringList FilterCaptions;
    QStringList FilterFields;
    QStringList FilterKinds;
    bool AdvancedAllowed = false;
    bool AdvancedToggle = true;
    QPointer<TFrameEhGrid4DS> Grid;

    // The message shown for search text the database cannot hold.
    static QString UnrepresentableText();

    void SetGrid(TFrameEhGrid4DS *grid) { Grid = grid; }
    void SetFilterCaptions(const QStringList &texts);
    void SetFilterFields(const QStringList &texts);
    void SetFilterKinds(const QStringList &texts);
    // The condition for the chosen field and the typed text; applied to the
    // grid when apply. Text outside the database's code page gives nothing
    // (and, when apply, a message and the list without the filter).
    QString BuildCondition(bool apply);
    void ApplyCondition(const QString &condition);
    void SelectFilterField();
    void SetPendingText(const QString &text);
    void Clear() override;
    void SetAdvancedAllowed(bool allowed);
    void SetAdvancedToggle(bool toggle);
    void SetAdvancedPanel(QFrame *panel);

    // --- handlers
    void CBUseAdvClick();
    void PanelUseAdvClick();
    // The host may take the refresh over (kind "OTHER"); it then calls
    // BuildCondition or filters in its own way.
    std::function<void()> OnRefreshFilter;
    void ActRefreshFilterExecute();
    void ActClearFilterExecute();
    void ActSelectFilterExecute();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void EditFindKeyDown(QWidget *sender, int &key, Qt::KeyboardModifiers shift);
    void CBFindKeyDown(QWidget *sender, int &key, Qt::KeyboardModifiers shift);
    void CBFindKeyPress(QWidget *sender, QChar &key);
    void CBFindChange();
    void UpdateHeight();
    void FocusGrid();

    QString m_pendingText;
    bool m_hasPending = false;
    int m_advHeight = 0;
};
