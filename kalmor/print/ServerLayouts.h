#pragma once
// The server edition's printed forms on the shared print engine.

#include "basPrintTv.h"

namespace tv::kalmor {

void PrintUserCard();   // layout 1, registration form
void PrintPayReceipt(); // layout 3, receipt
void PrintWorkOrder();  // layout 4 and any other number, work order

// Layouts 1 to 3 and the work order for any other number.
basPrintTv::LayoutTable serverLayouts();

} // namespace tv::kalmor
