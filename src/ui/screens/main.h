#pragma once

#include "startup/ProgramEntryUnit.h"
#include "ui/framework/forms/FormBaseUnit.h"

#include <QList>
#include <memory>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTabWidget;
class TClassConnectionBase;
class TClassLpu;
class TClassMainSettings;
class TClassSector;
class TFormSectorAddrBase;
class TFormSectorAddrHS;
class TFormSectorAddrNP;
class TFormSectorAddrST;
class TFrameSelectLpu;
class TFrameSelectSector;

// The main window: the hub of the program. It owns the settings of the run,
// created with it, and lives as long as the program does.
//
// The user chooses an institution and one of its sectors on top; the three
// tabs below hold that sector's address lists (houses, whole streets, whole
// settlements), which the window's function keys drive; the menus open every
// other screen. The institution, the sector and the tab come back at the
// next start.
//
// The chosen institution and sector are the entities of the two selectors;
// the lists hold pointers to them, so a change is seen by all at once.
class TFormMain : public TFormBase, public IMainWindow {
    Q_OBJECT

public:
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    std::unique_ptr<TClassMainSettings> Settings;

    enum TTab { tabHouses = 0, tabStreets = 1, tabSettlements = 2 };

    // --- menus, in their order
    QMenuBar *MainMenu = nullptr;
    QMenu *NFile = nullptr;     // "Файл"
    QMenu *NOper = nullptr;     // "Операции"
    QMenu *NService = nullptr;  // "Сервис"
    QMenu *NReports = nullptr;  // "Отчеты"
    QMenu *NHelpMenu = nullptr; // "Помощь"
    QAction *NExit = nullptr;
    QAction *NAppl = nullptr; // F10
    QAction *NSectorReestr = nullptr;
    QAction *NDoctorReestr = nullptr;
    QAction *NDeptReestr = nullptr;
    QAction *NImportAddresses = nullptr; // F5, into the current sector
    QAction *NExportMerge = nullptr;     // kind 1
    QAction *NLoadMerge = nullptr;
    QAction *NExportDoctDept = nullptr; // kind 3
    QAction *NExportAll = nullptr;      // kind 2
    QAction *NLoadRef = nullptr;
    QAction *NBackup = nullptr;
    QAction *NCleanUp = nullptr;
    QAction *NCheckXsd = nullptr; // the check of an exchange file
    QAction *NSettings = nullptr;
    QAction *NReport1 = nullptr;
    QAction *NReport2 = nullptr;
    QAction *NHelp = nullptr; // F1
    QAction *NHelpAppl = nullptr;
    QAction *NRemote = nullptr;
    QAction *NAbout = nullptr;

    // --- controls
    QFrame *PanelTop = nullptr;
    TFrameSelectLpu *FrLpu = nullptr;
    QPushButton *BBLpuList = nullptr; // "Список ЛПУ с участками"
    TFrameSelectSector *FrSector = nullptr;
    QFrame *PanelShowAll = nullptr; // yellow while CBShowAll is checked
    QCheckBox *CBShowAll = nullptr; // "Показать все участки (F12)"
    QTabWidget *PageControl = nullptr;
    TFormSectorAddrHS *FormHS = nullptr;
    TFormSectorAddrST *FormST = nullptr;
    TFormSectorAddrNP *FormNP = nullptr;
    QLabel *LabelGreen = nullptr;
    QLabel *LabelRed = nullptr;
    QPushButton *BBClose = nullptr; // "Закрыть (Alt+x)"

    // --- actions and their keys
    QAction *ActionAdd = nullptr;           // F2
    QAction *ActionEdit = nullptr;          // F4, houses only
    QAction *ActionDel = nullptr;           // F3
    QAction *ActionFilterClear = nullptr;   // F6
    QAction *ActionFilterRefresh = nullptr; // F7
    QAction *ActionFilterSelect = nullptr;  // F8
    QAction *ActionSelectSector = nullptr;  // F11
    QAction *ActionShowAll = nullptr;       // F12
    QAction *ActionExit = nullptr;          // Alt+X
    // The tabs from anywhere in the window, not only from the tab bar.
    QAction *ActionNextTab = nullptr; // Ctrl+Tab, Ctrl+PgDown
    QAction *ActionPrevTab = nullptr; // Ctrl+Shift+Tab, Ctrl+PgUp

    // --- state
    TClassLpu &Lpu() const;
    TClassSector &Sector() const;
    bool ShowAllSectors() const;
    // The lists in the order of their tabs, and the one of the active tab.
    QList<TFormSectorAddrBase *> Lists() const;
    TFormSectorAddrBase *ActiveList() const;

    // --- IMainWindow
    TClassMainSettings &MainSettings() override { return *Settings; }
    void AttachDatabase(TComponent *database) override;
    int Execute() override;

    // The first showing restores the selections of the last run first.
    void setVisible(bool visible) override;

    // --- handlers
    void FrLpuSelect();
    void ActionSelectSectorExecute();
    void CBShowAllClick();
    // tag 0 adds, 1 changes the current row.
    void ActionModifyExecute(int tag);
    void ActionDelExecute();
    void PageControlChange();
    // Moves to the next tab (step 1) or the previous one (-1), round the end.
    void StepTab(int step);
    void ShowLpuList();
    // Every list shows the current institution, sector and show-all state
    // again: the active one at once, the others when their tab is opened.
    void RefreshAddressLists();
    // An institution and a sector are chosen for an address operation; the
    // reason is shown when not.
    bool CheckLpuAndSector();

    // --- menu items
    void NApplClick();
    void NSectorReestrClick();
    void NDoctorReestrClick();
    void NDeptReestrClick();
    // A list of addresses from a file into the current sector, previewed first.
    void NImportAddressesClick();
    // kind 1: the merge file; 2: every sector to the fund; 3: only the
    // doctors and departments of the sectors to the fund.
    void ExportClick(int kind);
    void NLoadMergeClick();
    void NLoadRefClick();
    void NBackupClick();
    void NCleanUpClick();
    // The exchange file (or its archive) the user chooses, checked; the
    // findings in the information window.
    void NCheckXsdClick();
    void NSettingsClick();
    void ReportClick(int number);
    void NHelpClick();
    void NHelpApplClick();
    void NRemoteClick();
    void NAboutClick();

    // The lines of the About box, as shown.
    QStringList AboutLines();

    // --- the screens these items open; each runs once its item's checks
    // have passed, and the window refreshes its lists afterwards.
    void RunApplications();
    void RunExport(int kind);
    void RunMergeSectors();
    void RunReferenceLoading();
    void RunBackup();
    void RunCleanUp();
    void RunSettingsDialog();
    void RunReport(int number);
    void ShowApplicationsHelp();
    // Offers a backup when the reminder's period has passed; once the
    // window is up at the start.
    void RemindBackup();

public Q_SLOTS:
    // Every way of closing the window ends here: the selections are saved once.
    void done(int result) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    void BuildMenus();
    void BuildControls();
    void BuildActions();
    void EmbedLists();
    // The selectors and the lists get the database and the selections of
    // the last run.
    void Prepare();
    void RestoreSelections();
    void SaveSelections();
    // The chosen institution replaced: no sector, the lists refreshed.
    void InstitutionChanged();
    // The sector read again (a registry may have changed it) with the
    // chosen institution.
    void ReloadSector();
    // After an operation of a menu item: a registry, a merge, a restore
    // may have changed the chosen sector (its age category, doctor,
    // department) or renumbered it, so it is read again before the lists
    // refresh.
    void RefreshAfterChange();
    // The sector, or what the show-all box shows instead.
    void UpdateSectorView();
    // A registry, the merge or a report needs an institution: the box when none.
    bool RequireLpu();
    // A key or item refused for want of a selection: every such refusal
    // is the same warning box, titled "Внимание".
    static void Refuse(const QString &text);
    // A connection on the window's database for a service operation; null
    // (reason shown) when there is none.
    std::unique_ptr<TClassConnectionBase> MainConnection();
    // The first column of the first row of a statement; -1 (reason shown) when it fails.
    int CountOf(const QString &sql);
    // The guards against a tampered program; false stops the start.
    bool TamperChecksPassed() const;

    bool m_prepared = false;
    bool m_preparing = false;
    bool m_saved = false;
    // Per tab: the list no longer shows the current selection.
    QList<bool> m_stale = {true, true, true};
};
