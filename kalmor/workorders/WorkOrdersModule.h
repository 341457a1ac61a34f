#pragma once
// Puts the work-order windows into the program: the context filled from the shared values, the
// command 派工 (F3), the account window's and the payment window's hand-offs to a new order.

namespace tv::kalmor {
class fMain;
}

namespace tv::kalmor {

class fPaiGongDan;

void registerWorkOrders(fMain& main);

// The command 派工: the right "用户管理", then the work-order window shown and focused.
void runWorkOrders(fMain& main);

// The window shown in the main window's MDI area (made on first use).
fPaiGongDan* showWorkOrderWindow();

} // namespace tv::kalmor
