#include "ui/screens/selectors/FrameSelectMADoctorUnit.h"

#include "domain/ClassLpuUnit.h"
#include "domain/ClassMADoctorUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/screens/registries/FormMADoctorUnit.h"

#include <QLineEdit>

TFrameSelectMADoctor::TFrameSelectMADoctor(QWidget *parent)
    : TFrameBaseSelectDel(parent), m_lpu(MakeObject<TClassLpu>()), m_doctor(MakeObject<TClassMADoctor>())
{
    SetVersion(QStringLiteral("TFrameSelectMADoctor"), QStringLiteral("1.0.0.1"), QStringLiteral("30.05.2015"));
    SetLabel(this, QStringLiteral("Врач:"));
    m_lpu->SetQueryIndex(1);
}

TFrameSelectMADoctor::~TFrameSelectMADoctor() = default;

void TFrameSelectMADoctor::SetData(TComponent *component)
{
    TFrameBaseSelectDel::SetData(component);
    m_lpu->SetConnection(component);
    m_doctor->SetConnection(component);
}

bool TFrameSelectMADoctor::Select()
{
    TFrameBaseSelectDel::Select();
    auto form = MakeObject<TFormMADoctor>(window());
    form->SetData(GetData());
    if (UsePermissions) {
        form->SetCanAdd(CanAdd);
        form->SetCanEdit(CanEdit);
        form->SetCanDelete(CanDelete);
    } else {
        form->SetAllOperations(false);
    }
    form->Lpu().Assign(m_lpu.get());
    if (!m_doctor->IsEmpty())
        form->FrGrid->SetSavedKeys({QString::number(m_lpu->CodeAsInt()), m_doctor->ss()});
    if (form->exec() != QDialog::Accepted || form->Doctor().IsEmpty())
        return false;
    m_doctor->Assign(&form->Doctor());
    UpdateView();
    return true;
}

void TFrameSelectMADoctor::Clear()
{
    TFrameBaseSelectDel::Clear();
    m_doctor->Clear();
    UpdateView();
}

void TFrameSelectMADoctor::UpdateView()
{
    const QString label = m_doctor->GetLabel();
    EditFrame->setText(label);
    EditFrame->setToolTip(label);
}
