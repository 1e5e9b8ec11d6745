/*
 * Implements the combo frame: a caption plus a pick-only QComboBox whose entries are Items and
 * whose host values are Values. The two lists are matched by index only; nothing here keeps their
 * lengths equal. Entries come from SetItems or a dataset column, and values come the same way;
 * GetValue maps the combo's current index into Values. Key handling is installed on the combo
 * itself and can be swapped by input kind, and Delete resets the selection. Assign copies lists
 * and selection after the label part.
 */
#include "ui/framework/frames/FrameBaseComboUnit.h"

#include "database/DataSetUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>

TFrameBaseCombo::TFrameBaseCombo(QWidget *parent) : TFrameBaseLabel(parent)
{
    SetVersion(QStringLiteral("TFrameBaseCombo"), QStringLiteral("1.0.0.7"), QStringLiteral("16.02.2011\\12.11.2012"));

    QHBoxLayout *layout = nullptr;
    // AddInputPanel returns the stretched panel and hands back its layout through the reference;
    // the combo is placed in that layout.
    PanelEdit = AddInputPanel(layout);

    ComboBoxFrame = new QComboBox(PanelEdit);
    ComboBoxFrame->setObjectName(QStringLiteral("ComboBoxFrame"));
    ComboBoxFrame->setEditable(false);
    ComboBoxFrame->setFrame(false);
    ComboBoxFrame->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBoxFrame->setMinimumContentsLength(4);
    // Painted in the tool-tip base colour, the same colour a non-editable edit frame gets, since
    // the list cannot be typed into.
    PaintControl(ComboBoxFrame, QApplication::palette(ComboBoxFrame).color(QPalette::ToolTipBase));
    layout->addWidget(ComboBoxFrame);

    // With the proxy, Tab or a click into the frame lands in the list.
    setFocusProxy(ComboBoxFrame);
    setFocusPolicy(Qt::StrongFocus);

    SetOnKeyDown(ComboBoxFrame, &TFrameBase::KeyDownProcessCombo);
    SetOnKeyPress(ComboBoxFrame, &TFrameBase::KeyPressProcessCombo);
}

void TFrameBaseCombo::SetItems(const QStringList &items)
{
    Items = items;
    ComboBoxFrame->clear();
    ComboBoxFrame->addItems(items);
    // An empty list gets -1 so no selection points at nothing; {"A","B"} selects "A".
    ComboBoxFrame->setCurrentIndex(items.isEmpty() ? -1 : 0);
}

void TFrameBaseCombo::SetValues(const QVariantList &values)
{
    Values = values;
}

bool TFrameBaseCombo::CanFill(TDataSet *dataSet, int column) const
{
    // A null, closed or empty dataset is refused quietly; only a bad column shows the box.
    if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return false;
    if (column < 0 || column >= dataSet->FieldCount()) {
        ShowFrameError(QStringLiteral("Индекс столбца превышает кол-во полей!"));
        return false;
    }
    return true;
}

void TFrameBaseCombo::FillItems(TDataSet *dataSet, int column, int blanks)
{
    Items.clear();
    ComboBoxFrame->clear();
    if (!CanFill(dataSet, column))
        return;
    // The cursor is rewound because the dataset may stand anywhere, and it is left at Eof. With
    // blanks = 1 and rows "x", "y", "z", Items become {"", "x", "y", "z"} and index 2 is "y".
    dataSet->First();
    for (int i = 0; i < blanks; ++i)
        Items.append(QString());
    for (; !dataSet->Eof(); dataSet->Next())
        Items.append(dataSet->Fields(column).AsString());
    ComboBoxFrame->addItems(Items);
    // Unlike SetItems, a fill never selects a row on its own.
    ComboBoxFrame->setCurrentIndex(-1);
}

void TFrameBaseCombo::FillValues(TDataSet *dataSet, int column, int blanks)
{
    // The combo is untouched here; to keep values matched to entries, call it with the same blanks
    // as FillItems, so index 0 then gives an empty value.
    Values.clear();
    if (!CanFill(dataSet, column))
        return;
    dataSet->First();
    for (int i = 0; i < blanks; ++i)
        Values.append(QVariant());
    for (; !dataSet->Eof(); dataSet->Next())
        Values.append(dataSet->Fields(column).Value());
}

int TFrameBaseCombo::GetItemIndex() const
{
    return ComboBoxFrame->currentIndex();
}

void TFrameBaseCombo::SetItemIndex(int index)
{
    // An out-of-range index, such as 5 in a 3-entry list, clears the selection instead of reaching
    // the combo.
    ComboBoxFrame->setCurrentIndex(index >= 0 && index < ComboBoxFrame->count() ? index : -1);
}

QVariant TFrameBaseCombo::GetValue() const
{
    const int index = ComboBoxFrame->currentIndex();
    return index >= 0 && index < Values.size() ? Values[index] : QVariant();
}

void TFrameBaseCombo::Clear()
{
    ComboBoxFrame->clear();
    Items.clear();
    Values.clear();
}

void TFrameBaseCombo::ResetSelection()
{
    ComboBoxFrame->setCurrentIndex(-1);
}

void TFrameBaseCombo::SetReadOnlyLook(bool readOnly, TColor colour)
{
    TFrameBase::SetReadOnly(readOnly);
    PaintReadOnlyLook(ComboBoxFrame, readOnly, colour);
}

void TFrameBaseCombo::SetInputKind(const QString &kind)
{
    TFrameBase::SetInputKind(kind);
    // Without a filter the list keeps its own handler.
    const TKeyPressMethod filter = FilterOfKind(InputKind);
    // When the kind has no filter, the combo's own key-press handler is put back rather than left
    // empty.
    SetOnKeyPress(ComboBoxFrame, filter ? filter : &TFrameBase::KeyPressProcessCombo);
}

void TFrameBaseCombo::KeyDownProcessCombo(QWidget *sender, int &key, Qt::KeyboardModifiers shift)
{
    // The base conventions run first; if they consume the key it no longer matches Delete. With
    // the list open, Delete is left to the list. Setting the key to 0 marks it handled.
    TFrameBase::KeyDownProcessCombo(sender, key, shift);
    if (key == Qt::Key_Delete && DeleteClears && !TKeyEvents::ListOpen(ComboBoxFrame)) {
        key = 0;
        ResetSelection();
    }
}

void TFrameBaseCombo::Assign(const TFrameBase *source)
{
    TFrameBaseLabel::Assign(source);
    const auto *other = qobject_cast<const TFrameBaseCombo *>(source);
    if (!other || other == this || AssignSkipped(QStringLiteral("TFrameBaseCombo")))
        return;
    DeleteClears = other->DeleteClears;
    // SetItems selects the first entry; SetItemIndex then overrides that with the source's index,
    // which may be -1.
    SetItems(other->Items);
    SetValues(other->Values);
    SetItemIndex(other->GetItemIndex());
}
