#pragma once

#include "ui/screens/addresses/FormSectorAddrBaseUnit.h"

// The settlements of a sector, one line per settlement code with the number
// of its rows (streets included); a settlement held whole is money green,
// its count red when other rows of it are held besides.
class TFormSectorAddrNP : public TFormSectorAddrBase {
    Q_OBJECT

public:
    explicit TFormSectorAddrNP(QWidget *parent = nullptr);
    ~TFormSectorAddrNP() override;

    void SetupList() override;
    void ActionModifyExecute(int tag) override;
    void ActionDelExecute() override;
};
