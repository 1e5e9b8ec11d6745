#pragma once

#include "ui/screens/registries/FormRegistryUnit.h"

#include <memory>

class QFrame;
class TClassLpu;
class TClassMADoctor;
class TFrameSelectLpu;

// "Реестр врачей ЛПУ": the sector doctors of the institution with the number
// of sectors each one serves. F2 adds, F4 changes, F3 deletes; a new
// insurance number follows into the sectors, a deleted doctor leaves its
// sectors without one. As a chooser, OK gives the doctor of the row.
class TFormMADoctor : public TFormRegistry {
    Q_OBJECT

public:
    explicit TFormMADoctor(QWidget *parent = nullptr);
    ~TFormMADoctor() override;

    QFrame *PanelLpu = nullptr;
    TFrameSelectLpu *FrLpu = nullptr; // read-only: whose doctors these are

    // The doctor of the row chosen by OK; empty when that row is gone.
    TClassMADoctor &Doctor() const { return *m_doctor; }

    void SetData(TComponent *component) override;
    void FormShow() override;
    void ActionOkExecute() override;
    void ActionModifyExecute(int tag) override;
    void ActionDelExecute() override;

    // The parameter dialog over parent for doctor (a new one when empty,
    // with its institution set). The saved doctor, or nothing when cancelled.
    static std::unique_ptr<TClassMADoctor> EditDoctor(QWidget *parent, TComponent *component,
                                                      const TClassMADoctor &doctor);
    // Shows the registry modal on lpu, positioned on the doctor ss when
    // given, with every operation allowed or none. The confirmed doctor
    // (owned by the caller), or nothing.
    static std::unique_ptr<TClassMADoctor> OpenDoctorRegistry(TComponent *component, const TClassLpu &lpu,
                                                              const QString &ss, bool editable,
                                                              QWidget *parent = nullptr);

private:
    QString RowText(const char *field) const;
    bool m_configured = false;
    std::unique_ptr<TClassMADoctor> m_doctor;
};
