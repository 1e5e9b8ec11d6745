#include "ui/screens/registries/FormMADoctorUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassMADoctorUnit.h"
#include "domain/RegistryChangesUnit.h"
#include "foundation/ClassCFDialogUnit.h"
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

const QString kSql =
    QStringLiteral("select t.lpunpp,t.ss, t.fam, t.im, t.ot, t.dr, t.kval, t.dateins,t.dateoper ,case when t.kval=1 "
                   "then 'Врач' else 'Фельдшер' end kvalname ,(select count(*) from ma_sector s where "
                   "s.lpunpp=t.lpunpp and s.doct_ss=t.ss) cnt_sect ,case when t.kval=2 then 'clSkyBlue' end "
                   "colorbrush_kvalname from ma_doct t where t.lpunpp=");

const QString kError = QStringLiteral("Ошибка");

// What may be typed into a name: Cyrillic letters with Ё, a blank, a hyphen
// and the editing keys (Backspace, and Ctrl+A/C/V/X/Z as characters).
QSet<QChar> NameChars()
{
    QSet<QChar> chars{QChar(u'Ё'), QChar(u'ё'), QLatin1Char(' '), QLatin1Char('-'), QChar(8),
                      QChar(1),    QChar(3),    QChar(22),        QChar(24),        QChar(26)};
    for (char16_t c = u'А'; c <= u'я'; ++c)
        chars.insert(QChar(c));
    return chars;
}

QString DigitsOf(const QString &text)
{
    QString digits;
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits += c;
    return digits;
}

} // namespace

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
    FrLpu->SetReadOnly(true);
    lpuRow->addWidget(FrLpu);
    // Between the list and the OK/Cancel row.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, PanelLpu);
    // Known before the first showing, so that a chooser can ask for its row.
    FrGrid->SetKeyFields({QStringLiteral("lpunpp"), QStringLiteral("ss")});
}

TFormMADoctor::~TFormMADoctor()
{
    if (Settings() && m_configured)
        Settings()->WriteParam(QStringLiteral("Forms"), QStringLiteral("MADoctor.FilterIndex"),
                               FrFilter->CBFind->currentIndex());
}

void TFormMADoctor::SetData(TComponent *component)
{
    TFormRegistry::SetData(component);
    m_doctor->SetConnection(component);
    FrLpu->SetData(component);
}

QString TFormMADoctor::RowText(const char *field) const
{
    return FrGrid->FieldByName(QLatin1String(field)).AsString();
}

void TFormMADoctor::FormShow()
{
    if (!RequireLpu())
        return;
    FrLpu->SetLpuCode(Lpu().npp);
    if (!m_configured) {
        FrGrid->AutoRefresh = false;
        FrGrid->SetSQL(kSql + QString::number(Lpu().CodeAsInt()));
        FrGrid->SetOrderBy(QStringLiteral("t.fam,t.im,t.ot,t.dr"));
        SetColumnsWithWidths({QStringLiteral("ss"), QStringLiteral("fam"), QStringLiteral("im"), QStringLiteral("ot"),
                              QStringLiteral("dr"), QStringLiteral("kvalname"), QStringLiteral("cnt_sect"),
                              QStringLiteral("dateins"), QStringLiteral("dateoper")},
                             {QStringLiteral("СНИЛС"), QStringLiteral("Фамилия"), QStringLiteral("Имя"),
                              QStringLiteral("Отчество"), QStringLiteral("ДР"), QStringLiteral("Квалификация"),
                              QStringLiteral("Участков"), QStringLiteral("Внесено"), QStringLiteral("Изменено")},
                             {90, 200, 200, 200, 90, 100, 70, 120, 120}, QStringLiteral("MADoctor.GW"));
        FrGrid->UseColors = true;
        FrFilter->SetFilterCaptions({QStringLiteral("По фамилии врача"), QStringLiteral("По СНИЛС")});
        FrFilter->SetFilterFields({QStringLiteral("upper(t.fam)"), QStringLiteral("t.ss")});
        FrFilter->SetFilterKinds({QStringLiteral("like"), QStringLiteral("starting")});
        if (Settings()) {
            bool ok = false;
            const int index =
                Settings()->ReadParam(QStringLiteral("Forms"), QStringLiteral("MADoctor.FilterIndex")).toInt(&ok);
            if (ok && index >= 0 && index < FrFilter->CBFind->count())
                FrFilter->CBFind->setCurrentIndex(index);
        }
        m_configured = true;
    }
    // The list form applies the (empty) filter and opens the list.
    TFormGridView::FormShow();
}

void TFormMADoctor::ActionOkExecute()
{
    if (OkNeedsRow && !FrGrid->HasData())
        return;
    m_doctor->Load(FrGrid->FieldByName(QStringLiteral("lpunpp")).AsInteger(), RowText("ss"));
    TFormGridView::ActionOkExecute();
}

void TFormMADoctor::ActionModifyExecute(int tag)
{
    if ((tag == 1 && !CanEdit) || (tag == 0 && !CanAdd))
        return;
    auto doctor = MakeObject<TClassMADoctor>(GetData());
    if (tag == 1) {
        if (!FrGrid->HasData())
            return;
        if (!doctor->Load(FrGrid->FieldByName(QStringLiteral("lpunpp")).AsInteger(), RowText("ss"))) {
            TClassCFDialog::ShowErrorBox(QStringLiteral("Врач был удален!!!"), kError);
            // Another workplace changed the list: see it as it is now.
            FrGrid->ExecConnection()->Commit();
            FrGrid->OpenList(true);
            return;
        }
    } else {
        doctor->Lpu().Assign(&Lpu());
    }
    const std::unique_ptr<TClassMADoctor> saved = EditDoctor(this, GetData(), *doctor);
    if (saved)
        FrGrid->OpenAt({QString::number(saved->Lpu().CodeAsInt()), saved->ss()});
    else
        FrGrid->OpenList(true);
}

void TFormMADoctor::ActionDelExecute()
{
    if (!CanDelete || !FrGrid->HasData())
        return;
    const int lpuCode = FrGrid->FieldByName(QStringLiteral("lpunpp")).AsInteger();
    const QString ss = RowText("ss");
    TClassConnectionBase &connection = *FrGrid->ExecConnection();
    TClassErrorItem errors;
    const int used = RegistryChanges::SectorsOfDoctor(connection, lpuCode, ss, errors);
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
    if (answer != mrOk)
        return;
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
    form->FrArray->CreateAndLinkFrames({TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameBaseEdit>(),
                                        TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameBaseEdit>(),
                                        TArray::FrameClass<TFrameBaseEdit>(), TArray::FrameClass<TFrameBaseCombo>()},
                                       {TArray::LinkTo(frSS), TArray::LinkTo(frFam), TArray::LinkTo(frIm),
                                        TArray::LinkTo(frOt), TArray::LinkTo(frDr), TArray::LinkTo(frKval)});
    TFrameBaseLabel::SetLabels(form->FrArray->Frames, true, false, {},
                               {QStringLiteral("СНИЛС"), QStringLiteral("Фамилия"), QStringLiteral("Имя"),
                                QStringLiteral("Отчество"), QStringLiteral("ДР"), QStringLiteral("Квалиф-я")});
    frSS->SetInputKind(QStringLiteral("digit"));
    frSS->EditFrame->setMaxLength(15);
    for (TFrameBaseEdit *name : {frFam, frIm, frOt}) {
        name->AllowedChars = NameChars();
        name->SetInputKind(QStringLiteral("charset"));
        name->SetCharCase(TFrameBaseEdit::ecUpperCase);
    }
    frFam->EditFrame->setMaxLength(40);
    frDr->SetInputKind(QStringLiteral("date"));
    frDr->EditFrame->setMaxLength(10);
    frKval->SetItems({QStringLiteral("Врач"), QStringLiteral("Фельдшер")});
    form->FirstFocusControl = frSS->EditFrame;

    auto work = MakeObject<TClassMADoctor>(component);
    work->Assign(&doctor);
    const bool isNew = doctor.IsEmpty();
    const auto showWork = [&] {
        frSS->SetText(work->ss());
        frFam->SetText(work->fam());
        frIm->SetText(work->im());
        frOt->SetText(work->ot());
        frDr->SetText(work->dr().Text);
        frKval->SetItemIndex(work->kval - 1);
    };
    if (!isNew) {
        work->RememberKey();
        showWork();
    }
    for (;;) {
        if (form->exec() != QDialog::Accepted)
            return nullptr;
        frSS->SetText(DigitsOf(frSS->Text()));
        for (TFrameBaseEdit *name : {frFam, frIm, frOt})
            name->SetText(name->Text().trimmed().toUpper());
        work->dr().SetDateText(frDr->Text().trimmed());
        if (frSS->Text().isEmpty() || frFam->Text().isEmpty() || frIm->Text().isEmpty() || work->dr().IsEmpty() ||
            frKval->GetItemIndex() < 0) {
            TClassCFDialog::ShowErrorBox(
                QStringLiteral("Имеются пустые обязательные значения!\r\nСнилс,фамилия,имя или ДР."), kError);
            continue;
        }
        const QString unrepresentable =
            RegistryChanges::UnrepresentableMessage({{QStringLiteral("Фамилия"), frFam->Text()},
                                                     {QStringLiteral("Имя"), frIm->Text()},
                                                     {QStringLiteral("Отчество"), frOt->Text()}});
        if (!unrepresentable.isEmpty()) {
            TClassCFDialog::ShowErrorBox(unrepresentable, kError);
            continue;
        }
        work->SetSS(frSS->Text());
        work->SetFam(frFam->Text());
        work->SetIm(frIm->Text());
        work->SetOt(frOt->Text());
        work->kval = frKval->GetItemIndex() + 1;
        work->Validate();
        if (work->Errors().Count() > 0) {
            TClassCFDialog::ShowErrorBox(work->Errors().GetText(), kError);
            continue;
        }
        if (work->Warnings().Count() > 0 &&
            TClassCFDialog::ConfirmBox(work->Warnings().GetText() + QStringLiteral("\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"),
                                       QStringLiteral("Выбор")) != mrOk)
            continue;
        auto connection = TClassConnectionBase::CreateFor(component);
        TClassErrorItem errors;
        bool changedElsewhere = false;
        if (!RegistryChanges::SaveDoctor(*connection, *work, isNew, errors, &changedElsewhere)) {
            if (changedElsewhere) {
                auto stored = MakeObject<TClassMADoctor>(component);
                const bool found = stored->Load(work->Lpu().CodeAsInt(), work->OldKey);
                const TChangedElsewhere choice =
                    ResolveChangedElsewhere(*work, found ? stored.get() : nullptr, stored->GetLabel(),
                                            QStringLiteral("Врач удалён на другом рабочем месте."));
                if (choice == TChangedElsewhere::Gone)
                    return nullptr;
                if (choice == TChangedElsewhere::ShowStored)
                    showWork();
                continue;
            }
            TClassCFDialog::ShowErrorBox(
                QStringLiteral("Не удалось вставить\\изменить запись!!!\r\nВозможно есть дублирующее значение."),
                kError);
            continue;
        }
        return work;
    }
}

std::unique_ptr<TClassMADoctor> TFormMADoctor::OpenDoctorRegistry(TComponent *component, const TClassLpu &lpu,
                                                                  const QString &ss, bool editable, QWidget *parent)
{
    auto form = MakeObject<TFormMADoctor>(parent);
    form->SetData(component);
    form->SetAllOperations(editable);
    form->Lpu().Assign(&lpu);
    if (!ss.isEmpty())
        form->FrGrid->SetSavedKeys({QString::number(lpu.CodeAsInt()), ss});
    if (form->exec() != QDialog::Accepted || form->Doctor().IsEmpty())
        return nullptr;
    auto chosen = MakeObject<TClassMADoctor>(component);
    chosen->Assign(&form->Doctor());
    return chosen;
}
