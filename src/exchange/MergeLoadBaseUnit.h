#pragma once

#include "exchange/MergeFileUnit.h"
#include "foundation/ClassBaseOneUnit.h"
#include "foundation/StepFailedUnit.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class IInfoView;
class TClassConnectionBase;
class TClassLpu;
class TComponent;

// What a merge of one institution does before and after its own rules: the
// scratch tables checked and emptied, the archive opened, checked and read
// into them, and both given back when the load is over. A merge says which
// tables it keeps and how the unpacked file fills them (FillTables);
// everything else reports through Errors() the same way for sectors and
// applications.
//
// The scratch tables are global temporary tables of the schema: the rows a
// merge writes are its attachment's alone and outlive its commits, so that
// any number of workplaces on one server merge at once.
class TMergeLoadBase : public TClassBaseOne {
public:
    // Empties the scratch tables when this prepared them.
    ~TMergeLoadBase() override;

    // The scratch tables of the schema, emptied of what an earlier merge on
    // this attachment left in them. False with "Ошибка при создании
    // временных таблиц:" and the reason when the database lacks them.
    bool PrepareTables();
    // The scratch rows of this attachment go.
    void ReleaseTables();

    // Choosing a file: the archive's checks, the scratch tables emptied and
    // filled. On failure the temporary folder goes, the tables are empty
    // again and Errors() holds the reason.
    bool OpenArchive(const QString &archivePath, IInfoView *progress = nullptr);
    const QString &ArchivePath() const { return m_file.ArchivePath(); }
    // The archive's checks: its temporary folder and size bound can be set.
    TMergeFile &File() { return m_file; }
    const TMergeFile &File() const { return m_file; }
    // The temporary folder goes, the chosen archive is forgotten.
    void Discard() { m_file.Discard(); }

    int LpuCode() const { return m_code; }

protected:
    // createFailure: the lead-in of the error when the tables cannot even be
    // reached (the engine's own refusal of a table is TMergeFile's text).
    TMergeLoadBase(TComponent *database, const TClassLpu &lpu, const TMergeFile::TKind &kind, QStringList tables,
                   QString createFailure);

    std::unique_ptr<TClassConnectionBase> Connection();

    // The unpacked file (File().XmlPath()) into the emptied scratch tables,
    // and whatever the merge makes of them before the user sees them. The
    // reason of a failure goes into Errors().
    virtual bool FillTables(TClassConnectionBase &connection, IInfoView *progress) = 0;

    // One document of the file and the scratch table it goes into.
    struct TDocument {
        QString table;
        QString document;
        QString record;
        const QList<TMergeFile::TColumn> *columns;
    };
    // Copies each document in turn; stops at the first failure, its reason
    // in Errors().
    bool FillDocuments(TClassConnectionBase &connection, const QList<TDocument> &documents, IInfoView *progress);

    // The first column of sql as a number, on a connection of its own; -1
    // with the reason in Errors().
    int Count(const QString &sql, const QVariantList &values = {}, const QStringList &names = {});

    // A load is over, whatever its end: the scratch tables are emptied (when
    // the connection was made) and the temporary folder goes, so that a file
    // loads once.
    void Finish(TClassConnectionBase *connection);

    // A statement of a load or of the marking that failed throws
    // TStepFailed with the engine's reason. It never leaves the merge: its
    // operations turn it into their own error line.
    // Runs a statement (bound when names are given); the rows it changed.
    // Throws TStepFailed.
    static int Step(TClassConnectionBase &connection, const QString &sql, const QVariantList &values = {},
                    const QStringList &names = {});
    // The first column of the first row of sql. Throws TStepFailed.
    static QVariant StepValue(TClassConnectionBase &connection, const QString &sql, const QVariantList &values,
                              const QStringList &names);

    const QStringList &ScratchTables() const { return m_tables; }

private:
    TComponent *m_database;
    int m_code;
    TMergeFile m_file;
    QStringList m_tables;
    QString m_createFailure;
    bool m_prepared = false;
};
