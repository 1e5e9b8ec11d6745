#pragma once

#include "foundation/UiSeamUnit.h"
#include "ui/framework/list/FormGridViewUnit.h"

#include <memory>
#include <optional>

class QAction;
class QPushButton;
class TClassAddress;
class TClassLpu;
class TClassSector;
class TFormGetAddress;
class TFrameBaseEdit;
class TSectorAddressBook;

// What the three lists of a sector's addresses share (houses, streets,
// settlements): the institution and sector they show, the buttons beside the
// grid's toolbar, the house-number filter below the quick filter, the
// questions asked before an address is added, and the summary after.
//
// A list runs as a window of its own, or embedded: EmbedInto makes it a
// plain widget of the host (a tab of the main window), whose keys then work
// while the focus is inside the list. The host gives it the database, the
// institution and the sector, runs SetupList once and Refresh whenever the
// institution, the sector or AllSectors changes.
class TFormSectorAddrBase : public TFormGridView {
    Q_OBJECT

public:
    explicit TFormSectorAddrBase(QWidget *parent = nullptr);
    ~TFormSectorAddrBase() override;

    // --- controls
    QFrame *TE_Panel = nullptr;
    QPushButton *TE_BBAdd = nullptr;  // "Добавить(F2)"
    QPushButton *TE_BBEdit = nullptr; // "Изменить(F4)", houses only
    QPushButton *TE_BBDel = nullptr;  // "Удалить(F3)"
    QFrame *AF_Panel = nullptr;
    TFrameBaseEdit *AF_FrHomeFrom = nullptr;  // "Дома с:"
    TFrameBaseEdit *AF_FrHomeTo = nullptr;    // "по:"
    TFrameBaseEdit *AF_FrHomeIndex = nullptr; // "Индекс:"
    QAction *ActionAdd = nullptr;             // F2
    QAction *ActionEdit = nullptr;            // F4
    QAction *ActionDel = nullptr;             // F3

    // --- fields
    // The host's current institution and sector; not owned.
    TClassLpu *Lpu = nullptr;
    TClassSector *Sector = nullptr;
    // Every sector of the institution instead of the current one.
    bool AllSectors = false;
    // Written into oper_id of the rows added or changed.
    QString OperatorId;
    // The work address: the row an edit starts from, and after OK the row chosen.
    TClassAddress &Address() const { return *m_address; }

    void SetData(TComponent *component) override;
    void FormShow() override;
    // The statement, columns, keys and search fields of the list.
    virtual void SetupList() = 0;
    // Runs the list again with the current institution, sector and filter.
    void Refresh();
    // Makes the list a widget of host (appended to its layout).
    void EmbedInto(QWidget *host);

    // --- handlers
    // tag 0 adds (F2), 1 changes the current row (F4).
    virtual void ActionModifyExecute(int tag) = 0;
    virtual void ActionDelExecute() = 0;
    void ActionOkExecute() override;
    void AF_Update();
    void AF_Clear();
    void AF_ClearSoft();
    void FrFilterActRefreshFilterExecute();

protected:
    // An institution and a sector are chosen.
    bool SectorReady() const;
    // The row operations on the list's execution connection, for the sector.
    TSectorAddressBook &Book();
    // The address dialog as the lists use it: no other region, no deleted
    // reference rows, no flat, no postal index.
    std::unique_ptr<TFormGetAddress> NewAddressDialog();

    // The search fields every list has; the first caption and field differ.
    void SetupSearch(const QString &codeCaption, const QString &codeField);

    std::optional<bool> HasWholeStreet(const TClassAddress &address);
    // Of the street (street) or of the settlement code.
    std::optional<bool> HasRowsOf(const TClassAddress &address, bool street);
    // Asks, and on Yes deletes the rows without committing: the insert that
    // follows commits or rolls back both. False when the deletion failed.
    bool OfferDeleteRows(const TClassAddress &address, bool street);
    // The question when another sector serves the address; the answer.
    int AskIntersection(const QString &lead, const QString &addressText);
    void ShowSummary(int requested, int added);
    // A failed statement: the transaction is rolled back and the reason shown.
    void Fail(const QString &lead);
    // Commits; false (rolled back, reason shown) when the commit fails.
    bool CommitOrFail(const QString &lead);

public:
    // What the lists of whole places (a street held whole, or a
    // settlement held whole: house 0) say and do differently; the two
    // lists give theirs to the work below.
    struct TWholePlace {
        // A street of a settlement; otherwise the settlement itself.
        bool Street = false;
        // The box when the address dialog gave the other kind of place.
        QString WrongChoice;
        QString WrongChoiceTitle;
        TMsgDlgType WrongChoiceKind = mtError;
        // The box when the place is held whole already.
        QString HeldTitle;
        TMsgDlgType HeldKind = mtWarning;
        // The lead of the question when another sector serves the place.
        QString CrossingLead;
        // The lead of a failure to add ("Улица не добавлена.\r\n").
        QString NotAdded;
        // The warning before a deletion, the sector's caption form in it and
        // the label of the place ("\r\nУлица: ").
        QString DeleteWarning;
        int SectorCaptionForm = 0;
        QString PlaceLabel;
    };

protected:
    // F2 of such a list: the address dialog, then the place added whole
    // (its rows of single houses deleted when the user agrees).
    void AddWholePlace(const TWholePlace &place);
    // F3 of such a list: the place of the current row with all its rows.
    void DeleteWholePlace(const TWholePlace &place);

    bool m_setUp = false;

private:
    void AddWhole(TClassAddress &address, const TWholePlace &place);

    std::unique_ptr<TClassAddress> m_address;
    std::unique_ptr<TSectorAddressBook> m_book;
};
