/*
 * Ties the desktop list windows to main-window commands and takes them down again before the data
 * connection goes. Registering installs the edition's words and viewer first, then stores two
 * command handlers. These ask the dataFile callback for the database only when they run, so a
 * connection reopened in between is picked up.
 */
#include "RegisterDesktopLists.h"

#include "AppError.h"
#include "DesktopLists.h"
#include "MainFrame.h"
#include "Routines.h"
#include "Shared.h"
#include "VuzEvuzApi.h"
#include "fPView.h"
#include "fQuery.h"
#include "fToList.h"
#include "ffanwei.h"


namespace tv {

namespace dunsel {

// The callback is kept inside the returned collector and called at each collection, not here.
UsedNumbersCollector cableNumbersInUse(std::function<Db*()> dataFile)
{
    return [dataFile = std::move(dataFile)](VacantNumbers& numbers) {
        numbers.DoAddTabledField(Db::required(dataFile ? dataFile() : nullptr), QStringLiteral("用户资料"), QStringLiteral("有线编号"));
    };
}

} // namespace dunsel

void registerDesktopLists(MainFrame& main, std::function<Db*()> dataFile)
{
    if (!dataFile)
        dataFile = [] { return Shared::cnn.get(); };
    dunsel::installDesktopLists();

    main.registerCommand(QStringLiteral("mnuUserFind"), [&main, dataFile] {
        // The saved queries read and export the whole register: the same right as the user list.
        if (!CheckRight(QStringLiteral("用户管理")))
            return;
        // fQuery tracks a single current window, so a second run brings that one forward.
        if (fQuery* open = fQuery::current()) {
            main.showChild(open, true);
            open->setFocus();
            return;
        }
        Db* db = dataFile();
        if (!db) {
            ShowError(AppError(ErrNo::Generic, QStringLiteral("数据库未打开")));
            return;
        }
        auto* w = new fQuery(*db, [] { return createVuzEvuz(programFolder()); });
        // Form_Load has already shown its error when it returns false, so the window is simply
        // deleted.
        if (!w->Form_Load()) {
            delete w;
            return;
        }
        // Without an MDI area the window stands alone and must free itself on closing.
        if (!main.mdiArea)
            w->setAttribute(Qt::WA_DeleteOnClose);
        main.showChild(w, true);
        if (auto* sub = qobject_cast<QWidget*>(w->parentWidget()))
            sub->showMaximized();
        w->setFocus();
    });

    main.registerCommand(QStringLiteral("mnuToolsFanWei"), [&main, dataFile] {
        showVacantNumbers(dunsel::cableNumbersInUse(dataFile), &main);
    });
}

void closeQueryWindows()
{
    if (fToList* chooser = fToList::current())
        chooser->CmdCanCel_Click();
    if (fQuery* q = fQuery::current())
        q->unloadForDataClose();
    if (fPView::exists())
        fPView::instance().unload();
}

} // namespace tv
