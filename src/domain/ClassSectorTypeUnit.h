#pragma once

#include "domain/ClassBaseDBUnit.h"
#include "domain/EntityColumnsUnit.h"

#include <QList>
#include <QPair>
#include <QStringList>

// One sector type (therapeutic, paediatric, ...), from the database or from
// the table built into the program.
class TClassSectorType : public TClassBaseDB {
public:
    explicit TClassSectorType(TComponent *owner = nullptr);
    ~TClassSectorType() override;

    QString sectype_id;
    QString name;
    QString nameshort;
    // Types a new or edited sector may not be given.
    QStringList ForbiddenTypes;

    bool Load(const QString &code);
    bool Load(int code) { return Load(QString::number(code)); }
    // The type from the built-in table (codes 1 to 6), without the database.
    bool LoadBuiltIn(const QString &code);
    bool LoadBuiltIn(int code) { return LoadBuiltIn(QString::number(code)); }
    bool LoadFromDataset(TDataSet &dataSet);
    bool IsEmpty() const { return sectype_id.isEmpty(); }
    bool IsForbidden() const { return !IsEmpty() && ForbiddenTypes.contains(sectype_id); }

    // Every type of the database as (code, "code. name"), in code order.
    // Throws when the database cannot be read (the caller shows why).
    static QList<QPair<QString, QString>> TypeList(TComponent *component);

    void Clear() override;
    void Assign(const TClassBaseOne *source) override;

protected:
    QString NotLoadedText() const override;

private:
    static const TEntityColumns<TClassSectorType> &Columns();
};
