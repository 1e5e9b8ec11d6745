/*
 * Builds the sector merge window: the institution's sectors in FrGridDB above, the file row, the
 * merge file's sectors in FrGridXml below, then the note with the start and close buttons, taking
 * the shared pieces from TMergeWindowPart. Execute constructs the form, calls SetData with the
 * connection, loads the institution and only then shows it. The TSectorMerge is created on the
 * first FormShow, so until then every handler returns at once because m_merge is null. Each action
 * that may change the scratch tables (opening an archive, switching rows, loading) ends by
 * reopening both lists through RefreshGrids.
 */
#include "ui/screens/merges/FormSectUnionUnit.h"

#include "domain/ClassLpuUnit.h"
#include "domain/lists/MergeListsUnit.h"
#include "exchange/SectorMergeUnit.h"
#include "foundation/CFUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/screens/merges/MergeWindowPartUnit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Caption of the warning boxes that report there is nothing to load.
const QString kNoData = QStringLiteral("Нет данных");

// clang-format off
const QStringList kSectorColumns = {
    QStringLiteral("name"),     QStringLiteral("idsect"),    QStringLiteral("atpname"), QStringLiteral("namesect"),
    QStringLiteral("doct_name"), QStringLiteral("dept_id"),  QStringLiteral("cnt_addr"), QStringLiteral("dateoper")};
// Titles pair with kSectorColumns by position, so both lists must keep the same eight entries in
// the same order; the file list puts two more of each in front.
const QStringList kSectorTitles = {
    QStringLiteral("Тип участка"), QStringLiteral("Номер уч-ка"), QStringLiteral("ВозрКат"),
    QStringLiteral("Наименование участка"), QStringLiteral("Врач"), QStringLiteral("№ Подр-я"),
    QStringLiteral("Домов"), QStringLiteral("Дата изменения")};
// clang-format on

// The lists keep the grid's own background: a sector switched off (no
// colour of its row) must not look like one in money green that loads.
TFrameEhGrid4DS *MakeGrid(QWidget *parent, const char *name, const QString &caption)
{
    auto *grid = new TFrameEhGrid4DS(parent);
    grid->setObjectName(QLatin1String(name));
    grid->SetHighlightColor(QColor(Qt::yellow));
    grid->SetCaption(caption);
    // Auto refresh is off so that the statement, columns and conditions set in SetUpGrids do not
    // each reopen the list; RefreshGrids opens the lists explicitly.
    grid->SetAutoRefresh(false);
    // The marker is the place in each statement where ComposeStatement puts the list's conditions.
    grid->SetWhereMarker(MergeLists::Marker());
    return grid;
}

} // namespace

TFormSectUnion::TFormSectUnion(QWidget *parent)
    : TFormBase(parent), m_lpu(MakeObject<TClassLpu>()), m_part(std::make_unique<TMergeWindowPart>(*this))
{
    SetVersion(QStringLiteral("TFormSectUnion"), QStringLiteral("1.0.0.1"), QStringLiteral("14.12.2026"));
    setWindowTitle(QStringLiteral("Слияние участков"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    resize(1000, 680);
    // Set here, before Execute calls Lpu().Load with the code, which runs only after construction.
    m_lpu->SetQueryIndex(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    FrGridDB = MakeGrid(this, "FrGridDB", QStringLiteral("Имеющиеся в ЛПУ участки ()уже внесенные в базу"));
    FrGridXml = MakeGrid(this, "FrGridXml",
                         QStringLiteral("Данные в файле слияния (перечень участков найденных в файле слияния)"));
    FrGridXml->SetUseColors(true);
    // Enter on the file list switches the marked rows instead of reaching the grid; key is zeroed
    // so nothing else acts on it, and any other key goes to the grid's own handling.
    FrGridXml->SetGridKeyDownHandler([this](int &key, Qt::KeyboardModifiers shift) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            FrGridXmlFrameGridDblClick();
            return;
        }
        FrGridXml->FrameGridKeyDown(key, shift);
    });
    connect(FrGridXml->Grid(), &QAbstractItemView::doubleClicked, this, [this] { FrGridXmlFrameGridDblClick(); });

    // The file row's widgets are stored into this form's members through the reference arguments.
    QHBoxLayout *fileRow = m_part->MakeFileRow(LabelFile, EditFile, SBLoadXMLFile, [this] { SBLoadXMLFileClick(); });

    LabelNote = new QLabel(QStringLiteral("Чтобы после загрузки файл отменить загрузку ненужных участков, \r\nнажмите "
                                          "\"Enter\" (или двойной клик мыши) на нужной записи в нижней таблице."),
                           this);
    LabelNote->setObjectName(QStringLiteral("LabelNote"));
    LabelNote->setStyleSheet(QStringLiteral("color: green; font-weight: bold"));

    // LabelNote takes the stretched leading place of the button row.
    QHBoxLayout *buttons = m_part->MakeButtons(LabelNote, BitBtnStart, BitBtnClose, [this] { BitBtnStartClick(); });
    BitBtnStart->setToolTip(QStringLiteral("Начать загрузку выбранных участков"));

    column->addWidget(FrGridDB, 2);
    column->addLayout(fileRow);
    column->addWidget(FrGridXml, 3);
    column->addLayout(buttons);
    // Focus starts on the file list, where Enter switches rows.
    FirstFocusControl = FrGridXml->Grid();
}

TFormSectUnion::~TFormSectUnion()
{
    // The lists let go of their statements on the scratch tables before
    // the merge empties them.
    FrGridDB->SetData(nullptr);
    FrGridXml->SetData(nullptr);
    m_merge.reset();
}

bool TFormSectUnion::Execute(QWidget *parent, TComponent *component, const QString &lpuCode)
{
    return TMergeWindowPart::Execute<TFormSectUnion>(parent, component, lpuCode);
}

void TFormSectUnion::SetData(TComponent *component)
{
    TFormBase::SetData(component);
    // The institution and both lists share the one connection; the merge gets it later from
    // GetData().
    m_lpu->SetConnection(component);
    FrGridDB->SetData(component);
    FrGridXml->SetData(component);
}

void TFormSectUnion::SetUpGrids()
{
    const int code = m_lpu->CodeAsInt();
    FrGridDB->SetStatement(MergeLists::DatabaseSectors(code));
    FrGridDB->SetColumns(kSectorColumns);
    FrGridDB->SetTitles(kSectorTitles);
    // Eight widths for the eight shared columns, in order.
    FrGridDB->View().SetWidths({115, 70, 60, 130, 150, 65, 45, 105});
    // guid identifies a row; the double-click handler reads it to switch that sector.
    FrGridDB->SetKeyFields({QStringLiteral("guid")});

    FrGridXml->SetStatement(MergeLists::FileSectors(code));
    // The file list puts the load flag's name and the load type in front of the shared columns, so
    // its titles and its ten widths follow the same order.
    FrGridXml->SetColumns(QStringList{QStringLiteral("bloadname"), QStringLiteral("toguidname")} + kSectorColumns);
    FrGridXml->SetTitles(QStringList{QStringLiteral("Загрузить"), QStringLiteral("Тип загрузки")} + kSectorTitles);
    FrGridXml->View().SetWidths({60, 170, 115, 70, 60, 85, 150, 65, 45, 105});
    FrGridXml->SetKeyFields({QStringLiteral("guid")});
    // The lists' conditions take the place of the marker, before the grouping.
    FrGridDB->ComposeStatement(false);
    FrGridXml->ComposeStatement(false);
}

void TFormSectUnion::FormShow()
{
    TFormBase::FormShow();
    // FormShow may run more than once; the merge and its scratch tables are made only on the
    // first.
    if (m_merge)
        return;
    // The merge needs the connection from SetData and the institution that Execute loaded before
    // showing the window.
    m_merge = std::make_unique<TSectorMerge>(GetData(), *m_lpu);
    // When the tables cannot be prepared the window is already set to close, and the lists stay
    // unopened.
    if (!m_part->PrepareTables(*m_merge))
        return;
    setWindowTitle(QStringLiteral("Слияние участков для ЛПУ: ") + m_lpu->name);
    SetUpGrids();
    RefreshGrids();
}

void TFormSectUnion::RefreshGrids()
{
    FrGridDB->OpenList(true);
    FrGridXml->OpenList(true);
}

void TFormSectUnion::SBLoadXMLFileClick()
{
    if (!m_merge)
        return;
    const QString path = TMergeWindowPart::AskArchive(*m_merge, m_lpu->npp);
    // An empty path means the dialog was cancelled, and nothing changes.
    if (!path.isEmpty())
        OpenArchive(path);
}

bool TFormSectUnion::OpenArchive(const QString &path)
{
    if (!m_merge)
        return false;
    const bool opened = m_part->OpenArchive(*m_merge, path);
    // The lists are reopened on failure too, so they show whatever the scratch tables now hold.
    RefreshGrids();
    return opened;
}

void TFormSectUnion::FrGridXmlFrameGridDblClick()
{
    // Switching needs both lists open with rows; otherwise Enter or a double click does nothing.
    if (!m_merge || !FrGridDB->HasData() || !FrGridXml->HasData())
        return;
    FrGridXml->EnsureSelection();
    const QList<QStringList> rows = FrGridXml->GetSelectedValues({QStringLiteral("guid"), QStringLiteral("bload")});
    QStringList guids;
    // Each row's first value is its guid; rows with no values are skipped.
    for (const QStringList &row : rows)
        if (!row.isEmpty())
            guids << row.first();
    // Refused means a sector of that name already exists with another number or type, Failed
    // carries the merge's errors, and any other result counts as done.
    const TSectorMerge::TSwitch result = m_merge->Switch(guids);
    if (result == TSectorMerge::TSwitch::Refused) {
        TClassCFDialog::ShowWarningBox(
            QStringLiteral("Нельзя изменить признак загрузки для данного участка!\r\nУчасток с таким именем уже "
                           "имеется в базе, но не \r\nсовпадают его номер или тип."),
            QStringLiteral("Недопустимая операция"));
        // The selection is cleared in every outcome, so the next switch starts from a fresh mark.
        FrGridXml->Commands().ActionClearSelectionExecute();
        return;
    }
    if (result == TSectorMerge::TSwitch::Failed)
        TClassCFDialog::ShowErrorBox(m_merge->Errors().GetText(), QStringLiteral("Ошибка"));
    FrGridXml->Commands().ActionClearSelectionExecute();
    RefreshGrids();
}

void TFormSectUnion::BitBtnStartClick()
{
    if (!m_merge)
        return;
    if (!FrGridXml->HasData()) {
        TClassCFDialog::ShowWarningBox(QStringLiteral("Нет данных для загрузки!\r\nВыберите файл слияния"), kNoData);
        return;
    }
    // CountToLoad gives the number of rows marked to load, or a negative value when the count
    // itself failed, which shows the merge's errors instead.
    const int chosen = m_merge->CountToLoad();
    if (chosen <= 0) {
        if (chosen == 0)
            TClassCFDialog::ShowWarningBox(QStringLiteral("Не выбрано ни одного участка для загрузки!"), kNoData);
        else
            TClassCFDialog::ShowErrorBox(m_merge->Errors().GetText(), QStringLiteral("Ошибка"));
        return;
    }
    std::unique_ptr<IInfoView> log = TMergeWindowPart::CreateLog();
    // The progress range is the chosen count plus three, e.g. 5 chosen sectors give a range of 8.
    log->ShowProgress(chosen + 3, 1.0);
    log->ShowInfo(false, false);
    m_merge->Load(*log);
    TMergeWindowPart::ShowLog(*log);
    // The log is released only after ShowLog returns, once the user has closed it.
    log.reset();
    // The file row is emptied after the load, so it no longer names the loaded archive.
    EditFile->clear();
    RefreshGrids();
}
