#pragma once

#include "database/DataSetUnit.h"

#include <QString>
#include <QStringList>
#include <vector>

// The program's own in-memory table: rows live only here, values are held in
// the kind of their field, and rows are changed through the usual
// append/edit/post/cancel/delete steps (post before moving to another row:
// moving does not post by itself). Closing it throws its rows away.
class TMemTable : public TDataSet {
public:
    enum class TState { Inactive, Browse, Edit, Insert };

    struct TIndexDef {
        QString name;
        QStringList fields;
        bool descending = false;
    };

    TMemTable();
    ~TMemTable() override;

    QString ClassName() const override { return QStringLiteral("TMemTable"); }

    // Columns of the table; the table takes them when it is created.
    std::vector<TFieldDef> FieldDefs;

    // Opens the table empty with one field per definition.
    void CreateDataSet();
    void Open() override;
    void Close() override;
    TState State() const { return m_state; }

    // Adds an empty row at the end and makes it current, to be posted.
    void Append();
    // Keeps the current row as it was, so that Cancel can restore it.
    void Edit();
    void Post();
    void Cancel();
    // Removes the current row; the following one becomes current.
    void Delete();
    void EmptyDataSet();

    // Writes a value into the row being edited, converted to the field's kind.
    void SetCurrentValue(int column, const QVariant &value) override;
    // The value as a field of this kind stores it; throws EConvertError.
    static QVariant Coerce(const TFieldDef &def, const QVariant &value);

    // Index definitions order the rows while one of them is current.
    void AddIndex(const QString &name, const QStringList &fields, bool descending = false);
    // Throws EDatabaseError for a name that is not defined.
    void DeleteIndex(const QString &name);
    void DeleteIndexes();
    QStringList IndexNames() const;
    const QString &IndexName() const { return m_indexName; }
    // An empty name leaves the rows in the order they came.
    void SetIndexName(const QString &name);

private:
    void RequireBrowse(const char *operation) const;
    void ApplyIndex();
    const TIndexDef *FindIndex(const QString &name) const;

    TState m_state = TState::Inactive;
    QVector<QVariant> m_saved;
    // Arrival order of each row, to go back to when no index is current.
    std::vector<qint64> m_sequence;
    qint64 m_nextSequence = 0;
    std::vector<TIndexDef> m_indexes;
    QString m_indexName;
};
