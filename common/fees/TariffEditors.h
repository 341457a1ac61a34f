#pragma once
// How the main window's menu items reach the tariff editors (levels and charge types): one window
// of each editor's class in the process, opened only for an operator holding the right "资料录入".

#include "Routines.h"

#include <QPointer>
#include <QWidget>

namespace tv::tariffs {

// The one window of the class, made when first asked for (and `create` is true).
template <typename Window> Window* oneEditor(bool create) {
    static QPointer<Window> one;
    if (!one && create)
        one = new Window;
    return one;
}

// Makes or finds the window, shows it the edition's way and gives it the focus; a failure is
// shown in the common error box.
template <typename Window, typename Show> void openTariffEditor(Show show) {
    if (!CheckRight(QStringLiteral("资料录入")))
        return;
    Window* w = nullptr;
    trapped([&] { w = Window::instance(); });
    if (!w)
        return;
    trapped([&] { show(static_cast<QWidget*>(w)); });
    w->setFocus();
}

} // namespace tv::tariffs
