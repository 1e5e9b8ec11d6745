#pragma once

#include "database/ClassConnectionBaseUnit.h"
#include "domain/ClassHumanBaseUnit.h"
#include "domain/EntityConnectionUnit.h"

// A person with a database connection of its own (its own query over the
// shared database component), for people stored by the system.
class TClassHumanBaseDB : public TClassHumanBase {
public:
    explicit TClassHumanBaseDB(TComponent *owner = nullptr);
    ~TClassHumanBaseDB() override;

    TClassConnectionBase *Connection() const { return m_connection.Get(); }

    // The version of the row the person was loaded from for editing; -1 when
    // unknown (see kRowVersionColumn in EntityRowUnit.h).
    qint64 RowVersion = -1;
    void Clear() override;
    void Assign(const TClassBaseOne *source) override;

    // Drops the connection the person owns and makes a new one on component;
    // no component leaves the person without a connection.
    virtual void SetConnection(TComponent *component);
    virtual TComponent *GetConnectionComponent() const;

private:
    TEntityConnection m_connection;
};
