#pragma once

#include "support/KeyboardUnit.h"
#include "support/ModalDriverUnit.h"
#include "ui/framework/grid/FrameEhGrid4DSUnit.h"
#include "ui/framework/grid/GridDataModelUnit.h"
#include "ui/framework/list/FormGridViewUnit.h"
#include "ui/framework/list/FrameFilterGridUnit.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <functional>

// The user in front of a reference picker (a TFormGridView chooser): types
// the start of a name into the search field, Enter (the list shrinks and
// takes the focus), Enter (chosen). Header-only: the screens' tests link the
// framework, the fixtures do not.
struct TPick {
    QString typed;
    QString caption;    // seen: the picker's title
    QStringList listed; // seen: the names listed after the search
};

namespace PickerPlay {

inline QStringList Names(TFormGridView &picker)
{
    QStringList names;
    const int column = picker.FrGrid->FindColumn(QStringLiteral("name"));
    for (int r = 0; r < picker.FrGrid->Model()->rowCount(); ++r)
        names << picker.FrGrid->Model()->index(r, column).data().toString();
    return names;
}

inline void Press(int key)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
}

// Runs press, which opens one picker (at once, or once the events of the
// key are done: async), and plays the user in it. A driver of its own: the
// test's driver is busy inside the window that opens this one. True when
// the picker opened and was answered.
inline bool Play(const std::function<void()> &press, TPick &pick, bool async = false)
{
    TModalDriver inner;
    inner.Then([&pick](QWidget *modal) {
        auto *picker = static_cast<TFormGridView *>(modal);
        pick.caption = picker->windowTitle();
        // What was typed into the level field before the picker opened.
        const QString pending = picker->FrFilter->EditFind->text();
        TKeyboard::Type(picker->FrFilter->EditFind, pick.typed.mid(pending.size()));
        Press(Qt::Key_Return);
        pick.listed = Names(*picker);
        if (QApplication::focusWidget() == picker->FrFilter->EditFind)
            Press(Qt::Key_Down);
        Press(Qt::Key_Return);
    });
    QWidget *outer = QApplication::activeWindow();
    press();
    if (async)
        (void)QTest::qWaitFor([&inner] { return inner.Pending() == 0 || inner.TimedOut; }, 5000);
    // Keys go on into the window the picker came from once it is active again.
    // (The offscreen platform hands the activation back to nobody.)
    if (outer && !outer->isActiveWindow()) {
        outer->activateWindow();
        (void)QTest::qWaitForWindowActive(outer);
    }
    return !inner.TimedOut && inner.Pending() == 0;
}

} // namespace PickerPlay
