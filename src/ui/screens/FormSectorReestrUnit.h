#pragma once

#include "ui/screens/FormRegistryUnit.h"

#include <QHash>
#include <QStringList>
#include <memory>

class QFrame;
class TClassErrorItem;
class TClassLpu;
class TClassSector;
class TFrameSelectSecType;

// "Реестр участков ЛПУ": every sector of the institution with its type,
// number, age category, doctor, department and the number of addresses it
// holds. Three uses: the working registry (F2 adds, F4 changes, F3 deletes),
// the modal chooser of the sector fields, and a chooser without operations.
// A sector that gets a new type or number gets a new GUID and its addresses
// follow it; a deleted sector takes its addresses with it.
class TFormSectorReestr : public TFormRegistry {
    Q_OBJECT

public:
    explicit TFormSectorReestr(QWidget *parent = nullptr);
    ~TFormSectorReestr() override;

    // --- controls
    QFrame *AF_Panel = nullptr;
    TFrameSelectSecType *AF_FrSecType = nullptr; // "Выбрать тип участка"

    // The sector of the row chosen by OK (or being edited).
    TClassSector &Sector() const { return *m_sector; }
    // Handed to the parameter dialog as the sector's operator.
    QString OperatorText;
    // The GUID the sector of guid has now: a new type or number saved in
    // this registry gives a sector a new GUID, and a window that shows the
    // sector follows it. guid itself when it was not renumbered here.
    QString RenumberedGuid(const QString &guid) const;

    void SetData(TComponent *component) override;
    // 0: the sectors of the institution (the only use there is).
    void SetMode(int mode) override;
    void FormShow() override;

    // --- handlers
    void ActionOkExecute() override;
    void ActionModifyExecute(int tag) override;
    void ActionDelExecute() override;
    void AF_FrSecTypeComboBoxFrameChange();

    // Shows the registry modal on lpu, positioned on the sector guid when
    // given, with or without the operations. The confirmed sector (owned by
    // the caller), or nothing.
    static std::unique_ptr<TClassSector> ChooseSector(TComponent *component, const TClassLpu &lpu, const QString &guid,
                                                      bool operationsAllowed, QWidget *parent = nullptr);
    // The parameter dialog over registry for sector (a new one when empty,
    // with its institution set). The saved sector, or nothing when cancelled.
    static std::unique_ptr<TClassSector> EditSector(QWidget *registry, const TClassSector &sector,
                                                    const QString &operatorText);
    // Deletes the sectors with their addresses in one transaction: how many
    // were deleted, or -1 after a failure (then none is, and errors, when
    // given, says why).
    static int DeleteSectors(TComponent *component, const QStringList &guids, TClassErrorItem *errors = nullptr);

private:
    bool m_configured = false;
    std::unique_ptr<TClassSector> m_sector;
    // Old GUID to new, one entry per renumbering saved here.
    QHash<QString, QString> m_renumbered;
};
