#pragma once
// Where the desktop's start-up and main window hand work to windows that other parts of the
// program provide. Each is empty until the program connects it; an empty one does nothing.

#include <QString>
#include <functional>

class QWidget;

namespace tv::dunsel {

// The data-file maintenance the login options and the main window start.
struct MaintenanceWindows {
    // A login option (1 repair, 2 restore, 3 compaction) for the operator and password typed in
    // the login window, modal over `owner`. The tool checks the operator's right itself and
    // closes and reopens the data file around its work.
    std::function<void(int option, QWidget* owner, const QString& name, const QString& typed)> loginTool;
    // The backup window of the main window's item (the data stays open).
    std::function<void(QWidget* owner)> backup;
};
MaintenanceWindows& maintenanceWindows();

// The change-of-operator window, modal over `owner` (it makes another operator current).
std::function<void(QWidget* owner)>& changeOperatorWindow();

// The billing runs the start-up offers once the clock check has passed. The default offers
// nothing. offerMonthlyDeduction runs in a new month (it asks, checks the right and runs the
// monthly deduction); false ends the program. offerDailyLateFees runs when the late fees are
// switched on and the last recorded day lies before today.
class BillingRuns {
public:
    virtual ~BillingRuns();
    virtual bool offerMonthlyDeduction();
    virtual void offerDailyLateFees();
};
// The installed runs (not owned); nullptr returns to the default.
BillingRuns& billingRuns();
void setBillingRuns(BillingRuns* runs);

// How the account, payment and work-order windows hand work to each other. Each window that
// exists registers a getter that loads (when needed), shows and focuses it and returns it (the
// account window's getter only loads it: its calls show it, on the account they name); a
// getter that is empty, or returns nullptr, means the program has no such window yet, and the
// caller says so plainly ("…窗口尚未提供").

// The account window as the work-order window reaches it: for a new account, and for the edit
// of a move or a transfer.
class AccountHandoff {
public:
    virtual ~AccountHandoff();
    // Shows the window as it stands, the focus in it.
    virtual void showWindow() = 0;
    // Shows the window on the account with this cable number and opens its edit there, as the
    // work-order window asks (changing the cable number is the point of the order); the edit is
    // of that account and no other. False when there is no such account (nothing moves); an
    // entry open in the window is finished first, and the window says so itself.
    virtual bool editForWorkOrder(const QString& cableNo) = 0;
};

// What the payment window hands the work-order window about its subscriber.
struct PayerDetails {
    QString cableNo; // txtYouXianBanHao
    QString name;    // txtName, and the payer's name
    QString phone;   // txtDanHua
    QString unit;    // txtDanWei
    QString address; // txtAddress, and the payer's address
};

// The work-order window as the account and payment windows reach it.
class WorkOrderHandoff {
public:
    virtual ~WorkOrderHandoff();
    // Starts a new order for an account just opened (its serial, business type "开户").
    virtual void startForAccount(const QString& serial) = 0;
    // Starts a new order for the payment window's subscriber, looked up by his cable number.
    virtual void startForPayer(const PayerDetails& payer) = 0;
};

// The payment window as the work-order window's 收费 button reaches it.
class PaymentHandoff {
public:
    virtual ~PaymentHandoff();
    // Puts the cable number into the search box txtYouXian and searches it.
    virtual void searchFor(const QString& cableNo) = 0;
};

std::function<AccountHandoff*()>& accountWindow();
std::function<WorkOrderHandoff*()>& workOrderWindow();
std::function<PaymentHandoff*()>& paymentWindow();

} // namespace tv::dunsel
