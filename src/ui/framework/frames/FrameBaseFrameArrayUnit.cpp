/*
 * Builds the frame stack: a margin-free vertical layout ending in a stretch. CreateFrames makes
 * frames from factory functions, inserts each above the stretch and appends it to Frames.
 * LinkFrames then hands frames to host variables by position. Checking happens in a first pass and
 * storing in a second, so on failure no variable is set.
 */
#include "ui/framework/frames/FrameBaseFrameArrayUnit.h"

#include <QAction>
#include <QVBoxLayout>

TFrameBaseFrameArray::TFrameBaseFrameArray(QWidget *parent) : TFrameBase(parent)
{
    SetVersion(QStringLiteral("TFrameBaseFrameArray"), QStringLiteral("1.0.0.4"),
               QStringLiteral("24.03.2011\\29.11.2012"));
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(0);
    m_stack->addStretch(1);

    ActionAutoFit = new QAction(QStringLiteral("ActionAutoFit"), this);
    ActionAutoFit->setObjectName(QStringLiteral("ActionAutoFit"));
}

void TFrameBaseFrameArray::CreateFrames(const QList<TFrameClass> &classes)
{
    for (const TFrameClass &frameClass : classes) {
        // An empty factory or a null frame is skipped, which shifts positions. With classes {edit,
        // empty, combo}, Frames are {edit0, combo1}, and link 1 pairs with the combo.
        if (!frameClass)
            continue;
        TFrameBase *frame = frameClass(this);
        if (!frame)
            continue;
        frame->AfterConstruction();
        // The suffix is the count before appending, so the second frame made gets 1.
        frame->setObjectName(frame->objectName() + QString::number(Frames.size()));
        // Above the stretch that keeps the stack at the top.
        m_stack->insertWidget(m_stack->count() - 1, frame);
        Frames.append(frame);
    }
    // Triggered once after all frames, even when none was made.
    ActionAutoFit->trigger();
}

bool TFrameBaseFrameArray::LinkFrames(const QList<TFrameLink> &links)
{
    // Fewer links than frames is allowed; the extra frames stay unlinked.
    bool fits = links.size() <= Frames.size();
    for (int i = 0; fits && i < links.size(); ++i)
        if (!links[i].IsEmpty() && links[i].Fits && !links[i].Fits(Frames[i]))
            fits = false;
    if (!fits) {
        ShowFrameError(QStringLiteral("Ошибка привязки переменных!\r\nTFrameBaseFrameArray.LinkFrames"));
        return false;
    }
    // Reached only after every link has passed the check.
    for (int i = 0; i < links.size(); ++i)
        if (!links[i].IsEmpty())
            links[i].Store(Frames[i]);
    return true;
}

bool TFrameBaseFrameArray::CreateAndLinkFrames(const QList<TFrameClass> &classes, const QList<TFrameLink> &links)
{
    CreateFrames(classes);
    return LinkFrames(links);
}
