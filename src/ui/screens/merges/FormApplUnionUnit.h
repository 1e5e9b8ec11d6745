#pragma once

#include "ui/framework/forms/FormBaseUnit.h"

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TApplMerge;
class TClassLpu;
class TMergeWindowPart;

// "Слияние заявлений о прикреплении": an application merge file chosen and
// copied into the scratch table, the count of what it holds, the three
// choices of which earlier applications the incoming ones replace, and the
// load. The work itself is TApplMerge's.
class TFormApplUnion : public TFormBase {
    Q_OBJECT

public:
    explicit TFormApplUnion(QWidget *parent = nullptr);
    ~TFormApplUnion() override;

    // The window for the institution of code, modal, when the institution
    // loads; false when it did not.
    static bool Execute(QWidget *parent, TComponent *component, const QString &lpuCode);

    // --- controls
    QLabel *LabelFile = nullptr;
    QLineEdit *EditFile = nullptr;
    QPushButton *SBLoadXMLFile = nullptr; // "Выбрать"
    QLabel *LabelCount = nullptr;
    QCheckBox *CBGuid = nullptr;
    QCheckBox *CBPolicy = nullptr;
    QCheckBox *CBPerson = nullptr;
    QLabel *LabelBusy = nullptr; // "Выполняется запрос!"
    QPushButton *BitBtnStart = nullptr;
    QPushButton *BitBtnClose = nullptr;

    TClassLpu &Lpu() const { return *m_lpu; }
    TApplMerge *Merge() const { return m_merge.get(); }

    void SetData(TComponent *component) override;
    void FormShow() override;

    // --- handlers
    void SBLoadXMLFileClick();
    // The archive chosen (by the dialog, or given), read into the window.
    bool OpenArchive(const QString &path);
    void BitBtnStartClick();

private:
    void UpdateCount();

    std::unique_ptr<TClassLpu> m_lpu;
    std::unique_ptr<TMergeWindowPart> m_part;
    std::unique_ptr<TApplMerge> m_merge;
};
