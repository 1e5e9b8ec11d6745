#pragma once

#include "ui/framework/forms/FormBaseUnit.h"

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class TClassLpu;
class TFrameEhGrid4DS;
class TMergeWindowPart;
class TSectorMerge;

// "Слияние участков": the institution's sectors above, the sectors of a
// merge file below with what will become of each (money green: loaded,
// navy text: a new sector, red: its name is taken), Enter or a double
// click switching the marked rows, and the load of the chosen ones. The
// work itself is TSectorMerge's; the window shows it and asks.
class TFormSectUnion : public TFormBase {
    Q_OBJECT

public:
    explicit TFormSectUnion(QWidget *parent = nullptr);
    ~TFormSectUnion() override;

    // The window for the institution of code, modal, when the institution
    // loads; false when it did not.
    static bool Execute(QWidget *parent, TComponent *component, const QString &lpuCode);

    // --- controls
    TFrameEhGrid4DS *FrGridDB = nullptr;  // the institution's sectors
    TFrameEhGrid4DS *FrGridXml = nullptr; // the sectors of the file
    QLabel *LabelFile = nullptr;
    QLineEdit *EditFile = nullptr;
    QPushButton *SBLoadXMLFile = nullptr; // "Выбрать"
    QLabel *LabelNote = nullptr;
    QPushButton *BitBtnStart = nullptr; // "Начать загрузку"
    QPushButton *BitBtnClose = nullptr; // "Закрыть (Esc)"

    TClassLpu &Lpu() const { return *m_lpu; }
    // The merge behind the window; null until the window was shown.
    TSectorMerge *Merge() const { return m_merge.get(); }

    void SetData(TComponent *component) override;
    void FormShow() override;

    // --- handlers
    void SBLoadXMLFileClick();
    // The archive chosen (by the dialog, or given), read into the window.
    bool OpenArchive(const QString &path);
    void FrGridXmlFrameGridDblClick();
    void BitBtnStartClick();

private:
    void SetUpGrids();
    void RefreshGrids();

    std::unique_ptr<TClassLpu> m_lpu;
    std::unique_ptr<TMergeWindowPart> m_part;
    std::unique_ptr<TSectorMerge> m_merge;
};
