#pragma once

#include "support/TestFrameUnit.h"

#include <QString>
#include <QStringList>

// A small classifier and three sectors on a fresh copy of the empty
// database, for the address dialog and the sector address lists:
//
//   37000000000 Ивановская обл
//   37001000000   Кварсельский р-н
//   37001000003     Луговое с            street 0001 Центральная ул
//   37002000000   Заречный р-н
//   37002000004     Березовка д          (no streets)
//   37000001000   Иваново г              streets 0001 Ленина ул, 0002 Садовая ул,
//                                        0003 Старая ул (deleted), 0004 Мира ул,
//                                        0005 Ленинская ул (merged into Ленина)
//
// Institution 5 has sectors 1 and 2 for adults and sector 3 for children.
// Start in init(), Stop in cleanup().
class TAddressFixture : public TTestFrame {
public:
    static constexpr int kLpu = 5;
    static const QString &Region();
    static const QString &District1();
    static const QString &Settlement1();
    static const QString &District2();
    static const QString &Settlement2();
    static const QString &City();
    // Street codes of City (Lenina, Sadovaya, the deleted Staraya, Mira, the
    // merged Leninskaya) and of Settlement1.
    static QString CityStreet(int n);
    static QString SettlementStreet();

    // Sector GUIDs: 1 and 2 adults, 3 children.
    static QString Sector(int n);

    // Starts the frame and fills the database; false with Error.
    bool Create();
    // Runs statements in order and commits; false with Error.
    bool Run(const QStringList &statements);
    // Adds address rows to a sector: each entry "city_id street_id house [index]".
    bool AddRows(int sector, const QStringList &rows);
    // The rows of a sector as "city_id street_id house[ index]", sorted.
    QStringList Rows(int sector);
    // The first column of the first row of sql as text.
    QString Value(const QString &sql);
};
