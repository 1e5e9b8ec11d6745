/*
 * Writes an institution's sectors (with their doctors, departments and addresses) or its new
 * attachment applications into an XML file and packs it into an archive, either for merging
 * between workplaces or for sending to the fund. The menu entries check the institution and hand
 * over to UploadSectors or UploadAppl. Those count rows, run the checks and show a confirmation;
 * WriteAndPack then picks the archive, prepares the XML, calls WriteSectorsFile or WriteApplFile,
 * packs the archive and commits. Each writer opens its own connection and progress window, writes
 * the header and then one document per query, and finally marks the rows as exported. A failed
 * step throws TStepFailed through Fail, and each entry point turns it into a message box or the
 * lines of an aborted session.
 */
#include "exchange/UnitUploadSector.h"

#include "QuorvanelVersion.h"
#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "exchange/ClassSectorOptimizatorUnit.h"
#include "exchange/ExportSessionUnit.h"
#include "exchange/XmlDlo.h"
#include "exchange/XmlDloWriter.h"
#include "foundation/ClassCFDialogUnit.h"
#include "foundation/ClassCFStringUnit.h"
#include "foundation/ClassMainSettingsUnit.h"
#include "foundation/ClockUnit.h"
#include "foundation/StepFailedUnit.h"

#include <QFileInfo>
#include <optional>

namespace {

const QString kError = QStringLiteral("Ошибка");
// Name of the parameter Scalar binds; it must match the ":lpunpp" placeholder in the counting
// statements.
const QString kLpuParam = QStringLiteral("lpunpp");

// Six digits, year then month then day, taken from TClock so every archive and XML name of one
// export carries the same stamp.
QString Yymmdd()
{
    return TClock::CurrentDate().toString(QStringLiteral("yyMMdd"));
}

// The institution code as the statements splice it: digits only, so it can
// never carry anything but a number into the text.
QString CodeLiteral(const TClassLpu &lpu)
{
    return QString::number(lpu.CodeAsInt());
}

// Each caller gets its own connection object, owned by the returned pointer. A missing component
// is a TStepFailed, not a null result, so callers never have to test for null.
std::unique_ptr<TClassConnectionBase> ConnectionFor(const TClassLpu &lpu)
{
    TComponent *component = lpu.GetConnectionComponent();
    if (!component)
        throw TStepFailed(QStringLiteral("Нет соединения с базой данных."));
    return TClassConnectionBase::CreateFor(component);
}

// Never returns normally. The thrown lines are the connection's own errors, or, when it reported
// none, a generic line with the failed SQL text, so the user always sees something.
void Fail(TClassConnectionBase &connection)
{
    TStepFailed failure(connection.Errors().Lines());
    if (failure.lines.isEmpty())
        failure.lines << QStringLiteral("Не удалось выполнить запрос:\r\n") + connection.GetSQL();
    throw failure;
}

// The first column of the first row of sql, with :lpunpp bound to the
// institution code when bindCode is set.
QVariant Scalar(TClassConnectionBase &connection, const QString &sql, const TClassLpu *bindCode = nullptr)
{
    // Sets the SQL before binding, because the parameter is bound on the statement just set;
    // callers pass bindCode only for statements that contain :lpunpp.
    connection.SetSQL(sql);
    if (bindCode)
        connection.SetParamValue(bindCode->CodeAsInt(), kLpuParam);
    if (!connection.Execute())
        Fail(connection);
    TDataSet *data = connection.DataSet();
    QVariant value;
    // An empty result or no columns leaves value invalid; Count then turns it into 0 through
    // QVariant::toInt.
    if (data && !data->IsEmpty() && data->FieldCount() > 0) {
        data->First();
        value = data->Fields(0).Value();
    }
    // Closed after reading so the same connection can take the next SetSQL; every query helper
    // here leaves it closed or throws.
    connection.Close();
    return value;
}

int Count(TClassConnectionBase &connection, const QString &sql, const TClassLpu *bindCode = nullptr)
{
    return Scalar(connection, sql, bindCode).toInt();
}

// Executes the text directly with no parameters, so only statements with spliced digits are passed
// in.
void Run(TClassConnectionBase &connection, const QString &sql)
{
    if (!connection.Execute(sql))
        Fail(connection);
}

// The rows of sql as the document's records, walked once.
void WriteRows(TSXmlDloWriter &writer, TClassConnectionBase &connection, const QString &sql, const QString &document)
{
    // A query that succeeds but yields no dataset is treated as a failure, because WriteDocument
    // needs rows to walk.
    connection.SetSQL(sql);
    if (!connection.Execute() || !connection.DataSet())
        Fail(connection);
    XmlDlo::WriteDocument(writer, *connection.DataSet(), document);
    connection.Close();
}

// The header values every file of this program carries.
void FillCommonHeader(TSXmlDloHeader &header, TClassConnectionBase &connection, const TClassLpu &lpu,
                      const QString &archivePath)
{
    // The format GUID is derived from PROTOCOL, so callers must set PROTOCOL before calling this,
    // as both writers do.
    header.FORMAT_GUID = XmlDlo::GetFormatGuid(header.PROTOCOL);
    header.CREATE_BY = QStringLiteral(QV_INTERNAL_NAME " " QV_FILE_VERSION);
    // A database with no DBGUID row in dbset gives an empty TITLE rather than an error.
    header.TITLE =
        Scalar(connection, QStringLiteral("select val_str from dbset where upper(name)='DBGUID'")).toString();
    // Only the archive's file name, without its folder; WriteApplFile later stores this same value
    // in ma_appl.filename.
    header.ECP = QFileInfo(archivePath).fileName();
    // Institution number and OGRN joined by one space.
    header.HOST_GUID = lpu.npp + QLatin1Char(' ') + lpu.ogrn;
    // A fresh GUID on every call, so two exports of the same data still differ in SEND_GUID.
    header.SEND_GUID = TClassCFString::NewGuid();
    header.PACKAGE_NUMBER = QStringLiteral("1");
}

std::unique_ptr<IInfoView> OpenProgress()
{
    std::unique_ptr<IInfoView> view = Ui().CreateInfoView();
    view->SetCaption(QStringLiteral("Информация"));
    return view;
}

// With replace, the last line (-1) is overwritten with text alone and the count is not printed;
// otherwise text and count are appended, e.g. "Отгрузка участков. Записей - " with 12 shows
// "...Записей - 12". Either way the progress shows count.
void ShowCount(IInfoView &view, const QString &text, int count, bool replace)
{
    if (replace)
        view.ReplaceLine(text, -1, 0, Colors::clWindowText, 8);
    else
        view.AddLine(text + QString::number(count), 8);
    view.ShowProgress(count, 1.0);
}

// The writer's errors reach the caller only when error is non-null; a false return is reported
// either way.
bool Finish(TSXmlDloWriter &writer, const QString &xmlPath, QString *error)
{
    if (XmlDlo::FinishFile(writer, xmlPath))
        return true;
    if (error)
        *error = writer.Errors().GetText();
    return false;
}

// --- the texts of the windows ----------------------------------------------

const QString kCheckingLine = QStringLiteral("Выполняется предварительная проверка...");
const QString kChooseFolder = QStringLiteral("Необходимо выбрать путь куда будет сохранен данный файл.");
const QString kContinue = QStringLiteral("ПРОДОЛЖИТЬ?");
const QString kOptimisationFailed = QStringLiteral("Ошибка при определении оптимизации!!!");
const QString kFundClient = QStringLiteral("Этот файл необходимо отправить в ФОМС через программу-клиент "
                                           "файлового обмена с ФОМС.");

// Clears the window first, so the explanation replaces the "checking" line instead of following
// it.
void ShowIntersections(TExportSession &session)
{
    IInfoView &view = session.View();
    session.Clear();
    view.AddLine(
        QStringLiteral("Найдены пересечения адресов внутри участков. Эта ситуация возникает, когда имеются "
                       "пересечения внутри участков с одинаковой возрастной категорией.\r\n Виды пересечений:\r\n"
                       " 1) Когда указана вся улица или н.п.(номер дома 0), и, одновременно, перечень домов, "
                       "стоящих на этих улицах или в населенных пунктах.\r\n 2) Когда один и тот же дом имеется в "
                       "разных участках с выставленной одинаковой возрастной категорией населения."),
        10);
    view.AddLine(QStringLiteral("Чтобы найти перечень пересечений адресов, можно воспользоваться отчетом в меню "
                                "\"Отчеты - Список неоптимизированных адресов\""),
                 10);
    view.AddLine(QStringLiteral("Кроме того, в главном окне в закладках \"Улицы\" и \"Поселки\" красным цветом "
                                "подсвечены улицы\\поселки, имеющие избыточность (только для случая пересечения "
                                "внутри одного участка)."),
                 10);
}

void ShowDeletedAddresses(TExportSession &session)
{
    IInfoView &view = session.View();
    session.Clear();
    view.AddLine(QStringLiteral("Найдены адреса, улицы или населенные пункты которых удалены или помечены как "
                                "неиспользуемые в справочниках городов(CITY) и улиц(STREET). Такие адреса нужно "
                                "исключить из прикрепления к участку. Также рекомендуется загрузить с сайта ФОМСа "
                                "актуальные справочники городов\\улиц."),
                 10);
    view.AddLine(QStringLiteral("Чтобы найти неоптимизированные адреса, можно воспользоваться отчетом в меню "
                                "\"Отчеты - Список неоптимизированных адресов\"."),
                 10);
}

// kind picks the headline and the explanation. Merge and fund have their own texts, and any other
// kind takes the default branch, which is the attributes file in UploadSectors.
void FillSectorConfirmation(TExportSession &session, const TClassLpu &lpu, int kind)
{
    IInfoView &view = session.View();
    session.Clear();
    switch (kind) {
    case UnitUploadSector::kSectorMerge:
        view.AddLine(QStringLiteral("Файл для слияния участков"), 12, fsBold, Colors::clMaroon);
        break;
    case UnitUploadSector::kSectorFund:
        view.AddLine(QStringLiteral("Файл для отправки ВСЕХ участков в ФОМС"), 12, fsBold, Colors::clRed);
        break;
    default:
        view.AddLine(QStringLiteral("Файл обновления по врачам и подразделениям"), 12, fsBold, Colors::clRed);
        break;
    }
    view.AddLine(QStringLiteral("Будет выгружена на дискету\\диск информация по ЛПУ:"), 10);
    view.AddLine(lpu.DisplayText, 10, 0, Colors::clNavy);
    switch (kind) {
    case UnitUploadSector::kSectorMerge:
        view.AddLine(QStringLiteral("Этот файл используется для слияния данных между разными рабочими местами в "
                                    "ЛПУ. Отправлять его в ФОМС НЕЛЬЗЯ!"),
                     10);
        break;
    case UnitUploadSector::kSectorFund:
        view.AddLine(kFundClient, 10);
        view.AddLine(QStringLiteral("ВНИМАНИЕ !!!"), 12, 0, Colors::clRed);
        view.AddLine(QStringLiteral("Выбран особый режим отгрузки. Перед загрузкой данного файла на сервере ФОМС, "
                                    "будут удалены все ранее присланные участки от данного ЛПУ. Этот режим "
                                    "необходим для очистки старой информации от ЛПУ. Поэтому необходимо, чтобы "
                                    "отсылаемый файл содержал ВСЕ участки для данного ЛПУ."),
                     10);
        break;
    default:
        view.AddLine(kFundClient, 10);
        break;
    }
    view.AddLine(QString(), 10);
    view.AddLine(kChooseFolder, 10, 0, Colors::clGreen);
    view.AddLine(QString(), 10);
    view.AddLine(kContinue, 10, fsBold, Colors::clNavy);
}

// Unlike the sector confirmation, nothing is cleared here, since no checking line was shown
// before. kApplFund gets the fund text; any other kind gets the merge text.
void FillApplConfirmation(TExportSession &session, int kind, int count)
{
    IInfoView &view = session.View();
    const QString intro = QStringLiteral("Будет выгружена на диск информация по заявлениям о прикреплении к ЛПУ.");
    const QString found =
        QStringLiteral("Всего обнаружено новых заявлений: ") + QString::number(count) + QLatin1Char('.');
    if (kind == UnitUploadSector::kApplFund) {
        view.AddLine(QStringLiteral(" Файл для отправки в ФОМС"), 12, fsBold, Colors::clRed);
        view.AddLine(intro, 10);
        view.AddLine(found, 10);
        view.AddLine(kFundClient + QStringLiteral(" Ответные файлы ФОМС прочитайте с протоколом обработки: "
                                                  "часть заявлений может быть отклонена, с указанием причины."),
                     10);
        view.AddLine(QStringLiteral("Звонить в ФОМС не нужно: прикрепление происходит автоматически. История "
                                    "прикреплений по полису видна в программе-клиенте файлового обмена в "
                                    "разделе поиска застрахованного."),
                     10, 0, Colors::clMaroon);
    } else {
        view.AddLine(QStringLiteral(" Файл для слияния заявлений"), 12, fsBold, Colors::clMaroon);
        view.AddLine(intro, 10);
        view.AddLine(QStringLiteral("Это файл НЕ ДЛЯ ОТПРАВКИ В ТФОМС!"), 10, 0, Colors::clRed);
        view.AddLine(found, 10);
    }
    view.AddLine(kChooseFolder, 10, 0, Colors::clGreen);
    view.AddLine(kContinue, 10, fsBold, Colors::clNavy);
}

// The sectors' own checks; false after the findings went into the window.
bool SectorsPassChecks(TExportSession &session, const TClassLpu &lpu, int kind)
{
    // The checks run in a fixed order and stop at the first finding: errors from CheckSectors,
    // then intersections, then deleted addresses. The attributes file stops after the first check
    // because it carries no addresses. A negative count from the optimizator means the check
    // itself failed.
    TClassSectorOptimizator optimizator(lpu.GetConnectionComponent());
    optimizator.Lpu().Assign(&lpu);
    optimizator.CheckSectors();
    if (optimizator.Errors().Count() > 0) {
        session.View().AddLine(optimizator.Errors().GetText(QStringLiteral(";")), 8, 0, Colors::clRed);
        return false;
    }
    if (kind == UnitUploadSector::kSectorAttributes)
        return true;
    const int intersections = optimizator.CountIntersections();
    if (intersections < 0) {
        session.View().AddLine(kOptimisationFailed, 8, 0, Colors::clRed);
        return false;
    }
    if (intersections > 0) {
        ShowIntersections(session);
        return false;
    }
    const int deleted = optimizator.CountDeletedAddresses();
    if (deleted < 0) {
        session.View().AddLine(kOptimisationFailed, 8, 0, Colors::clRed);
        return false;
    }
    if (deleted > 0) {
        ShowDeletedAddresses(session);
        return false;
    }
    return true;
}

// The steps after the confirmation that both exports share: the archive,
// the XML file, the archive made of it, and the transaction the file's
// marks were made in, committed only once the archive is in place.
template <class TWrite>
bool WriteAndPack(TExportSession &session, TClassConnectionBase &connection, const QString &archiveName,
                  const QString &xmlName, TWrite write)
{
    // A refused archive or XML path returns false with no rollback and no abort message, so
    // cancelling the folder choice ends quietly.
    if (!session.ChooseArchive(archiveName))
        return false;
    if (!session.PrepareXml(xmlName))
        return false;
    QString error;
    // Any failure of the writer rolls back first, so no marks survive for a file that is not
    // delivered.
    if (!write(error)) {
        connection.Rollback();
        QStringList lines;
        // A file that failed its schema is whole: the user may look at the
        // line the finding names. Anything else is half a file, and goes.
        const QString kept = error.startsWith(XmlDlo::SchemaMismatch()) ? session.KeepFailedXml(error) : QString();
        // Lines are collected only when non-empty, so Abort may get an empty list when the writer
        // set no error.
        if (!error.isEmpty())
            lines << error;
        if (!kept.isEmpty())
            lines << kept;
        session.Abort(lines);
        return false;
    }
    // Packing failures are shown only when the session recorded errors; otherwise the export ends
    // without a message.
    if (!session.Pack()) {
        connection.Rollback();
        if (!session.Errors.isEmpty())
            session.Abort(session.Errors);
        return false;
    }
    // Commit comes last, after the archive exists, so a file is never left behind unless its marks
    // were committed.
    if (!connection.Commit()) {
        // The file would claim marks the database never kept.
        const QStringList lines = connection.Errors().Lines();
        // The archive is dropped before the rollback because it was already built from the data
        // being undone.
        session.DropArchive();
        connection.Rollback();
        session.Abort(lines);
        return false;
    }
    session.Finish();
    return true;
}

} // namespace

namespace UnitUploadSector {

bool ExportSectorsFromMenu(TClassMainSettings &settings, const TClassLpu *lpu, int kind)
{
    // The archive tool is checked before anything else, so nothing is counted or shown when it is
    // missing.
    if (!settings.PrivFunc->Check7z(QStringLiteral("Отгрузка файла слияния.")))
        return false;
    if (!lpu || lpu->IsEmpty()) {
        TClassCFDialog::ShowWarningBox(QStringLiteral("Не выбрано ЛПУ!"), QStringLiteral("Внимание"));
        return false;
    }
    // The fund and attributes files need a fund-holding (master) institution; the merge file is
    // allowed for any institution.
    if ((kind == kSectorFund || kind == kSectorAttributes) && !lpu->master) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Можно отгружать участки только для ЛПУ-фондодержателей!"), kError);
        return false;
    }
    return UploadSectors(*lpu, kind);
}

bool ExportApplFromMenu(const TClassLpu *lpu, int kind)
{
    if (!lpu || lpu->IsEmpty()) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Не выбрано ЛПУ!"), kError);
        return false;
    }
    if (!lpu->master) {
        TClassCFDialog::ShowErrorBox(QStringLiteral("Можно отгружать заявления только для ЛПУ-фондодержателей!"),
                                     kError);
        return false;
    }
    return UploadAppl(*lpu, kind);
}

bool UploadSectors(const TClassLpu &lpu, int kind)
{
    // The range check also guards kArchivePrefix[kind - 1] below, whose three entries cover
    // exactly this range.
    if (lpu.IsEmpty() || kind < kSectorMerge || kind > kSectorAttributes)
        return false;
    // The code is spliced into SQL as digits only, while the counting statements bind it; both
    // give the same number.
    const QString code = CodeLiteral(lpu);
    std::unique_ptr<TClassConnectionBase> connection;
    try {
        connection = ConnectionFor(lpu);
        // With no sectors at all there is nothing to check or write, so the user is told before
        // any session window opens.
        if (Count(*connection, QStringLiteral("select count(*) from ma_sector s where s.lpunpp=") + code) == 0) {
            TClassCFDialog::ShowErrorBox(
                QStringLiteral("Нет данных для отгрузки!\r\nНе введено ни одного участка ЛПУ."), kError);
            return false;
        }
    } catch (const TStepFailed &failure) {
        TClassCFDialog::ShowErrorBox(failure.Reason(), kError);
        return false;
    } catch (const std::exception &e) {
        TClassCFDialog::ShowErrorBox(ExceptionText(e), kError);
        return false;
    }

    // The session window appears only after the connection opened and at least one sector exists.
    TExportSession session;
    try {
        session.ShowChecking(kCheckingLine);
        // The findings are already in the window when this fails; Abort closes the export with
        // what is shown.
        if (!SectorsPassChecks(session, lpu, kind)) {
            session.Abort();
            return false;
        }
        FillSectorConfirmation(session, lpu, kind);
        // Declining returns false with nothing written and no rollback, because nothing has
        // changed yet.
        if (!session.Confirm())
            return false;
        // kind - 1 indexes these prefixes and is also the mode given to WriteSectorsFile, so a
        // prefix, its XML name and its mode follow the same order.
        static const char *const kArchivePrefix[] = {"SectUni_", "xmlsectors_", "xmlsectorsattr_"};
        const QString date = Yymmdd();
        const QString archiveName =
            QLatin1String(kArchivePrefix[kind - 1]) + lpu.npp + QLatin1Char('_') + date + QStringLiteral(".zip");
        const QString xmlName = kind == kSectorMerge ? QStringLiteral("sectuni_") + lpu.npp + QLatin1Char('_') + date +
                                                           QStringLiteral(".xml")
                                : kind == kSectorFund ? QStringLiteral("sectors.xml")
                                                      : QStringLiteral("sectorsattr.xml");
        // The lambda captures by reference and runs inside WriteAndPack, after the paths have been
        // chosen.
        return WriteAndPack(session, *connection, archiveName, xmlName, [&](QString &error) {
            return WriteSectorsFile(session.XmlPath(), session.ArchivePath(), lpu, kind - 1, &error);
        });
    } catch (const TStepFailed &failure) {
        // Exceptions from the checks or the session steps roll back and are shown through the
        // session. The connection is non-null here, because a failed ConnectionFor returned
        // earlier.
        connection->Rollback();
        session.Abort(failure.lines);
    } catch (const std::exception &e) {
        connection->Rollback();
        session.Abort({ExceptionText(e)});
    }
    return false;
}

bool WriteSectorsFile(const QString &xmlPath, const QString &archivePath, const TClassLpu &lpu, int mode,
                      QString *error)
{
    if (lpu.IsEmpty())
        return false;
    const QString code = CodeLiteral(lpu);
    // The progress window lives until the function returns, so all four counts stay visible while
    // the file is written.
    std::unique_ptr<IInfoView> view = OpenProgress();
    try {
        std::unique_ptr<TClassConnectionBase> connection = ConnectionFor(lpu);
        TSXmlDloWriter writer(xmlPath);
        // A writer that could not open xmlPath fails before any query runs.
        if (writer.Failed())
            throw TStepFailed(writer.Errors().Lines());
        writer.Header.PROTOCOL = QStringLiteral("SECTORS_REESTR");
        writer.Header.VER = QStringLiteral("9.0");
        // The mode is written as text into CLEAN; it also decides below whether addresses are
        // written and whether an export is counted.
        writer.Header.CLEAN = QString::number(mode);
        FillCommonHeader(writer.Header, *connection, lpu, archivePath);
        writer.WriteHeader();

        // Each count is taken just before its rows are written and only feeds the progress, so a
        // difference from the rows actually written does not stop the export.
        ShowCount(*view, QStringLiteral("Отгрузка участков. Записей - "),
                  Count(*connection, QStringLiteral("select count(*) from ma_sector where lpunpp=:lpunpp"), &lpu),
                  false);
        // Each row carries a constant tag and the op="I" attribute as its first two columns.
        // do_lpu falls back from dateoper to dateins to the current time, so it is never null.
        WriteRows(writer, *connection,
                  QStringLiteral("select 'DS' TAG_,'op=\"I\"' TAG_ATTR_, lpunpp mcod, idsect, namesect, sectype_id "
                                 "sectype, atp, numexport, defsect, guid, doct_ss, dept_id, "
                                 "coalesce(dateoper,dateins,current_timestamp) do_lpu from ma_sector where lpunpp=") +
                      code,
                  QStringLiteral("DS_DOC"));

        // Only the doctors that one of the institution's sectors names through doct_ss are counted
        // and written.
        ShowCount(*view, QStringLiteral("Отгрузка врачей. Записей - "),
                  Count(*connection,
                        QStringLiteral("select count(*) from ma_doct d where d.lpunpp=:lpunpp and exists (select * "
                                       "from ma_sector s where s.lpunpp=d.lpunpp and s.doct_ss=d.ss)"),
                        &lpu),
                  false);
        WriteRows(writer, *connection,
                  QStringLiteral("select 'DD' TAG_,'op=\"I\"' TAG_ATTR_, lpunpp mcod, ss, fam, im, ot, dr, kval, "
                                 "coalesce(dateoper,dateins,current_timestamp) do_lpu from ma_doct d where exists "
                                 "(select * from ma_sector s where s.lpunpp=d.lpunpp and s.doct_ss=d.ss) and lpunpp=") +
                      code,
                  QStringLiteral("DD_DOC"));

        // Likewise only the departments some sector refers to through dept_id.
        ShowCount(*view, QStringLiteral("Отгрузка подразделений. Записей - "),
                  Count(*connection,
                        QStringLiteral("select count(*) from ma_dept d where d.lpunpp=:lpunpp and exists (select * "
                                       "from ma_sector s where s.lpunpp=d.lpunpp and s.dept_id=d.dept_id)"),
                        &lpu),
                  false);
        WriteRows(writer, *connection,
                  QStringLiteral("select 'DP' TAG_,'op=\"I\"' TAG_ATTR_, lpunpp mcod, dept_id, name, "
                                 "coalesce(dateoper,dateins,current_timestamp) do_lpu from ma_dept d where exists "
                                 "(select * from ma_sector s where s.lpunpp=d.lpunpp and s.dept_id=d.dept_id) and "
                                 "lpunpp=") +
                      code,
                  QStringLiteral("DP_DOC"));

        // Addresses go only into modes 0 and 1; mode 2 carries sectors, doctors and departments
        // alone.
        if (mode < 2) {
            // Passes replace, so this line shows no count; the count is used only for the
            // progress.
            ShowCount(*view, QStringLiteral("Отгрузка перечня адресов участков"),
                      Count(*connection,
                            QStringLiteral("select count(*) c from ma_addr sa, ma_sector s where s.guid=sa.guid and "
                                           "s.lpunpp=") +
                                code),
                      true);
            // Addresses are joined to sectors by guid and ordered by city, street, house and house
            // index, so the file is the same for the same data.
            WriteRows(writer, *connection,
                      QStringLiteral("select 'DA' TAG_,'op=\"I\"' TAG_ATTR_, s.guid guid, sa.city_id cid, "
                                     "sa.street_id sid, sa.house hs, sa.ind_house indhs, "
                                     "coalesce(sa.dateoper,current_timestamp) do_lpu from ma_addr sa, ma_sector s "
                                     "where s.lpunpp=") +
                          code + QStringLiteral(" and sa.guid=s.guid") +
                          QStringLiteral(" order by sa.city_id,sa.street_id,sa.house,sa.ind_house"),
                      QStringLiteral("DA_DOC"));
        }

        // A failed finish returns before the update, so numexport is raised only for a complete
        // file.
        if (!Finish(writer, xmlPath, error))
            return false;
        // Only the full file replaces what the fund holds: that is an export.
        if (mode == 1)
            Run(*connection, QStringLiteral("update ma_sector set numexport=coalesce(numexport,0)+1,"
                                            "dateexport=current_timestamp where lpunpp=") +
                                 code);
        return true;
    } catch (const TStepFailed &failure) {
        if (error)
            *error = failure.Reason();
    } catch (const std::exception &e) {
        if (error)
            *error = ExceptionText(e);
    }
    return false;
}

// Only applications with status 0 are exported, and WriteApplFile sets status 1, so a second
// export finds none of the same rows.
bool UploadAppl(const TClassLpu &lpu, int kind)
{
    if (lpu.IsEmpty())
        return false;
    const QString code = CodeLiteral(lpu);
    std::unique_ptr<TClassConnectionBase> connection;
    int count = 0;
    try {
        connection = ConnectionFor(lpu);
        // This count is reused in the confirmation as the number of new applications.
        count = Count(*connection, QStringLiteral("select count(*) from ma_appl where status=0 and lpunpp=") + code);
        if (count == 0) {
            TClassCFDialog::ShowInfoBox(QStringLiteral("Нет данных для отгрузки!\r\nМожно выгрузить только "
                                                       "необработанные записи (ST=0)."),
                                        QStringLiteral("Информация"));
            return false;
        }
        // Applications of rtype 1 whose sector type and number are both null or 0 cannot be
        // placed, so any such row stops the export with its count.
        const int unset = Count(*connection,
                                QStringLiteral("select count(*) from ma_appl where status=0 and rtype=1 and "
                                               "coalesce(sectype_id,0)=0 and coalesce(idsect,0)=0 and "
                                               "lpunpp=:lpunpp"),
                                &lpu);
        if (unset != 0) {
            TClassCFDialog::ShowErrorBox(QStringLiteral("Найдены заявки о прикреплении\r\nс незаполненными данными "
                                                        "об участках.\r\nВсего таких записей: ") +
                                             QString::number(unset) + QStringLiteral("\r\nВыгрузка прервана."),
                                         kError);
            return false;
        }
        // Applications of rtype 1 that name a sector type and number missing from the
        // institution's registry also stop it.
        const int unknown = Count(*connection,
                                  QStringLiteral("select count(*) from ma_appl t where t.status=0 and t.rtype=1 and "
                                                 "t.lpunpp=:lpunpp and not exists (select * from ma_sector s where "
                                                 "s.lpunpp=t.lpunpp and s.sectype_id=t.sectype_id and "
                                                 "s.idsect=t.idsect)"),
                                  &lpu);
        if (unknown != 0) {
            TClassCFDialog::ShowErrorBox(QStringLiteral("Найдены заявки о прикреплении\r\nс данными об участках, "
                                                        "отсутствующих в реестре.\r\nВсего таких записей: ") +
                                             QString::number(unknown) + QStringLiteral("\r\nПРОДОЛЖИТЬ ОПЕРАЦИЮ."),
                                         kError);
            return false;
        }
    } catch (const TStepFailed &failure) {
        TClassCFDialog::ShowErrorBox(failure.Reason(), kError);
        return false;
    } catch (const std::exception &e) {
        TClassCFDialog::ShowErrorBox(ExceptionText(e), kError);
        return false;
    }

    TExportSession session;
    try {
        FillApplConfirmation(session, kind, count);
        if (!session.Confirm())
            return false;
        // The fund file has fixed names; the merge file's archive and XML names carry the
        // institution number and the date.
        const bool fund = kind == kApplFund;
        const QString date = Yymmdd();
        const QString archiveName = (fund ? QStringLiteral("xmlappl_") : QStringLiteral("ApplUni_")) + lpu.npp +
                                    QLatin1Char('_') + date + QStringLiteral(".zip");
        const QString xmlName =
            fund ? QStringLiteral("appl.xml")
                 : QStringLiteral("appluni_") + lpu.npp + QLatin1Char('_') + date + QStringLiteral(".xml");
        // The same WriteAndPack as for sectors: after this point a failure rolls back the status
        // change made by the writer.
        return WriteAndPack(session, *connection, archiveName, xmlName, [&](QString &error) {
            return WriteApplFile(session.XmlPath(), session.ArchivePath(), lpu, &error);
        });
    } catch (const TStepFailed &failure) {
        connection->Rollback();
        session.Abort(failure.lines);
    } catch (const std::exception &e) {
        connection->Rollback();
        session.Abort({ExceptionText(e)});
    }
    return false;
}

// Writes every status-0 application of the institution and then marks them sent, storing the
// archive's name in filename.
bool WriteApplFile(const QString &xmlPath, const QString &archivePath, const TClassLpu &lpu, QString *error)
{
    if (lpu.IsEmpty())
        return false;
    const QString code = CodeLiteral(lpu);
    std::unique_ptr<IInfoView> view = OpenProgress();
    try {
        std::unique_ptr<TClassConnectionBase> connection = ConnectionFor(lpu);
        TSXmlDloWriter writer(xmlPath);
        if (writer.Failed())
            throw TStepFailed(writer.Errors().Lines());
        writer.Header.PROTOCOL = QStringLiteral("APPL_REESTR");
        writer.Header.VER = QStringLiteral("2.0");
        // CLEAN is always 0 here; the sector writer is the one that sends the mode.
        writer.Header.CLEAN = QStringLiteral("0");
        FillCommonHeader(writer.Header, *connection, lpu, archivePath);
        writer.WriteHeader();

        // The count shown in progress is taken again here, not handed over from UploadAppl.
        const int count =
            Count(*connection, QStringLiteral("select count(*) c from ma_appl where status=0 and lpunpp=") + code);
        ShowCount(*view, QStringLiteral("Отгрузка перечня заявлений о прикреплении"), count, true);
        // Rows are ordered by surname, first name and patronymic, so the same set gives the same
        // file.
        WriteRows(writer, *connection,
                  QStringLiteral("select 'DA' TAG_,'op=\"I\"' TAG_ATTR_, guid, lpunpp ,rtype, vpolis, spolis, npolis, "
                                 "fam, im, ot, w, dr, n_at, d_at ,sectype_id sectype, idsect idsect, cmt, numexport, "
                                 "coalesce(dateoper,dateins) do_lpu from ma_appl where status=0 and lpunpp=") +
                      code + QStringLiteral(" order by fam,im,ot"),
                  QStringLiteral("DA_DOC"));

        // A failed finish returns before the update, so the applications stay status 0 and can be
        // exported again.
        if (!Finish(writer, xmlPath, error))
            return false;
        // The archive's name is the user's choice: bound, never spliced.
        connection->SetSQL(QStringLiteral("update ma_appl set numexport=coalesce(numexport,0)+1,"
                                          "dateoper=current_timestamp ,status=1,filename=:filename where status=0 "
                                          "and lpunpp=") +
                           code);
        // ECP was set to the archive's file name in FillCommonHeader, so each application records
        // the archive that carried it.
        connection->SetParamValue(writer.Header.ECP, QStringLiteral("filename"));
        // This update is the last statement; its failure raises TStepFailed and comes back through
        // error like a writing failure.
        if (!connection->Execute())
            Fail(*connection);
        return true;
    } catch (const TStepFailed &failure) {
        if (error)
            *error = failure.Reason();
    } catch (const std::exception &e) {
        if (error)
            *error = ExceptionText(e);
    }
    return false;
}

} // namespace UnitUploadSector
