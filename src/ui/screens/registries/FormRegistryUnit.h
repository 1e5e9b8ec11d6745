#pragma once

#include "ui/framework/list/FormGridViewUnit.h"

#include <QList>
#include <QStringList>
#include <memory>

class QAction;
class QFrame;
class QPushButton;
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
    static TChangedElsewhere AskChangedElsewhere(bool stored, const QString &caption, const QString &goneText);

    std::unique_ptr<TClassLpu> m_lpu;
    QString m_widthsSetting;
    QStringList m_columns;
};
