#pragma once

#include "exchange/MergeFileUnit.h"
#include "foundation/ClassBaseOneUnit.h"

#include <QString>
#include <QStringList>
#include <memory>

class IInfoView;
class TClassConnectionBase;
class TClassLpu;
class TComponent;

// The merge of sectors from another workplace's merge file, without any
// window: the scratch tables, the archive opened and checked, its four
// documents copied into the scratch tables, the marking of every sector of
// the file (loaded into the sector of the same type and number, else into
// the one of the same GUID, else as a new sector; refused when its name
// belongs to another sector), switching sectors on and off, and loading
// the chosen ones with their addresses, doctors and departments.
//
//     TSectorMerge merge(database, lpu);
//     if (merge.CreateTables() && merge.OpenArchive(path) && merge.Load(*log)) ...
//
// Existing sectors are never deleted and keep their names; addresses,
// doctors and departments are only added. Loading is one transaction: a
// failure at any row leaves the database as it was and names the row.
// Every operation reports through Errors(); nothing is shown here but the
// lines of the information window it is given.
class TSectorMerge : public TClassBaseOne {
public:
    // The marks of a sector of the file (tmp_ma_sector.bload).
    enum TMark : int { kRefused = -1, kSwitchedOff = 0, kToLoad = 1 };

    TSectorMerge(TComponent *database, const TClassLpu &lpu);
    // Drops the scratch tables when this made them.
    ~TSectorMerge() override;

    static QList<TMergeFile::TTable> Tables();

    // The scratch tables, a leftover of a run that died dropped first.
    bool CreateTables();
    // Nothing may hold a statement on the tables any more (the windows'
    // lists let theirs go first).
    void DropTables();

    // Choosing a file: the archive's checks, the scratch tables emptied and
    // filled, the marking. On failure the temporary folder goes, the tables
    // are empty again and Errors() holds the reason.
    bool OpenArchive(const QString &archivePath, IInfoView *progress = nullptr);
    const QString &ArchivePath() const;
    // The archive's checks: its temporary folder and size bound can be set.
    TMergeFile &File() { return m_file; }
    // The temporary folder goes, the chosen archive is forgotten.
    void Discard();

    // The marking rules over what the scratch tables hold.
    bool Mark();

    enum class TSwitch {
        Switched,
        // The one row asked for cannot be loaded: its name is taken.
        Refused,
        Failed,
    };
    // Each sector of guids changes between loaded and switched off; a
    // refused one stays as it is. A sector switched on is given its target
    // again by the marking rules.
    TSwitch Switch(const QStringList &guids);
    // Only the sectors of guids stay on (those the marking allows); every
    // other is switched off. An empty list keeps the marking's choice.
    bool KeepOnly(const QStringList &guids);

    // The institution's sectors in the file; those to be loaded; -1 after a
    // failure.
    int CountInFile();
    int CountToLoad();

    struct TLoaded {
        int sectors = 0; // created
        int addresses = 0;
        int doctors = 0;
        int departments = 0;
    };
    // The chosen sectors into the database, one transaction, the lines of
    // the load in log. True when committed. In every case the scratch
    // tables are emptied and the temporary folder goes: a file loads once.
    bool Load(IInfoView &log, TLoaded *loaded = nullptr);

    int LpuCode() const { return m_code; }

private:
    std::unique_ptr<TClassConnectionBase> Connection();
    bool Fill(TClassConnectionBase &connection, IInfoView *progress);
    bool RunMarking(TClassConnectionBase &connection, const QString &onlyGuid);
    bool LoadRows(TClassConnectionBase &connection, IInfoView &log, TLoaded &loaded);
    void Finish(TClassConnectionBase &connection);

    TComponent *m_database;
    int m_code;
    TMergeFile m_file;
    bool m_tablesMade = false;
};
