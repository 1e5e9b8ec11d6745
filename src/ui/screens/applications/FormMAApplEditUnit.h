#pragma once

#include "ui/framework/forms/FormBaseUnit.h"

#include <memory>

class QLabel;
class QPushButton;
class TClassParam;
class TFrameBaseCombo;
class TFrameBaseEdit;
class TFrameFomsPolicy;
class TFrameSelectDatePeriod;
class TFrameSelectSector;
class TMAApplRecord;

// "Редактирование заявки на человека": one attachment or detachment
// application of an institution, new or stored. OK (F9) checks it, asks
// about warnings and likely duplicates, and saves it as unprocessed; a
// processed application is only shown.
class TFormMAApplEdit : public TFormBase {
    Q_OBJECT

public:
    explicit TFormMAApplEdit(QWidget *parent = nullptr);
    ~TFormMAApplEdit() override;

    // --- controls
    QLabel *LabelLpu = nullptr; // "ЛПУ: [код] ..."
    TFrameSelectSector *FrSector = nullptr;
    TFrameBaseCombo *FrType = nullptr; // "Тип заявки:"
    QLabel *LabelReadOnly = nullptr;   // "Изменение запрещено"
    TFrameBaseEdit *FrNumber = nullptr;
    TFrameSelectDatePeriod *FrDate = nullptr;
    TFrameFomsPolicy *FrPolicy = nullptr;
    TFrameBaseEdit *FrFam = nullptr;
    TFrameBaseEdit *FrIm = nullptr;
    TFrameBaseEdit *FrOt = nullptr;
    TFrameBaseCombo *FrSex = nullptr;
    TFrameSelectDatePeriod *FrBirth = nullptr;
    TFrameBaseEdit *FrNote = nullptr;
    QPushButton *BBOK = nullptr;
    QPushButton *BBCancel = nullptr;

    // --- state
    bool Editable = true;
    QString Guid;    // empty for a new application
    int LpuCode = 0; // the institution's code
    // Where the last sector is remembered (section "Forms"); none: nothing is.
    TClassParam *Settings = nullptr;

    TMAApplRecord &Record() const { return *m_record; }

    void SetData(TComponent *component) override;
    void FormShow() override;
    // Save (F9).
    void ActionOkExecute();

private:
    void ShowRecord();
    void ProposeNew();
    // The input into the record, read as the dialog saves it.
    void ReadInput();
    // False after the boxes that stop the saving, or when the user stopped it.
    bool Confirmed();
    void NameKeyPress(QWidget *sender, QChar &key);

    std::unique_ptr<TMAApplRecord> m_record;
};
