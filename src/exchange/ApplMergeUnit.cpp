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

struct TStepFailed {
    QString reason;
};

int Step(TClassConnectionBase &connection, const QString &sql, const QVariantList &values = {},
         const QStringList &names = {})
{
    const bool ok = names.isEmpty() ? connection.ExecuteDirect(sql) : connection.ExecuteParams(values, names, sql);
    if (!ok)
        throw TStepFailed{connection.Errors().GetText()};
    const int rows = connection.RecordCount(false);
    connection.Close();
    return rows;
}

} // namespace

TApplMerge::TApplMerge(TComponent *database, const TClassLpu &lpu)
    : m_database(database), m_code(lpu.CodeAsInt()), m_file(TMergeFile::Applications(), lpu.npp)
{
    SetVersion(QStringLiteral("TApplMerge"), QStringLiteral("1.0.0.1"), QStringLiteral("14.12.2026"));
}

TApplMerge::~TApplMerge()
{
    m_file.Discard();
    if (m_tablesMade)
        DropTables();
}

QList<TMergeFile::TTable> TApplMerge::Tables()
{
    return {{QStringLiteral("tmp_ma_appl"),
             QStringLiteral("create table tmp_ma_appl (guid varchar(38) not null, lpunpp integer not null, rtype "
                            "smallint not null, vpolis smallint not null, spolis varchar(10), npolis varchar(20) not "
                            "null, fam varchar(40) not null, im varchar(40) not null, ot varchar(40), w smallint not "
                            "null, dr date not null, n_at varchar(15), d_at date not null, status smallint default 0 "
                            "not null, numexport integer default 0 not null, sectype_id smallint, idsect integer, cmt "
                            "varchar(100))")}};
}

std::unique_ptr<TClassConnectionBase> TApplMerge::Connection()
{
    return TClassConnectionBase::CreateFor(m_database);
}

bool TApplMerge::CreateTables()
{
    Errors().Clear();
    QString error;
    try {
        auto c = Connection();
        if (!TMergeFile::CreateTables(*c, Tables(), error)) {
            Errors().Add(error);
            return false;
        }
    } catch (const std::exception &e) {
        Errors().Add(QStringLiteral("Ошибка при создании временных таблиц:\r\nTMP_MA_APPL\r\n") + ExceptionText(e));
        return false;
    }
    m_tablesMade = true;
    return true;
}

void TApplMerge::DropTables()
{
    try {
        auto c = Connection();
        TMergeFile::DropTables(*c, Tables());
    } catch (const std::exception &) {
        // The next creation drops whatever stayed.
    }
    m_tablesMade = false;
}

const QString &TApplMerge::ArchivePath() const
{
    return m_file.ArchivePath();
}

void TApplMerge::Discard()
{
    m_file.Discard();
}

bool TApplMerge::OpenArchive(const QString &archivePath, IInfoView *progress)
{
    Errors().Clear();
    std::unique_ptr<TClassConnectionBase> c;
    try {
        c = Connection();
        if (!m_file.Open(archivePath)) {
            Errors().AddList(m_file.Errors().Lines());
            TMergeFile::EmptyTables(*c, Tables());
            return false;
        }
        QString error;
        QStringList errors;
        if (!TMergeFile::EmptyTables(*c, Tables(), &error))
            Errors().Add(error);
        else if (!TMergeFile::FillTable(*c, m_file.XmlPath(), QStringLiteral("TMP_MA_APPL"), QStringLiteral("DA_DOC"),
                                        QStringLiteral("DA"), kApplColumns, progress, errors))
            Errors().AddList(errors);
    } catch (const std::exception &e) {
        Errors().Add(ExceptionText(e));
    }
    if (Errors().Count() == 0)
        return true;
    m_file.Discard();
    if (c)
        TMergeFile::EmptyTables(*c, Tables());
    return false;
}

int TApplMerge::CountInTable()
{
    try {
        auto c = Connection();
        QVariant value;
        if (TMergeFile::Scalar(*c, QStringLiteral("select count(*) from tmp_ma_appl"), {}, {}, value))
            return value.toInt();
        Errors().Add(c->Errors().GetText());
    } catch (const std::exception &e) {
        Errors().Add(ExceptionText(e));
    }
    return -1;
}

TApplMerge::TLoad TApplMerge::Load(const TOptions &options, IInfoView &log, int *added)
{
    Errors().Clear();
    if (added)
        *added = 0;
    std::unique_ptr<TClassConnectionBase> c;
    TLoad result = TLoad::Failed;
    try {
        c = Connection();
        QVariant ours;
        if (!TMergeFile::Scalar(*c, QStringLiteral("select count(*) from tmp_ma_appl where lpunpp=:lpunpp"), {m_code},
                                {QStringLiteral("lpunpp")}, ours)) {
            Errors().Add(c->Errors().GetText());
            return TLoad::Failed;
        }
        if (ours.toInt() == 0) {
            Errors().Add(QStringLiteral("Не выбрано ни одного заявления для загрузки!"));
            return TLoad::NoData;
        }
        QVariant inFile;
        TMergeFile::Scalar(*c, QStringLiteral("select count(*) from tmp_ma_appl"), {}, {}, inFile);
        log.AddLine(QStringLiteral("Загрузка данных в базу"), 12, fsBold, Colors::clNavy);
        try {
            if (options.sameGuid)
                Step(*c, QStringLiteral("delete from ma_appl a where exists (select * from tmp_ma_appl t where "
                                        "t.guid=a.guid)"));
            else
                Step(*c, QStringLiteral("delete from tmp_ma_appl t where exists (select * from ma_appl a where "
                                        "a.guid=t.guid)"));
            if (options.samePolicy)
                Step(*c, QStringLiteral("delete from ma_appl a where exists(select * from tmp_ma_appl t where "
                                        "t.lpunpp=a.lpunpp and t.vpolis=a.vpolis and "
                                        "coalesce(t.spolis,'')=coalesce(a.spolis,'') and t.npolis=a.npolis)"));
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
                     {QFileInfo(m_file.ArchivePath()).fileName(), m_code},
                     {QStringLiteral("filename"), QStringLiteral("lpunpp")});
            if (!c->Commit())
                throw TStepFailed{c->Errors().GetText()};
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
            const QString text = QStringLiteral("Ошибка при загрузке данных!\r\n") + failure.reason;
            Errors().Add(text);
            log.AddLine(text, 12, 0, Colors::clRed);
        }
    } catch (const std::exception &e) {
        if (c)
            c->Rollback();
        Errors().Add(ExceptionText(e));
        log.AddLine(ExceptionText(e), 12, 0, Colors::clRed);
    }
    if (c)
        TMergeFile::EmptyTables(*c, Tables());
    m_file.Discard();
    return result;
}
