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

    // Drops the connection the person owns and makes a new one on component;
    // no component leaves the person without a connection.
    virtual void SetConnection(TComponent *component);
    virtual TComponent *GetConnectionComponent() const;

private:
    TEntityConnection m_connection;
};
