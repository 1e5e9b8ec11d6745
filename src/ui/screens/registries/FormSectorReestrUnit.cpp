/*
 * The sector registry of an institution: a list filtered by sector type, an edit dialog built from
 * an array of frames, deletion, and a static chooser. The constructor builds the type panel and
 * the grid's paging. FormShow sets the filters, the statement, the columns and the type list, on
 * the first showing only. ActionModifyExecute loads or clears the shared m_sector and hands it to
 * EditSector, which fills RunEditLoop's steps with the sector's own; GUID changes are kept in
 * m_renumbered for RenumberedGuid. ActionOkExecute loads the chosen row into that same m_sector,
 * which ChooseSector copies out after the modal run.
 */
#include "ui/screens/registries/FormSectorReestrUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/RegistryChangesUnit.h"
#include "domain/lists/RegistryListsUnit.h"
#include "foundation/ClassCFDateUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassCFStringUnit.h"
#include "foundation/ClockUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"
#include "ui/screens/selectors/FrameSelectMADeptUnit.h"
#include "ui/screens/selectors/FrameSelectMADoctorUnit.h"
#include "ui/screens/selectors/FrameSelectSecTypeUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString kError = QStringLiteral("Ошибка");
// Start of every box that EditSector's save shows when it fails; the reason follows it.
const QString kNotSaved = QStringLiteral("Не удалось вставить\\изменить запись!!!\r\n");

} // namespace

// m_sector starts without a connection; SetData gives it the registry's connection.
TFormSectorReestr::TFormSectorReestr(QWidget *parent) : TFormRegistry(parent), m_sector(MakeObject<TClassSector>())
{
    SetVersion(QStringLiteral("TFormSectorReestr"), QStringLiteral("1.0.0.3"), QStringLiteral("13.12.2011"));
    setWindowTitle(QStringLiteral("Реестр участков ЛПУ"));
    resize(1100, 600);
    FormStorageBase.Active = true;

    AF_Panel = new QFrame(this);
    AF_Panel->setObjectName(QStringLiteral("AF_Panel"));
    auto *row = new QHBoxLayout(AF_Panel);
    row->setContentsMargins(4, 0, 4, 0);
    AF_FrSecType = new TFrameSelectSecType(AF_Panel);
    AF_FrSecType->setObjectName(QStringLiteral("AF_FrSecType"));
    // The caption stands right of the list, where the frame has no room for it.
    AF_FrSecType->PanelLabel->hide();
    AF_FrSecType->setFixedWidth(340);
    auto *caption = new QLabel(QStringLiteral("Выбрать тип участка"), AF_Panel);
    caption->setObjectName(QStringLiteral("AF_Label"));
    row->addWidget(AF_FrSecType);
    row->addWidget(caption);
    row->addStretch(1);
    AF_Panel->setFixedHeight(AF_FrSecType->sizeHint().height() + 2);
    // QComboBox::activated comes only from the user's choice, so setting the index in code, as
    // FormShow does, does not filter the grid.
    connect(AF_FrSecType->ComboBoxFrame, &QComboBox::activated, this, [this] { AF_FrSecTypeComboBoxFrameChange(); });
    FrFilter->SetAdvancedPanel(AF_Panel);
    FrFilter->SetAdvancedToggle(false);

    // Rows are keyed by guid alone, which is the key that SetSavedKeys in ChooseSector and
    // ReopenAfterEdit position on.
    FrGrid->SetKeyFields({QStringLiteral("guid")});
    // Every row counts its addresses: ask the result for little more than a
    // screen at a time, so that opening the list counts only what is shown.
    FrGrid->Model()->PageSize = 40;
    // Mode 0 also sets the query indexes of the institution and the sector, through the override
    // below.
    SetMode(0);
}

TFormSectorReestr::~TFormSectorReestr() = default;

void TFormSectorReestr::SetData(TComponent *component)
{
    TFormRegistry::SetData(component);
    m_sector->SetConnection(component);
    AF_FrSecType->SetData(component);
}

// Only mode 0 picks query index 1 for the institution and 0 for the sector; other modes leave them
// as they were.
void TFormSectorReestr::SetMode(int mode)
{
    TFormRegistry::SetMode(mode);
    if (mode == 0) {
        Lpu().SetQueryIndex(1);
        m_sector->SetQueryIndex(0);
    }
}

void TFormSectorReestr::FormShow()
{
    // Without an institution the window closes itself before the base showing runs.
    if (!RequireLpu())
        return;
    TFormBase::FormShow();
    // Filters, columns and the type list are set once, so a second showing keeps the user's filter
    // and widths.
    if (m_configured)
        return;
    m_configured = true;
    FrFilter->SetFilterCaptions(
        {QStringLiteral("По номеру участка"), QStringLiteral("По наименованию"), QStringLiteral("По GUID уч-ка")});
    FrFilter->SetFilterFields(RegistryLists::SectorFilterFields());
    FrFilter->SetFilterKinds({QStringLiteral("equal"), QStringLiteral("like"), QStringLiteral("equal")});
    // Refresh stays off while the statement, order and columns are put together; the grid is
    // composed once below, then refresh returns.
    FrGrid->SetAutoRefresh(false);
    if (Mode == 0)
        FrGrid->SetStatement(RegistryLists::Sectors(Lpu().CodeAsInt()));
    FrGrid->SetOrderBy(RegistryLists::SectorOrder());
    // Thirteen fields, thirteen titles and thirteen default widths; widths stored under
    // "SectorReestr.GW" are used only when there are thirteen of them.
    SetColumnsWithWidths(
        {QStringLiteral("namesectype"), QStringLiteral("idsect"), QStringLiteral("namesect"), QStringLiteral("atpname"),
         QStringLiteral("cnt_addr"), QStringLiteral("defsect"), QStringLiteral("doct_name"),
         QStringLiteral("doct_kval"), QStringLiteral("dept_id"), QStringLiteral("dateins"), QStringLiteral("dateoper"),
         QStringLiteral("opername"), QStringLiteral("guid")},
        {QStringLiteral("Тип участка"), QStringLiteral("Номер"), QStringLiteral("Наименование"),
         QStringLiteral("ВозрКат"), QStringLiteral("Адресов"), QStringLiteral("Описание"), QStringLiteral("Врач"),
         QStringLiteral("Квалиф-я врача"), QStringLiteral("№ подразд-я"), QStringLiteral("Дата занесения"),
         QStringLiteral("Дата изменения"), QStringLiteral("Оператор"), QStringLiteral("GUID")},
        {120, 45, 200, 50, 60, 150, 200, 100, 80, 90, 90, 120, 120}, QStringLiteral("SectorReestr.GW"));
    FrGrid->ComposeStatement(true);
    FrGrid->SetAutoRefresh(true);
    // Index 0 is this "all types" item, which the type handler treats as no condition.
    AF_FrSecType->FirstItemText = QStringLiteral("ВСЕ ТИПЫ УЧАСТКОВ");
    AF_FrSecType->FillTypes();
    AF_FrSecType->SetItemIndex(0);
}

void TFormSectorReestr::AF_FrSecTypeComboBoxFrameChange()
{
    // Index 0 puts an empty TGridSql under "type", removing the filter; any other index filters on
    // the chosen type's value read as an integer.
    FrGrid->SetCondition(QStringLiteral("type"), AF_FrSecType->GetItemIndex() > 0
                                                     ? RegistryLists::SectorsOfType(AF_FrSecType->GetValue().toInt())
                                                     : TGridSql());
}

void TFormSectorReestr::ActionOkExecute()
{
    // With OkNeedsRow and an empty grid, OK does nothing; otherwise the row's sector goes into
    // m_sector before the base closes the form.
    if (OkNeedsRow && !FrGrid->HasData())
        return;
    m_sector->Load(FrGrid->FieldByName(QStringLiteral("guid")).AsString());
    TFormGridView::ActionOkExecute();
}

void TFormSectorReestr::ActionModifyExecute(int tag)
{
    if (!MayModify(tag))
        return;
    // A change reloads the current row by guid, and a failed load means another workplace deleted
    // it; an addition starts from an empty sector tied to the registry's institution.
    if (tag == 1) {
        if (!m_sector->Load(FrGrid->FieldByName(QStringLiteral("guid")).AsString())) {
            ShowFormError(QStringLiteral("Участок был удален!!!"));
            ReopenAfterGone();
            return;
        }
    } else {
        m_sector->Clear();
        m_sector->Lpu().Assign(&Lpu());
    }
    // EditSector works on its own copy, so m_sector is not changed by the save.
    const std::unique_ptr<TClassSector> saved = EditSector(this, *m_sector, OperatorText);
    // A change of type or number saves the sector under a new GUID. E.g. OldKey A saved as B
    // records A→B, and the list then reopens on B; when nothing is saved the empty key list keeps
    // its place.
    if (saved && !saved->OldKey.isEmpty() && saved->OldKey != saved->guid)
        m_renumbered.insert(saved->OldKey, saved->guid);
    ReopenAfterEdit(saved ? QStringList{saved->guid} : QStringList());
}

// Follows the recorded moves. With A→B and B→C, A gives C after two steps, and a GUID never moved
// comes back as it is. The step count is capped at the map's size plus one.
QString TFormSectorReestr::RenumberedGuid(const QString &guid) const
{
    // A sector renumbered twice moved twice; the chain has no loop, as
    // every renumbering makes a GUID never seen before.
    QString current = guid;
    for (qsizetype step = 0; step <= m_renumbered.size() && m_renumbered.contains(current); ++step)
        current = m_renumbered.value(current);
    return current;
}

void TFormSectorReestr::ActionDelExecute()
{
    // Deletion needs the permission and a row under the cursor.
    if (!CanDelete || !FrGrid->HasData())
        return;
    const QString guid = FrGrid->FieldByName(QStringLiteral("guid")).AsString();
    const QString text = QStringLiteral("Выбран для удаления участок:\r\n\"") +
                         FrGrid->FieldByName(QStringLiteral("namesect")).AsString() +
                         QStringLiteral("\"\r\nПри удалении участка будут удалены все его\r\n"
                                        "ранее определенные связи c адресами.\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?");
    if (TClassCFDialog::MessageDialog(text, QStringLiteral("Удаление"), mbYes | mbNo, mtConfirmation) != mrYes)
        return;
    TClassErrorItem errors;
    if (DeleteSectors(GetData(), {guid}, &errors) < 0)
        TClassCFDialog::ShowErrorBox(
            QStringLiteral("Не удалось удалить участок, ничего не изменено.\r\n") + errors.GetText(), kError);
    // After a confirmed deletion the list is reopened whether the deletion worked or not.
    FrGrid->OpenList(true);
}

// Returns 0 for an empty list without connecting, and otherwise what
// RegistryChanges::DeleteSectors gives on a fresh connection. An exception becomes a text in the
// errors and -1. When errors is null, the messages go to a local list and are lost.
int TFormSectorReestr::DeleteSectors(TComponent *component, const QStringList &guids, TClassErrorItem *errors)
{
    if (guids.isEmpty())
        return 0;
    TClassErrorItem own;
    try {
        auto connection = TClassConnectionBase::CreateFor(component);
        return RegistryChanges::DeleteSectors(*connection, guids, errors ? *errors : own);
    } catch (const std::exception &e) {
        (errors ? *errors : own).Add(ExceptionText(e));
        return -1;
    }
}

std::unique_ptr<TClassSector> TFormSectorReestr::EditSector(QWidget *registry, const TClassSector &sector,
                                                            const QString &operatorText)
{
    // The dialog works on a copy made with the sector's own connection; an empty sector means a
    // new one.
    TComponent *component = sector.GetConnectionComponent();
    auto form = MakeObject<TFormFrameArray>(registry);
    form->SetData(component);
    auto work = MakeObject<TClassSector>(component);
    work->Assign(&sector);
    const bool isNew = sector.IsEmpty();

    TFrameSelectSecType *frType = nullptr;
    TFrameBaseEdit *frNumber = nullptr;
    TFrameBaseEdit *frName = nullptr;
    TFrameBaseCombo *frAge = nullptr;
    TFrameBaseEdit *frDef = nullptr;
    TFrameSelectMADoctor *frDoctor = nullptr;
    TFrameSelectMADept *frDept = nullptr;
    using TArray = TFrameBaseFrameArray;
    // The seven frames are created in this order and linked into the seven pointers above, which
    // stay null until this call.
    form->FrArray->CreateAndLinkFrames(
        {TArray::FrameClass<TFrameSelectSecType>(), TArray::FrameClass<TFrameBaseEdit>(),
         TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameBaseCombo>(),
         TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameSelectMADoctor>(),
         TArray::FrameClass<TFrameSelectMADept>()},
        {TArray::LinkTo(frType), TArray::LinkTo(frNumber), TArray::LinkTo(frName), TArray::LinkTo(frAge),
         TArray::LinkTo(frDef), TArray::LinkTo(frDoctor), TArray::LinkTo(frDept)});
    // The bold caption "Возр. катег." gives the width that every caption then uses, so the inputs
    // line up.
    const int labelWidth = TFrameBaseLabel::SetLabelStyle(frAge, QStringLiteral("Возр. катег."), fsBold);
    const QList<QPair<TFrameBaseLabel *, QString>> captions = {
        {frType, QStringLiteral("Тип")},       {frNumber, QStringLiteral("Номер")},
        {frName, QStringLiteral("Наимен-е")},  {frAge, QStringLiteral("Возр. катег.")},
        {frDef, QStringLiteral("Описание")},   {frDoctor, QStringLiteral("Врач")},
        {frDept, QStringLiteral("Подразд-е")},
    };
    for (const auto &caption : captions) {
        // The description's caption alone stays plain; all others are bold and navy.
        if (caption.first == frDef) {
            TFrameBaseLabel::SetLabel(frDef, caption.second, labelWidth);
            continue;
        }
        TFrameBaseLabel::SetLabelStyle(caption.first, caption.second, fsBold, labelWidth);
        TFrameBaseLabel::SetLabelColor(caption.first, caption.second, Colors::clNavy, labelWidth);
    }
    frType->SetData(component);
    frType->FillTypes();
    // The number takes at most three digits (0 to 999); the name takes up to 30 upper-case
    // characters and the description up to 100.
    frNumber->SetInputKind(QStringLiteral("digit"));
    frNumber->EditFrame->setMaxLength(3);
    frName->EditFrame->setMaxLength(30);
    frName->SetCharCase(TFrameBaseEdit::ecUpperCase);
    // The item index is the age category itself: Show and Take move atp to and from it.
    frAge->SetItems(
        {QStringLiteral("0. Только взрослые"), QStringLiteral("1. Только дети"), QStringLiteral("2. Взрослые и дети")});
    frAge->ResetSelection();
    frDef->EditFrame->setMaxLength(100);
    frDoctor->SetData(component);
    // The doctor and department are chosen only within the sector's institution and cannot be
    // cleared or edited from here.
    frDoctor->Lpu().Assign(&work->Lpu());
    frDoctor->SetCanClear(false);
    frDoctor->CanEdit = false;
    frDept->SetData(component);
    frDept->Lpu().Assign(&work->Lpu());
    frDept->SetCanClear(false);
    frDept->CanEdit = false;
    form->FirstFocusControl = isNew ? static_cast<QWidget *>(frType->ComboBoxFrame) : frName->EditFrame;

    // The lambdas hold references to entry and to the frames. Moving work into RunEditLoop moves
    // the pointer, not the sector, and the loop ends before this function does, so these
    // references stay valid.
    TClassSector &entry = *work;
    TEditSteps<TClassSector> steps;
    steps.Show = [&] {
        frType->SectorType().Assign(&entry.SectorType());
        frType->ShowType();
        frNumber->SetText(QString::number(entry.idsect));
        frName->SetText(entry.namesect);
        frAge->SetItemIndex(entry.atp);
        frDef->SetText(entry.defsect);
        // An empty doctor or department leaves its frame as it was.
        if (!entry.Doctor().IsEmpty()) {
            frDoctor->Doctor().Assign(&entry.Doctor());
            frDoctor->UpdateView();
        }
        if (!entry.Dept().IsEmpty()) {
            frDept->Dept().Assign(&entry.Dept());
            frDept->UpdateView();
        }
    };
    steps.Take = [&] {
        // The tidied texts are written back, so a dialog shown again shows them. E.g. " 0a12 " for
        // a number becomes "012" and then idsect 12.
        frNumber->SetText(TClassCFString::KeepChars(frNumber->Text(), QStringLiteral("0123456789")));
        frName->SetText(frName->Text().trimmed().toUpper());
        frDef->SetText(frDef->Text().trimmed());
        if (frNumber->Text().isEmpty()) {
            // The number is read as an integer before anything is checked:
            // an empty one ends the dialog, as it always has.
            Ui().ShowException(QStringLiteral("EConvertError"),
                               QStringLiteral("'' не является допустимым целым числом"));
            return TTaken::Stop;
        }
        // A new sector draws a GUID on every OK, so a retry after a failed save has another one.
        if (isNew)
            entry.guid = TClassCFString::NewGuid();
        entry.SectorType().Assign(&frType->SectorType());
        entry.idsect = frNumber->Text().toInt();
        entry.namesect = frName->Text();
        entry.atp = frAge->GetItemIndex();
        entry.defsect = frDef->Text();
        // The change date and the operator are stamped on every OK.
        entry.dateoper = TClassCFDate::FormatDate(entry.DateFormat, TClock::Now());
        entry.oper_id = operatorText;
        entry.Doctor().Assign(&frDoctor->Doctor());
        entry.Dept().Assign(&frDept->Dept());
        return TTaken::GoOn;
    };
    // Only the name and the description are checked against the database's character set; the
    // number holds digits only.
    steps.TypedTexts = [&] {
        return QList<QPair<QString, QString>>{{QStringLiteral("Наимен-е"), entry.namesect},
                                              {QStringLiteral("Описание"), entry.defsect}};
    };
    steps.Save = [&] {
        // A new sector starts with numexport 0 and the current insertion date.
        if (isNew) {
            entry.numexport = 0;
            entry.dateins = TClassCFDate::FormatDate(entry.DateFormat, TClock::Now());
        } else if (entry.SectorType().sectype_id != entry.OldType || entry.idsect != entry.OldNumber) {
            // A sector's GUID stands for its type and number.
            entry.guid = TClassCFString::NewGuid();
        }
        // Each save runs on a connection of its own.
        auto connection = TClassConnectionBase::CreateFor(component);
        TClassErrorItem errors;
        const RegistryChanges::TSectorSave result = RegistryChanges::SaveSector(*connection, entry, isNew, errors);
        if (result == RegistryChanges::TSectorSave::Saved)
            return TSaved::Saved;
        // After a failed save an existing sector gets its stored key back, so the next save draws
        // a new GUID only if the type or number still differs.
        if (!isNew)
            entry.guid = entry.OldKey;
        switch (result) {
        case RegistryChanges::TSectorSave::ChangedElsewhere:
            // The user's values are still in the dialog; what the other
            // workplace saved is read again, and the user chooses which stays.
            return TSaved::ChangedElsewhere;
        case RegistryChanges::TSectorSave::Duplicate:
            // When the error list is empty, QList::value gives an empty line, so only the start of
            // the message is shown.
            TClassCFDialog::ShowErrorBox(kNotSaved + errors.Lines().value(errors.Count() - 1), kError);
            break;
        case RegistryChanges::TSectorSave::AddressesFailed:
            TClassCFDialog::ShowErrorBox(kNotSaved + QStringLiteral("Не удалось изменить привязку списка адресов\r\n"
                                                                    "к участку, после изменения его типа\\номера.\r\n"
                                                                    "Обратитесь в техподдержку."),
                                         kError);
            break;
        default:
            TClassCFDialog::ShowErrorBox(kNotSaved + QStringLiteral("Возможно уже есть участок с таким\r\n"
                                                                    "типом\\номером или наименованием."),
                                         kError);
            break;
        }
        return TSaved::Failed;
    };
    steps.LoadStored = [&]() -> std::unique_ptr<TClassSector> {
        auto stored = MakeObject<TClassSector>(component);
        // The stored row is read by the remembered key; a null result is reported to the user as
        // Gone.
        if (!stored->Load(entry.OldKey))
            return nullptr;
        return stored;
    };
    steps.Caption = [](const TClassSector &stored) { return stored.GetCaption(0); };
    steps.GoneText = QStringLiteral("Участок удалён на другом рабочем месте.");
    if (!isNew) {
        // Another workplace may have changed it since the list was read.
        work->Load(sector.guid);
        work->RememberKey();
        steps.Show();
    }
    return RunEditLoop(*form, std::move(work), steps);
}

std::unique_ptr<TClassSector> TFormSectorReestr::ChooseSector(TComponent *component, const TClassLpu &lpu,
                                                              const QString &guid, bool operationsAllowed,
                                                              QWidget *parent)
{
    // A modal run of the registry as a chooser; without operationsAllowed the buttons for add,
    // change and delete are hidden.
    auto form = MakeObject<TFormSectorReestr>(parent);
    form->SetData(component);
    form->SetAllOperations(operationsAllowed);
    form->Lpu().Assign(&lpu);
    // A given GUID is loaded into Sector() and the grid is positioned on it.
    if (!guid.isEmpty()) {
        form->Sector().Load(guid);
        form->FrGrid->SetSavedKeys({guid});
    }
    // Cancel, or an acceptance that leaves the sector empty, gives null; otherwise the caller gets
    // its own copy.
    if (form->exec() != QDialog::Accepted || form->Sector().IsEmpty())
        return nullptr;
    auto chosen = MakeObject<TClassSector>(component);
    chosen->Assign(&form->Sector());
    return chosen;
}
