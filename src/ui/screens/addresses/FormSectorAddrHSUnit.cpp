/*
 * Implements the houses list of a sector: one row per house and index, keyed by sector guid, city,
 * street, house and index. F2 opens the address dialog in house-list mode, and AddHouses inserts
 * the typed houses after skipping those already held and asking about those served elsewhere. F4
 * and a double click change one row through UpdateHouse, and F3 deletes the selected rows.
 * Additions and same-street edits first refuse a street held whole (house 0). The grid then
 * reopens on the changed row via the shared work address, which is cleared at the end.
 */
#include "ui/screens/addresses/FormSectorAddrHSUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassAddressUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/SectorAddressBookUnit.h"
#include "domain/lists/AddressListsUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/screens/addresses/FormGetAddressUnit.h"

#include <QPushButton>

namespace {

// Shown when the street or settlement is already held whole as house 0.
const QString kWholeStreetText =
    QStringLiteral("Уже имеется данная улица\\поселок\r\nс номером дома 0 - вся улица\\поселок");

// A house number as stored (numeric) read back as the digits typed.
QString HouseText(const TField &field)
{
    // The value is rounded to a whole number, so a stored 12.0 reads back as "12".
    return QString::number(qRound64(field.Value().toDouble()));
}

} // namespace

TFormSectorAddrHS::TFormSectorAddrHS(QWidget *parent) : TFormSectorAddrBase(parent)
{
    SetVersion(QStringLiteral("TFormSectorAddrHS"), QStringLiteral("1.0.0.2"),
               QStringLiteral("14.11.2011\\07.06.2016"));
    setWindowTitle(QStringLiteral("Дома в участке"));
    FrGrid->View().SetGridColor(palette().color(QPalette::ToolTipBase));
    // The work address carries city, street, house and index only: no postal index, no flat.
    Address().PostIndexEnabled = false;
    Address().SetFlatEnabled(false);
    Address().SetHouseEnabled(true);
    // A double click changes the row, as F4 does.
    disconnect(FrGrid->Grid(), &QAbstractItemView::doubleClicked, this, nullptr);
    connect(FrGrid->Grid(), &QAbstractItemView::doubleClicked, this, [this] { ActionEdit->trigger(); });
}

TFormSectorAddrHS::~TFormSectorAddrHS() = default;

void TFormSectorAddrHS::SetupList()
{
    // m_setUp is set first, so FormShow, Refresh and the filter handler do not call SetupList
    // again.
    m_setUp = true;
    FrGrid->SetAutoRefresh(false);
    FrGrid->SetStatement(AddressLists::Houses());
    // Columns, titles and widths match by position, 17 of each.
    FrGrid->SetColumns({QStringLiteral("idsect"), QStringLiteral("sectype"), QStringLiteral("atpname"),
                        QStringLiteral("addr"), QStringLiteral("code"), QStringLiteral("raion"), QStringLiteral("city"),
                        QStringLiteral("village"), QStringLiteral("street"), QStringLiteral("house"),
                        QStringLiteral("ind_house"), QStringLiteral("doct_name"), QStringLiteral("dept_id"),
                        QStringLiteral("dateins"), QStringLiteral("dateoper"), QStringLiteral("oper_id"),
                        QStringLiteral("guid")});
    FrGrid->SetTitles({QStringLiteral("№ Уч-ка"), QStringLiteral("Тип уч-ка"), QStringLiteral("ВозрКат"),
                       QStringLiteral("Полный адрес"), QStringLiteral("Код н.п.\\улицы"), QStringLiteral("Район"),
                       QStringLiteral("Город"), QStringLiteral("Поселок"), QStringLiteral("Улица"),
                       QStringLiteral("Дом"), QStringLiteral("Корп"), QStringLiteral("Врач"),
                       QStringLiteral("№ подразд."), QStringLiteral("Добавлено"), QStringLiteral("Изменено"),
                       QStringLiteral("Оператор"), QStringLiteral("GUID уч-ка")});
    FrGrid->View().SetWidths({55, 55, 60, 350, 100, 100, 100, 100, 150, 40, 35, 120, 70, 90, 90, 90, 90});
    // OpenAt in ActionModifyExecute passes its values in this order to find the changed row.
    FrGrid->SetKeyFields({QStringLiteral("guid"), QStringLiteral("city_id"), QStringLiteral("street_id"),
                          QStringLiteral("house"), QStringLiteral("ind_house")});
    SetupSearch(QStringLiteral("По коду н.п.\\улицы"), AddressLists::StreetCode());
}

void TFormSectorAddrHS::ActionModifyExecute(int tag)
{
    if (!SectorReady())
        return;
    const bool edit = tag == 1;
    std::unique_ptr<TFormGetAddress> dialog = NewAddressDialog();
    TClassAddress &work = Address();
    // The dialog's address is set up like the work one: house on, flat and postal index off.
    TClassAddress &chosen = dialog->Address();
    chosen.PostIndexEnabled = false;
    chosen.SetFlatEnabled(false);
    chosen.SetHouseEnabled(true);
    work.Clear();
    QString oldHouse;
    // An edit loads the current row into the work address and the dialog. oldHouse keeps the house
    // number from before the change.
    if (edit) {
        if (!FrGrid->HasData())
            return;
        try {
            work.SetCode(FrGrid->FieldByName(QStringLiteral("city_id")).AsString() +
                         FrGrid->FieldByName(QStringLiteral("street_id")).AsString());
            work.SetHouse(HouseText(FrGrid->FieldByName(QStringLiteral("house"))));
            work.SetHouseIndex(FrGrid->FieldByName(QStringLiteral("ind_house")).AsString());
        } catch (const std::exception &e) {
            ShowFormError(ExceptionText(e));
            work.Clear();
            return;
        }
        oldHouse = work.house();
        chosen.Assign(&work);
    } else {
        // Adding lets the dialog take a list of houses, read later from Houses.
        chosen.SetHouseListMode(true);
    }
    if (dialog->exec() != mrOk) {
        work.Clear();
        return;
    }

    // The whole-street check runs on every add, and on an edit that keeps the code with neither
    // the old nor the new house being 0. For example, changing house 12 to 14 on the same street
    // is checked; changing to house 0 or to another street is not.
    const bool sameStreet =
        edit && chosen.Code() == work.Code() && oldHouse != QLatin1String("0") && chosen.house() != QLatin1String("0");
    if (!edit || sameStreet) {
        const auto whole = HasWholeStreet(chosen);
        // nullopt has already shown its error, and true shows the warning. Both clear the work
        // address and stop.
        if (!whole || *whole) {
            if (whole)
                Ui().MessageDialog(kWholeStreetText, QStringLiteral("Внимание"), mbOK, mtWarning);
            work.Clear();
            return;
        }
    }
    if (edit)
        UpdateHouse(*dialog);
    else
        AddHouses(*dialog);

    // After an edit the work address holds the chosen address (UpdateHouse assigns it), so the
    // grid reopens on that row. After an add it is still empty and the list just reloads.
    if (!work.Code().isEmpty())
        FrGrid->OpenAt({Sector->guid, work.city_id(), work.street_id(), work.house(), work.ind_house()});
    else
        FrGrid->OpenList(true);
    work.Clear();
}

void TFormSectorAddrHS::AddHouses(TFormGetAddress &dialog)
{
    TClassAddress &address = dialog.Address();
    address.SetHouseEnabled(true);
    // Each entry is a house with an optional index, which SplitHouse separates when the question
    // needs the address text.
    const QStringList houses = address.Houses;
    const int requested = static_cast<int>(houses.size());
    TSectorAddressBook &book = Book();

    // Houses the sector holds already are not added again.
    const auto already = book.HousesAlreadyThere(address.city_id(), address.street_id(), houses);
    // The second lookup runs only if the first succeeded; if either fails, nothing is added.
    const auto intersecting =
        already ? book.IntersectingHouses(address.city_id(), address.street_id(), houses) : std::nullopt;
    if (!already || !intersecting) {
        Fail(QStringLiteral("Дома не добавлены.\r\n") + book.Errors().GetText());
        ShowSummary(requested, 0);
        return;
    }

    QStringList accepted;
    bool cancelled = false;
    for (const QString &entry : houses) {
        // Entries already held are skipped silently. Those another sector serves are asked about
        // one by one: Yes keeps the entry, No skips it, Cancel abandons the list.
        if (already->contains(entry))
            continue;
        if (intersecting->contains(entry)) {
            QString house;
            QString index;
            TSectorAddressBook::SplitHouse(entry, house, index);
            address.SetHouse(house);
            address.SetHouseIndex(index);
            const int answer = AskIntersection(QStringLiteral("Данный адрес:"), address.GetAddressText(false));
            if (answer == mrCancel) {
                cancelled = true;
                break;
            }
            if (answer != mrYes)
                continue;
        }
        accepted << entry;
    }
    // Cancel ends the whole list: it is added as one, or not at all.
    if (cancelled || accepted.isEmpty()) {
        ShowSummary(requested, 0);
        return;
    }
    // A single house "0" means the whole street, or the whole settlement when the street id is
    // "0000". Its existing single-house rows are offered for deletion, uncommitted, before the
    // insert.
    if (accepted == QStringList{QStringLiteral("0")}) {
        const bool street = address.street_id() != QLatin1String("0000");
        const auto rows = HasRowsOf(address, street);
        if (!rows) {
            ShowSummary(requested, 0);
            return;
        }
        if (*rows && !OfferDeleteRows(address, street)) {
            ShowSummary(requested, 0);
            return;
        }
    }
    // A fresh Book() reference. The commit below covers the insert and any deletion above
    // together.
    TSectorAddressBook &writer = Book();
    if (!writer.InsertHouses(address.city_id(), address.street_id(), accepted)) {
        Fail(QStringLiteral("Дома не добавлены: перечень вносится целиком или не вносится совсем.\r\n") +
             writer.Errors().GetText());
        ShowSummary(requested, 0);
        return;
    }
    if (!CommitOrFail(QStringLiteral("Дома не добавлены.\r\n"))) {
        ShowSummary(requested, 0);
        return;
    }
    // For example, 5 typed, 1 already held and 1 refused gives 5 requested and 3 added.
    ShowSummary(requested, static_cast<int>(accepted.size()));
}

void TFormSectorAddrHS::UpdateHouse(TFormGetAddress &dialog)
{
    TClassAddress &work = Address();
    const TClassAddress &chosen = dialog.Address();
    TSectorAddressBook &book = Book();
    using TResult = TSectorAddressBook::THouseUpdate;
    // Old values come from the work address and new ones from the dialog. Any result other than
    // Updated or AlreadyThere is treated as a failure.
    const TResult result = book.UpdateHouse(work.city_id(), work.street_id(), work.house(), work.ind_house(),
                                            chosen.city_id(), chosen.street_id(), chosen.house(), chosen.ind_house());
    if (result == TResult::Updated) {
        CommitOrFail(QStringLiteral("Ошибка при изменении адреса!\r\n"));
    } else if (result == TResult::AlreadyThere) {
        // The target address already exists in the sector, so the change is rolled back with a
        // warning rather than an error text.
        if (TClassConnectionBase *connection = FrGrid->ExecConnection())
            connection->Rollback();
        Ui().MessageDialog(QStringLiteral("Данный адрес уже имеется в участке!"), QStringLiteral("Внимание"), mbOK,
                           mtWarning);
    } else {
        Fail(QStringLiteral("Ошибка при заполнении параметров!\r\n") + book.Errors().GetText());
    }
    // The work address takes the chosen values in every outcome. ActionModifyExecute then reopens
    // the grid on the new address even if the change did not go in.
    work.Assign(&chosen);
}

void TFormSectorAddrHS::ActionDelExecute()
{
    if (!SectorReady() || !FrGrid->HasData())
        return;
    // The count in the question is EnsureSelection's result; ExecForSelected then runs the delete
    // statement for the selected rows.
    const int count = FrGrid->EnsureSelection();
    const QString text = QStringLiteral("Выбрано записей(домов) для удаления: ") + QString::number(count) +
                         QStringLiteral("\r\nУчасток: ") + Sector->GetCaption(1) +
                         QStringLiteral("\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?");
    if (Ui().MessageDialog(text, QStringLiteral("Удаление"), mbYes | mbNo, mtWarning) != mrYes)
        return;
    try {
        FrGrid->ExecForSelected({AddressLists::DeleteHouseStatement()});
        // Rows deleted before a failing one stay deleted.
        if (TClassConnectionBase *connection = FrGrid->ExecConnection())
            connection->Commit();
    } catch (const std::exception &) {
        // A throwing statement triggers Fail's rollback and a generic error. The list reloads
        // after either outcome.
        Fail(QStringLiteral("Ошибка при удалении данных!!!"));
    }
    FrGrid->OpenList(true);
}
