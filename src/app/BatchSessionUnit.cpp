/*
 * Runs one batch command against the database the program entry attaches, using the same domain
 * objects as the desktop menus and answering their dialogs in advance through TBatchUi's Agreed,
 * SaveFolder and OpenFiles. Execute records the UI's error count, dispatches on the command name,
 * and each command returns through Status, so an error box shown during an operation that reports
 * success still fails the run. The file check and the making of the server database are static:
 * they take the UI directly and run with no session. An exception escaping a command becomes one
 * line on standard error and a failure status.
 */
#include "app/BatchSessionUnit.h"

#include "app/BatchUiUnit.h"
#include "app/SchemaScriptsUnit.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/dbf/ApolloDataSetUnit.h"
#include "database/scripts/DatabaseBuilderUnit.h"
#include "domain/ClassLpuUnit.h"
#include "domain/ClassSectorUnit.h"
#include "domain/SectorAddressImportUnit.h"
#include "exchange/AddressListReaderUnit.h"
#include "exchange/ApplMergeUnit.h"
#include "exchange/ExchangeFileCheckUnit.h"
#include "exchange/SectorMergeUnit.h"
#include "exchange/UnitUploadSector.h"
#include "foundation/ClassErrorListUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ClockUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "foundation/UiSeamUnit.h"
#include "reports/ClassReportParamUnit.h"
#include "reports/ClassXLSUnit.h"
#include "reports/SectorReportsUnit.h"
#include "service/ClassBackupUnit.h"
#include "service/ClassRefLoaderUnit.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The questions of the operations the commands run, as the operations ask
// them: naming a command is agreeing to what it asks.
const QString kReplaceFile = QStringLiteral("Файл уже существует, заменить?");
// Both texts are matched against dialog texts as prefixes (TBatchUi::MessageDialog uses
// startsWith), so they must stay the exact opening of the operations' questions; if either side
// changes, the question goes unanswered and the run fails.
const QString kCleanUp = QStringLiteral("Будет выполнена оптимизация участков");

// Relative paths resolve against the process's current directory, and cleanPath drops "." and ".."
// parts: from /home/a, "out/../r.xlsx" gives /home/a/r.xlsx.
QString Absolute(const QString &path)
{
    return QDir::cleanPath(QDir::current().absoluteFilePath(path));
}

} // namespace

// The settings exist from construction, so MainSettings can hand them to the program entry before
// any database is attached.
TBatchSession::TBatchSession(TBatchUi &ui, const TBatchCommand &command)
    : m_ui(ui), m_command(command), m_settings(MakeObject<TClassMainSettings>())
{
}

TBatchSession::~TBatchSession() = default;

void TBatchSession::AttachDatabase(TComponent *database)
{
    m_database = database;
    // Start-up is over: what comes now is the command's own output.
    m_ui.QuietViews = false;
}

bool TBatchSession::NeedsProgramFolder(const TBatchCommand &command)
{
    // Every name but "check" needs the folder, so an unknown name also goes through start-up and
    // is rejected by Execute only afterwards.
    return command.Name != QLatin1String("check");
}

int TBatchSession::RunWithoutFolder(TBatchUi &ui, const TBatchCommand &command)
{
    bool clean = true;
    // Check runs before the && so that every file is checked after a failure too: with a bad file
    // a and a good file b, both reports are printed and the status is 1. No files at all gives
    // success.
    for (const QString &file : command.Arguments) {
        TExchangeFileCheck check;
        clean = check.Check(file) && clean;
        for (const QString &line : check.Lines())
            ui.Out(line);
    }
    return clean ? TBatchCommand::kSuccess : TBatchCommand::kFailure;
}

bool TBatchSession::RunsBeforeStartup(const TBatchCommand &command)
{
    return command.Name == QLatin1String("create-server-db");
}

int TBatchSession::RunBeforeStartup(TBatchUi &ui, const TBatchCommand &command)
{
    // No session exists yet, so this handler, not Execute's, turns exceptions into failure.
    try {
        if (command.Name == QLatin1String("create-server-db"))
            return CreateServerDatabase(ui);
    } catch (const std::exception &e) {
        ui.Err(ExceptionText(e));
        return TBatchCommand::kFailure;
    }
    // Reached only when RunsBeforeStartup accepts a name with no branch above.
    ui.Err(QStringLiteral("Неизвестная команда: ") + command.Name);
    return TBatchCommand::kWrongUsage;
}

int TBatchSession::CreateServerDatabase(TBatchUi &ui)
{
    // Fresh settings are built here because the command runs before any session owns them.
    const auto settings = MakeObject<TClassMainSettings>();
    const TClassDBParam &p = *settings->DBParam;
    if (!p.IsServer()) {
        ui.Err(QStringLiteral("В файле настроек не указан сервер базы данных:\n") + settings->SettingsFile +
               QStringLiteral("\nУкажите в разделе [DATABASE] параметры SERVER (имя или адрес сервера),\n"
                              "PATH (путь к базе данных или её псевдоним на сервере) и, если нужно, PORT."));
        return TBatchCommand::kFailure;
    }
    const QString problem = p.ServerSettingsProblem();
    if (!problem.isEmpty()) {
        ui.Err(problem);
        return TBatchCommand::kFailure;
    }
    const QString database = p.ConnectionString();
    // An existing database is refused, never overwritten, and gives exit status 1.
    if (DatabaseBuilder::Exists(database, p.UserName(), p.Password())) {
        ui.Err(QStringLiteral("База данных на сервере уже есть:\n") + database +
               QStringLiteral("\nОна не перезаписывается. Рабочие места подключаются к ней при запуске."));
        return TBatchCommand::kFailure;
    }
    ui.Out(QStringLiteral("Создание базы данных на сервере: ") + database);
    QString error;
    // The structure is built from all schema scripts and stamped with the program's version, which
    // is echoed on success.
    if (!DatabaseBuilder::Build(database, p.UserName(), p.Password(), SchemaScripts::All(), settings->ProgramVersion,
                                &error)) {
        ui.Err(QStringLiteral("Не удалось создать базу данных на сервере:\n") + database +
               QStringLiteral("\nСообщение сервера базы данных:\n") + error);
        return TBatchCommand::kFailure;
    }
    ui.Out(QStringLiteral("База данных создана. Версия структуры: ") + settings->ProgramVersion);
    return TBatchCommand::kSuccess;
}

int TBatchSession::Execute()
{
    // The snapshot leaves errors counted during start-up out of this command's status: Status
    // compares against it.
    m_errorsBefore = m_ui.ErrorCount();
    const QString &name = m_command.Name;
    try {
        if (name == QLatin1String("export"))
            return Export();
        if (name == QLatin1String("load-references"))
            return LoadReferences();
        if (name == QLatin1String("backup"))
            return Backup();
        if (name == QLatin1String("clean-up"))
            return CleanUp();
        if (name == QLatin1String("report"))
            return Report();
        if (name == QLatin1String("merge-sectors"))
            return MergeSectors();
        if (name == QLatin1String("merge-appl"))
            return MergeAppl();
        if (name == QLatin1String("import-addresses"))
            return ImportAddresses();
        // Reached only by names no branch above matched: "check" runs here, and anything else
        // falls through to the wrong-usage status.
        if (!NeedsProgramFolder(m_command))
            return RunWithoutFolder(m_ui, m_command);
    } catch (const std::exception &e) {
        m_ui.Err(ExceptionText(e));
        return TBatchCommand::kFailure;
    }
    m_ui.Err(QStringLiteral("Неизвестная команда: ") + name);
    return TBatchCommand::kWrongUsage;
}

int TBatchSession::Status(bool succeeded) const
{
    // For example, the operation returns true but a warning box raised ErrorCount from 3 to 4
    // during it: the result is kFailure.
    return succeeded && m_ui.ErrorCount() == m_errorsBefore ? TBatchCommand::kSuccess : TBatchCommand::kFailure;
}

int TBatchSession::Export()
{
    bool sectors = false;
    int kind = 0;
    // ExportKind turns --kind into the choice between the sector export and the application
    // export, and the export's kind number.
    TBatchCommand::ExportKind(m_command.Option(QStringLiteral("kind")), sectors, kind);
    const QString out = m_command.Option(QStringLiteral("out"));
    // Without --out the archive goes to the current directory.
    const QString folder = Absolute(out.isEmpty() ? QStringLiteral(".") : out);
    if (!QFileInfo(folder).isDir()) {
        m_ui.Err(QStringLiteral("Не найдена папка для выгрузки: ") + folder);
        return TBatchCommand::kFailure;
    }
    const QString code = m_command.Option(QStringLiteral("lpu"));
    auto lpu = MakeObject<TClassLpu>(m_database);
    if (!lpu->Load(code)) {
        m_ui.Err(QStringLiteral("Не найдено ЛПУ с кодом ") + code);
        return TBatchCommand::kFailure;
    }
    // The archive takes the name the desktop proposes, in the folder named.
    m_ui.SaveFolder = folder;
    // Agreeing to the replace question lets an existing archive of the same name be overwritten
    // without asking.
    m_ui.Agreed << kReplaceFile;
    const bool written = sectors ? UnitUploadSector::ExportSectorsFromMenu(*m_settings, lpu.get(), kind)
                                 : UnitUploadSector::ExportApplFromMenu(lpu.get(), kind);
    return Status(written);
}

int TBatchSession::LoadReferences()
{
    // Each of the loading commands wraps the attached database in a connection object of its own
    // for the operation's lifetime.
    std::unique_ptr<TClassConnectionBase> main = TClassConnectionBase::CreateFor(m_database);
    bool loaded = true;
    for (const QString &file : m_command.Arguments) {
        // A missing file is reported and skipped; the other files still load, but the run ends
        // failed.
        if (!QFileInfo(file).isFile()) {
            m_ui.Err(QStringLiteral("Не найден файл: ") + file);
            loaded = false;
            continue;
        }
        // The queue holds exactly this file, so the loader's open dialog gets it, and a second
        // open dialog finds the queue empty and counts as an unanswered error instead of taking
        // another file.
        m_ui.OpenFiles.clear();
        m_ui.OpenFiles.enqueue(file);
        TApolloDataSet dbfTable;
        TClassRefLoader loader(*m_settings, *main, &dbfTable);
        loaded = loader.LoadReferences() && loaded;
        m_ui.OpenFiles.clear();
    }
    return Status(loaded);
}

int TBatchSession::Backup()
{
    std::unique_ptr<TClassConnectionBase> main = TClassConnectionBase::CreateFor(m_database);
    TClassBackup backup(*m_settings, *main);
    QString errorText;
    backup.RunBackupRestore(errorText);
    // On failure the date of the last backup is left as it was.
    if (!errorText.isEmpty())
        return TBatchCommand::kFailure;
    // A scheduled backup counts as the one the desktop reminds of.
    m_settings->WriteParam(QStringLiteral("BackUpLast"), TClock::CurrentDate().toString(QStringLiteral("dd.MM.yyyy")));
    m_ui.Out(QStringLiteral("Резервирование БД выполнено: ") + backup.LastBackupFile());
    return Status(true);
}

int TBatchSession::CleanUp()
{
    std::unique_ptr<TClassConnectionBase> main = TClassConnectionBase::CreateFor(m_database);
    TClassBackup backup(*m_settings, *main);
    m_ui.Agreed << kCleanUp;
    // The clean-up covers the whole database: no institution to choose.
    backup.CleanUp(true);
    return Status(true);
}

int TBatchSession::Report()
{
    // The first argument "r1" selects the report on one sector; any other value, or none, selects
    // the report on the institution of --lpu.
    const bool r1 = m_command.Arguments.value(0) == QLatin1String("r1");
    const QString fileName = Absolute(m_command.Option(QStringLiteral("out")));
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        m_ui.Err(QStringLiteral("Не найдена указанная папка для отчета! ") + folder);
        return TBatchCommand::kFailure;
    }
    auto params = MakeObject<TClassReportParam>(m_database);
    if (r1) {
        // The sector's guid is upper-cased, so a lower-case guid on the command line finds it too.
        const QString guid = m_command.Option(QStringLiteral("sector")).toUpper();
        auto sector = MakeObject<TClassSector>(m_database);
        if (!sector->Load(guid)) {
            m_ui.Err(QStringLiteral("Не найден участок ") + guid);
            return TBatchCommand::kFailure;
        }
        params->SectGuid = sector->guid;
        params->Lpu().Assign(&sector->Lpu());
    } else {
        const QString code = m_command.Option(QStringLiteral("lpu"));
        auto lpu = MakeObject<TClassLpu>(m_database);
        if (!lpu->Load(code)) {
            m_ui.Err(QStringLiteral("Не найдено ЛПУ с кодом ") + code);
            return TBatchCommand::kFailure;
        }
        params->Lpu().Assign(lpu.get());
    }
    params->RepFileName = fileName;
    params->RepDir = folder;
    params->TemplateFile = m_settings->TemplatesFolder + QLatin1Char('/') + QLatin1String(kReportTemplateName);
    // No desktop to open the workbook on.
    TClassXLS::Opener() = [](const QString &) { return true; };
    QString problem;
    // The template and the output file are checked before anything is built, and the reason is
    // printed on failure.
    if (!CheckReportFiles(*params, &problem)) {
        m_ui.Err(problem);
        return TBatchCommand::kFailure;
    }
    const bool built = r1 ? BuildReportR1(*params) : BuildReportR2(*params);
    if (built)
        m_ui.Out(QStringLiteral("Отчет записан: ") + fileName);
    return Status(built);
}

std::unique_ptr<TClassLpu> TBatchSession::CommandLpu()
{
    const QString code = m_command.Option(QStringLiteral("lpu"));
    auto lpu = MakeObject<TClassLpu>(m_database);
    if (!lpu->Load(code)) {
        m_ui.Err(QStringLiteral("Не найдено ЛПУ с кодом ") + code);
        return nullptr;
    }
    return lpu;
}

int TBatchSession::MergeSectors()
{
    const std::unique_ptr<TClassLpu> lpu = CommandLpu();
    if (!lpu)
        return TBatchCommand::kFailure;
    const QString archive = Absolute(m_command.Arguments.first());
    std::unique_ptr<IInfoView> log = Ui().CreateInfoView();
    TSectorMerge merge(m_database, *lpu);
    // For example, --only "a, b,,c" splits into "a", " b" and "c" with the empty part skipped, and
    // the blanks removed give a, b and c.
    const QStringList only = m_command.Option(QStringLiteral("only"))
                                 .split(QLatin1Char(','), Qt::SkipEmptyParts)
                                 .replaceInStrings(QStringLiteral(" "), QString());
    // Each step runs only when the one before succeeded: a failed OpenArchive skips KeepOnly and
    // the load.
    bool loaded = merge.PrepareTables() && merge.OpenArchive(archive, log.get()) && merge.KeepOnly(only);
    // What --only could not choose is told before the load, which may find
    // nothing left to load.
    for (const QString &warning : merge.Warnings().Lines())
        m_ui.Err(warning);
    if (loaded) {
        loaded = merge.Load(*log);
        // Showing the log prints the line its window still holds.
        log->ShowInfo(true, true);
    }
    if (!loaded)
        ReportFailure(merge.Errors());
    // The tables are released on every path past their preparation, failures included.
    merge.ReleaseTables();
    return Status(loaded);
}

int TBatchSession::MergeAppl()
{
    const std::unique_ptr<TClassLpu> lpu = CommandLpu();
    if (!lpu)
        return TBatchCommand::kFailure;
    TApplMerge::TOptions options;
    const QString replace = m_command.Option(QStringLiteral("replace"));
    // Without --replace the options keep their defaults.
    if (!replace.isEmpty())
        TBatchCommand::ReplaceRules(replace, options.sameGuid, options.samePolicy, options.samePerson);
    const QString archive = Absolute(m_command.Arguments.first());
    std::unique_ptr<IInfoView> log = Ui().CreateInfoView();
    TApplMerge merge(m_database, *lpu);
    bool loaded = merge.PrepareTables() && merge.OpenArchive(archive, log.get());
    if (loaded) {
        const TApplMerge::TLoad result = merge.Load(options, *log);
        log->ShowInfo(true, true);
        // An archive with no applications of this institution is not a failure: a note is printed
        // and the status stays success.
        if (result == TApplMerge::TLoad::NoData)
            m_ui.Out(QStringLiteral("В файле нет заявлений ЛПУ с кодом ") + lpu->npp);
        // Only Failed counts as a failed load.
        loaded = result != TApplMerge::TLoad::Failed;
    }
    if (!loaded)
        ReportFailure(merge.Errors());
    merge.ReleaseTables();
    return Status(loaded);
}

void TBatchSession::ReportFailure(const TClassErrorItem &errors)
{
    // A load writes its failure into its window as well: once is enough.
    for (const QString &line : errors.Lines())
        if (!line.trimmed().isEmpty())
            m_ui.ErrOnce(line);
}

int TBatchSession::ImportAddresses()
{
    const QString guid = m_command.Option(QStringLiteral("sector")).toUpper();
    auto sector = MakeObject<TClassSector>(m_database);
    if (!sector->Load(guid)) {
        m_ui.Err(QStringLiteral("Не найден участок ") + guid);
        return TBatchCommand::kFailure;
    }
    const QString file = Absolute(m_command.Arguments.first());
    TAddressListReader reader;
    QList<TAddressListRow> rows;
    // The read fails as a whole, with the reader's reason on standard error, before the database
    // is touched.
    if (!reader.Read(file, rows)) {
        m_ui.Err(reader.Error());
        return TBatchCommand::kFailure;
    }
    std::unique_ptr<TClassConnectionBase> connection = TClassConnectionBase::CreateFor(m_database);
    TSectorAddressImport import(connection.get());
    import.Guid = sector->guid;
    import.LpuCode = sector->Lpu().CodeAsInt();
    import.Atp = sector->atp;
    if (!import.Prepare(rows)) {
        m_ui.Err(import.Errors().GetText().trimmed());
        return TBatchCommand::kFailure;
    }
    // Every row's outcome is printed before anything is decided, so a refused or dry run still
    // lists what it matched.
    for (const TSectorAddressImport::TItem &item : std::as_const(import.Items))
        m_ui.Out(item.Describe());
    const bool dryRun = m_command.Options.contains(QStringLiteral("dry-run"));
    const bool skip = m_command.Options.contains(QStringLiteral("skip-unmatched"));
    const int unmatched = import.UnmatchedCount();
    m_ui.Out(QStringLiteral("Строк в списке: ") + QString::number(import.Items.size()) +
             QStringLiteral(", сопоставлено: ") + QString::number(import.MatchedCount()) +
             QStringLiteral(", не сопоставлено: ") + QString::number(unmatched) +
             QStringLiteral(", домов к добавлению: ") + QString::number(import.HouseCount()));
    // This check comes before --dry-run's, so a dry run over a list with unmatched rows also
    // fails: with 10 rows, 8 matched and 2 unmatched and no --skip-unmatched, nothing is saved and
    // the status is 1.
    if (unmatched > 0 && !skip) {
        m_ui.Err(QStringLiteral("Ничего не сохранено: в списке есть несопоставленные строки (--skip-unmatched "
                                "вносит остальные)."));
        return TBatchCommand::kFailure;
    }
    if (dryRun) {
        m_ui.Out(QStringLiteral("Проверка без сохранения (--dry-run): ничего не сохранено."));
        return Status(true);
    }
    // Nobody to ask: an address another sector serves is left out, as the
    // questions recommend, and the sector's own rows stay.
    TSectorAddressImport::TAnswers answers;
    // Answering No to a crossing leaves out an address another sector serves; answering false to
    // row deletion keeps the sector's existing rows.
    answers.Crossing = [](const TSectorAddressImport::TItem &, const QString &) { return int(mrNo); };
    answers.DeleteRows = [](const TSectorAddressImport::TItem &) { return false; };
    if (import.Apply(answers) != TSectorAddressImport::TApply::Applied) {
        m_ui.Err(import.Errors().GetText().trimmed());
        return TBatchCommand::kFailure;
    }
    m_ui.Out(QStringLiteral("Добавлено адресов: ") + QString::number(import.Added));
    return Status(true);
}
