#pragma once

#include "database/DataSetUnit.h"
#include "foundation/DateTimeUnit.h"

#include <QString>
#include <type_traits>
#include <variant>
#include <vector>

// One member of an entity in its column table: Clear, Assign and
// LoadFromDataset walk the table, so a new column is one line of it.
//
// A member with a column name is read from that column of the current row.
// A member without one (a conversion, a text built from others, a key
// remembered for an update) is read beside the table, but still cleared and
// copied by it. Flags have no column here: each column writes true its own
// way ("1", "2"), so the entity reads them itself.
template <class TEntity> struct TEntityColumn {
    using TMember = std::variant<QString TEntity::*, int TEntity::*, TDateTime TEntity::*, bool TEntity::*>;

    TEntityColumn(QString TEntity::*text, const char *name = nullptr) : member(text), column(name) {}
    TEntityColumn(int TEntity::*number, const char *name = nullptr, int cleared = 0)
        : member(number), column(name), clearedTo(cleared)
    {
    }
    TEntityColumn(TDateTime TEntity::*moment, const char *name = nullptr) : member(moment), column(name) {}
    explicit TEntityColumn(bool TEntity::*flag) : member(flag) {}

    // A member Clear leaves as it is (a setting of the entity, or a key that
    // outlives its data); Assign still copies it.
    static TEntityColumn Kept(TEntityColumn entry)
    {
        entry.keptByClear = true;
        return entry;
    }

    TMember member;
    const char *column = nullptr;
    // What Clear puts into a number.
    int clearedTo = 0;
    bool keptByClear = false;
};

template <class TEntity> using TEntityColumns = std::vector<TEntityColumn<TEntity>>;

namespace EntityColumns {

template <class TEntity> void Clear(TEntity &entity, const TEntityColumns<TEntity> &columns)
{
    for (const TEntityColumn<TEntity> &column : columns) {
        if (column.keptByClear)
            continue;
        std::visit(
            [&](auto member) {
                using TValue = std::remove_reference_t<decltype(entity.*member)>;
                if constexpr (std::is_same_v<TValue, int>)
                    entity.*member = column.clearedTo;
                else
                    entity.*member = TValue();
            },
            column.member);
    }
}

template <class TEntity> void Assign(TEntity &target, const TEntity &source, const TEntityColumns<TEntity> &columns)
{
    for (const TEntityColumn<TEntity> &column : columns)
        std::visit([&](auto member) { target.*member = source.*member; }, column.member);
}

// Reads every member that has a column from the current row of dataSet. A
// column the row lacks throws EDatabaseError, as FieldByName does.
template <class TEntity> void Read(TEntity &entity, TDataSet &dataSet, const TEntityColumns<TEntity> &columns)
{
    for (const TEntityColumn<TEntity> &column : columns) {
        if (!column.column)
            continue;
        const TField &field = dataSet.FieldByName(QLatin1String(column.column));
        std::visit(
            [&](auto member) {
                using TValue = std::remove_reference_t<decltype(entity.*member)>;
                if constexpr (std::is_same_v<TValue, QString>)
                    entity.*member = field.AsString();
                else if constexpr (std::is_same_v<TValue, int>)
                    entity.*member = field.AsInteger();
                else if constexpr (std::is_same_v<TValue, TDateTime>)
                    entity.*member = field.AsDateTime();
                // A flag has no column (see above).
            },
            column.member);
    }
}

} // namespace EntityColumns
