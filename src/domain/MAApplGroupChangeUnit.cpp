/*
 * Builds group statements on ma_appl that leave a :guids placeholder, and Run executes one of them
 * over a list of GUIDs. Run checks every GUID before touching the database, then fills the
 * placeholder with up to kBatch quoted GUIDs a statement and sums the rows each batch changed. One
 * commit covers all batches; any failure rolls all of them back and returns -1, with the reason in
 * m_errors.
 */
#include "domain/MAApplGroupChangeUnit.h"

#include "database/ClassConnectionBaseUnit.h"
#include "domain/SqlLiteralUnit.h"
#include "foundation/ExceptionsUnit.h"

// Example: born 20 May, today 10 March: 310 is less than 520, so one is subtracted.
QString TMAApplGroupChange::AgeExpression(const QString &birthColumn)
{
    // Years between the two dates, one less while this year's birthday is
    // still to come.
    return QStringLiteral("(extract(year from current_date)-extract(year from %1)-case when "
                          "extract(month from current_date)*100+extract(day from current_date)<"
                          "extract(month from %1)*100+extract(day from %1) then 1 else 0 end)")
        .arg(birthColumn);
}

QString TMAApplGroupChange::DeleteStatement()
{
    return QStringLiteral("delete from ma_appl where status=0 and guid in :guids");
}

QString TMAApplGroupChange::MarkStatement(int status)
{
    // Status 0 turns rows with status 1 into 0, and any other value turns 0 into 1; rows already
    // in the target state stay untouched.
    return status == 0 ? QStringLiteral("update ma_appl set status=0 where status=1 and guid in :guids")
                       : QStringLiteral("update ma_appl set status=1 where status=0 and guid in :guids");
}

QString TMAApplGroupChange::SectorStatement(int sectorType, int sectorNumber, int atp)
{
    const QString age = AgeExpression(QStringLiteral("t.dr"));
    // A row is skipped when its age contradicts atp: adults, 18 or older, are not moved with atp
    // 1, and children are not moved with atp 0; atp 2 takes both.
    return QStringLiteral("update ma_appl t set t.sectype_id=%1,t.idsect=%2,t.dateoper=current_timestamp where "
                          "guid in :guids and status=0 and rtype=1 and case when (%3>=18 and %4=1) or (%3<18 and "
                          "%4=0) then 0 else 1 end = 1")
        .arg(sectorType)
        .arg(sectorNumber)
        .arg(age)
        .arg(atp);
}

QString TMAApplGroupChange::DateStatement(const QDate &date)
{
    // The date is written as a dd.MM.yyyy literal.
    return QStringLiteral("update ma_appl t set t.d_at='%1',t.dateoper=current_timestamp where guid in :guids and "
                          "status=0 and rtype=1")
        .arg(date.toString(QStringLiteral("dd.MM.yyyy")));
}

QString TMAApplGroupChange::DetachStatement(bool toToday)
{
    // toToday puts 0 into the case, so d_at becomes today; otherwise it puts 1 and d_at is kept.
    // This statement has no status filter.
    return QStringLiteral("update ma_appl t set t.status=0, t.rtype=2, t.sectype_id=null, t.idsect=null ,t.d_at=case "
                          "when %1<1 then current_date else t.d_at end,t.dateoper=current_timestamp where guid in "
                          ":guids")
        .arg(toToday ? 0 : 1);
}

int TMAApplGroupChange::Run(const QString &statement, const QStringList &guids)
{
    m_errors.Clear();
    // The check is outside the try, so a bad GUID throws to the caller before anything runs,
    // instead of returning -1.
    for (const QString &g : guids)
        if (!SqlLiteral::IsGuid(g))
            throw EConvertError(QStringLiteral("Not a GUID: ") + g);
    int total = 0;
    try {
        for (qsizetype from = 0; from < guids.size(); from += kBatch) {
            QStringList quoted;
            for (const QString &g : guids.mid(from, kBatch))
                quoted << SqlLiteral::Quoted(g);
            QString sql = statement;
            // Every occurrence of the placeholder is replaced with a parenthesized list, such as
            // ('{…}','{…}').
            sql.replace(QStringLiteral(":guids"), QLatin1Char('(') + quoted.join(QLatin1Char(',')) + QLatin1Char(')'));
            if (!m_connection.ExecuteDirect(sql))
                throw EClassException(m_connection.Errors().GetText());
            // A negative record count is added as 0.
            total += std::max(0, m_connection.RecordCount());
        }
        if (!m_connection.Commit())
            throw EClassException(m_connection.Errors().GetText());
    } catch (const std::exception &e) {
        m_errors.Add(ExceptionText(e));
        m_connection.Rollback();
        return -1;
    }
    return total;
}
