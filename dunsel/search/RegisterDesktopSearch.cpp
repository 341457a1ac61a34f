#include "RegisterDesktopSearch.h"

#include "MainFrame.h"
#include "PickListWindows.h"
#include "Routines.h"
#include "fFindUser.h"
#include "fUser.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace tv::dunsel {

namespace {

// A small fixed window inside the main window: its frame fits it. The frame is sized before it
// is shown, so over maximised windows it opens maximised like any other child window and keeps
// its own size for when the clerk restores it; sized after, it would be a maximised window
// forced to a small size, frameless in the corner, and the others would lose their maximised
// state.
void showFixed(MainFrame& main, QWidget* w)
{
    if (main.mdiArea && !qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
        const QSize size = w->size();
        w->setParent(nullptr);
        QMdiSubWindow* sub = main.mdiArea->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->resize(sub->sizeHint().expandedTo(size + QSize(8, 30)));
    }
    main.showChild(w, true);
    w->setFocus();
}

} // namespace

void registerDesktopSearch(MainFrame& main)
{
    MainFrame* m = &main;

    main.registerCommand(QStringLiteral("mnuQueryUser"), [m] {
        trapped([m] {
            fFindUser* w = fFindUser::instance();
            if (!w)
                return;
            m->showChild(w, true);
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                sub->showMaximized();
            w->activated();
            w->setFocus();
        });
    });

    main.registerCommand(QStringLiteral("mnuViewUser"), [m] {
        if (!CheckRight(QStringLiteral("用户管理")))
            return;
        WriteLog(QStringLiteral("查看用户"), true);
        trapped([m] {
            // The first use loads the list and shows the window; later ones bring it back.
            const bool loaded = fUser::instance(false) != nullptr;
            fUser* w = fUser::instance();
            if (!w)
                return;
            if (loaded || !qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                m->showChild(w, false);
            w->activated();
            w->setFocus();
        });
    });

    main.registerCommand(QStringLiteral("mnuQiYi"), [m] {
        if (!CheckRight(QStringLiteral("资料录入")))
            return;
        trapped([m] {
            if (fQiYi* w = fQiYi::instance())
                showFixed(*m, w);
        });
    });

    main.registerCommand(QStringLiteral("mnuAZRY"), [m] {
        if (!CheckRight(QStringLiteral("资料录入")))
            return;
        trapped([m] {
            if (fAZRY* w = fAZRY::instance())
                showFixed(*m, w);
        });
    });

    // The windows' lists become the popup menu's list when the clerk switches to them.
    if (main.mdiArea) {
        QObject::connect(main.mdiArea, &QMdiArea::subWindowActivated, &main, [](QMdiSubWindow* sub) {
            if (!sub)
                return;
            if (auto* find = qobject_cast<fFindUser*>(sub->widget())) {
                // the list the popup menu acts on only
                skipOnFailure([find] { find->activated(); });
            } else if (auto* list = qobject_cast<fUser*>(sub->widget())) {
                // the list the popup menu acts on only
                skipOnFailure([list] { list->activated(); });
            }
        });
    }
}

} // namespace tv::dunsel
