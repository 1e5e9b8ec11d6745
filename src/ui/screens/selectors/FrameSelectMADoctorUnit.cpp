/*
 * Holds one doctor object that shares the frame's connection; Select and Clear copy into or empty
 * it, then UpdateView redraws its label.
 */
#include "ui/screens/selectors/FrameSelectMADoctorUnit.h"

#include "domain/ClassMADoctorUnit.h"
#include "ui/screens/registries/FormMADoctorUnit.h"

TFrameSelectMADoctor::TFrameSelectMADoctor(QWidget *parent)
    : TFrameSelectLpuEntry(parent, QStringLiteral("Врач:")), m_doctor(MakeObject<TClassMADoctor>())
{
    SetVersion(QStringLiteral("TFrameSelectMADoctor"), QStringLiteral("1.0.0.1"), QStringLiteral("30.05.2015"));
}

TFrameSelectMADoctor::~TFrameSelectMADoctor() = default;

void TFrameSelectMADoctor::SetData(TComponent *component)
{
    TFrameSelectLpuEntry::SetData(component);
    m_doctor->SetConnection(component);
}

bool TFrameSelectMADoctor::Select()
{
    TFrameSelectLpuEntry::Select();
    auto form = MakeObject<TFormMADoctor>(window());
    // The registry opens positioned on the held doctor's ss(), or unpositioned when it is empty; a
    // cancel or an empty pick returns false and leaves the held doctor unchanged.
    if (!RunRegistry(*form, m_doctor->IsEmpty() ? QString() : m_doctor->ss()) || form->Doctor().IsEmpty())
        return false;
    m_doctor->Assign(&form->Doctor());
    UpdateView();
    return true;
}

void TFrameSelectMADoctor::Clear()
{
    TFrameSelectLpuEntry::Clear();
    m_doctor->Clear();
    UpdateView();
}

void TFrameSelectMADoctor::UpdateView()
{
    ShowEntry(m_doctor->GetLabel());
}
