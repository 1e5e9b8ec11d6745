#pragma once

#include "ui/framework/frames/FrameBaseLabelUnit.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>

class QComboBox;
class TDataSet;

// A caption and a pick-only drop-down list whose entries (Items) carry a
// parallel list of values (Values): the user picks a text, the host reads
// the value. Enter or Space opens the list, the arrows walk while it is
// closed, and Delete empties the choice when DeleteClears is on.
class TFrameBaseCombo : public TFrameBaseLabel {
    Q_OBJECT

public:
    explicit TFrameBaseCombo(QWidget *parent = nullptr);

    QFrame *PanelEdit = nullptr;
    QComboBox *ComboBoxFrame = nullptr;

    QStringList Items;
    QVariantList Values;
    bool DeleteClears = false;

    // Entries replaced, the first one selected.
    void SetItems(const QStringList &items);
    void SetValues(const QVariantList &values);
    // From the rows of an open dataset: `blanks` empty entries first, then
    // the text of column (0-based) of every row. The list stays empty when
    // the dataset is closed or empty, or when there is no such column (the
    // error box says so). No entry is selected afterwards.
    void FillItems(TDataSet *dataSet, int column, int blanks = 0);
    // The same for Values: `blanks` empty values, then the column's values.
    void FillValues(TDataSet *dataSet, int column, int blanks = 0);

    int GetItemIndex() const;
    void SetItemIndex(int index);
    // The value parallel to the selected entry; an empty value when none is
    // selected or the values are fewer than the entries.
    QVariant GetValue() const;

    // Entries and both lists emptied.
    void Clear() override;
    // No entry selected.
    virtual void ResetSelection();
    void SetReadOnlyLook(bool readOnly, TColor colour);
    // The filter of the kind becomes the list's key-press handler.
    void SetInputKind(const QString &kind) override;
    // The list conventions, then Delete with DeleteClears on a closed list.
    void KeyDownProcessCombo(QWidget *sender, int &key, Qt::KeyboardModifiers shift) override;

    // Entries, values and the selected entry.
    void Assign(const TFrameBase *source) override;

private:
    // False (after the error box) when the dataset cannot give column.
    bool CanFill(TDataSet *dataSet, int column) const;
};
