#pragma once
// What the account window hands to the payment and work-order windows after an account is
// opened. Those windows live in other libraries, which implement these interfaces and register
// themselves at start-up; the account window never links against them. Until one is registered
// the hand-off tells the clerk plainly that the window is not there yet.

#include "Money.h"

#include <QDate>
#include <QString>
#include <functional>

namespace tv::kalmor {

// Everything the payment window needs to collect the opening fees of one account.
struct OpeningFeeRequest {
    QString huHao;          // the subscriber number to look up (fPay.txtHuHao, then cmdSel)
    QString chargeType;     // "开户费用" (fPay.cboLei)
    Money businessFee;      // installation and material part of the fees (fPay.lblYeWufei)
    QDate periodStart;      // fPay.dtpStart
    QDate periodEnd;        // fPay.DtpEnd (the account's 终止日期)
    // The four opening amounts the receipt prints as "主分机初装费" and "主分机材料费" while the
    // charge is an account opening.
    Money zhuJiCZF, fenJiCZF, zhuJiCLF, fenJiCLF;
};

class PaymentHandoff {
public:
    virtual ~PaymentHandoff() = default;
    // Shows the payment window (loaded on first use), gives it the focus, looks the subscriber
    // up, marks the charge as an account opening, and fills type, business fee and period in
    // that order; then recomputes the amount due (dtpStart_Click). Failures are thrown.
    virtual void collectOpeningFees(const OpeningFeeRequest& request) = 0;
};

class WorkOrderHandoff {
public:
    virtual ~WorkOrderHandoff() = default;
    // Shows the work-order window, starts a new order (CmdNew_Click), gives it the focus, puts
    // the subscriber number into txtLiuShuiHao and selects the first business type. With lookUp
    // it then presses CmdNew_Click once more, so the window looks that subscriber up and shows him
    // (the subscriber search); the account window leaves the look-up to the clerk.
    virtual void startWorkOrder(const QString& huHao, bool lookUp = false) = 0;
};

// Registration by the libraries that own the windows; a factory so the window is loaded on first
// use. Pass an empty function to unregister.
void setPaymentHandoff(std::function<PaymentHandoff*()> factory);
void setWorkOrderHandoff(std::function<WorkOrderHandoff*()> factory);
PaymentHandoff* paymentHandoff();     // nullptr when none is registered
WorkOrderHandoff* workOrderHandoff(); // nullptr when none is registered

// The texts shown when a hand-off has no window yet.
QString paymentWindowMissingText();
QString workOrderWindowMissingText();

} // namespace tv::kalmor
