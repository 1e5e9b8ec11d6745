#pragma once

#include "foundation/ClassBaseOneUnit.h"

#include <QString>
#include <optional>

class TClassConnectionBase;

// The address classifier (the reference tables city and street) as the
// address dialog reads it: the names of the levels of a code, whether the
// references are loaded at all, and the statements of the lists a level is
// picked from.
//
// Codes come from TClassAddress, which keeps them as ASCII digits. A look-up
// that fails returns an empty value with the reason in Errors().
class TAddressClassifier : public TClassBaseOne {
public:
    explicit TAddressClassifier(TClassConnectionBase *connection = nullptr);
    ~TAddressClassifier() override;

    void SetConnection(TClassConnectionBase *connection) { m_connection = connection; }
    TClassConnectionBase *Connection() const { return m_connection; }

    // The levels of a code, in its order.
    enum TLevel { lvRegion = 0, lvDistrict = 1, lvCity = 2, lvSettlement = 3, lvStreet = 4 };

    // The name of a place (city_id, 11 digits): "Иваново г" (name first) or
    // "г Иваново" (type first); empty when the reference lacks it.
    std::optional<QString> PlaceName(const QString &cityId, bool typeFirst);
    // The name of a street, type first: "ул Ленина".
    std::optional<QString> StreetName(const QString &cityId, const QString &streetId);
    // The reference of places, and of streets, holds at least one row.
    std::optional<bool> HasPlaces();
    std::optional<bool> HasStreets();

    // The statement of the list from which a level is picked under the
    // parts of code (region, district and city of a 15-digit code, the
    // settlement's city_id for streets): it ends in a where clause, to
    // which the list's filter adds. Code is digits only (TClassAddress).
    static QString PickerStatement(int level, const QString &code);

private:
    std::optional<QString> Text(const QString &sql, const QVariantList &values, const QStringList &names);

    TClassConnectionBase *m_connection = nullptr;
};
