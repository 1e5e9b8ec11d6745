#pragma once

#include <QChar>
#include <QSet>
#include <Qt>
#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

// Key handling shared by windows (TFormBase) and input frames (TFrameBase):
// attaching key handlers to a control, the focus walk of Enter and the
// arrows, the rules of drop-down lists and the character filters. Windows
// and frames differ only in small ways (frames let Ctrl+C and Ctrl+V through
// the digit filter and also judge the text of a drop-down list); the
// parameters below say which way a caller wants.
class TKeyEvents {
public:
    // key := 0 consumes the key (Qt key codes).
    using TKeyDownHandler = std::function<void(QWidget *sender, int &key, Qt::KeyboardModifiers shift)>;
    // key := QChar() drops the character; another character replaces it.
    using TKeyPressHandler = std::function<void(QWidget *sender, QChar &key)>;

    // One handler of each kind per control, as with a control's events; an
    // empty handler detaches. The key-down handler runs first. While the
    // list of a drop-down is open its key-down handler still sees the keys.
    static void SetOnKeyDown(QWidget *control, TKeyDownHandler handler);
    static void SetOnKeyPress(QWidget *control, TKeyPressHandler handler);

    // The same with a method of the window or frame that owns the control;
    // a null method detaches.
    template <class TOwner>
    static void SetOnKeyDown(QWidget *control, TOwner *owner,
                             void (TOwner::*method)(QWidget *, int &, Qt::KeyboardModifiers))
    {
        if (!method)
            return SetOnKeyDown(control, TKeyDownHandler());
        SetOnKeyDown(control, TKeyDownHandler([owner, method](QWidget *sender, int &key, Qt::KeyboardModifiers shift) {
                         (owner->*method)(sender, key, shift);
                     }));
    }
    template <class TOwner>
    static void SetOnKeyPress(QWidget *control, TOwner *owner, void (TOwner::*method)(QWidget *, QChar &))
    {
        if (!method)
            return SetOnKeyPress(control, TKeyPressHandler());
        SetOnKeyPress(
            control, TKeyPressHandler([owner, method](QWidget *sender, QChar &key) { (owner->*method)(sender, key); }));
    }

    // Moves the focus as Tab / Shift+Tab would in the window of scope.
    static void FocusNext(QWidget *scope);
    static void FocusPrev(QWidget *scope);

    static bool IsEnter(int key);
    // A plain (not editable) drop-down list, or nullptr.
    static QComboBox *DropDownList(QWidget *sender);
    static bool ListOpen(const QComboBox *combo);

    // Enter or Down: next control; Up: previous.
    static void ProcessKeyDown(QWidget *scope, int &key);
    // Up and Down only (Enter belongs to the button).
    static void ProcessKeyDownButton(QWidget *scope, int &key);
    // Closed list: Enter/Space open it, Up/Down walk; open list: Space closes
    // it on the entry moved to, Tab and Shift+Tab close it so and walk on.
    static void ProcessComboKeyDown(QWidget *scope, QWidget *sender, int &key);
    // Enter in an open list only picks the entry.
    static void ProcessComboKeyPress(QWidget *sender, QChar &key);

    // Where the numeric filters read the text already typed.
    enum TTextSource { EditText, EditOrComboText };
    // Backspace and digits; with clipboardKeys also Ctrl+C and Ctrl+V.
    static void OnlyDigits(QChar &key, bool clipboardKeys);
    // Ctrl+C, backspace, Ctrl+V, "." and digits.
    static void Date(QChar &key);
    static void Numbers(QWidget *sender, QChar &key, TTextSource source);
    static void NegNumbers(QWidget *sender, QChar &key, TTextSource source);
    static void CharSet(const QSet<QChar> &allowed, QChar &key);

    // Runs apply once the edit next gets the focus, after the edit's own
    // handling of it. A window made ready before it is active gets its focus
    // later, and as the window manager pleases: by Tab, which marks the
    // whole text of an edit (or, with an input mask, unmarks it). What a
    // window prepared for the first keys (a marked text to type over, a
    // letter to go on from) is put back this way.
    static void AfterNextFocusIn(QLineEdit *edit, std::function<void(QLineEdit *)> apply);
};
