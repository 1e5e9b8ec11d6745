#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <memory>

class TClassConnectionBase;
class TIBQuery;

// Rows into one table, many to a round trip. On Firebird the rows of a batch
// go as the parameters of one EXECUTE BLOCK (bound, never spliced into its
// text), prepared once and run again for every full batch: the client's
// round trip, not the engine, is what a statement per row pays, the more so
// over the network. Other kinds of connection insert row by row.
//
// It works inside the connection's open transaction and never commits: the
// caller commits, or rolls back after a failure. A statement that fails is
// undone whole by the engine, so a failed batch leaves nothing of itself;
// its rows are then sent one at a time to find the one the engine refuses
// (FailedRow) or, with SkipRefusedRows, to keep the others.
class TBatchInsert : public TClassBaseOne {
public:
    // table and columns as they are named in SQL (unquoted).
    TBatchInsert(TClassConnectionBase &connection, QString table, QStringList columns);
    ~TBatchInsert() override;

    // A row the engine refuses is counted (Refused) and left out instead of
    // failing the insert.
    bool SkipRefusedRows = false;

    // One row, its values in the order of the columns (an invalid or null
    // variant is SQL NULL); a full batch is sent at once. False with the
    // engine's reason in Errors(); the caller rolls back.
    bool Add(const QVariantList &row);
    // Sends the rows that wait. Call it before the commit.
    bool Flush();

    // Looks the columns' types up and sizes the batch; Add does it when it
    // was not done. False with the reason in Errors().
    bool Prepare();
    // Rows of a full batch, once prepared.
    int RowsPerBatch() const { return m_rowsPerBatch; }
    // Rows the engine took, and rows it refused (with SkipRefusedRows).
    qint64 Inserted() const { return m_inserted; }
    qint64 Refused() const { return m_refused; }
    // The number (from 0, in the order of Add) of the row that failed the
    // insert; -1 when none did or the failure was not a row's.
    qint64 FailedRow() const { return m_failedRow; }

    // The limits a batch keeps to: the statement's text and the message of
    // its parameters in bytes, and its rows.
    static constexpr int kMaxTextBytes = 60000;
    static constexpr int kMaxMessageBytes = 48000;
    static constexpr int kMaxRows = 256;

private:
    bool Send(int rows);
    bool SendOneByOne(int rows);
    QString BlockText(int rows) const;
    QString RowText() const;

    TClassConnectionBase &m_connection;
    QString m_table;
    QStringList m_columns;
    // Firebird: the statements of the batches and of single rows.
    std::unique_ptr<TIBQuery> m_batch;
    std::unique_ptr<TIBQuery> m_single;
    int m_rowsPerBatch = 0;
    QString m_fullText;
    QVector<QVariant> m_values; // the waiting rows, one after another
    int m_waiting = 0;
    qint64 m_added = 0;
    qint64 m_inserted = 0;
    qint64 m_refused = 0;
    qint64 m_failedRow = -1;
};
