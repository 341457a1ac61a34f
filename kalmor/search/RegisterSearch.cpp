/*
 * Hooks the subscriber search and the subscriber manager into the main window. Registration opens
 * no window itself: the menu commands and the openers handed to fUser ask for one when they run.
 * Both menu commands bind the shared subscriber data before they open anything. Loading runs
 * inside trapped, and a window pointer still null afterwards ends the command.
 */
#include "RegisterSearch.h"

#include "RegisterSubscribers.h"
#include "Routines.h"
#include "fFindUser.h"
#include "fMain.h"
#include "fNewUser.h"
#include "fUser.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tv::kalmor {

namespace {

// Shows the search window, loaded on first use, maximised inside the main window.
void showFindUser()
{
    fFindUser* w = nullptr;
    trapped([&] { w = fFindUser::instance(); });
    if (!w)
        return;
    trapped([&] {
        showSubscriberChild(w);
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
            sub->showMaximized();
        w->setFocus();
    });
}

} // namespace

void registerSearchWindows(fMain& main)
{
    fUser::setOpeners(showFindUser, [] {
        bindSubscriberShared();
        if (fNewUser* w = fNewUser::instance())
            w->showWindow();
    });
    // The manager and the search take the active list when the clerk switches to them.
    if (main.mdiArea) {
        QObject::connect(main.mdiArea, &QMdiArea::subWindowActivated, &main, [](QMdiSubWindow* sub) {
            // Qt also emits subWindowActivated with a null pointer, when no child window is active
            // any more.
            if (!sub)
                return;
            if (auto* u = qobject_cast<fUser*>(sub->widget()))
                u->activated();
            else if (auto* f = qobject_cast<fFindUser*>(sub->widget()))
                f->activated();
        });
    }

    main.registerCommand(QStringLiteral("mnuViewUser"), [] {
        // The right is checked before the log entry but acted on after it, so a refused attempt is
        // logged too.
        const bool granted = CheckRight(QStringLiteral("用户管理"));
        WriteLog(QStringLiteral("查看用户"), true);
        if (!granted)
            return;
        bindSubscriberShared();
        fUser* w = nullptr;
        trapped([&] { w = fUser::instance(); });
        if (!w)
            return;
        trapped([&] { showSubscriberChild(w); });
        trapped([&] { w->setFocus(); });
    });
    main.registerCommand(QStringLiteral("mnuQueryUser"), [] {
        bindSubscriberShared();
        showFindUser();
    });
}

} // namespace tv::kalmor
