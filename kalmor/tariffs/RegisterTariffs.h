#pragma once
// Puts the tariff editors into the program: the commands 业务费用 (mnuLeiXing, the charge-type
// editor) and 类型与月租 (mnuJiBue, the subscriber-type editor), each after the right "资料录入",
// and the common error box as the reporter of formulas that fail.

class QWidget;

namespace tv::kalmor {
class fMain;
}

namespace tv::kalmor {

void registerTariffs(fMain& main);

// The two commands (also used by the demo tool).
void runChargeTypes();
void runUserTypes();

} // namespace tv::kalmor
