#pragma once
// Puts the fee windows into the program: fills the fee context from the process-wide values and
// shared routines, registers the fee-entry command (menu item, toolbar button 11, F4), the blank
// receipts, the accounting aid and the charge statistics with the main window, and the payment
// window as the receiver of the account window's opening fees.

namespace tv::kalmor {
class fMain;
}

namespace tv::kalmor {

void registerFees(fMain& main);

// The fee-entry command: the right "收费管理" is checked, the payment window shown and focused,
// and the operator-log entry "收费管理" written whether or not the right was granted.
void runFeeEntry(fMain& main);
// The blank receipts (no right), the accounting aid and the charge statistics (right "账务辅助";
// the accounting aid writes the operator-log entry "查看金额" whether or not it was granted).
void runBlankReceipts(fMain& main);
void runDayCharges(fMain& main);
void runChargeStatistics(fMain& main);

} // namespace tv::kalmor
