/*
 * Sets up the state every non-visual object shares: default number and date formats, the message
 * lists and the utility accessor. Once construction is complete, AfterConstruction asks
 * MissingRecordText about the object's actual class name. A non-empty answer is shown at once as
 * an error box, and the caller goes on.
 */
#include "foundation/ClassBaseOneUnit.h"

#include "foundation/UiSeamUnit.h"

#include <typeinfo>

TClassBaseOne::TClassBaseOne()
    : DecimalSeparator(QStringLiteral(".")), DateFormat(QStringLiteral("dd.mm.yyyy")),
      TimeFormat(QStringLiteral("hh:nn:ss")), DateTimeFormat(QStringLiteral("dd.mm.yyyy hh:nn:ss")),
      m_functions(std::make_unique<TClassBaseFunction>())
{
    SetVersion(QStringLiteral("TClassBaseOne"), QStringLiteral("1.0.0.18"), QStringLiteral("01.02.2011\\01.10.2014"));
}

TClassBaseOne::~TClassBaseOne() = default;

QString TClassBaseOne::ClassName() const
{
    // typeid of the dereferenced object gives its dynamic type, so a derived object reports its
    // own class rather than TClassBaseOne.
    return QvClassNameOf(typeid(*this));
}

void TClassBaseOne::AfterConstruction()
{
    const QString missing = MissingRecordText(QStringLiteral("Класс"), ClassName());
    if (!missing.isEmpty())
        ShowError(QStringLiteral("\r\n") + missing);
}

void TClassBaseOne::ShowError(const QString &text)
{
    Ui().ShowException(QStringLiteral("EClassBaseException"), QStringLiteral("\r\n") + text);
}

void TClassBaseOne::Assign(const TClassBaseOne *source)
{
    // A null source leaves this object cleared and then aborts with EAbort.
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
