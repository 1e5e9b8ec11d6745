#pragma once

#include "ui/screens/addresses/FormSectorAddrBaseUnit.h"

// "Улицы в участке": one line per street of the sector with the number of
// its rows. A street held whole is money green; its count is red when
// houses of it are held besides (they are redundant).
class TFormSectorAddrST : public TFormSectorAddrBase {
    Q_OBJECT

public:
    explicit TFormSectorAddrST(QWidget *parent = nullptr);
    ~TFormSectorAddrST() override;

    void SetupList() override;
    void ActionModifyExecute(int tag) override;
    void ActionDelExecute() override;
};
