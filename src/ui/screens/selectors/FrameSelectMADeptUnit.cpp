/*
 * Holds one department object that shares the frame's connection; Select and Clear copy into or
 * empty it, then UpdateView redraws its label.
 */
#include "ui/screens/selectors/FrameSelectMADeptUnit.h"

#include "domain/ClassMADeptUnit.h"
#include "ui/screens/registries/FormMADeptUnit.h"

TFrameSelectMADept::TFrameSelectMADept(QWidget *parent)
    : TFrameSelectLpuEntry(parent, QStringLiteral("Подразд-е:")), m_dept(MakeObject<TClassMADept>())
{
    SetVersion(QStringLiteral("TFrameSelectMADept"), QStringLiteral("1.0.0.1"), QStringLiteral("30.05.2015"));
}

TFrameSelectMADept::~TFrameSelectMADept() = default;

void TFrameSelectMADept::SetData(TComponent *component)
{
    TFrameSelectLpuEntry::SetData(component);
    m_dept->SetConnection(component);
}

bool TFrameSelectMADept::Select()
{
    TFrameSelectLpuEntry::Select();
    auto form = MakeObject<TFormMADept>(window());
    // The registry opens positioned on the held dept_id, or unpositioned when it is empty; a
    // cancel or an empty pick returns false and leaves the held department unchanged.
    if (!RunRegistry(*form, m_dept->IsEmpty() ? QString() : m_dept->dept_id) || form->Dept().IsEmpty())
        return false;
    m_dept->Assign(&form->Dept());
    UpdateView();
    return true;
}

void TFrameSelectMADept::Clear()
{
    TFrameSelectLpuEntry::Clear();
    m_dept->Clear();
    UpdateView();
}

void TFrameSelectMADept::UpdateView()
{
    ShowEntry(m_dept->GetLabel());
}
