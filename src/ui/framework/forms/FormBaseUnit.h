#pragma once

#include "foundation/VersionRecordUnit.h"

#include "ui/framework/forms/FormStorageUnit.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

class QAction;
class QKeyEvent;
class TComponent;

// The base of every window: the main window as much as the smallest dialog.
// A QDialog, because most windows run modal and answer with a modal result,
// and a dialog shown non-modal serves as a main window just as well.
//
// What every window shares:
// - Esc and F9 through ActionClose and ActionOK (disabled here: a window
//   that wants them enables them and handles ActionOK);
// - Enter, Down and Up walking through the inputs like Tab and Shift+Tab,
//   and the rules of drop-down lists, through key handlers attached to
//   controls (SetOnKeyDown / SetOnKeyPress), as a form definition would;
// - character filters for numeric and restricted text inputs;
// - the key preview: FormKeyDown sees every key before the focused control;
// - the version record of the window's class and the class-information box,
//   offered from the window's context menu and by Ctrl+Shift+I;
// - placement kept between runs (FormStorageBase, off unless activated);
// - a modal window that closes hands the activation on to the window
//   beneath, so that its shortcuts keep working;
// - minimising any window minimises the whole program.
class TFormBase : public QDialog, public TVersionRecord {
    Q_OBJECT

public:
    explicit TFormBase(QWidget *parent = nullptr);
    ~TFormBase() override;

    // --- version record (the same convention as the non-visual classes)
    QString ClassName() const;
    // Shows the missing-version box when the most derived class recorded
    // nothing. MakeObject/NewObject call it; a window made otherwise gets
    // the check when first shown. Runs once.
    virtual void AfterConstruction();

    // --- components
    TFormStorage FormStorageBase;
    QAction *ActionClose = nullptr;     // "Закрыть (Esc)"
    QAction *ActionOK = nullptr;        // "OK (F9)"
    QAction *ActionClassInfo = nullptr; // "Доп. информация" (Ctrl+Shift+I, context menu)

    // --- fields
    QPointer<QWidget> FirstFocusControl;
    bool ArrowsOnButtons = true;
    // Characters KeyPressCharSet lets through; a derived form fills it.
    QSet<QChar> AllowedChars;
    bool WasShown = false;

    // --- virtual operations
    virtual void FormShow();
    // The form's own shortcut hook, before any key handling; true = handled.
    virtual bool FormShortCut(QKeyEvent *event);
    // The context object: the database component the window's connections
    // are made on. Not owned. Overrides pass it on after calling this one.
    virtual void SetData(TComponent *component);
    virtual TComponent *GetData() const;
    virtual void ShowClassInfo();

    // The form-level error box ("\r\n" + text); the caller goes on.
    static void ShowFormError(const QString &text);

    // Modal result: closes the window when it runs modal.
    int ModalResult() const { return result(); }
    void SetModalResult(int modalResult);

    void FocusNextControl();
    void FocusPrevControl();
    static void ToggleControlsVisible(const QList<QWidget *> &controls);
    static void ShowControls(const QList<QWidget *> &controls);
    static void HideControls(const QList<QWidget *> &controls);

    // --- key handlers attached to controls
    // key := 0 consumes the key (Qt key codes).
    using TKeyDownHandler = std::function<void(QWidget *sender, int &key, Qt::KeyboardModifiers shift)>;
    // key := QChar() drops the character; another character replaces it.
    using TKeyPressHandler = std::function<void(QWidget *sender, QChar &key)>;
    using TKeyDownMethod = void (TFormBase::*)(QWidget *, int &, Qt::KeyboardModifiers);
    using TKeyPressMethod = void (TFormBase::*)(QWidget *, QChar &);

    // One handler of each kind per control, as with a control's events;
    // an empty handler detaches. The key-down handler runs first.
    void SetOnKeyDown(QWidget *control, TKeyDownHandler handler);
    void SetOnKeyPress(QWidget *control, TKeyPressHandler handler);
    void SetOnKeyDown(QWidget *control, TKeyDownMethod method);
    void SetOnKeyPress(QWidget *control, TKeyPressMethod method);

    void KeyDownProcess(QWidget *sender, int &key, Qt::KeyboardModifiers shift);
    void KeyDownProcessButton(QWidget *sender, int &key, Qt::KeyboardModifiers shift);
    void KeyDownProcessCombo(QWidget *sender, int &key, Qt::KeyboardModifiers shift);
    void KeyPressProcessCombo(QWidget *sender, QChar &key);
    void KeyPressOnlyDigits(QWidget *sender, QChar &key);
    void KeyPressNumbers(QWidget *sender, QChar &key);
    void KeyPressNegNumbers(QWidget *sender, QChar &key);
    void KeyPressCharSet(QWidget *sender, QChar &key);

    void setVisible(bool visible) override;

public Q_SLOTS:
    // Closing by the window's frame: modal result "cancel".
    void reject() override;

protected:
    virtual void ActionCloseExecute();
    // The key preview; key := 0 consumes the key.
    virtual void FormKeyDown(int &key, Qt::KeyboardModifiers shift);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

    QString StorageSection() const;

private:
    bool DialogKey(QWidget *receiver, int key);
    void PlaceAtFirstShow();
    void MinimizeApplication(Qt::WindowStates previous);
    void RestoreApplication();

    bool m_versionChecked = false;
    bool m_placed = false;
    QString m_section;
    TComponent *m_data = nullptr;
};
