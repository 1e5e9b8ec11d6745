/*
 * Merges one institution's sector file. FillTables copies its sectors, doctors, departments and
 * addresses into four scratch tables, and RunMarking gives each sector a bload mark and a target:
 * toguid with the database sector it will go into, or '1' for a new one, and toguidname for the
 * user. Switch and KeepOnly let the user turn sectors on and off, and Mark reruns the whole
 * marking. Load then writes the chosen rows into the ma_ tables in one transaction and calls
 * Finish, so the scratch rows and the unpacked file go whatever the outcome. The usual order is
 * OpenArchive, then any switching, then CountToLoad and Load.
 */
#include "exchange/SectorMergeUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "database/DataSetUnit.h"
#include "domain/ClassLpuUnit.h"
#include "foundation/ClassCFStringUnit.h"
#include "foundation/ColorUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "foundation/UiSeamUnit.h"

#include <QSet>

namespace {

using TValue = TMergeFile::TValue;

// Written as toguidname, together with toguid '0', when a sector is switched off.
const QString kNotLoaded = QStringLiteral("Не будет загружен");

// clang-format off
const QList<TMergeFile::TColumn> kSectorColumns = {
    {QStringLiteral("lpunpp"),     QStringLiteral("MCOD"),     TValue::Number},
    {QStringLiteral("idsect"),     QStringLiteral("IDSECT"),   TValue::Number},
    {QStringLiteral("namesect"),   QStringLiteral("NAMESECT"), TValue::Text},
    {QStringLiteral("guid"),       QStringLiteral("GUID"),     TValue::Guid},
    {QStringLiteral("sectype_id"), QStringLiteral("SECTYPE"),  TValue::Number},
    {QStringLiteral("defsect"),    QStringLiteral("DEFSECT"),  TValue::Text},
    {QStringLiteral("doct_ss"),    QStringLiteral("DOCT_SS"),  TValue::Text},
    {QStringLiteral("dept_id"),    QStringLiteral("DEPT_ID"),  TValue::Text},
    {QStringLiteral("atp"),        QStringLiteral("ATP"),      TValue::Number},
    {QStringLiteral("dateoper"),   QStringLiteral("DO_LPU"),   TValue::DateTime},
};
// Each list maps an element of a record to its scratch column. MCOD goes to lpunpp as a number,
// and every query of the merge filters on it with LpuCode(); DO_LPU becomes dateoper.
const QList<TMergeFile::TColumn> kDoctorColumns = {
    {QStringLiteral("lpunpp"),   QStringLiteral("MCOD"),   TValue::Number},
    {QStringLiteral("ss"),       QStringLiteral("SS"),     TValue::Text},
    {QStringLiteral("fam"),      QStringLiteral("FAM"),    TValue::Text},
    {QStringLiteral("im"),       QStringLiteral("IM"),     TValue::Text},
    {QStringLiteral("ot"),       QStringLiteral("OT"),     TValue::Text},
    {QStringLiteral("dr"),       QStringLiteral("DR"),     TValue::Date},
    {QStringLiteral("kval"),     QStringLiteral("KVAL"),   TValue::Number},
    {QStringLiteral("dateoper"), QStringLiteral("DO_LPU"), TValue::DateTime},
};
const QList<TMergeFile::TColumn> kDeptColumns = {
    {QStringLiteral("lpunpp"),   QStringLiteral("MCOD"),    TValue::Number},
    {QStringLiteral("dept_id"),  QStringLiteral("DEPT_ID"), TValue::Text},
    {QStringLiteral("name"),     QStringLiteral("NAME"),    TValue::Text},
    {QStringLiteral("dateoper"), QStringLiteral("DO_LPU"),  TValue::DateTime},
};
// An empty house index is the common case and the column is not null.
const QList<TMergeFile::TColumn> kAddressColumns = {
    {QStringLiteral("guid"),      QStringLiteral("GUID"),  TValue::Guid},
    {QStringLiteral("city_id"),   QStringLiteral("CID"),   TValue::Digits},
    {QStringLiteral("street_id"), QStringLiteral("SID"),   TValue::Digits},
    {QStringLiteral("house"),     QStringLiteral("HS"),    TValue::Number},
    {QStringLiteral("ind_house"), QStringLiteral("INDHS"), TValue::HouseIndex},
};
// clang-format on

// The target of a sector of the file: the database sector of the same type
// and number (step 1), else the one of the same GUID (step 2), else a new one.
QString TargetByNumber(const QString &code, const QString &onlyGuid)
{
    // Sets toguid to the guid of this institution's database sector with the same type and number,
    // else '1', and sets toguidname to match. Only rows with bload=1 change, and with onlyGuid the
    // :guid filter is added and bound by the caller. code is a number from LpuCode(), so with code
    // 5 the text reads "s.lpunpp=5".
    return QStringLiteral("update tmp_ma_sector ts set  ts.toguid=coalesce((select s.guid from ma_sector s where "
                          "s.sectype_id=ts.sectype_id and s.idsect=ts.idsect and s.lpunpp=") +
           code +
           QStringLiteral("),'1'), ts.toguidname=coalesce((select 'БУДЕТ СКОПИРОВАН В УЧАСТОК \"'||s2.namesect||'\"' "
                          "from ma_sector s2 where s2.sectype_id=ts.sectype_id and s2.idsect=ts.idsect and "
                          "s2.lpunpp=") +
           code + QStringLiteral("),'Будет создан новый участок') where ts.bload=1 and ts.lpunpp=") + code +
           (onlyGuid.isEmpty() ? QString() : QStringLiteral(" and ts.guid=:guid"));
}

QString TargetByGuid(const QString &code, const QString &onlyGuid)
{
    // Only rows still at toguid '1' after the number step are looked at, so a match by number
    // takes precedence. Example: a file sector with the number of database sector A and the guid
    // of sector B goes into A.
    return QStringLiteral("update tmp_ma_sector ts set  ts.toguid=coalesce((select s.guid from ma_sector s where "
                          "s.guid=ts.guid and s.lpunpp=") +
           code +
           QStringLiteral("),'1'), ts.toguidname=coalesce((select 'БУДЕТ СКОПИРОВАН В УЧАСТОК \"'||s.namesect||'\"' "
                          "from ma_sector s where s.guid=ts.guid and s.lpunpp=") +
           code + QStringLiteral("),'Будет создан новый участок') where ts.bload=1 and ts.toguid='1' and ts.lpunpp=") +
           code + (onlyGuid.isEmpty() ? QString() : QStringLiteral(" and ts.guid=:guid"));
}

// One chosen sector read before the writing starts; atp, doctor and dept stay QVariant so their
// nulls reach the update.
struct TFileSector {
    QString guid;
    QString toguid;
    QString name;
    QVariant atp;
    QVariant doctor;
    QVariant dept;
};

} // namespace

TSectorMerge::TSectorMerge(TComponent *database, const TClassLpu &lpu)
    : TMergeLoadBase(database, lpu, TMergeFile::Sectors(), Tables(),
                     QStringLiteral("Ошибка при создании временных таблиц:\r\n"))
{
    SetVersion(QStringLiteral("TSectorMerge"), QStringLiteral("1.0.0.1"), QStringLiteral("14.12.2026"));
}

TSectorMerge::~TSectorMerge() = default;

// The base class checks and empties these names; FillTables writes into the same four tables under
// their upper-case names.
QStringList TSectorMerge::Tables()
{
    return {QStringLiteral("tmp_ma_sector"), QStringLiteral("tmp_ma_doct"), QStringLiteral("tmp_ma_dept"),
            QStringLiteral("tmp_ma_addr")};
}

bool TSectorMerge::FillTables(TClassConnectionBase &connection, IInfoView *progress)
{
    const QList<TDocument> documents = {
        {QStringLiteral("TMP_MA_SECTOR"), QStringLiteral("DS_DOC"), QStringLiteral("DS"), &kSectorColumns},
        {QStringLiteral("TMP_MA_DOCT"), QStringLiteral("DD_DOC"), QStringLiteral("DD"), &kDoctorColumns},
        {QStringLiteral("TMP_MA_DEPT"), QStringLiteral("DP_DOC"), QStringLiteral("DP"), &kDeptColumns},
        {QStringLiteral("TMP_MA_ADDR"), QStringLiteral("DA_DOC"), QStringLiteral("DA"), &kAddressColumns},
    };
    // An empty line separates the copying from what came before in the view.
    if (progress)
        progress->AddLine(QString());
    // Marking runs only when all four documents were copied, and it covers every sector of the
    // file.
    return FillDocuments(connection, documents, progress) && RunMarking(connection, QString());
}

// Reruns the full marking on a connection of its own; an exception from making the connection
// becomes the error line.
bool TSectorMerge::Mark()
{
    Errors().Clear();
    try {
        auto c = Connection();
        return RunMarking(*c, QString());
    } catch (const std::exception &e) {
        Errors().Add(ExceptionText(e));
        return false;
    }
}

// With onlyGuid empty this is the full marking: the count check, the name clashes, both target
// steps and the doctor and department marks. With a guid, only the two target steps run, bound to
// that sector. Each group is committed on its own, so a failure rolls back only the step that was
// not yet committed.
bool TSectorMerge::RunMarking(TClassConnectionBase &connection, const QString &onlyGuid)
{
    const QString code = QString::number(LpuCode());
    QStringList names;
    QVariantList values;
    if (!onlyGuid.isEmpty()) {
        names << QStringLiteral("guid");
        values << onlyGuid;
    }
    try {
        if (onlyGuid.isEmpty()) {
            const QVariant count = StepValue(
                connection, QStringLiteral("select count(*) from tmp_ma_sector where lpunpp=") + code, {}, {});
            // A file with no sectors of this institution is refused before anything is written, so
            // there is nothing to roll back.
            if (count.toInt() == 0) {
                Errors().Add(QStringLiteral("Нет данных для загрузки!\r\nПустая таблица загружаемых участков"));
                return false;
            }
            // Sets bload -1 on a file sector whose name is already used by another database sector
            // of the institution: one with a different guid that also differs in type or number.
            // Example: the file's "Участок 3", type 1, number 4, clashes with a database "Участок
            // 3", type 1, number 5.
            Step(connection,
                 QStringLiteral("update tmp_ma_sector ts set ts.bload=-1 where exists(select s.guid from ma_sector s "
                                "where ts.guid<>s.guid and not (s.sectype_id=ts.sectype_id and s.idsect=ts.idsect) "
                                "and ts.namesect=s.namesect and ts.lpunpp=s.lpunpp and ts.lpunpp=") +
                     code + QLatin1Char(')'));
            if (!connection.Commit())
                throw TStepFailed(connection.Errors().GetText());
        }
        Step(connection, TargetByNumber(code, onlyGuid), values, names);
        if (!connection.Commit())
            throw TStepFailed(connection.Errors().GetText());
        Step(connection, TargetByGuid(code, onlyGuid), values, names);
        if (!connection.Commit())
            throw TStepFailed(connection.Errors().GetText());
        if (onlyGuid.isEmpty()) {
            // Doctors (same ss) and departments (same dept_id) that the database already has get
            // bload -1, so Load's inserts skip them.
            Step(connection,
                 QStringLiteral("update tmp_ma_doct d set d.bload=-1 where d.lpunpp=:lpunpp and exists (select * "
                                "from ma_doct d2 where d2.lpunpp=d.lpunpp and d2.ss=d.ss)"),
                 {LpuCode()}, {QStringLiteral("lpunpp")});
            Step(connection,
                 QStringLiteral("update tmp_ma_dept d set d.bload=-1 where d.lpunpp=:lpunpp and exists (select * "
                                "from ma_dept d2 where d2.lpunpp=d.lpunpp and d2.dept_id=d.dept_id)"),
                 {LpuCode()}, {QStringLiteral("lpunpp")});
            if (!connection.Commit())
                throw TStepFailed(connection.Errors().GetText());
        }
        return true;
    } catch (const TStepFailed &failure) {
        connection.Rollback();
        Errors().Add(QStringLiteral("Ошибка при разметке загружаемых участков:\r\n") + failure.Reason());
        return false;
    }
}

TSectorMerge::TSwitch TSectorMerge::Switch(const QStringList &guids)
{
    Errors().Clear();
    std::unique_ptr<TClassConnectionBase> c;
    try {
        c = Connection();
        const QString markSql = QStringLiteral("select bload from tmp_ma_sector where guid=:guid");
        // A refused sector stops a switch only when it is the single one asked for; in a longer
        // list it is skipped like a guid the file lacks, whose mark is null.
        if (guids.size() == 1 && StepValue(*c, markSql, {guids.first()}, {QStringLiteral("guid")}).toInt() == kRefused)
            return TSwitch::Refused;
        for (const QString &guid : guids) {
            const QVariant mark = StepValue(*c, markSql, {guid}, {QStringLiteral("guid")});
            if (mark.isNull() || mark.toInt() == kRefused)
                continue;
            // A sector marked to load is switched off; any other mark it reaches here is switched
            // back to load. The new mark is committed first because the target step that follows
            // changes only rows with bload=1.
            const int value = mark.toInt() == kToLoad ? kSwitchedOff : kToLoad;
            Step(*c, QStringLiteral("update tmp_ma_sector set bload=:bload where guid=:guid"), {value, guid},
                 {QStringLiteral("bload"), QStringLiteral("guid")});
            if (!c->Commit())
                throw TStepFailed(c->Errors().GetText());
            // A switched-off sector's target becomes '0' with the "Не будет загружен" name. A
            // sector switched on gets its target worked out again for that guid alone.
            if (value == kSwitchedOff) {
                Step(*c, QStringLiteral("update tmp_ma_sector set toguid='0', toguidname=:name where guid=:guid"),
                     {kNotLoaded, guid}, {QStringLiteral("name"), QStringLiteral("guid")});
            } else if (!RunMarking(*c, guid)) {
                return TSwitch::Failed;
            }
        }
        // Commits the target update of the last switched-off sector, which no later commit inside
        // the loop covers.
        if (!c->Commit())
            throw TStepFailed(c->Errors().GetText());
        return TSwitch::Switched;
    } catch (const TStepFailed &failure) {
        if (c)
            c->Rollback();
        Errors().Add(QStringLiteral("Не удалось изменить признак загрузки:\r\n") + failure.Reason());
    } catch (const std::exception &e) {
        if (c)
            c->Rollback();
        Errors().Add(ExceptionText(e));
    }
    return TSwitch::Failed;
}

// Keeps the listed sectors and switches off every other sector marked to load; it never switches a
// sector on, so a listed sector that is switched off stays off. An empty list changes nothing and
// succeeds. Listed sectors that are refused or not in the file only add warnings.
bool TSectorMerge::KeepOnly(const QStringList &guids)
{
    Errors().Clear();
    Warnings().Clear();
    if (guids.isEmpty())
        return true;
    QStringList off;
    QSet<QString> chosen(guids.begin(), guids.end());
    QSet<QString> known;
    try {
        auto c = Connection();
        c->SetSQL(QStringLiteral("select guid, bload from tmp_ma_sector where lpunpp=:lpunpp"));
        c->SetParamValue(LpuCode(), QStringLiteral("lpunpp"));
        if (!c->Execute() || !c->DataSet()) {
            Errors().Add(c->Errors().GetText());
            return false;
        }
        TDataSet &data = *c->DataSet();
        // Every row of the institution is read, so known also catches listed guids the file lacks.
        for (data.First(); !data.Eof(); data.Next()) {
            const QString guid = data.Fields(0).AsString();
            known.insert(guid);
            const int mark = data.Fields(1).AsInteger();
            if (mark == kRefused && chosen.contains(guid))
                Warnings().Add(QStringLiteral("Участок ") + guid +
                               QStringLiteral(" не может быть загружен: его имя занято другим участком."));
            if (mark == kToLoad && !chosen.contains(guid))
                off << guid;
        }
        c->Close();
    } catch (const std::exception &e) {
        Errors().Add(ExceptionText(e));
        return false;
    }
    for (const QString &guid : guids)
        if (!known.contains(guid))
            Warnings().Add(QStringLiteral("Участка ") + guid + QStringLiteral(" нет в файле слияния."));
    // off holds only sectors that were marked to load when read, so Switch should come back
    // Switched unless it fails; with nothing to switch off the answer is true.
    return off.isEmpty() || Switch(off) == TSwitch::Switched;
}

int TSectorMerge::CountInFile()
{
    // -1 when the count fails, with the reason in Errors().
    return Count(QStringLiteral("select count(*) from tmp_ma_sector where lpunpp=:lpunpp"), {LpuCode()},
                 {QStringLiteral("lpunpp")});
}

int TSectorMerge::CountToLoad()
{
    return Count(QStringLiteral("select count(*) from tmp_ma_sector where bload=1 and lpunpp=:lpunpp"), {LpuCode()},
                 {QStringLiteral("lpunpp")});
}

// Zeroes the caller's counts first, so a refusal leaves zeros. When Count fails, chosen is -1 and
// its reason is already in Errors(). Finish runs after every attempt that reaches a connection,
// successful or not, so the same archive must be chosen again to retry.
bool TSectorMerge::Load(IInfoView &log, TLoaded *loaded)
{
    Errors().Clear();
    TLoaded counts;
    if (loaded)
        *loaded = counts;
    // Nothing chosen is no load at all: the choice stays for the user to
    // mend, and nothing is written.
    const int chosen = CountToLoad();
    if (chosen <= 0) {
        if (chosen == 0)
            Errors().Add(QStringLiteral("Не выбрано ни одного участка для загрузки!"));
        return false;
    }
    bool ok = false;
    std::unique_ptr<TClassConnectionBase> c;
    try {
        c = Connection();
        ok = LoadRows(*c, log, counts);
    } catch (const std::exception &e) {
        // Exceptions other than TStepFailed end up here, including the failure to make the
        // connection, when c stays null.
        if (c)
            c->Rollback();
        Errors().Add(ExceptionText(e));
        log.AddLine(ExceptionText(e), 10, 0, Colors::clRed);
    }
    Finish(c.get());
    if (loaded)
        *loaded = counts;
    return ok;
}

// Writes everything in one transaction, committed only at the end. Any TStepFailed rolls the whole
// of it back and zeroes the counts, so the database gets either all of the chosen sectors or none.
bool TSectorMerge::LoadRows(TClassConnectionBase &c, IInfoView &log, TLoaded &loaded)
{
    const QString code = QString::number(LpuCode());
    const QStringList lpu{QStringLiteral("lpunpp")};
    // Deletes addresses whose sector guid is in no ma_sector row; it runs before and after the
    // sectors are written.
    const QString orphans =
        QStringLiteral("delete from ma_addr sa where sa.guid not in (select s.guid from ma_sector s)");
    log.AddLine(QStringLiteral("Загрузка данных в базу"), 12, fsBold, Colors::clNavy);

    QString failedRow;
    try {
        Step(c, orphans);
        log.IncProgress();

        // The same connection runs every later statement, so the chosen sectors are read into
        // memory and the dataset is closed before the first write.
        QList<TFileSector> rows;
        c.SetSQL(QStringLiteral("select guid, toguid, namesect, atp, doct_ss, dept_id from tmp_ma_sector where "
                                "bload=1 and lpunpp=:lpunpp order by guid"));
        c.SetParamValue(LpuCode(), QStringLiteral("lpunpp"));
        if (!c.Execute() || !c.DataSet())
            throw TStepFailed(c.Errors().GetText());
        TDataSet &data = *c.DataSet();
        for (data.First(); !data.Eof(); data.Next())
            rows.append({data.FieldByName(QStringLiteral("guid")).AsString(),
                         data.FieldByName(QStringLiteral("toguid")).AsString(),
                         data.FieldByName(QStringLiteral("namesect")).AsString(),
                         data.FieldByName(QStringLiteral("atp")).Value(),
                         data.FieldByName(QStringLiteral("doct_ss")).Value(),
                         data.FieldByName(QStringLiteral("dept_id")).Value()});
        c.Close();
        log.StartProgress(rows.size() + 4, 1);

        for (const TFileSector &row : std::as_const(rows)) {
            // Names the sector in the error line if one of its statements fails.
            failedRow =
                QStringLiteral("участок \"") + row.name + QStringLiteral("\" (") + row.guid + QStringLiteral(")");
            QString target = row.toguid;
            // A target other than "1" is an existing sector. It must still exist, and only its
            // atp, doctor and department are overwritten with the file's values; its name and
            // other fields stay.
            if (target != QLatin1String("1")) {
                const QVariant name = StepValue(c, QStringLiteral("select namesect from ma_sector where guid=:toguid"),
                                                {target}, {QStringLiteral("toguid")});
                if (name.isNull())
                    throw TStepFailed(QStringLiteral("нет участка ") + target +
                                      QStringLiteral(", в который он "
                                                     "должен быть загружен."));
                Step(c,
                     QStringLiteral("update ma_sector t set t.atp=:atp,t.doct_ss=:doct_ss,t.dept_id=:dept_id where "
                                    "guid=:toguid"),
                     {row.atp, row.doctor, row.dept, target},
                     {QStringLiteral("atp"), QStringLiteral("doct_ss"), QStringLiteral("dept_id"),
                      QStringLiteral("toguid")});
                log.AddLine(QStringLiteral("- ДОБАВЛЕНИЕ ДАННЫХ В УЧАСТОК \"") + name.toString() + QLatin1Char('"'));
            } else {
                const QString line = QStringLiteral("- СОЗДАНИЕ УЧАСТКА \"") + row.name + QStringLiteral("\"...");
                log.AddLine(line + QStringLiteral("в процессе"));
                // A new sector is a copy of the scratch row under a freshly made guid, with
                // numexport 0; only these count toward loaded.sectors.
                target = TClassCFString::NewGuid();
                try {
                    Step(c,
                         QStringLiteral("insert into ma_sector (lpunpp, idsect, guid, sectype_id, defsect, doct_ss, "
                                        "dept_id, atp, dateoper, namesect, numexport) select ts.lpunpp,ts.idsect, "
                                        ":newguid,ts.sectype_id,ts.defsect,ts.doct_ss,ts.dept_id,ts.atp,ts.dateoper,"
                                        "ts.namesect,0 numexport from tmp_ma_sector ts where ts.guid=:guid"),
                         {target, row.guid}, {QStringLiteral("newguid"), QStringLiteral("guid")});
                } catch (const TStepFailed &) {
                    log.ReplaceLine(line + QStringLiteral("ошибка!!!"), -1, 0, Colors::clRed);
                    throw;
                }
                log.ReplaceLine(line + QStringLiteral("OK"));
                ++loaded.sectors;
            }
            const QString adding =
                QStringLiteral("- Добавление ") + QStringLiteral("адресов") + QStringLiteral(" в участок...");
            log.AddLine(adding + QStringLiteral("в процессе"));
            int added = 0;
            try {
                // Copies the file sector's addresses under the target guid and skips those the
                // target already has with the same city, street, house and index. The index
                // comparison works because empty indexes are stored as empty text: a null would
                // never compare equal and would be copied again. The rows inserted are the count
                // added.
                added = Step(c,
                             QStringLiteral("insert into ma_addr (lpunpp, guid, city_id, street_id, house, ind_house, "
                                            "dateoper) select :lpunpp, :target, ta.city_id, ta.street_id, ta.house, "
                                            "ta.ind_house, ta.dateoper from tmp_ma_addr ta where ta.guid=:guid and "
                                            "not exists (select * from ma_addr sa where sa.guid=:target and "
                                            "sa.city_id=ta.city_id and sa.street_id=ta.street_id and "
                                            "sa.house=ta.house and sa.ind_house=ta.ind_house)"),
                             {LpuCode(), target, row.guid},
                             {QStringLiteral("lpunpp"), QStringLiteral("target"), QStringLiteral("guid")});
            } catch (const TStepFailed &) {
                log.ReplaceLine(adding + QStringLiteral("ошибка!!!"), -1, 0, Colors::clRed);
                throw;
            }
            log.ReplaceLine(QStringLiteral("- Добавлено новых ") + QStringLiteral("адресов") +
                            QStringLiteral(" в участок - ") + QString::number(added));
            loaded.addresses += added;
            log.AddLine(QStringLiteral("---------"));
            log.IncProgress();
        }
        failedRow.clear();

        // Clears the failing-part name, so a failure of this delete reads with an empty part in
        // the error line.
        Step(c, orphans);
        log.IncProgress();
        const QString doctors = QStringLiteral("- ДОБАВЛЕНИЕ ДАННЫХ ПО ВРАЧАМ...");
        failedRow = QStringLiteral("врачи");
        try {
            // Only doctors not already in ma_doct (bload=1) and named by a chosen sector's doct_ss
            // are inserted. An empty patronymic becomes null, and dateoper fills both dateins and
            // dateoper.
            loaded.doctors =
                Step(c,
                     QStringLiteral(
                         "insert into ma_doct (lpunpp,ss,fam,im,ot,dr,kval,dateins,dateoper) select d.lpunpp,d.ss,"
                         "d.fam,d.im,case when coalesce(d.ot,'')='' then null else d.ot end,d.dr,d.kval,"
                         "d.dateoper,d.dateoper from tmp_ma_doct d where d.lpunpp=:lpunpp and d.bload=1 and "
                         "exists (select * from tmp_ma_sector s where s.lpunpp=d.lpunpp and s.doct_ss=d.ss and "
                         "s.bload=1)"),
                     {LpuCode()}, lpu);
        } catch (const TStepFailed &) {
            log.AddLine(doctors + QStringLiteral("ошибка!!!"), 8, 0, Colors::clRed);
            throw;
        }
        log.AddLine(doctors + QStringLiteral("OK!!!"));
        const QString depts = QStringLiteral("- ДОБАВЛЕНИЕ ДАННЫХ ПО ПОДРАЗДЕЛЕНИЯМ...");
        failedRow = QStringLiteral("подразделения");
        try {
            // Departments follow the doctors' rule: not already in ma_dept, and named by a chosen
            // sector's dept_id.
            loaded.departments =
                Step(c,
                     QStringLiteral("insert into ma_dept (lpunpp,dept_id,name,dateins,dateoper) select d.lpunpp,"
                                    "d.dept_id,d.name,d.dateoper,d.dateoper from tmp_ma_dept d where "
                                    "d.lpunpp=:lpunpp and d.bload=1 and exists (select * from tmp_ma_sector s where "
                                    "s.lpunpp=d.lpunpp and s.dept_id=d.dept_id and s.bload=1)"),
                     {LpuCode()}, lpu);
        } catch (const TStepFailed &) {
            log.AddLine(depts + QStringLiteral("ошибка!!!"), 8, 0, Colors::clRed);
            throw;
        }
        log.AddLine(depts + QStringLiteral("OK!!!"));
        // A failing commit is reported as the saving step.
        failedRow = QStringLiteral("сохранение изменений");
        if (!c.Commit())
            throw TStepFailed(c.Errors().GetText());
        log.IncProgress();
    } catch (const TStepFailed &failure) {
        // Rolls back everything since the last commit, which is the whole load, and drops the
        // counts of the steps that did run.
        c.Rollback();
        loaded = TLoaded();
        const QString text =
            QStringLiteral("Ошибка при загрузке: ") + failedRow + QStringLiteral(":\r\n") + failure.Reason();
        Errors().Add(text);
        log.AddLine(text, 10, 0, Colors::clRed);
        log.AddLine(QStringLiteral("Загрузка отменена: в базу данных не внесено ни одного изменения."), 10, fsBold,
                    Colors::clRed);
        return false;
    }
    // Reached only after the commit, so these counts are the rows now in the database.
    log.AddLine(QStringLiteral("ОПЕРАЦИИ ЗАВЕРШЕНЫ."), 10, fsBold, Colors::clNavy);
    log.AddLine(QStringLiteral("Добавлено участков - ") + QString::number(loaded.sectors));
    log.AddLine(QStringLiteral("Добавлено адресов - ") + QString::number(loaded.addresses));
    log.AddLine(QStringLiteral("Добавлено врачей - ") + QString::number(loaded.doctors));
    log.AddLine(QStringLiteral("Добавлено подразделений - ") + QString::number(loaded.departments));
    return true;
}
