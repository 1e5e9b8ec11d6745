/*
 * Implements the department registry on top of TFormRegistry: the grid lists the departments of
 * one institution, keyed by lpunpp and dept_id, and the add, edit and delete actions write through
 * RegistryChanges. Before the form shows, the caller must give it a connection with SetData and an
 * institution through Lpu(). FormShow refuses to run without an institution and sets up the
 * statement, columns and filters only on the first showing. Add and edit both build a TClassMADept
 * and pass it to EditDept, which runs a two-field dialog and returns the saved department; its
 * keys then place the grid. OpenDeptRegistry runs the form as a modal chooser and returns a copy
 * of the department that OK loaded into m_dept.
 */
#include "ui/screens/registries/FormMADeptUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassMADeptUnit.h"
#include "domain/RegistryChangesUnit.h"
#include "domain/lists/RegistryListsUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassCFStringUnit.h"
#include "foundation/ClassParamUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"
#include "ui/screens/selectors/FrameSelectLpuUnit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

const QString kError = QStringLiteral("Ошибка");

// The code as a plain number: digits only, no leading zeros; -1 when none.
QString PlainCode(const QString &text)
{
    // The sentinel -1 stands for "no digits at all", which Take in EditDept turns back into an
    // empty field.
    QString digits = TClassCFString::KeepChars(text, QStringLiteral("0123456789"));
    if (digits.isEmpty())
        return QStringLiteral("-1");
    // Stripping stops at one digit, so "042" gives "42" and "000" gives "0"; Take then rejects "0"
    // because it is not above zero.
    while (digits.size() > 1 && digits.front() == QLatin1Char('0'))
        digits.remove(0, 1);
    return digits;
}

} // namespace

// m_dept starts without a connection; SetData supplies one before OK can load into it.
TFormMADept::TFormMADept(QWidget *parent) : TFormRegistry(parent), m_dept(MakeObject<TClassMADept>())
{
    SetVersion(QStringLiteral("TFormMADept"), QStringLiteral("1.0.0.1"), QStringLiteral("30.05.2015"));
    setWindowTitle(QStringLiteral("Реестр подразделений ЛПУ"));
    resize(800, 520);

    PanelLpu = new QFrame(this);
    PanelLpu->setObjectName(QStringLiteral("PanelLpu"));
    auto *lpuColumn = new QVBoxLayout(PanelLpu);
    lpuColumn->setContentsMargins(2, 2, 2, 2);
    FrLpu = new TFrameSelectLpu(PanelLpu);
    FrLpu->setObjectName(QStringLiteral("FrLpu"));
    // The institution is fixed by Lpu(); FormShow only puts its code into this frame.
    FrLpu->SetReadOnly(true);
    lpuColumn->addWidget(FrLpu);
    LabelHint = new QLabel(QStringLiteral("Если состав подразделений ЛПУ неизвестен, создайте одну запись с кодом "
                                          "\"1\" и наименованием \"Основное подразделение\"."),
                           PanelLpu);
    LabelHint->setObjectName(QStringLiteral("LabelHint"));
    LabelHint->setWordWrap(true);
    LabelHint->setStyleSheet(QStringLiteral("color: green; font-weight: bold"));
    lpuColumn->addWidget(LabelHint);
    // Slot 2 of the base form's layout, which the cast takes to be a QVBoxLayout.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, PanelLpu);
    // Known before the first showing, so that a chooser can ask for its row.
    FrGrid->SetKeyFields({QStringLiteral("lpunpp"), QStringLiteral("dept_id")});
}

TFormMADept::~TFormMADept() = default;

void TFormMADept::SetData(TComponent *component)
{
    // The base form, the department that OK loads into, and the institution frame all take the
    // same component, so SetData must come before the form is shown.
    TFormRegistry::SetData(component);
    m_dept->SetConnection(component);
    FrLpu->SetData(component);
}

QString TFormMADept::RowText(const char *field) const
{
    // Reads the named field of the grid's current row; the keys and captions used by OK, edit and
    // delete come from here.
    return FrGrid->FieldByName(QLatin1String(field)).AsString();
}

void TFormMADept::FormShow()
{
    // Without an institution, RequireLpu has already shown its message and scheduled the cancel,
    // so nothing below is configured.
    if (!RequireLpu())
        return;
    FrLpu->SetLpuCode(Lpu().npp);
    // m_configured keeps the statement, columns and filters from being set a second time when the
    // form is shown again.
    if (!m_configured) {
        FrGrid->SetAutoRefresh(false);
        FrGrid->SetStatement(RegistryLists::Departments(Lpu().CodeAsInt()));
        // Fields, titles and default widths pair by position, five of each; widths stored under
        // MADept.GW replace the defaults only when they also number five.
        SetColumnsWithWidths({QStringLiteral("dept_id"), QStringLiteral("name"), QStringLiteral("cnt_sect"),
                              QStringLiteral("dateins"), QStringLiteral("dateoper")},
                             {QStringLiteral("Код"), QStringLiteral("Наим-е подразделения"), QStringLiteral("Участков"),
                              QStringLiteral("Внесено"), QStringLiteral("Изменено")},
                             {70, 350, 70, 120, 120}, QStringLiteral("MADept.GW"));
        // Captions, fields and kinds pair by position: the first filter matches the code from its
        // start, the second searches the name with like.
        FrFilter->SetFilterCaptions({QStringLiteral("По коду подразд-я"), QStringLiteral("По наименованию")});
        FrFilter->SetFilterFields(RegistryLists::DepartmentFilterFields());
        FrFilter->SetFilterKinds({QStringLiteral("starting"), QStringLiteral("like")});
        // Comes after the filter setup, because a stored index is accepted only while it is below
        // CBFind's current item count.
        KeepFilterIndex(QStringLiteral("MADept.FilterIndex"));
        m_configured = true;
    }
    TFormGridView::FormShow();
}

void TFormMADept::ActionOkExecute()
{
    // With OkNeedsRow set, OK on an empty list returns before the base handler runs.
    if (OkNeedsRow && !FrGrid->HasData())
        return;
    // Loads the row's department, by institution and code, into m_dept, which Dept() and
    // OpenDeptRegistry read once the dialog has closed.
    m_dept->Load(FrGrid->FieldByName(QStringLiteral("lpunpp")).AsInteger(), RowText("dept_id"));
    TFormGridView::ActionOkExecute();
}

void TFormMADept::ActionModifyExecute(int tag)
{
    // MayModify lets only tag 1 (edit, with a row present) and tag 0 (add) through.
    if (!MayModify(tag))
        return;
    // A fresh object for each action, so a cancelled edit leaves m_dept as it was.
    auto dept = MakeObject<TClassMADept>(GetData());
    if (tag == 1) {
        // Editing rereads the row from the database. A department deleted elsewhere since the list
        // was opened makes Load fail, and the list is reopened without it.
        if (!dept->Load(FrGrid->FieldByName(QStringLiteral("lpunpp")).AsInteger(), RowText("dept_id"))) {
            TClassCFDialog::ShowErrorBox(QStringLiteral("Подразделение было удалено!!!"), kError);
            ReopenAfterGone();
            return;
        }
    } else {
        // A new department takes the registry's institution and goes to EditDept with no code or
        // name.
        dept->Lpu().Assign(&Lpu());
    }
    const std::unique_ptr<TClassMADept> saved = EditDept(this, GetData(), *dept);
    // Institution code first, then department code, the order of SetKeyFields, so the grid opens
    // on the saved row; a cancelled dialog gives an empty list and a plain refresh.
    ReopenAfterEdit(saved ? QStringList{QString::number(saved->Lpu().CodeAsInt()), saved->dept_id} : QStringList());
}

void TFormMADept::ActionDelExecute()
{
    if (!CanDelete || !FrGrid->HasData())
        return;
    // Both key parts are read before any dialog, so the delete acts on the row that was current
    // when the action began.
    const int lpuCode = FrGrid->FieldByName(QStringLiteral("lpunpp")).AsInteger();
    const QString code = RowText("dept_id");
    TClassConnectionBase &connection = *FrGrid->ExecConnection();
    TClassErrorItem errors;
    // Any nonzero count of sector links brings the stronger warning with OK and Cancel instead of
    // the plain confirmation.
    const int used = RegistryChanges::SectorsOfDept(connection, lpuCode, code, errors);
    const QString chosen =
        QStringLiteral("Выбрано для удаления подразделение:\r\n\"") + code + QStringLiteral(". ") + RowText("name");
    int answer = mrCancel;
    if (used != 0)
        answer = TClassCFDialog::MessageDialog(chosen + QStringLiteral("\r\nДля него имеются привязки к участкам."
                                                                       "\r\nЕсли продолжить, они будут удалены."
                                                                       "\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"),
                                               QStringLiteral("Внимание"), mbOK | mbCancel, mtWarning);
    else
        answer =
            TClassCFDialog::ConfirmBox(chosen + QStringLiteral(" ПРОДОЛЖИТЬ ОПЕРАЦИЮ?"), QStringLiteral("Внимание"));
    // Only mrOk goes on; any other answer from either dialog leaves the department in place.
    if (answer != mrOk)
        return;
    // A failed delete still reaches the reopen below, so the list shows what the database now
    // holds.
    if (!RegistryChanges::DeleteDept(connection, lpuCode, code, errors))
        TClassCFDialog::ShowErrorBox(QStringLiteral("Ошибка при удалении подразделения!"), kError);
    FrGrid->OpenList(true);
}

std::unique_ptr<TClassMADept> TFormMADept::EditDept(QWidget *parent, TComponent *component, const TClassMADept &dept)
{
    auto form = MakeObject<TFormFrameArray>(parent);
    form->SetData(component);
    TFrameBaseEdit *frCode = nullptr;
    TFrameBaseEdit *frName = nullptr;
    using TArray = TFrameBaseFrameArray;
    // LinkTo lets CreateAndLinkFrames set frCode and frName; they are used right after this call,
    // so the call must fill them.
    form->FrArray->CreateAndLinkFrames({TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameBaseEdit>()},
                                       {TArray::LinkTo(frCode), TArray::LinkTo(frName)});
    TFrameBaseLabel::SetLabels(form->FrArray->Frames, true, false, {},
                               {QStringLiteral("Код"), QStringLiteral("Наимен-е")});
    // At most eight digits, so the toLongLong check in Take works on a small number.
    frCode->SetInputKind(QStringLiteral("digit"));
    frCode->EditFrame->setMaxLength(8);
    frName->EditFrame->setMaxLength(80);
    form->FirstFocusControl = frCode->EditFrame;

    // The dialog edits work, a separate object that Assign gives dept's values; dept itself is
    // const and stays as passed.
    auto work = MakeObject<TClassMADept>(component);
    work->Assign(&dept);
    // isNew is fixed from dept before any editing and is passed to SaveDept with every save
    // attempt.
    const bool isNew = dept.IsEmpty();
    TClassMADept &entry = *work;
    TEditSteps<TClassMADept> steps;
    steps.Show = [&] {
        frCode->SetText(entry.dept_id);
        frName->SetText(entry.name);
    };
    steps.Take = [&] {
        // Examples: "007" becomes "7" and is shown back; "abc" gives -1, which clears the field
        // and fails the check below; "000" gives "0" and fails as well.
        const QString code = PlainCode(frCode->Text());
        frCode->SetText(code == QLatin1String("-1") ? QString() : code);
        frName->SetText(frName->Text().trimmed());
        // Both -1 and 0 are not above zero, so an empty code and an all-zero code fail alike; the
        // name must be non-empty after trimming.
        if (code.toLongLong() <= 0 || frName->Text().isEmpty()) {
            TClassCFDialog::ShowErrorBox(
                QStringLiteral("Имеются пустые обязательные значения!\r\nКод(число) и наименование."), kError);
            // On Again the entry is left untouched; code and name are written to it only after the
            // check passes.
            return TTaken::Again;
        }
        entry.dept_id = code;
        entry.name = frName->Text();
        return TTaken::GoOn;
    };
    // Pairs the name with its caption, in the form that Representable checks.
    steps.TypedTexts = [&] { return QList<QPair<QString, QString>>{{QStringLiteral("Наимен-е"), entry.name}}; };
    steps.ConfirmWarnings = true;
    steps.Save = [&] {
        // SaveEntry opens its own connection and passes it, with an error list and the
        // changed-elsewhere flag, to SaveDept.
        return SaveEntry(component, [&](TClassConnectionBase &connection, TClassErrorItem &errors, bool *changed) {
            return RegistryChanges::SaveDept(connection, entry, isNew, errors, changed);
        });
    };
    ReadStoredEntry(steps, component, entry);
    steps.GoneText = QStringLiteral("Подразделение удалено на другом рабочем месте.");
    // Only an existing entry remembers its key and has its values shown; a new one opens with
    // empty fields.
    if (!isNew) {
        work->RememberKey();
        steps.Show();
    }
    return RunEditLoop(*form, std::move(work), steps);
}

std::unique_ptr<TClassMADept> TFormMADept::OpenDeptRegistry(TComponent *component, const TClassLpu &lpu,
                                                            const QString &code, bool editable, QWidget *parent)
{
    // Connection first, then permissions, then the institution, all before exec shows the form and
    // FormShow reads Lpu().
    auto form = MakeObject<TFormMADept>(parent);
    form->SetData(component);
    form->SetAllOperations(editable);
    form->Lpu().Assign(&lpu);
    // The keys follow the order of SetKeyFields; an empty code sets no position.
    if (!code.isEmpty())
        form->FrGrid->SetSavedKeys({QString::number(lpu.CodeAsInt()), code});
    // Cancel, or an OK that left Dept() empty, gives nullptr.
    if (form->exec() != QDialog::Accepted || form->Dept().IsEmpty())
        return nullptr;
    // The caller gets a new object holding the values of Dept() and owns it.
    auto chosen = MakeObject<TClassMADept>(component);
    chosen->Assign(&form->Dept());
    return chosen;
}
