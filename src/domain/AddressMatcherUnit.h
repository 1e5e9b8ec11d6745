#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TClassConnectionBase;

// Finds places and streets of the home region by the names people write in
// documents: "г. Иваново", "Иваново г", "Иваново"; "ул. Ленина", "Ленина ул",
// "пр-т Мира", "Ленина"; a place may follow its district or city and a comma
// ("Шуйский р-н, д. Березовка"). Case, repeated blanks, "ё" against "е" and
// the dot after an abbreviation do not matter. An abbreviation written must
// be the reference's one (or a common spelling of it: "пр-т" for "пр-кт").
//
// It never guesses: a name that fits no live row of the reference is not
// found, one that fits several is ambiguous and lists them. Rows marked
// deleted are never chosen (the address dialog refuses them too).
//
// The home region's places are read once; the streets of a place when a
// street of it is first asked for.
class TAddressMatcher : public TClassBaseOne {
public:
    explicit TAddressMatcher(TClassConnectionBase *connection = nullptr);
    ~TAddressMatcher() override;

    void SetConnection(TClassConnectionBase *connection) { m_connection = connection; }

    enum class TResult { Found, NotFound, Ambiguous, Failed };

    struct TMatch {
        TResult Result = TResult::NotFound;
        // Found: the code (city_id, or street_id of the place).
        QString Code;
        // Found: "г Иваново", "ул Ленина".
        QString Name;
        // Why not found; for an ambiguous name the candidates, "код тип имя".
        QString Reason;
        QStringList Candidates;
    };

    // A place that may hold streets or stand alone: a city or a settlement.
    TMatch FindPlace(const QString &text);
    // A street of the place (city_id).
    TMatch FindStreet(const QString &cityId, const QString &text);

    // Lower case, "ё" as "е", blanks collapsed, a trailing dot dropped.
    static QString Normalized(const QString &text);

private:
    struct TEntry {
        QString code;
        QString name; // normalized
        QString sokr; // normalized
        QString shown;
        bool deleted = false;
    };
    struct TIndex {
        QHash<QString, QList<int>> byName;
        QList<TEntry> entries;
    };

    // Reads the rows (code, name, sokr, datedel) of sql with one parameter.
    bool ReadIndex(const QString &sql, const QString &name, const QString &value, TIndex &index);
    bool LoadPlaces();
    bool LoadStreets(const QString &cityId);
    // The answer for the rows that fit text: one live row, several, or none.
    static TMatch Decide(const TIndex &index, const QList<int> &fitting, const QString &text, const QString &what);
    // The rows whose name and abbreviation fit text.
    static QList<int> Fitting(const TIndex &index, const QString &text);
    static QString CanonicalSokr(const QString &sokr);

    TClassConnectionBase *m_connection = nullptr;
    bool m_placesLoaded = false;
    TIndex m_places;
    QHash<QString, TIndex> m_streets;
};
