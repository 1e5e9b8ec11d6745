/*
 * Runs the registry of an institution's sectors: a filtered, paged grid over kSql with an optional
 * sector type filter, plus static helpers that edit, delete and choose sectors. SetData hands the
 * same component to the registry base, the held sector and the type selector, and FormShow
 * configures the grid on its first show with an institution. Adding and changing go through
 * EditSector, which loops over a modal dialog until a save succeeds or the user gives up.
 * Renumberings are recorded in m_renumbered so RenumberedGuid can follow them. Deletion runs
 * through DeleteSectors on its own connection, and OK loads the chosen row into the held sector
 * that Sector() returns.
 */
#include "ui/screens/FormSectorReestrUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/RegistryChangesUnit.h"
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
#include "ui/screens/FrameSelectMADeptUnit.h"
#include "ui/screens/FrameSelectMADoctorUnit.h"
#include "ui/screens/FrameSelectSecTypeUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

// The address count reads ma_addr through the leading column of its primary
// key (guid), one index range per sector shown.
const QString kSql = QStringLiteral(
    "select t.guid, t.idsect, t.atp, t.namesect, t.defsect, t.lpunpp, t.sectype_id, st.name as namesectype, "
    "t.numexport, t.dateexport, t.dateins, t.dateoper, t.oper_id, r.name as opername, t.doct_ss, t.dept_id, "
    "coalesce(d.dlabel, '[' || t.doct_ss || ']') as doct_name, d.kvalname as doct_kval, "
    "(select count(*) from ma_addr a where a.guid=t.guid) as cnt_addr, "
    "case t.atp when 0 then 'Взр' when 1 then 'Дет' when 2 then 'Взр и дет' else '!Ошибка!' end as atpname "
    "from ma_sector t left join ma_sectype st on st.sectype_id=t.sectype_id left join oper r on "
    "r.oper_id=t.oper_id left join ma_doct_v d on d.lpunpp=t.lpunpp and d.ss=t.doct_ss where t.lpunpp=");

const QString kError = QStringLiteral("Ошибка");
// Prefixes each save failure message in EditSector; the rest of the message says why it failed.
const QString kNotSaved = QStringLiteral("Не удалось вставить\\изменить запись!!!\r\n");

// Keeps only the ASCII digits of text, in order: " 1a2" gives "12", and a text with no digits
// gives an empty string, which EditSector then treats as a missing number.
QString DigitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

} // namespace

// Builds the type filter panel that the filter frame shows as its advanced panel, keys the grid on
// guid and selects mode 0; the statement itself is set only in FormShow, once the institution is
// known.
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
    // The panel is as tall as the type selector's size hint plus two pixels, so the row keeps that
    // height whatever the layout offers.
    AF_Panel->setFixedHeight(AF_FrSecType->sizeHint().height() + 2);
    // Picking an item in the type list rewrites the grid's where part through
    // AF_FrSecTypeComboBoxFrameChange.
    connect(AF_FrSecType->ComboBoxFrame, &QComboBox::activated, this, [this] { AF_FrSecTypeComboBoxFrameChange(); });
    FrFilter->SetAdvancedPanel(AF_Panel);
    FrFilter->SetAdvancedToggle(false);

    FrGrid->SetKeyFields({QStringLiteral("guid")});
    // Every row counts its addresses: ask the result for little more than a
    // screen at a time, so that opening the list counts only what is shown.
    FrGrid->FrameDataSource->PageSize = 40;
    SetMode(0);
}

TFormSectorReestr::~TFormSectorReestr() = default;

void TFormSectorReestr::SetData(TComponent *component)
{
    TFormRegistry::SetData(component);
    m_sector->SetConnection(component);
    AF_FrSecType->SetData(component);
}

// Only mode 0 sets query indexes on the institution and the held sector; other modes leave them as
// the base set them.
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
    // Without an institution the form does not show, and none of the configuration below runs.
    if (!RequireLpu())
        return;
    TFormBase::FormShow();
    // Configuration happens on the first show only; later shows just run the base FormShow.
    if (m_configured)
        return;
    m_configured = true;
    // The three filter lists are matched by position: the first caption filters t.idsect by
    // equality, the second upper(t.namesect) by like, the third t.guid by equality.
    FrFilter->SetFilterCaptions(
        {QStringLiteral("По номеру участка"), QStringLiteral("По наименованию"), QStringLiteral("По GUID уч-ка")});
    FrFilter->SetFilterFields(
        {QStringLiteral("t.idsect"), QStringLiteral("upper(t.namesect)"), QStringLiteral("t.guid")});
    FrFilter->SetFilterKinds({QStringLiteral("equal"), QStringLiteral("like"), QStringLiteral("equal")});
    // Auto refresh is off while the statement, order and columns are being set, and comes back on
    // only after ComposeStatement has built the statement.
    FrGrid->AutoRefresh = false;
    if (Mode == 0)
        FrGrid->SetSQL(kSql + QString::number(Lpu().CodeAsInt()));
    FrGrid->SetOrderBy(QStringLiteral("t.sectype_id,t.idsect"));
    // Fields, captions and widths are matched by position, thirteen of each, so adding a column
    // means adding one entry to each list.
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
    FrGrid->AutoRefresh = true;
    // The first item of the type list is the "all types" entry, and selecting it at index 0 leaves
    // the grid unfiltered by type.
    AF_FrSecType->FirstItemText = QStringLiteral("ВСЕ ТИПЫ УЧАСТКОВ");
    AF_FrSecType->FillTypes();
    AF_FrSecType->SetItemIndex(0);
}

// Index 0 is the "all types" entry and clears where part 0; any other item adds its type id, so a
// type with value 5 gives " and t.sectype_id=5".
void TFormSectorReestr::AF_FrSecTypeComboBoxFrameChange()
{
    if (AF_FrSecType->GetItemIndex() > 0)
        FrGrid->SetWherePart(0,
                             QStringLiteral(" and t.sectype_id=") + QString::number(AF_FrSecType->GetValue().toInt()));
    else
        FrGrid->SetWherePart(0, QString());
}

// Loads the sector of the current row into the held sector before the base OK, so Sector() holds
// it when the caller reads it; with OkNeedsRow set and an empty grid nothing happens.
void TFormSectorReestr::ActionOkExecute()
{
    if (OkNeedsRow && !FrGrid->HasData())
        return;
    m_sector->Load(FrGrid->FieldByName(QStringLiteral("guid")).AsString());
    TFormGridView::ActionOkExecute();
}

// Tag 1 changes the current row and tag 0 adds a sector; each is refused without its matching
// permission.
void TFormSectorReestr::ActionModifyExecute(int tag)
{
    if ((tag == 1 && !CanEdit) || (tag == 0 && !CanAdd))
        return;
    std::unique_ptr<TClassSector> saved;
    if (tag == 1) {
        if (!FrGrid->HasData())
            return;
        // The sector is reread by the row's guid; when it is gone, the error is shown, the grid's
        // connection is committed and the list is reopened.
        if (!m_sector->Load(FrGrid->FieldByName(QStringLiteral("guid")).AsString())) {
            ShowFormError(QStringLiteral("Участок был удален!!!"));
            FrGrid->ExecConnection()->Commit();
            FrGrid->OpenList(true);
            return;
        }
    } else {
        // A new sector starts cleared and gets only the registry's institution.
        m_sector->Clear();
        m_sector->Lpu().Assign(&Lpu());
    }
    saved = EditSector(this, *m_sector, OperatorText);
    // A save that gave the sector a new GUID records old to new; the grid then reopens on the
    // saved GUID, or simply reloads when the dialog was left without saving.
    if (saved && !saved->OldKey.isEmpty() && saved->OldKey != saved->guid)
        m_renumbered.insert(saved->OldKey, saved->guid);
    if (saved)
        FrGrid->OpenAt({saved->guid});
    else
        FrGrid->OpenList(true);
}

// Follows old-to-new pairs from guid: with A to B and B to C recorded, A gives C after two steps.
// The step bound stops the walk after at most one step more than there are entries.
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
    if (!CanDelete || !FrGrid->HasData())
        return;
    const QString guid = FrGrid->FieldByName(QStringLiteral("guid")).AsString();
    const QString text = QStringLiteral("Выбран для удаления участок:\r\n\"") +
                         FrGrid->FieldByName(QStringLiteral("namesect")).AsString() +
                         QStringLiteral("\"\r\nПри удалении участка будут удалены все его\r\n"
                                        "ранее определенные связи c адресами.\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?");
    // Only an explicit Yes goes on to the deletion.
    if (TClassCFDialog::MessageDialog(text, QStringLiteral("Удаление"), mbYes | mbNo, mtConfirmation) != mrYes)
        return;
    TClassErrorItem errors;
    // A negative result means nothing was deleted; the list is reopened either way.
    if (DeleteSectors(GetData(), {guid}, &errors) < 0)
        TClassCFDialog::ShowErrorBox(
            QStringLiteral("Не удалось удалить участок, ничего не изменено.\r\n") + errors.GetText(), kError);
    FrGrid->OpenList(true);
}

// An empty list returns 0 without opening a connection. When the caller passes no errors, the
// local own collects them and they go with it; an exception from creating the connection or
// deleting becomes an error line and -1.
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

// Edits a copy, work, so the sector passed in stays as it was; the result is that copy once
// stored. isNew follows from the given sector being empty.
std::unique_ptr<TClassSector> TFormSectorReestr::EditSector(QWidget *registry, const TClassSector &sector,
                                                            const QString &operatorText)
{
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
    // The frames are created in this order, and each linked pointer receives the frame at the same
    // position.
    form->FrArray->CreateAndLinkFrames(
        {TArray::FrameClass<TFrameSelectSecType>(), TArray::FrameClass<TFrameBaseEdit>(),
         TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameBaseCombo>(),
         TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameSelectMADoctor>(),
         TArray::FrameClass<TFrameSelectMADept>()},
        {TArray::LinkTo(frType), TArray::LinkTo(frNumber), TArray::LinkTo(frName), TArray::LinkTo(frAge),
         TArray::LinkTo(frDef), TArray::LinkTo(frDoctor), TArray::LinkTo(frDept)});
    // The width measured for the age caption is given to every caption so their fields line up;
    // the description gets a plain label, the others bold navy ones.
    const int labelWidth = TFrameBaseLabel::SetLabelStyle(frAge, QStringLiteral("Возр. катег."), fsBold);
    const QList<QPair<TFrameBaseLabel *, QString>> captions = {
        {frType, QStringLiteral("Тип")},       {frNumber, QStringLiteral("Номер")},
        {frName, QStringLiteral("Наимен-е")},  {frAge, QStringLiteral("Возр. катег.")},
        {frDef, QStringLiteral("Описание")},   {frDoctor, QStringLiteral("Врач")},
        {frDept, QStringLiteral("Подразд-е")},
    };
    for (const auto &caption : captions) {
        if (caption.first == frDef) {
            TFrameBaseLabel::SetLabel(frDef, caption.second, labelWidth);
            continue;
        }
        TFrameBaseLabel::SetLabelStyle(caption.first, caption.second, fsBold, labelWidth);
        TFrameBaseLabel::SetLabelColor(caption.first, caption.second, Colors::clNavy, labelWidth);
    }
    frType->SetData(component);
    frType->FillTypes();
    // The number takes digits only, at most three, so it lies between 0 and 999.
    frNumber->SetInputKind(QStringLiteral("digit"));
    frNumber->EditFrame->setMaxLength(3);
    frName->EditFrame->setMaxLength(30);
    frName->SetCharCase(TFrameBaseEdit::ecUpperCase);
    // The item index equals the age code stored in atp: 0 adults, 1 children, 2 both, the same
    // codes kSql spells out.
    frAge->SetItems(
        {QStringLiteral("0. Только взрослые"), QStringLiteral("1. Только дети"), QStringLiteral("2. Взрослые и дети")});
    frAge->ResetSelection();
    frDef->EditFrame->setMaxLength(100);
    frDoctor->SetData(component);
    frDoctor->Lpu().Assign(&work->Lpu());
    // Doctor and department frames get the sector's institution, and neither can be cleared.
    frDoctor->SetCanClear(false);
    frDoctor->CanEdit = false;
    frDept->SetData(component);
    frDept->Lpu().Assign(&work->Lpu());
    frDept->SetCanClear(false);
    frDept->CanEdit = false;
    // A new sector starts with focus on the type list, an existing one on its name.
    form->FirstFocusControl = isNew ? static_cast<QWidget *>(frType->ComboBoxFrame) : frName->EditFrame;

    // Copies work into every frame; doctor and department are shown only when work has one, so an
    // empty one leaves its frame as it is.
    const auto showWork = [&] {
        frType->SectorType().Assign(&work->SectorType());
        frType->ShowType();
        frNumber->SetText(QString::number(work->idsect));
        frName->SetText(work->namesect);
        frAge->SetItemIndex(work->atp);
        frDef->SetText(work->defsect);
        if (!work->Doctor().IsEmpty()) {
            frDoctor->Doctor().Assign(&work->Doctor());
            frDoctor->UpdateView();
        }
        if (!work->Dept().IsEmpty()) {
            frDept->Dept().Assign(&work->Dept());
            frDept->UpdateView();
        }
    };
    if (!isNew) {
        // Another workplace may have changed it since the list was read.
        work->Load(sector.guid);
        work->RememberKey();
        showWork();
    }
    // Each pass shows the dialog again with what it held; only a successful save, a cancel, an
    // empty number or a sector gone elsewhere leaves the loop.
    for (;;) {
        if (form->exec() != QDialog::Accepted)
            return nullptr;
        // The normalised values are written back into the frames, so a dialog shown again after an
        // error shows them: " ab " in the name becomes "AB".
        frNumber->SetText(DigitsOf(frNumber->Text()));
        frName->SetText(frName->Text().trimmed().toUpper());
        frDef->SetText(frDef->Text().trimmed());
        if (frNumber->Text().isEmpty()) {
            // The number is read as an integer before anything is checked:
            // an empty one ends the dialog, as it always has.
            Ui().ShowException(QStringLiteral("EConvertError"),
                               QStringLiteral("'' не является допустимым целым числом"));
            return nullptr;
        }
        // A new sector gets a fresh GUID on every attempt.
        if (isNew)
            work->guid = TClassCFString::NewGuid();
        work->SectorType().Assign(&frType->SectorType());
        work->idsect = frNumber->Text().toInt();
        work->namesect = frName->Text();
        work->atp = frAge->GetItemIndex();
        work->defsect = frDef->Text();
        work->dateoper = TClassCFDate::FormatDate(work->DateFormat, TClock::Now());
        work->oper_id = operatorText;
        work->Doctor().Assign(&frDoctor->Doctor());
        work->Dept().Assign(&frDept->Dept());
        // Name and description are checked for text the storage cannot represent before Validate
        // runs; either failure shows its message and reopens the dialog.
        const QString unrepresentable = RegistryChanges::UnrepresentableMessage(
            {{QStringLiteral("Наимен-е"), work->namesect}, {QStringLiteral("Описание"), work->defsect}});
        if (!unrepresentable.isEmpty()) {
            TClassCFDialog::ShowErrorBox(unrepresentable, kError);
            continue;
        }
        work->Validate();
        if (work->Errors().Count() > 0) {
            TClassCFDialog::ShowErrorBox(work->Errors().GetText(), kError);
            continue;
        }
        // Only new sectors get export number 0 and an insertion date.
        if (isNew) {
            work->numexport = 0;
            work->dateins = TClassCFDate::FormatDate(work->DateFormat, TClock::Now());
        } else if (work->SectorType().sectype_id != work->OldType || work->idsect != work->OldNumber) {
            // A sector's GUID stands for its type and number.
            work->guid = TClassCFString::NewGuid();
        }
        auto connection = TClassConnectionBase::CreateFor(component);
        TClassErrorItem errors;
        const RegistryChanges::TSectorSave result = RegistryChanges::SaveSector(*connection, *work, isNew, errors);
        if (result == RegistryChanges::TSectorSave::Saved)
            return work;
        // After a failed save a changed sector goes back to its old GUID, so the next attempt
        // compares against OldType and OldNumber again and draws a new GUID only if they still
        // differ.
        if (!isNew)
            work->guid = work->OldKey;
        if (result == RegistryChanges::TSectorSave::ChangedElsewhere) {
            // The user's values are still in the dialog; what the other
            // workplace saved is read again, and the user chooses which stays.
            auto stored = MakeObject<TClassSector>(component);
            // The stored copy is read by the old GUID; when it is not found the resolver gets null
            // along with the deleted message, and Gone ends the dialog without a sector.
            const bool found = stored->Load(work->OldKey);
            const TChangedElsewhere choice =
                ResolveChangedElsewhere(*work, found ? stored.get() : nullptr, stored->GetCaption(0),
                                        QStringLiteral("Участок удалён на другом рабочем месте."));
            if (choice == TChangedElsewhere::Gone)
                return nullptr;
            // ShowStored refills the dialog from work; either way the loop shows the dialog again.
            if (choice == TChangedElsewhere::ShowStored)
                showWork();
            continue;
        }
        switch (result) {
        case RegistryChanges::TSectorSave::Duplicate:
            // A duplicate shows the last error line that the save reported.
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
    }
}

// Runs a registry form modally on lpu. A given guid is preloaded into the form's sector and the
// grid is asked to position on it; a cancel, or an OK that leaves the sector empty, gives nothing.
std::unique_ptr<TClassSector> TFormSectorReestr::ChooseSector(TComponent *component, const TClassLpu &lpu,
                                                              const QString &guid, bool operationsAllowed,
                                                              QWidget *parent)
{
    auto form = MakeObject<TFormSectorReestr>(parent);
    form->SetData(component);
    form->SetAllOperations(operationsAllowed);
    form->Lpu().Assign(&lpu);
    if (!guid.isEmpty()) {
        form->Sector().Load(guid);
        form->FrGrid->SetSavedKeys({guid});
    }
    if (form->exec() != QDialog::Accepted || form->Sector().IsEmpty())
        return nullptr;
    // The form's sector goes with the form, so the caller receives its own copy.
    auto chosen = MakeObject<TClassSector>(component);
    chosen->Assign(&form->Sector());
    return chosen;
}
