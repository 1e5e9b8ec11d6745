#pragma once

#include "database/FieldTypeUnit.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TDataSet;

// The local filter of a grid: the expression its filter row builds from the
// column entries, and the test of a buffered row against a filter text.
//
// Filter texts are written the way dataset filters are: comparisons of
// [FIELD] with a quoted text, a number or NULL (=, <>, <, >, <=, >=, LIKE),
// joined by AND, OR and NOT with parentheses; a "*" in a text compared by
// "=" or LIKE stands for any run of characters. Comparisons ignore letter case.
class TGridFilter {
public:
    TGridFilter();
    ~TGridFilter();

    // The condition one filter-row entry puts on its column: empty for an
    // empty entry; "NULL" / "NOT NULL" test emptiness; an entry that starts
    // with =, <>, <, >, <= or >= compares; "~" starts a LIKE pattern (with
    // "%" for any run); any other text is looked for inside a text column
    // and compared for equality in other columns.
    static QString ColumnCondition(const QString &fieldName, const QString &entry, TFieldType type);
    // The conditions of the non-empty entries joined by " AND ".
    static QString RowExpression(const QStringList &fieldNames, const QStringList &entries,
                                 const std::vector<TFieldType> &types);
    // The expression as the local filter takes it: upper-cased, " IS NULL"
    // as " = NULL", " IS NOT NULL" as " <> NULL", "%" as "*".
    static QString RewriteExpression(const QString &expression);

    // Reads a filter text against the dataset's fields; false with the
    // reason in Error (a filter that cannot be read filters nothing out).
    bool Parse(const QString &filter, const TDataSet &dataSet);
    bool IsEmpty() const { return !m_root; }
    // True when buffered row of the dataset passes (always, when empty).
    bool Matches(const TDataSet &dataSet, int row) const;

    QString Error;

    struct TNode;

private:
    std::unique_ptr<TNode> m_root;
};
