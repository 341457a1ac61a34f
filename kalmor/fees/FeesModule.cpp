/*
 * Opens the fee windows on the main window's commands and ties the fee code to the program's
 * shared routines. registerFees() fills the fee context and the report hooks with small functions
 * that look up their target when called, then registers the commands. Each command function checks
 * its right where one is needed and brings up a window that is kept for the next call.
 */
#include "FeesModule.h"

#include "AppError.h"
#include "FeeContext.h"
#include "OpeningFees.h"
#include "Routines.h"
#include "Shared.h"
#include "fMain.h"
#include "fPay.h"
#include "ListFill.h"
#include "ListHost.h"
#include "ReportHooks.h"
#include "fDanJu.h"
#include "fPView.h"
#include "fRPDangBanVuzEvuz.h"
#include "fViewMoney.h"
#include "modPrintOut.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

namespace tv::kalmor {

using namespace fees;

void runFeeEntry(fMain& main)
{
    bool granted = CheckRight(QStringLiteral("收费管理"));
    if (granted) {
        fPay* pay = fPay::instance();
        main.showChild(pay, false);
        pay->txtHuHao->setFocus();
    }
    // The log row records that the command was asked for; its flag is always set.
    WriteLog(QStringLiteral("收费管理"), true);
}

void runBlankReceipts(fMain& main)
{
    // QPointer turns null by itself when the window is destroyed, so the next call builds a new
    // one and doesn't use a dangling pointer.
    static QPointer<fDanJu> window;
    if (!window) {
        window = new fDanJu(&main);
        // Centred on the screen: left to the window manager, it may open partly below the screen.
        window->adjustSize();
        // In a free area of 1920 by 1080 at the origin, a window of 400 by 300 goes to (760, 390).
        window->move(main.screen()->availableGeometry().center() - window->rect().center());
    }
    window->show();
    // A window already open behind others has to be brought forward; show() alone leaves it there.
    window->raise();
    window->activateWindow();
    window->setFocus();
}

void runDayCharges(fMain& main)
{
    bool granted = CheckRight(QStringLiteral("账务辅助"));
    if (granted) {
        static QPointer<fViewMoney> window;
        if (!window) {
            window = new fViewMoney(&main);
            window->move(main.screen()->availableGeometry().center() - window->rect().center());
        }
        window->show();
        window->raise();
        window->activateWindow();
    }
    WriteLog(QStringLiteral("查看金额"), true);
}

void runChargeStatistics(fMain& main)
{
    // A refusal ends here without a log entry, unlike the fee entry and the day's charges.
    if (!CheckRight(QStringLiteral("账务辅助")))
        return;
    // Loaded once and kept while the clerk only lists records; the statistics and cancel unload it.
    static QPointer<fRPDangBanVuzEvuz> window;
    if (!window)
        window = new fRPDangBanVuzEvuz(&main);
    // exec() returns only when the dialog closes.
    window->exec();
}

void registerFees(fMain& main)
{
    FeeContext& c = context();
    // Asked for at each use, so a connection replaced later is picked up. The pointer is only
    // lent: Shared::cnn keeps ownership.
    c.db = [] { return Shared::cnn.get(); };
    c.operatorName = [] { return Shared::sCZYName; };
    c.checkRight = [](const QString& right) { return CheckRight(right); };
    c.writeLog = [](const QString& action, bool done) { return WriteLog(action, done); };
    c.showError = [](const std::exception& e) { ShowError(e); };
    c.status = [](const QString& text) { tv::setStatus(text); };
    c.mainWindow = [] { return static_cast<QWidget*>(fMain::instance()); };
    c.showQuery = [](const QString& sql, const QVariantList& binds, const QString& title) {
        // Title and bound values change places between the two signatures.
        ShowQueryResult(sql, title, binds);
    };
    c.printList = [](QTreeWidget* list, const QString& title, bool preview) { PrintListView(preview, list, title); };
    c.listPopup = [](QTreeWidget* list) {
        // The list is made the active one before its menu opens.
        setActiveList(list);
        popUpListMenu(list);
    };
    // The commands keep this pointer, so the main window must outlive them.
    fMain* m = &main;
    c.showInMain = [m](QWidget* w) { m->showChild(w, false); };
    main.registerCommand(QStringLiteral("mnuSFLR"), [m] { runFeeEntry(*m); });
    main.registerCommand(QStringLiteral("mnuPrintDanJu"), [m] { runBlankReceipts(*m); });
    main.registerCommand(QStringLiteral("mnuViewSF"), [m] { runDayCharges(*m); });
    main.registerCommand(QStringLiteral("mnuJieZhang"), [m] { runChargeStatistics(*m); });
    ReportHooks& h = reportHooks();
    h.setViewerTitle = [](const QString& title) { fPView::instance().setStitle(title); };
    h.printCollections = [](bool preview, const QStringList& names, const QVariantList& cells, const QString& title, int kind) {
        PrintCollections(preview, names, cells, title, kind);
    };
    registerOpeningFees();
}

} // namespace tv::kalmor
