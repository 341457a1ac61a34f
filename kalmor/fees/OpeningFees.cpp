#include "OpeningFees.h"

#include "FeeContext.h"
#include "fPay.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>

namespace tv::fees {

void OpeningFees::collectOpeningFees(const OpeningFeeRequest& r)
{
    fPay* pay = fPay::instance();
    showInMain(pay);
    pay->raise();
    pay->setFocus();
    pay->txtHuHao->setText(r.huHao);
    pay->bIsFind = false;
    pay->cmdSel_Click();
    pay->bIsKaiHu = true;
    pay->openInstallMain = r.zhuJiCZF;
    pay->openInstallExt = r.fenJiCZF;
    pay->openMaterialMain = r.zhuJiCLF;
    pay->openMaterialExt = r.fenJiCLF;
    pay->setChargeType(r.chargeType);
    pay->lblYeWufei->setText(r.businessFee.toGeneralString());
    pay->dtpStart->setDate(r.periodStart);
    pay->DtpEnd->setDate(r.periodEnd);
    pay->dtpStart_Click();
}

void registerOpeningFees()
{
    static OpeningFees handoff;
    setPaymentHandoff([] { return &handoff; });
}

} // namespace tv::fees
