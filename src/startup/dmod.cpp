#include "startup/dmod.h"
#include "foundation/ExceptionsUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/dbf/ApolloDataSetUnit.h"
#include "database/firebird/FirebirdApiUnit.h"
#include "database/firebird/IBDatabaseUnit.h"
#include "database/scripts/ClassUpdateScriptUnit.h"
#include "foundation/ClassCFFileUnit.h"
#include "foundation/ClassCFStringUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ClockUnit.h"
#include "foundation/UiSeamUnit.h"
#include "service/ClassBackupUnit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

TDM *g_instance = nullptr;

const QString kLogCaption = QStringLiteral("Информация");

// Where the fund publishes the reference files. Kept in one place: the fund
// moves its pages now and then, and only this line has to follow.
const QString kFundReferenceSite =
    QStringLiteral("http://www.okrel-foms.ru, раздел \"Нормативно-справочная информация\"");

const QString kTwoDatabases =
    QStringLiteral("Ошибка!!!\r\nВ папке с программой обнаружены два\r\nфайла базы данных: \r\n");
const QString kNoConnection = QStringLiteral(
    "Не удалось подключиться к базе данных!!!\r\nВозможно приложение уже запущено\r\nили файл с базой занят другим "
    "процессом");
const QString kActiveConnections = QStringLiteral(
    "Обнаружены активные соединения с базой данных.\r\nДля внесения изменений в программу и базу данных \r\nтребуется "
    "установить монопольное использование.\r\nЗакройте приложения, использующие базу данных");
const QString kNoConnectionForUpdate = QStringLiteral(
    "Не удалось подключиться к переименованной\r\nбазе для обновления структуры.\r\nОбратитесь к разработчику.");
const QString kNoConnectionForWork =
    QStringLiteral("Не удалось подключиться к переименованной\r\nбазе для работы.\r\nОбратитесь к разработчику.");

const QString kNoServerConnection = QStringLiteral("Не удалось подключиться к базе данных на сервере:\r\n");
const QString kCreateOnServer =
    QStringLiteral("Если базы данных на сервере ещё нет, создайте её из пустой базы\r\nпапки с программой командой\r\n"
                   "    quorvanel-batch create-server-db\r\nи запустите программу снова.");
const QString kUpdateWaiting = QStringLiteral("Ожидание: структуру БД на сервере обновляет другое рабочее место...");

const QString kVersionSql = QStringLiteral("select val_str from dbset where upper(name)='VERSION'");
const QString kDbGuidSql = QStringLiteral("select val_str from dbset where upper(name)='DBGUID'");

const QString kNotice = QStringLiteral(
    "С версии 1.2.0.1 появилась возможность вводить заявления о прикреплении по справкам (до 01.12.2012 "
    "передавались в файлах NATIVE). Просмотрите пункт меню \"Помощь\"-\"Справка по заявлениям\".\r\nВнимание! "
    "Автоматическая обработка присланных файлов начнется после 20.12.2012.\r\n");

bool Exists(const QString &path)
{
    return QFileInfo::exists(path);
}

} // namespace

TDM::TDM(TClassMainSettings &settings, bool watchedByAPerson)
    : m_settings(settings), m_database(std::make_unique<TIBDatabase>()), m_dbfTable(std::make_unique<TApolloDataSet>()),
      m_watchedByAPerson(watchedByAPerson)
{
    g_instance = this;

    m_database->Name = QStringLiteral("IBDatabase");
    m_database->Params = {QStringLiteral("user_name=") + m_settings.DBParam->UserName(),
                          QStringLiteral("password=") + m_settings.DBParam->Password(),
                          QStringLiteral("lc_ctype=WIN1251"), QStringLiteral("force_write=1")};
    m_database->SQLDialect = 3;
    m_dbfTable->Name = QStringLiteral("ApolloTable");

    // The main window refused the start already; whoever created us ends
    // the program.
    if (m_settings.StopRequested)
        return;
    RunStartup();
}

TDM::~TDM()
{
    if (m_main) {
        try {
            m_main->SetConnected(false);
        } catch (const std::exception &) {
            // The program is ending; the engine drops the attachment anyway.
        }
        m_main.reset();
    }
    if (g_instance == this)
        g_instance = nullptr;
}

TDM *TDM::Instance()
{
    return g_instance;
}

TComponent *TDM::DatabaseComponent() const
{
    return m_database.get();
}

QString TDM::FundReferenceSite()
{
    return kFundReferenceSite;
}

QString TDM::ClientLibraryError(int major, const QString &version)
{
    if (major >= 3)
        return QString();
    return QStringLiteral("Версия библиотеки fbclient - ") + version + QStringLiteral("\r\n") +
           QStringLiteral("Для корректной работы программы необходима") + QStringLiteral("\r\n") +
           QStringLiteral("версия 3.0 или новее. Обратитесь к разработчику.");
}

void TDM::RunUpdateScript(QString &errorText)
{
    auto script =
        MakeObject<TClassUpdateScript>(m_main.get(), m_settings.ProgramFolder, m_settings.DBParam->UpdateScriptName);
    script->RunUpdateScript(errorText);
}

// --- the sequence ------------------------------------------------------------

void TDM::RunStartup()
{
    m_errors.clear();
    m_notices.clear();
    m_noticeKeys.clear();
    m_failed = false;

    m_log = Ui().CreateInfoView();
    m_log->SetCaption(kLogCaption);
    m_log->ShowProgress(7, 1);
    try {
        RunSteps();
    } catch (const EAbort &) {
        m_failed = true;
    } catch (const std::exception &e) {
        // Anything unforeseen fails the start like a failed step, in its own words.
        AppendError(ExceptionText(e));
        m_failed = true;
    }
    Finish();
}

void TDM::RunSteps()
{
    CheckClientLibrary();
    CheckRegistration();
    FindDatabase();
    FindDuplicates();
    Connect();
    CleanLeftovers();
    CheckVersionBeforeUpdate();
    UpdateStructure();
    RenameBack();
    CheckVersionAfterUpdate();
    WriteRunRecords();
    CheckReferences();
    FurtherChecks();
}

void TDM::Finish()
{
    const QStringList closable = {QStringLiteral("PanelGauge"), QStringLiteral("PanelOK")};
    if (m_failed) {
        m_log->AddLine(m_errors, 10, 0, Colors::clRed);
        m_log->ToggleControlsVisible(closable);
        m_log->ShowInfo(true, true);
        m_settings.StopRequested = true;
    } else {
        if (!m_errors.isEmpty())
            m_log->AddLine(m_errors, 10, 0, Colors::clMaroon);
        if (!m_notices.isEmpty()) {
            m_log->AddLine(QString());
            m_log->AddLine(m_notices, 10, 0, Colors::clGreen);
        }
        // Shown from here on: not again at the next start. Recorded before
        // the log waits for its reader, so that a program ended while it
        // waits does not show the notice twice.
        for (const QString &key : std::as_const(m_noticeKeys))
            m_settings.WriteParam(QStringLiteral("Notice"), key, QStringLiteral("1"));
        if (!m_errors.isEmpty() || !m_notices.isEmpty()) {
            m_log->ToggleControlsVisible(closable);
            m_log->ShowInfo(true, true);
        }
    }
    m_log.reset();
}

void TDM::BeginStep(const QString &title)
{
    m_step = title;
    m_stepStatementFailed = false;
    m_log->AddLine(title, 8, 0, Colors::clWindowText);
}

void TDM::StepDone(bool advance)
{
    // A check that could not ask the database keeps its line without OK.
    if (m_stepStatementFailed)
        return;
    m_log->ReplaceLine(m_step + QStringLiteral("OK"), -1, 0, Colors::clWindowText, 8);
    if (advance)
        m_log->IncProgress(1);
}

void TDM::Fail(const QString &text)
{
    AppendError(text);
    throw EAbort();
}

void TDM::AppendError(const QString &text)
{
    if (!m_errors.isEmpty() && !m_errors.endsWith(QStringLiteral("\r\n")))
        m_errors += QStringLiteral("\r\n");
    m_errors += text;
}

QString TDM::FilePath(const QString &name) const
{
    return m_settings.ProgramFolder + name;
}

// --- the steps ---------------------------------------------------------------

void TDM::CheckClientLibrary()
{
    // The log keeps the name the users know this step by.
    BeginStep(QStringLiteral("Проверка gds32.dll..."));
    // Before the engine first writes its lock files.
    const QString environment = FirebirdApi::EnvironmentError();
    if (!environment.isEmpty())
        Fail(environment);
    const QString error = ClientLibraryError(FirebirdApi::ClientMajorVersion(), FirebirdApi::ClientVersion());
    if (!error.isEmpty())
        Fail(error);
    StepDone();
}

void TDM::CheckRegistration()
{
    BeginStep(QStringLiteral("Проверка регистрации классов..."));
    QString unregistered;
    QString missing;
    m_settings.PrivFunc->CheckRegistration(unregistered, missing, false);
    if (!unregistered.isEmpty() || !missing.isEmpty()) {
        QString text = QStringLiteral(
            "ОШИБКИ РЕГИСТРАЦИИ БИБЛИОТЕК:\r\nНе удалось зарегестрировать необходимые библиотеки!!!\r\n");
        if (!unregistered.isEmpty())
            text += QStringLiteral("Не удалось прописать в реестре:\r\n") + unregistered +
                    QStringLiteral("Возможно у пользователя недостаточно прав\r\nдля внесения изменений в реестр "
                                   "Windows.\r\n\r\n");
        if (!missing.isEmpty())
            text += QStringLiteral("Отсутствуют следующие необходимые файлы:\r\n") + missing +
                    QStringLiteral("Возможно не получено обновление программы.\r\n");
        Fail(text);
    }
    StepDone();
}

void TDM::FindDatabase()
{
    BeginStep(QStringLiteral("Поиск базы..."));
    const TClassDBParam &p = *m_settings.DBParam;
    if (p.IsServer()) {
        // The server keeps the database; the template in the folder is only
        // for the command that creates it there.
        const QString problem = p.ServerSettingsProblem();
        if (!problem.isEmpty())
            Fail(problem);
        StepDone();
        return;
    }
    const QString templatePath = FilePath(p.TemplateFileName);
    if (Exists(templatePath) && !Exists(FilePath(p.UpdateFileName)) && !Exists(FilePath(p.DatabaseFileName)) &&
        !QFile::rename(templatePath, FilePath(p.DatabaseFileName)))
        Fail(TemplateNotRenamed());
    // A template beside a database is left over from an update: it must
    // never replace the user's data, so it goes, but only once that
    // database has opened (see Connect).
    StepDone();
}

QString TDM::TemplateNotRenamed() const
{
    const TClassDBParam &p = *m_settings.DBParam;
    const QString folder = QDir::cleanPath(m_settings.ProgramFolder);
    if (!QFileInfo(folder).isWritable())
        return QStringLiteral("Папка с программой закрыта для записи:\r\n") + folder + QStringLiteral("\r\n") +
               QStringLiteral("Не удалось создать файл базы данных ") + p.DatabaseFileName +
               QStringLiteral(" из файла ") + p.TemplateFileName + QStringLiteral(".\r\n") +
               QStringLiteral("Разрешите запись в эту папку и запустите программу снова.");
    return QStringLiteral("Не удалось переименовать файл ") + p.TemplateFileName + QStringLiteral(" в ") +
           p.DatabaseFileName + QStringLiteral(".\r\n") + QStringLiteral("Обратитесь к разработчику.");
}

void TDM::FindDuplicates()
{
    // No file of the folder is the database on a server.
    if (m_settings.DBParam->IsServer())
        return;
    BeginStep(QStringLiteral("Поиск дублей..."));
    const TClassDBParam &p = *m_settings.DBParam;
    if (Exists(FilePath(p.UpdateFileName))) {
        if (Exists(FilePath(p.DatabaseFileName)))
            Fail(kTwoDatabases + p.DatabaseFileName + QStringLiteral(" и ") + p.UpdateFileName +
                 QStringLiteral("\r\n") + QStringLiteral("Возможно имело место принудительное") +
                 QStringLiteral("\r\n") + QStringLiteral("копирование одного из файлов БД в ") +
                 QStringLiteral("\r\n") + QStringLiteral("папку с программой") + QStringLiteral("\r\n") +
                 QStringLiteral("Обратитесь к разработчику.") + QStringLiteral("\r\n") +
                 QStringLiteral("Программа будет закрыта."));
        // An update that did not finish: the database goes back to its name
        // and the update runs again, since its script is still there.
        QFile::rename(FilePath(p.UpdateFileName), FilePath(p.DatabaseFileName));
    }
    StepDone();
}

void TDM::Connect()
{
    BeginStep(QStringLiteral("Проверка доступа к БД..."));
    if (m_settings.DBParam->IsServer()) {
        ConnectToServer();
        StepDone();
        return;
    }
    const QString path = m_settings.DBParam->DatabasePath;
    if (!Exists(path))
        Fail(QStringLiteral("Отсутствует файл базы данных:\r\n") + path + QStringLiteral("\r\n") +
             QStringLiteral("Обратитесь к разработчику."));
    m_main = TClassConnectionBase::CreateFor(m_database.get());
    m_main->SetDatabaseName(path);
    QString reason;
    if (!Attach(reason)) {
        // The guess of the message is often wrong (a damaged file, a folder
        // the engine may not write); the engine knows.
        if (!reason.isEmpty())
            reason = QStringLiteral("\r\n\r\nСообщение сервера базы данных:\r\n") + reason;
        Fail(kNoConnection + reason);
    }
    // Kept until now: a user who removes a database that cannot be opened
    // gets a new one from the template at the next start.
    QFile::remove(FilePath(m_settings.DBParam->TemplateFileName));
    StepDone();
}

void TDM::ConnectToServer()
{
    const QString name = m_settings.DBParam->ConnectionString();
    m_main = TClassConnectionBase::CreateFor(m_database.get());
    m_main->SetDatabaseName(name);
    QString reason;
    if (Attach(reason))
        return;
    QString text = kNoServerConnection + name;
    if (FirebirdApi::IsShutdownMessage(reason))
        text += QStringLiteral("\r\n\r\n") + ServerShutDownText();
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n\r\nСообщение сервера базы данных:\r\n") + reason;
    if (!FirebirdApi::IsShutdownMessage(reason))
        text += QStringLiteral("\r\n\r\n") + kCreateOnServer;
    Fail(text);
}

QString TDM::ServerShutDownText() const
{
    const QString database = m_settings.DBParam->ServerPath();
    // A path names the backup beside it; an alias of the server's
    // databases.conf names no file this program knows.
    const bool isPath = database.contains(QLatin1Char('/')) || database.contains(QLatin1Char('\\'));
    const QString backup =
        isPath ? TClassBackup::ServerBackupFile(database) : QStringLiteral("<копия рядом с базой, с расширением .gbk>");
    return QStringLiteral("База данных на сервере закрыта для работы (shutdown). Так бывает, пока на сервере идет "
                          "резервирование и упаковка БД, начатые на одном из рабочих мест, и после них, если "
                          "они не завершились (рабочее место было закрыто аварийно).\r\n"
                          "Подождите несколько минут и запустите программу снова.\r\n"
                          "Если сообщение повторяется, база осталась закрытой и может быть неполной.\r\n") +
           TClassBackup::ServerShutDownText(isPath ? database : QStringLiteral("<путь к базе>"), backup);
}

bool TDM::Attach(QString &reason)
{
    try {
        m_main->SetConnected(true);
    } catch (const std::exception &e) {
        reason = ExceptionText(e).trimmed();
        reason.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        reason.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    return m_main->GetConnected();
}

void TDM::CleanLeftovers()
{
    // Nothing in the temporary folder outlives the operation that made it:
    // what is there was left by a run that was killed.
    if (QFileInfo::exists(m_settings.TempFolder))
        TClassCFFile::DeleteFiles(m_settings.TempFolder, true);
    TClassBackup backup(m_settings, *m_main);
    for (const QString &line : backup.CleanLeftovers()) {
        if (!m_notices.isEmpty())
            m_notices += QStringLiteral("\r\n");
        m_notices += line;
    }
}

void TDM::CheckVersionBeforeUpdate()
{
    BeginStep(QStringLiteral("Проверка №1 на соответствие версий БД..."));
    const QString databaseVersion = DatabaseVersion();
    // Only a newer first or second number means an outdated program; a
    // newer build of the same release is fine.
    if (TClassCFString::CompareVersions(databaseVersion, m_settings.ProgramVersion, 2) > 0)
        Fail(
            QStringLiteral("Зарегистрирована попытка запуска просроченной версии программы.\r\nВерсия программы  :  ") +
            m_settings.ProgramVersion + QStringLiteral("\r\n") + QStringLiteral("Версия базы данных:  ") +
            databaseVersion + QStringLiteral("\r\n") + QStringLiteral("Обратитесь к разработчику!"));
    StepDone();
}

void TDM::UpdateStructure()
{
    const TClassDBParam &p = *m_settings.DBParam;
    if (!Exists(FilePath(p.UpdateScriptName)))
        return;
    if (p.IsServer()) {
        UpdateStructureOnServer();
        return;
    }
    BeginStep(QStringLiteral("Обновление структуры БД..."));
    // The file is moved under its temporary name for the update, so that
    // nothing else can open it meanwhile and a broken update is seen at the
    // next start.
    MoveDatabase(p.DatabaseFileName, p.UpdateFileName, kNoConnectionForUpdate);
    QString error;
    RunUpdateScript(error);
    if (!error.isEmpty())
        Fail(error);
    StepDone();
}

void TDM::UpdateStructureOnServer()
{
    BeginStep(QStringLiteral("Обновление структуры БД на сервере..."));
    const TClassDBParam &p = *m_settings.DBParam;
    // Several workplaces may start with the same script at once: one row of
    // the database, held by a transaction of its own, lets one of them at a
    // time run it; the script itself skips what the database's version
    // already has, so a workplace that waited finds the work done.
    QString computer = p.ComputerName;
    computer.replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString statement = QStringLiteral("update or insert into dbset (name,val_str) values ('UPDATE_LOCK','") +
                              computer.left(200) + QStringLiteral("') matching (name)");
    FirebirdApi::TRowLock lock;
    const QDeadlineTimer deadline(static_cast<qint64>(UpdateWaitSeconds()) * 1000);
    bool told = false;
    for (;;) {
        bool busy = false;
        QString reason;
        if (lock.Take(p.ConnectionString(), p.UserName(), p.Password(), statement, &busy, &reason))
            break;
        if (!busy)
            Fail(QStringLiteral("Не удалось начать обновление структуры БД на сервере.\r\n") +
                 QStringLiteral("Сообщение сервера базы данных:\r\n") + reason);
        if (!told) {
            m_log->AddLine(kUpdateWaiting, 8, 0, Colors::clWindowText);
            told = true;
        }
        if (deadline.hasExpired())
            Fail(QStringLiteral("Структуру БД на сервере обновляет другое рабочее место,\r\n"
                                "и за %1 с. оно не закончило.\r\n"
                                "Дождитесь окончания обновления и запустите программу снова.")
                     .arg(UpdateWaitSeconds()));
        QThread::msleep(250);
        QCoreApplication::processEvents();
    }
    // The main connection reads committed work: the version the script
    // reads now is the one the last workplace left.
    QString error;
    RunUpdateScript(error);
    lock.Release();
    if (!error.isEmpty())
        Fail(error);
    StepDone();
}

int TDM::UpdateWaitSeconds() const
{
    int seconds = 0;
    if (!TClassCFString::TryReadInt(m_settings.ReadParam(QStringLiteral("Database"), QStringLiteral("UpdateWait")),
                                    seconds) ||
        seconds < 0)
        seconds = 300;
    return seconds;
}

void TDM::RenameBack()
{
    const TClassDBParam &p = *m_settings.DBParam;
    if (p.IsServer())
        return;
    if (!Exists(FilePath(p.UpdateFileName)))
        return;
    BeginStep(QStringLiteral("Обратное переименование БД..."));
    MoveDatabase(p.UpdateFileName, p.DatabaseFileName, kNoConnectionForWork);
    StepDone();
}

void TDM::MoveDatabase(const QString &from, const QString &to, const QString &noConnection)
{
    m_main->SetConnected(false);
    // The rename fails while anything else holds the file open.
    if (!QFile::rename(FilePath(from), FilePath(to))) {
        m_settings.StopRequested = true;
        Fail(kActiveConnections);
    }
    m_main->SetDatabaseName(FilePath(to));
    if (!m_main->Connect()) {
        m_settings.StopRequested = true;
        Fail(noConnection);
    }
}

void TDM::CheckVersionAfterUpdate()
{
    BeginStep(QStringLiteral("Проверка №2 на соответствие версий БД..."));
    const QString databaseVersion = DatabaseVersion();
    if (TClassCFString::CompareVersions(databaseVersion, m_settings.ProgramVersion, 2) != 0)
        Fail(QStringLiteral("Обнаружено несоответствие версий программы и базы данных.\r\nВерсия программы  :  ") +
             m_settings.ProgramVersion + QStringLiteral("\r\n") + QStringLiteral("Версия базы данных:  ") +
             databaseVersion + QStringLiteral("\r\n") + QStringLiteral("Обратитесь к разработчику!"));
    StepDone();
}

void TDM::WriteRunRecords()
{
    int launches = 0;
    if (!TClassCFString::TryReadInt(m_settings.ReadParam(QStringLiteral("LaunchCounter")), launches))
        launches = 0;
    m_settings.WriteParam(QStringLiteral("LaunchCounter"), launches + 1);
    m_settings.WriteParam(QStringLiteral("SessionParam.guid"), TClassCFString::NewGuid());
    m_settings.WriteParam(QStringLiteral("SessionParam.start"),
                          TClock::CurrentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));

    // The database's own GUID names it in every exchange file; it is made
    // once, at the first start.
    if (Value(kDbGuidSql).toString().isEmpty()) {
        const QString insert = QStringLiteral("insert into dbset (name,val_str) values('DBGUID','") +
                               TClassCFString::NewGuid() + QStringLiteral("')");
        // On a server another workplace's first start may have made it a
        // moment ago: its GUID stands.
        if (!m_main->Execute(insert)) {
            const QString reason = m_main->Errors().GetText();
            m_main->Rollback();
            if (!m_settings.DBParam->IsServer() || Value(kDbGuidSql).toString().isEmpty())
                Fail(reason);
        }
    }
    Commit();
}

void TDM::CheckReferences()
{
    BeginStep(QStringLiteral("Проверка наличия справочников..."));
    struct TReference {
        const char *sql;
        QString line;
    };
    const TReference references[] = {
        {"select count(*) from ma_sectype",
         QStringLiteral("- Справочник типов участков [загружается из SECTYPE.DBF];")},
        {"select count(*) from lpu", QStringLiteral("- Справочник ЛПУ [загружается из LPU.DBF];")},
        {"select count(*) from city", QStringLiteral("- Справочник городов [загружается из CITY.DBF];")},
        {"select count(*) from street", QStringLiteral("- Справочник улиц [загружается из STREET.DBF];")},
    };
    QString missing;
    for (const TReference &r : references)
        if (CheckCount(QString::fromLatin1(r.sql)) == 0)
            missing += QStringLiteral("\r\n") + r.line;

    if (missing.isEmpty()) {
        StepDone(false);
        return;
    }
    // Not a failure: the program is usable enough to load the references.
    AppendError(QStringLiteral("Отсутствует следующие справочники:") + missing + QStringLiteral("\r\n") +
                QStringLiteral("\r\n") + QStringLiteral("Загрузите данные файлы с сайта ОКРЕЛ:") +
                QStringLiteral("\r\n") + kFundReferenceSite + QStringLiteral("\r\n") +
                QStringLiteral("Далее загрузите их через программу:") + QStringLiteral("\r\n") +
                QStringLiteral("пункт меню \"Сервис\" -> \"Загрузка справочников\""));
}

void TDM::FurtherChecks()
{
    if (CheckCount(QStringLiteral("select count(*) from ff_f008")) == 0) {
        const QString documentKinds[] = {
            QStringLiteral("insert into FF_F008 (IDDOC, DOCNAME, DOCNAME_S, DOCNAME_A, DATEBEG) values (1, 'Полис ОМС "
                           "старого образца', 'Старый полис', 'С', cast('01.01.2011' as date))"),
            QStringLiteral("insert into FF_F008 (IDDOC, DOCNAME, DOCNAME_S, DOCNAME_A, DATEBEG) values (2, "
                           "'Временное свидетельство', 'Врем. свид.', 'В', cast('01.01.2011' as date))"),
            QStringLiteral("insert into FF_F008 (IDDOC, DOCNAME, DOCNAME_S, DOCNAME_A, DATEBEG) values (3, 'Полис ОМС "
                           "нового образца', 'ЕНП', 'П', cast('01.01.2011' as date))"),
        };
        bool seeded = true;
        for (const QString &sql : documentKinds)
            seeded = seeded && CheckRun(sql);
        if (seeded && !m_main->Commit()) {
            StatementFailed();
            seeded = false;
        }
        // Half a list of document kinds is worse than none.
        if (!seeded)
            m_main->Rollback();
    }

    const std::optional<int> institutions = CheckCount(QStringLiteral("select count(*) from lpu"));
    if (institutions.value_or(0) != 0 && CheckCount(QStringLiteral("select count(*) from lpu where master=1")) == 0)
        AppendError(QStringLiteral("Нет признаков фондодержателей в справочнике ЛПУ.") + QStringLiteral("\r\n") +
                    QStringLiteral("Загрузите справочник ЛПУ повторно.") + QStringLiteral("\r\n"));

    if (CheckCount(QStringLiteral("select count(*) from street t where upper(t.sokr)='ДОМ'")).value_or(0) != 0)
        AppendError(QStringLiteral("Обнаружены некорректные имена улиц в справочнике улиц!") + QStringLiteral("\r\n") +
                    QStringLiteral("Повторно загрузите справочник городов и улиц.") + QStringLiteral("\r\n"));

    if (CheckCount(QStringLiteral("select count(*) from street t where street_npp is null")).value_or(0) != 0)
        AppendError(QStringLiteral("Обнаружены пустые поля STREET_NPP в справочнике улиц!") + QStringLiteral("\r\n") +
                    QStringLiteral("Повторно загрузите справочник городов и улиц.") + QStringLiteral("\r\n"));

    const QString noticeKey = QStringLiteral("v1_2_0_1");
    if (m_watchedByAPerson && m_settings.ReadParam(QStringLiteral("Notice"), noticeKey) != QLatin1String("1")) {
        if (!m_notices.isEmpty())
            m_notices += QStringLiteral("\r\n");
        m_notices += kNotice;
        m_noticeKeys << noticeKey;
    }
    if (!m_settings.FileProblem().isEmpty())
        AppendError(m_settings.FileProblem());
}

// --- statements on the main connection ----------------------------------------

QString TDM::DatabaseVersion()
{
    // Unreadable counts as missing: the check itself then says what it
    // makes of that.
    const QString version = CheckValue(kVersionSql).value_or(QVariant()).toString();
    return version.isEmpty() ? QStringLiteral("0.0") : version;
}

QVariant TDM::Value(const QString &sql)
{
    // Not GetValue: its failure box would stand beside the log, and the log
    // is where every start-up message belongs.
    if (!m_main->Execute(sql))
        Fail(m_main->Errors().GetText());
    const QVariant value = m_main->IsSelect ? m_main->GetFieldValue(0) : QVariant();
    m_main->Close();
    return value;
}

std::optional<QVariant> TDM::CheckValue(const QString &sql)
{
    if (!m_main->Execute(sql)) {
        StatementFailed();
        return std::nullopt;
    }
    const QVariant value = m_main->IsSelect ? m_main->GetFieldValue(0) : QVariant();
    m_main->Close();
    return value;
}

std::optional<int> TDM::CheckCount(const QString &sql)
{
    const std::optional<QVariant> value = CheckValue(sql);
    return value ? std::optional<int>(value->toInt()) : std::nullopt;
}

bool TDM::CheckRun(const QString &sql)
{
    if (m_main->Execute(sql))
        return true;
    StatementFailed();
    return false;
}

void TDM::StatementFailed()
{
    m_stepStatementFailed = true;
    // A check asks the same table twice at times; its trouble is told once.
    const QString text = m_main->Errors().GetText();
    if (!m_errors.contains(text))
        AppendError(text);
}

void TDM::Run(const QString &sql)
{
    if (!m_main->Execute(sql))
        Fail(m_main->Errors().GetText());
}

void TDM::Commit()
{
    if (!m_main->Commit())
        Fail(m_main->Errors().GetText());
}
