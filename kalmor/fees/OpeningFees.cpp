/*
 * Forwards an opening-fee request to the one payment window; the static handoff stays alive, so
 * the registered pointer remains valid.
 */
#include "OpeningFees.h"

#include "FeeContext.h"
#include "fPay.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>

namespace tv::kalmor {

void OpeningFees::collectOpeningFees(const OpeningFeeRequest& r)
{
    fPay::instance()->takeOpeningFees(r);
}

void registerOpeningFees()
{
    static OpeningFees handoff;
    setPaymentHandoff([] { return &handoff; });
}

} // namespace tv::kalmor
