#pragma once
// The billing runs as the start-up offers them: the questions, the operator's right "月扣余额",
// the run window, the closing message and the subscribers whose level was missing. The runs
// themselves (BalanceRuns.h) apply each run in one transaction or not at all.

#include "DesktopSeams.h"

#include <QPointer>
#include <QWidget>

namespace tv {
class Db;
}

namespace tv::dunsel {

class DesktopBillingRuns final : public BillingRuns {
public:
    // `main` owns the run window and lends it its progress bar; without a connection in
    // Shared::cnn the runs say so and change nothing.
    explicit DesktopBillingRuns(QWidget* main = nullptr);

    // The new month: asks, checks the right, runs. False ends the program.
    bool offerMonthlyDeduction() override;
    // A new day with late fees switched on: asks, checks the right, runs (a missing right only
    // skips it).
    void offerDailyLateFees() override;

    // The runs without the questions (after them), for the start-up and the tests. False: the
    // operator chose to end the program after a failure.
    bool runMonthly();
    bool runDaily();

private:
    QPointer<QWidget> main_;
};

// Installs the runs for the main window (setBillingRuns) for the rest of the program.
void installDesktopBillingRuns(QWidget& main);

} // namespace tv::dunsel
