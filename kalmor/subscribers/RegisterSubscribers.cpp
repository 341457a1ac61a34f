/*
 * Connects the subscriber windows to the main window's menu commands. Registration installs
 * callbacks in the shared SubscriberEnv and one handler per command. The handlers refresh the
 * environment's database pointers before they open a window, since registration runs before those
 * objects exist. Windows shown through showInMain get an MDI frame once and reuse it afterwards.
 */
#include "RegisterSubscribers.h"

#include "PickListWindows.h"
#include "Routines.h"
#include "ServerShared.h"
#include "Shared.h"
#include "SubscriberEnv.h"
#include "WaitCursor.h"
#include "fMain.h"
#include "fNewUser.h"
#include "ffanwei.h"
#include "modPrintOut.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tv::kalmor {

namespace {

// Shows a window inside the main window's MDI area, giving it a frame the first time.
void showInMain(QWidget* w)
{
    fMain* main = fMain::instance();
    // Without a main window or MDI area the window still opens, as a top-level one.
    if (!main || !main->mdiArea) {
        w->show();
        return;
    }
    // addSubWindow makes the frame the widget's parent, so a parent of that type means it was
    // framed before.
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    if (!sub) {
        sub = main->mdiArea->addSubWindow(w);
        // Closing the frame destroys it together with the window inside, so a pointer to that
        // window must not be kept past the close.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(w->windowIcon());
        // Equal minimum and maximum sizes mean a fixed-size window, which gets the same reduced
        // frame as the pick lists.
        if (w->maximumSize() == w->minimumSize() || qobject_cast<PickListWindow*>(w)) {
            // The small pick-list windows can be neither maximised nor minimised.
            sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        }
    }
    sub->show();
    w->show();
    main->mdiArea->setActiveSubWindow(sub);
}

} // namespace

void bindSubscriberShared()
{
    // These are plain copied pointers that do not follow a later replacement of the shared
    // objects, so this must run again before each use.
    SubscriberEnv& e = subscriberEnv();
    e.cnn = Shared::cnn.get();
    e.rsUsers = ServerShared::rsUsers.get();
    e.rsAreas = ServerShared::rsAreas.get();
    e.rsSystem = Shared::rsSystem.get();
}

void showSubscriberChild(QWidget* w)
{
    showInMain(w);
}

void registerSubscriberWindows(fMain& main)
{
    SubscriberEnv& env = subscriberEnv();
    // The shared values are opened later (at login): read them when used.
    env.checkRight = [](const QString& right) { return CheckRight(right); };
    env.setStatus = [](const QString& text) { setStatus(text); };
    env.openForms = [](int delta) { Shared::iOpenForms += delta; };
    env.showChild = showInMain;
    env.printRecord = [](RecordSet& rs, const QString& title) { PrintRecord(true, rs, title); };


    main.registerCommand(QStringLiteral("mnuNewUser"), [] {
        WaitCursor wait;
        // Handles pending events, such as repaints of the closing menu, before the work below
        // holds up the event loop.
        QApplication::processEvents();
        // The result is kept rather than acted on at once, so that a refused request is logged
        // too.
        const bool granted = CheckRight(QStringLiteral("用户管理"));
        // The log row records that the command was asked for; its flag is always set.
        WriteLog(QStringLiteral("用户管理"), true);
        if (granted) {
            bindSubscriberShared();
            fNewUser* w = nullptr;
            // Loading and showing are trapped separately; w stays null if loading throws, and the
            // show is then skipped.
            trapped([&] { w = fNewUser::instance(); });
            if (w)
                trapped([&] { w->showWindow(); });
        }
    });
    // The handler keeps a reference to main, so main must outlive its registered commands.
    main.registerCommand(QStringLiteral("mnuToolsFanWei"), [&main] {
        bindSubscriberShared();
        trapped([&] { showVacantNumbers(plateNumbersInUse(), &main); });
    });

    main.registerCommand(QStringLiteral("mnuQiYi"), [] {
        if (!CheckRight(QStringLiteral("资料录入")))
            return;
        bindSubscriberShared();
        // A null instance means there is nothing to show, and the command ends quietly.
        if (fQiYi* w = fQiYi::instance())
            trapped([&] { showInMain(w); });
    });
    main.registerCommand(QStringLiteral("mnuAZRY"), [] {
        if (!CheckRight(QStringLiteral("资料录入")))
            return;
        bindSubscriberShared();
        if (fAZRY* w = fAZRY::instance()) {
            trapped([&] { showInMain(w); });
            w->setFocus();
        }
    });
}

} // namespace tv::kalmor
