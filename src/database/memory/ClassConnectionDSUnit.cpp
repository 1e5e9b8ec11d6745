/*
 * Adapts an existing dataset to the connection interface. Opening, closing, counting and reading
 * go straight to the dataset, while the statement, parameter and database-name setters do nothing.
 */
#include "database/memory/ClassConnectionDSUnit.h"

TClassConnectionDS::TClassConnectionDS(TComponent *component) : TClassConnectionBase(component)
{
    SetVersion(QStringLiteral("TClassConnectionDS"), QStringLiteral("1.0.0.14"),
               QStringLiteral("29.10.2010\\12.02.2014"));
    Kind = kindDS;
    // Inside this constructor the call reaches this class's own SetConnection, so the dataset
    // pointer is already set here.
    SetConnection(component);
}

TClassConnectionDS::~TClassConnectionDS()
{
    // The dataset belongs to whoever gave it.
    m_dataSet = nullptr;
}

void TClassConnectionDS::Register()
{
    // Adds a factory under the class name that wraps a given component in this connection.
    RegisterConnectionClass(QStringLiteral("TClassConnectionDS"), [](TComponent *component) {
        return std::unique_ptr<TClassConnectionBase>(new TClassConnectionDS(component));
    });
}

void TClassConnectionDS::SetConnection(TComponent *component)
{
    TClassConnectionBase::SetConnection(component);
    // Null when the component is not a dataset, which turns every method below into a no-op or an
    // empty answer.
    m_dataSet = dynamic_cast<TDataSet *>(component);
}

QString TClassConnectionDS::GetSQL() const
{
    return QStringLiteral("TClassConnectionDS");
}

void TClassConnectionDS::SetSQL(const QString &) {}

bool TClassConnectionDS::GetConnected()
{
    return m_dataSet && m_dataSet->Active();
}

void TClassConnectionDS::SetConnected(bool value)
{
    if (!m_dataSet)
        return;
    if (value)
        m_dataSet->Open();
    else
        m_dataSet->Close();
}

QString TClassConnectionDS::GetDatabaseName() const
{
    return m_dataSet ? m_dataSet->Name : QString();
}

void TClassConnectionDS::SetDatabaseName(const QString &) {}

void TClassConnectionDS::FetchAll()
{
    if (!m_dataSet || !m_dataSet->Active())
        return;
    // Going to the last row and back reads the dataset to its end and leaves the cursor on the
    // first row.
    m_dataSet->Last();
    m_dataSet->First();
}

void TClassConnectionDS::SetParamValue(const QVariant &, const QString &) {}

void TClassConnectionDS::SetParamFromField(const TField &, const QString &) {}

void TClassConnectionDS::ClearParam(const QString &) {}

bool TClassConnectionDS::Execute(const QString &)
{
    // Nothing to run: the rows are already there.
    return false;
}

// The fetchAll flag is ignored, and the dataset's own count is returned.
int TClassConnectionDS::RecordCount(bool)
{
    return m_dataSet ? m_dataSet->RecordCount() : 0;
}

void TClassConnectionDS::Clear()
{
    TClassConnectionBase::Clear();
    if (m_dataSet)
        m_dataSet->Close();
}
