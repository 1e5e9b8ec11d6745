/*
 * Edits one application record of an institution in a modal dialog. The caller sets LpuCode, Guid,
 * Editable and Settings, then SetData hands one connection to the record and the sector and policy
 * frames. FormShow checks the institution, then either proposes a new application or loads the
 * stored one into the frames. OK copies the frames into the record (ReadInput), runs the checks
 * and duplicate questions (Confirmed), saves and commits, and remembers the chosen sector for the
 * next new application. All data passes through m_record, which both display and saving use.
 */
#include "ui/screens/applications/FormMAApplEditUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/MAApplRecordUnit.h"
#include "domain/lists/ApplListUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassParamUnit.h"
#include "foundation/ClockUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "ui/framework/forms/OkCloseButtonsUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/period/FrameSelectDatePeriodUnit.h"
#include "ui/screens/applications/FrameFomsPolicyUnit.h"
#include "ui/screens/selectors/FrameSelectSectorUnit.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Settings keys. The last institution is stored beside the last sector, so a remembered sector is
// only proposed again for the same institution.
const QString kForms = QStringLiteral("Forms");
const QString kLastSector = QStringLiteral("MAApplEdit.LastSector");
const QString kLastLpu = QStringLiteral("MAApplEdit.LastLpu");

// Returns false for anything else, and NameKeyPress then blanks the key. Ё and ё sit outside the
// range А..я, hence their own tests. Example: 'Ж' (0x0416) passes, Latin 'Q' (0x51) is rejected.
bool IsNameKey(QChar c)
{
    const char16_t u = c.unicode();
    // Cyrillic letters, Ё and ё, blank, hyphen, the apostrophe of names
    // like Д'Артаньян; Backspace, Ctrl+C and Ctrl+V.
    return (u >= 0x0410 && u <= 0x044F) || u == 0x0401 || u == 0x0451 || u == u' ' || u == u'-' || u == u'\'' ||
           u == u'\b' || u == 3 || u == 22;
}

// The date frames show only the start of a period, so the day is Period.Begin; an empty frame
// gives an invalid QDate, which ReadInput treats as no date.
QDate DayOf(const TFrameSelectDatePeriod &frame)
{
    return frame.IsEmpty() ? QDate() : frame.Period.Begin;
}

void SetDay(TFrameSelectDatePeriod &frame, const QDate &day)
{
    // An invalid day clears the frame, so DayOf returns an invalid date again and the round trip
    // keeps "no date".
    if (day.isValid())
        frame.SetPeriod(QDate(), day);
    else
        frame.Clear();
}

// One-day date frame: ShowBeginOnly leaves a single date to enter.
TFrameSelectDatePeriod *DayFrame(QWidget *parent, const QString &caption, const QString &name)
{
    auto *frame = new TFrameSelectDatePeriod(parent);
    frame->setObjectName(name);
    TFrameBaseLabel::SetLabel(frame, caption);
    frame->TabLetters = QStringLiteral("c");
    frame->FirstTab = QStringLiteral("c");
    frame->ShowBeginOnly = true;
    return frame;
}

TFrameBaseEdit *EditFrame(QWidget *parent, const QString &caption, const QString &name, int maxLength, bool upper)
{
    auto *frame = new TFrameBaseEdit(parent);
    frame->setObjectName(name);
    TFrameBaseLabel::SetLabel(frame, caption);
    frame->EditFrame->setMaxLength(maxLength);
    // Upper case is used for the three name fields; number and note keep what is typed.
    if (upper)
        frame->SetCharCase(TFrameBaseEdit::ecUpperCase);
    return frame;
}

} // namespace

// m_record is created here and lives as long as the dialog, so every later step works on the same
// record.
TFormMAApplEdit::TFormMAApplEdit(QWidget *parent) : TFormBase(parent), m_record(MakeObject<TMAApplRecord>())
{
    SetVersion(QStringLiteral("TFormMAApplEdit"), QStringLiteral("1.0.0.9"), QStringLiteral("20.02.2013\\11.01.2019"));
    setWindowTitle(QStringLiteral("Редактирование заявки на человека"));
    resize(620, 470);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(2);

    LabelLpu = new QLabel(QStringLiteral("ЛПУ:"), this);
    LabelLpu->setObjectName(QStringLiteral("LabelLpu"));
    LabelLpu->setStyleSheet(QStringLiteral("color: green"));
    LabelLpu->setWordWrap(true);
    column->addWidget(LabelLpu);

    FrSector = new TFrameSelectSector(this);
    FrSector->setObjectName(QStringLiteral("FrSector"));
    FrType = new TFrameBaseCombo(this);
    FrType->setObjectName(QStringLiteral("FrType"));
    TFrameBaseLabel::SetLabel(FrType, QStringLiteral("Тип заявки:"));
    FrType->SetItems({QStringLiteral("Заявка о прикреплении"), QStringLiteral("Заявка об ОТКРЕПЛЕНИИ")});
    FrType->SetValues({1, 2});
    LabelReadOnly = new QLabel(QStringLiteral("Изменение запрещено"), this);
    LabelReadOnly->setObjectName(QStringLiteral("LabelReadOnly"));
    LabelReadOnly->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LabelReadOnly->hide();
    FrNumber = EditFrame(this, QStringLiteral("№ заявл-я:"), QStringLiteral("FrNumber"), 15, false);
    FrDate = DayFrame(this, QStringLiteral("Дата заявл-я:"), QStringLiteral("FrDate"));
    FrPolicy = new TFrameFomsPolicy(this);
    FrPolicy->setObjectName(QStringLiteral("FrPolicy"));
    FrFam = EditFrame(this, QStringLiteral("Фамилия:"), QStringLiteral("FrFam"), 40, true);
    FrIm = EditFrame(this, QStringLiteral("Имя:"), QStringLiteral("FrIm"), 40, true);
    FrOt = EditFrame(this, QStringLiteral("Отчество:"), QStringLiteral("FrOt"), 40, true);
    FrSex = new TFrameBaseCombo(this);
    FrSex->setObjectName(QStringLiteral("FrSex"));
    TFrameBaseLabel::SetLabel(FrSex, QStringLiteral("Пол:"));
    FrSex->SetItems({QStringLiteral("Женский"), QStringLiteral("Мужской")});
    FrSex->SetValues({0, 1});
    FrSex->SetItemIndex(-1);
    FrBirth = DayFrame(this, QStringLiteral("ДР:"), QStringLiteral("FrBirth"));
    FrNote = EditFrame(this, QStringLiteral("Заметка:"), QStringLiteral("FrNote"), TMAApplRecord::kNoteLength, false);

    // The order of this list is the order on screen; LabelReadOnly is slipped in right after the
    // type combo.
    const QList<TFrameBase *> frames{FrSector, FrType, FrNumber, FrDate,  FrPolicy, FrFam,
                                     FrIm,     FrOt,   FrSex,    FrBirth, FrNote};
    TFrameBaseLabel::SetLabels(frames, true, false);
    for (TFrameBase *frame : frames) {
        column->addWidget(frame);
        if (frame == FrType)
            column->addWidget(LabelReadOnly);
    }
    column->addStretch(1);

    auto *buttons = new QFrame(this);
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 4, 0, 0);
    row->addStretch(1);
    AddOkCloseButtons(*this, *row, BBOK, BBCancel);
    column->addWidget(buttons);

    // The name filter is installed on surname, name and patronymic only.
    for (TFrameBaseEdit *name : {FrFam, FrIm, FrOt})
        name->SetOnKeyPress(name->EditFrame, [this](QWidget *sender, QChar &key) { NameKeyPress(sender, key); });
    connect(ActionOK, &QAction::triggered, this, [this] { ActionOkExecute(); });
    FirstFocusControl = FrPolicy->CBKind;
}

TFormMAApplEdit::~TFormMAApplEdit() = default;

// A rejected key is replaced through the reference by a null QChar.
void TFormMAApplEdit::NameKeyPress(QWidget *, QChar &key)
{
    if (!IsNameKey(key))
        key = QChar();
}

// The record and both frames receive the same component, so reads, checks and saving go through
// one connection; FormShow relies on this having been called.
void TFormMAApplEdit::SetData(TComponent *component)
{
    TFormBase::SetData(component);
    m_record->SetConnection(component);
    FrSector->SetData(component);
    FrPolicy->SetData(component);
}

void TFormMAApplEdit::FormShow()
{
    TFormBase::FormShow();
    // An institution code below 1 means none was given; the dialog cancels itself.
    if (LpuCode < 1) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Не указано ЛПУ!"), QStringLiteral("Ошибка"));
        // Closing inside the show event would leave the modal loop running.
        QTimer::singleShot(0, this, [this] { SetModalResult(mrCancel); });
        return;
    }
    // The title gains ". ДОБАВЛЕНИЕ." for an empty Guid, ". ИЗМЕНЕНИЕ." otherwise, and only when
    // editing is allowed.
    if (Editable)
        setWindowTitle(windowTitle() +
                       (Guid.isEmpty() ? QStringLiteral(". ДОБАВЛЕНИЕ.") : QStringLiteral(". ИЗМЕНЕНИЕ.")));
    ActionOK->setEnabled(Editable);
    BBOK->setEnabled(Editable);
    // The sector chooser offers the sectors of the sector's institution.
    FrSector->Sector().Lpu().Load(LpuCode);
    if (Guid.isEmpty())
        ProposeNew();
    else
        ShowRecord();

    auto c = TClassConnectionBase::CreateFor(GetData());
    // The code is zero-padded to three digits: LpuCode 7 gives "ЛПУ: [007] " followed by the
    // institution name.
    LabelLpu->setText(QStringLiteral("ЛПУ: [%1] ").arg(LpuCode, 3, 10, QLatin1Char('0')) +
                      ApplList::LpuNameWithTerritory(*c, LpuCode));

    // Read-only mode locks every frame; OK was already disabled above, and ActionOkExecute refuses
    // as well.
    if (!Editable) {
        for (TFrameBase *frame : std::initializer_list<TFrameBase *>{FrSector, FrType, FrNumber, FrDate, FrPolicy,
                                                                     FrFam, FrIm, FrOt, FrSex, FrBirth, FrNote})
            frame->SetReadOnly(true);
        LabelReadOnly->show();
    } else {
        FrPolicy->CBKind->setFocus();
    }
}

// Starts a blank application for LpuCode dated today, with the next number proposed; a result of 0
// or less leaves the number empty for the user to fill.
void TFormMAApplEdit::ProposeNew()
{
    m_record->Clear();
    m_record->lpunpp = LpuCode;
    const QDate today = TClock::CurrentDate();
    SetDay(*FrDate, today);
    const int next = m_record->NextNumber(LpuCode, today);
    FrNumber->SetText(next > 0 ? QString::number(next) : QString());
    // Index 0 is the attachment application, value 1.
    FrType->SetItemIndex(0);
    // The stored institution is compared as text, so LpuCode 42 matches only the stored string
    // "42"; otherwise no sector is proposed.
    if (Settings && Settings->ReadParam(kForms, kLastLpu) == QString::number(LpuCode)) {
        TClassSector &sector = FrSector->Sector();
        // The sector may have moved to another institution since.
        if (!sector.Load(Settings->ReadParam(kForms, kLastSector)) || sector.Lpu().CodeAsInt() != LpuCode) {
            sector.Clear();
            sector.Lpu().Load(LpuCode);
        }
        FrSector->UpdateView();
    }
}

// On a failed load the error is shown and the frames stay as they are, with the dialog still open.
void TFormMAApplEdit::ShowRecord()
{
    if (!m_record->Load(Guid)) {
        TClassCFDialog::ShowErrorBox(m_record->Errors().GetText(), QStringLiteral("Ошибка"));
        return;
    }
    const TMAApplRecord &r = *m_record;
    // rtype 2 selects the detachment entry; any other value shows as attachment.
    FrType->SetItemIndex(r.rtype == 2 ? 1 : 0);
    FrNumber->SetText(r.n_at);
    SetDay(*FrDate, r.d_at);
    FrPolicy->Policy().vpolis = r.Policy().vpolis;
    FrPolicy->Policy().spolis = r.Policy().spolis;
    FrPolicy->Policy().npolis = r.Policy().npolis;
    FrPolicy->ShowPolicy();
    FrFam->SetText(r.Person().fam());
    FrIm->SetText(r.Person().im());
    FrOt->SetText(r.Person().ot());
    // Sex other than 0 or 1 leaves the combo unselected.
    FrSex->SetItemIndex(r.Person().Sex == 0 || r.Person().Sex == 1 ? r.Person().Sex : -1);
    SetDay(*FrBirth, r.Person().dr().IsEmpty() ? QDate() : DateTimeConv::ToQDate(r.Person().dr().Value));
    FrNote->SetText(r.cmt);
    // Cleared first, so a record without a sector shows no sector from an earlier state.
    FrSector->Clear();
    if (r.HasSector()) {
        TClassSector &sector = FrSector->Sector();
        // The sector is looked up by institution, type and number. If it is missing, the message
        // names the type in upper case, or the numeric type id when no built-in type is known,
        // plus the number. Example: type 3 and number 12 with no known type give "3 № 12".
        if (!sector.LoadByNumber(LpuCode, r.sectype_id, r.idsect)) {
            TClassSectorType type;
            type.LoadBuiltIn(r.sectype_id);
            const QString typeName = type.IsEmpty() ? QString::number(r.sectype_id) : type.name;
            TClassCFDialog::ShowErrorBox(
                QStringLiteral("Указанный ранее участок для этого заявления\r\nне найден в перечне участков для "
                               "ЛПУ.\r\n") +
                    typeName.toUpper() + QStringLiteral(" № ") + QString::number(r.idsect) +
                    QStringLiteral("\r\nИзмените данные по участку в заявлении, или\r\nдополните список участков ЛПУ "
                                   "нужными данными."),
                QStringLiteral("Ошибка"));
            sector.Clear();
            sector.Lpu().Load(LpuCode);
        }
        FrSector->UpdateView();
    }
}

// Copies every frame into m_record before checking and saving, overwriting whatever the record
// held.
void TFormMAApplEdit::ReadInput()
{
    TMAApplRecord &r = *m_record;
    r.guid = Guid;
    r.lpunpp = LpuCode;
    // Only value 2 means detachment; no selection or anything else becomes 1, attachment.
    r.rtype = FrType->GetValue().toInt() == 2 ? 2 : 1;
    // The trimmed number is written back so the field shows exactly what is stored.
    FrNumber->SetText(FrNumber->Text().trimmed());
    r.n_at = FrNumber->Text();
    r.d_at = DayOf(*FrDate);
    FrPolicy->ReadPolicy();
    r.Policy().vpolis = FrPolicy->Policy().vpolis;
    r.Policy().spolis = FrPolicy->Policy().spolis;
    r.Policy().npolis = FrPolicy->Policy().npolis;
    TClassHumanBase &person = r.Person();
    // The person is cleared first, so a birth date left empty stays empty rather than keeping an
    // older one.
    person.Clear();
    person.SetFam(FrFam->Text().trimmed());
    person.SetIm(FrIm->Text().trimmed());
    person.SetOt(FrOt->Text().trimmed());
    const QVariant sex = FrSex->GetValue();
    // No sex chosen gives -1.
    person.Sex = sex.isValid() ? sex.toInt() : -1;
    const QDate birth = DayOf(*FrBirth);
    if (birth.isValid())
        person.dr().SetDate(DateTimeConv::FromQDate(birth));
    // The note is trimmed, then cut to kNoteLength characters.
    r.cmt = FrNote->Text().trimmed().left(TMAApplRecord::kNoteLength);
    const TClassSector &sector = FrSector->Sector();
    // Without a sector, type and number are stored as 0 and atp as -1.
    const bool hasSector = !sector.IsEmpty();
    r.sectype_id = hasSector ? sector.SectorType().sectype_id.toInt() : 0;
    r.idsect = hasSector ? sector.idsect : 0;
    r.sectorAtp = hasSector ? sector.atp : -1;
}

// Validation errors stop the save outright; warnings only ask. Each count below returns a negative
// value when it fails, and the record's errors are then shown. The order is errors, warnings,
// number, policy, then person, and any step can stop the save.
bool TFormMAApplEdit::Confirmed()
{
    TMAApplRecord &r = *m_record;
    TClassHumanBase &person = r.Person();
    r.Validate();
    if (person.Errors().Count() > 0) {
        TClassCFDialog::ShowErrorBox(person.Errors().Lines().join(QStringLiteral("\r\n")), QStringLiteral("Ошибка"));
        return false;
    }
    if (person.Warnings().Count() > 0 &&
        TClassCFDialog::ConfirmBox(person.Warnings().Lines().join(QStringLiteral("\r\n")) +
                                       QStringLiteral("\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"),
                                   QStringLiteral("Внимание")) != mrOk)
        return false;

    auto failed = [&r] {
        TClassCFDialog::ShowErrorBox(r.Errors().GetText(), QStringLiteral("Ошибка"));
        return false;
    };
    // The number is checked only when given. A match stops the save outright, whereas policy and
    // person matches only ask.
    if (!r.n_at.isEmpty()) {
        const int same = r.CountSameNumber();
        if (same < 0)
            return failed();
        if (same > 0) {
            TClassCFDialog::ShowErrorBox(QStringLiteral("Заявление с указанным номером\r\n и датой уже существует!"),
                                         QStringLiteral("Ошибка"));
            return false;
        }
    }
    const int samePolicy = r.CountSamePolicy();
    if (samePolicy < 0)
        return failed();
    if (samePolicy > 0 &&
        TClassCFDialog::ConfirmBox(
            QStringLiteral("Заявление с указанным полисом уже существует!\r\nВсе равно внести данные?"),
            QStringLiteral("Выбор")) != mrOk)
        return false;
    const int samePerson = r.CountSamePerson();
    if (samePerson < 0)
        return failed();
    if (samePerson > 0 &&
        TClassCFDialog::ConfirmBox(
            QStringLiteral("Заявление с указанным ФИО, полом, ДР уже существует!\r\nВсе равно внести данные?"),
            QStringLiteral("Выбор")) != mrOk)
        return false;
    return true;
}

// Order matters: the detachment question comes first, then ReadInput must fill the record before
// Confirmed checks it, and the commit comes only after a successful Save.
void TFormMAApplEdit::ActionOkExecute()
{
    if (!Editable)
        return;
    if (FrType->GetValue().toInt() == 2 &&
        TClassCFDialog::ConfirmBox(QStringLiteral("Заявка об откреплении составляется только\r\nв случае ранее "
                                                  "произошедшего ошибочного\r\nприкрепления человека к "
                                                  "ЛПУ.\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"),
                                   QStringLiteral("Выбор")) != mrOk)
        return;
    ReadInput();
    if (!Confirmed())
        return;
    TMAApplRecord &r = *m_record;
    TClassConnectionBase *c = r.Connection();
    // A failed save rolls back whatever part of it reached the connection.
    if (!r.Save()) {
        if (c)
            c->Rollback();
        TClassCFDialog::ShowErrorBox(r.Errors().GetText(), QStringLiteral("Ошибка"));
        return;
    }
    // A missing connection counts as a failed commit.
    if (!c || !c->Commit()) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Ошибка при записи изменений в БД!\r\n") +
                                         (c ? c->Errors().GetText() : QString()),
                                     QStringLiteral("Ошибка"));
        if (c)
            c->Rollback();
        return;
    }
    // Guid takes the record's guid, so a new application becomes a stored one for this dialog.
    Guid = r.guid;
    const TClassSector &sector = FrSector->Sector();
    // The sector is remembered only when one was chosen and Settings is given; both keys are
    // written together so ProposeNew can match the institution.
    if (Settings && !sector.IsEmpty()) {
        Settings->WriteParam(kForms, kLastSector, sector.guid);
        Settings->WriteParam(kForms, kLastLpu, QString::number(LpuCode));
    }
    SetModalResult(mrOk);
}
