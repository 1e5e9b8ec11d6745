#pragma once

#include "exchange/MergeFileUnit.h"
#include "foundation/ClassBaseOneUnit.h"

#include <QString>
#include <memory>

class IInfoView;
class TClassConnectionBase;
class TClassLpu;
class TComponent;

// The merge of attachment applications from another workplace's merge
// file, without any window: the scratch table, the archive opened and
// checked as for sectors, its applications copied into the scratch table,
// and the load: earlier applications replaced by the options, the
// institution's incoming ones inserted as new (status 0) with the
// archive's name. The load is one transaction; a failure leaves ma_appl as
// it was.
class TApplMerge : public TClassBaseOne {
public:
    // Which earlier applications an incoming one replaces.
    struct TOptions {
        bool sameGuid = true;    // otherwise the earlier one stays and the incoming copy is dropped
        bool samePolicy = false; // kind, series and number
        bool samePerson = false; // surname, name, patronymic and birthday
    };
    enum class TLoad { Loaded, NoData, Failed };

    TApplMerge(TComponent *database, const TClassLpu &lpu);
    ~TApplMerge() override;

    static QList<TMergeFile::TTable> Tables();
    bool CreateTables();
    void DropTables();

    // The archive's checks, the scratch table emptied and filled. On
    // failure the temporary folder goes, the table is empty again and
    // Errors() holds the reason.
    bool OpenArchive(const QString &archivePath, IInfoView *progress = nullptr);
    const QString &ArchivePath() const;
    // The archive's checks: its temporary folder and size bound can be set.
    TMergeFile &File() { return m_file; }
    void Discard();

    // Rows of the scratch table (of every institution); -1 after a failure.
    int CountInTable();

    // NoData when the file holds no application of the institution (nothing
    // shown in log); otherwise the load's lines in log. In every case but
    // NoData the scratch table is emptied and the temporary folder goes.
    TLoad Load(const TOptions &options, IInfoView &log, int *added = nullptr);

private:
    std::unique_ptr<TClassConnectionBase> Connection();

    TComponent *m_database;
    int m_code;
    TMergeFile m_file;
    bool m_tablesMade = false;
};
