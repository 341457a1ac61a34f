#pragma once
// Puts the fee windows into the program: fills the fee context from the process-wide values and
// shared routines, registers the fee-entry command (menu item, toolbar button 11, F4) with the
// main window, and the payment window as the receiver of the account window's opening fees.

namespace tv {
class fMain;
}

namespace tv::fees {

void registerFees(fMain& main);

// The fee-entry command: the right "收费管理" is checked, the payment window shown and focused,
// and the operator-log entry "收费管理" written whether or not the right was granted.
void runFeeEntry(fMain& main);

} // namespace tv::fees
