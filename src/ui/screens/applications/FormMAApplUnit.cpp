/*
 * Shows one institution's attachment applications as a filtered grid and runs single edits and
 * group changes on them. OpenForLpu checks that an institution is chosen and has sectors, then
 * builds the form, hands it the connection, institution and settings, and runs it modally.
 * FormShow sets the grid's statement, columns, widths and quick-search fields, marks the form
 * configured and applies the filter; ApplyFilter and ClearFilter do nothing before that. Each
 * group operation asks for confirmation, then RunGroup applies its statement to the selected GUIDs
 * and re-opens the list. Column widths and the quick-search choice are read in FormShow and
 * written back on destruction.
 */
#include "ui/screens/applications/FormMAApplUnit.h"

#include "exchange/UnitUploadSector.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorTypeUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/MAApplGroupChangeUnit.h"
#include "foundation/CFUnit.h"
#include "foundation/ClassParamUnit.h"
#include "foundation/CodecUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "ui/framework/frames/FrameBaseComboUnit.h"
#include "ui/framework/frames/FrameBaseEditUnit.h"
#include "ui/framework/frames/FrameButtonMenuUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"
#include "ui/framework/period/FormSelectPeriodUnit.h"
#include "ui/framework/period/FrameSelectDatePeriodUnit.h"
#include "ui/screens/applications/FormMAApplEditUnit.h"
#include "ui/screens/merges/FormApplUnionUnit.h"
#include "ui/screens/registries/FormSectorReestrUnit.h"
#include "ui/screens/selectors/FrameSelectSecTypeM2Unit.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Settings section and the two keys under it: the comma-joined column widths and the index of the
// quick-search field.
const QString kForms = QStringLiteral("Forms");
const QString kWidthsKey = QStringLiteral("MAAppl.GW");
const QString kFilterIndexKey = QStringLiteral("MAAppl.FilterIndex");
// Appended as the last line of every confirmation text below.
const QString kContinue = QStringLiteral("ПРОДОЛЖИТЬ ОПЕРАЦИЮ?");

// clang-format off
const QStringList kTitles = {
    QStringLiteral("ST"),       QStringLiteral("Участок"),  QStringLiteral("Тип"),      QStringLiteral("Фамилия"),
    QStringLiteral("Имя"),      QStringLiteral("Отчество"), QStringLiteral("Пол"),      QStringLiteral("ДР"),
    QStringLiteral("Возр"),     QStringLiteral("Тип плс"),  QStringLiteral("С-я плс"),  QStringLiteral("№ плс"),
    QStringLiteral("Дата заяв-я"), QStringLiteral("№ заяв"), QStringLiteral("Заметка"), QStringLiteral("Врач"),
    QStringLiteral("№ Подр-я"), QStringLiteral("Добавлено"), QStringLiteral("Изменено"), QStringLiteral("Файл"),
    QStringLiteral("Выгрузок"), QStringLiteral("GUID")};
// Default widths, index-aligned with kTitles and ColumnFields (22 entries each); a stored list
// replaces them only when it has exactly as many entries.
const QList<int> kWidths = {25, 140, 25, 140, 120, 140, 30, 70, 40, 85, 45, 110, 70, 60, 100, 140, 60, 100, 100, 120,
                            60, 100};
// clang-format on

QString SelectedText(int count)
{
    // Ends with a line break so the text appended after it starts on a new line.
    return QStringLiteral("Выбрано заявлений: ") + QString::number(count) + QStringLiteral("\r\n");
}

// The button takes its text, shortcut and handler from the action. NoFocus lets a click leave
// keyboard focus where it was, in the grid or the search box.
QToolButton *ToolButton(QWidget *parent, const QString &name, QAction *action)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setDefaultAction(action);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// Builds the widgets but loads nothing: the data connection, the institution and the settings
// arrive after construction, and the list is only configured in FormShow.
TFormMAAppl::TFormMAAppl(QWidget *parent) : TFormGridView(parent), m_lpu(MakeObject<TClassLpu>())
{
    SetVersion(QStringLiteral("TFormMAAppl"), QStringLiteral("1.0.0.14"), QStringLiteral("20.02.2013\\11.01.2019"));
    setWindowTitle(QStringLiteral("Подача заявок о прикреплении"));
    resize(1180, 680);
    // Set before the connection is given in SetData.
    m_lpu->SetQueryIndex(1);
    FrGrid->View().SetGridColor(QColor(223, 237, 223));
    FrGrid->SetUseColors(true);
    // A working list, not a chooser.
    PanelOkCancel->hide();
    // Enter and double click are routed to ActionOkExecute, which edits the current row.
    OkNeedsRow = true;

    PanelLpu = new QFrame(this);
    PanelLpu->setObjectName(QStringLiteral("PanelLpu"));
    auto *lpuRow = new QHBoxLayout(PanelLpu);
    lpuRow->setContentsMargins(6, 2, 6, 2);
    LabelLpu = new QLabel(PanelLpu);
    LabelLpu->setObjectName(QStringLiteral("LabelLpu"));
    QFont bold = LabelLpu->font();
    bold.setBold(true);
    LabelLpu->setFont(bold);
    lpuRow->addWidget(LabelLpu, 1);
    // Assumes the base form's top layout is a QVBoxLayout; index 0 puts the institution line above
    // the list.
    static_cast<QVBoxLayout *>(layout())->insertWidget(0, PanelLpu);

    // Each action is added to the form itself with a window-wide shortcut, so F1–F4 work wherever
    // focus is in the window, not only on the buttons.
    auto action = [this](const char *name, const QString &text, const QKeySequence &key,
                         const std::function<void()> &handler) {
        auto *a = new QAction(text, this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, handler);
        addAction(a);
        return a;
    };
    ActionAdd =
        action("ActionAdd", QStringLiteral("Добавить(F2)"), QKeySequence(Qt::Key_F2), [this] { ActionAddExecute(); });
    ActionEdit =
        action("ActionEdit", QStringLiteral("Изменить(F4)"), QKeySequence(Qt::Key_F4), [this] { ActionEditExecute(); });
    ActionDel =
        action("ActionDel", QStringLiteral("Удалить(F3)"), QKeySequence(Qt::Key_F3), [this] { ActionDelExecute(); });
    ActionHelp = action("ActionHelp", QStringLiteral("?"), QKeySequence(Qt::Key_F1), [this] { ActionHelpExecute(); });

    PanelModify = new QFrame(this);
    PanelModify->setObjectName(QStringLiteral("PanelModify"));
    auto *modifyRow = new QHBoxLayout(PanelModify);
    modifyRow->setContentsMargins(0, 0, 0, 0);
    BBAdd = ToolButton(PanelModify, QStringLiteral("BBAdd"), ActionAdd);
    BBEdit = ToolButton(PanelModify, QStringLiteral("BBEdit"), ActionEdit);
    BBDel = ToolButton(PanelModify, QStringLiteral("BBDel"), ActionDel);
    SBHelp = ToolButton(PanelModify, QStringLiteral("SBHelp"), ActionHelp);
    for (QToolButton *button : {BBAdd, BBEdit, BBDel, SBHelp})
        modifyRow->addWidget(button);
    PanelModify->adjustSize();
    FrGrid->View().AddToolPanel(PanelModify);
    // The tool buttons sit after the grid's own panel items, not before them.
    FrGrid->View().SetToolPanelFirst(false);

    LabelLegend =
        new QLabel(QStringLiteral("\"ST\" Желтый - необраб-е (неотправл-е) записи. \"Тип\" Красный - записи об "
                                  "откреп-ях. \"Участок\" синий - участок не найден в списке участков. "
                                  "\"Возр\" красный - не соответствие возрастной категории участка."),
                   PanelModalButton);
    LabelLegend->setObjectName(QStringLiteral("LabelLegend"));
    LabelLegend->setStyleSheet(QStringLiteral("color: navy"));
    LabelLegend->setWordWrap(true);
    // Assumes the modal button panel uses a QHBoxLayout; stretch 1 lets the legend take the free
    // width and wrap.
    static_cast<QHBoxLayout *>(PanelModalButton->layout())->insertWidget(0, LabelLegend, 1);

    // The operations menu comes before the filter panel; neither touches the grid's data, which
    // has no statement yet.
    BuildOperations();
    BuildFilterPanel();
}

TFormMAAppl::~TFormMAAppl()
{
    SaveSettings();
}

// Each refusal shows its own message and returns false, so the form is only built for an
// institution with at least one sector.
bool TFormMAAppl::OpenForLpu(QWidget *parent, TComponent *component, const TClassLpu *lpu, TClassParam *settings)
{
    if (!lpu || lpu->IsEmpty()) {
        TClassCFDialog::ShowInfoBox(QStringLiteral("Необходимо выбрать ЛПУ!"));
        return false;
    }
    // -1 stays when the count fails; the error text then comes either from SectorCount or from the
    // caught exception.
    int sectors = -1;
    QString error;
    try {
        auto c = TClassConnectionBase::CreateFor(component);
        sectors = ApplList::SectorCount(*c, lpu->CodeAsInt(), error);
    } catch (const std::exception &e) {
        error = ExceptionText(e);
    }
    if (sectors < 0) {
        TClassCFDialog::ShowErrorBox(error, QStringLiteral("Ошибка"));
        return false;
    }
    if (sectors == 0) {
        TClassCFDialog::ShowInfoBox(
            QStringLiteral("Не обнаружено ни одного участка для ЛПУ!\r\nКаждое новое заявление должно быть "
                           "отнесено\r\nк какому-либо из них. Для продолжения работы\r\nпросмотрите список "
                           "участков(F11) и внесите\r\nнеобходимые изменения."));
        return false;
    }
    // SetData must come first: it gives the institution object its connection before Assign copies
    // the chosen institution into it.
    auto form = MakeObject<TFormMAAppl>(parent);
    form->SetData(component);
    form->Lpu().Assign(lpu);
    form->Settings = settings;
    // Modal; FormShow runs inside exec and the destructor saves settings when form goes out of
    // scope.
    form->exec();
    return true;
}

// Order matters: it must match kTitles and kWidths, and SaveSettings reads the widths back in this
// order.
QStringList TFormMAAppl::ColumnFields()
{
    return {QStringLiteral("status"),    QStringLiteral("stname"),   QStringLiteral("rtypename"),
            QStringLiteral("fam"),       QStringLiteral("im"),       QStringLiteral("ot"),
            QStringLiteral("wname"),     QStringLiteral("dr"),       QStringLiteral("age"),
            QStringLiteral("docname_s"), QStringLiteral("spolis"),   QStringLiteral("npolis"),
            QStringLiteral("d_at"),      QStringLiteral("n_at"),     QStringLiteral("cmt"),
            QStringLiteral("doct_name"), QStringLiteral("dept_id"),  QStringLiteral("dateins"),
            QStringLiteral("dateoper"),  QStringLiteral("filename"), QStringLiteral("numexport"),
            QStringLiteral("guid")};
}

// Each item calls its handler with a fixed argument; setData stores the same number on the action,
// so the two mark items carry 0 and 1 and the upload items 1 and 2.
void TFormMAAppl::BuildOperations()
{
    PanelOper->show();
    QMenu *menu = FrButtonOper->FramePM;
    auto item = [this, menu](const QString &text, const std::function<void()> &handler) {
        QAction *a = menu->addAction(text);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    NMarkUnprocessed = item(QStringLiteral("Пометить как &необработанные"), [this] { NMarkExecute(0); });
    NMarkProcessed = item(QStringLiteral("Пометить как о&бработанные"), [this] { NMarkExecute(1); });
    NSetSector = item(QStringLiteral("&Проставить участок для выделенных"), [this] { NSetSectorExecute(); });
    NSetDate = item(QStringLiteral("Сменить &дату заявления у выделенных"), [this] { NSetDateExecute(); });
    NSetDetach =
        item(QStringLiteral("Сменить &тип заявки на \"Открепление\" у выделенных"), [this] { NSetDetachExecute(); });
    menu->addSeparator();
    NUploadMerge =
        item(QStringLiteral("&Отгрузить заявления в файл для слияния (не в ФОМС!)"), [this] { NUploadExecute(2); });
    NLoadMerge =
        item(QStringLiteral("&Загрузить данные по заявлениям из файла слияния"), [this] { NLoadMergeExecute(); });
    menu->addSeparator();
    NUploadFoms = item(QStringLiteral("&Выгрузить в файл для отправки в ФОМС"), [this] { NUploadExecute(1); });
    NMarkUnprocessed->setData(0);
    NMarkProcessed->setData(1);
    NUploadMerge->setData(2);
    NUploadFoms->setData(1);
}

// Two rows of four columns: status, type, file and sector presence on top; date, sector type,
// sector number with its picker, and note below. Nothing here filters until ApplyFilter reads the
// fields.
void TFormMAAppl::BuildFilterPanel()
{
    PanelAdv = new QFrame(this);
    PanelAdv->setObjectName(QStringLiteral("PanelAdv"));
    PanelAdv->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(PanelAdv);
    grid->setContentsMargins(4, 2, 4, 2);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(2);

    auto combo = [this](const char *name, const QString &caption, const QStringList &items,
                        const QVariantList &values) {
        auto *frame = new TFrameBaseCombo(PanelAdv);
        frame->setObjectName(QLatin1String(name));
        TFrameBaseLabel::SetLabel(frame, caption);
        frame->SetItems(items);
        frame->SetValues(values);
        return frame;
    };
    auto edit = [this](const char *name, const QString &caption, int maxLength) {
        auto *frame = new TFrameBaseEdit(PanelAdv);
        frame->setObjectName(QLatin1String(name));
        TFrameBaseLabel::SetLabel(frame, caption);
        frame->EditFrame->setMaxLength(maxLength);
        return frame;
    };
    // Item 0 is blank with an invalid value; ApplyFilter treats it as no condition.
    AF_FrStatus =
        combo("AF_FrStatus", QStringLiteral("Статус:"),
              {QString(), QStringLiteral("Необработанные"), QStringLiteral("Отправлены в файл")}, {QVariant(), 0, 1});
    AF_FrType = combo("AF_FrType", QStringLiteral("Тип:"),
                      {QString(), QStringLiteral("Заявка о прикреплении"), QStringLiteral("Заявка об откреплении")},
                      {QVariant(), 1, 2});
    AF_FrFile = edit("AF_FrFile", QStringLiteral("Файл:"), 255);
    // The file name is compared in upper case; ApplyFilter also trims and upper-cases whatever was
    // typed.
    AF_FrFile->SetCharCase(TFrameBaseEdit::ecUpperCase);
    AF_FrDate = new TFrameSelectDatePeriod(PanelAdv);
    AF_FrDate->setObjectName(QStringLiteral("AF_FrDate"));
    TFrameBaseLabel::SetLabel(AF_FrDate, QStringLiteral("Дата заявл-я:"));
    AF_FrSecType = new TFrameSelectSecTypeM2(PanelAdv);
    AF_FrSecType->setObjectName(QStringLiteral("AF_FrSecType"));
    TFrameBaseLabel::SetLabel(AF_FrSecType, QStringLiteral("Тип участка:"));
    // An empty first item stands for "any type"; ResetSelection starts on it.
    AF_FrSecType->FirstItemText = QString();
    AF_FrSecType->FillTypes();
    AF_FrSecType->ResetSelection();
    // At most three digits, so the number always fits an int when ApplyFilter converts it.
    AF_FrSectNum = edit("AF_FrSectNum", QStringLiteral("№ участка:"), 3);
    AF_FrSectNum->SetInputKind(QStringLiteral("DIGIT"));
    AF_SBSector = new QToolButton(PanelAdv);
    AF_SBSector->setObjectName(QStringLiteral("AF_SBSector"));
    AF_SBSector->setText(QStringLiteral("..."));
    AF_SBSector->setFocusPolicy(Qt::NoFocus);
    // The picker only fills the type and number fields; the list changes when the filter is
    // applied.
    connect(AF_SBSector, &QToolButton::clicked, this, [this] { AF_SBSectorClick(); });
    AF_FrNote = edit("AF_FrNote", QStringLiteral("Заметка:"), 100);
    // Values equal the item indexes, and ApplyFilter passes the index itself as the
    // sector-presence condition.
    AF_FrSectPresence = combo("AF_FrSectPresence", QStringLiteral("Наличие участков:"),
                              {QString(), QStringLiteral("Не указан участок"),
                               QStringLiteral("Указанного участка нет в реестре участков ЛПУ")},
                              {QVariant(), 1, 2});

    auto *numberRow = new QHBoxLayout;
    numberRow->setSpacing(1);
    numberRow->addWidget(AF_FrSectNum, 1);
    numberRow->addWidget(AF_SBSector);
    grid->addWidget(AF_FrStatus, 0, 0);
    grid->addWidget(AF_FrType, 0, 1);
    grid->addWidget(AF_FrFile, 0, 2);
    grid->addWidget(AF_FrSectPresence, 0, 3);
    grid->addWidget(AF_FrDate, 1, 0);
    grid->addWidget(AF_FrSecType, 1, 1);
    grid->addLayout(numberRow, 1, 2);
    grid->addWidget(AF_FrNote, 1, 3);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    // Each call groups the two frames stacked in one grid column.
    TFrameBaseLabel::SetLabels({AF_FrStatus, AF_FrDate}, true, false);
    TFrameBaseLabel::SetLabels({AF_FrType, AF_FrSecType}, true, false);
    TFrameBaseLabel::SetLabels({AF_FrFile, AF_FrSectNum}, true, false);
    TFrameBaseLabel::SetLabels({AF_FrSectPresence, AF_FrNote}, true, false);

    FrFilter->SetAdvancedPanel(PanelAdv);
    FrFilter->SetAdvancedToggle(false);
    // Refreshing the filter panel goes through ApplyFilter, so the panel fields and the quick
    // search are always applied together.
    FrFilter->OnRefreshFilter = [this] { ApplyFilter(); };
    // The panel's own clearing empties the quick search; the fields follow.
    connect(FrFilter->ActClearFilter, &QAction::triggered, this, [this] { ClearFilter(); });
}

// The institution object queries through the same connection as the list.
void TFormMAAppl::SetData(TComponent *component)
{
    TFormGridView::SetData(component);
    m_lpu->SetConnection(component);
}

void TFormMAAppl::FormShow()
{
    TFormBase::FormShow();
    const QString code = QString::number(m_lpu->CodeAsInt());
    FrGrid->SetAutoRefresh(false);
    // The statement is fixed to this institution's code; filters only add conditions to it.
    FrGrid->SetStatement(ApplList::Of(m_lpu->CodeAsInt()));
    const QStringList fields = ColumnFields();
    FrGrid->SetColumns(fields);
    FrGrid->SetTitles(kTitles);
    QList<int> widths = kWidths;
    // Stored widths are used only if the count matches, e.g. a saved list of 21 widths after a
    // column was added is ignored and the defaults stay.
    if (Settings) {
        const QList<int> stored = TCF::String().SplitInts(Settings->ReadParam(kForms, kWidthsKey), false);
        if (stored.size() == fields.size())
            widths = stored;
    }
    FrGrid->View().SetWidths(widths);
    FrGrid->SetKeyFields({QStringLiteral("guid")});
    // No order of its own: the first screen comes without sorting every
    // application first (a title click sorts).
    FrFilter->SetFilterCaptions({QStringLiteral("По ФИО"), QStringLiteral("По номеру полиса"),
                                 QStringLiteral("По дате заявления"), QStringLiteral("По GUID заявления")});
    FrFilter->SetFilterFields(ApplList::FilterFields());
    // Names keep only what names are made of: letters, blanks, "-", "." and
    // the apostrophe (Д'АРТАНЬЯН); a digit typed by mistake is dropped.
    FrFilter->SetFilterKinds(
        {QStringLiteral("trio"), QStringLiteral("equal"), QStringLiteral("equal"), QStringLiteral("like")});
    if (Settings) {
        bool ok = false;
        const int index = Settings->ReadParam(kForms, kFilterIndexKey).toInt(&ok);
        // An index out of range for the current quick-search list is ignored, leaving the panel's
        // own default.
        if (ok && index >= 0 && index < FrFilter->CBFind->count())
            FrFilter->CBFind->setCurrentIndex(index);
    }

    auto c = TClassConnectionBase::CreateFor(GetData());
    // Text of the form " <parent>, <name>, код 007": the code is left-padded with zeros to at
    // least three digits, so 7 becomes "007" while 1234 stays as is.
    const QString parent = ApplList::LpuName(*c, m_lpu->nppprev.toInt());
    LabelLpu->setText(QStringLiteral(" ") + parent + QStringLiteral(", ") + m_lpu->name + QStringLiteral(", код ") +
                      TCF::String().PadLeft(code, std::max<int>(3, static_cast<int>(code.size())), QLatin1Char('0')));
    // From here on ApplyFilter, ClearFilter and SaveSettings do their work; this first ApplyFilter
    // loads the list.
    m_configured = true;
    ApplyFilter();
    FrFilter->EditFind->setFocus();
}

// Skipped if the form was never shown, so default widths of a form that never loaded do not
// overwrite stored ones.
void TFormMAAppl::SaveSettings()
{
    if (!Settings || !m_configured)
        return;
    const QList<int> widths = FrGrid->View().GetColumnWidths(ColumnFields());
    // An empty result leaves the stored widths as they were; the filter index is written
    // regardless.
    if (!widths.isEmpty())
        Settings->WriteParam(kForms, kWidthsKey, TCF::String().JoinInts(widths));
    Settings->WriteParam(kForms, kFilterIndexKey, QString::number(FrFilter->CBFind->currentIndex()));
}

// Auto-refresh stays off while the conditions are set one by one, so the list does not re-run for
// each of them; the previous setting is then restored.
void TFormMAAppl::ApplyFilter()
{
    if (!m_configured)
        return;
    const bool autoRefresh = FrGrid->AutoRefresh();
    FrGrid->SetAutoRefresh(false);
    // A combo gives a condition only past the blank first item and with a valid value; e.g. status
    // "Отправлены в файл" is index 2 and gives 1.
    auto comboValue = [](TFrameBaseCombo *frame) -> std::optional<int> {
        const QVariant value = frame->GetValue();
        if (frame->GetItemIndex() > 0 && value.isValid())
            return value.toInt();
        return std::nullopt;
    };
    // Typed text the database cannot hold could never match.
    auto representable = [](TFrameBaseEdit *frame) {
        if (Codec::Representable("CP1251", frame->Text()))
            return true;
        ShowFormError(TFrameFilterGrid::UnrepresentableText());
        frame->SetText(QString());
        return false;
    };
    ApplList::TFilter filter;
    filter.Status = comboValue(AF_FrStatus);
    filter.Type = comboValue(AF_FrType);

    // The cleaned text is written back, so the field shows exactly what is filtered on.
    AF_FrFile->SetText(AF_FrFile->Text().trimmed().toUpper());
    filter.File = representable(AF_FrFile) ? AF_FrFile->Text() : QString();
    filter.Date = AF_FrDate->Period;

    bool typeOk = false;
    const int type = AF_FrSecType->SectorType().sectype_id.toInt(&typeOk);
    // The sector type counts only when a real item is chosen and its id is numeric.
    if (AF_FrSecType->GetItemIndex() > 0 && typeOk)
        filter.SectorType = type;

    // Only digits are kept and written back: "1a2" becomes "12" and filters on sector 12; an empty
    // result sets no number condition.
    const QString number = TCF::String().KeepChars(AF_FrSectNum->Text(), QStringLiteral("0123456789"));
    AF_FrSectNum->SetText(number);
    if (!number.isEmpty())
        filter.SectorNumber = number.toInt();

    AF_FrNote->SetText(AF_FrNote->Text().trimmed());
    // The field keeps the typed case; only the condition value is upper-cased.
    filter.Note = representable(AF_FrNote) ? AF_FrNote->Text().toUpper() : QString();
    filter.Sector = AF_FrSectPresence->GetItemIndex();
    SetConditions(filter);
    FrGrid->SetAutoRefresh(autoRefresh);
    // The quick search last: it runs the list with every part in place.
    FrFilter->BuildCondition(true);
}

// Every condition ApplList derives from the filter is set by key, so a part left unset in the
// filter replaces what an earlier filter set for that key.
void TFormMAAppl::SetConditions(const ApplList::TFilter &filter)
{
    for (const auto &condition : ApplList::Conditions(filter))
        FrGrid->SetCondition(condition.first, condition.second);
}

// Empties every panel field and the quick-search box, then sets the conditions of an empty filter
// with auto-refresh off and clears the quick-search where part last.
void TFormMAAppl::ClearFilter()
{
    if (!m_configured)
        return;
    AF_FrStatus->SetItemIndex(0);
    AF_FrType->SetItemIndex(0);
    AF_FrFile->SetText(QString());
    AF_FrDate->Clear();
    AF_FrSecType->ResetSelection();
    // Called after ResetSelection so the frame's own state follows the reset selection.
    AF_FrSecType->ComboBoxFrameChange();
    AF_FrSectNum->SetText(QString());
    AF_FrNote->SetText(QString());
    AF_FrSectPresence->SetItemIndex(0);
    FrFilter->EditFind->clear();
    const bool autoRefresh = FrGrid->AutoRefresh();
    FrGrid->SetAutoRefresh(false);
    SetConditions(ApplList::TFilter());
    FrGrid->SetAutoRefresh(autoRefresh);
    FrGrid->SetWhereFilter(QString());
}

void TFormMAAppl::AF_SBSectorClick()
{
    // A cancelled choice leaves both sector fields untouched.
    auto sector = TFormSectorReestr::ChooseSector(GetData(), *m_lpu, QString(), false, this);
    if (!sector)
        return;
    // Loads the type from the chosen sector's type id and shows it, then puts the sector's number
    // beside it.
    AF_FrSecType->SectorType().LoadBuiltIn(sector->SectorType().sectype_id);
    AF_FrSecType->ShowType();
    AF_FrSectNum->SetText(QString::number(sector->idsect));
}

void TFormMAAppl::ActionOkExecute()
{
    ActionEditExecute();
}

// On OK the list re-opens positioned on form->Guid, read after exec, so a new record is found by
// the GUID the editor ended with.
void TFormMAAppl::OpenEditor(const QString &guid, bool editable)
{
    auto form = MakeObject<TFormMAApplEdit>(this);
    form->SetData(GetData());
    form->LpuCode = m_lpu->CodeAsInt();
    form->Guid = guid;
    form->Editable = editable;
    form->Settings = Settings;
    if (form->exec() != mrOk)
        return;
    FrGrid->OpenAt({form->Guid});
}

// An empty GUID opens the editor for a new, editable application.
void TFormMAAppl::ActionAddExecute()
{
    OpenEditor(QString(), true);
}

// Only rows with status 0 (unprocessed) open editable; any other status opens read-only.
void TFormMAAppl::ActionEditExecute()
{
    if (!FrGrid->HasData())
        return;
    OpenEditor(FrGrid->FieldByName(QStringLiteral("guid")).AsString(),
               FrGrid->FieldByName(QStringLiteral("status")).AsInteger() == 0);
}

// An empty row gives an empty GUID rather than failing.
QStringList TFormMAAppl::SelectedGuids()
{
    QStringList guids;
    for (const QStringList &row : FrGrid->GetSelectedValues({QStringLiteral("guid")}))
        guids << row.value(0);
    return guids;
}

// Without an execution connection it returns silently. An exception re-opens the list but keeps
// the selection; otherwise the selection is cleared and the list re-opened. Counts: 10 selected
// and 7 changed show 3 rejected.
void TFormMAAppl::RunGroup(const QString &statement, const QString &changedCaption, const QString &failure)
{
    const QStringList guids = SelectedGuids();
    TClassConnectionBase *exec = FrGrid->ExecConnection();
    if (!exec)
        return;
    TMAApplGroupChange change(*exec);
    int changed = -1;
    try {
        changed = change.Run(statement, guids);
    } catch (const std::exception &e) {
        TClassCFDialog::ShowErrorBox(failure + QStringLiteral("\r\n") + ExceptionText(e), QStringLiteral("Ошибка"));
        FrGrid->OpenList(true);
        return;
    }
    // A negative count means the change reported errors instead of throwing; their text is shown.
    if (changed < 0) {
        TClassCFDialog::ShowErrorBox(failure + QStringLiteral("\r\n") + change.Errors().GetText(),
                                     QStringLiteral("Ошибка"));
    } else {
        TClassCFDialog::ShowInfoBox(QStringLiteral("Выделено записей:  ") + QString::number(guids.size()) +
                                        QStringLiteral("\r\n") + changedCaption + QString::number(changed) +
                                        QStringLiteral("\r\nОтклонено записей: ") +
                                        QString::number(guids.size() - changed),
                                    QStringLiteral("Информация"));
    }
    FrGrid->Selection().Clear();
    FrGrid->OpenList(true);
}

void TFormMAAppl::ActionDelExecute()
{
    // Needs both rows and an institution.
    if (!FrGrid->HasData() || m_lpu->IsEmpty())
        return;
    // The count comes from EnsureSelection, which SelectedGuids relies on having been called
    // before RunGroup.
    const int count = FrGrid->EnsureSelection();
    if (TClassCFDialog::MessageDialog(QStringLiteral("Удалить можно только записи,\r\nпомеченные как "
                                                     "необработанные.\r\nВыбрано заявлений для удаления: ") +
                                          QString::number(count) + QStringLiteral("\r\n") + kContinue,
                                      QStringLiteral("Удаление"), mbYes | mbNo, mtConfirmation) != mrYes)
        return;
    RunGroup(TMAApplGroupChange::DeleteStatement(), QStringLiteral("Удалено записей:   "),
             QStringLiteral("Ошибка при удалении данных!!!"));
}

// tag 1 marks processed and tag 0 unprocessed; the same value picks the warning text and the
// statement.
void TFormMAAppl::NMarkExecute(int tag)
{
    if (!FrGrid->HasData())
        return;
    const int count = FrGrid->EnsureSelection();
    const QString text =
        tag == 1 ? QStringLiteral("Выбранные записи будут помечены как\r\nобработанные. Их НЕЛЬЗЯ будет править,\r\n"
                                  "удалять и формировать в файл для ФОМС.\r\nОни считаются отработанными и "
                                  "неактивными.\r\n")
                 : QStringLiteral("Выбранные записи будут помечены как\r\nнеобработанные. Их можно будет "
                                  "править,\r\nудалять и формировать в файл для ФОМС.\r\n");
    if (TClassCFDialog::MessageDialog(text + SelectedText(count) + kContinue, QStringLiteral("Пометить"), mbYes | mbNo,
                                      mtConfirmation) != mrYes)
        return;
    RunGroup(TMAApplGroupChange::MarkStatement(tag), QStringLiteral("Помечено записей:  "),
             QStringLiteral("Ошибка при обработке данных!!!"));
}

void TFormMAAppl::NSetSectorExecute()
{
    if (!FrGrid->HasData())
        return;
    // The sector is chosen before the selection is checked; a cancelled or empty choice stops the
    // operation.
    auto sector = TFormSectorReestr::ChooseSector(GetData(), *m_lpu, QString(), false, this);
    if (!sector || sector->IsEmpty())
        return;
    const int count = FrGrid->EnsureSelection();
    const QString text = SelectedText(count) + QStringLiteral("Выбран участок: ") + sector->SectorType().name +
                         QStringLiteral(" № ") + QString::number(sector->idsect) +
                         QStringLiteral("\r\nПрикрепление будет осуществлено при условиях:\r\n"
                                        "1) Заявление является необработанным(ST=0)\r\n"
                                        "2) Заявление не является откреплением\r\n"
                                        "3) Возрастная категория участка подходит для застрах-го\r\n") +
                         kContinue;
    if (TClassCFDialog::MessageDialog(text, QStringLiteral("Пометить"), mbYes | mbNo, mtConfirmation) != mrYes)
        return;
    // The statement gets the sector's type id, number and atp value; the conditions listed in the
    // message are left to that statement.
    RunGroup(TMAApplGroupChange::SectorStatement(sector->SectorType().sectype_id.toInt(), sector->idsect, sector->atp),
             QStringLiteral("Изменено записей:  "), QStringLiteral("Ошибка при обработке данных!!!"));
}

void TFormMAAppl::NSetDateExecute()
{
    if (!FrGrid->HasData())
        return;
    QString begin;
    QString end;
    QString endNext;
    // Without a date there is nothing to set: the operation stops here.
    if (!TFormSelectPeriod::SelectPeriod(begin, end, QStringLiteral("c"), endNext))
        return;
    // Only the period's beginning is used as the new date; an unparsable text stops the operation
    // without a message.
    const QDate date = TDatePeriod::DateOfText(begin);
    if (!date.isValid())
        return;
    const int count = FrGrid->EnsureSelection();
    const QString text = SelectedText(count) + QStringLiteral("Выбрана новая дата: ") + begin +
                         QStringLiteral("\r\nСмена даты будет осуществлена при условиях:\r\n"
                                        "1) Заявление является необработанным(ST=0)\r\n"
                                        "2) Заявление не является откреплением\r\n") +
                         kContinue;
    if (TClassCFDialog::MessageDialog(text, QStringLiteral("Пометить"), mbYes | mbNo, mtConfirmation) != mrYes)
        return;
    RunGroup(TMAApplGroupChange::DateStatement(date), QStringLiteral("Изменено записей:  "),
             QStringLiteral("Ошибка при обработке данных!!!"));
}

void TFormMAAppl::NSetDetachExecute()
{
    if (!FrGrid->HasData())
        return;
    const int count = FrGrid->EnsureSelection();
    // Two questions in turn: the first must answer item 1 to go on; the second chooses whether the
    // date is replaced.
    int choice = 0;
    const QString text = SelectedText(count) +
                         QStringLiteral("Будет изменен тип заявления с \"ПРИКРЕПЛЕНИЕ\"\r\nна \"ОТКРЕПЛЕНИЕ\". Также "
                                        "будет очищены поля\r\nс типом и номером участка для выбранных "
                                        "заявлений.\r\nВЫБЕРИТЕ ДЕЙСТВИЕ:");
    if (TClassCFDialog::ChooseFromList(
            text, QStringLiteral("Внимание"),
            {QStringLiteral("Отменить операцию"), QStringLiteral("Изменить тип заявок на \"ОТКРЕПЛЕНИЕ\"")},
            choice) != mrOk ||
        choice != 1)
        return;
    TClassConnectionBase *exec = FrGrid->ExecConnection();
    // Today's date comes from the execution connection; without one the text is empty and RunGroup
    // stops anyway.
    const QString today = exec ? TClassCFDate::FormatDate(QStringLiteral("dd.mm.yyyy"), exec->GetSysDate()) : QString();
    int dateChoice = 0;
    if (TClassCFDialog::ChooseFromList(
            QStringLiteral("Дата заявления м.б. устаревшей (>35 дней).\r\nЭто может привести к отбраковке данных при "
                           "приеме\r\nМожно изменить дату на текущую - ") +
                today + QStringLiteral(".\r\nВЫБЕРИТЕ ДЕЙСТВИЕ:"),
            QStringLiteral("Внимание"),
            {QStringLiteral("Изменить дату заявления на текущую"), QStringLiteral("Не менять дату заявления")},
            dateChoice) != mrOk ||
        dateChoice < 0)
        return;
    // dateChoice 0 ("Изменить дату заявления на текущую") gives true, 1 keeps the old date.
    RunGroup(TMAApplGroupChange::DetachStatement(dateChoice < 1), QStringLiteral("Изменено записей:  "),
             QStringLiteral("Ошибка при обработке данных!!!"));
}

// kind 1 exports for the fund, 2 the merge file; the list is re-filtered afterwards so changed
// statuses show.
void TFormMAAppl::NUploadExecute(int kind)
{
    UnitUploadSector::ExportApplFromMenu(&Lpu(), kind);
    ApplyFilter();
}

void TFormMAAppl::NLoadMergeExecute()
{
    if (Lpu().IsEmpty()) {
        TClassCFDialog::ShowWarningBox(QStringLiteral("Не выбрано ЛПУ!"), QStringLiteral("Внимание"));
        return;
    }
    // Merging is keyed by the institution's npp; the list is re-filtered afterwards.
    TFormApplUnion::Execute(this, GetData(), Lpu().npp);
    ApplyFilter();
}

QStringList TFormMAAppl::HelpLines()
{
    return {
        QStringLiteral("1) Выбрать ЛПУ для которого вносятся участки (кнопка с книжкой напротив строки с ЛПУ)."),
        QStringLiteral("2) Если список существующих участков данной ЛПУ не заполнен - заполнить его(F11). Каждая "
                       "заявка должна быть прикреплена к какому-либо участку."),
        QStringLiteral("3) Выбрать пункт меню \"Операции\" - \"Подача заявок о прикреплении по справкам\" (или нажать "
                       "F10). Отобразится форма \"Подача заявок о прикреплении\""),
        QStringLiteral(
            "4) Для внесения новой заявки нужно нажать кнопку \"Добавить\"(или F2). После указать участок, к которому "
            "будет прикреплен человек (для заявок на открепление участок указывать не надо). Далее выбрать тип "
            "заявки(это может быть заявка о прикреплении, или об откреплении(если ранее ошибочно был прикреплен данный "
            "человек к выбранной ЛПУ)), номер и дату заявки, тип\\серию\\номер полиса и персональные данные "
            "прикрепляемого человека. После внесения всех данных нажать ОК. Запись сохранится и будет отражена как "
            "необработанная(желтым цветом). Необработанные(неотправленные в ФОМС) записи при необходимости можно "
            "редактировать(F4)."),
        QStringLiteral("5) После внесения нужных заявок на прикрепление, необходимо сформировать файл для отправки в "
                       "ФОМС. На форме \"Подача заявок о прикреплении по справкам\" нажмите кнопку \"Операции\" -> "
                       "\"Выгрузить в файл для отправки в ФОМС\"."),
        QStringLiteral(
            "После отправки записей в файл они будут помечены как обработанные(зеленым цветом), и в "
            "дальнейшем выгружаться не будут. Если по каким-то причинам нужно отправить запись повторно - "
            "выделите ее и нажмите кнопку \"Операции\" -> \"Пометить как необработанные\". Заявку снова можно "
            "будет править и отправлять в ФОМС."),
        QStringLiteral("6) Сформированный архив с файлом отправьте в ФОМС программой передачи файлов, которую "
                       "предоставляет ФОМС."),
    };
}

void TFormMAAppl::ActionHelpExecute()
{
    ShowHelp();
}

// Static, so it can be shown without this form; the view is widened by 200 pixels only when it is
// a widget.
void TFormMAAppl::ShowHelp()
{
    std::unique_ptr<IInfoView> view = Ui().CreateInfoView();
    if (auto *window = dynamic_cast<QWidget *>(view.get()))
        window->resize(window->width() + 200, window->height());
    view->SetCaption(QStringLiteral("Справка по заявлениям"));
    view->AddLine(QStringLiteral("Последовательность прикрепления людей по заявлениям:"), 8, fsBold, Colors::clNavy);
    for (const QString &line : HelpLines())
        view->AddLine(line);
    view->AddLine(QString());
    view->AddLine(QStringLiteral("Примечание:"), 8, fsBold, Colors::clNavy);
    view->AddLine(
        QStringLiteral("После отправки файла в ФОМС просматривайте файлы-ответы, содержащие протокол "
                       "обработки. Некоторые заявления могут быть отбракованы при приеме, что будет указано в "
                       "протоколе, включая причину отказа."),
        8, 0, Colors::clMaroon);
    // Shows the close panel of the view, then opens it.
    view->ToggleControlsVisible({QStringLiteral("PanelClose")});
    view->ShowInfo(true, true);
}
