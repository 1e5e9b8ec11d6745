#pragma once

#include "ui/screens/addresses/FormSectorAddrBaseUnit.h"

class TFormGetAddress;

// "Дома в участке": every address row of the sector, houses, whole streets
// and whole settlements alike (whole ones in money green). Adds a typed
// list of houses at once, changes and deletes rows.
class TFormSectorAddrHS : public TFormSectorAddrBase {
    Q_OBJECT

public:
    explicit TFormSectorAddrHS(QWidget *parent = nullptr);
    ~TFormSectorAddrHS() override;

    void SetupList() override;
    void ActionModifyExecute(int tag) override;
    void ActionDelExecute() override;

    // The houses of the dialog's address list, in one transaction: every
    // house the user lets through is added, or none.
    void AddHouses(TFormGetAddress &dialog);
    void UpdateHouse(TFormGetAddress &dialog);
};
