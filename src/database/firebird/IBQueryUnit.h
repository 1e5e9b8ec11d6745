#pragma once

#include "database/DataSetUnit.h"
#include "database/SqlParamsUnit.h"

#include <QString>
#include <memory>

class QSqlQuery;
class TIBDatabase;

// A statement with named parameters on a database component; a SELECT
// leaves its rows here, fetched as the reader moves on.
class TIBQuery : public TDataSet {
public:
    explicit TIBQuery(TIBDatabase *database = nullptr);
    ~TIBQuery() override;

    QString ClassName() const override { return QStringLiteral("TIBQuery"); }

    void SetDatabase(TIBDatabase *database);
    TIBDatabase *Database() const { return m_database; }

    // Replaces the text; parameters are derived anew from it.
    void SetSQL(const QString &text);
    const QString &SQL() const { return m_sql; }
    TSqlParams &Params() { return m_params; }
    const TSqlParams &Params() const { return m_params; }

    bool UniDirectional = false;

    // Both throw EDatabaseError with the engine's message.
    void Open() override;
    void ExecSQL();
    // Runs text as it stands: no parameters are looked for in it, so a
    // procedure body may use ":name" freely. Opens a result when it has one.
    void ExecVerbatim(const QString &text);
    // Runs a statement whose parameters are "?" markers, bound in order to
    // values; the text is taken as it stands, so that a block's body may
    // name its own parameters. Prepared once and run again while the text
    // and the transaction stay the same. Throws EDatabaseError.
    void ExecPositional(const QString &text, const QVector<QVariant> &values);

    // Rows changed by the last statement; -1 before anything was prepared.
    int RowsAffected() const;
    bool Prepared() const;
    void Unprepare();
    void Close() override;

    // Called by a database that goes away first.
    void ForgetDatabase();

protected:
    bool FetchNextRow(QVector<QVariant> &row) override;

private:
    void Prepare();
    void Run(bool open);
    void TakeResult();
    void RequireTransaction() const;

    TIBDatabase *m_database = nullptr;
    QString m_sql;
    TSqlParams m_params;
    std::unique_ptr<QSqlQuery> m_query;
    quint64 m_preparedGeneration = 0;
    bool m_prepared = false;
    bool m_everPrepared = false;
    // Asked of the engine only when someone wants it: it costs a round trip.
    mutable int m_rowsAffected = -1;
    mutable bool m_rowsAffectedKnown = true;
    int m_columns = 0;
};
