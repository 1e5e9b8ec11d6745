#pragma once

#include "foundation/VersionRecordUnit.h"

#include "foundation/ClassBaseFunctionUnit.h"
#include "foundation/ColorUnit.h"
#include "ui/framework/KeyEventsUnit.h"

#include <QColor>
#include <QFrame>
#include <QPalette>
#include <QSet>
#include <QString>
#include <memory>

class TComponent;

// The root of every embedded panel of the program: input frames (a caption
// with an edit, a drop-down, select and clear buttons), the data grid frame
// and the stacks of frames that dialogs are built from.
//
// What every frame shares:
// - the version record of its class, registered by every constructor, with
//   the missing-version box once construction is complete (MakeObject /
//   NewObject, or when first shown);
// - the context object (the database component the frame's entity objects
//   and connections are made on; not owned) and a mode whose meaning the
//   descendant defines;
// - the key conventions of the windows (Enter and the arrows walk through
//   the inputs, the rules of drop-down lists) and the character filters of
//   the input kinds, to be attached to the frame's own controls;
// - one way to be made read-only: the frame is disabled while read-only.
class TFrameBase : public QFrame, public TVersionRecord {
    Q_OBJECT

public:
    explicit TFrameBase(QWidget *parent = nullptr);
    ~TFrameBase() override;

    // --- version record (the convention of windows and non-visual classes)
    QString ClassName() const;
    // Gives the frame the component name a form designer would (its class
    // without the T) when it has none, and shows the missing-version box when
    // the most derived class recorded nothing. MakeObject/NewObject call it;
    // a frame made otherwise gets it when first shown. Runs once.
    virtual void AfterConstruction();

    // --- fields
    int Mode = 0;
    // The colour of the input control before the read-only look painted it.
    QColor SavedColor;
    // Upper case, trimmed: "DIGIT", "NUMBER", "NEGNUMBER", "DATE", "CHARSET"
    // or anything else (no filter).
    QString InputKind;
    // Characters the "CHARSET" kind lets through.
    QSet<QChar> AllowedChars;
    // Class names ("TFrameBaseLabel|TFrameBaseCombo") whose part of Assign is
    // skipped.
    QString AssignExclude;

    bool GetReadOnly() const { return m_readOnly; }
    TClassBaseFunction &CF() { return *m_functions; }

    // --- virtual operations
    // The context object; overrides pass it on to their entity objects after
    // calling this one.
    virtual void SetData(TComponent *component);
    virtual TComponent *GetData() const;
    virtual void SetMode(int mode);
    // Chooses the character filter of the frame's input control; the kind is
    // trimmed and upper-cased first. A frame without an input ignores it.
    virtual void SetInputKind(const QString &kind);
    // Remembers the caption colour as the normal one (frames with a caption
    // that can be highlighted); nothing here.
    virtual void StoreCaptionColor();
    // Empties the value; a frame without a value has nothing to empty.
    virtual void Clear();
    // Disabled while read-only; the flag is kept.
    virtual void SetReadOnly(bool readOnly);

    // Copies the configuration of another frame of the family: here the
    // allowed characters and the context object; each descendant adds its
    // own part (skipped when its class is named in AssignExclude).
    virtual void Assign(const TFrameBase *source);

    // The frame-level error box ("\r\n" + text); the caller goes on.
    static void ShowFrameError(const QString &text);

    // Focus walk through the window's inputs, as Tab / Shift+Tab.
    void FocusNextControl();
    void FocusPrevControl();

    // --- key handlers for the frame's controls
    using TKeyDownHandler = TKeyEvents::TKeyDownHandler;
    using TKeyPressHandler = TKeyEvents::TKeyPressHandler;
    using TKeyDownMethod = void (TFrameBase::*)(QWidget *, int &, Qt::KeyboardModifiers);
    using TKeyPressMethod = void (TFrameBase::*)(QWidget *, QChar &);

    // One handler of each kind per control; an empty handler detaches. A
    // method is called on this frame (virtually, where it is virtual).
    void SetOnKeyDown(QWidget *control, TKeyDownHandler handler);
    void SetOnKeyPress(QWidget *control, TKeyPressHandler handler);
    void SetOnKeyDown(QWidget *control, TKeyDownMethod method);
    void SetOnKeyPress(QWidget *control, TKeyPressMethod method);

    // Unlike the window's filters these let Ctrl+C and Ctrl+V through the
    // digit filter and judge the text of a drop-down list as well as an edit.
    void KeyPressOnlyDigits(QWidget *sender, QChar &key);
    void KeyPressNumbers(QWidget *sender, QChar &key);
    void KeyPressNegNumbers(QWidget *sender, QChar &key);
    void KeyPressDate(QWidget *sender, QChar &key);
    void KeyPressCharSet(QWidget *sender, QChar &key);
    void KeyPressProcessCombo(QWidget *sender, QChar &key);
    virtual void KeyDownProcessCombo(QWidget *sender, int &key, Qt::KeyboardModifiers shift);
    void KeyDownProcess(QWidget *sender, int &key, Qt::KeyboardModifiers shift);
    void KeyDownProcessButton(QWidget *sender, int &key, Qt::KeyboardModifiers shift);

    // The filter method of an input kind (already upper-cased), or nullptr.
    static TKeyPressMethod FilterOfKind(const QString &kind);

protected:
    // True when className is named in AssignExclude.
    bool AssignSkipped(const QString &className) const;
    // The read-only look of an input control: read-only paints it in colour
    // (its text stays readable although the frame is disabled), keeping its
    // colour in SavedColor; writable again brings that colour back.
    void PaintReadOnlyLook(QWidget *control, bool readOnly, TColor colour);
    // Paints a control's background in every colour group.
    static void PaintControl(QWidget *control, const QColor &colour);
    void showEvent(QShowEvent *event) override;

private:
    bool m_readOnly = false;
    bool m_lookApplied = false;
    QPalette m_savedPalette;
    bool m_versionChecked = false;
    TComponent *m_data = nullptr;
    std::unique_ptr<TClassBaseFunction> m_functions;
};
