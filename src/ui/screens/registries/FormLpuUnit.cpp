/*
 * Runs the institution chooser as a one-level view of the institution tree, driven by the current
 * institution in m_lpu. ShowLevel turns m_lpu into the grid's conditions (same level, optionally
 * fund system only) and reopens the list positioned on it. The filter, "Назад", OK and the fund
 * checkbox each change m_lpu or the checkbox and then call ShowLevel. FormShow configures the grid
 * and falls back to kDefaultLpu when nothing was preloaded, closing the window when no institution
 * loads. Tree look-ups run on the grid's connection and report failure through Found.
 */
#include "ui/screens/registries/FormLpuUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/lists/LpuTreeUnit.h"
#include "foundation/ClassBaseOneUnit.h"
#include "foundation/CodecUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "ui/framework/frames/FrameButtonMenuUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The institution the list starts at when none was given.
constexpr int kDefaultLpu = 26;

} // namespace

TFormLpu::TFormLpu(QWidget *parent) : TFormGridView(parent), m_lpu(std::make_unique<TClassLpu>())
{
    SetVersion(QStringLiteral("TFormLpu"), QStringLiteral("1.0.0.11"), QStringLiteral("16.09.2010\\19.12.2012"));
    setWindowTitle(QStringLiteral("Справочник ЛПУ"));
    resize(980, 600);
    FrGrid->View().SetGridColor(palette().color(QPalette::ToolTipBase));

    PanelSubOper = new QFrame(PanelModalButton);
    PanelSubOper->setObjectName(QStringLiteral("PanelSubOper"));
    auto *subRow = new QHBoxLayout(PanelSubOper);
    subRow->setContentsMargins(0, 0, 0, 0);
    BBBack = new QPushButton(QStringLiteral("Назад"), PanelSubOper);
    BBBack->setObjectName(QStringLiteral("BBBack"));
    BBBack->setFocusPolicy(Qt::ClickFocus);
    BBBack->setAutoDefault(false);
    subRow->addWidget(BBBack);
    // The back button goes first in the modal button row.
    static_cast<QHBoxLayout *>(PanelModalButton->layout())->insertWidget(0, PanelSubOper);
    connect(BBBack, &QPushButton::clicked, this, [this] { BBBackClick(); });

    PanelAdvFilter = new QFrame(this);
    PanelAdvFilter->setObjectName(QStringLiteral("PanelAdvFilter"));
    auto *advRow = new QHBoxLayout(PanelAdvFilter);
    advRow->setContentsMargins(6, 2, 6, 2);
    CBShowOnlyOMS = new QCheckBox(QStringLiteral("Отображать только в системе ОМС"), PanelAdvFilter);
    CBShowOnlyOMS->setObjectName(QStringLiteral("CBShowOnlyOMS"));
    advRow->addWidget(CBShowOnlyOMS);
    advRow->addStretch(1);
    connect(CBShowOnlyOMS, &QCheckBox::clicked, this, [this] { CBShowOnlyOMSClick(); });
    FrFilter->SetAdvancedPanel(PanelAdvFilter);
    FrFilter->SetAdvancedToggle(false);
    // The filter's refresh runs this form's own search, which moves m_lpu instead of filtering
    // rows.
    FrFilter->OnRefreshFilter = [this] { FrFilterActRefreshFilterExecute(); };

    FormStorageBase.Active = true;
    // The fund-only checkbox is kept with the form's stored settings.
    FormStorageBase.AddStoredValue(CBShowOnlyOMS, "checked");
    // The form starts in mode 0, which SetMode also passes to the institution's query index.
    SetMode(0);
}

TFormLpu::~TFormLpu() = default;

void TFormLpu::SetData(TComponent *component)
{
    TFormGridView::SetData(component);
    m_lpu->SetConnection(component);
}

void TFormLpu::SetMode(int mode)
{
    TFormGridView::SetMode(mode);
    // Only mode 1 selects query 1; any other mode uses query 0.
    m_lpu->SetQueryIndex(mode == 1 ? 1 : 0);
}

void TFormLpu::FormShow()
{
    TFormBase::FormShow();
    // A preloaded institution is kept; otherwise the list starts at kDefaultLpu, and if that does
    // not load either the reference is taken as empty.
    if (m_lpu->IsEmpty())
        m_lpu->Load(kDefaultLpu);
    if (m_lpu->IsEmpty()) {
        TClassBaseOne::ShowError(QStringLiteral("Не заполнены данные ЛПУ!!!\r\nВозможно отсутствует справочник ЛПУ.\r\n"
                                                "Необходимо его загрузить."));
        // Closing inside the show event would leave the modal loop running.
        QTimer::singleShot(0, this, [this] { SetModalResult(mrCancel); });
        return;
    }
    // Auto refresh stays off while the statement, columns and filters are set; ShowLevel opens the
    // list once at the end.
    FrGrid->SetAutoRefresh(false);
    FrGrid->SetStatement(LpuTree::Institutions(Mode));
    FrGrid->SetColumns({QStringLiteral("terrname"), QStringLiteral("npp"), QStringLiteral("name"),
                        QStringLiteral("nameshort"), QStringLiteral("foms"), QStringLiteral("master"),
                        QStringLiteral("skor_mp"), QStringLiteral("date_end"), QStringLiteral("okato"),
                        QStringLiteral("ogrn"), QStringLiteral("phone"), QStringLiteral("addr")});
    FrGrid->SetTitles({QStringLiteral("Территория"), QStringLiteral("Код ЛПУ"), QStringLiteral("Наименование"),
                       QStringLiteral("Короткое наим."), QStringLiteral("ОМС"), QStringLiteral("ФД"),
                       QStringLiteral("СП"), QStringLiteral("Дат. искл."), QStringLiteral("ОКАТО"),
                       QStringLiteral("ОГРН"), QStringLiteral("Телефон"), QStringLiteral("Адрес")});
    // Twelve widths for the twelve columns, in order.
    FrGrid->View().SetWidths({100, 55, 300, 100, 25, 25, 25, 70, 90, 90, 100, 220});
    FrGrid->SetKeyFields({QStringLiteral("npp")});
    FrGrid->SetOrderBy(LpuTree::InstitutionsOrder());
    FrGrid->SetUseColors(true);
    FrFilter->SetFilterCaptions(
        {QStringLiteral("По коду"), QStringLiteral("По наименованию"), QStringLiteral("По части адреса")});
    FrFilter->SetFilterFields({QStringLiteral("npp"), QStringLiteral("name"), QStringLiteral("addr")});
    FrFilter->SetFilterKinds({QStringLiteral("other"), QStringLiteral("other"), QStringLiteral("other")});
    // From here the fund checkbox may rebuild the list.
    m_configured = true;
    ShowLevel();
    FrFilter->EditFind->setFocus();
}

QString TFormLpu::CurrentCode() const
{
    return QString::number(m_lpu->CodeAsInt());
}

void TFormLpu::ShowLevel()
{
    if (m_lpu->IsEmpty())
        return;
    const QString code = CurrentCode();
    // The grid's own auto refresh setting is saved and restored, so the two conditions below do
    // not each reopen the list.
    const bool autoRefresh = FrGrid->AutoRefresh();
    FrGrid->SetAutoRefresh(false);
    FrGrid->SetCondition(QStringLiteral("level"), LpuTree::SameLevelAs(Mode, m_lpu->CodeAsInt()));
    // Checked, the list is limited to fund-system institutions and the box turns red while the
    // limit is on; unchecked, an empty condition removes the limit.
    if (CBShowOnlyOMS->isChecked()) {
        FrGrid->SetCondition(QStringLiteral("oms"), LpuTree::InFundSystem(Mode));
        CBShowOnlyOMS->setStyleSheet(QStringLiteral("color: red"));
    } else {
        FrGrid->SetCondition(QStringLiteral("oms"), TGridSql());
        CBShowOnlyOMS->setStyleSheet(QString());
    }
    // The title names the parent of the current institution; a parent code that is not a number,
    // or is 0, means the top level; without a connection only the prefix is shown.
    bool parentOk = false;
    const int parent = m_lpu->nppprev.toInt(&parentOk);
    if (parentOk && parent != 0)
        setWindowTitle(QStringLiteral("Справочник ЛПУ.  ") +
                       (LookUps() ? Found(LpuTree::Name(*LookUps(), parent)) : QString()));
    else
        setWindowTitle(QStringLiteral("Справочник ЛПУ.  Все территории"));
    FrGrid->SetAutoRefresh(autoRefresh);
    // One query for the whole change, positioned on the current institution.
    FrGrid->ComposeStatement(false);
    FrGrid->OpenAt({code});
}

TClassConnectionBase *TFormLpu::LookUps() const
{
    // Null when the grid has no connection, which the callers test before a look-up.
    return FrGrid->ExecConnection();
}

QString TFormLpu::Found(const std::optional<QString> &value)
{
    // A missing value means the look-up failed: the connection's errors are shown and an empty
    // string returned, which callers treat as nothing found.
    if (value)
        return *value;
    ShowFormError(QStringLiteral("Произошла ошибка при выполнении запроса!\r\n") + LookUps()->Errors().GetText());
    return QString();
}

void TFormLpu::FrFilterActRefreshFilterExecute()
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Whitespace runs collapse to one space and the text is upper-cased, e.g. "  city   hospital "
    // becomes "CITY HOSPITAL".
    QString text = FrFilter->EditFind->text().trimmed().replace(blanks, QStringLiteral(" ")).toUpper();
    const int index = FrFilter->CBFind->currentIndex();
    // A negative index, when nothing is chosen, falls back to the first field, the code.
    const QString field = FrFilter->FilterFields.value(index < 0 ? 0 : index);
    if (field == QStringLiteral("npp")) {
        // By code only digits are kept, e.g. "12-3a" becomes "123"; an empty result leaves the
        // current institution as it was.
        text.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        if (!text.isEmpty())
            m_lpu->Load(text);
    } else if (!text.isEmpty()) {
        QString found;
        // Text that CP1251 cannot represent is not searched: an error is shown, found stays empty
        // and the institution is cleared.
        if (!Codec::Representable("CP1251", text))
            ShowFormError(TFrameFilterGrid::UnrepresentableText());
        else if (LookUps())
            found = Found(LpuTree::FirstMatching(
                *LookUps(), Mode, field == QStringLiteral("addr") ? LpuTree::TMatch::Address : LpuTree::TMatch::Name,
                text.split(QLatin1Char(' '))));
        if (found.isEmpty())
            m_lpu->Clear();
        else
            m_lpu->Load(found);
    }
    // The field is given back the text as normalised.
    FrFilter->EditFind->setText(text);
    // Nothing found: the list goes back to the start of the tree.
    if (m_lpu->IsEmpty())
        m_lpu->Load(1);
    ShowLevel();
}

void TFormLpu::BBBackClick()
{
    if (!FrGrid->HasData())
        return;
    bool ok = false;
    // The parent comes from nppprev; 0 or a value that is not a number means the top, where
    // "Назад" does nothing.
    const int parent = m_lpu->nppprev.toInt(&ok);
    if (!ok || parent == 0)
        return;
    // Loading the parent makes its level, the parent's siblings, the one shown.
    m_lpu->Load(parent);
    ShowLevel();
    FrGrid->Grid()->setFocus();
}

void TFormLpu::ActionOkExecute()
{
    if (!FrGrid->HasData())
        return;
    // The row under the cursor becomes the current institution.
    m_lpu->Load(FrGrid->FieldByName(QStringLiteral("npp")).AsString());
    if (m_lpu->IsEmpty())
        return;
    QString children;
    if (LookUps()) {
        const std::optional<int> count = LpuTree::ChildCount(*LookUps(), m_lpu->CodeAsInt());
        // A failed count leaves children empty, so OK neither returns nor descends.
        children = Found(count ? std::optional<QString>(QString::number(*count)) : std::nullopt);
    }
    // No children: the institution is returned, unless only fund holders are allowed and this one
    // is not a master.
    if (children == QStringLiteral("0")) {
        if (OnlyFundHolders && !m_lpu->master) {
            ShowFormError(QStringLiteral("Можно выбрать только ЛПУ-фондодержателя!"));
        } else {
            FrButtonOper->SelectedIndex = -1;
            SetModalResult(mrOk);
            return;
        }
    } else if (!children.isEmpty()) {
        // With children, OK descends: the first child becomes current, so the list shows the
        // children's level.
        m_lpu->Load(Found(LpuTree::FirstChild(*LookUps(), m_lpu->CodeAsInt())));
        ShowLevel();
    }
    FrGrid->Grid()->setFocus();
}

void TFormLpu::CBShowOnlyOMSClick()
{
    // The checkbox rebuilds the list only after FormShow configured the grid and gave it a
    // statement.
    if (m_configured && !FrGrid->BaseSQL().isEmpty())
        ShowLevel();
}
