#pragma once
// The values of a payment receipt in the receipt layout's fixed order: twelve entries, then
// (item, amount) pairs. Built from what the payment window shows.

#include "Money.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace tv::kalmor {

struct ReceiptInput {
    double sequence = 0;        // XiHao
    QString receiptNo;          // lblPayNum
    QString region, plate, name, mainSets, huHao, address, extSets;
    Money total;                // the amount due
    QString remark, issuer;
    QDate start, end;           // the span
    QString mainFee, extFee, lateFee, discount; // the boxes' texts
    QString chargeType;         // cboLei
    QString businessFee;        // lblYeWufei
    bool opening = false;       // bIsKaiHu
    QString openInstallMain, openInstallExt, openMaterialMain, openMaterialExt; // account window boxes
};

// "0.00" of a box's text: its numeric value with two decimals; a text that is not a number is
// passed on unchanged.
QString format00(const QString& text);

QVariantList receiptValues(const ReceiptInput& in);

} // namespace tv::kalmor
