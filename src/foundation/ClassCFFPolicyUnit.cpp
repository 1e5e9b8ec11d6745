/*
 * Holds the policy rules that need no database. NormalizePolicyKind maps digits and letter codes
 * to one of three kinds. MakeEnpFacet builds the eight birth-date-and-sex digits that GetEnpFacet
 * cuts out of a sixteen-character number. A facet is the month with its century offset, the
 * reversed four-digit year and the day with its sex offset, with every digit then inverted.
 */
#include "foundation/ClassCFFPolicyUnit.h"

#include "foundation/ClassCFStringUnit.h"

#include <algorithm>

QString TClassCFFPolicy::NormalizePolicyKind(const QString &kind)
{
    const QString k = kind.trimmed().toUpper();
    // The letters are the first letters of the kinds' old names
    // (Старый, Временное, Полис единого образца).
    if (k == QLatin1String("1") || k == QStringLiteral("С"))
        return QStringLiteral("1");
    if (k == QLatin1String("2") || k == QStringLiteral("В"))
        return QStringLiteral("2");
    if (k == QLatin1String("3") || k == QStringLiteral("П"))
        return QStringLiteral("3");
    return QString();
}

QString TClassCFFPolicy::GetEnpFacet(const QString &number)
{
    return number.size() == 16 ? number.mid(2, 8) : QString();
}

QString TClassCFFPolicy::MakeEnpFacet(int sex, const QDate &birthDate)
{
    if (!birthDate.isValid())
        return QString();
    const int year = birthDate.year();
    int month = birthDate.month();
    // The century shows in the month: +20 up to 1950, +40 for 1951-2000.
    if (year <= 1950)
        month += 20;
    else if (year <= 2000)
        month += 40;
    // Example: a man born on 5 March 1985 gives month 43, year text "5891" and day 55. That makes
    // "43589155", which inverts to "56410844". After 2000 the month gets no offset.
    QString yearText = PadLeft(QString::number(year), 4, QLatin1Char('0'));
    std::reverse(yearText.begin(), yearText.end());
    // Only sex == 1 adds 50 to the day; every other value is treated like 0.
    const int day = birthDate.day() + (sex == 1 ? 50 : 0);
    const QString facet = PadLeft(QString::number(month), 2, QLatin1Char('0')) + yearText +
                          PadLeft(QString::number(day), 2, QLatin1Char('0'));
    return InvertDigits(facet);
}

QString TClassCFFPolicy::InvertDigits(const QString &digits)
{
    QString result = digits;
    for (QChar &c : result)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            c = QChar(u'0' + (u'9' - c.unicode()));
    return result;
}

QString TClassCFFPolicy::PadLeft(const QString &text, int width, QChar fill)
{
    return TClassCFString::PadLeft(text, width, fill);
}
