/*
 * Puts up the program's modal boxes and its file, text and list prompts through Qt Widgets. Each
 * box or dialog is parented to the window that Owner picks: the active modal dialog first, then
 * the active window, then the main window registered through SetMainWindow. Message boxes and list
 * boxes both go through RunBox, which adds the buttons in the fixed order of kButtons and maps the
 * clicked button back to a modal result. A filter given in the bar-separated form is turned into
 * Qt's form before any file dialog opens.
 */
#include "ui/framework/WidgetsUiUnit.h"

#include "foundation/ClassBaseOneUnit.h"
#include "foundation/ProgramFolderUnit.h"
#include "ui/framework/forms/FormInfoViewUnit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// One button flag, the result returned when it is pressed, its caption, and the role Qt uses to
// place it in the button row.
struct TButtonDef {
    TMsgDlgBtn button;
    TModalResult result;
    const char *caption;
    QDialogButtonBox::ButtonRole role;
};

// The buttons are added in this order, so the default button is the first flag found here:
// mbYes|mbNo makes Yes the default.
const TButtonDef kButtons[] = {
    {mbYes, mrYes, "Да", QDialogButtonBox::YesRole},
    {mbNo, mrNo, "Нет", QDialogButtonBox::NoRole},
    {mbOK, mrOk, "OK", QDialogButtonBox::AcceptRole},
    {mbCancel, mrCancel, "Отмена", QDialogButtonBox::RejectRole},
    {mbAbort, mrAbort, "Прервать", QDialogButtonBox::RejectRole},
    {mbRetry, mrRetry, "Повторить", QDialogButtonBox::AcceptRole},
    {mbIgnore, mrIgnore, "Пропустить", QDialogButtonBox::AcceptRole},
    {mbAll, mrAll, "Все", QDialogButtonBox::YesRole},
    {mbNoToAll, mrNoToAll, "Нет для всех", QDialogButtonBox::NoRole},
    {mbYesToAll, mrYesToAll, "Да для всех", QDialogButtonBox::YesRole},
};

// Used only when the caller passes an empty title.
QString DefaultTitle(TMsgDlgType kind)
{
    switch (kind) {
    case mtWarning:
        return QStringLiteral("Предупреждение");
    case mtError:
        return QStringLiteral("Ошибка");
    case mtInformation:
        return QStringLiteral("Информация");
    case mtConfirmation:
        return QStringLiteral("Подтверждение");
    default:
        // A plain message speaks for the program: its name, never the
        // name of the executable file the toolkit would fall back on.
        return ProgramName();
    }
}

QMessageBox::Icon IconOf(TMsgDlgType kind)
{
    switch (kind) {
    case mtWarning:
        return QMessageBox::Warning;
    case mtError:
        return QMessageBox::Critical;
    case mtInformation:
        return QMessageBox::Information;
    case mtConfirmation:
        return QMessageBox::Question;
    default:
        return QMessageBox::NoIcon;
    }
}

// A guarded pointer, so it reads as null once the registered window is deleted and Owner never
// hands out a dangling parent.
QPointer<QWidget> g_mainWindow;

// Boxes are centred on the window the user works in: the open modal dialog,
// else the active window, else the main window when the program is not in
// front.
QWidget *Owner()
{
    if (QWidget *w = QApplication::activeModalWidget())
        return w;
    if (QWidget *w = QApplication::activeWindow())
        return w;
    if (g_mainWindow && g_mainWindow->isVisible())
        return g_mainWindow;
    // Last resort is the first visible QMainWindow among the top-level windows; a null result
    // shows the box without a parent.
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops)
        if (w->isVisible() && qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}

// The extension of the first mask of the chosen filter ("*.xlsx" -> "xlsx").
QString SuffixOf(const QString &qtFilter)
{
    // Built once and reused. "Excel (*.xls *.xlsx)" yields "xls", while "Все файлы (*.*)" yields
    // an empty suffix because "*" is outside the character class.
    static const QRegularExpression mask(QStringLiteral("\\*\\.([A-Za-z0-9_]+)"));
    const QRegularExpressionMatch m = mask.match(qtFilter);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Lays the buttons of a box out in the order the user knows and returns
// the result of the one pressed.
int RunBox(QMessageBox &box, TMsgDlgButtons buttons, QComboBox *combo)
{
    QHash<QAbstractButton *, int> results;
    QAbstractButton *first = nullptr;
    for (const TButtonDef &def : kButtons) {
        if (!(buttons & def.button))
            continue;
        QPushButton *b = box.addButton(QString::fromUtf8(def.caption), static_cast<QMessageBox::ButtonRole>(def.role));
        results.insert(b, def.result);
        if (!first)
            first = b;
        // Cancel always becomes the escape button; No does so only when Cancel is absent, so with
        // both present Esc still gives mrCancel.
        if (def.button == mbCancel || (def.button == mbNo && !(buttons & mbCancel)))
            box.setEscapeButton(b);
    }
    // No known flag was set, so a lone OK is added that returns mrOk.
    if (results.isEmpty()) {
        QPushButton *b = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        results.insert(b, mrOk);
        first = b;
    }
    if (first)
        box.setDefaultButton(qobject_cast<QPushButton *>(first));
    if (combo) {
        // The list goes between the text and the buttons.
        auto *grid = qobject_cast<QGridLayout *>(box.layout());
        auto *buttonBox = box.findChild<QDialogButtonBox *>();
        // at stays -1 when the box has no grid layout or no button box; the list then goes into a
        // new bottom row spanning every column.
        const int at = grid && buttonBox ? grid->indexOf(buttonBox) : -1;
        if (at >= 0) {
            int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
            grid->getItemPosition(at, &row, &column, &rowSpan, &columnSpan);
            grid->removeWidget(buttonBox);
            // The list takes the button box's row, and the button box moves one row lower with its
            // old spans.
            grid->addWidget(combo, row, column, 1, columnSpan);
            grid->addWidget(buttonBox, row + 1, column, rowSpan, columnSpan);
        } else if (grid) {
            grid->addWidget(combo, grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    box.exec();
    // A button missing from the map, or no clicked button at all, counts as mrCancel.
    return results.value(box.clickedButton(), mrCancel);
}

} // namespace

void TWidgetsUi::SetMainWindow(QWidget *window)
{
    g_mainWindow = window;
}

QWidget *TWidgetsUi::MainWindow()
{
    return g_mainWindow;
}

void TWidgetsUi::ShowException(const QString &exceptionClass, const QString &text)
{
    Q_UNUSED(exceptionClass);
    // exceptionClass is ignored; the box always carries this fixed English title and a single OK
    // button.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Application Error"), text, QMessageBox::NoButton, Owner());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

int TWidgetsUi::MessageDialog(const QString &text, const QString &title, TMsgDlgButtons buttons, TMsgDlgType kind)
{
    QMessageBox box(IconOf(kind), title.isEmpty() ? DefaultTitle(kind) : title, text, QMessageBox::NoButton, Owner());
    return RunBox(box, buttons, nullptr);
}

int TWidgetsUi::ChooseFromList(const QString &text, const QString &title, const QStringList &choices, int &index,
                               TMsgDlgButtons buttons, TMsgDlgType kind)
{
    QMessageBox box(IconOf(kind), title.isEmpty() ? DefaultTitle(kind) : title, text, QMessageBox::NoButton, Owner());
    auto *combo = new QComboBox(&box);
    combo->addItems(choices);
    // An empty list leaves no entry selected, so index comes back as -1.
    combo->setCurrentIndex(choices.isEmpty() ? -1 : 0);
    const int result = RunBox(box, buttons, combo);
    // The list is a child of box and lives until the function returns, so its index can be read
    // after exec; it is reported whatever button was pressed.
    index = combo->currentIndex();
    return result;
}

QString TWidgetsUi::ToQtFilter(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    // Names and masks alternate, and an unpaired trailing part is dropped:
    // "Excel|*.xls;*.xlsx|All|*.*" becomes "Excel (*.xls *.xlsx);;All (*.*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString masks = parts[i + 1];
        masks.replace(QLatin1Char(';'), QLatin1Char(' '));
        out.append(parts[i] + QStringLiteral(" (") + masks + QLatin1Char(')'));
    }
    return out.join(QStringLiteral(";;"));
}

QString TWidgetsUi::AskFile(const TFileDialogRequest &request)
{
    const QString filter = ToQtFilter(request.filter);
    switch (request.kind) {
    case TFileDialogRequest::Folder:
        return QFileDialog::getExistingDirectory(Owner(), request.title, request.folder);
    case TFileDialogRequest::SaveFile: {
        // With no folder the file name alone is the starting path.
        const QString start =
            request.folder.isEmpty() ? request.fileName : request.folder + QLatin1Char('/') + request.fileName;
        QFileDialog dialog(Owner(), request.title, start, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        // The caller asks about replacing an existing file itself.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // A name typed without extension gets the one of the chosen filter.
        dialog.setDefaultSuffix(SuffixOf(filter));
        // Keeps the default suffix in step with the filter the user picks while the dialog is
        // open.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                         [&dialog](const QString &chosen) { dialog.setDefaultSuffix(SuffixOf(chosen)); });
        // Cancelling, or accepting with nothing selected, returns an empty string.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
    case TFileDialogRequest::OpenFile:
    default: {
        // With no file name the dialog starts in the folder itself.
        const QString start =
            request.fileName.isEmpty() ? request.folder : request.folder + QLatin1Char('/') + request.fileName;
        return QFileDialog::getOpenFileName(Owner(), request.title, start, filter);
    }
    }
}

bool TWidgetsUi::InputQuery(const QString &title, const QString &prompt, QString &value)
{
    bool ok = false;
    // value is also the initial text, and it is overwritten only when the user confirms.
    const QString text = QInputDialog::getText(Owner(), title, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = text;
    return ok;
}

void TWidgetsUi::Beep()
{
    QApplication::beep();
}

void TWidgetsUi::ProcessEvents()
{
    QApplication::processEvents();
}

std::unique_ptr<IInfoView> TWidgetsUi::CreateInfoView()
{
    return MakeObject<TFormInfoView>();
}
