#pragma once

#include "ui/framework/frames/FrameBaseUnit.h"

#include <QList>
#include <functional>

class QAction;
class QVBoxLayout;

// A vertical stack of frames made at run time, top to bottom in the order
// asked for; the dialogs of parameters (TFormFrameArray) are built on it.
// The frames are children of the stack and go with it.
//
//     TFrameBaseEdit *FrNumber = nullptr;
//     TFrameBaseCombo *FrKind = nullptr;
//     array->CreateAndLinkFrames({FrameClass<TFrameBaseEdit>(), FrameClass<TFrameBaseCombo>()},
//                                {LinkTo(FrNumber), LinkTo(FrKind)});
class TFrameBaseFrameArray : public TFrameBase {
    Q_OBJECT

public:
    explicit TFrameBaseFrameArray(QWidget *parent = nullptr);

    // What a frame class is here: something that makes a frame of that class
    // for an owner.
    using TFrameClass = std::function<TFrameBase *(QWidget *owner)>;
    template <class T> static TFrameClass FrameClass()
    {
        return [](QWidget *owner) -> TFrameBase * { return new T(owner); };
    }

    // A host's variable to receive a frame; an empty link is skipped.
    struct TFrameLink {
        std::function<bool(TFrameBase *)> Fits;
        std::function<void(TFrameBase *)> Store;
        bool IsEmpty() const { return !Store; }
    };
    template <class T> static TFrameLink LinkTo(T *&variable)
    {
        return {[](TFrameBase *frame) { return dynamic_cast<T *>(frame) != nullptr; },
                [&variable](TFrameBase *frame) { variable = dynamic_cast<T *>(frame); }};
    }

    // Fits the host to the stack; the host installs its handler.
    QAction *ActionAutoFit = nullptr;
    // The frames made, in order; owned.
    QList<TFrameBase *> Frames;

    // Makes one frame of each class, names it after itself with its index
    // (FrameBaseEdit0, FrameBaseCombo1...), stacks it and runs ActionAutoFit.
    void CreateFrames(const QList<TFrameClass> &classes);
    // Stores frame i into the non-empty link i. More links than frames, or
    // a link to a variable of another class, is a binding error: the box
    // says so, nothing is linked and the answer is false.
    bool LinkFrames(const QList<TFrameLink> &links);
    bool CreateAndLinkFrames(const QList<TFrameClass> &classes, const QList<TFrameLink> &links);

private:
    QVBoxLayout *m_stack = nullptr;
};
