/*
 * Lets the user pick one sector and keeps it in a TClassSector that receives the connection and
 * the query mode. Select opens the sector registry form as a modal dialog, seeded with the kept
 * sector's institution, forbidden types, permissions and key. If the choice is accepted and not
 * empty, it is copied into the kept sector. Otherwise the kept sector is reloaded only when the
 * form reports a different GUID for it. UpdateView writes the sector's caption into the edit and
 * its tooltip after each change.
 */
#include "ui/screens/FrameSelectSectorUnit.h"

#include "domain/ClassSectorUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/screens/FormSectorReestrUnit.h"

#include <QLineEdit>

TFrameSelectSector::TFrameSelectSector(QWidget *parent)
    : TFrameBaseSelectDel(parent), m_sector(MakeObject<TClassSector>())
{
    SetVersion(QStringLiteral("TFrameSelectSector"), QStringLiteral("1.0.0.1"), QStringLiteral("13.12.2011"));
    SetLabel(this, QStringLiteral("Участок:"));
    m_sector->KeepLpuOnClear = true;
}

TFrameSelectSector::~TFrameSelectSector() = default;

void TFrameSelectSector::SetData(TComponent *component)
{
    TFrameBaseSelectDel::SetData(component);
    m_sector->SetConnection(component);
}

void TFrameSelectSector::SetMode(int mode)
{
    TFrameBaseSelectDel::SetMode(mode);
    // The frame's mode number is passed on unchanged as the sector's query index.
    m_sector->SetQueryIndex(mode);
}

bool TFrameSelectSector::Select()
{
    TFrameBaseSelectDel::Select();
    auto form = MakeObject<TFormSectorReestr>(window());
    form->SetData(GetData());
    form->SetMode(Mode);
    // The registry opens with the kept sector's institution and forbidden sector types copied in.
    form->Lpu().Assign(&m_sector->Lpu());
    form->Sector().SectorType().ForbiddenTypes = m_sector->SectorType().ForbiddenTypes;
    // Without UsePermissions every operation in the registry is switched off, whatever the
    // CanAdd/CanEdit/CanDelete flags hold.
    if (UsePermissions) {
        form->SetCanAdd(CanAdd);
        form->SetCanEdit(CanEdit);
        form->SetCanDelete(CanDelete);
    } else {
        form->SetAllOperations(false);
    }
    form->OperatorText = OperatorText;
    // An empty GUID means no sector is kept yet, so no row is preselected. Otherwise the grid is
    // asked to restore the current sector's row.
    if (!m_sector->guid.isEmpty())
        form->FrGrid->SetSavedKeys({m_sector->guid});
    if (form->exec() != QDialog::Accepted || form->Sector().IsEmpty()) {
        // The sector shown may have been renumbered meanwhile: it is shown
        // under its new GUID, not lost with the old one.
        const QString current = form->RenumberedGuid(m_sector->guid);
        if (current != m_sector->guid) {
            m_sector->Load(current);
            UpdateView();
        }
        return false;
    }
    // Only an accepted, non-empty choice replaces the kept sector, and only this path returns
    // true.
    m_sector->Assign(&form->Sector());
    UpdateView();
    return true;
}

void TFrameSelectSector::Clear()
{
    TFrameBaseSelectDel::Clear();
    m_sector->Clear();
    UpdateView();
}

void TFrameSelectSector::UpdateView()
{
    const QString caption = m_sector->GetCaption(0);
    EditFrame->setText(caption);
    EditFrame->setToolTip(caption);
}
