/*
 * Shows one sector of an application's institution in a select-and-clear edit field. SetSectorGuid
 * and Select fill the held sector, Clear empties it, and each then calls UpdateView, which puts
 * the sector's caption into the edit field and its tooltip. Select goes through the static
 * ChooseSector, which lists the institution's sectors by type and number and returns the chosen
 * one freshly loaded.
 */
#include "ui/screens/FrameApplSectorUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassSectorUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ExceptionsUnit.h"

#include <QLineEdit>

TFrameApplSector::TFrameApplSector(QWidget *parent) : TFrameBaseSelectDel(parent), m_sector(MakeObject<TClassSector>())
{
    SetVersion(QStringLiteral("TFrameApplSector"), QStringLiteral("1.0.0.1"), QStringLiteral("20.02.2013"));
    SetLabel(this, QStringLiteral("Участок:"));
}

TFrameApplSector::~TFrameApplSector() = default;

void TFrameApplSector::SetData(TComponent *component)
{
    TFrameBaseSelectDel::SetData(component);
    m_sector->SetConnection(component);
}

void TFrameApplSector::SetLpuCode(int code)
{
    m_lpuCode = code;
}

bool TFrameApplSector::SetSectorGuid(const QString &guid)
{
    // An empty guid, or one that fails to load, leaves the sector cleared and returns false.
    const bool loaded = !guid.isEmpty() && m_sector->Load(guid);
    if (!loaded)
        m_sector->Clear();
    UpdateView();
    return loaded;
}

std::unique_ptr<TClassSector> TFrameApplSector::ChooseSector(TComponent *component, int lpuCode,
                                                             const QString &currentGuid)
{
    // Without a component, or with a code below 1, nothing is queried or asked.
    if (!component || lpuCode < 1)
        return nullptr;
    auto sector = MakeObject<TClassSector>(component);
    QStringList guids;
    QStringList captions;
    try {
        auto c = TClassConnectionBase::CreateFor(component);
        if (!c->ExecuteParams({lpuCode}, {QStringLiteral("lpunpp")},
                              QStringLiteral("select guid from ma_sector where lpunpp=:lpunpp "
                                             "order by sectype_id,idsect"))) {
            TClassCFDialog::ShowErrorBox(QStringLiteral("Произошла ошибка при выполнении запроса!\r\n") +
                                             c->Errors().GetText(),
                                         QStringLiteral("Ошибка"));
            return nullptr;
        }
        if (c->DataSet() && !c->DataSet()->IsEmpty())
            guids = TClassConnectionBase::DataSetToStrings(*c->DataSet());
    } catch (const std::exception &e) {
        TClassCFDialog::ShowErrorBox(ExceptionText(e), QStringLiteral("Ошибка"));
        return nullptr;
    }
    for (const QString &guid : std::as_const(guids))
        captions << (sector->Load(guid) ? sector->GetCaption(0) : guid);
    if (guids.isEmpty()) {
        TClassCFDialog::ShowInfoBox(QStringLiteral("Не обнаружено ни одного участка для ЛПУ!"),
                                    QStringLiteral("Информация"));
        return nullptr;
    }
    // indexOf gives -1 for a GUID not in the list, so the list then starts on its first sector.
    int index = static_cast<int>(std::max<qsizetype>(0, guids.indexOf(currentGuid)));
    if (Ui().ChooseFromList(QStringLiteral("Выберите участок ЛПУ:"), QStringLiteral("Выбор участка"), captions, index,
                            mbOK | mbCancel, mtConfirmation) != mrOk ||
        index < 0 || index >= guids.size())
        return nullptr;
    // The chosen GUID is loaded again; a failed or empty load gives nothing.
    if (!sector->Load(guids.at(index)) || sector->IsEmpty())
        return nullptr;
    return sector;
}

bool TFrameApplSector::Select()
{
    TFrameBaseSelectDel::Select();
    auto chosen = ChooseSector(GetData(), m_lpuCode, m_sector->guid);
    // On cancel the held sector and the view stay as they were.
    if (!chosen)
        return false;
    m_sector->Assign(chosen.get());
    UpdateView();
    return true;
}

void TFrameApplSector::Clear()
{
    TFrameBaseSelectDel::Clear();
    m_sector->Clear();
    UpdateView();
}

void TFrameApplSector::UpdateView()
{
    const QString text = m_sector->GetCaption(0);
    EditFrame->setText(text);
    EditFrame->setToolTip(text);
}
