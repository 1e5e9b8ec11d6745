#include "ui/screens/selectors/FrameSelectMADeptUnit.h"

#include "domain/ClassLpuUnit.h"
#include "domain/ClassMADeptUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/screens/registries/FormMADeptUnit.h"

#include <QLineEdit>

TFrameSelectMADept::TFrameSelectMADept(QWidget *parent)
    : TFrameBaseSelectDel(parent), m_lpu(MakeObject<TClassLpu>()), m_dept(MakeObject<TClassMADept>())
{
    SetVersion(QStringLiteral("TFrameSelectMADept"), QStringLiteral("1.0.0.1"), QStringLiteral("30.05.2015"));
    SetLabel(this, QStringLiteral("Подразд-е:"));
    m_lpu->SetQueryIndex(1);
}

TFrameSelectMADept::~TFrameSelectMADept() = default;

void TFrameSelectMADept::SetData(TComponent *component)
{
    TFrameBaseSelectDel::SetData(component);
    m_lpu->SetConnection(component);
    m_dept->SetConnection(component);
}

bool TFrameSelectMADept::Select()
{
    TFrameBaseSelectDel::Select();
    auto form = MakeObject<TFormMADept>(window());
    form->SetData(GetData());
    if (UsePermissions) {
        form->SetCanAdd(CanAdd);
        form->SetCanEdit(CanEdit);
        form->SetCanDelete(CanDelete);
    } else {
        form->SetAllOperations(false);
    }
    form->Lpu().Assign(m_lpu.get());
    if (!m_dept->IsEmpty())
        form->FrGrid->SetSavedKeys({QString::number(m_lpu->CodeAsInt()), m_dept->dept_id});
    if (form->exec() != QDialog::Accepted || form->Dept().IsEmpty())
        return false;
    m_dept->Assign(&form->Dept());
    UpdateView();
    return true;
}

void TFrameSelectMADept::Clear()
{
    TFrameBaseSelectDel::Clear();
    m_dept->Clear();
    UpdateView();
}

void TFrameSelectMADept::UpdateView()
{
    const QString label = m_dept->GetLabel();
    EditFrame->setText(label);
    EditFrame->setToolTip(label);
}
