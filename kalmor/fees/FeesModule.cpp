#include "FeesModule.h"

#include "AppError.h"
#include "FeeContext.h"
#include "OpeningFees.h"
#include "Routines.h"
#include "Shared.h"
#include "fMain.h"
#include "fPay.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace tv::fees {

void runFeeEntry(fMain& main)
{
    bool granted = CheckRight(QStringLiteral("收费管理"));
    if (granted) {
        fPay* pay = fPay::instance();
        auto* sub = qobject_cast<QMdiSubWindow*>(pay->parentWidget());
        if (!sub && main.mdiArea) {
            pay->setParent(nullptr);
            sub = main.mdiArea->addSubWindow(pay);
        }
        if (sub) {
            sub->show();
            main.mdiArea->setActiveSubWindow(sub);
        }
        pay->show();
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
    c.status = [](const QString& text) { setStatus(text); };
    c.mainWindow = [] { return static_cast<QWidget*>(fMain::instance()); };
    fMain* m = &main;
    main.registerCommand(QStringLiteral("mnuSFLR"), [m] { runFeeEntry(*m); });
    registerOpeningFees();
}

} // namespace tv::fees
