/*
 * Shows a modal dialog that merges attachment applications from a merge file into the database for
 * one institution. TMergeWindowPart builds the file row and the buttons and does the table
 * preparation, archive opening and logging, while TApplMerge holds the temporary table and
 * performs the load. The merge object is created once, on the first FormShow, after SetData has
 * given the institution its connection, and every handler does nothing until it exists. Opening a
 * file updates the count, and Start passes the three delete options to Load.
 */
#include "ui/screens/merges/FormApplUnionUnit.h"

#include "domain/ClassLpuUnit.h"
#include "exchange/ApplMergeUnit.h"
#include "foundation/CFUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/screens/merges/MergeWindowPartUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCountText = QStringLiteral("Загружено записей во временную таблицу из файла слияния: ");

} // namespace

TFormApplUnion::TFormApplUnion(QWidget *parent)
    : TFormBase(parent), m_lpu(MakeObject<TClassLpu>()), m_part(std::make_unique<TMergeWindowPart>(*this))
{
    SetVersion(QStringLiteral("TFormApplUnion"), QStringLiteral("1.0.0.1"), QStringLiteral("14.12.2026"));
    setWindowTitle(QStringLiteral("Слияние заявлений о прикреплении"));
    resize(640, 260);
    m_lpu->SetQueryIndex(1);

    auto *column = new QVBoxLayout(this);
    // The part creates the file label, the edit and the button into these member pointers, which
    // are used later, such as EditFile in BitBtnStartClick.
    QHBoxLayout *fileRow = m_part->MakeFileRow(LabelFile, EditFile, SBLoadXMLFile, [this] { SBLoadXMLFileClick(); });

    LabelCount = new QLabel(kCountText + QStringLiteral("0"), this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    LabelCount->setStyleSheet(QStringLiteral("color: navy; font-weight: bold"));
    CBGuid = new QCheckBox(
        QStringLiteral("Удалять предыдущие заявления с тем же идентификатором (GUID) - РЕКОМЕНДУЕТСЯ не менять"), this);
    CBGuid->setObjectName(QStringLiteral("CBGuid"));
    // The GUID option starts checked; the policy and person options start unchecked.
    CBGuid->setChecked(true);
    CBPolicy = new QCheckBox(QStringLiteral("Удалять предыдущие заявления с тем же серией\\номером полиса"), this);
    CBPolicy->setObjectName(QStringLiteral("CBPolicy"));
    CBPerson = new QCheckBox(QStringLiteral("Удалять предыдущие заявления с тем же ФИО+ДР"), this);
    CBPerson->setObjectName(QStringLiteral("CBPerson"));

    LabelBusy = new QLabel(QStringLiteral("Выполняется запрос!"), this);
    LabelBusy->setObjectName(QStringLiteral("LabelBusy"));
    LabelBusy->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    LabelBusy->hide();
    QHBoxLayout *buttons = m_part->MakeButtons(LabelBusy, BitBtnStart, BitBtnClose, [this] { BitBtnStartClick(); });

    column->addLayout(fileRow);
    column->addWidget(LabelCount);
    column->addWidget(CBGuid);
    column->addWidget(CBPolicy);
    column->addWidget(CBPerson);
    column->addStretch(1);
    column->addLayout(buttons);
    FirstFocusControl = SBLoadXMLFile;
}

TFormApplUnion::~TFormApplUnion() = default;

bool TFormApplUnion::Execute(QWidget *parent, TComponent *component, const QString &lpuCode)
{
    return TMergeWindowPart::Execute<TFormApplUnion>(parent, component, lpuCode);
}

void TFormApplUnion::SetData(TComponent *component)
{
    TFormBase::SetData(component);
    // The institution object shares the form's connection, which it must have before FormShow
    // builds the merge from it.
    m_lpu->SetConnection(component);
}

void TFormApplUnion::FormShow()
{
    TFormBase::FormShow();
    // FormShow can run again when the dialog is shown again, and this guard keeps setup to the
    // first show. If PrepareTables fails, the title and the count are left unchanged.
    if (m_merge)
        return;
    m_merge = std::make_unique<TApplMerge>(GetData(), *m_lpu);
    if (!m_part->PrepareTables(*m_merge))
        return;
    setWindowTitle(QStringLiteral("Слияние заявлений для ЛПУ: ") + m_lpu->name);
    UpdateCount();
}

void TFormApplUnion::UpdateCount()
{
    const int count = m_merge ? m_merge->CountInTable() : 0;
    // A negative count is shown as 0; for example, -1 from CountInTable displays "0".
    LabelCount->setText(kCountText + QString::number(qMax(count, 0)));
}

void TFormApplUnion::SBLoadXMLFileClick()
{
    if (!m_merge)
        return;
    // AskArchive returns an empty path on cancel, and then nothing is opened.
    const QString path = TMergeWindowPart::AskArchive(*m_merge, m_lpu->npp);
    if (!path.isEmpty())
        OpenArchive(path);
}

bool TFormApplUnion::OpenArchive(const QString &path)
{
    if (!m_merge)
        return false;
    const bool opened = m_part->OpenArchive(*m_merge, path);
    // The count is refreshed whether or not the archive opened.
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
    std::unique_ptr<IInfoView> log = TMergeWindowPart::CreateLog();
    LabelBusy->show();
    // The busy label is shown and pending events are processed so that it appears before the
    // blocking Load.
    Ui().ProcessEvents();
    const TApplMerge::TLoad result = m_merge->Load(options, *log);
    // With no data, the log is discarded unshown, a warning lists the merge errors, and the file
    // field and count are kept.
    if (result == TApplMerge::TLoad::NoData) {
        log.reset();
        LabelBusy->hide();
        TClassCFDialog::ShowWarningBox(m_merge->Errors().GetText(), QStringLiteral("Нет данных"));
        return;
    }
    TMergeWindowPart::ShowLog(*log);
    log.reset();
    EditFile->clear();
    UpdateCount();
    LabelBusy->hide();
    // Only Loaded closes the dialog with Accepted. Any other non-NoData result shows the log and
    // keeps the dialog open.
    if (result == TApplMerge::TLoad::Loaded)
        SetModalResult(QDialog::Accepted);
}
