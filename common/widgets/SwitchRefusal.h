#pragma once
// A window inside the main window that must not be left while its entry is open (adding or
// editing) refuses a switch to another window once, whatever number of activations the switch
// takes.

#include "TvWidgetsExport.h"

#include <QString>
#include <functional>

class QMdiSubWindow;
class QObject;
class QWidget;

namespace tv {

// The window that took the activation may still be on its way in (its frame shown, then its box
// focused, a list filling): the refusal waits until it is in, so that taking the activation back
// is not undone behind it. Then, when `stillOpen()` says the entry is still open, `bringToFront`
// is called, `text` is said in an error box and `bringToFront` is called again (the box itself
// may move the activation). `pending` is the window's flag of a refusal on its way (a second
// activation while it is set adds nothing); `refusing` is set while the refusal is being said, so
// the window can tell its own return from a switch. `window` owns the pending call.
TVWIDGETS_EXPORT void refuseSwitchOnce(QObject* window, bool& pending, bool& refusing,
                                       const std::function<bool()>& stillOpen,
                                       const std::function<void()>& bringToFront, const QString& text);

// Brings a window back in front: its frame in the main window (when it has one) restored if
// minimised, made the active sub-window and raised, then the window itself raised. True when it
// had a frame in the main window. The caller gives the keyboard to the control it chooses.
TVWIDGETS_EXPORT bool bringFrameToFront(QMdiSubWindow* frame, QWidget* window);

} // namespace tv
