#include "ui/screens/registries/FormLpuUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "foundation/ClassBaseOneUnit.h"
#include "foundation/CodecUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "ui/framework/frames/FrameButtonMenuUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridViewUnit.h"
#include "ui/framework/list/FilterConditionUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

const QString kSource0 = QStringLiteral(
    "select l.terrname,l.name, l.npp, l.nppprev, l.nppprev2, l.namefull, l.nameshort, l.foms, l.master ,l.okato, "
    "l.ogrn, l.phone, l.addr,l.skor_mp,l.date_end ,case when l.date_end is not null then 'clRed' end colorfont "
    "from lpu_v l where 1=1");
const QString kSource1 = QStringLiteral(
    "select (select l2.name from lpu l2 where l2.npp=l.nppprev) terrname ,l.npp,l.name, l.nppprev, l.nppprev2, "
    "l.namefull, l.nameshort, l.fomc foms,l.master ,l.okato, l.ogrn, l.phone, l.adress addr,l.skor_mp,l.date_end "
    ",case when l.date_end is not null then 'clRed' end colorfont from lpu l where 1=1");

// The institution the list starts at when none was given.
constexpr int kDefaultLpu = 26;

} // namespace

TFormLpu::TFormLpu(QWidget *parent) : TFormGridView(parent), m_lpu(std::make_unique<TClassLpu>())
{
    SetVersion(QStringLiteral("TFormLpu"), QStringLiteral("1.0.0.11"), QStringLiteral("16.09.2010\\19.12.2012"));
    setWindowTitle(QStringLiteral("Справочник ЛПУ"));
    resize(980, 600);
    FrGrid->SetGridColor(palette().color(QPalette::ToolTipBase));

    PanelSubOper = new QFrame(PanelModalButton);
    PanelSubOper->setObjectName(QStringLiteral("PanelSubOper"));
    auto *subRow = new QHBoxLayout(PanelSubOper);
    subRow->setContentsMargins(0, 0, 0, 0);
    BBBack = new QPushButton(QStringLiteral("Назад"), PanelSubOper);
    BBBack->setObjectName(QStringLiteral("BBBack"));
    BBBack->setFocusPolicy(Qt::ClickFocus);
    BBBack->setAutoDefault(false);
    subRow->addWidget(BBBack);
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
    FrFilter->OnRefreshFilter = [this] { FrFilterActRefreshFilterExecute(); };

    FormStorageBase.Active = true;
    FormStorageBase.AddStoredValue(CBShowOnlyOMS, "checked");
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
    m_sourceSql = mode == 1 ? kSource1 : kSource0;
    m_sourceTable = mode == 1 ? QStringLiteral("lpu") : QStringLiteral("lpu_v");
    m_lpu->SetQueryIndex(mode == 1 ? 1 : 0);
}

void TFormLpu::FormShow()
{
    TFormBase::FormShow();
    if (m_lpu->IsEmpty())
        m_lpu->Load(kDefaultLpu);
    if (m_lpu->IsEmpty()) {
        TClassBaseOne::ShowError(QStringLiteral("Не заполнены данные ЛПУ!!!\r\nВозможно отсутствует справочник ЛПУ.\r\n"
                                                "Необходимо его загрузить."));
        // Closing inside the show event would leave the modal loop running.
        QTimer::singleShot(0, this, [this] { SetModalResult(mrCancel); });
        return;
    }
    FrGrid->AutoRefresh = false;
    FrGrid->SetSQL(m_sourceSql);
    FrGrid->SetColumns({QStringLiteral("terrname"), QStringLiteral("npp"), QStringLiteral("name"),
                        QStringLiteral("nameshort"), QStringLiteral("foms"), QStringLiteral("master"),
                        QStringLiteral("skor_mp"), QStringLiteral("date_end"), QStringLiteral("okato"),
                        QStringLiteral("ogrn"), QStringLiteral("phone"), QStringLiteral("addr")});
    FrGrid->SetTitles({QStringLiteral("Территория"), QStringLiteral("Код ЛПУ"), QStringLiteral("Наименование"),
                       QStringLiteral("Короткое наим."), QStringLiteral("ОМС"), QStringLiteral("ФД"),
                       QStringLiteral("СП"), QStringLiteral("Дат. искл."), QStringLiteral("ОКАТО"),
                       QStringLiteral("ОГРН"), QStringLiteral("Телефон"), QStringLiteral("Адрес")});
    FrGrid->SetWidths({100, 55, 300, 100, 25, 25, 25, 70, 90, 90, 100, 220});
    FrGrid->SetKeyFields({QStringLiteral("npp")});
    FrGrid->SetOrderBy(QStringLiteral("3"));
    FrGrid->UseColors = true;
    FrFilter->SetFilterCaptions(
        {QStringLiteral("По коду"), QStringLiteral("По наименованию"), QStringLiteral("По части адреса")});
    FrFilter->SetFilterFields({QStringLiteral("npp"), QStringLiteral("name"), QStringLiteral("addr")});
    FrFilter->SetFilterKinds({QStringLiteral("other"), QStringLiteral("other"), QStringLiteral("other")});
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
    const bool autoRefresh = FrGrid->AutoRefresh;
    FrGrid->AutoRefresh = false;
    FrGrid->SetWherePart(0, QStringLiteral(" and l.nppprev||'-'||l.nppprev2=(select l2.nppprev||'-'||l2.nppprev2 "
                                           "from %1 l2 where l2.npp=%2)")
                                .arg(m_sourceTable, code));
    if (CBShowOnlyOMS->isChecked()) {
        FrGrid->SetWherePart(1, Mode == 1 ? QStringLiteral(" and ((l.nppprev2 in (0,27)) or coalesce(l.fomc,0)=1)")
                                          : QStringLiteral(" and ((l.nppprev2 in (0,27)) or coalesce(l.foms,0)=1)"));
        CBShowOnlyOMS->setStyleSheet(QStringLiteral("color: red"));
    } else {
        FrGrid->SetWherePart(1, QString());
        CBShowOnlyOMS->setStyleSheet(QString());
    }
    bool parentOk = false;
    const int parent = m_lpu->nppprev.toInt(&parentOk);
    if (parentOk && parent != 0)
        setWindowTitle(QStringLiteral("Справочник ЛПУ.  ") +
                       QueryValue(QStringLiteral("select name from lpu where npp=%1").arg(parent)));
    else
        setWindowTitle(QStringLiteral("Справочник ЛПУ.  Все территории"));
    FrGrid->AutoRefresh = autoRefresh;
    // One query for the whole change, positioned on the current institution.
    FrGrid->ComposeStatement(false);
    FrGrid->OpenAt({code});
}

QString TFormLpu::QueryValue(const QString &statement)
{
    TClassConnectionBase *connection = FrGrid->ExecConnection();
    if (!connection)
        return QString();
    QString value;
    bool ok = false;
    try {
        ok = connection->Execute(statement);
        if (ok && connection->DataSet() && connection->DataSet()->Active() && !connection->DataSet()->IsEmpty())
            value = connection->GetFieldValue(0).toString();
    } catch (const std::exception &e) {
        connection->Errors().Add(ExceptionText(e));
        ok = false;
    }
    if (!ok) {
        ShowFormError(QStringLiteral("Произошла ошибка при выполнении запроса!\r\n") + connection->Errors().GetText());
        return QString();
    }
    return value;
}

QString TFormLpu::FindFirst(const QString &column, const QString &text)
{
    if (!Codec::Representable("CP1251", text)) {
        ShowFormError(TFrameFilterGrid::UnrepresentableText());
        return QString();
    }
    return QueryValue(QStringLiteral("select min(l.npp) from lpu l where upper(l.%1) like %2")
                          .arg(column, FilterCondition::LikePattern(text.split(QLatin1Char(' ')), true, true)));
}

void TFormLpu::FrFilterActRefreshFilterExecute()
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString text = FrFilter->EditFind->text().trimmed().replace(blanks, QStringLiteral(" ")).toUpper();
    const int index = FrFilter->CBFind->currentIndex();
    const QString field = FrFilter->FilterFields.value(index < 0 ? 0 : index);
    if (field == QStringLiteral("npp")) {
        text.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        if (!text.isEmpty())
            m_lpu->Load(text);
    } else if (!text.isEmpty()) {
        const QString column = field == QStringLiteral("addr")
                                   ? (Mode == 1 ? QStringLiteral("adress") : QStringLiteral("addr"))
                                   : QStringLiteral("name");
        const QString found = FindFirst(column, text);
        if (found.isEmpty())
            m_lpu->Clear();
        else
            m_lpu->Load(found);
    }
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
    const int parent = m_lpu->nppprev.toInt(&ok);
    if (!ok || parent == 0)
        return;
    m_lpu->Load(parent);
    ShowLevel();
    FrGrid->FrameGrid->setFocus();
}

void TFormLpu::ActionOkExecute()
{
    if (!FrGrid->HasData())
        return;
    m_lpu->Load(FrGrid->FieldByName(QStringLiteral("npp")).AsString());
    if (m_lpu->IsEmpty())
        return;
    const QString code = CurrentCode();
    const QString children = QueryValue(QStringLiteral("select count(*) from lpu where nppprev=%1").arg(code));
    if (children == QStringLiteral("0")) {
        if (OnlyFundHolders && !m_lpu->master) {
            ShowFormError(QStringLiteral("Можно выбрать только ЛПУ-фондодержателя!"));
        } else {
            FrButtonOper->SelectedIndex = -1;
            SetModalResult(mrOk);
            return;
        }
    } else if (!children.isEmpty()) {
        m_lpu->Load(QueryValue(QStringLiteral("select min(npp) from lpu where nppprev=%1").arg(code)));
        ShowLevel();
    }
    FrGrid->FrameGrid->setFocus();
}

void TFormLpu::CBShowOnlyOMSClick()
{
    if (m_configured && !FrGrid->BaseSQL().isEmpty())
        ShowLevel();
}
