/*
 * Implements what the sector address lists share. The constructor puts add, edit and delete
 * buttons on the grid toolbar and a house-number filter under the quick filter, and wires the
 * buttons and the filter's refresh and clear to this form. SetupList runs lazily on the first
 * show, refresh or filter. AF_Update then turns the institution, the sector, AllSectors and the
 * house boxes into named grid conditions. Every write goes through Book(), which reloads the
 * shared TSectorAddressBook before each use, and ends in CommitOrFail or Fail, which rolls back
 * and shows the reason. AddWholePlace and DeleteWholePlace run the whole-street and
 * whole-settlement lists from a TWholePlace description.
 */
#include "ui/screens/addresses/FormSectorAddrBaseUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassAddressUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/SectorAddressBookUnit.h"
#include "domain/lists/AddressListsUnit.h"
#include "foundation/ClassCFStringUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"
#include "ui/screens/addresses/FormGetAddressUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Builds one of the three uniform filter boxes: labelled, forced to upper case, 130 px wide and
// capped at maxLength characters, so AF_Update only ever parses short input.
TFrameBaseEdit *NewFilterEdit(const QString &name, const QString &caption, int maxLength, QWidget *parent)
{
    auto *frame = new TFrameBaseEdit(parent);
    frame->setObjectName(name);
    TFrameBaseLabel::SetLabel(frame, caption);
    frame->EditFrame->setMaxLength(maxLength);
    frame->SetCharCase(TFrameBaseEdit::ecUpperCase);
    frame->setFixedWidth(130);
    return frame;
}

} // namespace

TFormSectorAddrBase::TFormSectorAddrBase(QWidget *parent)
    : TFormGridView(parent), m_address(std::make_unique<TClassAddress>()),
      m_book(std::make_unique<TSectorAddressBook>())
{
    // The base form's OK/Cancel panel is hidden; this list's own buttons go on the grid toolbar
    // instead.
    PanelOkCancel->hide();

    TE_Panel = new QFrame(this);
    TE_Panel->setObjectName(QStringLiteral("TE_Panel"));
    auto *tools = new QHBoxLayout(TE_Panel);
    tools->setContentsMargins(4, 0, 4, 0);
    TE_BBAdd = new QPushButton(QStringLiteral("Добавить(F2)"), TE_Panel);
    TE_BBAdd->setObjectName(QStringLiteral("TE_BBAdd"));
    TE_BBEdit = new QPushButton(QStringLiteral("Изменить(F4)"), TE_Panel);
    TE_BBEdit->setObjectName(QStringLiteral("TE_BBEdit"));
    TE_BBDel = new QPushButton(QStringLiteral("Удалить(F3)"), TE_Panel);
    TE_BBDel->setObjectName(QStringLiteral("TE_BBDel"));
    // With no focus and no auto-default, the keyboard focus stays in the grid and Enter never
    // presses one of these buttons.
    for (QPushButton *button : {TE_BBAdd, TE_BBEdit, TE_BBDel}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        tools->addWidget(button);
    }
    FrGrid->View().AddToolPanel(TE_Panel);
    FrGrid->View().SetToolPanelFirst(false);

    // Add and Edit both call ActionModifyExecute, with tag 0 or 1, and Del calls ActionDelExecute.
    // The buttons only trigger these actions, so keys and clicks take one path.
    const TRowActions actions =
        NewRowActions([this](int tag) { ActionModifyExecute(tag); }, [this] { ActionDelExecute(); });
    ActionAdd = actions.Add;
    ActionEdit = actions.Edit;
    ActionDel = actions.Del;
    connect(TE_BBAdd, &QPushButton::clicked, ActionAdd, &QAction::trigger);
    connect(TE_BBEdit, &QPushButton::clicked, ActionEdit, &QAction::trigger);
    connect(TE_BBDel, &QPushButton::clicked, ActionDel, &QAction::trigger);

    AF_Panel = new QFrame(this);
    AF_Panel->setObjectName(QStringLiteral("AF_Panel"));
    auto *filters = new QHBoxLayout(AF_Panel);
    filters->setContentsMargins(4, 2, 4, 2);
    // The from and to boxes take up to 3 characters and the index box takes 1; AF_Update later
    // strips what was typed.
    AF_FrHomeFrom = NewFilterEdit(QStringLiteral("AF_FrHomeFrom"), QStringLiteral("Дома с:"), 3, AF_Panel);
    AF_FrHomeTo = NewFilterEdit(QStringLiteral("AF_FrHomeTo"), QStringLiteral("по:"), 3, AF_Panel);
    AF_FrHomeIndex = NewFilterEdit(QStringLiteral("AF_FrHomeIndex"), QStringLiteral("Индекс:"), 1, AF_Panel);
    filters->addWidget(AF_FrHomeFrom);
    filters->addWidget(AF_FrHomeTo);
    filters->addWidget(AF_FrHomeIndex);
    filters->addStretch(1);
    // The house boxes live in the quick filter's advanced panel. Refreshing the filter runs this
    // form's handler, so the house conditions are rebuilt together with the text search.
    FrFilter->SetAdvancedPanel(AF_Panel);
    FrFilter->SetAdvancedToggle(false);
    FrFilter->OnRefreshFilter = [this] { FrFilterActRefreshFilterExecute(); };
    // The clear action also empties the house-number filter.
    disconnect(FrFilter->ActClearFilter, &QAction::triggered, FrFilter, nullptr);
    // The frame's own connections to the clear action were removed above, so only AF_Clear runs.
    // It ends with ApplyCondition(empty), which clears the text search and reruns the list.
    connect(FrFilter->ActClearFilter, &QAction::triggered, this, [this] { AF_Clear(); });

    // OK needs a current row, because ActionOkExecute reads city_id and street_id from it.
    OkNeedsRow = true;
}

TFormSectorAddrBase::~TFormSectorAddrBase() = default;

void TFormSectorAddrBase::SetData(TComponent *component)
{
    // The work address uses the form's connection, so its code lookups see the same database as
    // the grid.
    TFormGridView::SetData(component);
    m_address->SetConnection(component);
}

void TFormSectorAddrBase::FormShow()
{
    // m_setUp stays false until SetupList sets it (the houses list sets it first thing), so the
    // statement, columns and keys are installed once.
    if (!m_setUp)
        SetupList();
    TFormGridView::FormShow();
}

void TFormSectorAddrBase::Refresh()
{
    if (!m_setUp)
        SetupList();
    // Refresh goes through the filter handler, so the institution and sector conditions are
    // rebuilt from the current Lpu, Sector and AllSectors before the query runs again.
    FrFilterActRefreshFilterExecute();
}

void TFormSectorAddrBase::EmbedInto(QWidget *host)
{
    // Reparenting with Qt::Widget turns the form from a window into a child widget. OK and Close
    // are disabled so their keys do nothing inside the host.
    setParent(host, Qt::Widget);
    PanelModalButton->hide();
    // Several lists live in one window: each list's keys act only while the
    // focus is inside it.
    for (QAction *action : actions())
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    ActionOK->setEnabled(false);
    ActionClose->setEnabled(false);
    // Without a host layout the form is only reparented and shown, not placed in a layout.
    if (host->layout())
        host->layout()->addWidget(this);
    show();
}

bool TFormSectorAddrBase::SectorReady() const
{
    // Both pointers must be set and non-empty. Every add, change and delete returns at once
    // otherwise.
    return Lpu && !Lpu->IsEmpty() && Sector && !Sector->IsEmpty();
}

TSectorAddressBook &TFormSectorAddrBase::Book()
{
    // Each call clears old messages and reloads the connection, the sector guid, the institution
    // code, the sector's atp and the operator, so callers take a fresh reference before each
    // operation. Without a sector the guid is empty and atp is 0; without an institution the code
    // is 0.
    m_book->SetConnection(FrGrid->ExecConnection());
    m_book->Messages.Clear();
    m_book->Guid = Sector ? Sector->guid : QString();
    m_book->LpuCode = Lpu ? Lpu->CodeAsInt() : 0;
    m_book->Atp = Sector ? Sector->atp : 0;
    m_book->OperatorId = OperatorId;
    return *m_book;
}

std::unique_ptr<TFormGetAddress> TFormSectorAddrBase::NewAddressDialog()
{
    // Each call makes a new dialog, owned by the caller, on the form's data. It is locked to the
    // current region and hides deleted entries.
    auto dialog = std::make_unique<TFormGetAddress>(this);
    dialog->SetData(GetData());
    dialog->AllowRegionChange = false;
    dialog->AllowDeleted = false;
    return dialog;
}

void TFormSectorAddrBase::SetupSearch(const QString &codeCaption, const QString &codeField)
{
    // Captions, fields and kinds line up by position, six of each. The first is the list-specific
    // code, matched with "starting"; the middle four use "like"; the last matches against the full
    // address.
    FrFilter->SetFilterCaptions({codeCaption, QStringLiteral("По району"), QStringLiteral("По городу"),
                                 QStringLiteral("По селу"), QStringLiteral("По улице"),
                                 QStringLiteral("По части полного адреса")});
    FrFilter->SetFilterFields(AddressLists::FilterFields(codeField));
    FrFilter->SetFilterKinds({QStringLiteral("starting"), QStringLiteral("like"), QStringLiteral("like"),
                              QStringLiteral("like"), QStringLiteral("like"), QStringLiteral("address_home")});
    FrGrid->SetUseColors(true);
}

// --- the filter -------------------------------------------------------------------------

void TFormSectorAddrBase::AF_Update()
{
    // Auto-refresh is off so that setting five conditions does not query five times. The caller
    // runs the list once afterwards.
    FrGrid->SetAutoRefresh(false);
    // With no institution the code is 0, and with no sector the guid is empty. With AllSectors the
    // sector condition is an empty TGridSql, which removes it.
    FrGrid->SetCondition(QStringLiteral("institution"),
                         AddressLists::OfInstitution(!Lpu || Lpu->IsEmpty() ? 0 : Lpu->CodeAsInt()));
    FrGrid->SetCondition(QStringLiteral("sector"),
                         AllSectors ? TGridSql()
                                    : AddressLists::OfSector(!Sector || Sector->IsEmpty() ? QString() : Sector->guid));

    // The text is reduced to digits and written back, so the box shows what is filtered. For
    // example, "12а" becomes "12" and filters houses from 12; an empty result drops the condition.
    const QString from = TClassCFString::KeepChars(AF_FrHomeFrom->Text(), QStringLiteral("0123456789"));
    AF_FrHomeFrom->SetText(from);
    FrGrid->SetCondition(QStringLiteral("from"), from.isEmpty() ? TGridSql() : AddressLists::HousesFrom(from.toInt()));
    const QString to = TClassCFString::KeepChars(AF_FrHomeTo->Text(), QStringLiteral("0123456789"));
    AF_FrHomeTo->SetText(to);
    FrGrid->SetCondition(QStringLiteral("to"), to.isEmpty() ? TGridSql() : AddressLists::HousesTo(to.toInt()));
    // After toUpper, only digits and the listed upper-case code points are kept, so a lower-case
    // letter survives in its upper-case form.
    QString index;
    for (const QChar c : AF_FrHomeIndex->Text().toUpper())
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QChar(0x0401) ||
            (c.unicode() >= 0x0410 && c.unicode() <= 0x042F))
            index += c;
    AF_FrHomeIndex->SetText(index);
    FrGrid->SetCondition(QStringLiteral("index"), index.isEmpty() ? TGridSql() : AddressLists::WithHouseIndex(index));
}

void TFormSectorAddrBase::FrFilterActRefreshFilterExecute()
{
    if (!m_setUp)
        SetupList();
    // Order matters: SetupList installs the statement the conditions apply to, AF_Update sets
    // them, and the frame's own condition is built last.
    FrGrid->SetAutoRefresh(false);
    AF_Update();
    FrFilter->BuildCondition(true);
}

void TFormSectorAddrBase::AF_ClearSoft()
{
    // Only empties the boxes. The grid conditions stay until AF_Update or AF_Clear resets them.
    FrFilter->EditFind->clear();
    AF_FrHomeFrom->SetText(QString());
    AF_FrHomeTo->SetText(QString());
    AF_FrHomeIndex->SetText(QString());
}

void TFormSectorAddrBase::AF_Clear()
{
    AF_ClearSoft();
    FrGrid->SetAutoRefresh(false);
    // The house conditions are dropped directly, and the institution and sector conditions are
    // left as they are. The empty ApplyCondition then clears the text search and reruns the list.
    for (const char *condition : {"from", "to", "index"})
        FrGrid->SetCondition(QLatin1String(condition), TGridSql());
    FrFilter->ApplyCondition(QString());
}

void TFormSectorAddrBase::ActionOkExecute()
{
    // After the base OK handling, city_id followed by street_id forms the address code that
    // Address() then holds for the caller. A missing field or a bad code throws, and the error is
    // shown instead.
    TFormGridView::ActionOkExecute();
    if (!FrGrid->HasData())
        return;
    try {
        m_address->SetCode(FrGrid->FieldByName(QStringLiteral("city_id")).AsString() +
                           FrGrid->FieldByName(QStringLiteral("street_id")).AsString());
    } catch (const std::exception &e) {
        ShowFormError(ExceptionText(e));
    }
}

// --- the questions before adding ----------------------------------------------------------------

std::optional<bool> TFormSectorAddrBase::HasWholeStreet(const TClassAddress &address)
{
    // nullopt means the check failed; the error is shown here, so callers simply return. True
    // means a house-0 row already holds the whole street.
    TSectorAddressBook &book = Book();
    const auto result = book.HasWholeStreet(address.city_id(), address.street_id());
    if (!result)
        ShowFormError(book.Errors().GetText());
    return result;
}

std::optional<bool> TFormSectorAddrBase::HasRowsOf(const TClassAddress &address, bool street)
{
    TSectorAddressBook &book = Book();
    // An empty street id asks about the settlement as a whole rather than one street.
    const auto result = book.HasRowsOf(address.city_id(), street ? address.street_id() : QString());
    if (!result)
        ShowFormError(book.Errors().GetText());
    return result;
}

bool TFormSectorAddrBase::OfferDeleteRows(const TClassAddress &address, bool street)
{
    const QString text =
        street ? QStringLiteral("Имеются уже внесенные дома для данной улицы.\r\nВы вносите улицу полностью. Имеет "
                                "смысл\r\nудалить лишние дома из участка.\r\nУДАЛИТЬ ЛИШНИЕ ДОМА?")
               : QStringLiteral("Имеются уже внесенные дома для данного поселка.\r\nВы вносите населенный пункт "
                                "полностью. Имеет смысл\r\nудалить лишние дома.\r\nУДАЛИТЬ ЛИШНИЕ ДОМА?");
    // Answering No is not a failure: it returns true, so the insert goes ahead and the old rows
    // stay. Only a failed delete returns false, after Fail has rolled back.
    if (Ui().MessageDialog(text, QStringLiteral("Внимание"), mbYes | mbNo, mtWarning) != mrYes)
        return true;
    TSectorAddressBook &book = Book();
    if (book.DeleteRowsOf(address.city_id(), street ? address.street_id() : QString()))
        return true;
    Fail(QStringLiteral("Ошибка при удалении лишних домов!\r\n") + book.Errors().GetText());
    return false;
}

int TFormSectorAddrBase::AskIntersection(const QString &lead, const QString &addressText)
{
    // The lines are joined with CRLF. The raw dialog result (Yes, No or Cancel) is returned for
    // callers to compare.
    const QString text = QStringList{lead,
                                     addressText,
                                     QStringLiteral("уже имеется в другом участке\\участках"),
                                     QStringLiteral("той же возрастной категории."),
                                     QStringLiteral("Рекомендуется проверить информацию и удалить дубли."),
                                     QStringLiteral("Все равно внести адрес в этот участок?"),
                                     QStringLiteral("(рекомендуется нажать \"НЕТ\").")}
                             .join(QStringLiteral("\r\n"));
    return Ui().MessageDialog(text, QStringLiteral("Внимание"), mbYes | mbNo | mbCancel, mtWarning);
}

void TFormSectorAddrBase::ShowSummary(int requested, int added)
{
    // The rejected count is requested minus added. For example, 5 requested and 3 added reports 2.
    Ui().MessageDialog(QStringLiteral("Всего заявлено адресов: ") + QString::number(requested) +
                           QStringLiteral("\r\nДобавлено адресов: ") + QString::number(added) +
                           QStringLiteral("\r\nОтбраковано\\отменено адресов: ") + QString::number(requested - added),
                       QStringLiteral("Завершено"), mbOK, mtInformation);
}

void TFormSectorAddrBase::Fail(const QString &lead)
{
    // The rollback also undoes an uncommitted deletion from OfferDeleteRows before the message is
    // shown.
    if (TClassConnectionBase *connection = FrGrid->ExecConnection())
        connection->Rollback();
    Ui().MessageDialog(lead, QStringLiteral("Ошибка"), mbOK, mtError);
}

bool TFormSectorAddrBase::CommitOrFail(const QString &lead)
{
    TClassConnectionBase *connection = FrGrid->ExecConnection();
    // A missing connection counts as a failed commit. The connection's error text, when there is
    // one, is appended to lead.
    if (connection && connection->Commit())
        return true;
    Fail(lead + (connection ? connection->Errors().GetText() : QString()));
    return false;
}

// --- whole places -------------------------------------------------------------------------------

void TFormSectorAddrBase::AddWholePlace(const TWholePlace &place)
{
    if (!SectorReady())
        return;
    // The work address is cleared so the dialog opens empty.
    TClassAddress &work = Address();
    work.Clear();
    std::unique_ptr<TFormGetAddress> dialog = NewAddressDialog();
    dialog->Address().Assign(&work);
    if (place.Street)
        dialog->Address().SetStreetEnabled(true);
    if (dialog->exec() != mrOk)
        return;
    TClassAddress &chosen = dialog->Address();
    // Street id "0000" marks a settlement-level choice. In a street list (Street true), picking
    // "0000" gives true == true, so the wrong-choice box appears. In a settlement list, picking a
    // real street gives false == false, the same result.
    if ((chosen.street_id() == QLatin1String("0000")) == place.Street) {
        Ui().MessageDialog(place.WrongChoice, place.WrongChoiceTitle, mbOK, place.WrongChoiceKind);
        return;
    }
    // nullopt (error already shown) and true both stop here; only false goes on.
    const auto whole = HasWholeStreet(chosen);
    if (!whole)
        return;
    if (*whole) {
        Ui().MessageDialog(QStringLiteral("Уже имеется данная улица\\поселок\r\nс номером дома 0 - вся улица\\поселок"),
                           place.HeldTitle, mbOK, place.HeldKind);
        return;
    }
    AddWhole(chosen, place);
    // The list reloads whatever AddWhole did.
    FrGrid->OpenList(true);
}

void TFormSectorAddrBase::AddWhole(TClassAddress &address, const TWholePlace &place)
{
    // A street is held whole as house "0" with no index. A settlement is inserted below as street
    // "0000" with house "0".
    if (place.Street) {
        address.SetHouse(QStringLiteral("0"));
        address.SetHouseIndex(QString());
    }
    const QString street = place.Street ? address.street_id() : QString();
    const QString text = address.GetAddressText(false);
    TSectorAddressBook &book = Book();
    // Looks for other sectors serving the place. A lookup error fails here; a nonzero result asks,
    // and any answer but Yes stops without a summary.
    const auto crossing = book.IntersectionsOf(address.city_id(), street);
    if (!crossing) {
        Fail(place.NotAdded + book.Errors().GetText());
        return;
    }
    if (*crossing != 0 && AskIntersection(place.CrossingLead, text) != mrYes)
        return;
    const auto rows = HasRowsOf(address, place.Street);
    if (!rows)
        return;
    int added = 0;
    // Insert if there are no single-house rows, or if the offer returned true (the user declined,
    // or the rows were deleted uncommitted). CommitOrFail then commits the deletion and the insert
    // together.
    if (!*rows || OfferDeleteRows(address, place.Street)) {
        TSectorAddressBook &writer = Book();
        if (!writer.InsertHouses(address.city_id(), place.Street ? street : QStringLiteral("0000"),
                                 {QStringLiteral("0")}))
            Fail(place.NotAdded + writer.Errors().GetText());
        else if (CommitOrFail(place.NotAdded))
            added = 1;
    }
    // Reported as one requested. added stays 0 after a failed insert, a failed commit or a failed
    // deletion.
    ShowSummary(1, added);
}

void TFormSectorAddrBase::DeleteWholePlace(const TWholePlace &place)
{
    if (!SectorReady() || !FrGrid->HasData())
        return;
    TClassAddress &work = Address();
    try {
        // For a street the house part is switched off, so the warning names the street only. A
        // settlement uses street code "0000".
        if (place.Street)
            work.SetHouseEnabled(false);
        work.SetCode(
            FrGrid->FieldByName(QStringLiteral("city_id")).AsString() +
            (place.Street ? FrGrid->FieldByName(QStringLiteral("street_id")).AsString() : QStringLiteral("0000")));
    } catch (const std::exception &e) {
        ShowFormError(ExceptionText(e));
        return;
    }
    // Sector is non-null here because SectorReady checked it.
    const QString text = place.DeleteWarning + Sector->GetCaption(place.SectorCaptionForm) + place.PlaceLabel +
                         work.GetAddressText(false) + QStringLiteral("\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?");
    if (Ui().MessageDialog(text, QStringLiteral("Удаление"), mbYes | mbNo, mtWarning) == mrYes) {
        TSectorAddressBook &book = Book();
        // Deletes every row of the street, or of the settlement when the street id is empty, then
        // commits. A failed delete is rolled back.
        if (book.DeleteRowsOf(work.city_id(), place.Street ? work.street_id() : QString()))
            CommitOrFail(QStringLiteral("Ошибка при удалении данных!!!\r\n"));
        else
            Fail(QStringLiteral("Ошибка при удалении данных!!!"));
    }
    // Reloads after Yes or No, so the grid shows the current rows.
    FrGrid->OpenList(true);
}
