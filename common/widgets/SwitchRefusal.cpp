/*
 * Puts a refusal off to the event loop with a zero-delay timer, merging repeated requests through
 * flags the caller owns, and separately restores, activates and raises a window.
 */
#include "SwitchRefusal.h"

#include "Dialogs.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

namespace tv {

void refuseSwitchOnce(QObject* window, bool& pending, bool& refusing, const std::function<bool()>& stillOpen,
                      const std::function<void()>& bringToFront, const QString& text)
{
    if (pending)
        return;
    pending = true;
    // The flags are captured by reference, so they must live as long as `window`, whose
    // destruction cancels the call. The callbacks and text are copied because the caller's may be
    // gone by then.
    QTimer::singleShot(0, window, [&pending, &refusing, stillOpen, bringToFront, text] {
        // Clearing `pending` before the timer fires calls the refusal off.
        if (!pending)
            return;
        pending = false;
        if (!stillOpen())
            return;
        refusing = true;
        bringToFront();
        msgBox(text, Buttons::OK, Icon::Critical);
        bringToFront();
        refusing = false;
    });
}

bool bringFrameToFront(QMdiSubWindow* frame, QWidget* window)
{
    const bool inArea = frame && frame->mdiArea();
    if (inArea) {
        if (frame->isMinimized())
            frame->showNormal();
        frame->mdiArea()->setActiveSubWindow(frame);
        frame->raise();
    }
    window->raise();
    return inArea;
}

} // namespace tv
