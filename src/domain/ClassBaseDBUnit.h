#pragma once

#include "database/ClassConnectionBaseUnit.h"
#include "domain/EntityConnectionUnit.h"
#include "foundation/ClassBaseOneUnit.h"

#include <QStringList>
#include <functional>

// Base of the entities that live in the database: a connection of their own
// (its own query over the shared database component) and the alternative
// statements their Load chooses from.
//
// A constructor cannot reach the overrides of its subclasses, so each entity
// calls SetConnection(owner) itself once its owned parts exist.
class TClassBaseDB : public TClassBaseOne {
public:
    explicit TClassBaseDB(TComponent *owner = nullptr);
    ~TClassBaseDB() override;

    int QueryIndex = 0;
    // The version of the row this entity was loaded from for editing; -1
    // when unknown (see kRowVersionColumn).
    qint64 RowVersion = -1;
    QStringList Queries;

    // The entity's own connection; null until SetConnection gets a component.
    TClassConnectionBase *Connection() const { return m_connection.Get(); }

    // Copies messages, the query index and (when their number differs) the
    // statements. The connection is the subclass's business.
    void Assign(const TClassBaseOne *source) override;
    void Clear() override;

    // Drops the connection the entity owns and makes a new one on component;
    // no component leaves the entity without a connection.
    virtual void SetConnection(TComponent *component);
    virtual TComponent *GetConnectionComponent() const;
    virtual void SetQueryIndex(int index);

protected:
    // The statement Load runs: Queries at QueryIndex, empty when out of range.
    QString CurrentQuery() const;
    // Every Load goes through here: a failed or throwing load leaves the
    // entity cleared with the one line NotLoadedText().
    bool LoadEnveloped(const std::function<bool()> &load);
    // "Не загружены данные TClassXxx."
    virtual QString NotLoadedText() const;

private:
    TEntityConnection m_connection;
};
