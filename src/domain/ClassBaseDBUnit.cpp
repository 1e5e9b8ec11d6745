/*
 * Implements the shared part of database entities: Assign and Clear carry the row version, query
 * index and statements, SetConnection replaces the entity's own connection, and CurrentQuery picks
 * the statement that Load runs.
 */
#include "domain/ClassBaseDBUnit.h"

#include "domain/EntityRowUnit.h"

TClassBaseDB::TClassBaseDB(TComponent *owner)
{
    Q_UNUSED(owner);
    SetVersion(QStringLiteral("TClassBaseDB"), QStringLiteral("1.0.0.7"), QStringLiteral("13.08.2009\\14.02.2013"));
    QueryIndex = 0;
}

TClassBaseDB::~TClassBaseDB() = default;

void TClassBaseDB::Assign(const TClassBaseOne *source)
{
    TClassBaseOne::Assign(source);
    const auto *db = dynamic_cast<const TClassBaseDB *>(source);
    if (!db)
        return;
    // Goes through the virtual setter, so a subclass that overrides SetQueryIndex reacts to the
    // copied index.
    SetQueryIndex(db->QueryIndex);
    RowVersion = db->RowVersion;
    // When both lists have the same number of statements, this entity keeps its own texts even if
    // they differ from the source's.
    if (db->Queries.size() != Queries.size())
        Queries = db->Queries;
}

void TClassBaseDB::Clear()
{
    TClassBaseOne::Clear();
    // QueryIndex and Queries survive a Clear; only the row version goes back to unknown.
    RowVersion = -1;
}

void TClassBaseDB::SetConnection(TComponent *component)
{
    m_connection.Reset(component, Errors());
}

TComponent *TClassBaseDB::GetConnectionComponent() const
{
    return m_connection.Component();
}

void TClassBaseDB::SetQueryIndex(int index)
{
    QueryIndex = index;
}

QString TClassBaseDB::CurrentQuery() const
{
    // With three statements, QueryIndex 3 or -1 gives an empty statement.
    return QueryIndex >= 0 && QueryIndex < Queries.size() ? Queries[QueryIndex] : QString();
}

bool TClassBaseDB::LoadEnveloped(const std::function<bool()> &load)
{
    return LoadEnvelope(*this, NotLoadedText(), load);
}

QString TClassBaseDB::NotLoadedText() const
{
    return NotLoadedLine(ClassName());
}
