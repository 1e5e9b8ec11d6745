/*
 * Implements the pieces both merge windows share, each built on the form given to the constructor:
 * widgets take the form as parent and handlers connect in its context, so they go with it.
 * MakeFileRow remembers the path field that OpenArchive later fills or clears, so it must run
 * before OpenArchive. Messages go through TClassCFDialog, and the progress and log windows come
 * from Ui().CreateInfoView().
 */
#include "ui/screens/merges/MergeWindowPartUnit.h"

#include "exchange/MergeLoadBaseUnit.h"
#include "foundation/CFUnit.h"
#include "foundation/UiSeamUnit.h"
#include "ui/framework/forms/FormBaseUnit.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// The buttons of a merge window never take Enter: it belongs to the lists.
QPushButton *MakeButton(QWidget *parent, const QString &text, const QString &name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

} // namespace

TMergeWindowPart::TMergeWindowPart(TFormBase &form) : m_form(form) {}

QHBoxLayout *TMergeWindowPart::MakeFileRow(QLabel *&label, QLineEdit *&edit, QPushButton *&button,
                                           const std::function<void()> &choose)
{
    auto *row = new QHBoxLayout;
    label = new QLabel(QStringLiteral("Файл для слияния"), &m_form);
    label->setObjectName(QStringLiteral("LabelFile"));
    edit = new QLineEdit(&m_form);
    edit->setObjectName(QStringLiteral("EditFile"));
    edit->setReadOnly(true);
    // The read-only path field stays out of the Tab order and takes focus only by a click.
    edit->setFocusPolicy(Qt::ClickFocus);
    button = MakeButton(&m_form, QStringLiteral("Выбрать"), QStringLiteral("SBLoadXMLFile"));
    row->addWidget(label);
    row->addWidget(edit, 1);
    row->addWidget(button);
    // choose runs in the form's context, so the connection ends with the form.
    QObject::connect(button, &QPushButton::clicked, &m_form, choose);
    m_edit = edit;
    return row;
}

QHBoxLayout *TMergeWindowPart::MakeButtons(QWidget *leading, QPushButton *&start, QPushButton *&close,
                                           const std::function<void()> &onStart)
{
    auto *row = new QHBoxLayout;
    start = MakeButton(&m_form, QStringLiteral("Начать загрузку"), QStringLiteral("BitBtnStart"));
    close = MakeButton(&m_form, QStringLiteral("Закрыть (Esc)"), QStringLiteral("BitBtnClose"));
    row->addWidget(leading, 1);
    row->addWidget(start);
    row->addWidget(close);
    // Enabled here because the close button does nothing but trigger ActionClose.
    m_form.ActionClose->setEnabled(true);
    QObject::connect(start, &QPushButton::clicked, &m_form, onStart);
    QObject::connect(close, &QPushButton::clicked, m_form.ActionClose, &QAction::trigger);
    return row;
}

bool TMergeWindowPart::PrepareTables(TMergeLoadBase &merge)
{
    if (merge.PrepareTables())
        return true;
    // Errors holds the reason the merge gave for the failure.
    TClassCFDialog::ShowErrorBox(merge.Errors().GetText(), QStringLiteral("Ошибка"));
    // The window is still on its way up: it closes once it is shown.
    QTimer::singleShot(0, &m_form, [this] { m_form.SetModalResult(QDialog::Rejected); });
    return false;
}

QString TMergeWindowPart::AskArchive(const TMergeLoadBase &merge, const QString &npp)
{
    // The filter offers the kind's archives of this institution, e.g. for a kind prefix P and npp
    // 123 the files matching P_123_*.zip.
    return TClassCFDialog::AskOpenFile(QString(), QString(),
                                       QStringLiteral("ZIP|") + merge.File().Kind().prefix + QLatin1Char('_') + npp +
                                           QStringLiteral("_*.zip"));
}

bool TMergeWindowPart::OpenArchive(TMergeLoadBase &merge, const QString &path)
{
    std::unique_ptr<IInfoView> progress = Ui().CreateInfoView();
    progress->SetCaption(QStringLiteral("Информация"));
    progress->ToggleControlsVisible({QStringLiteral("PanelOK"), QStringLiteral("PanelClose")});
    progress->ShowInfo(false, false);
    const bool opened = merge.OpenArchive(path, progress.get());
    // The progress window is closed before the path is set or the warning is shown.
    progress.reset();
    if (opened) {
        m_edit->setText(path);
    } else {
        m_edit->clear();
        TClassCFDialog::ShowWarningBox(merge.Errors().GetText(), QStringLiteral("Ошибка открытия"));
    }
    return opened;
}

std::unique_ptr<IInfoView> TMergeWindowPart::CreateLog()
{
    std::unique_ptr<IInfoView> log = Ui().CreateInfoView();
    log->SetCaption(QStringLiteral("Информация"));
    // Widened to 500 only when the view is a widget; its height stays.
    if (auto *window = dynamic_cast<QWidget *>(log.get()))
        window->resize(500, window->height());
    // Toggling PanelOK and PanelClose here and PanelOK alone in ShowLog leaves only OK visible
    // once the log is finished.
    log->ToggleControlsVisible({QStringLiteral("PanelOK"), QStringLiteral("PanelClose")});
    return log;
}

void TMergeWindowPart::ShowLog(IInfoView &log)
{
    log.ToggleControlsVisible({QStringLiteral("PanelOK")});
    log.ShowInfo(true, true);
}
