/*
 * Keeps each connection point in a function-local static, so it is built on first use, whatever
 * the order of static initialisation. The reference returned serves both to install a window and
 * to call it, and an empty std::function must be tested before the call. The billing runs differ:
 * a fallback object stands in while no pointer is installed.
 */
#include "DesktopSeams.h"

namespace tv::dunsel {

MaintenanceWindows& maintenanceWindows() {
    static MaintenanceWindows w;
    return w;
}

std::function<void(QWidget*)>& changeOperatorWindow() {
    static std::function<void(QWidget*)> f;
    return f;
}

AccountHandoff::~AccountHandoff() = default;
WorkOrderHandoff::~WorkOrderHandoff() = default;
PaymentHandoff::~PaymentHandoff() = default;

std::function<AccountHandoff*()>& accountWindow() {
    static std::function<AccountHandoff*()> f;
    return f;
}

std::function<WorkOrderHandoff*()>& workOrderWindow() {
    static std::function<WorkOrderHandoff*()> f;
    return f;
}

std::function<PaymentHandoff*()>& paymentWindow() {
    static std::function<PaymentHandoff*()> f;
    return f;
}

BillingRuns::~BillingRuns() = default;
bool BillingRuns::offerMonthlyDeduction() {
    return true;
}
void BillingRuns::offerDailyLateFees() {}

namespace {
BillingRuns*& installedRuns() {
    static BillingRuns* r = nullptr;
    return r;
}
} // namespace

BillingRuns& billingRuns() {
    static BillingRuns none;
    return installedRuns() ? *installedRuns() : none;
}

// Stores the pointer alone, so the object must stay alive until another one or nullptr takes its
// place.
void setBillingRuns(BillingRuns* runs) {
    installedRuns() = runs;
}

} // namespace tv::dunsel
