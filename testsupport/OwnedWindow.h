#pragma once
// Whether a window of its own belongs to the main window, as the window manager learns it.

#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace tvtest {

// Owned as the window manager learns it: a dialog-type window whose transient parent is the main
// window (on X11 a plain window with a parent carries no owner). The window must have been shown.
inline ::testing::AssertionResult ownedByMain(QWidget* w, QWidget* main)
{
    if (!w)
        return ::testing::AssertionFailure() << "no window";
    const std::string name = w->windowTitle().toStdString();
    if (w->parentWidget() != main || !w->isWindow())
        return ::testing::AssertionFailure() << name << ": not a window of the main window";
    if (w->windowType() != Qt::Dialog)
        return ::testing::AssertionFailure() << name << ": window type " << int(w->windowType());
    if (!w->windowHandle() || w->windowHandle()->transientParent() != main->windowHandle())
        return ::testing::AssertionFailure() << name << ": the main window is not its transient parent";
    return ::testing::AssertionSuccess();
}

} // namespace tvtest
