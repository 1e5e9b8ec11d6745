#pragma once

#include "ui/framework/list/FormGridViewUnit.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QPushButton;
class TClassConnectionBase;
class TClassErrorItem;
class TClassLpu;
class TClassParam;

// What the registries of an institution (sectors, doctors, departments)
// share on top of the list form: the institution they list, the buttons and
// keys to add (F2), change (F4) and delete (F3) with a permission for each,
// and column widths kept in the settings between showings. The same screens
// serve as choosers, with or without the operations.
class TFormRegistry : public TFormGridView {
    Q_OBJECT

public:
    explicit TFormRegistry(QWidget *parent = nullptr);
    ~TFormRegistry() override;

    // --- controls
    QFrame *PanelToolEx = nullptr; // beside the grid's toolbar
    QFrame *TE_PanelModify = nullptr;
    QPushButton *TE_BBAdd = nullptr;  // "Добавить(F2)"
    QPushButton *TE_BBEdit = nullptr; // "Изменить(F4)"
    QPushButton *TE_BBDel = nullptr;  // "Удалить(F3)"
    QAction *ActionAdd = nullptr;
    QAction *ActionEdit = nullptr; // tag 1 of ActionModifyExecute
    QAction *ActionDel = nullptr;

    // --- permissions
    bool CanAdd = true;
    bool CanEdit = true;
    bool CanDelete = true;
    void SetCanAdd(bool allowed);
    void SetCanEdit(bool allowed);
    void SetCanDelete(bool allowed);
    // The three permissions, and the buttons shown or hidden with them.
    void SetAllOperations(bool allowed);

    // The institution whose entries are listed (owned; copy one in with Assign).
    TClassLpu &Lpu() const { return *m_lpu; }

    // The settings the column widths are kept in (section "Forms"); not
    // owned. The main window installs its own; without one the default
    // widths are used and nothing is kept.
    static void SetSettings(TClassParam *settings);
    static TClassParam *Settings();

    void SetData(TComponent *component) override;

    // --- handlers: tag 0 adds, tag 1 changes
    virtual void ActionModifyExecute(int tag) = 0;
    virtual void ActionDelExecute() = 0;

protected:
    // What an edit dialog does after another workplace saved or deleted the
    // row it edits: Gone (deleted there; the dialog ends), KeepMine (the
    // user's values stay, and the next save goes over the stored ones),
    // ShowStored (the dialog shows the stored values).
    enum class TChangedElsewhere { Gone, KeepMine, ShowStored };
    // The user's choice. stored is the row as saved there, loaded again
    // (null when it is gone, which is only told); caption names it.
    template <class TEntity>
    static TChangedElsewhere ResolveChangedElsewhere(TEntity &work, const TEntity *stored, const QString &caption,
                                                     const QString &goneText)
    {
        const TChangedElsewhere choice = AskChangedElsewhere(stored != nullptr, caption, goneText);
        if (choice == TChangedElsewhere::KeepMine) {
            // The next save goes over what was read now, and no further.
            work.RowVersion = stored->RowVersion;
        } else if (choice == TChangedElsewhere::ShowStored) {
            work.Assign(stored);
            work.RememberKey();
        }
        return choice;
    }
    // What the check of the typed values gives: go on to the save, show the
    // dialog again (the reason was shown), or end the dialog.
    enum class TTaken { GoOn, Again, Stop };
    // What a save gives: saved, refused because another workplace changed
    // or deleted the row (the user then chooses), or failed (the reason
    // shown by the save).
    enum class TSaved { Saved, ChangedElsewhere, Failed };
    // The parts of an entity's parameter dialog that differ between the
    // registries; RunEditLoop runs them in the order every registry keeps.
    template <class TEntity> struct TEditSteps {
        // The work entity's values into the dialog's inputs.
        std::function<void()> Show;
        // The inputs, tidied, into the work entity, with the dialog's own
        // checks (a box for each refusal).
        std::function<TTaken()> Take;
        // The typed texts as (caption, text): each must be representable in
        // the database's character set.
        std::function<QList<QPair<QString, QString>>()> TypedTexts;
        // The validation's warnings are put to the user before the save.
        bool ConfirmWarnings = false;
        std::function<TSaved()> Save;
        // The row as another workplace saved it, read again; null when gone.
        std::function<std::unique_ptr<TEntity>()> LoadStored;
        // How the stored row is named in the question.
        std::function<QString(const TEntity &)> Caption;
        QString GoneText;
    };
    // The steps that read an entry of an institution (a doctor, a
    // department) again by its institution and remembered key, named by
    // its label.
    template <class TEntity>
    static void ReadStoredEntry(TEditSteps<TEntity> &steps, TComponent *component, const TEntity &entry)
    {
        steps.LoadStored = [component, &entry]() -> std::unique_ptr<TEntity> {
            auto stored = MakeObject<TEntity>(component);
            if (!stored->Load(entry.Lpu().CodeAsInt(), entry.OldKey))
                return nullptr;
            return stored;
        };
        steps.Caption = [](const TEntity &stored) { return stored.GetLabel(); };
    }
    // The edit loop of a registry's parameter dialog: the dialog runs until
    // the work entity is saved (then it is the result) or the user cancels
    // (nothing). After each OK: Take, the character-set check, Validate
    // (its errors refuse, its warnings are confirmed when asked), Save; a
    // row changed elsewhere is resolved with the user.
    template <class TEntity>
    static std::unique_ptr<TEntity> RunEditLoop(QDialog &dialog, std::unique_ptr<TEntity> work,
                                                const TEditSteps<TEntity> &steps)
    {
        for (;;) {
            if (dialog.exec() != QDialog::Accepted)
                return nullptr;
            const TTaken taken = steps.Take();
            if (taken == TTaken::Stop)
                return nullptr;
            if (taken == TTaken::Again || !Representable(steps.TypedTexts()))
                continue;
            work->Validate();
            if (!Valid(work->Errors(), steps.ConfirmWarnings ? &work->Warnings() : nullptr))
                continue;
            const TSaved saved = steps.Save();
            if (saved == TSaved::Saved)
                return work;
            if (saved == TSaved::Failed)
                continue;
            const std::unique_ptr<TEntity> stored = steps.LoadStored();
            const TChangedElsewhere choice = ResolveChangedElsewhere(
                *work, stored.get(), stored ? steps.Caption(*stored) : QString(), steps.GoneText);
            if (choice == TChangedElsewhere::Gone)
                return nullptr;
            if (choice == TChangedElsewhere::ShowStored)
                steps.Show();
        }
    }
    // A save of a doctor or department: save runs on a fresh connection
    // and says whether the row changed elsewhere; any other failure is
    // told as a probable duplicate.
    using TEntrySave = std::function<bool(TClassConnectionBase &, TClassErrorItem &, bool *changedElsewhere)>;
    static TSaved SaveEntry(TComponent *component, const TEntrySave &save);
    // May the user add (tag 0) or change (tag 1); a change needs a row.
    bool MayModify(int tag) const;
    // The row to change was deleted elsewhere (its box shown): the list
    // as it is now.
    void ReopenAfterGone();
    // After the parameter dialog: the list on the saved entry's keys, or
    // where it was when nothing was saved (no keys).
    void ReopenAfterEdit(const QStringList &savedKeys);
    // The quick filter's choice of field, kept under setting between
    // showings: restored now, stored when the window goes.
    void KeepFilterIndex(const QString &setting);
    // Without an institution the plain message "Не выбрано ЛПУ!!!" and the
    // window closes itself; false then.
    bool RequireLpu();
    // Columns with their titles, and the widths stored under setting when
    // there are as many of them as columns, else the defaults.
    void SetColumnsWithWidths(const QStringList &fields, const QStringList &titles, const QList<int> &defaults,
                              const QString &setting);
    // The current widths written under the setting given to SetColumnsWithWidths.
    void SaveWidths();

private:
    // False, after the box that names the field, when a typed text cannot
    // be stored.
    static bool Representable(const QList<QPair<QString, QString>> &texts);
    // False, after the box, on errors, or on warnings the user declines.
    static bool Valid(const TClassErrorItem &errors, const TClassErrorItem *warnings);
    static TChangedElsewhere AskChangedElsewhere(bool stored, const QString &caption, const QString &goneText);

    std::unique_ptr<TClassLpu> m_lpu;
    QString m_widthsSetting;
    QString m_filterIndexSetting;
    QStringList m_columns;
};
