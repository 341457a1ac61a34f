/*
 * Connects the work-order window to the rest of the program. registerWorkOrders runs at start-up
 * and fills the shared order context with callbacks for the database, rights, log, subscriber
 * picking, charging and window display. It also registers the menu command and the hand-offs
 * through which the account and payment windows start an order. In the other direction, the
 * callbacks turn work-order data into the types the payment window takes: found subscribers become
 * its list rows, and a saved order becomes either a request for opening fees or an ordinary
 * charge.
 */
#include "WorkOrdersModule.h"

#include "FeeContext.h"
#include "Handoffs.h"
#include "ListHost.h"
#include "Routines.h"
#include "Settings.h"
#include "SubscriberStore.h"
#include "TextNum.h"
#include "Shared.h"
#include "TblPrint.h"
#include "Clock.h"
#include "WorkOrderContext.h"
#include "fMain.h"
#include "fNewUser.h"
#include "fPaiGongDan.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tv::kalmor {

using namespace workorders;

namespace {

// The found-subscribers list in pick mode, shown modally; the chosen 户号.
QString pickFromList(const QList<OrderSubscriber>& rows, bool capped)
{
    // The payment side's list has its own row type, so the rows are copied field by field. A field
    // added to OrderSubscriber reaches the list only if it is copied here too.
    QList<kalmor::Subscriber> list;
    for (const OrderSubscriber& s : rows) {
        kalmor::Subscriber f;
        f.huHao = s.huHao;
        f.name = s.name;
        f.region = s.region;
        f.plate = s.plate;
        f.address = s.address;
        f.phone = s.phone;
        f.type = s.type;
        f.mainSets = s.mainSets;
        f.endDate = s.endDate;
        f.connected = s.connected;
        list << f;
    }
    return kalmor::fPay::instance()->payFind()->pickForWorkOrder(list, capped);
}

// The order's fee in the payment window: his account looked up, the set count, the period of a
// suspension and the charge type named after the business.
void collectInPay(const ChargeHandoff& h)
{
    // The order that installs a new account: its opening fees are what is due, for the months
    // from its installation to the end date it was opened with, as from the account window.
    if (h.type == QStringLiteral("开户")) {
        // Each condition that fails (no database, no opening fees due, no payment hand-off) drops
        // through to the ordinary charge below, so an installation order still reaches the payment
        // window.
        if (Db* db = orderContextDb()) {
            const int calcDate =
                valInt(Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("CalcDate"), QStringLiteral("25")));
            if (const std::optional<OpeningFeeRequest> due = openingFeesDue(*db, h.huHao, calcDate)) {
                if (PaymentHandoff* p = paymentHandoff()) {
                    p->collectOpeningFees(*due);
                    return;
                }
            }
        }
    }
    // For a suspension the set count typed in the order goes along as the suspended sets; for
    // other types that field stays empty and oldSets alone carries the count.
    const bool suspension = h.type == QStringLiteral("报停");
    kalmor::fPay::instance()->takeWorkOrderCharge({.huHao = h.huHao,
                                                 .secondHuHao = h.secondHuHao(),
                                                 .chargeType = h.chargeType(),
                                                 .oldSets = h.oldSets,
                                                 .suspension = suspension,
                                                 .suspendedSets = suspension ? h.setsText : QString()});
}

class Handoff : public WorkOrderHandoff {
public:
    void startWorkOrder(const QString& huHao, bool lookUp) override
    {
        showWorkOrderWindow()->startForAccount(huHao, lookUp);
    }
};

fMain* g_main = nullptr;

} // namespace

fPaiGongDan* showWorkOrderWindow()
{
    fPaiGongDan* w = fPaiGongDan::instance();
    orderShowInMain(w);
    return w;
}

void runWorkOrders(fMain&)
{
    if (!CheckRight(QStringLiteral("用户管理")))
        return;
    fPaiGongDan* w = showWorkOrderWindow();
    w->setFocus();
}

void registerWorkOrders(fMain& main)
{
    g_main = &main;
    WorkOrderContext& c = orderContext();
    // The database, operator name and rights are looked up at each call rather than copied here,
    // so a connection or login that changes later is seen by the order windows.
    c.db = [] { return Shared::cnn.get(); };
    c.operatorName = [] { return Shared::sCZYName; };
    c.checkRight = [](const QString& right) { return CheckRight(right); };
    c.writeLog = [](const QString& action, bool done) { WriteLog(action, done); };
    c.showError = [](const std::exception& e) { ShowError(e); };
    c.pickSubscriber = pickFromList;
    c.collectCharge = collectInPay;
    c.openAccountWindow = [] {
        if (fNewUser* w = fNewUser::instance())
            w->showWindow();
    };
    c.listPopup = [](QTreeWidget* list) {
        setActiveList(list);
        popUpListMenu(list);
    };
    c.mainWindow = [] { return static_cast<QWidget*>(fMain::instance()); };
    // The callbacks below keep this pointer, so the main window must outlive every use of them.
    fMain* m = &main;
    c.showInMain = [m](QWidget* w) { m->showChild(w, false); };

    main.registerCommand(QStringLiteral("mnuPaiGongDan"), [m] { trapped([m] { runWorkOrders(*m); }); });
    setWorkOrderHandoff([]() -> WorkOrderHandoff* {
        // Made at the first request and kept until the program ends, so callers may hold the
        // pointer.
        static Handoff h;
        return &h;
    });
    // Here the window is filled first and shown afterwards, while startWorkOrder shows it first
    // and then fills it.
    kalmor::context().startWorkOrder = [](const kalmor::WorkOrderStart& s) {
        fPaiGongDan* w = fPaiGongDan::instance();
        w->startForPayer(s.plate, s.name, s.phone, s.type, s.address);
        orderShowInMain(w);
    };
}

} // namespace tv::kalmor
