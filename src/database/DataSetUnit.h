#pragma once

#include "database/ComponentUnit.h"
#include "database/FieldTypeUnit.h"
#include "foundation/DateTimeUnit.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>
#include <vector>

class TDataSet;

// A value as a dataset shows it as text: dates dd.mm.yyyy (with the time
// when it is not midnight), numbers with a point, empty for NULL.
QString VariantText(const QVariant &value);

// One column of a dataset, read through the dataset's current row.
class TField {
public:
    TField(TDataSet *dataSet, int index, QString name, TFieldType type, int size = 0);

    const QString &FieldName() const { return m_name; }
    TFieldType DataType() const { return m_type; }
    int Size() const { return m_size; }
    int Index() const { return m_index; }

    QVariant Value() const;
    bool IsNull() const;
    QString AsString() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    bool AsBoolean() const;
    QByteArray AsBytes() const;

    // Editable datasets only (in-memory tables).
    void SetValue(const QVariant &value);

private:
    TDataSet *m_dataSet;
    int m_index;
    QString m_name;
    TFieldType m_type;
    int m_size;
};

struct TFieldDef {
    QString name;
    TFieldType type = TFieldType::Unknown;
    int size = 0;
};

// A result set with a current row: rows are buffered as they are fetched
// from the source, and navigation moves over the buffer. Sources that can
// give more rows on demand override FetchNextRow.
class TDataSet : public TComponent {
public:
    TDataSet();
    ~TDataSet() override;

    QString ClassName() const override { return QStringLiteral("TDataSet"); }

    bool Active() const { return m_active; }
    // Opens the dataset from its source; a dataset without one cannot.
    virtual void Open();
    virtual void Close();

    void First();
    void Next();
    void Prior();
    void Last();
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_rows.empty(); }

    // Forward-only walking: when Next fetches a new row from the source it
    // forgets the rows behind it, so a result of any size is read once in
    // constant memory (an export). RecNo still counts from the first row;
    // the rows forgotten cannot be visited again. In-memory tables, whose
    // rows are all held, are not affected.
    void SetForwardOnly(bool value) { m_forwardOnly = value; }
    bool ForwardOnly() const { return m_forwardOnly; }

    // Rows known so far (fetched from the source).
    int RecordCount() const { return static_cast<int>(m_rows.size()); }
    // 1-based number of the current row; 0 when empty.
    int RecNo() const { return m_rows.empty() ? 0 : m_dropped + m_current + 1; }
    // Moves to row recNo (1-based), fetching as needed; false past the end.
    bool SetRecNo(int recNo);
    // Fetches every remaining row and stays on the current one.
    void FetchAll();
    // Fetches up to count more rows; returns how many came.
    int FetchRows(int count);
    bool AllFetched() const { return m_allFetched; }

    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TField &Fields(int index) const;
    TField &FieldByName(const QString &name) const;
    TField *FindField(const QString &name) const;
    QStringList FieldNames() const;

    QVariant CellValue(int row, int column) const;
    QVariant CurrentValue(int column) const;
    // Editable datasets check their state and the value's kind first.
    virtual void SetCurrentValue(int column, const QVariant &value);

protected:
    // Source side: defines columns and becomes active on the first row.
    void BeginResult(const std::vector<TFieldDef> &defs);
    void AppendRow(QVector<QVariant> row);
    void MarkAllFetched() { m_allFetched = true; }
    // Gives the next row of the source; false when there is none.
    virtual bool FetchNextRow(QVector<QVariant> &row);
    // Positions on the first row once the source is open.
    void OpenFirst();
    void ResetBuffer();
    std::vector<QVector<QVariant>> &Rows() { return m_rows; }
    int CurrentIndex() const { return m_current; }
    void SetCurrentIndex(int index);
    // The first count buffered rows were let go (forward-only reading).
    virtual void RowsDropped(int count) { Q_UNUSED(count); }

private:
    bool FetchOne();

    bool m_active = false;
    bool m_allFetched = true;
    bool m_eof = true;
    bool m_bof = true;
    int m_current = 0;
    bool m_forwardOnly = false;
    int m_dropped = 0; // rows let go before the first one held
    std::vector<QVector<QVariant>> m_rows;
    std::vector<std::unique_ptr<TField>> m_fields;
};
