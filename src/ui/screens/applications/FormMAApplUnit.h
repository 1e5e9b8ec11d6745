#pragma once

#include "domain/lists/ApplListUnit.h"
#include "ui/framework/list/FormGridViewUnit.h"

#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;
class TClassLpu;
class TClassParam;
class TFrameBaseCombo;
class TFrameBaseEdit;
class TFrameSelectDatePeriod;
class TFrameSelectSecTypeM2;

// "Подача заявок о прикреплении": the attachment applications of one
// institution. Add, edit and delete them; mark groups of them processed or
// not, give them a sector or a date or turn them into detachments; filter
// them by status, type, file, date, sector and note.
class TFormMAAppl : public TFormGridView {
    Q_OBJECT

public:
    explicit TFormMAAppl(QWidget *parent = nullptr);
    ~TFormMAAppl() override;

    // The list for the institution, modal, after the checks the main window
    // makes first (an institution chosen, a sector in it). False when a
    // check stopped it; the caller refreshes itself either way.
    static bool OpenForLpu(QWidget *parent, TComponent *component, const TClassLpu *lpu, TClassParam *settings);

    // --- controls
    QFrame *PanelLpu = nullptr;
    QLabel *LabelLpu = nullptr;
    QFrame *PanelModify = nullptr;
    QToolButton *BBAdd = nullptr;  // "Добавить(F2)"
    QToolButton *BBEdit = nullptr; // "Изменить(F4)"
    QToolButton *BBDel = nullptr;  // "Удалить(F3)"
    QToolButton *SBHelp = nullptr; // F1
    QLabel *LabelLegend = nullptr;

    // The filter panel.
    QFrame *PanelAdv = nullptr;
    TFrameBaseCombo *AF_FrStatus = nullptr;
    TFrameBaseCombo *AF_FrType = nullptr;
    TFrameBaseEdit *AF_FrFile = nullptr;
    TFrameSelectDatePeriod *AF_FrDate = nullptr;
    TFrameSelectSecTypeM2 *AF_FrSecType = nullptr;
    TFrameBaseEdit *AF_FrSectNum = nullptr;
    QToolButton *AF_SBSector = nullptr; // "..."
    TFrameBaseEdit *AF_FrNote = nullptr;
    TFrameBaseCombo *AF_FrSectPresence = nullptr;

    QAction *ActionAdd = nullptr;
    QAction *ActionEdit = nullptr;
    QAction *ActionDel = nullptr;
    QAction *ActionHelp = nullptr;
    // The items of the operations menu.
    QAction *NMarkUnprocessed = nullptr;
    QAction *NMarkProcessed = nullptr;
    QAction *NSetSector = nullptr;
    QAction *NSetDate = nullptr;
    QAction *NSetDetach = nullptr;
    QAction *NUploadMerge = nullptr;
    QAction *NLoadMerge = nullptr;
    QAction *NUploadFoms = nullptr;

    TClassLpu &Lpu() const { return *m_lpu; }
    // Column widths and the quick search field are kept here (section
    // "Forms"); none: nothing is kept.
    TClassParam *Settings = nullptr;

    // The columns of the list, in order.
    static QStringList ColumnFields();

    void SetData(TComponent *component) override;
    void FormShow() override;

    // --- handlers
    void ActionOkExecute() override; // Enter, double click: edit
    void ActionAddExecute();
    void ActionEditExecute();
    void ActionDelExecute();
    void ActionHelpExecute();
    // tag 0: unprocessed, 1: processed.
    void NMarkExecute(int tag);
    void NSetSectorExecute();
    void NSetDateExecute();
    void NSetDetachExecute();
    // The exchange files come with the exchange of files.
    // kind 1: the file for the fund; 2: the merge file.
    void NUploadExecute(int kind);
    void NLoadMergeExecute();
    // The filter panel into the conditions, then the quick search; the list
    // runs again.
    void ApplyFilter();
    // Every field of the filter panel and the quick search emptied.
    void ClearFilter();
    void AF_SBSectorClick();

    // The text of the help window, line by line.
    static QStringList HelpLines();
    // The help window of the list (F1), also the main window's
    // "Справка по заявлениям".
    static void ShowHelp();

private:
    void BuildFilterPanel();
    void BuildOperations();
    // The selected applications' GUIDs, after EnsureSelection.
    QStringList SelectedGuids();
    // Runs a group change; shows the counts or the failure, re-opens.
    void RunGroup(const QString &statement, const QString &changedCaption, const QString &failure);
    void OpenEditor(const QString &guid, bool editable);
    void SaveSettings();
    // Every condition of the filter on the list.
    void SetConditions(const ApplList::TFilter &filter);

    std::unique_ptr<TClassLpu> m_lpu;
    bool m_configured = false;
};
