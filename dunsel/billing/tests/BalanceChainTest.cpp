// One account through the balance model, end to end on a data file: opened in use, charged a late
// fee, paid, deducted twice with a late fee between, and paid again; every amount to the fen.

#include "AccountStore.h"
#include "BalanceRuns.h"
#include "Db.h"
#include "PaymentSheet.h"
#include "PaymentStore.h"
#include "TestDb.h"

#include <gtest/gtest.h>

namespace {

using tv::Money;
using namespace tv::dunsel;

Money m(const char* t) {
    return *Money::parse(QString::fromUtf8(t));
}

class BalanceChain : public ::testing::Test {
protected:
    void SetUp() override {
        // Rent 20; a day's late fee is 1.23% of the arrears: 0.246 on 20, charged as 0.25.
        db().execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"有线收视费\", \"月租合计\", "
                                    "\"滞纳金计算方式\") VALUES ('标准', 20, 20, 'Q*0.0123*D')"));
        // March has been deducted already; the late fees last ran on the 9th.
        db().execute(QStringLiteral("UPDATE \"System\" SET \"Month\" = 403, \"Date\" = '2024-03-09'"));
    }
    tv::Db& db() { return file.db(); }
    Payer payer() { return *PaymentStore(db()).byCableNo(QStringLiteral("A0001")); }

    // A monthly payment as the window records it: loaded, worked out, stored.
    PaymentResult pay(int months, const QDate& day, qint64 counter) {
        PaymentStore store(db());
        PaymentSheet sheet;
        sheet.load(payer(), day);
        EXPECT_TRUE(sheet.readLevel(store));
        PaymentBoxes boxes;
        boxes.months = QString::number(months);
        boxes.lateFee = payer().lateFee.toString();
        sheet.workOut(boxes, true);
        PaymentRequest r = sheet.request(boxes, QString(), day);
        r.counter = counter;
        return store.record(r);
    }
    Money taken() {
        return Money::fromSql(db().scalar(QStringLiteral("SELECT SUM(\"实缴合计\") FROM \"收费资料\"")));
    }

    tvtest::DesktopDb file;
};

TEST_F(BalanceChain, OpenedOnTheTenthInUsePaidDeductedTwiceAndPaidAgain) {
    // Opened on 10 March with CalcDate 15: paid up to the end of February, March owed.
    const QDate opened(2024, 3, 10);
    Account a;
    a.cableNo = QStringLiteral("A0001");
    a.name = QStringLiteral("张三");
    a.address = QStringLiteral("解放路1号");
    a.level = QStringLiteral("标准");
    a.installed = opened;
    a.end = defaultEndDate(true, opened, 15);
    a.balance = openingBalance(a.end, opened, m("20"));
    AccountStore(db()).open(a, false, false, QString());
    EXPECT_EQ(payer().endDate, QDate(2024, 2, 29));
    EXPECT_EQ(payer().balance, m("-20"));

    // The next day's run charges a day's late fee on the 20 owed, to the fen.
    ASSERT_TRUE(runDailyLateFees(db(), QDate(2024, 3, 11), Money::yuan(1000)).ran);
    EXPECT_EQ(payer().lateFee, m("0.25"));

    // One month paid with the late fee: March is covered, nothing is owed.
    PaymentResult r = pay(1, QDate(2024, 3, 11), 2);
    ASSERT_EQ(r.status, PaymentStatus::Stored);
    EXPECT_EQ(r.collected, m("20.25"));
    EXPECT_EQ(r.payer.balance, Money());
    EXPECT_EQ(r.payer.lateFee, Money());
    EXPECT_EQ(r.payer.endDate, QDate(2024, 3, 31));

    // April is deducted; the daily run between charges the arrears; May is deducted.
    ASSERT_TRUE(runMonthlyDeduction(db(), QDate(2024, 4, 1)).ran);
    EXPECT_EQ(payer().balance, m("-20"));
    ASSERT_TRUE(runDailyLateFees(db(), QDate(2024, 4, 2), Money::yuan(1000)).ran);
    EXPECT_EQ(payer().lateFee, m("0.25"));
    ASSERT_TRUE(runMonthlyDeduction(db(), QDate(2024, 5, 1)).ran);
    const Payer owed = payer();
    EXPECT_EQ(owed.balance, m("-40"));
    EXPECT_EQ(owed.lateFee, m("0.25"));
    EXPECT_EQ(owed.endDate, QDate(2024, 3, 31));
    EXPECT_TRUE(owed.billing);
    EXPECT_EQ(taken(), m("20.25"));

    // Two months paid on 2 May settle April and May and the late fee.
    r = pay(2, QDate(2024, 5, 2), 3);
    ASSERT_EQ(r.status, PaymentStatus::Stored);
    EXPECT_EQ(r.collected, m("40.25"));
    EXPECT_EQ(r.payer.balance, Money());
    EXPECT_EQ(r.payer.lateFee, Money());
    EXPECT_EQ(r.payer.endDate, QDate(2024, 5, 31));
    EXPECT_EQ(taken(), m("60.5"));
    // Nothing owed: the next day's run adds nothing.
    ASSERT_TRUE(runDailyLateFees(db(), QDate(2024, 5, 3), Money::yuan(1000)).ran);
    EXPECT_EQ(payer().lateFee, Money());
}

} // namespace
