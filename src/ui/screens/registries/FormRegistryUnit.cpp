/*
 * Gives the registry forms a shared base over the grid list form: a row of add, edit and delete
 * buttons bound to actions that call the derived form's handlers, permission flags that gate them,
 * and the institution the list belongs to. Column widths and the chosen filter are read from a
 * settings object shared by all forms while a derived form configures itself, and the destructor
 * writes them back. The remaining helpers serve the derived edit and delete paths: they check
 * permissions, save through a fresh connection, turn errors, warnings and edits made elsewhere
 * into dialogs, and reopen the grid afterwards.
 */
#include "ui/screens/registries/FormRegistryUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/RegistryChangesUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassParamUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

namespace {

// One settings object for every registry form, set by SetSettings; while it is null, nothing is
// read or written.
TClassParam *g_settings = nullptr;

const QString kFormsSection = QStringLiteral("Forms");
const QString kError = QStringLiteral("Ошибка");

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

    // The lambdas call the virtual handlers when an action is triggered, by which time the derived
    // form is complete, so its overrides run.
    const TRowActions actions =
        NewRowActions([this](int tag) { ActionModifyExecute(tag); }, [this] { ActionDelExecute(); });
    ActionAdd = actions.Add;
    ActionEdit = actions.Edit;
    ActionDel = actions.Del;

    auto addButton = [&](const char *name, QAction *action) {
        auto *button = new QPushButton(action->text(), TE_PanelModify);
        button->setObjectName(QLatin1String(name));
        // Tab walks the filter and the list only; the keys reach the buttons.
        button->setFocusPolicy(Qt::NoFocus);
        // Without autoDefault, Enter in the dialog does not press one of these buttons.
        button->setAutoDefault(false);
        modifyRow->addWidget(button);
        // A click triggers the action, so the button and the action's shortcut reach the same
        // handler.
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        return button;
    };
    TE_BBAdd = addButton("TE_BBAdd", ActionAdd);
    TE_BBEdit = addButton("TE_BBEdit", ActionEdit);
    TE_BBDel = addButton("TE_BBDel", ActionDel);
    PanelToolEx->adjustSize();
    FrGrid->View().AddToolPanel(PanelToolEx);
    FrGrid->View().SetToolPanelFirst(false);
}

TFormRegistry::~TFormRegistry()
{
    // Writes the widths and the filter choice back; both depend on names set during configuration,
    // and nothing is written for a form that never set them.
    SaveWidths();
    if (g_settings && !m_filterIndexSetting.isEmpty())
        g_settings->WriteParam(kFormsSection, m_filterIndexSetting, FrFilter->CBFind->currentIndex());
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
    // CanAdd is the flag MayModify checks; the action and the button are disabled along with it.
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
    // With nothing allowed, the button panel is hidden as well.
    TE_PanelModify->setVisible(allowed);
}

TFormRegistry::TChangedElsewhere TFormRegistry::AskChangedElsewhere(bool stored, const QString &caption,
                                                                    const QString &goneText)
{
    // A record not stored any more is reported as gone, with the caller's goneText added.
    if (!stored) {
        TClassCFDialog::ShowErrorBox(RegistryChanges::ChangedElsewhereText() + QStringLiteral("\r\n\r\n") + goneText,
                                     kError);
        return TChangedElsewhere::Gone;
    }
    const QString question =
        RegistryChanges::ChangedElsewhereText() + QStringLiteral("\r\n\r\nСохранено там: ") + caption +
        QStringLiteral("\r\n\r\nДа - оставить в окне ваши значения, чтобы сохранить их поверх сохранённых там;\r\n"
                       "Нет - показать в окне значения, сохранённые там.");
    const int answer =
        TClassCFDialog::MessageDialog(question, QStringLiteral("Запись изменена"), mbYes | mbNo, mtWarning);
    // Yes keeps the typed values; any other answer asks to show the stored ones.
    return answer == mrYes ? TChangedElsewhere::KeepMine : TChangedElsewhere::ShowStored;
}

bool TFormRegistry::Representable(const QList<QPair<QString, QString>> &texts)
{
    // An empty message means every text can be stored as typed.
    const QString unrepresentable = RegistryChanges::UnrepresentableMessage(texts);
    if (unrepresentable.isEmpty())
        return true;
    TClassCFDialog::ShowErrorBox(unrepresentable, kError);
    return false;
}

bool TFormRegistry::Valid(const TClassErrorItem &errors, const TClassErrorItem *warnings)
{
    // Any error stops the save. Warnings, when given and non-empty, let it go on only if the user
    // answers OK.
    if (errors.Count() > 0) {
        TClassCFDialog::ShowErrorBox(errors.GetText(), kError);
        return false;
    }
    return !warnings || warnings->Count() == 0 ||
           TClassCFDialog::ConfirmBox(warnings->GetText() + QStringLiteral("\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ?"),
                                      QStringLiteral("Выбор")) == mrOk;
}

TFormRegistry::TSaved TFormRegistry::SaveEntry(TComponent *component, const TEntrySave &save)
{
    // Each save opens its own connection through CreateFor.
    auto connection = TClassConnectionBase::CreateFor(component);
    TClassErrorItem errors;
    bool changedElsewhere = false;
    if (save(*connection, errors, &changedElsewhere))
        return TSaved::Saved;
    // A conflict with a change made elsewhere returns without a message, so the caller can handle
    // it; any other failure gets the duplicate-value message.
    if (changedElsewhere)
        return TSaved::ChangedElsewhere;
    TClassCFDialog::ShowErrorBox(
        QStringLiteral("Не удалось вставить\\изменить запись!!!\r\nВозможно есть дублирующее значение."), kError);
    return TSaved::Failed;
}

bool TFormRegistry::MayModify(int tag) const
{
    // Tag 1 is edit and needs a row; tag 0 is add; any other tag is refused.
    if (tag == 1)
        return CanEdit && FrGrid->HasData();
    return tag == 0 && CanAdd;
}

void TFormRegistry::ReopenAfterGone()
{
    // Commits the grid's connection before the list is reopened.
    FrGrid->ExecConnection()->Commit();
    FrGrid->OpenList(true);
}

void TFormRegistry::ReopenAfterEdit(const QStringList &savedKeys)
{
    // An empty key list means a cancelled dialog, so the list is only refreshed in place.
    if (savedKeys.isEmpty())
        FrGrid->OpenList(true);
    else
        FrGrid->OpenAt(savedKeys);
}

void TFormRegistry::KeepFilterIndex(const QString &setting)
{
    // The setting name is kept even without settings, because the destructor checks it before
    // writing.
    m_filterIndexSetting = setting;
    if (!g_settings)
        return;
    bool ok = false;
    const int index = g_settings->ReadParam(kFormsSection, setting).toInt(&ok);
    // A non-number, a negative, or an index past the last filter is ignored: a stored "3" with two
    // filters leaves the current choice.
    if (ok && index >= 0 && index < FrFilter->CBFind->count())
        FrFilter->CBFind->setCurrentIndex(index);
}

bool TFormRegistry::RequireLpu()
{
    if (!m_lpu->IsEmpty())
        return true;
    // Shown before the cancel, while the form is still opening.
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
        // Parsing stops at the first bad entry: "70,abc,70" reads only [70], and an empty setting
        // reads nothing, so both fall back to the defaults.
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
    FrGrid->View().SetWidths(widths);
}

void TFormRegistry::SaveWidths()
{
    if (!g_settings || m_widthsSetting.isEmpty() || m_columns.isEmpty())
        return;
    // A count different from the columns writes nothing, so a partial list never replaces the
    // stored one.
    const QList<int> widths = FrGrid->View().GetColumnWidths(m_columns);
    if (widths.size() != m_columns.size())
        return;
    QStringList texts;
    for (const int width : widths)
        texts << QString::number(width);
    // Stored as a comma list, such as "70,350,70,120,120", the same form SetColumnsWithWidths
    // reads.
    g_settings->WriteParam(kFormsSection, m_widthsSetting, texts.join(QLatin1Char(',')));
}
