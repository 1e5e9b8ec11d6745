/*
 * Drives the part of a merge that is the same for every kind: one TMergeFile and a fixed list of
 * scratch tables. PrepareTables checks and empties the tables, OpenArchive runs the archive's
 * checks and hands the unpacked file to the subclass's FillTables, and Finish or the destructor
 * empties the tables again and removes the temporary folder. Each operation takes a fresh
 * connection from Connection() and reports through Errors(). Step and StepValue turn a failed
 * statement into TStepFailed for the subclass to catch. m_prepared is the one flag that decides
 * whether destruction empties the tables.
 */
#include "exchange/MergeLoadBaseUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassLpuUnit.h"
#include "foundation/ExceptionsUnit.h"

#include <utility>

// The file's name checks get lpu.npp as text, while the SQL of a merge gets CodeAsInt() through
// LpuCode().
TMergeLoadBase::TMergeLoadBase(TComponent *database, const TClassLpu &lpu, const TMergeFile::TKind &kind,
                               QStringList tables, QString createFailure)
    : m_database(database), m_code(lpu.CodeAsInt()), m_file(kind, lpu.npp), m_tables(std::move(tables)),
      m_createFailure(std::move(createFailure))
{
}

TMergeLoadBase::~TMergeLoadBase()
{
    // Discard runs whatever happened; the tables are emptied only when PrepareTables succeeded on
    // this object.
    m_file.Discard();
    if (m_prepared)
        ReleaseTables();
}

std::unique_ptr<TClassConnectionBase> TMergeLoadBase::Connection()
{
    return TClassConnectionBase::CreateFor(m_database);
}

bool TMergeLoadBase::PrepareTables()
{
    Errors().Clear();
    QString error;
    try {
        auto c = Connection();
        // CheckTables' error already carries its own lead-in, so only EmptyTables' reason and
        // exceptions get m_createFailure in front.
        if (!TMergeFile::CheckTables(*c, m_tables, error)) {
            Errors().Add(error);
            return false;
        }
        if (!TMergeFile::EmptyTables(*c, m_tables, &error)) {
            Errors().Add(m_createFailure + error);
            return false;
        }
    } catch (const std::exception &e) {
        Errors().Add(m_createFailure + ExceptionText(e));
        return false;
    }
    // Set only on success, so the destructor never empties tables this object did not prepare.
    m_prepared = true;
    return true;
}

void TMergeLoadBase::ReleaseTables()
{
    try {
        auto c = Connection();
        TMergeFile::EmptyTables(*c, m_tables);
    } catch (const std::exception &) {
        // The rows are the attachment's: they go with it at the latest.
    }
    // Cleared even when emptying failed, so the destructor does not try again.
    m_prepared = false;
}

bool TMergeLoadBase::OpenArchive(const QString &archivePath, IInfoView *progress)
{
    Errors().Clear();
    std::unique_ptr<TClassConnectionBase> c;
    try {
        // The connection comes first so that a refused archive still empties the tables, and no
        // rows of an earlier choice stay visible after a failed one.
        c = Connection();
        if (!m_file.Open(archivePath)) {
            Errors().AddList(m_file.Errors().Lines());
            TMergeFile::EmptyTables(*c, m_tables);
            return false;
        }
        QString error;
        if (!TMergeFile::EmptyTables(*c, m_tables, &error))
            Errors().Add(error);
        else
            FillTables(*c, progress);
    } catch (const std::exception &e) {
        Errors().Add(ExceptionText(e));
    }
    // A fill may stop with its reason in Errors() and no false to say so.
    if (Errors().Count() == 0)
        return true;
    m_file.Discard();
    // c is null when Connection() itself threw; nothing can be emptied then.
    if (c)
        TMergeFile::EmptyTables(*c, m_tables);
    return false;
}

bool TMergeLoadBase::FillDocuments(TClassConnectionBase &connection, const QList<TDocument> &documents,
                                   IInfoView *progress)
{
    for (const TDocument &d : documents) {
        // A fresh list for each document, so only the failing document's lines reach Errors().
        QStringList errors;
        if (!TMergeFile::FillTable(connection, m_file.XmlPath(), d.table, d.document, d.record, *d.columns, progress,
                                   errors)) {
            Errors().AddList(errors);
            return false;
        }
    }
    return true;
}

int TMergeLoadBase::Count(const QString &sql, const QVariantList &values, const QStringList &names)
{
    try {
        auto c = Connection();
        QVariant value;
        if (TMergeFile::Scalar(*c, sql, values, names, value))
            return value.toInt();
        // Errors() is not cleared here, so this line is added after any earlier ones.
        Errors().Add(c->Errors().GetText());
    } catch (const std::exception &e) {
        Errors().Add(ExceptionText(e));
    }
    return -1;
}

void TMergeLoadBase::Finish(TClassConnectionBase *connection)
{
    if (connection)
        TMergeFile::EmptyTables(*connection, m_tables);
    m_file.Discard();
}

int TMergeLoadBase::Step(TClassConnectionBase &connection, const QString &sql, const QVariantList &values,
                         const QStringList &names)
{
    // Without names the statement runs unbound and values are ignored.
    const bool ok = names.isEmpty() ? connection.ExecuteDirect(sql) : connection.ExecuteParams(values, names, sql);
    if (!ok)
        throw TStepFailed(connection.Errors().GetText());
    // The count is read before Close; LoadRows adds these counts up.
    const int rows = connection.RecordCount(false);
    connection.Close();
    return rows;
}

QVariant TMergeLoadBase::StepValue(TClassConnectionBase &connection, const QString &sql, const QVariantList &values,
                                   const QStringList &names)
{
    QVariant value;
    if (!TMergeFile::Scalar(connection, sql, values, names, value))
        throw TStepFailed(connection.Errors().GetText());
    return value;
}
