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

} // namespace tv::dunsel
