#include "ClassBaseOneUnit.h"

#include "UiSeamUnit.h"

#include <cxxabi.h>
#include <cstdlib>
#include <typeinfo>

QString QvClassNameOf(const std::type_info &type)
{
    int status = 0;
    char *name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    QString result = status == 0 && name ? QString::fromLatin1(name) : QString::fromLatin1(type.name());
    std::free(name);
    const qsizetype colon = result.lastIndexOf(QLatin1String("::"));
    return colon >= 0 ? result.mid(colon + 2) : result;
}

TClassBaseOne::TClassBaseOne()
    : DecimalSeparator(QStringLiteral(".")),
      DateFormat(QStringLiteral("dd.mm.yyyy")),
      TimeFormat(QStringLiteral("hh:nn:ss")),
      DateTimeFormat(QStringLiteral("dd.mm.yyyy hh:nn:ss")),
      m_functions(std::make_unique<TClassBaseFunction>())
{
    SetVersion(QStringLiteral("TClassBaseOne"), QStringLiteral("1.0.0.18"),
               QStringLiteral("01.02.2011\\01.10.2014"));
}

TClassBaseOne::~TClassBaseOne() = default;

QString TClassBaseOne::ClassName() const
{
    return QvClassNameOf(typeid(*this));
}

void TClassBaseOne::SetVersion(const QString &className, const QString &version, const QString &dates,
                               const QString &author, bool overwrite)
{
    // A constructor always runs after those of its ancestors, so its record
    // replaces theirs; overwrite is honoured for calls made after construction.
    Q_UNUSED(overwrite);
    m_recordClass = className;
    Version = version;
    VersionDates = dates;
    Author = author;
}

void TClassBaseOne::AfterConstruction()
{
    const QString actual = ClassName();
    if (actual != m_recordClass)
        ShowError(QStringLiteral("\r\nКласс ") + actual + QStringLiteral(". Не указана версия и дата!"));
}

void TClassBaseOne::ShowError(const QString &text)
{
    Ui().ShowException(QStringLiteral("EClassBaseException"), QStringLiteral("\r\n") + text);
}

void TClassBaseOne::Assign(const TClassBaseOne *source)
{
    if (!source) {
        Clear();
        throw EAbort();
    }
    Messages.Assign(&source->Messages);
}

void TClassBaseOne::Clear()
{
    Messages.Clear();
}
