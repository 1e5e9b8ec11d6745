/*
 * A combo of sector types whose entries carry type codes as values: a user's choice loads the
 * matching type through the virtual LoadType, and ShowType goes back, selecting the entry whose
 * value equals the held type's code. FillTypes reads the list over the connection given by
 * SetData.
 */
#include "ui/screens/selectors/FrameSelectSecTypeUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassSectorTypeUnit.h"
#include "foundation/ExceptionsUnit.h"

#include <QComboBox>

TFrameSelectSecType::TFrameSelectSecType(QWidget *parent)
    : TFrameBaseCombo(parent), m_sectorType(std::make_unique<TClassSectorType>())
{
    SetVersion(QStringLiteral("TFrameSelectSecType"), QStringLiteral("1.0.0.1"), QStringLiteral("14.11.2011"));
    DeleteClears = true;
    // QComboBox emits activated only for user choices, not for index changes made in code.
    connect(ComboBoxFrame, &QComboBox::activated, this, [this] { ComboBoxFrameChange(); });
}

TFrameSelectSecType::~TFrameSelectSecType() = default;

void TFrameSelectSecType::SetData(TComponent *component)
{
    TFrameBaseCombo::SetData(component);
    m_sectorType->SetConnection(component);
}

void TFrameSelectSecType::FillTypes()
{
    QStringList items{FirstItemText};
    QVariantList values{-1};
    try {
        for (const auto &type : TClassSectorType::TypeList(GetData())) {
            values << type.first;
            items << type.second;
        }
    } catch (const std::exception &e) {
        ShowFrameError(ExceptionText(e));
    }
    SetItems(items);
    SetValues(values);
}

void TFrameSelectSecType::ShowType()
{
    if (m_sectorType->IsEmpty()) {
        SetItemIndex(0);
        return;
    }
    bool ok = false;
    // A non-numeric code leaves ok false, so the loop is skipped and the selection reset; e.g.
    // sectype_id "3" selects the entry with value 3.
    const int code = m_sectorType->sectype_id.toInt(&ok);
    for (int i = 0; ok && i < Values.size(); ++i) {
        if (Values.at(i).toInt() == code) {
            SetItemIndex(i);
            return;
        }
    }
    ResetSelection();
}

void TFrameSelectSecType::Clear()
{
    TFrameBaseCombo::Clear();
    m_sectorType->Clear();
    ShowType();
}

void TFrameSelectSecType::ResetSelection()
{
    m_sectorType->Clear();
    SetItemIndex(0);
}

void TFrameSelectSecType::ComboBoxFrameChange()
{
    const int index = GetItemIndex();
    // Index 0 is the no-type entry and, like any negative index, empties the held type.
    if (index > 0)
        LoadType(GetValue().toString());
    else
        m_sectorType->Clear();
}

bool TFrameSelectSecType::LoadType(const QString &code)
{
    return m_sectorType->Load(code);
}
