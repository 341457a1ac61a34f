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
#include "modPrintOut.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tv::fees {

namespace {

// The payment window lives in the main window's MDI area, whoever asks for it first.
void showPayWindowIn(fMain& main, QWidget* window)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!sub && main.mdiArea) {
        window->setParent(nullptr);
        sub = main.mdiArea->addSubWindow(window);
    }
    if (sub) {
        sub->show();
        main.mdiArea->setActiveSubWindow(sub);
    }
    window->show();
}

} // namespace

void runFeeEntry(fMain& main)
{
    bool granted = CheckRight(QStringLiteral("收费管理"));
    if (granted) {
        fPay* pay = fPay::instance();
        showPayWindowIn(main, pay);
        pay->txtHuHao->setFocus();
    }
    WriteLog(QStringLiteral("收费管理"), granted);
}

void registerFees(fMain& main)
{
    FeeContext& c = context();
    c.db = [] { return Shared::cnn.get(); };
    c.operatorName = [] { return Shared::sCZYName; };
    c.checkRight = [](const QString& right) { return CheckRight(right); };
    c.showError = [](const std::exception& e) { ShowError(e); };
    c.status = [](const QString& text) { tv::setStatus(text); };
    c.mainWindow = [] { return static_cast<QWidget*>(fMain::instance()); };
    c.showQuery = [](const QString& sql, const QVariantList& binds, const QString& title) {
        ShowQueryResult(sql, title, binds);
    };
    c.printList = [](QTreeWidget* list, const QString& title, bool preview) { PrintListView(preview, list, title); };
    c.listPopup = [](QTreeWidget* list) {
        setActiveList(list);
        popUpListMenu(list);
    };
    fMain* m = &main;
    c.showInMain = [m](QWidget* w) { showPayWindowIn(*m, w); };
    main.registerCommand(QStringLiteral("mnuSFLR"), [m] { runFeeEntry(*m); });
    registerOpeningFees();
}

} // namespace tv::fees
