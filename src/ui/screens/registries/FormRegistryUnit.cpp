#include "ui/screens/registries/FormRegistryUnit.h"

#include "domain/ClassLpuUnit.h"
#include "domain/RegistryChangesUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassParamUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

namespace {

TClassParam *g_settings = nullptr;

const QString kFormsSection = QStringLiteral("Forms");

} // namespace

TFormRegistry::TFormRegistry(QWidget *parent) : TFormGridView(parent), m_lpu(MakeObject<TClassLpu>())
{
    SetVersion(QStringLiteral("TFormRegistry"), QStringLiteral("1.0.0.1"), QStringLiteral("14.12.2026"));
    m_lpu->SetQueryIndex(1);

    PanelToolEx = new QFrame(this);
    PanelToolEx->setObjectName(QStringLiteral("PanelToolEx"));
    auto *toolRow = new QHBoxLayout(PanelToolEx);
    toolRow->setContentsMargins(0, 0, 0, 0);
    TE_PanelModify = new QFrame(PanelToolEx);
    TE_PanelModify->setObjectName(QStringLiteral("TE_PanelModify"));
    auto *modifyRow = new QHBoxLayout(TE_PanelModify);
    modifyRow->setContentsMargins(2, 0, 2, 0);
    toolRow->addWidget(TE_PanelModify);
    toolRow->addStretch(1);

    auto newAction = [this](const char *name, const QString &caption, Qt::Key key) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    ActionAdd = newAction("ActionAdd", QStringLiteral("Добавить(F2)"), Qt::Key_F2);
    ActionEdit = newAction("ActionEdit", QStringLiteral("Изменить(F4)"), Qt::Key_F4);
    ActionDel = newAction("ActionDel", QStringLiteral("Удалить(F3)"), Qt::Key_F3);
    connect(ActionAdd, &QAction::triggered, this, [this] { ActionModifyExecute(0); });
    connect(ActionEdit, &QAction::triggered, this, [this] { ActionModifyExecute(1); });
    connect(ActionDel, &QAction::triggered, this, [this] { ActionDelExecute(); });

    auto addButton = [&](const char *name, QAction *action) {
        auto *button = new QPushButton(action->text(), TE_PanelModify);
        button->setObjectName(QLatin1String(name));
        // Tab walks the filter and the list only; the keys reach the buttons.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
        modifyRow->addWidget(button);
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        return button;
    };
    TE_BBAdd = addButton("TE_BBAdd", ActionAdd);
    TE_BBEdit = addButton("TE_BBEdit", ActionEdit);
    TE_BBDel = addButton("TE_BBDel", ActionDel);
    PanelToolEx->adjustSize();
    FrGrid->AddToolPanel(PanelToolEx);
    FrGrid->SetToolPanelFirst(false);
}

TFormRegistry::~TFormRegistry()
{
    SaveWidths();
}

void TFormRegistry::SetSettings(TClassParam *settings)
{
    g_settings = settings;
}

TClassParam *TFormRegistry::Settings()
{
    return g_settings;
}

void TFormRegistry::SetData(TComponent *component)
{
    TFormGridView::SetData(component);
    m_lpu->SetConnection(component);
}

void TFormRegistry::SetCanAdd(bool allowed)
{
    CanAdd = allowed;
    ActionAdd->setEnabled(allowed);
    TE_BBAdd->setEnabled(allowed);
}

void TFormRegistry::SetCanEdit(bool allowed)
{
    CanEdit = allowed;
    ActionEdit->setEnabled(allowed);
    TE_BBEdit->setEnabled(allowed);
}

void TFormRegistry::SetCanDelete(bool allowed)
{
    CanDelete = allowed;
    ActionDel->setEnabled(allowed);
    TE_BBDel->setEnabled(allowed);
}

void TFormRegistry::SetAllOperations(bool allowed)
{
    SetCanAdd(allowed);
    SetCanEdit(allowed);
    SetCanDelete(allowed);
    TE_PanelModify->setVisible(allowed);
}

TFormRegistry::TChangedElsewhere TFormRegistry::AskChangedElsewhere(bool stored, const QString &caption,
                                                                    const QString &goneText)
{
    if (!stored) {
        TClassCFDialog::ShowErrorBox(RegistryChanges::ChangedElsewhereText() + QStringLiteral("\r\n\r\n") + goneText,
                                     QStringLiteral("Ошибка"));
        return TChangedElsewhere::Gone;
    }
    const QString question =
        RegistryChanges::ChangedElsewhereText() + QStringLiteral("\r\n\r\nСохранено там: ") + caption +
        QStringLiteral("\r\n\r\nДа - оставить в окне ваши значения, чтобы сохранить их поверх сохранённых там;\r\n"
                       "Нет - показать в окне значения, сохранённые там.");
    const int answer =
        TClassCFDialog::MessageDialog(question, QStringLiteral("Запись изменена"), mbYes | mbNo, mtWarning);
    return answer == mrYes ? TChangedElsewhere::KeepMine : TChangedElsewhere::ShowStored;
}

bool TFormRegistry::RequireLpu()
{
    if (!m_lpu->IsEmpty())
        return true;
    TClassCFDialog::MessageDialog(QStringLiteral("Не выбрано ЛПУ!!!"), QString(), mbOK, mtCustom);
    // Closing inside the show event would leave the modal loop running.
    QTimer::singleShot(0, this, [this] { SetModalResult(mrCancel); });
    return false;
}

void TFormRegistry::SetColumnsWithWidths(const QStringList &fields, const QStringList &titles,
                                         const QList<int> &defaults, const QString &setting)
{
    m_columns = fields;
    m_widthsSetting = setting;
    QList<int> widths = defaults;
    if (g_settings && !setting.isEmpty()) {
        const QStringList stored = g_settings->ReadParam(kFormsSection, setting).split(QLatin1Char(','));
        QList<int> read;
        for (const QString &text : stored) {
            bool ok = false;
            const int width = text.trimmed().toInt(&ok);
            if (!ok || width < 0)
                break;
            read.append(width);
        }
        // A column added or dropped since they were stored makes them useless.
        if (read.size() == fields.size())
            widths = read;
    }
    FrGrid->SetColumns(fields);
    FrGrid->SetTitles(titles);
    FrGrid->SetWidths(widths);
}

void TFormRegistry::SaveWidths()
{
    if (!g_settings || m_widthsSetting.isEmpty() || m_columns.isEmpty())
        return;
    const QList<int> widths = FrGrid->GetColumnWidths(m_columns);
    if (widths.size() != m_columns.size())
        return;
    QStringList texts;
    for (const int width : widths)
        texts << QString::number(width);
    g_settings->WriteParam(kFormsSection, m_widthsSetting, texts.join(QLatin1Char(',')));
}
