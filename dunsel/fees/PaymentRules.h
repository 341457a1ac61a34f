#pragma once
// The desktop payment's arithmetic without windows or data: what is due, the discount, what is
// collected, the new paid-up date, the period a receipt names, and the receipt's values. Every
// amount is Money; nothing here rounds through a float.

#include "Money.h"

#include <QDate>
#include <QString>
#include <QVariantList>
#include <optional>

namespace tv::dunsel {

// One charge level (收费级别) as the payment reads it.
struct Level {
    QString name;
    Money viewing;             // 有线收视费
    Money broadbandPersonal;   // 宽带月租(个人)
    Money broadbandCollective; // 宽带月租(集体)
    Money teletext;            // 图文台月租
    Money info;                // 信息台月租
    Money total;               // 月租合计
    QString discountFormula;   // 优惠额计算方式
};

// What the clerk has chosen and typed, read from the boxes.
struct AmountInputs {
    bool monthly = true; // 月租费; false: a one-off charge type
    Money rate;          // the monthly rent, or the one-off type's amount
    int months = 0;      // whole months (1 for a one-off charge)
    Money lateFee;       // the late-fee box; a one-off charge leaves it out
    Money extra;         // 增加收费
    QString discountFormula;
    // A discount the clerk typed himself (only where the settings let him); otherwise the
    // discount is the formula's for the amount due, worked out anew every time.
    std::optional<Money> typedDiscount;
};

struct Amounts {
    Money due;      // 应交
    Money discount; // 优惠金额
    Money collect;  // 实收 = 应交 - 优惠
    // What of the amount due is not rent: the late fee taken into it and 增加收费.
    Money lateFee;
    Money extra;
};

// The amounts of these inputs. The amount due and the formula's discount are rounded to the fen;
// a formula that is empty, or a due amount of 0 or less, gives no discount.
Amounts computeAmounts(const AmountInputs& in);

// The months typed: a whole number of at least 1 ("6", " 12 "); anything else (empty, "0",
// "2.5", "-1", "abc") gives nullopt.
std::optional<int> parseMonths(const QString& text);

inline const QString kMonthsRefused = QStringLiteral("交费月数必须是大于或等于1的整数，请重新输入!");
// An extra charge is printed under its type: an amount without one is not taken.
inline const QString kExtraUnnamed = QStringLiteral("增加收费没有收费类型，请选择或输入增加收费的类型!");

// The amount due as the window and its question show it: one decimal ("133.5", "120.0"), and
// the fen as well when there are any ("20.25"), so nothing shown is rounded away.
QString dueText(Money due);

// The last day of the month that lies `months` months after the month of `oldEnd`
// (2004-03-31 and 6 months: 2004-09-30; 2004-11-15 and 3: 2005-02-28).
QDate newPaidUpDate(const QDate& oldEnd, int months);
// "(yyyy.mm.dd-yyyy.mm.dd)": the first day of the month after `oldEnd` to the new paid-up date.
QString periodText(const QDate& oldEnd, int months);

// The share of one item of the level in an amount: item / total x amount, rounded to the fen.
Money shareOf(Money item, Money total, Money amount);

// Everything the receipt prints.
struct ReceiptInputs {
    QString serial;    // 用户流水号
    QString receiptNo; // 收费编号
    QString address;
    QString levelName;
    QString remark;
    QString operatorName;
    bool monthly = true;
    QString chargeType; // the one-off type's name (cboLei)
    Level level;        // the rates remembered at the load
    QDate oldEnd;       // the paid-up date the months count from
    int months = 0;
    Money lateFee;     // as charged on this receipt
    QString extraName; // cboAddFei
    Money extra;
    Amounts amounts;
};

// The receipt's values in the layout's order: 1 to 8, then item text and amount pairs.
QVariantList receiptValues(const ReceiptInputs& in);

} // namespace tv::dunsel
