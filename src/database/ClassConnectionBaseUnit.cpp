/*
 * Supplies the behaviour every connection kind shares around the statement, parameter and connect
 * operations that each kind implements. CreateFor maps a component's class name to a connection
 * class and builds it from a registry of factories. ExecuteParams and GetValueParams set the text
 * and parameters and then call Execute. The base Execute only runs ExecutePrepare: an optional
 * transaction, cleared messages and the IsSelect test. The connection owns its result set until
 * ReleaseDataSet hands it on.
 */
#include "database/ClassConnectionBaseUnit.h"

#include "foundation/UiSeamUnit.h"

#include <QHash>

namespace {

// The registry is a function-local static built on first use, so registration and lookup never
// depend on the order in which static objects start.
QHash<QString, TClassConnectionBase::TFactory> &Registry()
{
    static QHash<QString, TClassConnectionBase::TFactory> registry;
    return registry;
}

} // namespace

TClassConnectionBase::TClassConnectionBase(TComponent *component) : m_component(component)
{
    SetVersion(QStringLiteral("TClassConnectionBase"), QStringLiteral("1.0.0.32"),
               QStringLiteral("29.10.2010\\04.09.2018"));
    CommandLines.clear();
}

TClassConnectionBase::~TClassConnectionBase()
{
    CommandLines.clear();
    // The result set is deleted only while it is still owned and Kind is not kindDS. After
    // ReleaseDataSet, the caller's set is left alone.
    if (OwnsDataSet && Kind != kindDS)
        delete m_dataSet;
    m_dataSet = nullptr;
}

void TClassConnectionBase::SetConnection(TComponent *component)
{
    m_component = component;
}

bool TClassConnectionBase::GetUniDirectional() const
{
    return false;
}

void TClassConnectionBase::SetUniDirectional(bool value)
{
    Q_UNUSED(value);
}

void TClassConnectionBase::LoadParamFromFile(const QString &fileName, const QString &name)
{
    Q_UNUSED(fileName);
    Q_UNUSED(name);
}

void TClassConnectionBase::SetParamDataType(TFieldType type, const QString &name)
{
    Q_UNUSED(type);
    Q_UNUSED(name);
}

QVariant TClassConnectionBase::GetParamValue(const QString &name) const
{
    Q_UNUSED(name);
    return QVariant();
}

bool TClassConnectionBase::ParamExists(const QString &name) const
{
    Q_UNUSED(name);
    return false;
}

bool TClassConnectionBase::InTransaction()
{
    return false;
}

bool TClassConnectionBase::Commit()
{
    return false;
}

bool TClassConnectionBase::Rollback()
{
    return false;
}

bool TClassConnectionBase::StartTransaction()
{
    return false;
}

TDateTime TClassConnectionBase::GetSysDate()
{
    return 0.0;
}

void TClassConnectionBase::Close()
{
    if (m_dataSet)
        m_dataSet->Close();
}

void TClassConnectionBase::ExecutePrepare(const QString &sql, bool parseParams)
{
    // With AutoTransaction, a transaction starts only when none is open, so a statement joins the
    // caller's open transaction.
    if (AutoTransaction && !InTransaction())
        StartTransaction();
    Messages.Clear();
    // Without parseParams the text is not stored, and the test below uses it exactly as passed.
    if (!sql.isEmpty()) {
        if (parseParams)
            SetSQL(sql);
    }
    const QString text = sql.isEmpty() ? GetSQL() : sql;
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    // Only the first six characters after leading white space count. "\n  Select id from t" sets
    // IsSelect, while "insert into t ..." or a statement opening with WITH clears it.
    IsSelect = QStringView(text).mid(start, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0;
}

bool TClassConnectionBase::Execute(const QString &sql)
{
    // The base run only prepares and returns true.
    ExecutePrepare(sql);
    return true;
}

bool TClassConnectionBase::ExecuteDirect(const QString &sql)
{
    ExecutePrepare(sql, false);
    Errors().Add(QStringLiteral("Соединение ") + GetKindName() +
                 QStringLiteral(" не выполняет запросы без параметров."));
    return false;
}

void TClassConnectionBase::RegisterConnectionClass(const QString &className, TFactory factory)
{
    // Names are trimmed and upper-cased so that lookups ignore case. A second registration under
    // the same name replaces the first.
    Registry().insert(className.trimmed().toUpper(), std::move(factory));
}

QString TClassConnectionBase::ConnectionClassFor(const TComponent *component)
{
    // A null component or an unlisted class name falls through to TClassConnectionDS.
    const QString name = component ? component->ClassName().trimmed().toUpper() : QString();
    if (name == QLatin1String("TADOCONNECTION"))
        return QStringLiteral("TClassConnectionADO");
    if (name == QLatin1String("TORASESSION"))
        return QStringLiteral("TClassConnectionORA");
    if (name == QLatin1String("TIBDATABASE"))
        return QStringLiteral("TClassConnectionIB");
    if (name == QLatin1String("TAPOLLODATASET"))
        return QStringLiteral("TClassConnectionApollo");
    if (name == QLatin1String("TCLIENTDATASET"))
        return QStringLiteral("TClassConnectionClientDS");
    return QStringLiteral("TClassConnectionDS");
}

std::unique_ptr<TClassConnectionBase> TClassConnectionBase::CreateFor(TComponent *component)
{
    // Registering first means a lookup never meets an empty registry; the registration itself runs
    // only once, however often CreateFor is called.
    RegisterStandardConnections();
    const QString className = ConnectionClassFor(component);
    const auto it = Registry().constFind(className.toUpper());
    if (it == Registry().constEnd())
        throw EClassNotFound(QStringLiteral("Class ") + className + QStringLiteral(" not found"));
    auto connection = (*it)(component);
    connection->AfterConstruction();
    return connection;
}

bool TClassConnectionBase::Connect(const QString &operation)
{
    if (GetConnected())
        return true;
    // An exception from SetConnected is swallowed; the state read back afterwards decides the
    // result.
    try {
        SetConnected(true);
    } catch (const std::exception &) {
        // The caller learns of it from the result and the message below.
    }
    const bool connected = GetConnected();
    // An empty operation name keeps the failure silent, so only the returned false reports it.
    if (!connected && !operation.isEmpty())
        ShowError(QStringLiteral("Не удалось подключиться к базе!\r\nОперация: ") + operation);
    return connected;
}

bool TClassConnectionBase::Disconnect(const QString &operation)
{
    if (!GetConnected())
        return true;
    try {
        SetConnected(false);
    } catch (const std::exception &) {
        // Reported below when the caller named its operation.
    }
    const bool disconnected = !GetConnected();
    if (!disconnected && !operation.isEmpty())
        ShowError(QStringLiteral("Не удалось отключиться от базы!\r\nОперация: ") + operation);
    return disconnected;
}

TField &TClassConnectionBase::FieldByName(const QString &name) const
{
    if (!m_dataSet)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return m_dataSet->FieldByName(name);
}

QVariant TClassConnectionBase::GetFieldValue(int index) const
{
    // An invalid QVariant is returned for a missing, closed or empty result set.
    if (!m_dataSet || !m_dataSet->Active() || m_dataSet->IsEmpty())
        return QVariant();
    return m_dataSet->Fields(index).Value();
}

void TClassConnectionBase::SetParams(const QVariantList &values, const QStringList &names)
{
    // Values are paired with names by position, and the loop is driven by the names. A missing
    // value goes in as an invalid QVariant, and values beyond the names are ignored.
    for (int i = 0; i < names.size(); ++i)
        SetParamValue(values.value(i), names[i]);
}

QVariant TClassConnectionBase::GetValue(const QString &sql)
{
    QVariant value;
    // The first column of the current record is read only when Execute succeeded and the text was
    // a SELECT; otherwise an invalid QVariant comes back.
    if (Execute(sql) && IsSelect)
        value = GetFieldValue(0);
    if (Errors().Count() > 0)
        Ui().ShowException(QStringLiteral("EClassBaseException"), Errors().GetText());
    return value;
}

QVariant TClassConnectionBase::GetValueParams(const QVariantList &values, const QStringList &names, const QString &sql)
{
    // An empty sql keeps the statement text already set, so the same statement can be rerun with
    // new values.
    if (!sql.isEmpty())
        SetSQL(sql);
    SetParams(values, names);
    return GetValue();
}

bool TClassConnectionBase::ExecuteParams(const QVariantList &values, const QStringList &names, const QString &sql)
{
    if (!sql.isEmpty())
        SetSQL(sql);
    SetParams(values, names);
    return Execute();
}

TDataSet *TClassConnectionBase::ReleaseDataSet()
{
    // Clearing OwnsDataSet stops the destructor from deleting the set that the caller now holds.
    OwnsDataSet = false;
    return m_dataSet;
}

std::unique_ptr<TDataSet> TClassConnectionBase::OpenQuery(TComponent *component, const QString &sql,
                                                          const QVariantList &values, const QStringList &names)
{
    auto connection = CreateFor(component);
    connection->SetSQL(sql);
    if (!names.isEmpty())
        connection->SetParams(values, names);
    if (!connection->Execute())
        return nullptr;
    // The set is released before the temporary connection is destroyed on return, so it survives
    // that connection. A failed Execute above yields nullptr instead.
    return std::unique_ptr<TDataSet>(connection->ReleaseDataSet());
}

// Names are trimmed. With fields " a" and "b" on table T, INSERT gives insert into T (a, b) values
// (:a, :b), UPDATE gives update T set a=:a, b=:b with no WHERE, and SELECT gives select a, b from
// T. PARAMS appends the a=:a, b=:b list to the existing text, and any other kind leaves the text
// unchanged.
void TClassConnectionBase::BuildSQL(const QString &kind, const QString &table, const QStringList &fields, QString &text)
{
    const QString k = kind.trimmed().toUpper();
    QStringList names;
    for (const QString &f : fields)
        names.append(f.trimmed());
    auto assignments = [&names]() {
        QString list;
        for (int i = 0; i < names.size(); ++i)
            list += names[i] + QStringLiteral("=:") + names[i] +
                    (i + 1 < names.size() ? QStringLiteral(", ") : QStringLiteral(" "));
        return list;
    };
    if (k == QLatin1String("INSERT")) {
        QStringList params;
        for (const QString &n : names)
            params.append(QLatin1Char(':') + n);
        text = QStringLiteral("insert into ") + table + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
               QStringLiteral(") ") + QStringLiteral("values (") + params.join(QStringLiteral(", ")) +
               QStringLiteral(") ");
    } else if (k == QLatin1String("UPDATE")) {
        text = QStringLiteral("update ") + table + QStringLiteral(" set ") + assignments();
    } else if (k == QLatin1String("PARAMS")) {
        text += assignments();
    } else if (k == QLatin1String("SELECT")) {
        text = QStringLiteral("select ") + names.join(QStringLiteral(", ")) + QStringLiteral(" from ") + table;
    }
}

QString TClassConnectionBase::GetKindName() const
{
    static const char *const names[] = {"DS", "ADO", "IB", "ORA", "APOLLO"};
    // The names are indexed by TKind, and a Kind outside 0 to 4 gives an empty name.
    return Kind >= 0 && Kind <= 4 ? QString::fromLatin1(names[Kind]) : QString();
}

QStringList TClassConnectionBase::DataSetToStrings(TDataSet &dataSet, const QString &fieldName)
{
    QStringList list;
    dataSet.Last();
    dataSet.First();
    list.reserve(dataSet.RecordCount());
    TField &field = fieldName.isEmpty() ? dataSet.Fields(0) : dataSet.FieldByName(fieldName);
    while (!dataSet.Eof()) {
        list.append(field.AsString());
        dataSet.Next();
    }
    return list;
}
