/*
 * Base of the frames that choose an institution's entry: it keeps the institution with query index
 * 1 and gives it the frame's connection. It runs a given registry as a modal chooser with the
 * frame's permissions, positioned on the current entry.
 */
#include "ui/screens/selectors/FrameSelectLpuEntryUnit.h"

#include "domain/ClassLpuUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/screens/registries/FormRegistryUnit.h"

#include <QLineEdit>

TFrameSelectLpuEntry::TFrameSelectLpuEntry(QWidget *parent, const QString &label)
    : TFrameBaseSelectDel(parent), m_lpu(MakeObject<TClassLpu>())
{
    SetLabel(this, label);
    m_lpu->SetQueryIndex(1);
}

TFrameSelectLpuEntry::~TFrameSelectLpuEntry() = default;

void TFrameSelectLpuEntry::SetData(TComponent *component)
{
    TFrameBaseSelectDel::SetData(component);
    m_lpu->SetConnection(component);
}

bool TFrameSelectLpuEntry::RunRegistry(TFormRegistry &registry, const QString &code)
{
    registry.SetData(GetData());
    // Without UsePermissions the individual flags are ignored and every operation is switched off.
    if (UsePermissions) {
        registry.SetCanAdd(CanAdd);
        registry.SetCanEdit(CanEdit);
        registry.SetCanDelete(CanDelete);
    } else {
        registry.SetAllOperations(false);
    }
    registry.Lpu().Assign(m_lpu.get());
    // The keys are the institution's code and then the entry's code, in that order.
    if (!code.isEmpty())
        registry.FrGrid->SetSavedKeys({QString::number(m_lpu->CodeAsInt()), code});
    return registry.exec() == QDialog::Accepted;
}

void TFrameSelectLpuEntry::ShowEntry(const QString &label)
{
    EditFrame->setText(label);
    EditFrame->setToolTip(label);
}
