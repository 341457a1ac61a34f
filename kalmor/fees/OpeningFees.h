#pragma once
// The account window's hand-off of a new account's opening fees to the payment window.

#include "Handoffs.h"

namespace tv::kalmor {

class OpeningFees : public PaymentHandoff {
public:
    void collectOpeningFees(const OpeningFeeRequest& request) override;
};

// Registers the payment window as the receiver of opening fees.
void registerOpeningFees();

} // namespace tv::kalmor
