#pragma once

#include "domain/ClassBaseDBUnit.h"
#include "domain/EntityColumnsUnit.h"

#include <QStringList>

// One address in classifier codes: region, district, city, settlement and
// street (15 digits), a house with its index, a flat and a postal index, or a
// list of houses. Checks itself against the city and street references and
// the format rules, and reads itself aloud.
//
// The code and its parts are only changed through the setters, so they are
// always either empty or 15 ASCII digits split consistently.
class TClassAddress : public TClassBaseDB {
public:
    explicit TClassAddress(TComponent *owner = nullptr);
    ~TClassAddress() override;

    static const QStringList &FederalCities();

    const QString &Code() const { return m_code; }
    const QString &city_id() const { return m_cityId; }
    const QString &Region() const { return m_region; }
    const QString &District() const { return m_district; }
    const QString &City() const { return m_city; }
    const QString &Settlement() const { return m_settlement; }
    const QString &street_id() const { return m_streetId; }
    const QString &PostIndex() const { return m_postIndex; }
    const QString &house() const { return m_house; }
    const QString &ind_house() const { return m_indHouse; }
    const QString &Flat() const { return m_flat; }
    const QString &FlatIndex() const { return m_flatIndex; }
    // "1"/"0" for region, district, city, settlement, street; empty without a code.
    const QString &Levels() const { return m_levels; }
    bool StreetEnabled() const { return m_streetEnabled; }
    bool HouseListMode() const { return m_houseListMode; }
    bool HouseEnabled() const { return m_houseEnabled; }
    bool FlatEnabled() const { return m_flatEnabled; }

    QString DefaultCode;
    bool PostIndexEnabled = true;
    // Expanded house list: "21" or "12 В", no duplicates.
    QStringList Houses;

    void SetCode(const QString &code);
    void SetRegion(const QString &text) { SetCodePart(1, 2, text); }
    void SetDistrict(const QString &text) { SetCodePart(3, 3, text); }
    void SetCity(const QString &text) { SetCodePart(6, 3, text); }
    void SetSettlement(const QString &text) { SetCodePart(9, 3, text); }
    void SetStreet(const QString &text) { SetCodePart(12, 4, text); }

    void SetStreetEnabled(bool value);
    void SetHouseEnabled(bool value);
    void SetFlatEnabled(bool value);
    void SetHouseListMode(bool value);

    void SetPostIndex(const QString &text);
    void SetHouse(const QString &text);
    void SetHouseIndex(const QString &text);
    void SetFlat(const QString &text);
    void SetFlatIndex(const QString &text);

    bool Validate(bool clearFirst = true);
    bool CheckHouse(const QString &house, const QString &index, bool clearFirst);
    bool CheckHouseIndex(const QString &index, bool clearFirst);
    bool CheckFlat(const QString &flat, const QString &index, bool clearFirst);
    bool CheckPostIndex(const QString &index, bool clearFirst);
    bool CheckHouses(bool clearFirst);
    bool CheckHouseRange(const QString &from, const QString &to);

    QString GetAddressText(bool settlementOnly);
    int SetHouses(const QStringList &entries, bool normalise);

    static QString NormalizeHouseIndex(const QString &text);
    static QString NormalizeHouseEntry(const QString &text);
    static bool IsFederalCity(const QString &cityCode);

    void Clear() override;
    void Assign(const TClassBaseOne *source) override;

private:
    static const TEntityColumns<TClassAddress> &Columns();
    // position counts from 1.
    void SetCodePart(int position, int length, const QString &text);
    // Count of the first column of a count statement; 0 when it fails.
    qint64 CountOf(const QString &sql, const QStringList &names, const QStringList &values);
    QString NameOf(const QString &sql);

    QString m_code;
    QString m_cityId;
    QString m_region;
    QString m_district;
    QString m_city;
    QString m_settlement;
    QString m_streetId;
    QString m_postIndex;
    QString m_house;
    QString m_indHouse;
    QString m_flat;
    QString m_flatIndex;
    QString m_levels;
    bool m_streetEnabled = true;
    bool m_houseListMode = false;
    bool m_houseEnabled = true;
    bool m_flatEnabled = true;
};
