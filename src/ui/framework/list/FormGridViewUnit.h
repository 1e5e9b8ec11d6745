#pragma once

#include "ui/framework/forms/FormBaseUnit.h"

#include <functional>

class QFrame;
class QPushButton;
class TField;
class TFrameButtonMenu;
class TFrameEhGrid4DS;
class TFrameFilterGrid;

// Every registry and chooser of the program: the quick filter on top, the
// list in the middle, OK and Cancel below for use as a modal chooser (and
// an operations menu a registry may show). A derived form configures both
// frames in code, usually in its own FormShow, which replaces this one.
class TFormGridView : public TFormBase {
    Q_OBJECT

public:
    explicit TFormGridView(QWidget *parent = nullptr);

    // --- controls
    TFrameEhGrid4DS *FrGrid = nullptr;
    TFrameFilterGrid *FrFilter = nullptr;
    QFrame *PanelModalButton = nullptr;
    QFrame *PanelOkCancel = nullptr;
    QPushButton *BBOK = nullptr;
    QPushButton *BBClose = nullptr;
    QFrame *PanelOper = nullptr; // hidden until a registry offers operations
    TFrameButtonMenu *FrButtonOper = nullptr;

    QAction *ActionOper = nullptr;
    QAction *ActionFilterSelect = nullptr;  // F8
    QAction *ActionFilterRefresh = nullptr; // F7
    QAction *ActionFilterClear = nullptr;   // F6

    // --- fields
    bool FilterVisible = true;
    // Its meaning is the derived form's (which statement, which table).
    int Mode = 0;
    bool OkNeedsRow = true;

    void SetData(TComponent *component) override;
    TComponent *GetData() const override;
    virtual void SetMode(int mode);
    void SetFilterVisible(bool visible);
    // The field of the chosen row (hosts read the result this way after OK);
    // throws EDatabaseError when the list has no such field.
    TField &FieldByName(const QString &name) const;

    void FormShow() override;

    // --- handlers (virtual: a derived form's handler of the same name
    // replaces the base one)
    virtual void FrGridFrameGridKeyDown(int &key, Qt::KeyboardModifiers shift);
    virtual void ActionOkExecute();
    virtual void ActionOperExecute();
    virtual void ActionFilterSelectExecute();
    virtual void ActionFilterRefreshExecute();
    virtual void ActionFilterClearExecute();

protected:
    // The add (F2), change (F4) and delete (F3) actions of a list whose rows
    // the user changes ("Добавить(F2)", ...), as shortcuts of the window:
    // modify gets tag 0 to add and 1 to change.
    struct TRowActions {
        QAction *Add = nullptr;
        QAction *Edit = nullptr;
        QAction *Del = nullptr;
    };
    TRowActions NewRowActions(const std::function<void(int)> &modify, const std::function<void()> &remove);

private:
    QAction *NewAction(const char *name, const QKeySequence &shortcut, void (TFormGridView::*handler)());
};
