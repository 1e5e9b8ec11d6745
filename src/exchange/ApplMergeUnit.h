#pragma once

#include "exchange/MergeLoadBaseUnit.h"

#include <QString>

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
// it was. The table and the archive are TMergeLoadBase's.
class TApplMerge : public TMergeLoadBase {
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

    // The scratch table it keeps its rows in.
    static QStringList Tables();

    // Rows of the scratch table (of every institution); -1 after a failure.
    int CountInTable();

    // NoData when the file holds no application of the institution (nothing
    // shown in log); otherwise the load's lines in log. In every case but
    // NoData the scratch table is emptied and the temporary folder goes.
    TLoad Load(const TOptions &options, IInfoView &log, int *added = nullptr);

protected:
    bool FillTables(TClassConnectionBase &connection, IInfoView *progress) override;
};
