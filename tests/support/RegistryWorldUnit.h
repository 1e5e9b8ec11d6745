#pragma once

#include "support/DomainFixtureUnit.h"

#include <QString>
#include <QStringList>

// The registries' world on top of the entities' one: two doctors and two
// departments of institution 5, four sectors of it with some addresses, and
// one sector of institution 12 that names the same doctor and department
// codes (a change in institution 5 must leave it alone).
//
//   sector   type  number  name           doctor  department  addresses
//   kFirst   1     5       ТЕРАПИЯ 5      kDoctor 1           3
//   kSecond  1     6       ТЕРАПИЯ 6      kDoctor 1           2
//   kChild   2     1       ПЕДИАТРИЯ 1    kDoctor 2           1
//   kOther   2     2       ПЕДИАТРИЯ 2    kNurse  2           0
//   kForeign 1     5       (institution 12) kDoctor 1         1
class TRegistryWorld : public TDomainFixture {
public:
    static const QString kFirst;
    static const QString kSecond;
    static const QString kChild;
    static const QString kOther;
    static const QString kForeign;
    // Valid insurance numbers: the doctor serves three sectors, the
    // feldsher one.
    static const QString kDoctor;
    static const QString kNurse;

    // The entities' world, then the rows above; false with Error.
    bool Create();
    // Rows of a table as text, in key order, for comparing the whole table
    // before and after an operation.
    QStringList Rows(const QString &sql);
    // Every row of the four working tables.
    QStringList Everything();
};
