#include "ui/screens/addresses/FormSectorAddrSTUnit.h"

#include "domain/ClassAddressUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"

#include <QPushButton>

namespace {

const QString kList = QStringLiteral(
    "select sa.guid guid, s.atp,s.idsect idsect, st.nameshort sectype, sa.city_id, sa.street_id, "
    "sa.city_id||sa.street_id code ,count(*) cntall,sum(case when sa.house=0 then 1 else 0 end) cntzero ,case s.atp "
    "when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else '!Ошибка!' end atpname ,case when sum(case "
    "when sa.house=0 then 1 else 0 end)>0 then 'clMoneyGreen' end colorbrush ,case when sum(case when sa.house=0 then "
    "1 else 0 end)>0 and sum(case when sa.house=0 then 1 else 0 end)<>count(*) then 'clRed' end colorbrush_cntall "
    ",(select p.saddrpart from getaddrpart(1,sa.city_id,sa.street_id) p) region ,(select p.saddrpart from "
    "getaddrpart(2,sa.city_id,sa.street_id) p) raion ,(select p.saddrpart from getaddrpart(3,sa.city_id,sa.street_id) "
    "p) city ,(select p.saddrpart from getaddrpart(4,sa.city_id,sa.street_id) p) village ,(select p.saddrpart from "
    "getaddrpart(5,sa.city_id,sa.street_id) p) street ,coalesce(d.dlabel,'['||s.doct_ss||']') doct_name, s.dept_id "
    "from ma_addr sa join ma_sector s on s.guid=sa.guid join ma_sectype st on s.sectype_id=st.sectype_id left join "
    "ma_doct_v d on d.lpunpp=s.lpunpp and d.ss=s.doct_ss where sa.street_id<>'0000' :wherereplace: group by "
    "sa.guid,s.idsect,st.nameshort,s.atp,case s.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else "
    "'!Ошибка!' end,sa.city_id,sa.street_id,d.dlabel,s.doct_ss,s.dept_id");

TFormSectorAddrBase::TWholePlace Streets()
{
    TFormSectorAddrBase::TWholePlace place;
    place.Street = true;
    place.WrongChoice = QStringLiteral("Нужно выбрать УЛИЦУ в поселке\\городе\r\nа не населенный пункт целиком!");
    place.WrongChoiceTitle = QStringLiteral("Ошибка");
    place.WrongChoiceKind = mtError;
    place.HeldTitle = QStringLiteral("Внимание");
    place.HeldKind = mtWarning;
    place.CrossingLead = QStringLiteral("Данная улица:");
    place.NotAdded = QStringLiteral("Улица не добавлена.\r\n");
    place.DeleteWarning = QStringLiteral("ВНИМАНИЕ!!! При удалении улицы будут удалены\r\nвсе ранее внесенные дома "
                                         "для этой улицы.\r\nУчасток: ");
    place.SectorCaptionForm = 1;
    place.PlaceLabel = QStringLiteral("\r\nУлица: ");
    return place;
}

} // namespace

TFormSectorAddrST::TFormSectorAddrST(QWidget *parent) : TFormSectorAddrBase(parent)
{
    SetVersion(QStringLiteral("TFormSectorAddrST"), QStringLiteral("1.0.0.2"),
               QStringLiteral("14.11.2011\\07.06.2016"));
    setWindowTitle(QStringLiteral("Улицы в участке"));
    FrGrid->SetGridColor(QColor(247, 228, 195));
    TE_BBEdit->hide();
    ActionEdit->setEnabled(false);
    Address().PostIndexEnabled = false;
    Address().SetFlatEnabled(false);
    Address().SetHouseEnabled(false);
}

TFormSectorAddrST::~TFormSectorAddrST() = default;

void TFormSectorAddrST::SetupList()
{
    m_setUp = true;
    FrGrid->AutoRefresh = false;
    FrGrid->WhereMarker = QStringLiteral(":wherereplace:");
    FrGrid->SetSQL(kList);
    FrGrid->SetColumns({QStringLiteral("idsect"), QStringLiteral("sectype"), QStringLiteral("atpname"),
                        QStringLiteral("region"), QStringLiteral("code"), QStringLiteral("raion"),
                        QStringLiteral("city"), QStringLiteral("village"), QStringLiteral("street"),
                        QStringLiteral("cntall"), QStringLiteral("cntzero"), QStringLiteral("doct_name"),
                        QStringLiteral("dept_id")});
    FrGrid->SetTitles({QStringLiteral("№ Уч-ка"), QStringLiteral("Тип уч-ка"), QStringLiteral("ВозрКат"),
                       QStringLiteral("Область"), QStringLiteral("Код н.п.\\улицы"), QStringLiteral("Район"),
                       QStringLiteral("Город"), QStringLiteral("Поселок"), QStringLiteral("Улица"),
                       QStringLiteral("Всего адресов"), QStringLiteral("С домом № 0"), QStringLiteral("Врач"),
                       QStringLiteral("№ подразд.")});
    FrGrid->SetWidths({55, 55, 60, 110, 110, 100, 100, 100, 150, 100, 100, 150, 70});
    FrGrid->SetKeyFields({QStringLiteral("guid"), QStringLiteral("city_id"), QStringLiteral("street_id")});
    SetupSearch(QStringLiteral("По коду н.п.\\улицы"), QStringLiteral("sa.city_id||sa.street_id"));
}

void TFormSectorAddrST::ActionModifyExecute(int tag)
{
    if (tag == 0)
        AddWholePlace(Streets());
}

void TFormSectorAddrST::ActionDelExecute()
{
    DeleteWholePlace(Streets());
}
