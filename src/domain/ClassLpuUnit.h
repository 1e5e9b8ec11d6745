#pragma once

#include "domain/ClassBaseDBUnit.h"
#include "domain/EntityColumnsUnit.h"
#include "foundation/DateTimeUnit.h"

// One medical institution: the current institution of almost every screen
// and the owner of every sector, doctor and department.
class TClassLpu : public TClassBaseDB {
public:
    explicit TClassLpu(TComponent *owner = nullptr);
    ~TClassLpu() override;

    QString npp; // code, at least three digits after Load (005)
    QString name;
    QString terrname_;
    QString okato;
    QString ogrn;
    QString okpo;
    QString terr_id;
    QString nppprev;
    QString nppprev2;
    QString DisplayText;
    QString addr;
    QString phone;
    QString nameshort;
    bool foms = false;
    bool master = false;
    bool skor_mp = false;
    TDateTime date_end = 0;

    // Reads the institution whose code is the digits of code ("05", " 5 ").
    bool Load(const QString &code);
    bool Load(int code) { return Load(QString::number(code)); }
    // Reads the current row of dataset; false without a message when a
    // column is missing or does not convert.
    bool LoadFromDataset(TDataSet &dataSet);
    int CodeAsInt() const;
    bool IsEmpty() const { return npp.isEmpty(); }

    void Clear() override;
    void Assign(const TClassBaseOne *source) override;

private:
    static const TEntityColumns<TClassLpu> &Columns();
};
