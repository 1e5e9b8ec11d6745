#pragma once

#include <QString>

// A data-access component that connections work on (a database, a DBF
// table, an in-memory dataset). Connections are chosen by its class name.
class TComponent {
public:
    virtual ~TComponent() = default;
    virtual QString ClassName() const = 0;

    // The name the owner gave it (a dataset connection reports it as its
    // database name).
    QString Name;
};
