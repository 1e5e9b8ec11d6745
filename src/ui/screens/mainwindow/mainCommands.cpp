// The main window's menu items: the registries, the applications, the
// exchange files, the service operations, the reports and the help.

#include "ui/screens/mainwindow/main.h"

#include "domain/SectorAddressImportUnit.h"
#include "exchange/AddressListReaderUnit.h"
#include "ui/screens/addresses/FormSectorAddrImportUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "database/dbf/ApolloDataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassMADeptUnit.h"
#include "domain/ClassMADoctorUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/lists/DatabaseOverviewUnit.h"
#include "exchange/ExchangeFileCheckUnit.h"
#include "exchange/UnitUploadSector.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/UiSeamUnit.h"
#include "service/ClassBackupUnit.h"
#include "service/ClassRefLoaderUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/list/FormGridViewUnit.h"
#include "ui/screens/addresses/FormSectorAddrBaseUnit.h"
#include "ui/screens/applications/FormMAApplUnit.h"
#include "ui/screens/merges/FormSectUnionUnit.h"
#include "ui/screens/registries/FormMADeptUnit.h"
#include "ui/screens/registries/FormMADoctorUnit.h"
#include "ui/screens/registries/FormSectorReestrUnit.h"
#include "ui/screens/reports/ReportDialogUnit.h"
#include "ui/screens/selectors/FrameSelectLpuUnit.h"
#include "ui/screens/service/FormBackupSettingsUnit.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>
#include <QWidget>

namespace {

// The setting that names the remote-help command of this workplace.
const QString kRemoteHelpSetting = QStringLiteral("RemoteHelp");

} // namespace

// Opens a fresh connection for the window's data component and hands it to the counting callback.
// It returns -1 when no connection could be made, so callers read any negative result as "stop
// quietly" while 0 stays a real count. Unlike MainConnection, it does not catch exceptions from
// CreateFor.
int TFormMain::CountOf(const std::function<int(TClassConnectionBase &)> &count)
{
    auto connection = TClassConnectionBase::CreateFor(GetData());
    if (!connection)
        return -1;
    return count(*connection);
}

// Returns true when an institution is chosen. Otherwise it shows the refusal and returns false, so
// each menu handler below can bail out with a single check.
bool TFormMain::RequireLpu()
{
    if (!Lpu().IsEmpty())
        return true;
    Refuse(QStringLiteral("Не выбрано ЛПУ!"));
    return false;
}

// --- the list of institutions with sectors --------------------------------------------------------

void TFormMain::ShowLpuList()
{
    // Both counts are taken before the list opens, and a negative count from either means the
    // connection failed, so nothing is shown. SectorCount is also called with an institution code
    // elsewhere, so here it is wrapped in a lambda, while ApplicationCount is passed directly.
    const int sectors = CountOf([](TClassConnectionBase &c) { return DatabaseOverview::SectorCount(c); });
    if (sectors < 0)
        return;
    const int applications = CountOf(DatabaseOverview::ApplicationCount);
    if (applications < 0)
        return;
    // The list is refused only when both counts are zero; a single sector or a single application
    // anywhere is enough to open it.
    if (sectors == 0 && applications == 0) {
        TClassCFDialog::MessageDialog(
            QStringLiteral("Не обнаружено ни одного введенного участка\r\nили заявления ни для одного ЛПУ"), QString(),
            mbOK, mtCustom);
        return;
    }
    auto form = MakeObject<TFormGridView>(this);
    form->SetData(GetData());
    form->SetFilterVisible(false);
    TFrameEhGrid4DS &grid = *form->FrGrid;
    grid.SetAutoRefresh(false);
    grid.SetStatement(DatabaseOverview::Institutions());
    // Columns, titles and widths are parallel lists of seven entries. They must keep the same
    // order and length, or titles and widths land on the wrong fields.
    grid.SetColumns({QStringLiteral("lpunpp"), QStringLiteral("namelpu"), QStringLiteral("cntsect"),
                     QStringLiteral("cntdoct"), QStringLiteral("cntdept"), QStringLiteral("cntaddr"),
                     QStringLiteral("cntappl")});
    grid.SetTitles({QStringLiteral("ЛПУ"), QStringLiteral("Наименование ЛПУ"), QStringLiteral("Участков"),
                    QStringLiteral("Врачей"), QStringLiteral("Подразделений"), QStringLiteral("Адресов"),
                    QStringLiteral("Заявлений")});
    grid.View().SetWidths({40, 350, 60, 50, 90, 50, 70});
    grid.SetKeyFields({QStringLiteral("lpunpp")});
    grid.SetOrderBy(DatabaseOverview::InstitutionsOrder());
    // The grid is handed the current institution's code as the key value for lpunpp, the key field
    // set just above. When no institution is chosen, no key is passed.
    if (!Lpu().IsEmpty())
        grid.SetSavedKeys({QString::number(Lpu().CodeAsInt())});
    // Cancel, or accepting an empty grid, leaves the current choice untouched.
    if (form->exec() != QDialog::Accepted || !grid.HasData())
        return;
    int code = 0;
    // Reading the selected row can throw. The error is shown and the current institution is kept.
    try {
        code = form->FieldByName(QStringLiteral("lpunpp")).AsInteger();
    } catch (const std::exception &e) {
        ShowFormError(ExceptionText(e));
        return;
    }
    // Picking the institution that is already chosen does nothing, so InstitutionChanged runs only
    // on a real change.
    if (!Lpu().IsEmpty() && code == Lpu().CodeAsInt())
        return;
    // The selector frame receives the new code first, and only then is the window told that the
    // institution changed.
    FrLpu->SetLpuCode(QString::number(code));
    InstitutionChanged();
}

// --- Операции -------------------------------------------------------------------------------------

void TFormMain::NApplClick()
{
    // This handler checks inline with its own wording instead of calling RequireLpu.
    if (Lpu().IsEmpty()) {
        Refuse(QStringLiteral("Необходимо выбрать ЛПУ!"));
        return;
    }
    const int lpuCode = Lpu().CodeAsInt();
    // Sectors are counted only for the chosen institution. A failed connection (negative) returns
    // silently, and zero refuses with a hint to open the sector list, because every new
    // application must belong to one of these sectors.
    const int sectors =
        CountOf([lpuCode](TClassConnectionBase &c) { return DatabaseOverview::SectorCount(c, lpuCode); });
    if (sectors < 0)
        return;
    if (sectors == 0) {
        Refuse(QStringLiteral("Не обнаружено ни одного участка для ЛПУ!\r\nКаждое новое заявление должно быть "
                              "отнесено\r\nк какому-либо из них. Для продолжения работы\r\nпросмотрите список "
                              "участков(F11) и внесите\r\nнеобходимые изменения."));
        return;
    }
    // RefreshAfterChange follows each screen in this file so the main window shows whatever was
    // edited there.
    RunApplications();
    RefreshAfterChange();
}

void TFormMain::NSectorReestrClick()
{
    if (!RequireLpu())
        return;
    auto form = MakeObject<TFormSectorReestr>(this);
    form->SetData(GetData());
    form->SetAllOperations(true);
    // The registry gets its own institution object, filled by Assign from the window's one,
    // together with the operator id.
    form->Lpu().Assign(&Lpu());
    form->OperatorText = Settings->OperatorId;
    form->exec();
    // After the registry closes, a selected sector's guid is replaced by what the form's
    // RenumberedGuid returns for it. When no sector is selected, this step is skipped.
    if (!Sector().guid.isEmpty())
        Sector().guid = form->RenumberedGuid(Sector().guid);
    // The form is destroyed only after its RenumberedGuid answer was taken, and before the main
    // lists are refreshed.
    form.reset();
    RefreshAfterChange();
}

void TFormMain::NDoctorReestrClick()
{
    if (!RequireLpu())
        return;
    TFormMADoctor::OpenDoctorRegistry(GetData(), Lpu(), QString(), true, this);
    RefreshAfterChange();
}

void TFormMain::NDeptReestrClick()
{
    if (!RequireLpu())
        return;
    TFormMADept::OpenDeptRegistry(GetData(), Lpu(), QString(), true, this);
    RefreshAfterChange();
}

void TFormMain::ExportClick(int kind)
{
    // The same entry as the batch program's: the archive support, the
    // institution and, for the fund's files, a fund holder are checked there.
    UnitUploadSector::ExportSectorsFromMenu(*Settings, &Lpu(), kind);
    // The refresh runs even when the export refused or failed inside, since ExportSectorsFromMenu
    // returns nothing to check.
    RefreshAfterChange();
}

void TFormMain::NLoadMergeClick()
{
    if (!RequireLpu())
        return;
    // RunMergeSectors reads Lpu().npp without checking, so the RequireLpu gate above must stay in
    // front of it.
    RunMergeSectors();
    RefreshAfterChange();
}

// --- Сервис -----------------------------------------------------------------------------------------

void TFormMain::NLoadRefClick()
{
    RunReferenceLoading();
    RefreshAfterChange();
}

void TFormMain::NBackupClick()
{
    RunBackup();
    RefreshAfterChange();
}

void TFormMain::NCleanUpClick()
{
    RunCleanUp();
    RefreshAfterChange();
}

void TFormMain::NCheckXsdClick()
{
    // The filter is pairs of "description|patterns" joined by '|', with the patterns split by ';'.
    // A cancelled dialog returns an empty name and nothing happens.
    const QString file = TClassCFDialog::AskOpenFile(
        QString(), QString(), QStringLiteral("Файлы обмена и архивы|*.xml;*.zip;*.rar|Все файлы|*.*"));
    if (file.isEmpty())
        return;
    TExchangeFileCheck check;
    // The check result only chooses the colour: every report line is navy when the file passed and
    // red when it did not. The lines are shown either way.
    const bool clean = check.Check(file);
    std::unique_ptr<IInfoView> view = Ui().CreateInfoView();
    view->SetCaption(QStringLiteral("Проверка файла обмена"));
    for (const QString &line : check.Lines())
        view->AddLine(line, 8, 0, clean ? Colors::clNavy : Colors::clRed);
    view->ShowInfo(true, true);
}

void TFormMain::NSettingsClick()
{
    RunSettingsDialog();
}

// --- Отчеты -----------------------------------------------------------------------------------------

void TFormMain::ReportClick(int number)
{
    if (Lpu().IsEmpty()) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Не выбрано ЛПУ для отчета!!!"), QStringLiteral("Ошибка"));
        return;
    }
    if (number == 1 && Sector().IsEmpty()) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Не выбран участок для отчета!!!"), QStringLiteral("Ошибка"));
        return;
    }
    RunReport(number);
    RefreshAfterChange();
}

// --- the screens of the items -----------------------------------------------------------------------

void TFormMain::RunApplications()
{
    TFormMAAppl::OpenForLpu(this, GetData(), &Lpu(), Settings.get());
}

void TFormMain::RunMergeSectors()
{
    // The window has checked that an institution is chosen.
    TFormSectUnion::Execute(this, GetData(), Lpu().npp);
}

void TFormMain::RunReferenceLoading()
{
    // Each service operation opens its own connection through MainConnection, which already
    // reports its failures, so a null result just returns.
    std::unique_ptr<TClassConnectionBase> main = MainConnection();
    if (!main)
        return;
    // The table object lives only while the loader runs, and the loader receives its address.
    TApolloDataSet dbfTable;
    TClassRefLoader loader(*Settings, *main, &dbfTable);
    loader.LoadReferences();
}

void TFormMain::RunBackup()
{
    std::unique_ptr<TClassConnectionBase> main = MainConnection();
    if (!main)
        return;
    TClassBackup backup(*Settings, *main);
    // CloseProgram does not close at once. singleShot(0) queues close() on the event loop, so the
    // window is closed only after RunFromMenu has returned, not while backup code is still running
    // on it.
    backup.CloseProgram = [this] { QTimer::singleShot(0, this, [this] { close(); }); };
    backup.RunFromMenu();
}

void TFormMain::RunCleanUp()
{
    std::unique_ptr<TClassConnectionBase> main = MainConnection();
    if (!main)
        return;
    TClassBackup backup(*Settings, *main);
    // CleanUp is told whether an institution is currently chosen.
    backup.CleanUp(!Lpu().IsEmpty());
}

void TFormMain::RunSettingsDialog()
{
    // The dialog receives a callback that reloads the address lists; when it is called is up to
    // the dialog.
    TFormBackupSettings::Execute(*Settings, [this] { RefreshAddressLists(); });
}

void TFormMain::RunReport(int number)
{
    RunReportDialog(this, GetData(), number, &Sector(), &Lpu(), *Settings);
}

void TFormMain::ShowApplicationsHelp()
{
    TFormMAAppl::ShowHelp();
}

void TFormMain::RemindBackup()
{
    std::unique_ptr<TClassConnectionBase> main = MainConnection();
    if (!main)
        return;
    TClassBackup backup(*Settings, *main);
    // Unlike RunBackup, the reminder gets both callbacks: an immediate refresh of the main lists
    // and the same deferred close.
    backup.RefreshLists = [this] { RefreshAfterChange(); };
    backup.CloseProgram = [this] { QTimer::singleShot(0, this, [this] { close(); }); };
    backup.BackupReminder();
}

void TFormMain::NImportAddressesClick()
{
    // The import needs both the current sector (guid, atp) and the institution code, so both are
    // checked before any file is asked for.
    if (!CheckLpuAndSector())
        return;
    TFileDialogRequest request;
    request.title = QStringLiteral("Загрузить адреса из файла");
    request.filter = QStringLiteral("Списки адресов (CSV, TXT, XLSX, ODS)|*.csv;*.txt;*.xlsx;*.ods|Все файлы|*.*");
    // The file is chosen before a connection is opened, so a cancelled dialog costs no connection.
    const QString file = Ui().AskFile(request);
    if (file.isEmpty())
        return;
    std::unique_ptr<TClassConnectionBase> connection = MainConnection();
    if (!connection)
        return;
    TAddressListReader reader;
    QList<TAddressListRow> rows;
    // The reader fills rows from the file. On failure only its error text is shown and nothing
    // reaches the import.
    if (!reader.Read(file, rows)) {
        Ui().MessageDialog(reader.Error(), QStringLiteral("Ошибка"), mbOK, mtError);
        return;
    }
    // The import keeps a raw pointer to the connection. Both are locals, and the connection is
    // declared earlier, so it is destroyed after the import and the preview that uses it.
    TSectorAddressImport import(connection.get());
    import.Guid = Sector().guid;
    import.LpuCode = Lpu().CodeAsInt();
    import.Atp = Sector().atp;
    import.OperatorId = Settings->OperatorId;
    // Prepare works on the rows read above and collects its errors. When it fails, the joined
    // error text is shown and no preview opens.
    if (!import.Prepare(rows)) {
        Ui().MessageDialog(import.Errors().GetText(), QStringLiteral("Ошибка"), mbOK, mtError);
        return;
    }
    TFormSectorAddrImport preview(this);
    preview.SetData(GetData());
    // The preview's header names the file, the format the reader detected and the sector caption.
    preview.SetImport(&import, QStringLiteral("Файл: ") + file + QStringLiteral(" (") + reader.Format() +
                                   QStringLiteral(")\r\nУчасток: ") + Sector().GetCaption(1));
    // The address lists are reloaded only when the preview closes with OK.
    if (preview.exec() == mrOk)
        RefreshAddressLists();
}

// Returns null in two cases: with no data component, without any message, and when CreateFor
// throws, after showing the error. Callers therefore only test for null.
std::unique_ptr<TClassConnectionBase> TFormMain::MainConnection()
{
    if (!GetData())
        return nullptr;
    try {
        return TClassConnectionBase::CreateFor(GetData());
    } catch (const std::exception &e) {
        ShowFormError(ExceptionText(e));
        return nullptr;
    }
}

// --- Помощь -----------------------------------------------------------------------------------------

void TFormMain::NHelpClick()
{
    std::unique_ptr<IInfoView> view = Ui().CreateInfoView();
    view->SetCaption(QStringLiteral("Информация"));
    // When the view is a widget, it is enlarged by 200×150 pixels for the long help text;
    // otherwise its size is left as is.
    if (auto *window = dynamic_cast<QWidget *>(view.get()))
        window->resize(window->width() + 200, window->height() + 150);
    const TFontStyles bold = fsBold;
    // There are three line styles. Headings are 10 pt bold navy, body lines are 8 pt in the view's
    // default colour, and warnings are 10 pt plain maroon, where 0 in the style argument means no
    // style flags.
    auto heading = [&view, bold](const QString &text) { view->AddLine(text, 10, bold, Colors::clNavy); };
    auto line = [&view](const QString &text) { view->AddLine(text, 8); };
    auto warning = [&view](const QString &text) { view->AddLine(text, 10, 0, Colors::clMaroon); };

    // Empty lines serve as spacers between the sections.
    line(QString());
    heading(QStringLiteral("Последовательность работы с программой:"));
    line(QStringLiteral("1) Выбрать ЛПУ для которого вносятся участки (кнопка с книжкой напротив строки с ЛПУ)"));
    line(QStringLiteral("2) Внести список подразделений ЛПУ (меню \"Операции -> Реестр подразделений ЛПУ\"). Если "
                        "состав подразделений неизвестен, создайте одну запись с кодом \"1\" и наименованием "
                        "\"Основное подразделение\"."));
    line(QStringLiteral("3) Внести участковых врачей в реестр (меню \"Операции -> Реестр врачей\")."));
    line(QStringLiteral("4) Внести участки ЛПУ: клавиша F11, кнопка напротив строки с участком или меню "
                        "\"Операции -> Реестр участков\" (форма \"Реестр участков ЛПУ\")."));
    line(QStringLiteral("5) Выбрать участок и внести его адреса в главном окне:"));
    line(QStringLiteral("     закладка \"Все адреса\" - диапазоны домов, а также улицы и населенные пункты "
                        "целиком (номер дома 0);"));
    line(QStringLiteral("     закладки \"Улицы\" и \"Поселки\" - улицы и населенные пункты целиком."));
    line(QStringLiteral("6) Сформировать файл для ФОМС: меню \"Операции -> В ФОМС: Выгрузить для отправки ВСЕ "
                        "данные по участкам\". В этом режиме в ФОМС передаются и списки адресов участков на "
                        "бумаге, заверенные, по отчету \"Список адресов на участке\"."));
    line(QStringLiteral("7) Если изменились только врачи и подразделения участков: меню \"Операции -> В ФОМС: "
                        "Выгрузить только обновления по врачам\\подр-ям\"; бумажные списки для этого не нужны."));
    line(QStringLiteral("8) Отправить файл в ФОМС программой обмена файлами, которую предоставляет ФОМС."));
    heading(QStringLiteral("Примечание:"));
    line(QStringLiteral("Адреса можно вносить на нескольких рабочих местах, каждое со своей базой данных; перед "
                        "отправкой их объединяют в одной базе файлами слияния (меню \"Операции\")."));
    warning(QStringLiteral("Выгружать файл в ФОМС можно только с рабочего места, имеющего полный состав участков и "
                           "адресов!!!"));
    warning(QStringLiteral("После отправки файла в ФОМС просматривайте файлы-ответы, содержащие протокол обработки. "
                           "Некоторые файлы могут быть отбракованы при приеме, что будет указано в протоколе, "
                           "включая причину отказа."));
    line(QString());
    heading(QStringLiteral("Получение данных из других источников:"));
    line(QStringLiteral("Данные об участках, которые уже есть в ФОМС, можно загрузить в программу по согласованию "
                        "с отделом информационных технологий ФОМС."));
    view->ShowInfo(true, true);
}

void TFormMain::NHelpApplClick()
{
    ShowApplicationsHelp();
}

void TFormMain::NRemoteClick()
{
    // No remote-help program comes with the program: the workplace names
    // the one it uses in its settings.
    const QString command = Settings->ReadParam(kRemoteHelpSetting).trimmed();
    // An empty or all-blank setting produces an error naming the parameter in upper case, its
    // [LOCAL] section and the settings file path.
    if (command.isEmpty()) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Не задана программа удаленного управления:\r\nпараметр ") +
                                         kRemoteHelpSetting.toUpper() + QStringLiteral(" раздела [LOCAL] в файле\r\n") +
                                         Settings->SettingsFile,
                                     QStringLiteral("Ошибка"));
        return;
    }
    // splitCommand honours quotes. The first token is the program and the rest become its
    // arguments. If splitting yields nothing, the whole command text is taken as the program.
    QStringList arguments = QProcess::splitCommand(command);
    const QString program = arguments.isEmpty() ? command : arguments.takeFirst();
    // A path is taken from the program folder, a bare name from PATH.
    QString path;
    QString shown = program;
    // Only '/' marks a path here. For example, "tools/helper -x" resolves against
    // Settings->Folder, an absolute "/opt/helper" stays as it is, and "helper -x" is looked up in
    // PATH.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(QDir(Settings->Folder), program);
        shown = file.absoluteFilePath();
        // The resolved file must exist as a regular file and be executable. Otherwise path stays
        // empty and the error below shows the resolved absolute name.
        if (file.isFile() && file.isExecutable())
            path = shown;
    } else {
        path = QStandardPaths::findExecutable(program);
    }
    if (path.isEmpty()) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Не обнаружен файл :\r\n") + shown, QStringLiteral("Ошибка"));
        return;
    }
    // The program is started detached, with the program folder as its working directory, so it
    // runs on independently of this window. A start failure is reported with the resolved path.
    if (!QProcess::startDetached(path, arguments, Settings->Folder))
        TClassCFDialog::ShowErrorBox(QStringLiteral("Не удалось запустить программу:\r\n") + path,
                                     QStringLiteral("Ошибка"));
}

QStringList TFormMain::AboutLines()
{
    QString databaseVersion;
    QString server;
    // If no connection can be made, the database and server values stay empty, but all the lines
    // are still returned.
    if (auto connection = TClassConnectionBase::CreateFor(GetData())) {
        databaseVersion = DatabaseOverview::DatabaseVersion(*connection);
        // An attachment without a remote protocol is the embedded engine.
        QString version;
        QString protocol;
        // The server text is built only when the engine query succeeds. An empty protocol gives
        // "(встроенный)"; for example, protocol "TCPv4" gives "(сервер, TCPv4)".
        if (DatabaseOverview::EngineOfAttachment(*connection, version, protocol))
            server = QStringLiteral("Firebird. ") + version + QStringLiteral(" (") +
                     (protocol.isEmpty() ? QStringLiteral("встроенный") : QStringLiteral("сервер, ") + protocol) +
                     QStringLiteral(")");
    }
    // The path is split into a label line and a value line. The path must stay last, because
    // NAboutClick colours only the last line navy.
    return {QStringLiteral("Версия: ") + Settings->ExeVersion + QStringLiteral(" от ") + Settings->ExeBuildDate +
                QStringLiteral("."),
            QStringLiteral("Версия базы: ") + databaseVersion, QStringLiteral("Версия сервера: ") + server,
            QStringLiteral("Путь к приложению: "), Settings->ExeProgramFolder + Settings->ExeFileName};
}

void TFormMain::NAboutClick()
{
    const QStringList lines = AboutLines();
    std::unique_ptr<IInfoView> view = Ui().CreateInfoView();
    view->SetCaption(QStringLiteral("Программа \"") + Settings->ExeProductName + QStringLiteral("\""));
    if (auto *window = dynamic_cast<QWidget *>(view.get()))
        window->resize(window->width(), 165);
    for (int i = 0; i < lines.size(); ++i)
        view->AddLine(lines.at(i), 8, 0, i == lines.size() - 1 ? Colors::clNavy : Colors::clWindowText);
    view->ShowInfo(true, true);
}
