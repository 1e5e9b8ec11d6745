#pragma once

#include "foundation/ClassErrorListUnit.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TClassConnectionBase;

// The changes the application list makes to a group of marked
// applications: delete, mark processed or unprocessed, set a sector, set
// the application date, turn into detachments. Each statement carries its
// conditions (only unprocessed rows, only attachments, only an age that
// fits the sector), so rows that do not meet them are left alone and
// counted as rejected by the caller.
//
// A change is one transaction: every row or none. The rows are named by
// their GUIDs, checked for their exact form and put into the statement in
// batches ("guid in (...)"), so that ten thousand marked rows cost a few
// statements rather than ten thousand.
class TMAApplGroupChange {
public:
    explicit TMAApplGroupChange(TClassConnectionBase &connection) : m_connection(connection) {}

    // The age in whole years of the birth date column at today, in SQL.
    static QString AgeExpression(const QString &birthColumn);

    // The statements; ":guids" stands for the batch of keys.
    static QString DeleteStatement();
    // To status 1 from 0, or to 0 from 1.
    static QString MarkStatement(int status);
    // Only unprocessed attachments whose age fits the sector's category atp.
    static QString SectorStatement(int sectorType, int sectorNumber, int atp);
    static QString DateStatement(const QDate &date);
    // Any application becomes an unprocessed detachment without a sector;
    // with toToday its date becomes today.
    static QString DetachStatement(bool toToday);

    // Runs statement for the applications of guids and commits: the number
    // of rows changed. On a failure everything is rolled back: -1 with the
    // reason in Errors. A key that is no GUID is the caller's mistake
    // (EConvertError) and nothing is run.
    int Run(const QString &statement, const QStringList &guids);

    const TClassErrorItem &Errors() const { return m_errors; }

    // Keys per statement: well below the engine's limit for an "in" list.
    static constexpr int kBatch = 100;

private:
    TClassConnectionBase &m_connection;
    TClassErrorItem m_errors;
};
