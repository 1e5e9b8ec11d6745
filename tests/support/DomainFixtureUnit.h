#pragma once

#include "support/TestFrameUnit.h"

#include <QString>
#include <QStringList>

class TGridQuery;

// A small institution world on a fresh copy of the empty database: two
// institutions, a few cities and streets of the home region and one federal
// city, so that entities load, check and save against real tables. It is the
// test frame of the entities' tests: Create in init(), Stop in cleanup().
class TDomainFixture : public TTestFrame {
public:
    // Codes of the classifier rows the fixture holds.
    static QString Region();        // the home region, nothing below it
    static QString Town();          // a city of the home region
    static QString District();      // a district of the home region
    static QString Village();       // a settlement of that district
    static QString Federal();       // a federal city
    static QString TownStreet();    // street code of a street of Town
    static QString VillageStreet(); // street code of a street of Village
    static QString FederalStreet(); // street code of a street of Federal

    // Institution 5 (a fund holder, with a territory) and institution 12 (closed).
    static constexpr int kLpu = 5;
    static constexpr int kClosedLpu = 12;

    // Starts the frame (the scripted user, the database from the template)
    // and fills the database; false with Error.
    bool Create();
    // Runs statements in order and commits; false with Error on the first failure.
    bool Run(const QStringList &statements);
    // The first column of the first row of sql, as text ("<null>" for null).
    QString Value(const QString &sql);
    // The rows a list's query gives, run as the grid runs it (its values
    // bound), as the fields' trimmed texts joined by "|"; one "ERROR: ..." line
    // when the engine refused it.
    QStringList ListRows(const TGridQuery &query, const QStringList &fields);
};
