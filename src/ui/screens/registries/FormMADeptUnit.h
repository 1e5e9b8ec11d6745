#pragma once

#include "ui/screens/registries/FormRegistryUnit.h"

#include <memory>

class QFrame;
class QLabel;
class TClassLpu;
class TClassMADept;
class TFrameSelectLpu;

// "Реестр подразделений ЛПУ": the departments of the institution with the
// number of sectors in each. F2 adds, F4 changes, F3 deletes; a new code
// follows into the sectors, a deleted department leaves its sectors
// without one. As a chooser, OK gives the department of the row.
class TFormMADept : public TFormRegistry {
    Q_OBJECT

public:
    explicit TFormMADept(QWidget *parent = nullptr);
    ~TFormMADept() override;

    QFrame *PanelLpu = nullptr;
    TFrameSelectLpu *FrLpu = nullptr; // read-only: whose departments these are
    QLabel *LabelHint = nullptr;      // what to do when the departments are unknown

    // The department of the row chosen by OK; empty when that row is gone.
    TClassMADept &Dept() const { return *m_dept; }

    void SetData(TComponent *component) override;
    void FormShow() override;
    void ActionOkExecute() override;
    void ActionModifyExecute(int tag) override;
    void ActionDelExecute() override;

    // The parameter dialog over parent for dept (a new one when empty, with
    // its institution set). The saved department, or nothing when cancelled.
    static std::unique_ptr<TClassMADept> EditDept(QWidget *parent, TComponent *component, const TClassMADept &dept);
    // Shows the registry modal on lpu, positioned on the department code
    // when given, with every operation allowed or none. The confirmed
    // department (owned by the caller), or nothing.
    static std::unique_ptr<TClassMADept> OpenDeptRegistry(TComponent *component, const TClassLpu &lpu,
                                                          const QString &code, bool editable,
                                                          QWidget *parent = nullptr);

private:
    QString RowText(const char *field) const;
    bool m_configured = false;
    std::unique_ptr<TClassMADept> m_dept;
};
