/*
 * A frame that shows one institution and picks another through a modal TFormLpu. The mode is also
 * the institution's query index. Select, Clear and SetLpuCode each end in UpdateView, which puts
 * DisplayText in the edit and its hint.
 */
#include "ui/screens/selectors/FrameSelectLpuUnit.h"

#include "domain/ClassLpuUnit.h"
#include "ui/screens/registries/FormLpuUnit.h"

#include <QLineEdit>

TFrameSelectLpu::TFrameSelectLpu(QWidget *parent) : TFrameBaseSelectDel(parent), m_lpu(std::make_unique<TClassLpu>())
{
    SetVersion(QStringLiteral("TFrameSelectLpu"), QStringLiteral("1.0.0.6"), QStringLiteral("22.09.2010\\09.12.2011"));
    SetLabel(this, QStringLiteral("ЛПУ:"));
}

TFrameSelectLpu::~TFrameSelectLpu() = default;

void TFrameSelectLpu::SetData(TComponent *component)
{
    TFrameBaseSelectDel::SetData(component);
    m_lpu->SetConnection(component);
}

void TFrameSelectLpu::SetMode(int mode)
{
    TFrameBaseSelectDel::SetMode(mode);
    // The frame's mode is also the query index the institution loads with.
    m_lpu->SetQueryIndex(mode);
}

bool TFrameSelectLpu::Select()
{
    auto form = std::make_unique<TFormLpu>(window());
    form->SetData(GetData());
    form->SetMode(Mode);
    form->OnlyFundHolders = OnlyFundHolders;
    // A current institution is loaded into the form by npp; an empty one gives the form nothing.
    if (!m_lpu->IsEmpty())
        form->Lpu().Load(m_lpu->npp);
    if (form->exec() != QDialog::Accepted)
        return false;
    // The frame changes only on acceptance; cancelling leaves the institution as it was.
    m_lpu->Assign(&form->Lpu());
    UpdateView();
    return true;
}

void TFrameSelectLpu::Clear()
{
    TFrameBaseSelectDel::Clear();
    m_lpu->Clear();
    UpdateView();
}

void TFrameSelectLpu::UpdateView()
{
    EditFrame->setText(m_lpu->DisplayText);
    EditFrame->setToolTip(m_lpu->DisplayText);
}

void TFrameSelectLpu::SetLpuCode(const QString &code)
{
    m_lpu->Load(code);
    UpdateView();
}

QString TFrameSelectLpu::GetLpuCode() const
{
    return m_lpu->npp;
}
