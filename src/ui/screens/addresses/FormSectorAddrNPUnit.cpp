#include "ui/screens/addresses/FormSectorAddrNPUnit.h"

#include "domain/ClassAddressUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"

#include <QPushButton>

namespace {

// One line per settlement code: the parts of the place are looked up without
// the street, which the lines are not grouped by (the server refuses a
// column outside the grouping even where it cannot change the result).
const QString kList = QStringLiteral(
    "select sa.guid guid, s.idsect idsect,s.atp, st.nameshort sectype, sa.city_id, sa.city_id||'0000' code,'0000' "
    "street_id ,count(*) cntall,sum(case when (sa.house=0) and (sa.street_id='0000') then 1 else 0 end) cntzero ,case "
    "s.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else '!Ошибка!' end atpname ,case when "
    "sum(case when sa.house=0 and sa.street_id='0000' then 1 else 0 end)>0 then 'clMoneyGreen' end colorbrush ,case "
    "when sum(case when sa.house=0 and sa.street_id='0000' then 1 else 0 end)>0 and sum(case when sa.house=0 and "
    "sa.street_id='0000' then 1 else 0 end)<>count(*) then 'clRed' end colorbrush_cntall ,(select p.saddrpart from "
    "getaddrpart(1,sa.city_id,'0000') p) region ,(select p.saddrpart from getaddrpart(2,sa.city_id,'0000') "
    "p) raion ,(select p.saddrpart from getaddrpart(3,sa.city_id,'0000') p) city ,(select p.saddrpart from "
    "getaddrpart(4,sa.city_id,'0000') p) village ,coalesce(d.dlabel,'['||s.doct_ss||']') doct_name, s.dept_id "
    "from ma_addr sa join ma_sector s on s.guid=sa.guid join ma_sectype st on s.sectype_id=st.sectype_id left join "
    "ma_doct_v d on d.lpunpp=s.lpunpp and d.ss=s.doct_ss where substring(sa.city_id from 9 for 3)<>'000' "
    ":wherereplace: group by sa.guid,s.idsect,s.atp,st.nameshort,case s.atp when 0 then 'Взр' when 1 then 'Дет' when "
    "2 then 'Взр и дет' else '!Ошибка!' end,sa.city_id,d.dlabel,s.doct_ss,s.dept_id");

TFormSectorAddrBase::TWholePlace Settlements()
{
    TFormSectorAddrBase::TWholePlace place;
    place.Street = false;
    place.WrongChoice = QStringLiteral("Нужно выбрать НАСЕЛЕННЫЙ ПУНКТ а не улицу!");
    place.WrongChoiceTitle = QStringLiteral("Ошибка ввода");
    place.WrongChoiceKind = mtError;
    place.HeldTitle = QString();
    place.HeldKind = mtCustom;
    place.CrossingLead = QStringLiteral("Данный адрес:");
    place.NotAdded = QStringLiteral("Населенный пункт не добавлен.\r\n");
    place.DeleteWarning = QStringLiteral("ВНИМАНИЕ!!! При удалении поселка будут удалены\r\nвсе ранее внесенные "
                                         "дома для этого населенного пункта.\r\nУчасток: ");
    place.SectorCaptionForm = 0;
    place.PlaceLabel = QStringLiteral("\r\nПоселок: ");
    return place;
}

} // namespace

TFormSectorAddrNP::TFormSectorAddrNP(QWidget *parent) : TFormSectorAddrBase(parent)
{
    SetVersion(QStringLiteral("TFormSectorAddrNP"), QStringLiteral("1.0.0.2"),
               QStringLiteral("14.11.2011\\07.06.2016"));
    setWindowTitle(QStringLiteral("Улицы в участке"));
    FrGrid->SetGridColor(QColor(240, 202, 166));
    TE_BBEdit->hide();
    ActionEdit->setEnabled(false);
    Address().PostIndexEnabled = false;
    Address().SetFlatEnabled(false);
    Address().SetHouseEnabled(false);
    Address().SetStreetEnabled(false);
}

TFormSectorAddrNP::~TFormSectorAddrNP() = default;

void TFormSectorAddrNP::SetupList()
{
    m_setUp = true;
    FrGrid->AutoRefresh = false;
    FrGrid->WhereMarker = QStringLiteral(":wherereplace:");
    FrGrid->SetSQL(kList);
    FrGrid->SetColumns({QStringLiteral("idsect"), QStringLiteral("sectype"), QStringLiteral("atpname"),
                        QStringLiteral("region"), QStringLiteral("code"), QStringLiteral("raion"),
                        QStringLiteral("city"), QStringLiteral("village"), QStringLiteral("cntall"),
                        QStringLiteral("cntzero"), QStringLiteral("doct_name"), QStringLiteral("dept_id")});
    FrGrid->SetTitles({QStringLiteral("№ Уч-ка"), QStringLiteral("Тип уч-ка"), QStringLiteral("ВозрКат"),
                       QStringLiteral("Область"), QStringLiteral("Код н.п."), QStringLiteral("Район"),
                       QStringLiteral("Город"), QStringLiteral("Поселок"), QStringLiteral("Всего адресов"),
                       QStringLiteral("С домом № 0"), QStringLiteral("Врач"), QStringLiteral("№ подразд.")});
    FrGrid->SetWidths({55, 55, 60, 110, 110, 100, 100, 100, 100, 100, 150, 70});
    FrGrid->SetKeyFields({QStringLiteral("guid"), QStringLiteral("city_id")});
    SetupSearch(QStringLiteral("По коду нас. пункта"), QStringLiteral("sa.city_id"));
}

void TFormSectorAddrNP::ActionModifyExecute(int tag)
{
    if (tag == 0)
        AddWholePlace(Settlements());
}

void TFormSectorAddrNP::ActionDelExecute()
{
    DeleteWholePlace(Settlements());
}
