/*
 * Loads applications from a merge archive into ma_appl for one LPU code. FillTables fills
 * tmp_ma_appl with the kApplColumns fields. Load then checks that rows carrying this LPU's code
 * are present, removes duplicates by GUID, policy or person as the options ask, and copies this
 * LPU's rows into ma_appl in one transaction. Failures are collected in Errors() and written to
 * the log in red, and a failed step rolls the connection back.
 */
#include "exchange/ApplMergeUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "foundation/ColorUnit.h"
#include "foundation/ExceptionsUnit.h"
#include "foundation/UiSeamUnit.h"

#include <QFileInfo>

namespace {

using TValue = TMergeFile::TValue;

// clang-format off
const QList<TMergeFile::TColumn> kApplColumns = {
    {QStringLiteral("guid"),       QStringLiteral("GUID"),      TValue::Guid},
    {QStringLiteral("lpunpp"),     QStringLiteral("LPUNPP"),    TValue::Number},
    {QStringLiteral("rtype"),      QStringLiteral("RTYPE"),     TValue::Number},
    {QStringLiteral("vpolis"),     QStringLiteral("VPOLIS"),    TValue::Number},
    {QStringLiteral("spolis"),     QStringLiteral("SPOLIS"),    TValue::Text},
    {QStringLiteral("npolis"),     QStringLiteral("NPOLIS"),    TValue::Text},
    {QStringLiteral("fam"),        QStringLiteral("FAM"),       TValue::Text},
    {QStringLiteral("im"),         QStringLiteral("IM"),        TValue::Text},
    {QStringLiteral("ot"),         QStringLiteral("OT"),        TValue::Text},
    {QStringLiteral("w"),          QStringLiteral("W"),         TValue::Number},
    {QStringLiteral("dr"),         QStringLiteral("DR"),        TValue::Date},
    {QStringLiteral("n_at"),       QStringLiteral("N_AT"),      TValue::Text},
    {QStringLiteral("d_at"),       QStringLiteral("D_AT"),      TValue::Date},
    {QStringLiteral("sectype_id"), QStringLiteral("SECTYPE"),   TValue::OptionalNumber},
    {QStringLiteral("idsect"),     QStringLiteral("IDSECT"),    TValue::OptionalNumber},
    {QStringLiteral("numexport"),  QStringLiteral("NUMEXPORT"), TValue::Number},
    {QStringLiteral("cmt"),        QStringLiteral("CMT"),       TValue::Text},
};
// clang-format on

} // namespace

// The base receives TMergeFile::Applications(), the one table named by Tables(), and the text to
// report when that table cannot be created.
TApplMerge::TApplMerge(TComponent *database, const TClassLpu &lpu)
    : TMergeLoadBase(database, lpu, TMergeFile::Applications(), Tables(),
                     QStringLiteral("Ошибка при создании временных таблиц:\r\nTMP_MA_APPL\r\n"))
{
    SetVersion(QStringLiteral("TApplMerge"), QStringLiteral("1.0.0.1"), QStringLiteral("14.12.2026"));
}

TApplMerge::~TApplMerge() = default;

QStringList TApplMerge::Tables()
{
    return {QStringLiteral("tmp_ma_appl")};
}

bool TApplMerge::FillTables(TClassConnectionBase &connection, IInfoView *progress)
{
    // One target: tmp_ma_appl, filled with the kApplColumns fields. The first name of each column
    // entry is a tmp_ma_appl column that the insert in Load reads.
    return FillDocuments(
        connection, {{QStringLiteral("TMP_MA_APPL"), QStringLiteral("DA_DOC"), QStringLiteral("DA"), &kApplColumns}},
        progress);
}

int TApplMerge::CountInTable()
{
    return Count(QStringLiteral("select count(*) from tmp_ma_appl"));
}

TApplMerge::TLoad TApplMerge::Load(const TOptions &options, IInfoView &log, int *added)
{
    // Errors and the count are reset first, so a NoData or Failed result never carries figures
    // from an earlier run.
    Errors().Clear();
    if (added)
        *added = 0;
    std::unique_ptr<TClassConnectionBase> c;
    TLoad result = TLoad::Failed;
    try {
        c = Connection();
        QVariant ours;
        // Only rows carrying this LPU's code count; when there are none, nothing is deleted or
        // inserted and NoData is returned.
        if (!TMergeFile::Scalar(*c, QStringLiteral("select count(*) from tmp_ma_appl where lpunpp=:lpunpp"),
                                {LpuCode()}, {QStringLiteral("lpunpp")}, ours)) {
            Errors().Add(c->Errors().GetText());
            return TLoad::Failed;
        }
        if (ours.toInt() == 0) {
            Errors().Add(QStringLiteral("Не выбрано ни одного заявления для загрузки!"));
            return TLoad::NoData;
        }
        QVariant inFile;
        // The total over all codes is used only for the log line; this query's result is not
        // checked.
        TMergeFile::Scalar(*c, QStringLiteral("select count(*) from tmp_ma_appl"), {}, {}, inFile);
        log.AddLine(QStringLiteral("Загрузка данных в базу"), 12, fsBold, Colors::clNavy);
        try {
            // With sameGuid the file wins: stored rows with a GUID found in the file are deleted.
            // Without it the database wins: file rows whose GUID is already stored are dropped
            // from tmp_ma_appl before the insert.
            if (options.sameGuid)
                Step(*c, QStringLiteral("delete from ma_appl a where exists (select * from tmp_ma_appl t where "
                                        "t.guid=a.guid)"));
            else
                Step(*c, QStringLiteral("delete from tmp_ma_appl t where exists (select * from ma_appl a where "
                                        "a.guid=t.guid)"));
            // Policy matches compare lpunpp, vpolis, npolis and spolis, with a null spolis
            // matching an empty one. These deletes, like the GUID ones, take every row of
            // tmp_ma_appl, not only this LPU's.
            if (options.samePolicy)
                Step(*c, QStringLiteral("delete from ma_appl a where exists(select * from tmp_ma_appl t where "
                                        "t.lpunpp=a.lpunpp and t.vpolis=a.vpolis and "
                                        "coalesce(t.spolis,'')=coalesce(a.spolis,'') and t.npolis=a.npolis)"));
            // Person matches compare lpunpp, fam, im and dr, with a null ot matching an empty one.
            if (options.samePerson)
                Step(*c, QStringLiteral("delete from ma_appl a where exists(select * from tmp_ma_appl t where "
                                        "t.lpunpp=a.lpunpp and t.fam=a.fam and t.im=a.im and "
                                        "coalesce(t.ot,'')=coalesce(a.ot,'') and t.dr=a.dr)"));
            // The archive's name is whatever the file system allows: bound,
            // never spliced.
            const int inserted =
                Step(*c,
                     QStringLiteral(
                         "insert into ma_appl (GUID,LPUNPP,RTYPE,VPOLIS,SPOLIS,NPOLIS,FAM,IM,OT,W,DR,N_AT,D_AT,"
                         "STATUS,FILENAME,NUMEXPORT,SECTYPE_ID,IDSECT,CMT) select GUID,LPUNPP,RTYPE,VPOLIS,SPOLIS,"
                         "NPOLIS,FAM,IM,OT,W,DR,N_AT,D_AT,0 status,cast(:filename as varchar(255)) "
                         "filename,NUMEXPORT,SECTYPE_ID,"
                         "IDSECT,CMT from tmp_ma_appl where lpunpp=:lpunpp"),
                     {QFileInfo(ArchivePath()).fileName(), LpuCode()},
                     {QStringLiteral("filename"), QStringLiteral("lpunpp")});
            // A failed commit is turned into TStepFailed, so it goes through the same rollback and
            // message as a failed statement. added is set only after the commit succeeds.
            if (!c->Commit())
                throw TStepFailed(c->Errors().GetText());
            if (added)
                *added = inserted;
            log.AddLine(QStringLiteral("ОПЕРАЦИЯ ЗАВЕРШЕНА."), 10, fsBold, Colors::clNavy);
            log.AddLine(QStringLiteral("Заявлений в файле слияния - ") + QString::number(inFile.toInt()));
            log.AddLine(QStringLiteral("Добавлено заявлений в базу - ") + QString::number(inserted));
            log.AddLine(QString());
            log.AddLine(QStringLiteral("Рекомендуется выполнить упаковку БД - \"Сервис -> Выполнить резервирование "
                                       "БД\""),
                        10, 0, Colors::clNavy);
            result = TLoad::Loaded;
        } catch (const TStepFailed &failure) {
            c->Rollback();
            const QString text = QStringLiteral("Ошибка при загрузке данных!\r\n") + failure.Reason();
            Errors().Add(text);
            log.AddLine(text, 12, 0, Colors::clRed);
        }
    } catch (const std::exception &e) {
        if (c)
            c->Rollback();
        Errors().Add(ExceptionText(e));
        log.AddLine(ExceptionText(e), 12, 0, Colors::clRed);
    }
    // Reached after a load, a failed step or an exception; Finish gets a null pointer when
    // Connection itself threw.
    Finish(c.get());
    return result;
}
