#include "DesktopReports.h"

#include "MainFrame.h"
#include "Modal.h"
#include "Routines.h"
#include "Shared.h"
#include "fRPDangBanVuzEvuz.h"
#include "fViewMoney.h"

#include <QPointer>
#include <QScreen>

namespace tv::dunsel {

void registerDesktopReports(MainFrame& main, std::function<Db*()> dataFile)
{
    if (!dataFile)
        dataFile = [] { return Shared::cnn.get(); };
    MainFrame* m = &main;

    main.registerCommand(QStringLiteral("mnuViewSF"), [m, dataFile] {
        if (!CheckRight(QStringLiteral("账务辅助")))
            return;
        // One window: brought forward while it is open, made anew (with today's days) after it
        // was closed.
        static QPointer<fViewMoney> open;
        if (!open) {
            open = new fViewMoney(dataFile, m);
            if (QScreen* screen = open->screen())
                open->move(screen->availableGeometry().center() - open->rect().center());
        }
        open->show();
        open->raise();
        open->activateWindow();
        WriteLog(QStringLiteral("查看金额"), true);
    });

    main.registerCommand(QStringLiteral("mnuJieZhang"), [m, dataFile] {
        if (!CheckRight(QStringLiteral("账务辅助")))
            return;
        // Kept loaded while the clerk only lists records (it keeps the operator chosen); the
        // statistics and cancel unload it.
        static QPointer<fRPDangBanVuzEvuz> window;
        if (!window)
            window = new fRPDangBanVuzEvuz(dataFile, m);
        execModal(*window);
    });
}

} // namespace tv::dunsel
