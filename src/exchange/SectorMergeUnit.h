#pragma once

#include "exchange/MergeLoadBaseUnit.h"

#include <QString>
#include <QStringList>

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
//     if (merge.PrepareTables() && merge.OpenArchive(path) && merge.Load(*log)) ...
//
// Existing sectors are never deleted and keep their names; addresses,
// doctors and departments are only added. Loading is one transaction: a
// failure at any row leaves the database as it was and names the row.
// Every operation reports through Errors(); nothing is shown here but the
// lines of the information window it is given. The tables and the archive
// are TMergeLoadBase's; opening an archive marks its sectors at once.
class TSectorMerge : public TMergeLoadBase {
public:
    // The marks of a sector of the file (tmp_ma_sector.bload).
    enum TMark : int { kRefused = -1, kSwitchedOff = 0, kToLoad = 1 };

    TSectorMerge(TComponent *database, const TClassLpu &lpu);
    ~TSectorMerge() override;

    // The scratch tables it keeps its rows in.
    static QStringList Tables();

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
    // the load in log. True when committed. With no sector chosen, false
    // with "Не выбрано ни одного участка для загрузки!" and nothing done.
    // In every other case the scratch tables are emptied and the temporary
    // folder goes: a file loads once.
    bool Load(IInfoView &log, TLoaded *loaded = nullptr);

protected:
    // The four documents copied, then the marking.
    bool FillTables(TClassConnectionBase &connection, IInfoView *progress) override;

private:
    bool RunMarking(TClassConnectionBase &connection, const QString &onlyGuid);
    bool LoadRows(TClassConnectionBase &connection, IInfoView &log, TLoaded &loaded);
};
