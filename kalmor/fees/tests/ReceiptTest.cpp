/*
 * Checks the flat list that receiptValues builds from one ReceiptInput: twelve fixed values first,
 * then a label and an amount for each fee to be printed. Every test starts from plainCharge and
 * changes just the fields it is about, so what stands from index 12 on shows which fees print and
 * in what order.
 */
#include "Receipt.h"

#include "FeeRules.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace tv::kalmor;

namespace {

ReceiptInput plainCharge()
{
    ReceiptInput in;
    in.receiptNo = QStringLiteral("2004010500002");
    in.region = QStringLiteral("城东");
    in.plate = QStringLiteral("A100");
    in.name = QStringLiteral("张三");
    in.mainSets = QStringLiteral("1");
    in.huHao = QStringLiteral("000123");
    in.address = QStringLiteral("东街1号");
    in.extSets = QStringLiteral("0");
    in.total = Money::yuan(186);
    in.remark = QStringLiteral("谢谢");
    in.issuer = QStringLiteral("管理员");
    in.start = {2004, 1, 1};
    in.end = {2004, 12, 31};
    in.mainFee = QStringLiteral("186");
    // An extension fee of "0" and an unset late fee and discount must give no pair, which leaves
    // the main fee's pair alone.
    in.extFee = QStringLiteral("0");
    in.lateFee = QString();
    in.discount = QString();
    in.chargeType = kOnlyMonthly;
    return in;
}

TEST(Receipt, FixedEntriesThenOnePairForAMainSetFee)
{
    QVariantList v = receiptValues(plainCharge());
    // 12 fixed values + 2 for the one pair = 14: kOnlyMonthly adds no pair of its own.
    ASSERT_EQ(v.size(), 14);
    EXPECT_EQ(v[0].toDouble(), 0.0);
    EXPECT_EQ(v[1].toString(), QStringLiteral("NO.2004010500002"));
    EXPECT_EQ(v[2].toString(), QStringLiteral("城东A100"));
    EXPECT_EQ(v[8].toString(), QStringLiteral("壹佰捌拾陆元整"));
    EXPECT_EQ(v[9].toString(), QStringLiteral("186.00"));
    EXPECT_EQ(v[11].toString(), QStringLiteral("管理员"));
    EXPECT_EQ(v[12].toString(), QStringLiteral("有线电视维护费(2004.01 - 2004.12)"));
    EXPECT_EQ(v[13].toString(), QStringLiteral("186.00"));
}

TEST(Receipt, PairsInTheirOrder)
{
    ReceiptInput in = plainCharge();
    in.extFee = QStringLiteral("24.6");
    in.lateFee = QStringLiteral("5");
    in.chargeType = QStringLiteral("迁移费");
    in.businessFee = QString(); // a type other than the plain one prints even without a fee
    in.discount = QStringLiteral("-3"); // a negative discount still prints
    QVariantList v = receiptValues(in);
    QStringList pairs;
    for (int i = 12; i < v.size(); ++i)
        pairs << v[i].toString();
    // Amounts are brought to two decimals (24.6 prints as 24.60), while the unset fee of 迁移费 stays
    // an empty text and does not become 0.00.
    EXPECT_EQ(pairs, (QStringList{"有线电视维护费(2004.01 - 2004.12)", "186.00", "分机维护费", "24.60", "滞纳金", "5.00",
                                  "迁移费", "", "优惠金额", "-3.00"}));
}

TEST(Receipt, AccountOpeningPrintsItsFeesInsteadOfTheType)
{
    ReceiptInput in = plainCharge();
    in.opening = true;
    in.chargeType = QStringLiteral("开户费用");
    in.businessFee = QStringLiteral("350");
    in.openInstallMain = QStringLiteral("300");
    in.openInstallExt = QStringLiteral("0");
    in.openMaterialMain = QStringLiteral("0");
    in.openMaterialExt = QStringLiteral("0");
    QVariantList v = receiptValues(in);
    QStringList pairs;
    for (int i = 12; i < v.size(); ++i)
        pairs << v[i].toString();
    // Neither 开户费用 nor its 350 appears: with opening set, the detailed fees stand in for them, and
    // the three given as "0" print nothing.
    EXPECT_EQ(pairs, (QStringList{"有线电视维护费(2004.01 - 2004.12)", "186.00", "主分机初装费", "300.00"}));
}

} // namespace
