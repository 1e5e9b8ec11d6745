#pragma once

#include "foundation/ClassErrorListUnit.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

class TClassConnectionBase;
class TDataSet;

// A piece of a list's statement with the values of the parameters it names:
// ":lpunpp" in Text, "lpunpp" in Values. Values never enter the text; the
// grid binds them when it runs the statement. An empty text is no piece.
struct TGridSql {
    QString Text;
    QVariantMap Values;

    bool IsEmpty() const { return Text.trimmed().isEmpty(); }
};

// What a list runs and how it finds its rows again, without the grid that
// shows them (TFrameEhGrid4DS holds one and hands it its connections).
//
// The statement of a list is composed from a base statement, a filter, any
// number of numbered condition parts and an order clause. The conditions
// are appended to a base statement that ends in a where clause, or put in
// place of WhereMarker wherever the base statement carries it (a union has
// one per branch). Every condition is kept as " text ", so that plain
// concatenation gives valid SQL.
//
// A row is identified by the texts of its key fields (as a field shows
// them), which survive a new query: the keys of the current row are saved
// before a result closes and looked for in the next one, fetching further
// pages only until the row comes. The work on chosen rows runs statements
// with the key fields as named parameters.
//
// It works on connections and their results only; failures of the engine
// come back as a sentinel value with the reason in Errors().
class TGridQuery {
public:
    // --- statement parts
    // As the statement uses them. The setters below bring a text into that
    // form; the grid's hosts may also write these as they stand.
    QString WhereMarker; // the token of the base statement the conditions replace
    QString WhereFilter; // " condition " or empty
    QStringList WhereParts;
    QString OrderBy; // " order by ..." or empty
    // The keys of the row to come back to when a result opens next.
    QStringList SavedKeys;

    void SetBaseSQL(const QString &text)
    {
        m_baseSql = text;
        m_baseValues.clear();
    }
    // The base statement with the values of its parameters.
    void SetBase(const TGridSql &base)
    {
        m_baseSql = base.Text;
        m_baseValues = base.Values;
    }
    const QString &BaseSQL() const { return m_baseSql; }
    void SetWhereFilter(const QString &condition);
    // Numbered parts let several inputs of a screen each own a condition;
    // the list grows as needed. False (nothing changed) for a negative index.
    bool SetWherePart(int index, const QString &condition);
    // Empties the parts at the indices (-1: drops them all); indices beyond
    // the list are ignored. False when there were no parts at all.
    bool ClearWhereParts(const QList<int> &indices);
    // A condition the host names after the input that states it (the
    // sector type chosen, the house numbers typed): its text goes in after
    // the numbered parts, in the order the names were first set; set again
    // it replaces the condition of that name, and an empty one drops it.
    // The names of the parameters must differ between the conditions.
    void SetCondition(const QString &name, const TGridSql &condition);
    // The condition of that name; empty when none is set.
    TGridSql Condition(const QString &name) const;
    // Every part, in order, as it goes into the statement: the numbered
    // parts, then the named conditions.
    QString WhereStatementAll() const;
    // The values of every parameter the statement names: the base
    // statement's and the conditions'.
    QVariantMap Values() const;
    // The columns to order by ("2 desc, 1"); blank: no order clause.
    void SetOrderBy(const QString &columns);
    // The statement to run: base, conditions and order.
    QString Statement() const;

    // --- key fields
    // The readers give references: the grid's public names stay bound to them.
    void SetKeyFields(const QStringList &names);
    const QStringList &KeyFields() const { return m_keyFields; }
    const int &KeyCount() const { return m_keyCount; }
    // Upper-cased, trimmed key names joined by ";".
    const QString &KeyFieldList() const { return m_keyFieldList; }

    // --- rows
    // The key texts of a buffered row; empty when the result lacks a key field.
    QStringList RowKeys(const TDataSet &dataSet, int row) const;
    // The current row's keys become SavedKeys (with key fields and rows only).
    void SaveKeys(const TDataSet &dataSet);
    // Takes keyValues as SavedKeys when there is one value for each key field.
    bool SetSavedKeys(const QStringList &keyValues);
    // Notes the current row's keys as the user moves: a result can be
    // closed under the list (a commit ends every open result), and then
    // only the noted keys tell where it was.
    void NoteRow(const TDataSet &dataSet);
    // The noted keys become SavedKeys (when a row was noted), and are forgotten.
    void SaveNotedRow();
    void ForgetNotedRow();
    // The 0-based buffered row whose key texts are values, fetching pages of
    // pageSize rows from the open result until it comes. -1 when the result
    // has no such row, lacks a key field or the values do not match the key
    // fields in number; -1 also when fetching failed, with the reason in
    // Errors() (cleared at the start).
    int Locate(TDataSet &dataSet, const QStringList &values, int pageSize);

    // --- work on chosen rows
    // Runs each statement, through exec, for each of the buffered rows of
    // dataSet in turn, binding the key fields to the parameters of the same
    // name that the statement has. Returns the sum of the rows the
    // statements changed; 0 without rows; -1 without key fields. A failing
    // statement ends the work: the result is what was done before it, the
    // statement is kept in FailedStatement() and the connection's lines in
    // Errors(). A key field the result lacks is the caller's mistake
    // (EDatabaseError).
    int ExecForRows(TClassConnectionBase &exec, const TDataSet &dataSet, const std::vector<int> &rows,
                    const QStringList &statements);
    const QString &FailedStatement() const { return m_failedStatement; }

    const TClassErrorItem &Errors() const { return m_errors; }

    // Forgets the statement, its conditions, the keys and the positions;
    // WhereMarker, a setting of the host, stays.
    void Clear();

private:
    QString m_baseSql;
    QVariantMap m_baseValues;
    QList<QPair<QString, TGridSql>> m_conditions;
    QStringList m_keyFields;
    int m_keyCount = 0;
    QString m_keyFieldList;
    QStringList m_notedKeys;
    bool m_haveNotedKeys = false;
    QString m_failedStatement;
    TClassErrorItem m_errors;
};
