/*
 * Lists the streets of a sector and adds or deletes whole streets in it. The constructor stops the
 * address picker above house level and turns editing off. SetupList points the grid at the street
 * statement, whose rows are keyed by guid, settlement and street. The add and delete actions pass
 * the description from Streets() to the base routines AddWholePlace and DeleteWholePlace, which
 * then act on a street rather than on a whole settlement.
 */
#include "ui/screens/addresses/FormSectorAddrSTUnit.h"

#include "domain/ClassAddressUnit.h"
#include "domain/lists/AddressListsUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"

#include <QPushButton>

namespace {

// Built afresh on each call so both actions see the same values; Street is true, and unlike the
// settlement list a place already held gets its own title and a warning kind.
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
    FrGrid->View().SetGridColor(QColor(247, 228, 195));
    TE_BBEdit->hide();
    ActionEdit->setEnabled(false);
    Address().PostIndexEnabled = false;
    Address().SetFlatEnabled(false);
    // Unlike the settlement list the street field stays enabled, so the picker goes down to a
    // street but never to a house or flat.
    Address().SetHouseEnabled(false);
}

TFormSectorAddrST::~TFormSectorAddrST() = default;

// Columns, titles and widths are parallel lists of thirteen entries, one more than the settlement
// list for the street column; keep the three in step when changing any of them.
void TFormSectorAddrST::SetupList()
{
    m_setUp = true;
    FrGrid->SetAutoRefresh(false);
    FrGrid->SetWhereMarker(AddressLists::Marker());
    FrGrid->SetStatement(AddressLists::Streets());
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
    FrGrid->View().SetWidths({55, 55, 60, 110, 110, 100, 100, 100, 150, 100, 100, 150, 70});
    // street_id joins the keys because one settlement can give several rows here, one per street.
    FrGrid->SetKeyFields({QStringLiteral("guid"), QStringLiteral("city_id"), QStringLiteral("street_id")});
    SetupSearch(QStringLiteral("По коду н.п.\\улицы"), AddressLists::StreetCode());
}

// Only tag 0 adds; the edit action is disabled, so no other tag is handled.
void TFormSectorAddrST::ActionModifyExecute(int tag)
{
    if (tag == 0)
        AddWholePlace(Streets());
}

void TFormSectorAddrST::ActionDelExecute()
{
    DeleteWholePlace(Streets());
}
