/*
 * Merges attachment applications from a ZIP archive into the database for one LPU. Execute creates
 * the form, passes it the connection through SetData and loads the LPU by code; if that load fails
 * it returns false and never shows the dialog. On the first show the form builds a TApplMerge on
 * the data component and the LPU and creates its tables. If that fails it shows the errors and
 * rejects the dialog. Choosing a file opens the archive into the temporary table and refreshes the
 * count. Start runs the load with the three deletion options and accepts the dialog when the
 * result is Loaded. Every handler returns early while no merge object exists.
 */
#include "ui/screens/FormApplUnionUnit.h"

#include "domain/ClassLpuUnit.h"
#include "exchange/ApplMergeUnit.h"
#include "foundation/CFUnit.h"
#include "foundation/UiSeamUnit.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kCountText = QStringLiteral("Загружено записей во временную таблицу из файла слияния: ");

} // namespace

TFormApplUnion::TFormApplUnion(QWidget *parent) : TFormBase(parent), m_lpu(MakeObject<TClassLpu>())
{
    SetVersion(QStringLiteral("TFormApplUnion"), QStringLiteral("1.0.0.1"), QStringLiteral("14.12.2026"));
    setWindowTitle(QStringLiteral("Слияние заявлений о прикреплении"));
    resize(640, 260);
    m_lpu->SetQueryIndex(1);

    auto *column = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    LabelFile = new QLabel(QStringLiteral("Файл для слияния"), this);
    LabelFile->setObjectName(QStringLiteral("LabelFile"));
    EditFile = new QLineEdit(this);
    EditFile->setObjectName(QStringLiteral("EditFile"));
    // The path field is read-only; only OpenArchive fills or clears it.
    EditFile->setReadOnly(true);
    EditFile->setFocusPolicy(Qt::ClickFocus);
    SBLoadXMLFile = new QPushButton(QStringLiteral("Выбрать"), this);
    SBLoadXMLFile->setObjectName(QStringLiteral("SBLoadXMLFile"));
    fileRow->addWidget(LabelFile);
    fileRow->addWidget(EditFile, 1);
    fileRow->addWidget(SBLoadXMLFile);

    LabelCount = new QLabel(kCountText + QStringLiteral("0"), this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    LabelCount->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    CBGuid = new QCheckBox(
        QStringLiteral("Удалять предыдущие заявления с тем же идентификатором (GUID) - РЕКОМЕНДУЕТСЯ не менять"), this);
    CBGuid->setObjectName(QStringLiteral("CBGuid"));
    // Only the GUID option starts checked; the policy and person options start off.
    CBGuid->setChecked(true);
    CBPolicy = new QCheckBox(QStringLiteral("Удалять предыдущие заявления с тем же серией\\номером полиса"), this);
    CBPolicy->setObjectName(QStringLiteral("CBPolicy"));
    CBPerson = new QCheckBox(QStringLiteral("Удалять предыдущие заявления с тем же ФИО+ДР"), this);
    CBPerson->setObjectName(QStringLiteral("CBPerson"));

    auto *buttons = new QHBoxLayout;
    LabelBusy = new QLabel(QStringLiteral("Выполняется запрос!"), this);
    LabelBusy->setObjectName(QStringLiteral("LabelBusy"));
    LabelBusy->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LabelBusy->hide();
    BitBtnStart = new QPushButton(QStringLiteral("Начать загрузку"), this);
    BitBtnStart->setObjectName(QStringLiteral("BitBtnStart"));
    BitBtnClose = new QPushButton(QStringLiteral("Закрыть (Esc)"), this);
    BitBtnClose->setObjectName(QStringLiteral("BitBtnClose"));
    buttons->addWidget(LabelBusy, 1);
    buttons->addWidget(BitBtnStart);
    buttons->addWidget(BitBtnClose);
    // With auto-default off, Enter in the dialog presses none of these buttons.
    for (QPushButton *button : {SBLoadXMLFile, BitBtnStart, BitBtnClose})
        button->setAutoDefault(false);

    column->addLayout(fileRow);
    column->addWidget(LabelCount);
    column->addWidget(CBGuid);
    column->addWidget(CBPolicy);
    column->addWidget(CBPerson);
    column->addStretch(1);
    column->addLayout(buttons);

    ActionClose->setEnabled(true);
    connect(SBLoadXMLFile, &QPushButton::clicked, this, [this] { SBLoadXMLFileClick(); });
    connect(BitBtnStart, &QPushButton::clicked, this, [this] { BitBtnStartClick(); });
    // The close button goes through ActionClose, enabled above, rather than closing the dialog
    // itself.
    connect(BitBtnClose, &QPushButton::clicked, ActionClose, &QAction::trigger);
    FirstFocusControl = SBLoadXMLFile;
}

TFormApplUnion::~TFormApplUnion() = default;

bool TFormApplUnion::Execute(QWidget *parent, TComponent *component, const QString &lpuCode)
{
    auto form = MakeObject<TFormApplUnion>(parent);
    form->SetData(component);
    if (!form->Lpu().Load(lpuCode))
        return false;
    // The dialog's result is ignored: true only means the LPU loaded and the dialog was shown.
    form->exec();
    return true;
}

void TFormApplUnion::SetData(TComponent *component)
{
    TFormBase::SetData(component);
    // Execute calls this before Lpu().Load, so the LPU already has its connection when it loads.
    m_lpu->SetConnection(component);
}

void TFormApplUnion::FormShow()
{
    TFormBase::FormShow();
    // FormShow can run more than once; the merge object and its tables are created only the first
    // time.
    if (m_merge)
        return;
    m_merge = std::make_unique<TApplMerge>(GetData(), *m_lpu);
    if (!m_merge->CreateTables()) {
        TClassCFDialog::ShowErrorBox(m_merge->Errors().GetText(), QStringLiteral("Ошибка"));
        // The rejection is queued through the event loop instead of being made inside the show
        // handler itself.
        QTimer::singleShot(0, this, [this] { SetModalResult(QDialog::Rejected); });
        return;
    }
    setWindowTitle(QStringLiteral("Слияние заявлений для ЛПУ: ") + m_lpu->name);
    UpdateCount();
}

void TFormApplUnion::UpdateCount()
{
    const int count = m_merge ? m_merge->CountInTable() : 0;
    // A negative count from the merge is shown as 0, the same as when there is no merge object.
    LabelCount->setText(kCountText + QString::number(qMax(count, 0)));
}

void TFormApplUnion::SBLoadXMLFileClick()
{
    if (!m_merge)
        return;
    // The file filter looks for archives named with this LPU's npp.
    const QString path = TClassCFDialog::AskOpenFile(
        QString(), QString(), QStringLiteral("ZIP|ApplUni_") + m_lpu->npp + QStringLiteral("_*.zip"));
    if (!path.isEmpty())
        OpenArchive(path);
}

bool TFormApplUnion::OpenArchive(const QString &path)
{
    if (!m_merge)
        return false;
    std::unique_ptr<IInfoView> progress = Ui().CreateInfoView();
    progress->SetCaption(QStringLiteral("Информация"));
    progress->ToggleControlsVisible({QStringLiteral("PanelOK"), QStringLiteral("PanelClose")});
    progress->ShowInfo(false, false);
    const bool opened = m_merge->OpenArchive(path, progress.get());
    // The progress view is destroyed before any warning appears. The count is refreshed after
    // either outcome.
    progress.reset();
    if (opened) {
        EditFile->setText(path);
    } else {
        EditFile->clear();
        TClassCFDialog::ShowWarningBox(m_merge->Errors().GetText(), QStringLiteral("Ошибка открытия"));
    }
    UpdateCount();
    return opened;
}

void TFormApplUnion::BitBtnStartClick()
{
    if (!m_merge)
        return;
    TApplMerge::TOptions options;
    options.sameGuid = CBGuid->isChecked();
    options.samePolicy = CBPolicy->isChecked();
    options.samePerson = CBPerson->isChecked();
    std::unique_ptr<IInfoView> log = Ui().CreateInfoView();
    log->SetCaption(QStringLiteral("Информация"));
    // Widened only when the view really is a widget.
    if (auto *window = dynamic_cast<QWidget *>(log.get()))
        window->resize(500, window->height());
    log->ToggleControlsVisible({QStringLiteral("PanelOK"), QStringLiteral("PanelClose")});
    LabelBusy->show();
    // Pending events are processed so the busy label is painted before the load, which runs in
    // this call, starts.
    Ui().ProcessEvents();
    const TApplMerge::TLoad result = m_merge->Load(options, *log);
    // With no data the log is dropped unshown and the merge's errors are shown as a warning. The
    // dialog stays open.
    if (result == TApplMerge::TLoad::NoData) {
        log.reset();
        LabelBusy->hide();
        TClassCFDialog::ShowWarningBox(m_merge->Errors().GetText(), QStringLiteral("Нет данных"));
        return;
    }
    log->ToggleControlsVisible({QStringLiteral("PanelOK")});
    // Otherwise the log is shown with only its OK panel. Any result other than Loaded still leaves
    // the dialog open, with the file cleared and the count refreshed.
    log->ShowInfo(true, true);
    log.reset();
    EditFile->clear();
    UpdateCount();
    LabelBusy->hide();
    if (result == TApplMerge::TLoad::Loaded)
        SetModalResult(QDialog::Accepted);
}
