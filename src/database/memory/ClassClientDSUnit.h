#pragma once

#include "database/FieldTypeUnit.h"
#include "database/memory/MemTableUnit.h"
#include "foundation/ClassBaseOneUnit.h"

#include <QList>
#include <QStringList>
#include <memory>

// Holds a copy of any dataset's rows in an in-memory table with a chosen
// list of fields, for grids and reports that need the rows after the query
// that gave them has gone.
class TClassClientDS : public TClassBaseOne {
public:
    TClassClientDS();
    ~TClassClientDS() override;

    // Size of a text or blob field when none is given.
    int DefaultSize = 1024;
    QStringList FieldNames;
    // "INTEGER", "FLOAT", "DATETIME", "BLOB" or "STRING", parallel to the names.
    QStringList FieldKinds;
    QList<int> FieldSizes;

    TMemTable *Table() const { return m_table.get(); }
    // The table once built; nothing before.
    TDataSet *CurrentDataSet() const { return m_currentDataSet; }

    static QString KindName(TFieldType type);

    bool Build();
    bool DefineFrom(TDataSet *dataSet);
    bool DefineFromFields(const QList<TField *> &fields);
    bool CopyFrom(TDataSet *dataSet);
    // Mode 0 replaces the rows, 1 appends, 2 (and higher) overwrites the
    // first rows in order.
    bool CopyRows(TDataSet *dataSet, int mode);
    // An empty name drops every index definition.
    bool DropIndex(const QString &name = QString());
    // Drops the index definitions and every row; the fields stay.
    void Clear() override;
    void FreeTable();

private:
    std::unique_ptr<TMemTable> m_table;
    TDataSet *m_currentDataSet = nullptr;
};
