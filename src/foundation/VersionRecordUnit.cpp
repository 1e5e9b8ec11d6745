/*
 * Keeps an object's version record and turns class names into display names. SetVersion stores the
 * writing class beside the texts so MissingRecordText can later compare it with the real class,
 * and QvClassNameOf makes a bare class name from runtime type information.
 */
#include "foundation/VersionRecordUnit.h"

#include <cstdlib>
#include <cxxabi.h>

void TVersionRecord::SetVersion(const QString &className, const QString &version, const QString &dates,
                                const QString &author, bool overwrite)
{
    // A constructor always runs after those of its ancestors, so its record
    // replaces theirs.
    Q_UNUSED(overwrite);
    m_recordClass = className;
    Version = version;
    VersionDates = dates;
    Author = author;
}

QString TVersionRecord::MissingRecordText(const QString &kind, const QString &actualClass) const
{
    if (actualClass == m_recordClass)
        return QString();
    return kind + QLatin1Char(' ') + actualClass + QStringLiteral(". Не указана версия и дата!");
}

QString DesignerNameOf(const QString &className)
{
    return className.startsWith(QLatin1Char('T')) ? className.mid(1) : className;
}

QString QvClassNameOf(const std::type_info &type)
{
    int status = 0;
    char *name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // When demangling fails, the raw implementation name is used as it is.
    QString result = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(type.name());
    std::free(name);
    // Only the part after the last "::" is kept, so "reports::TClassXLS" yields "TClassXLS".
    const qsizetype colon = result.lastIndexOf(QLatin1String("::"));
    return colon >= 0 ? result.mid(colon + 2) : result;
}
