/*
 * Implements the doctor registry on top of TFormRegistry: the grid lists the sector doctors of one
 * institution, keyed by lpunpp and the SNILS field ss, and the add, edit and delete actions write
 * through RegistryChanges. The caller gives a connection with SetData and an institution through
 * Lpu(). FormShow stops without an institution; on the first showing it sets the statement, sort
 * order, nine columns and two filters. Add and edit pass a TClassMADoctor to EditDoctor, whose
 * six-field dialog checks SNILS, names, birth date and qualification before saving through the
 * shared edit loop. OpenDoctorRegistry runs the form as a modal chooser and returns a copy of the
 * doctor that OK loaded.
 */
#include "ui/screens/registries/FormMADoctorUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassMADoctorUnit.h"
#include "domain/RegistryChangesUnit.h"
#include "domain/lists/RegistryListsUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassCFStringUnit.h"
#include "foundation/ClassParamUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"
#include "ui/screens/selectors/FrameSelectLpuUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

const QString kError = QStringLiteral("Ошибка");

// What may be typed into a name: Cyrillic letters with Ё, a blank, a hyphen
// and the editing keys (Backspace, and Ctrl+A/C/V/X/Z as characters).
QSet<QChar> NameChars()
{
    // The loop below covers А (U+0410) through я (U+044F), 64 letters; Ё and ё lie outside that
    // range, so they are listed here.
    QSet<QChar> chars{QChar(u'Ё'), QChar(u'ё'), QLatin1Char(' '), QLatin1Char('-'), QChar(8),
                      QChar(1),    QChar(3),    QChar(22),        QChar(24),        QChar(26)};
    for (char16_t c = u'А'; c <= u'я'; ++c)
        chars.insert(QChar(c));
    return chars;
}

} // namespace

// m_doctor starts without a connection; SetData gives it one before OK loads into it.
TFormMADoctor::TFormMADoctor(QWidget *parent) : TFormRegistry(parent), m_doctor(MakeObject<TClassMADoctor>())
{
    SetVersion(QStringLiteral("TFormMADoctor"), QStringLiteral("1.0.0.2"), QStringLiteral("30.05.2015\\04.06.2015"));
    setWindowTitle(QStringLiteral("Реестр врачей ЛПУ"));
    resize(1000, 560);

    PanelLpu = new QFrame(this);
    PanelLpu->setObjectName(QStringLiteral("PanelLpu"));
    auto *lpuRow = new QHBoxLayout(PanelLpu);
    lpuRow->setContentsMargins(2, 2, 2, 2);
    FrLpu = new TFrameSelectLpu(PanelLpu);
    FrLpu->setObjectName(QStringLiteral("FrLpu"));
    // The institution comes from Lpu(); FormShow only puts its code into this frame.
    FrLpu->SetReadOnly(true);
    lpuRow->addWidget(FrLpu);
    // Between the list and the OK/Cancel row.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, PanelLpu);
    // Known before the first showing, so that a chooser can ask for its row.
    FrGrid->SetKeyFields({QStringLiteral("lpunpp"), QStringLiteral("ss")});
}

TFormMADoctor::~TFormMADoctor() = default;

void TFormMADoctor::SetData(TComponent *component)
{
    TFormRegistry::SetData(component);
    // The base form, the doctor that OK loads into, and the institution frame share the component,
    // so this must run before showing.
    m_doctor->SetConnection(component);
    FrLpu->SetData(component);
}

QString TFormMADoctor::RowText(const char *field) const
{
    // Reads the named field of the grid's current row as text; keys and confirmation texts come
    // from here.
    return FrGrid->FieldByName(QLatin1String(field)).AsString();
}

void TFormMADoctor::FormShow()
{
    // Without an institution, RequireLpu has shown its message and scheduled the cancel, so no
    // setup happens.
    if (!RequireLpu())
        return;
    FrLpu->SetLpuCode(Lpu().npp);
    // The setup below runs only on the first showing; later showings skip straight to the list.
    if (!m_configured) {
        FrGrid->SetAutoRefresh(false);
        // The list is limited to the institution code read at this moment and sorted by
        // DoctorOrder.
        FrGrid->SetStatement(RegistryLists::Doctors(Lpu().CodeAsInt()));
        FrGrid->SetOrderBy(RegistryLists::DoctorOrder());
        // Nine fields, nine titles and nine default widths pair by position; widths stored under
        // MADoctor.GW are used only if they also number nine.
        SetColumnsWithWidths({QStringLiteral("ss"), QStringLiteral("fam"), QStringLiteral("im"), QStringLiteral("ot"),
                              QStringLiteral("dr"), QStringLiteral("kvalname"), QStringLiteral("cnt_sect"),
                              QStringLiteral("dateins"), QStringLiteral("dateoper")},
                             {QStringLiteral("СНИЛС"), QStringLiteral("Фамилия"), QStringLiteral("Имя"),
                              QStringLiteral("Отчество"), QStringLiteral("ДР"), QStringLiteral("Квалификация"),
                              QStringLiteral("Участков"), QStringLiteral("Внесено"), QStringLiteral("Изменено")},
                             {90, 200, 200, 200, 90, 100, 70, 120, 120}, QStringLiteral("MADoctor.GW"));
        FrGrid->SetUseColors(true);
        // By position: the first filter searches the surname with like, the second matches SNILS
        // from its start.
        FrFilter->SetFilterCaptions({QStringLiteral("По фамилии врача"), QStringLiteral("По СНИЛС")});
        FrFilter->SetFilterFields(RegistryLists::DoctorFilterFields());
        FrFilter->SetFilterKinds({QStringLiteral("like"), QStringLiteral("starting")});
        // After the filter setup, because a stored index is accepted only while it is below
        // CBFind's current item count.
        KeepFilterIndex(QStringLiteral("MADoctor.FilterIndex"));
        m_configured = true;
    }
    // The list form applies the (empty) filter and opens the list.
    TFormGridView::FormShow();
}

void TFormMADoctor::ActionOkExecute()
{
    // With OkNeedsRow set, OK on an empty list returns before the base handler can close the
    // dialog.
    if (OkNeedsRow && !FrGrid->HasData())
        return;
    // Loads the row's doctor, by institution and SNILS, into m_doctor for Doctor() and
    // OpenDoctorRegistry.
    m_doctor->Load(FrGrid->FieldByName(QStringLiteral("lpunpp")).AsInteger(), RowText("ss"));
    TFormGridView::ActionOkExecute();
}

void TFormMADoctor::ActionModifyExecute(int tag)
{
    // Only tag 1 (edit, with a row) and tag 0 (add) pass MayModify.
    if (!MayModify(tag))
        return;
    // A fresh object for each action keeps m_doctor unchanged by edits.
    auto doctor = MakeObject<TClassMADoctor>(GetData());
    if (tag == 1) {
        // Edit rereads the doctor from the database; if it was deleted elsewhere, Load fails and
        // the list is reopened.
        if (!doctor->Load(FrGrid->FieldByName(QStringLiteral("lpunpp")).AsInteger(), RowText("ss"))) {
            TClassCFDialog::ShowErrorBox(QStringLiteral("Врач был удален!!!"), kError);
            ReopenAfterGone();
            return;
        }
    } else {
        // A new doctor takes the registry's institution and enters EditDoctor with every other
        // field empty.
        doctor->Lpu().Assign(&Lpu());
    }
    const std::unique_ptr<TClassMADoctor> saved = EditDoctor(this, GetData(), *doctor);
    // Institution code, then SNILS, the order of SetKeyFields, so the grid opens on the saved
    // doctor; cancel gives an empty list and a plain refresh.
    ReopenAfterEdit(saved ? QStringList{QString::number(saved->Lpu().CodeAsInt()), saved->ss()} : QStringList());
}

void TFormMADoctor::ActionDelExecute()
{
    if (!CanDelete || !FrGrid->HasData())
        return;
    // The keys are read before any dialog, so the delete acts on the row current when the action
    // began.
    const int lpuCode = FrGrid->FieldByName(QStringLiteral("lpunpp")).AsInteger();
    const QString ss = RowText("ss");
    TClassConnectionBase &connection = *FrGrid->ExecConnection();
    TClassErrorItem errors;
    // Any nonzero count of sector links turns the confirmation into the stronger warning with OK
    // and Cancel.
    const int used = RegistryChanges::SectorsOfDoctor(connection, lpuCode, ss, errors);
    // Names the doctor as surname, first name and patronymic from the row, with the SNILS in
    // brackets.
    const QString chosen = QStringLiteral("Выбран для удаления врач:\r\n\"") + RowText("fam") + QLatin1Char(' ') +
                           RowText("im") + QLatin1Char(' ') + RowText("ot") + QStringLiteral(" [") + ss +
                           QStringLiteral("]\"");
    int answer = mrCancel;
    if (used != 0)
        answer = TClassCFDialog::MessageDialog(chosen + QStringLiteral("\r\nДля него имеются привязки к участкам."
                                                                       "\r\nЕсли продолжить, они будут удалены."
                                                                       "\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"),
                                               QStringLiteral("Внимание"), mbOK | mbCancel, mtWarning);
    else
        answer =
            TClassCFDialog::ConfirmBox(chosen + QStringLiteral("\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"), QStringLiteral("Внимание"));
    // Any answer other than mrOk leaves the doctor in place.
    if (answer != mrOk)
        return;
    // The list is reopened whether or not the delete succeeded.
    if (!RegistryChanges::DeleteDoctor(connection, lpuCode, ss, errors))
        TClassCFDialog::ShowErrorBox(QStringLiteral("Ошибка при удалении врача!"), kError);
    FrGrid->OpenList(true);
}

std::unique_ptr<TClassMADoctor> TFormMADoctor::EditDoctor(QWidget *parent, TComponent *component,
                                                          const TClassMADoctor &doctor)
{
    auto form = MakeObject<TFormFrameArray>(parent);
    form->SetData(component);
    TFrameBaseEdit *frSS = nullptr;
    TFrameBaseEdit *frFam = nullptr;
    TFrameBaseEdit *frIm = nullptr;
    TFrameBaseEdit *frOt = nullptr;
    TFrameBaseEdit *frDr = nullptr;
    TFrameBaseCombo *frKval = nullptr;
    using TArray = TFrameBaseFrameArray;
    // LinkTo lets CreateAndLinkFrames set the six frame pointers; they are used right after, so
    // the call must fill them all, in this order.
    form->FrArray->CreateAndLinkFrames({TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameBaseEdit>(),
                                        TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameBaseEdit>(),
                                        TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameBaseCombo>()},
                                       {TArray::LinkTo(frSS), TArray::LinkTo(frFam), TArray::LinkTo(frIm),
                                        TArray::LinkTo(frOt), TArray::LinkTo(frDr), TArray::LinkTo(frKval)});
    TFrameBaseLabel::SetLabels(form->FrArray->Frames, true, false, {},
                               {QStringLiteral("СНИЛС"), QStringLiteral("Фамилия"), QStringLiteral("Имя"),
                                QStringLiteral("Отчество"), QStringLiteral("ДР"), QStringLiteral("Квалиф-я")});
    // SNILS takes digits only, at most 15.
    frSS->SetInputKind(QStringLiteral("digit"));
    frSS->EditFrame->setMaxLength(15);
    // Surname, first name and patronymic share one rule: only NameChars may be typed, and the text
    // is shown in upper case.
    for (TFrameBaseEdit *name : {frFam, frIm, frOt}) {
        name->AllowedChars = NameChars();
        name->SetInputKind(QStringLiteral("charset"));
        name->SetCharCase(TFrameBaseEdit::ecUpperCase);
    }
    // Only the surname gets a length cap here.
    frFam->EditFrame->setMaxLength(40);
    // The birth date is a date input of at most ten characters.
    frDr->SetInputKind(QStringLiteral("date"));
    frDr->EditFrame->setMaxLength(10);
    // The item order fixes the kval encoding: index 0 is kval 1 and index 1 is kval 2.
    frKval->SetItems({QStringLiteral("Врач"), QStringLiteral("Фельдшер")});
    form->FirstFocusControl = frSS->EditFrame;

    // The dialog edits work, a separate object given doctor's values by Assign; the const doctor
    // stays as passed.
    auto work = MakeObject<TClassMADoctor>(component);
    work->Assign(&doctor);
    // isNew is fixed from doctor before editing and goes to SaveDoctor on every save attempt.
    const bool isNew = doctor.IsEmpty();
    TClassMADoctor &entry = *work;
    TEditSteps<TClassMADoctor> steps;
    steps.Show = [&] {
        frSS->SetText(entry.ss());
        frFam->SetText(entry.fam());
        frIm->SetText(entry.im());
        frOt->SetText(entry.ot());
        frDr->SetText(entry.dr().Text);
        // kval 1 selects item 0 and kval 2 selects item 1; kval 0 gives -1, no selection, which
        // Take then rejects.
        frKval->SetItemIndex(entry.kval - 1);
    };
    steps.Take = [&] {
        // Non-digits are dropped and the cleaned SNILS is shown back, so "123-456 789" becomes
        // "123456789".
        frSS->SetText(TClassCFString::KeepChars(frSS->Text(), QStringLiteral("0123456789")));
        for (TFrameBaseEdit *name : {frFam, frIm, frOt})
            name->SetText(name->Text().trimmed().toUpper());
        // The date reaches the entry before the check, so the check tests what SetDateText made of
        // the text; the other fields are written only once the check passes.
        entry.dr().SetDateText(frDr->Text().trimmed());
        // Required: SNILS, surname, first name, a date and a chosen qualification; the patronymic
        // may be empty.
        if (frSS->Text().isEmpty() || frFam->Text().isEmpty() || frIm->Text().isEmpty() || entry.dr().IsEmpty() ||
            frKval->GetItemIndex() < 0) {
            TClassCFDialog::ShowErrorBox(
                QStringLiteral("Имеются пустые обязательные значения!\r\nСнилс,фамилия,имя или ДР."), kError);
            return TTaken::Again;
        }
        entry.SetSS(frSS->Text());
        entry.SetFam(frFam->Text());
        entry.SetIm(frIm->Text());
        entry.SetOt(frOt->Text());
        // Back from combo index to kval: index 1 gives kval 2.
        entry.kval = frKval->GetItemIndex() + 1;
        return TTaken::GoOn;
    };
    // The three names as shown in the frames, each with its caption, in the form that
    // Representable checks.
    steps.TypedTexts = [&] {
        return QList<QPair<QString, QString>>{{QStringLiteral("Фамилия"), frFam->Text()},
                                              {QStringLiteral("Имя"), frIm->Text()},
                                              {QStringLiteral("Отчество"), frOt->Text()}};
    };
    steps.ConfirmWarnings = true;
    steps.Save = [&] {
        // SaveEntry supplies a new connection, an error list and the changed-elsewhere flag to
        // SaveDoctor.
        return SaveEntry(component, [&](TClassConnectionBase &connection, TClassErrorItem &errors, bool *changed) {
            return RegistryChanges::SaveDoctor(connection, entry, isNew, errors, changed);
        });
    };
    ReadStoredEntry(steps, component, entry);
    steps.GoneText = QStringLiteral("Врач удалён на другом рабочем месте.");
    // Only an existing doctor remembers its key and fills the frames; a new one opens empty.
    if (!isNew) {
        work->RememberKey();
        steps.Show();
    }
    return RunEditLoop(*form, std::move(work), steps);
}

std::unique_ptr<TClassMADoctor> TFormMADoctor::OpenDoctorRegistry(TComponent *component, const TClassLpu &lpu,
                                                                  const QString &ss, bool editable, QWidget *parent)
{
    // Connection, permissions and institution are set before exec, because FormShow reads Lpu()
    // when the form appears.
    auto form = MakeObject<TFormMADoctor>(parent);
    form->SetData(component);
    form->SetAllOperations(editable);
    form->Lpu().Assign(&lpu);
    // Keys in SetKeyFields order; an empty ss sets no position.
    if (!ss.isEmpty())
        form->FrGrid->SetSavedKeys({QString::number(lpu.CodeAsInt()), ss});
    // Cancel, or an OK that left Doctor() empty, gives nullptr.
    if (form->exec() != QDialog::Accepted || form->Doctor().IsEmpty())
        return nullptr;
    // The caller owns a new object that holds the values of Doctor().
    auto chosen = MakeObject<TClassMADoctor>(component);
    chosen->Assign(&form->Doctor());
    return chosen;
}
