/*
 * Lists the settlements of a sector and adds or deletes whole settlements in it. The constructor
 * limits the address picker to the settlement level and turns editing off. SetupList points the
 * grid at the settlement statement with its columns, keys and search. The add and delete actions
 * hand the description built by Settlements() to the base routines AddWholePlace and
 * DeleteWholePlace, so those texts and flags, together with the grid setup, are what set this list
 * apart from the street one.
 */
#include "ui/screens/addresses/FormSectorAddrNPUnit.h"

#include "domain/ClassAddressUnit.h"
#include "domain/lists/AddressListsUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"

#include <QPushButton>

namespace {

// Built afresh on each call, so adding and deleting read the same values. Street is false here and
// true in the street list; the other fields are message texts, titles and message kinds.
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
    FrGrid->View().SetGridColor(QColor(240, 202, 166));
    TE_BBEdit->hide();
    ActionEdit->setEnabled(false);
    // Postcode, flat, house and street are all switched off, so the picker can only yield a
    // settlement.
    Address().PostIndexEnabled = false;
    Address().SetFlatEnabled(false);
    Address().SetHouseEnabled(false);
    Address().SetStreetEnabled(false);
}

TFormSectorAddrNP::~TFormSectorAddrNP() = default;

// Columns, titles and widths are parallel lists of twelve entries each; a column added or moved
// must change in all three at the same position, or titles and widths land on the wrong column.
void TFormSectorAddrNP::SetupList()
{
    m_setUp = true;
    FrGrid->SetAutoRefresh(false);
    FrGrid->SetWhereMarker(AddressLists::Marker());
    FrGrid->SetStatement(AddressLists::Settlements());
    FrGrid->SetColumns({QStringLiteral("idsect"), QStringLiteral("sectype"), QStringLiteral("atpname"),
                        QStringLiteral("region"), QStringLiteral("code"), QStringLiteral("raion"),
                        QStringLiteral("city"), QStringLiteral("village"), QStringLiteral("cntall"),
                        QStringLiteral("cntzero"), QStringLiteral("doct_name"), QStringLiteral("dept_id")});
    FrGrid->SetTitles({QStringLiteral("№ Уч-ка"), QStringLiteral("Тип уч-ка"), QStringLiteral("ВозрКат"),
                       QStringLiteral("Область"), QStringLiteral("Код н.п."), QStringLiteral("Район"),
                       QStringLiteral("Город"), QStringLiteral("Поселок"), QStringLiteral("Всего адресов"),
                       QStringLiteral("С домом № 0"), QStringLiteral("Врач"), QStringLiteral("№ подразд.")});
    FrGrid->View().SetWidths({55, 55, 60, 110, 110, 100, 100, 100, 100, 100, 150, 70});
    // A row is identified by guid and city_id, one row per settlement of the sector.
    FrGrid->SetKeyFields({QStringLiteral("guid"), QStringLiteral("city_id")});
    SetupSearch(QStringLiteral("По коду нас. пункта"), AddressLists::SettlementCode());
}

// Only tag 0 adds; any other tag does nothing, since the edit action is disabled in the
// constructor.
void TFormSectorAddrNP::ActionModifyExecute(int tag)
{
    if (tag == 0)
        AddWholePlace(Settlements());
}

void TFormSectorAddrNP::ActionDelExecute()
{
    DeleteWholePlace(Settlements());
}
