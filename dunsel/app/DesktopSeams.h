#pragma once
// Where the desktop's start-up and main window hand work to windows that other parts of the
// program provide. Each is empty until the program connects it; an empty one does nothing.

#include <functional>

class QWidget;

namespace tv::dunsel {

// The data-file maintenance windows the login options and the main window open. The caller
// closes the data file before and reopens it (OpenData) after; the window runs modally over
// `owner`.
struct MaintenanceWindows {
    // The repair of the data file's structure.
    std::function<void(QWidget* owner)> repair;
    // The backup window, in the mode of DesktopShared::bBackup (true backs up, false restores).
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
