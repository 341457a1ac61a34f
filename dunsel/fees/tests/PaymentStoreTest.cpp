// The payment's arithmetic and its store on a small desktop data file, with a set clock.

#include "PaymentStore.h"

#include "AppError.h"
#include "Clock.h"
#include "Db.h"
#include "NumberCounter.h"
#include "PaymentFile.h"
#include "Settings.h"
#include "Transaction.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

using tv::Money;
using namespace tv::dunsel;
using namespace paymenttest;

// Checks the fee arithmetic on plain values first, then PaymentStore::record against the fixture's
// desktop file. A store test usually builds a request from the account as it stands, alters the
// request or the file, calls record, and reads the account and the charge rows back to see what
// was kept. The request is a snapshot that record compares with the file, so it has to be built
// after any earlier payment and before a change meant to be noticed. Refusals come back as a
// status and failures as an AppError; both must leave the charges and the account untouched.
class PaymentStoreTest : public PaymentFile {
protected:
    int charges() { return db().scalar(QStringLiteral("SELECT count(*) FROM \"收费资料\"")).toInt(); }
    // Occupies a receipt number with a bare charge row, as another desk's payment would, without
    // touching the balance or dates of A0001.
    void takeNumber(const QString& number) {
        db().execute(
            QStringLiteral(
                "INSERT INTO \"收费资料\" (\"收费编号\", \"有线编号\", \"实缴合计\") VALUES (?, 'X', 1)"),
            {number});
    }
    // A payment of A0001 as a window that loads him now would ask for it.
    PaymentRequest monthly(int months, const QString& no = QStringLiteral("A0001")) {
        // The account must exist, because payer() dereferences the search result unchecked. The
        // values copied from it below are what record compares with the file, so a second payment
        // needs a fresh call.
        const Payer loaded = payer(no);
        PaymentRequest r;
        r.cableNo = no;
        r.serial = loaded.serial;
        r.endShown = loaded.endDate;
        r.lateFeeShown = loaded.lateFee;
        r.balanceShown = loaded.balance;
        r.monthly = true;
        r.months = months;
        r.rent = m("20");
        r.day = kToday;
        // Fixed whatever the months: it is six months' rent 120 + late fee 3.5 + extra 10 -
        // discount 5. The balance rises by months x rent, not by this amount, so the tests of one
        // month can leave it as it is.
        r.collected = m("128.5");
        r.discount = m("5");
        r.lateFee = loaded.lateFee; // the late fee loaded, collected as shown
        r.way = QStringLiteral("现金");
        r.operatorName = QStringLiteral("管理员");
        // Gives 0000002 in a file without charges. A test that stores more than one payment sets
        // its own counter for the later ones.
        r.counter = 2;
        r.width = 7;
        return r;
    }
};

TEST(PaymentRules, PaidUpDateIsTheLastDayOfTheMonthPaidTo) {
    // The day of the old date does not carry over: 15 November plus 3 months gives 28 February,
    // and 29 February plus 12 gives the 28th of a common year. The 18 months check the carry into
    // the next year.
    const struct {
        QDate old;
        int months;
        QDate expected;
    } cases[] = {
        {QDate(2004, 3, 31), 6, QDate(2004, 9, 30)},  {QDate(2004, 11, 15), 3, QDate(2005, 2, 28)},
        {QDate(2004, 1, 31), 1, QDate(2004, 2, 29)},  {QDate(2003, 12, 1), 1, QDate(2004, 1, 31)},
        {QDate(2004, 2, 29), 12, QDate(2005, 2, 28)}, {QDate(2004, 6, 30), 18, QDate(2005, 12, 31)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(newPaidUpDate(c.old, c.months), c.expected)
            << c.old.toString().toStdString() << " + " << c.months;
    // The period opens on the first of the month after the old date's month, so 15 March and 31
    // March print the same text; the rest of a begun month is not listed as paid.
    EXPECT_EQ(periodText(QDate(2004, 3, 31), 6), QStringLiteral("(2004.04.01-2004.09.30)"));
    EXPECT_EQ(periodText(QDate(2004, 3, 15), 6), QStringLiteral("(2004.04.01-2004.09.30)"));
}

TEST(PaymentRules, MonthsAreWholeAndAtLeastOne) {
    EXPECT_EQ(parseMonths(QStringLiteral("6")), 6);
    EXPECT_EQ(parseMonths(QStringLiteral(" 12 ")), 12);
    // "2.5" and "1e2" would pass as numbers in a lenient parser; here just whole digits count,
    // with blanks around them allowed.
    for (const char* bad : {"", "0", "2.5", "-1", "abc", "6个月", "1e2"})
        EXPECT_FALSE(parseMonths(QString::fromUtf8(bad))) << bad;
}

TEST(PaymentRules, AmountsAreExactAndTheDiscountIsWorkedOutAnewEachTime) {
    AmountInputs in;
    in.rate = m("20.5");
    in.months = 3;
    in.lateFee = m("1.23");
    in.discountFormula = QStringLiteral("J*0.1");
    Amounts a = computeAmounts(in);
    // 3 x 20.5 + 1.23 = 62.73. The discount is rounded before it is subtracted, so due less
    // discount equals the amount to collect exactly.
    EXPECT_EQ(a.due, m("62.73"));
    EXPECT_EQ(a.discount, m("6.27")); // 6.273, to the fen
    EXPECT_EQ(a.collect, m("56.46"));

    // A rent kept finer than the fen by an older data file still gives whole fen to collect.
    in.rate = m("20.505");
    in.lateFee = Money();
    a = computeAmounts(in);
    // 3 x 20.505 = 61.515 rounds up to 61.52, and 61.52 - 6.15 = 55.37, so the three figures still
    // add up in whole fen.
    EXPECT_EQ(a.due, m("61.52")); // 61.515
    EXPECT_EQ(a.discount, m("6.15"));
    EXPECT_EQ(a.collect, m("55.37"));
    // Back to a rent in whole fen, so the next two amounts due are 123 and 20.5.
    in.rate = m("20.5");

    // A formula that gives nothing for the new amount leaves no earlier discount behind.
    in.discountFormula = QStringLiteral("(J>100)*5");
    in.lateFee = Money();
    in.months = 6;
    // J is the amount due, 6 x 20.5 = 123. The comparison counts as 1 when it holds, giving 1 x 5;
    // for one month J is 20.5 and it counts as 0.
    EXPECT_EQ(computeAmounts(in).discount, m("5"));
    in.months = 1;
    EXPECT_EQ(computeAmounts(in).discount, Money());
    EXPECT_EQ(computeAmounts(in).collect, m("20.5"));

    // A one-off charge leaves the late fee for the next monthly payment.
    AmountInputs once;
    once.monthly = false;
    once.rate = m("10");
    once.months = 1;
    once.lateFee = m("3.5");
    // 10 and not 13.5, although the late fee is in the input.
    EXPECT_EQ(computeAmounts(once).due, m("10"));
}

TEST(PaymentRules, SharesAreRoundedToTheFenEachOnItsOwn) {
    // The first amount over the second, times the third: 15 / 20 x 115 = 86.25.
    EXPECT_EQ(shareOf(m("15"), m("20"), m("115")), m("86.25"));
    // Rounding each share alone means shares need not add up to the whole: three thirds of 10
    // would come to 9.99.
    EXPECT_EQ(shareOf(m("1"), m("3"), m("10")), m("3.33"));
    EXPECT_EQ(shareOf(m("2"), m("3"), m("10")), m("6.67"));
    // A rent of zero has no parts to share by, so the result is zero instead of a division by
    // zero.
    EXPECT_EQ(shareOf(m("1"), Money(), m("10")), Money());
}

// The worked example: rent 20 for 6 months, late fee 3.5, extra charge 10 (迁移费), discount 5.
TEST_F(PaymentStoreTest, TheWorkedExampleToTheFen) {
    AmountInputs in;
    in.rate = m("20");
    in.months = 6;
    in.lateFee = m("3.5");
    in.extra = m("10");
    // Gives 5 whatever the amount due is, so the discount does not move with the rent or the extra
    // charge.
    in.discountFormula = QStringLiteral("J*0+5");
    const Amounts a = computeAmounts(in);
    EXPECT_EQ(a.due.toString(), QStringLiteral("133.50"));
    EXPECT_EQ(a.discount, m("5"));
    EXPECT_EQ(a.collect, m("128.5"));

    // The request already carries the 128.5 and 5 worked out above; record takes the amounts from
    // it rather than from the formula.
    PaymentRequest req = monthly(6);
    req.extra = m("10");
    req.extraName = QStringLiteral("迁移费");
    const PaymentResult r = PaymentStore(db()).record(req);
    ASSERT_EQ(r.status, PaymentStatus::Stored);
    EXPECT_EQ(r.receiptNo, QStringLiteral("0000002"));
    QSqlQuery row = db().exec(QStringLiteral("SELECT * FROM \"收费资料\""));
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(QStringLiteral("收费编号")).toString(), QStringLiteral("0000002"));
    EXPECT_EQ(row.value(QStringLiteral("有线编号")).toString(), QStringLiteral("A0001"));
    EXPECT_EQ(Money::fromSql(row.value(QStringLiteral("实缴合计"))), m("128.5"));
    EXPECT_EQ(Money::fromSql(row.value(QStringLiteral("优惠金额"))), m("5"));
    EXPECT_EQ(tv::Db::readDate(row.value(QStringLiteral("收费日期"))), kToday);
    EXPECT_EQ(row.value(QStringLiteral("收费方式")).toString(), QStringLiteral("现金"));
    EXPECT_EQ(row.value(QStringLiteral("操作员")).toString(), QStringLiteral("管理员"));
    // Rent, late fee and extra charge share one charge row; a second row would count the payment
    // twice.
    EXPECT_FALSE(row.next());

    const Payer p = payer(QStringLiteral("A0001"));
    EXPECT_EQ(p.balance, m("100")); // -20 + 6 x 20
    // The late fee was collected with the rent, so the account no longer owes it. It does not go
    // through the balance, which rises by the rent alone.
    EXPECT_EQ(p.lateFee, Money());
    EXPECT_EQ(p.endDate, QDate(2004, 8, 31));
    // What the receipt prints comes back from the file.
    EXPECT_EQ(r.payer.balance, m("100"));
    EXPECT_EQ(r.payer.endDate, QDate(2004, 8, 31));
    EXPECT_EQ(r.collected, m("128.5"));
    EXPECT_EQ(r.discount, m("5"));
    EXPECT_EQ(r.months, 6);
    // The date before the payment. The payer in the result already holds the new one, so the
    // receipt needs this to know where the paid period starts.
    EXPECT_EQ(r.paidFrom, QDate(2004, 2, 29));
    EXPECT_EQ(r.lateFeePaid, m("3.5"));
    EXPECT_EQ(r.extraPaid, m("10"));
    EXPECT_EQ(r.extraName, QStringLiteral("迁移费"));

    ReceiptInputs ri;
    ri.serial = r.payer.serial;
    ri.receiptNo = r.receiptNo;
    ri.address = r.payer.address;
    ri.levelName = r.payer.level;
    ri.operatorName = QStringLiteral("管理员");
    ri.level = *PaymentStore(db()).level(QStringLiteral("居民"));
    ri.oldEnd = r.paidFrom;
    ri.months = r.months;
    ri.lateFee = r.lateFeePaid;
    ri.extraName = r.extraName;
    ri.extra = r.extraPaid;
    // The amount due is rebuilt from what was stored: 128.5 + 5 = 133.5.
    ri.amounts = Amounts{r.collected + r.discount, r.discount, r.collected};
    QStringList v;
    for (const QVariant& x : receiptValues(ri))
        v << x.toString();
    // Late fee and extra are printed in full and the rest, 128.5 - 3.5 - 10 = 115, is split by the
    // level's 15 and 5 of 20 into 86.25 and 28.75. The four charges add up to the 128.50
    // collected; the discount line is already contained in the shares and is not taken off again.
    const QStringList expected{QStringLiteral("YA0001"),
                               QStringLiteral("0000002"),
                               QStringLiteral("解放路1号"),
                               QStringLiteral("居民"),
                               QStringLiteral("壹佰贰拾捌元伍角整"),
                               QStringLiteral("128.50"),
                               QString(),
                               QStringLiteral("管理员"),
                               QStringLiteral("收视费(2004.03.01-2004.08.31)"),
                               QStringLiteral("86.25"),
                               QStringLiteral("滞纳金"),
                               QStringLiteral("3.50"),
                               QStringLiteral("信息费(2004.03.01-2004.08.31)"),
                               QStringLiteral("28.75"),
                               QStringLiteral("优惠金额"),
                               QStringLiteral("5"),
                               QStringLiteral("迁移费"),
                               QStringLiteral("10.00")};
    EXPECT_EQ(v, expected);
}

TEST_F(PaymentStoreTest, ManyPaymentsOfAnOddRentNeverDrift) {
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"当前余额\" = 0, \"滞纳金\" = 0"));
    PaymentStore s(db());
    // The request is built anew each round, since the payment before it moved the balance and the
    // paid-up date and a stale one would be refused.
    for (int i = 0; i < 30; ++i) {
        PaymentRequest r = monthly(1);
        r.rent = m("18.35");
        r.counter = 100 + i;
        ASSERT_EQ(s.record(r).status, PaymentStatus::Stored);
    }
    // 30 x 18.35 exactly; a sum kept in binary floating point could miss it by a fraction.
    EXPECT_EQ(payer(QStringLiteral("A0001")).balance, m("550.5"));
}

// The window loaded A0001; before the press the file changed under it. Nothing is stored, for
// monthly rent and for a one-off charge alike, and the subscriber is left as the file holds him.
TEST_F(PaymentStoreTest, APaymentOverASubscriberChangedSinceTheLoadStoresNothing) {
    // The first case alters the date, the balance and the late fee together and still expects
    // EndDateChanged, so the date is compared before the other two.
    const struct {
        const char* what;
        const char* change;
        PaymentStatus status;
    } cases[] = {
        {"another desk paid", "UPDATE \"用户资料\" SET \"终止日期\" = '2004-04-30', \"当前余额\" = 20, \"滞纳金\" = 0",
         PaymentStatus::EndDateChanged},
        {"the daily run added a late fee", "UPDATE \"用户资料\" SET \"滞纳金\" = 4.1", PaymentStatus::LateFeeChanged},
        {"the monthly run deducted", "UPDATE \"用户资料\" SET \"当前余额\" = -40", PaymentStatus::BalanceChanged},
        {"deleted, the number given to another account",
         "UPDATE \"用户资料\" SET \"用户流水号\" = 'Y040320000009', \"名称\" = '李四'", PaymentStatus::NumberReissued},
        {"deleted", "DELETE FROM \"用户资料\"", PaymentStatus::SubscriberGone},
    };
    for (const auto& c : cases) {
        for (bool isMonthly : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (isMonthly ? ", monthly" : ", one-off"));
            // Puts the account back as first loaded, so the change of the round before cannot
            // cause this round's refusal.
            db().execute(QStringLiteral("DELETE FROM \"用户资料\""));
            account(QStringLiteral("A0001"), QStringLiteral("张三"), QStringLiteral("解放路1号"), m("-20"), m("3.5"),
                    QDate(2004, 2, 29));
            // Built before the change is applied, so it holds what the window showed and not what
            // the file now says.
            PaymentRequest r = monthly(6);
            r.monthly = isMonthly;
            db().execute(QString::fromUtf8(c.change));
            // Read after the change and before record: the account must keep the other desk's
            // values, not return to those first loaded.
            const std::optional<Payer> before = PaymentStore(db()).byCableNo(QStringLiteral("A0001"));
            const PaymentResult res = PaymentStore(db()).record(r);
            EXPECT_EQ(res.status, c.status);
            EXPECT_TRUE(res.receiptNo.isEmpty());
            EXPECT_EQ(charges(), 0);
            const std::optional<Payer> after = PaymentStore(db()).byCableNo(QStringLiteral("A0001"));
            // Only a deleted subscriber is gone; every other is left as the file holds him.
            const bool gone = c.status == PaymentStatus::SubscriberGone;
            ASSERT_EQ(before.has_value(), !gone);
            ASSERT_EQ(after.has_value(), !gone);
            if (gone)
                continue;
            EXPECT_EQ(after->balance, before->balance);
            EXPECT_EQ(after->lateFee, before->lateFee);
            EXPECT_EQ(after->endDate, before->endDate);
            // The refusal names who holds the number now.
            EXPECT_EQ(res.payer.serial, after->serial);
        }
    }
}

TEST_F(PaymentStoreTest, AHandSetPaidUpDateIsStoredAndAnEmptyOneCountsFromToday) {
    PaymentRequest r = monthly(2);
    // Wins over the two months, which would have reached 30 April.
    r.handEnd = QDate(2004, 12, 31);
    PaymentStore(db()).record(r);
    EXPECT_EQ(payer(QStringLiteral("A0001")).endDate, QDate(2004, 12, 31));

    account(QStringLiteral("A0002"), QStringLiteral("李四"), QStringLiteral("人民路2号"), Money(), Money(),
            QDate());
    // An account without a paid-up date must still match on the check for changes: the empty date
    // shown agrees with the empty one in the file.
    PaymentRequest e = monthly(2, QStringLiteral("A0002"));
    e.counter = 50;
    PaymentStore(db()).record(e);
    // Counted from the set clock's 20 March: two months on, to the last day of May.
    EXPECT_EQ(payer(QStringLiteral("A0002")).endDate, QDate(2004, 5, 31));
}

TEST_F(PaymentStoreTest, AOneOffChargeLeavesTheSubscriberAsHeIs) {
    // Still carries a month, the rent and the late fee; clearing the monthly flag alone must keep
    // them off the account.
    PaymentRequest r = monthly(1);
    r.monthly = false;
    r.collected = m("10");
    r.discount = Money();
    PaymentStore(db()).record(r);
    const Payer p = payer(QStringLiteral("A0001"));
    EXPECT_EQ(p.balance, m("-20"));
    EXPECT_EQ(p.lateFee, m("3.5"));
    EXPECT_EQ(p.endDate, QDate(2004, 2, 29));
    EXPECT_EQ(charges(), 1);
}

TEST_F(PaymentStoreTest, AFailureAfterTheChargeRowLeavesNeitherTheRowNorTheBalance) {
    PaymentStore s(db());
    // Runs inside record once the charge row is written and before the payment is complete.
    // Throwing here forces the undoing of a row that was really inserted.
    s.stepHook = [](const QString& step) {
        if (step == QStringLiteral("row"))
            throw tv::AppError(tv::ErrNo::Generic, QStringLiteral("磁盘已满"));
    };
    EXPECT_THROW(s.record(monthly(6)), tv::AppError);
    EXPECT_EQ(charges(), 0);
    const Payer p = payer(QStringLiteral("A0001"));
    EXPECT_EQ(p.balance, m("-20"));
    EXPECT_EQ(p.lateFee, m("3.5"));
    EXPECT_EQ(p.endDate, QDate(2004, 2, 29));
}

// Whatever reaches the store, a payment below 0 or finer than the fen is not stored.
TEST_F(PaymentStoreTest, ANegativeOrSubFenPaymentStoresNothing) {
    // Each case spoils one of the two amounts, by sign or by a fraction of a fen, and keeps the
    // other valid, so both need their own check.
    const struct {
        const char* collected;
        const char* discount;
    } cases[] = {{"-5", "0"}, {"128.5", "-5"}, {"0.005", "0"}, {"128.5", "4.999"}};
    for (const auto& c : cases) {
        PaymentRequest r = monthly(6);
        r.collected = m(c.collected);
        r.discount = m(c.discount);
        EXPECT_THROW(PaymentStore(db()).record(r), tv::AppError) << c.collected << " " << c.discount;
    }
    EXPECT_EQ(charges(), 0);
    const Payer p = payer(QStringLiteral("A0001"));
    EXPECT_EQ(p.balance, m("-20"));
    EXPECT_EQ(p.lateFee, m("3.5"));
}

TEST_F(PaymentStoreTest, ALaggingCounterContinuesFromTheFirstNumberNotTaken) {
    // Another desk has used 2 to 40, and 42.
    {
        tv::Transaction tx(db());
        // Leaves 41 as a gap below 42. One transaction holds the whole batch of inserts.
        for (int n = 2; n <= 40; ++n)
            takeNumber(tv::paddedNumber(n, 7));
        takeNumber(QStringLiteral("0000042"));
        tx.commit();
    }
    PaymentStore s(db());
    int inserts = 0;
    s.stepHook = [&](const QString& step) { inserts += step == QStringLiteral("row"); };
    const PaymentResult r = s.record(monthly(6));
    // The request asked for 2. The gap at 41 is used, where one past the highest number would have
    // given 43.
    EXPECT_EQ(r.receiptNo, QStringLiteral("0000041"));
    EXPECT_EQ(r.counter, 41);
    // Tells the caller that the number used is not the one asked for, so its own counter has to
    // move on.
    EXPECT_TRUE(r.advanced);
    EXPECT_EQ(payer(QStringLiteral("A0001")).balance, m("100"));

    PaymentRequest next = monthly(1);
    // 42 is taken, so this payment steps over a single number.
    next.counter = 42;
    EXPECT_EQ(s.record(next).receiptNo, QStringLiteral("0000043"));

    // Takes the last number used, while reading gives the next one. Past 9999999 the number grows
    // to eight digits: the width pads short numbers and does not cut long ones.
    saveReceiptCounter(9999999, 7);
    const ReceiptCounter c = readReceiptCounter();
    EXPECT_EQ(c.next, 10000000);
    EXPECT_EQ(tv::paddedNumber(c.next, c.width), QStringLiteral("10000000"));
}

TEST_F(PaymentStoreTest, AnotherDuplicateThanTheReceiptNumberIsAFailure) {
    // One charge per subscriber and day, so a second payment on the set date breaks this index and
    // not the one on receipt numbers.
    db().execute(QStringLiteral(
        "CREATE UNIQUE INDEX \"ix_test_once_a_day\" ON \"收费资料\" (\"有线编号\", \"收费日期\")"));
    PaymentStore s(db());
    s.record(monthly(1));
    PaymentRequest again = monthly(1);
    // A free number, which leaves the added index as the only possible duplicate.
    again.counter = 3;
    try {
        s.record(again);
        ADD_FAILURE() << "stored twice";
    } catch (const tv::AppError& e) {
        // The store must pass this on instead of trying the next receipt number, since no other
        // number would make the row fit.
        EXPECT_EQ(e.number(), tv::ErrNo::DuplicateKey);
    }
    EXPECT_EQ(charges(), 1);
}

TEST_F(PaymentStoreTest, TheSearchesFindExactlyAndLiterally) {
    account(QStringLiteral("A0002"), QStringLiteral("李四"), QStringLiteral("人民路2号"), Money(), Money(),
            QDate(), QStringLiteral("100%公司"));
    account(QStringLiteral("A0003"), QStringLiteral("王五"), QStringLiteral("人民路3号"), Money(), Money(),
            QDate(), QStringLiteral("1000公司"));
    PaymentStore s(db());
    EXPECT_TRUE(s.byCableNo(QStringLiteral("A0002")));
    // Account numbers are matched with regard to case.
    EXPECT_FALSE(s.byCableNo(QStringLiteral("a0002")));
    EXPECT_EQ(s.bySerial(QStringLiteral("YA0003"))->cableNo, QStringLiteral("A0003"));
    // Read as a wildcard, the percent sign would also find 1000公司; taken literally it finds one
    // row.
    const PayerSearch unit = s.containing(QStringLiteral("单位"), QStringLiteral("100%"), 100);
    ASSERT_EQ(unit.rows.size(), 1);
    EXPECT_EQ(unit.rows[0].cableNo, QStringLiteral("A0002"));
    // Two addresses match but the limit is 1: one row comes back, and capped says there were more.
    const PayerSearch road = s.containing(QStringLiteral("地址"), QStringLiteral("人民路"), 1);
    EXPECT_EQ(road.rows.size(), 1);
    EXPECT_TRUE(road.capped);
    // A quote in the search text is plain text to look for; it must not end the string in the SQL
    // and raise an error.
    EXPECT_TRUE(s.containing(QStringLiteral("名称"), QStringLiteral("'"), 100).rows.isEmpty());
}

} // namespace
