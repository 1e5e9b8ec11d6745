/*
 * Reads typed house lines for one street into canonical entries and counts, using TClassAddress
 * house checks that need no database. Each non-empty line is collapsed, upper-cased and
 * normalized, then checked as a single house or as a range. Each line is first counted as refused
 * and taken back when it is accepted or repeats an accepted entry. House 0 stops the reading and
 * replaces everything accepted so far.
 */
#include "domain/HouseListUnit.h"

#include "domain/ClassAddressUnit.h"

#include <QRegularExpression>

QString THouseList::Message() const
{
    if (WholeStreet())
        return QStringLiteral("Среди введенных адресов был указан\r\nномер дома 0 (вся улица\\населенный "
                              "пункт).\r\nДругие дома для этой улицы\\поселка вводить не нужно.");
    if (Entries.isEmpty() && RejectedCount > 0)
        return QStringLiteral("Всего введено разных значений: ") + QString::number(Count) +
               QStringLiteral("\r\nОтбраковано введенных адресов: ") + QString::number(RejectedCount);
    return QString();
}

THouseList THouseList::Parse(const QStringList &lines)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    THouseList list;
    // Only the house checks are used: they need no database.
    TClassAddress checker;
    for (const QString &raw : lines) {
        // Tabs and runs of blanks become one space, so " 12   в" arrives as "12 В".
        const QString line = QString(raw).replace(blanks, QStringLiteral(" ")).trimmed().toUpper();
        if (line.isEmpty())
            continue;
        ++list.Count;
        ++list.RejectedCount;
        const QString entry = TClassAddress::NormalizeHouseEntry(line);
        if (entry.isEmpty()) {
            list.Rejected << line;
            continue;
        }
        // Count then covers every line, empty and unread ones included, and all but one count as
        // refused; for example, 5 lines with 0 third give Count 5 and RejectedCount 4.
        if (entry == QLatin1String("0")) {
            // The whole street: nothing else of the list matters.
            list.Entries = QStringList{entry};
            list.Count = static_cast<int>(lines.size());
            list.RejectedCount = list.Count - 1;
            break;
        }
        // A repeat of an accepted entry is taken out of both counts.
        if (list.Entries.contains(entry)) {
            --list.Count;
            --list.RejectedCount;
            continue;
        }
        // Cleared for each line, so the checker holds only this entry's messages.
        checker.Messages.Clear();
        const qsizetype dash = entry.indexOf(QLatin1Char('-'));
        bool ok = false;
        if (dash < 0) {
            // Without a dash, the text after the first blank is the index: "12 В" checks house
            // "12" with index "В".
            const qsizetype blank = entry.indexOf(QLatin1Char(' '));
            ok = checker.CheckHouse(blank < 0 ? entry : entry.left(blank), blank < 0 ? QString() : entry.mid(blank + 1),
                                    true);
        } else {
            ok = checker.CheckHouseRange(entry.left(dash), entry.mid(dash + 1));
        }
        if (!ok) {
            list.Rejected << line;
            continue;
        }
        list.Entries << entry;
        --list.RejectedCount;
    }
    return list;
}
