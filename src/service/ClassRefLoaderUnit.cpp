/*
 * Loads reference tables for institutions, settlements and streets from a DBF file or an archive
 * into the database. LoadReferences asks for the source and checks its name. RunInLog unpacks or
 * copies it into the temporary folder, finds the known files and calls LoadReferenceFile for each.
 * That call matches a file to its TKind and hands it to LoadKind. LoadKind reads the DBF
 * forward-only, empties the target table, maps each record's fields through the kind's TFieldRule
 * list into a batch insert, and commits or rolls back. The member Log points at the progress view
 * while a load runs; it is set by RunInLog, or by LoadReferenceFile when called alone.
 */
#include "service/ClassRefLoaderUnit.h"

#include "database/BatchInsertUnit.h"
#include "database/ClassConnectionBaseUnit.h"
#include "database/dbf/ApolloDataSetUnit.h"
#include "domain/HomeRegionUnit.h"
#include "exchange/ClassArchiverUnit.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/StepFailedUnit.h"
#include "foundation/UiSeamUnit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <vector>

namespace {

// How a DBF value becomes a parameter: N number, S text, L logical, D date.
struct TFieldRule {
    // Name of the field in the DBF file.
    QString dbf;
    // Column of the insert that receives the value; it must appear in the kind's column list.
    QString param;
    char kind;
    // When true, an empty value is bound as NULL; when false, it becomes 0 or empty text by kind.
    bool nullable;
};

// Start of the progress line, followed by "N из total".
const QString kProgressEvery = QStringLiteral("Обработано записей: ");
const QString kEmptyText = QStringLiteral("");
// The progress line, the gauge and event processing are updated once every 50 records read, e.g.
// at 50, 100, 150.
constexpr int kLineEvery = 50;

// A null value gives 0, a bool gives 1 or 0, and text gives 1 when it starts with T and 0 when it
// starts with F, after trimming and upper-casing; any other text gives a null variant.
QVariant LogicalValue(const QVariant &value)
{
    if (value.isNull())
        return 0; // a blank mark: empty text of a logical field that is not nullable
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    const QString text = value.toString().trimmed().toUpper();
    if (text.startsWith(QLatin1Char('T')))
        return 1;
    if (text.startsWith(QLatin1Char('F')))
        return 0;
    return QVariant();
}

// The general rule, by the field's text as the table gives it.
QVariant ParamValue(const TFieldRule &rule, const QVariant &value)
{
    // Empty means a null variant or a zero-length string; a string of spaces is not empty here.
    const bool empty = value.isNull() || (value.metaType().id() == QMetaType::QString && value.toString().isEmpty());
    if (empty && rule.nullable)
        return QVariant();
    if (rule.kind == 'L')
        return LogicalValue(value);
    // An empty number or date in a field that is not nullable becomes 0.
    if (empty && rule.kind != 'S')
        return 0;
    // An empty text, not a null one: a null QString is bound as NULL, and a
    // settlement whose SOCR is NULL loses its whole name in the address
    // procedures, where the parts are joined with ||.
    if (empty)
        return QString(kEmptyText);
    // A non-empty value passes through as the DBF gave it.
    return value;
}

} // namespace

// Describes one reference file: its upper-case name, the target table, the insert's columns, the
// field rules and whether rows are filtered by the home region.
struct TClassRefLoader::TKind {
    QString file;
    QString table;
    QStringList columns; // of the insert, in its order
    std::vector<TFieldRule> fields;
    bool regional; // only rows of the home region
};

namespace {

// clang-format off
const std::vector<TFieldRule> kLpuFields = {
    {QStringLiteral("npp"),       QStringLiteral("npp"),       'N', false},
    {QStringLiteral("nppprev"),   QStringLiteral("nppprev"),   'N', false},
    {QStringLiteral("name"),      QStringLiteral("name"),      'S', false},
    {QStringLiteral("fomc"),      QStringLiteral("fomc"),      'L', false},
    {QStringLiteral("okato"),     QStringLiteral("okato"),     'S', true},
    {QStringLiteral("ogrn"),      QStringLiteral("ogrn"),      'S', true},
    {QStringLiteral("master"),    QStringLiteral("master"),    'L', false},
    {QStringLiteral("nor_pay"),   QStringLiteral("nor_pay"),   'N', false},
    {QStringLiteral("adress"),    QStringLiteral("adress"),    'S', true},
    {QStringLiteral("phone"),     QStringLiteral("phone"),     'S', true},
    {QStringLiteral("nameshort"), QStringLiteral("nameshort"), 'S', true},
};
const std::vector<TFieldRule> kCityFields = {
    {QStringLiteral("code"),     QStringLiteral("city_id"),  'S', false},
    {QStringLiteral("name"),     QStringLiteral("name"),     'S', false},
    {QStringLiteral("socr"),     QStringLiteral("sokr"),     'S', false},
    {QStringLiteral("index"),    QStringLiteral("indx"),     'S', true},
    {QStringLiteral("okato"),    QStringLiteral("okato"),    'S', true},
    {QStringLiteral("dateins"),  QStringLiteral("dateins"),  'D', true},
    {QStringLiteral("dateoper"), QStringLiteral("dateoper"), 'D', true},
    {QStringLiteral("datedel"),  QStringLiteral("datedel"),  'D', true},
};
const std::vector<TFieldRule> kStreetFields = {
    {QStringLiteral("code"),       QStringLiteral("city_id"),    'S', false}, // and street_id
    {QStringLiteral("name"),       QStringLiteral("name"),       'S', false},
    {QStringLiteral("socr"),       QStringLiteral("sokr"),       'S', false},
    {QStringLiteral("index"),      QStringLiteral("indx"),       'S', true},
    {QStringLiteral("street_npp"), QStringLiteral("street_npp"), 'N', false},
    {QStringLiteral("city_idm"),   QStringLiteral("city_idm"),   'S', true},
    {QStringLiteral("street_idm"), QStringLiteral("street_idm"), 'S', true},
    {QStringLiteral("dateins"),    QStringLiteral("dateins"),    'D', true},
    {QStringLiteral("dateoper"),   QStringLiteral("dateoper"),   'D', true},
    {QStringLiteral("datedel"),    QStringLiteral("datedel"),    'D', true},
};
// clang-format on

} // namespace

namespace {

// Declared here so the methods above its definition can use it; it is defined at the end, after
// Columns.
const std::vector<TClassRefLoader::TKind> &Kinds();

} // namespace

TClassRefLoader::TClassRefLoader(TClassMainSettings &settings, TClassConnectionBase &main, TComponent *dbfTable)
    : m_settings(settings), m_main(main), m_dbfTable(dbfTable)
{
    SetVersion(QStringLiteral("TClassRefLoader"), QStringLiteral("1.0.0.1"), QStringLiteral("13.12.2026"));
    // The DBF table given here is handed to every connection that LoadKind opens.
    RegisterStandardConnections();
}

TClassRefLoader::~TClassRefLoader() = default;

const QStringList &TClassRefLoader::KnownFiles()
{
    // Upper-case names. Their order is the order in which RunInLog loads the files it finds.
    static const QStringList names = {QStringLiteral("LPU.DBF"), QStringLiteral("CITY.DBF"),
                                      QStringLiteral("STREET.DBF")};
    return names;
}

bool TClassRefLoader::LoadReferences()
{
    const QString source =
        TClassCFDialog::AskOpenFile(QString(), QString(), QStringLiteral("Архивы и DBF|*.zip;*.rar;*.dbf"));
    // An empty answer means the dialog was cancelled; it returns false with no message.
    if (source.isEmpty())
        return false;
    const QString suffix = QFileInfo(source).suffix().toUpper();
    const bool isArchive = suffix == QLatin1String("ZIP") || suffix == QLatin1String("RAR");
    // Archives are let through unchecked; a single DBF must carry one of the known names, compared
    // trimmed and upper-cased.
    if (!isArchive && !KnownFiles().contains(QFileInfo(source).fileName().trimmed().toUpper())) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Неизвестное имя файла!!!"), QStringLiteral("Ошибка"));
        return false;
    }
    // If the temporary folder cannot be prepared, it returns false before any log window opens.
    if (!m_settings.PrivFunc->PrepareTempFolder())
        return false;
    return RunInLog(source, isArchive);
}

bool TClassRefLoader::RunInLog(const QString &source, bool isArchive)
{
    std::unique_ptr<IInfoView> log = Ui().CreateInfoView();
    // Log is shared with LoadReferenceFile so each file's progress goes into this one view.
    Log = log.get();
    const QString temp = m_settings.TempFolder;
    bool loaded = false;
    try {
        log->SetCaption(QStringLiteral("Информация"));
        log->ShowProgress(1, 1);
        log->ShowInfo(false, false);
        QString stop;
        if (isArchive) {
            log->AddLine(QStringLiteral("Распаковка архива..."));
            // Without the archiver the run stops, with the settings' error text as the reason.
            if (!m_settings.PrivFunc->Check7z(QStringLiteral("nomessage"))) {
                stop = m_settings.Errors().GetText();
            } else {
                TClassArchiver archiver;
                if (archiver.UnpackAll(source, temp))
                    log->ReplaceLine(QStringLiteral("Распаковка архива...OK"));
                else
                    stop = archiver.Errors().GetText();
            }
        } else {
            log->AddLine(QStringLiteral("Копирование во временную папку..."));
            // The copy takes the upper-cased name, matching the comparison in LoadReferenceFile.
            const QString target = QDir(temp).filePath(QFileInfo(source).fileName().trimmed().toUpper());
            if (QFile::copy(source, target))
                log->ReplaceLine(QStringLiteral("Копирование во временную папку...ОК"));
            else
                stop = QStringLiteral("Не удалось скопировать файл во временную папку:\r\n") + source;
        }
        QStringList found;
        if (stop.isEmpty()) {
            // Names compare upper-cased: an archive may hold city.dbf.
            const QStringList present = QDir(temp).entryList(QDir::Files);
            for (const QString &known : KnownFiles())
                for (const QString &name : present)
                    if (name.toUpper() == known) {
                        found.append(name);
                        break;
                    }
            if (found.isEmpty())
                stop = QStringLiteral("Не обнаружено известных справочников для загрузки");
        }
        if (stop.isEmpty()) {
            log->AddLine(QStringLiteral("Обнаружено справочников для загрузки: ") + QString::number(found.size()));
            // loaded stays true only if every file found loads. A failing file does not stop the
            // others from loading.
            loaded = true;
            for (const QString &name : std::as_const(found)) {
                const QString upper = name.toUpper();
                log->AddLine(QStringLiteral("Загружается файл - ") + upper + QStringLiteral("."));
                QString result, error;
                if (LoadReferenceFile(QDir(temp).filePath(name), result, error))
                    log->AddLine(QStringLiteral("Файл ") + upper + QStringLiteral(": ") + result, 8, 0, Colors::clNavy);
                else {
                    loaded = false;
                    log->AddLine(QStringLiteral("Файл ") + upper + QStringLiteral(": ") + error, 10, 0, Colors::clRed);
                }
            }
        } else {
            // The reason the run stopped is shown in red.
            log->AddLine(stop, 10, 0, Colors::clRed);
        }
        log->ToggleControlsVisible({QStringLiteral("PanelGauge"), QStringLiteral("PanelOK")});
        log->ShowInfo(true, true);
    } catch (const std::exception &e) {
        // An exception ends the run as a failure and shows its text in the log.
        loaded = false;
        log->AddLine(ExceptionText(e), 10, 0, Colors::clRed);
    }
    // Log is cleared before the view is destroyed, so nothing can reach a freed view. The
    // temporary folder is then emptied and the lists refreshed, whatever the outcome.
    Log = nullptr;
    log.reset();
    m_settings.PrivFunc->ClearTempFolder(false);
    if (RefreshLists)
        RefreshLists();
    return loaded;
}

bool TClassRefLoader::LoadReferenceFile(const QString &path, QString &result, QString &error)
{
    result.clear();
    error.clear();
    // Errors() is cleared per file, so after a call it holds only this file's error.
    Errors().Clear();
    const QString name = QFileInfo(path).fileName().trimmed().toUpper();
    for (const TKind &kind : Kinds())
        if (kind.file == name) {
            std::unique_ptr<IInfoView> own;
            // When called outside RunInLog, a view of its own is made for the load; it is cleared
            // from Log before it goes out of scope on return.
            if (!Log) {
                own = Ui().CreateInfoView();
                Log = own.get();
            }
            const bool ok = LoadKind(kind, path, result, error);
            if (own)
                Log = nullptr;
            if (!ok)
                Errors().Add(error);
            return ok;
        }
    // A file whose name matches no kind is reported without being opened.
    error = QStringLiteral("Не найдено соответствия по имени!!!");
    Errors().Add(error);
    return false;
}

bool TClassRefLoader::LoadKind(const TKind &kind, const QString &path, QString &result, QString &error)
{
    std::unique_ptr<TClassConnectionBase> dbf;
    TApolloDataSet *table = nullptr;
    try {
        // Each file gets a new connection on the DBF table; the unique_ptr closes it on every
        // return.
        dbf = TClassConnectionBase::CreateFor(m_dbfTable);
        dbf->SetDatabaseName(path);
        dbf->Execute(QStringLiteral("OEM=TRUE"));
        // The connection reads its own copy of the data module's table; a
        // million records are read one at a time, never all held.
        table = dynamic_cast<TApolloDataSet *>(dbf->DataSet());
        if (table)
            table->SetForwardOnly(true);
        dbf->SetConnected(true);
    } catch (const std::exception &e) {
        error = QStringLiteral("Файл не может быть прочитан:\r\n") +
                (dbf && dbf->Errors().Count() > 0 ? dbf->Errors().GetText() : ExceptionText(e));
        return false;
    }
    // The count comes from the file's header and serves as the progress total. An empty file stops
    // here, before the target table is touched.
    const int count = table ? static_cast<int>(table->Header().RecordCount) : 0;
    if (!table || count == 0 || table->IsEmpty()) {
        error = QStringLiteral("Нет записей в файле!!!");
        return false;
    }
    std::vector<int> columns;
    // Every rule's field must exist, which also guarantees that "socr" and "code" are found by the
    // lookups below; columns[i] holds the field index for rule i.
    for (const TFieldRule &rule : kind.fields) {
        const TField *field = table->FindField(rule.dbf);
        if (!field) {
            error = QStringLiteral("Структура файла некорректна");
            return false;
        }
        columns.push_back(field->Index());
    }
    const bool isLpu = kind.table == QLatin1String("lpu");
    const bool isStreet = kind.table == QLatin1String("street");
    // A file that carries the territory keeps it; only an older file
    // without the field has it derived from the parent. (Dropping the
    // file's own values would leave every institution without a territory,
    // and the institution chooser walks the tree by it.)
    TField *const nppprev2Field = isLpu ? table->FindField(QStringLiteral("nppprev2")) : nullptr;
    // nppprev2 is derived only for an institutions file that lacks the field.
    const bool deriveNppprev2 = isLpu && !nppprev2Field;
    const TFieldRule nppprev2Rule{QStringLiteral("nppprev2"), QStringLiteral("nppprev2"), 'N', false};
    // The FindField results are used without checks; the loop above has already found both names,
    // since the street and city rules list them.
    const int socrColumn = isStreet ? table->FindField(QStringLiteral("socr"))->Index() : -1;
    const int codeColumn = kind.regional ? table->FindField(QStringLiteral("code"))->Index() : -1;
    const QString dom = QStringLiteral("ДОМ");
    // Most records of a national file belong to other regions: their code
    // is compared as bytes, before any field of the record is decoded. The
    // region's digits are the same bytes in either code page.
    const TDbfFieldInfo *const codeField =
        kind.regional ? &table->Header().Fields[static_cast<size_t>(codeColumn)] : nullptr;
    // Bytes are compared only when the code is a character field at least as wide as kHomeRegion;
    // otherwise each record's code is decoded and compared as text.
    const bool regionByBytes = codeField && codeField->type == 'C' && codeField->width >= kHomeRegion.size();
    // Where each value goes in the row of the insert.
    std::vector<int> target;
    // target[i] is the insert column of rule i. For streets, the "code" rule maps to city_id, and
    // street_id is filled from the same code in the loop.
    for (const TFieldRule &rule : kind.fields)
        target.push_back(static_cast<int>(kind.columns.indexOf(rule.param)));
    const int cityTarget = static_cast<int>(kind.columns.indexOf(QStringLiteral("city_id")));
    const int streetTarget = static_cast<int>(kind.columns.indexOf(QStringLiteral("street_id")));
    const int nppprev2Target = static_cast<int>(kind.columns.indexOf(QStringLiteral("nppprev2")));

    // Log is always set by RunInLog or LoadReferenceFile before this point.
    IInfoView &log = *Log;
    log.StartProgress(count, 0);
    int processed = 0;
    qint64 refused = 0;
    try {
        log.AddLine(QStringLiteral("Очистка старых данных..."));
        // The table is emptied before loading; any failure below calls Rollback before returning.
        if (!m_main.Execute(QStringLiteral("delete from ") + kind.table))
            throw TStepFailed(m_main.Errors().GetText());
        log.ReplaceLine(QStringLiteral("Очистка старых данных...OK"));
        log.AddLine(kProgressEvery + QStringLiteral("0 из ") + QString::number(count));

        TBatchInsert insert(m_main, kind.table, kind.columns);
        insert.SkipRefusedRows = true; // the server's reason is not reported
        // The row is reused for every record; each kind writes every column on each record, so no
        // value carries over from the previous one.
        QVariantList row(kind.columns.size());
        int sinceLine = 0;
        const char *record = nullptr;
        // processed counts every record read, including those skipped below, so the final count
        // includes them too.
        while (table->NextRawRecord(record)) {
            ++processed;
            // For example, at record 100 sinceLine reaches 50 again: the line shows 100, the gauge
            // advances 50, and events are processed.
            if (++sinceLine == kLineEvery) {
                log.ReplaceLine(kProgressEvery + QString::number(processed) + QStringLiteral(" из ") +
                                QString::number(count));
                log.IncProgress(sinceLine);
                sinceLine = 0;
                Ui().ProcessEvents();
            }
            if (regionByBytes) {
                // Compares the raw bytes at the code field's offset with the region's digits, so
                // other regions' records are skipped without decoding.
                if (std::memcmp(record + codeField->offset, kHomeRegion.data(),
                                static_cast<size_t>(kHomeRegion.size())) != 0)
                    continue;
            } else if (kind.regional && !table->DecodeValue(codeColumn, record).toString().startsWith(kHomeRegion)) {
                continue;
            }
            // Street records whose socr, trimmed and upper-cased, equals "ДОМ" are not loaded.
            if (isStreet && table->DecodeValue(socrColumn, record).toString().trimmed().toUpper() == dom)
                continue;
            for (size_t i = 0; i < kind.fields.size(); ++i) {
                const TFieldRule &rule = kind.fields[i];
                const QVariant value = table->DecodeValue(columns[i], record);
                if (isStreet && rule.dbf == QLatin1String("code")) {
                    const QString code = value.toString();
                    // A street code splits into its first 11 characters, the city, and the next 4,
                    // the street; any characters after these are not used.
                    row[cityTarget] = code.left(11);
                    row[streetTarget] = code.mid(11, 4);
                    continue;
                }
                if (isStreet && rule.dbf == QLatin1String("index") && value.toString().isEmpty()) {
                    // An empty street index is stored as "000000" rather than NULL.
                    row[target[i]] = QStringLiteral("000000");
                    continue;
                }
                if (isLpu && rule.dbf == QLatin1String("nppprev")) {
                    // The territory: a parent among the fund's own branches
                    // counts as the fund's territory 27.
                    QVariant territory;
                    // A file's own nppprev2 goes through a non-nullable number rule, so an empty
                    // value becomes 0.
                    if (nppprev2Field) {
                        territory = ParamValue(nppprev2Rule, table->DecodeValue(nppprev2Field->Index(), record));
                    } else if (deriveNppprev2) {
                        bool ok = false;
                        int n = value.toString().trimmed().toInt(&ok);
                        if (!ok)
                            n = 0;
                        // The parent's number is mapped: 29 to 34 and 38 become 27, 35 stays 35,
                        // and unreadable text becomes 0. The loop does not skip, so nppprev itself
                        // is still stored by the line below.
                        if ((n >= 29 && n <= 34) || n == 38)
                            n = 27;
                        territory = n;
                    }
                    row[nppprev2Target] = territory;
                }
                row[target[i]] = ParamValue(rule, value);
            }
            // Add may send rows to the server; any failure it reports aborts the whole file and
            // rolls it back.
            if (!insert.Add(row))
                throw TStepFailed(insert.Errors().GetText());
        }
        // Flush sends the rows still held, and only after it is the refused count complete.
        if (!insert.Flush())
            throw TStepFailed(insert.Errors().GetText());
        refused = insert.Refused();
        // Advances the gauge by the remainder left since the last step of 50.
        log.IncProgress(sinceLine);
        if (!m_main.Commit())
            throw TStepFailed(m_main.Errors().GetText());
        // Resets the gauge for the next file.
        log.StartProgress(count, 0);
    } catch (const TStepFailed &failure) {
        m_main.Rollback();
        error = QStringLiteral("Ошибка при загрузке данных: ") + failure.Reason();
        return false;
    } catch (const std::exception &e) {
        m_main.Rollback();
        // dbf is always open here, since the first try block has returned on any failure to open
        // it.
        const QString reason = dbf->Errors().Count() > 0 ? dbf->Errors().GetText() : ExceptionText(e);
        error = QStringLiteral("Ошибка при загрузке данных: ") + reason;
        return false;
    }
    // The DBF is disconnected explicitly only on success; failure paths leave it to the
    // unique_ptr.
    dbf->SetConnected(false);
    if (refused > 0)
        result = QStringLiteral("Загружено успешно - ") + QString::number(processed - refused) +
                 QStringLiteral(". Отбраковано - ") + QString::number(refused);
    else
        result = QStringLiteral("Загружено успешно - ") + QString::number(processed) + QStringLiteral(".");
    return true;
}

namespace {

QStringList Columns(const char *list)
{
    // Splits on commas without trimming, so the lists below must have no spaces.
    return QString::fromLatin1(list).split(QLatin1Char(','));
}

const std::vector<TClassRefLoader::TKind> &Kinds()
{
    // Built once, on first use. Each column list holds every rule's param; the institutions list
    // adds nppprev2, and the streets list adds street_id. Only settlements and streets are
    // filtered by region.
    static const std::vector<TClassRefLoader::TKind> kinds = {
        {QStringLiteral("LPU.DBF"), QStringLiteral("lpu"),
         Columns("npp,nppprev,nppprev2,name,fomc,okato,ogrn,master,nor_pay,adress,phone,nameshort"), kLpuFields, false},
        {QStringLiteral("CITY.DBF"), QStringLiteral("city"),
         Columns("city_id,name,sokr,indx,okato,dateins,dateoper,datedel"), kCityFields, true},
        {QStringLiteral("STREET.DBF"), QStringLiteral("street"),
         Columns("city_id,street_id,name,sokr,indx,street_npp,city_idm,street_idm,dateins,dateoper,datedel"),
         kStreetFields, true},
    };
    return kinds;
}

} // namespace
