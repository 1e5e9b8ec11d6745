/*
 * Builds and runs the dialog for a sector address report. Four linked frames (file, institution,
 * sector, report kind) are created in one array form and shown modally. They are prefilled from
 * the given sector or institution and from the saved report folder. After OK the file name, its
 * folder and, for kind 1, the sector are checked, the folder is saved, and replacing an existing
 * file is confirmed. The report parameters are then filled and the form is released before the
 * report files are checked. Kind 2 builds the R2 report and any other kind builds R1. Each refusal
 * shows an error box and returns false.
 */
#include "ui/screens/ReportDialogUnit.h"

#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "reports/ClassReportParamUnit.h"
#include "reports/SectorReportsUnit.h"
#include "ui/framework/forms/FormFrameArrayUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"
#include "ui/framework/frames/FrameDialogUnit.h"
#include "ui/screens/FrameSelectLpuUnit.h"
#include "ui/screens/FrameSelectSectorUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <algorithm>

namespace {

const QString kErrorTitle = QStringLiteral("Ошибка");
const QString kReportName = QStringLiteral("Список адресов участка.xlsx");

// Shows the text in an error box under the shared error title; every caller returns false right
// after it.
void Refuse(const QString &text)
{
    TClassCFDialog::ShowErrorBox(text, kErrorTitle);
}

} // namespace

bool RunReportDialog(QWidget *owner, TComponent *connection, int kind, TClassSector *sector, TClassLpu *lpu,
                     TClassMainSettings &settings)
{
    auto params = MakeObject<TClassReportParam>(connection);
    auto form = MakeObject<TFormFrameArray>(owner);
    using TArray = TFrameBaseFrameArray;
    TFrameDialog *FrFile = nullptr;
    TFrameSelectLpu *FrLpu = nullptr;
    TFrameSelectSector *FrSector = nullptr;
    TFrameBaseCombo *FrReport = nullptr;
    // The frames are created in this order and each pointer is set through its link. If creation
    // fails, the function returns before any of the pointers is used.
    if (!form->FrArray->CreateAndLinkFrames(
            {TArray::FrameClass<TFrameDialog>(), TArray::FrameClass<TFrameSelectLpu>(),
             TArray::FrameClass<TFrameSelectSector>(), TArray::FrameClass<TFrameBaseCombo>()},
            {TArray::LinkTo(FrFile), TArray::LinkTo(FrLpu), TArray::LinkTo(FrSector), TArray::LinkTo(FrReport)}))
        return false;
    FrFile->setObjectName(QStringLiteral("FrFile"));
    FrLpu->setObjectName(QStringLiteral("FrLpu"));
    FrSector->setObjectName(QStringLiteral("FrSector"));
    FrReport->setObjectName(QStringLiteral("FrReport"));
    TFrameBaseLabel::SetLabels(
        form->FrArray->Frames, true, false, {},
        {QStringLiteral("Файл"), QStringLiteral("ЛПУ"), QStringLiteral("Участок"), QStringLiteral("Отчет")});

    FrFile->SetDialogKind(QStringLiteral("FileSave"));
    FrFile->Filter = QStringLiteral("Excel|*.xlsx");
    // A folder saved after an earlier run takes precedence. Only when none is saved does the
    // settings' report folder, if PrivFunc is set, supply it.
    QString folder = settings.ReadParam(QStringLiteral("Report"), QStringLiteral("R1.Dir"));
    if (folder.isEmpty() && settings.PrivFunc)
        folder = settings.PrivFunc->ReportFolder();
    FrFile->SetPath(QDir(folder).filePath(kReportName));

    FrLpu->SetData(connection);
    FrLpu->SetMode(1);
    FrLpu->SetCanClear(false);
    FrLpu->OnlyFundHolders = true;

    FrSector->SetData(connection);
    FrSector->SetMode(0);
    FrSector->SetCanClear(false);
    // A given non-empty sector takes precedence: it is reloaded by GUID and the institution frame
    // follows that sector's own institution. Otherwise only a given institution is preset, into
    // both frames.
    if (sector && !sector->IsEmpty()) {
        FrSector->Sector().Load(sector->guid);
        FrLpu->SetLpuCode(FrSector->Sector().Lpu().npp);
    } else if (lpu && !lpu->IsEmpty()) {
        FrLpu->SetLpuCode(lpu->npp);
        FrSector->Sector().Lpu().Assign(lpu);
    }
    // Called directly because the sector was loaded straight into the frame and not through
    // Select.
    FrSector->UpdateView();

    // Institution and sector are only shown here, not chosen. Report kind 2 selects the second
    // report item and hides the sector row.
    FrLpu->SetReadOnly(true);
    FrReport->SetItems({QStringLiteral("Список адресов участка"), QStringLiteral("Список неоптимизированных адресов")});
    FrReport->SetItemIndex(kind == 2 ? 1 : 0);
    FrReport->SetReadOnlyLook(true, Colors::clBtnFace);
    FrSector->SetReadOnly(true);
    if (kind == 2)
        FrSector->hide();
    // Auto-fit counts only visible frames, so the hidden sector row for kind 2 adds no height.
    form->CountVisibleOnly = true;
    form->ActionAutoFitExecute();
    // Wide enough for a report path and an institution's caption.
    form->resize(std::max(form->width(), 640), form->height());
    form->FirstFocusControl = FrFile->EditFrame;

    if (form->exec() != mrOk)
        return false;

    const QString fileName = FrFile->FileName.trimmed();
    if (fileName.isEmpty()) {
        Refuse(QStringLiteral("Не внесено имя файла!"));
        return false;
    }
    // absolutePath resolves a relative name against the working directory. For example, "out.xlsx"
    // yields the current folder, which then has to exist.
    const QString reportFolder = QFileInfo(fileName).absolutePath();
    if (!QFileInfo(reportFolder).isDir()) {
        Refuse(QStringLiteral("Не найдена указанная папка для отчета!"));
        return false;
    }
    const QString sectorGuid = FrSector->Sector().guid;
    // Only kind 1 requires a sector; kind 2 goes on with an empty sector GUID.
    if (kind == 1 && sectorGuid.isEmpty()) {
        Refuse(QStringLiteral("Не внесен участок!"));
        return false;
    }
    // The folder is saved before the overwrite question, so it is remembered even if replacing the
    // file is declined.
    settings.WriteParam(QStringLiteral("Report"), QStringLiteral("R1.Dir"), reportFolder);
    if (!TFrameDialog::ConfirmReplace(fileName))
        return false;
    params->RepFileName = fileName;
    params->RepDir = reportFolder;
    params->SectGuid = sectorGuid;
    params->TemplateFile = settings.TemplatesFolder + QLatin1Char('/') + QLatin1String(kReportTemplateName);
    params->Lpu().Assign(&FrLpu->Lpu());
    // The dialog is destroyed here, before the file checks and report building. Every value it
    // held has already been copied into params.
    form.reset();
    QString problem;
    if (!CheckReportFiles(*params, &problem)) {
        Refuse(problem);
        return false;
    }
    // Any kind other than 2 builds the R1 report.
    return kind == 2 ? BuildReportR2(*params) : BuildReportR1(*params);
}
