// One payment worked out without the window: the amounts from what the boxes hold, the refusals,
// the typed discount and cash, the press that may not store twice, the payment handed to the
// store and the receipt of what it stored, on a small desktop data file with a set clock.

#include "PaymentSheet.h"

#include "AppError.h"
#include "PaymentFile.h"

#include <gtest/gtest.h>

namespace {

using tv::Money;
using namespace tv::dunsel;
using namespace paymenttest;
using Box = PaymentSheet::Box;

class PaymentSheetTest : public PaymentFile {
protected:
    void SetUp() override {
        PaymentFile::SetUp();
        account(QStringLiteral("A0002"), QStringLiteral("李四"), QStringLiteral("解放路2号"), Money(), Money(),
                QDate(2004, 3, 31));
    }
    // The sheet with this subscriber loaded and his level read, as the window loads him.
    void load(const char* no) {
        PaymentStore store(db());
        sheet.load(payer(QString::fromUtf8(no)), kToday);
        ASSERT_TRUE(sheet.readLevel(store));
        sheet.chooseMonthly();
    }
    // The boxes as a load fills them: the late fee loaded, six months.
    static PaymentBoxes monthly(const char* months = "6", const char* lateFee = "3.50") {
        PaymentBoxes b;
        b.months = QString::fromUtf8(months);
        b.lateFee = QString::fromUtf8(lateFee);
        b.way = QStringLiteral("现金");
        return b;
    }

    PaymentSheet sheet;
};

TEST_F(PaymentSheetTest, TheAmountsFollowTheBoxesAndAOneOffChargeLeavesTheLateFeeAlone) {
    load("A0001");
    PaymentBoxes b = monthly();
    b.extra = QStringLiteral("10");
    PaymentSheet::Shown s = sheet.workOut(b, true);
    EXPECT_TRUE(s.ok);
    EXPECT_TRUE(s.any);
    EXPECT_EQ(s.due, QStringLiteral("133.5"));
    EXPECT_EQ(s.discount, QStringLiteral("5"));
    EXPECT_EQ(s.collect, QStringLiteral("128.5"));
    EXPECT_EQ(s.cash, QStringLiteral("128.50"));
    EXPECT_EQ(sheet.confirmation(b), QStringLiteral("133.5 实收金额：128.5 交费后余额：100"));
    EXPECT_EQ(sheet.endAfter(b.months), QDate(2004, 8, 31));

    // A one-off charge of 10: the late fee waits for the rent, even when its box holds no amount.
    EXPECT_EQ(sheet.chooseOneOff(m("10")), QStringLiteral("10"));
    b.monthly = false;
    b.extra.clear();
    b.lateFee = QStringLiteral("2o");
    s = sheet.workOut(b, true);
    EXPECT_TRUE(s.ok);
    EXPECT_EQ(s.due, QStringLiteral("10.0"));
    EXPECT_EQ(s.discount, QStringLiteral("5"));
    EXPECT_EQ(s.collect, QStringLiteral("5"));
    EXPECT_EQ(sheet.confirmation(b), QStringLiteral("10.0 实收金额：5 交费后余额：-20"));

    // Nothing due: no discount, the boxes are cleared, and nothing may be taken.
    sheet.chooseOneOff(Money());
    s = sheet.workOut(b, true);
    EXPECT_TRUE(s.ok);
    EXPECT_FALSE(s.any);
    EXPECT_EQ(s.discount, QString());
    EXPECT_TRUE(s.collect.isEmpty());

    // Nobody loaded: no amounts, whatever the boxes hold.
    sheet.clear();
    EXPECT_FALSE(sheet.workOut(monthly(), true).ok);
    EXPECT_EQ(sheet.amounts().due, Money());
    EXPECT_EQ(sheet.chooseMonthly(), QString());
}

// The first box that refuses its text is the one the clerk is sent back to; the months come
// before any money box. No amounts then: the cash box and the discount are cleared, except a
// discount being typed, which stays to be mended.
TEST_F(PaymentSheetTest, ARefusedBoxIsNamedAndTheAmountsWaitUntilItIsMended) {
    load("A0002");
    const struct {
        const char *months, *lateFee, *extra, *discount;
        Box box;
        const char* text;
    } cases[] = {
        {"2.5", "2o", "", "1", Box::Months, "交费月数必须是大于或等于1的整数，请重新输入!"},
        {"6", "2o", "-3", "1", Box::LateFee, "滞纳金不是有效的金额，请重新输入!"},
        {"6", "0", "-3", "1", Box::Extra, "增加收费不能是负数，请重新输入!"},
        {"6", "0", "", "1.005", Box::Discount, "优惠金额只能精确到分(小数点后最多两位)!"},
    };
    for (const auto& c : cases) {
        // The discount was typed for 120, the amount due of six months.
        sheet.workOut(monthly("6", "0"), false);
        sheet.discountTyped(QStringLiteral("1"));
        PaymentBoxes b = monthly(c.months, c.lateFee);
        b.extra = QString::fromUtf8(c.extra);
        b.discount = QString::fromUtf8(c.discount);
        const PaymentSheet::Shown s = sheet.workOut(b, false);
        EXPECT_FALSE(s.ok) << c.text;
        EXPECT_EQ(s.cash, QString()) << c.text;
        EXPECT_EQ(s.discount, c.box == Box::Discount ? std::nullopt : std::optional(QString())) << c.text;
        EXPECT_EQ(sheet.amounts().collect, Money()) << c.text;
        const std::optional<PaymentSheet::Refusal> why = sheet.whyNoAmounts(b);
        ASSERT_TRUE(why) << c.text;
        EXPECT_EQ(why->box, c.box) << c.text;
        EXPECT_EQ(why->text, QString::fromUtf8(c.text));
    }
    sheet.workOut(monthly("6", "0"), false);
    EXPECT_FALSE(sheet.whyNoAmounts(monthly("6", "0")));
}

TEST_F(PaymentSheetTest, ATypedDiscountStandsWhileTheAmountDueItWasTypedForStands) {
    load("A0002");
    PaymentBoxes b = monthly("6", "0");
    EXPECT_EQ(sheet.workOut(b, false).discount, QStringLiteral("5")); // the formula's
    b.discount = QStringLiteral("8");
    sheet.discountTyped(b.discount);
    PaymentSheet::Shown s = sheet.workOut(b, false);
    EXPECT_EQ(s.discount, std::nullopt); // the box keeps what the clerk typed
    EXPECT_EQ(s.collect, QStringLiteral("112"));
    // A late fee typed meanwhile changes what is due: the formula's discount again, for good.
    b.lateFee = QStringLiteral("1");
    EXPECT_EQ(sheet.workOut(b, false).discount, QStringLiteral("5"));
    b.lateFee = QStringLiteral("0");
    s = sheet.workOut(b, false);
    EXPECT_EQ(s.discount, QStringLiteral("5"));
    EXPECT_EQ(s.collect, QStringLiteral("115"));

    // Where the settings work the discount out, a typed one never stands.
    b.discount = QStringLiteral("8");
    sheet.discountTyped(b.discount);
    EXPECT_EQ(sheet.workOut(b, true).collect, QStringLiteral("115"));
    // Nor for another subscriber.
    sheet.workOut(b, false);
    sheet.discountTyped(b.discount);
    load("A0002");
    EXPECT_EQ(sheet.workOut(b, false).collect, QStringLiteral("115"));
}

TEST_F(PaymentSheetTest, TheCashTypedStaysWhileTheAmountToCollectStays) {
    load("A0002");
    PaymentBoxes b = monthly("6", "0");
    EXPECT_EQ(sheet.workOut(b, true).cash, QStringLiteral("115.00"));
    sheet.cashTyped();
    EXPECT_EQ(sheet.workOut(b, true).cash, std::nullopt);
    b.months = QStringLiteral("3");
    EXPECT_EQ(sheet.workOut(b, true).cash, QStringLiteral("55.00"));
    sheet.cashTyped();
    b.months = QStringLiteral("x");
    EXPECT_EQ(sheet.workOut(b, true).cash, QString()); // no amounts: cleared, and forgotten
    b.months = QStringLiteral("3");
    EXPECT_EQ(sheet.workOut(b, true).cash, QStringLiteral("55.00"));
    // Once the payment is taken the next amount presets it again.
    sheet.cashTyped();
    sheet.forgetTypedCash();
    EXPECT_EQ(sheet.workOut(b, true).cash, QStringLiteral("55.00"));
}

// The payment is the subscriber loaded with the amounts worked out, whatever the boxes show of
// him; the receipt of a stored payment carries what the store kept; the same payment is not
// taken twice until the clerk searches anew or changes it.
TEST_F(PaymentSheetTest, ThePaymentIsTheSubscriberLoadedAndItsReceiptWhatWasStored) {
    load("A0001");
    sheet.readCounter();
    PaymentBoxes b = monthly();
    b.serial = QStringLiteral("typed over");
    b.address = QStringLiteral("typed over");
    b.end = QDate(2004, 8, 31);
    sheet.workOut(b, true);
    PaymentRequest req = sheet.request(b, QStringLiteral("管理员"), kToday);
    EXPECT_EQ(req.cableNo, QStringLiteral("A0001"));
    EXPECT_EQ(req.serial, QStringLiteral("YA0001"));
    EXPECT_EQ(req.balanceShown, m("-20"));
    EXPECT_EQ(req.lateFeeShown, m("3.5"));
    EXPECT_EQ(req.endShown, QDate(2004, 2, 29));
    EXPECT_EQ(req.months, 6);
    EXPECT_EQ(req.rent, m("20"));
    EXPECT_FALSE(req.handEnd.isValid()); // the date the months reach
    EXPECT_EQ(req.collected, m("118.5"));
    EXPECT_EQ(req.discount, m("5"));
    b.end = QDate(2004, 9, 15);
    EXPECT_EQ(sheet.request(b, QString(), kToday).handEnd, QDate(2004, 9, 15));
    b.end = QDate(2004, 8, 31);
    EXPECT_EQ(sheet.shownReceipt(b, QString()).serial, QStringLiteral("typed over"));

    PaymentStore store(db());
    const PaymentResult r = store.record(req);
    ASSERT_EQ(r.status, PaymentStatus::Stored);
    EXPECT_TRUE(sheet.stored(b, r, QStringLiteral("管理员"), kToday)); // monthly rent keeps the counter
    const ReceiptInputs& printed = sheet.storedReceipt();
    EXPECT_EQ(printed.serial, QStringLiteral("YA0001"));
    EXPECT_EQ(printed.address, QStringLiteral("解放路1号"));
    EXPECT_EQ(printed.receiptNo, r.receiptNo);
    EXPECT_EQ(printed.months, 6);
    EXPECT_EQ(printed.oldEnd, QDate(2004, 2, 29));
    EXPECT_EQ(printed.lateFee, m("3.5"));
    EXPECT_EQ(printed.amounts.collect, m("118.5"));
    EXPECT_EQ(printed.amounts.due, m("123.5"));
    // Held as stored: the next payment counts from the new paid-up date under the next number.
    EXPECT_EQ(sheet.loaded()->balance, m("100"));
    EXPECT_EQ(sheet.oldEnd(), QDate(2004, 8, 31));
    EXPECT_EQ(sheet.receiptNo(), QStringLiteral("0000003"));

    EXPECT_TRUE(sheet.rearmNeeded());
    load("A0001"); // the same subscriber searched again
    EXPECT_TRUE(sheet.rearmNeeded());
    sheet.mayTakeAgain(); // an amount changed
    EXPECT_FALSE(sheet.rearmNeeded());
    EXPECT_TRUE(sheet.stored(b, r, QString(), kToday));
    load("A0002");
    EXPECT_FALSE(sheet.rearmNeeded());
}

TEST_F(PaymentSheetTest, AOneOffChargeKeepsItsNumberForTheNextUnlessNumbersWereTaken) {
    load("A0002");
    PaymentBoxes b = monthly("1", "0");
    b.monthly = false;
    sheet.chooseOneOff(m("10"));
    sheet.workOut(b, true);
    EXPECT_EQ(sheet.request(b, QString(), kToday).months, 1);
    EXPECT_FALSE(sheet.request(b, QString(), kToday).handEnd.isValid());
    PaymentResult r;
    r.receiptNo = QStringLiteral("0000005");
    r.counter = 5;
    r.collected = m("10");
    r.payer = *sheet.loaded();
    EXPECT_FALSE(sheet.stored(b, r, QString(), kToday));
    EXPECT_EQ(sheet.receiptNo(), QStringLiteral("0000005"));
    // Shown was 10 less the formula's 5; the store kept 10 without a discount, and that is printed.
    EXPECT_EQ(sheet.amounts().collect, m("5"));
    EXPECT_EQ(sheet.storedReceipt().amounts.collect, m("10"));
    EXPECT_EQ(sheet.storedReceipt().amounts.discount, Money());
    EXPECT_EQ(sheet.storedReceipt().amounts.due, m("10"));
    EXPECT_FALSE(sheet.storedReceipt().monthly);
    EXPECT_EQ(sheet.oldEnd(), QDate(2004, 3, 31));
    r.advanced = true;
    EXPECT_TRUE(sheet.stored(b, r, QString(), kToday));
}

TEST_F(PaymentSheetTest, EachRefusalSaysWhatChangedAndTheReloadFindsTheAccountLoaded) {
    load("A0001");
    PaymentResult r;
    r.payer.name = QStringLiteral("赵六");
    r.payer.serial = QStringLiteral("Y9");
    const struct {
        PaymentStatus status;
        const char* text;
    } cases[] = {
        {PaymentStatus::SubscriberGone, "没有找到'A0001'，收费没有保存!"},
        {PaymentStatus::NumberReissued, "有线编号'A0001'已不属于用户'张三'(YA0001)，现属于'赵六'(Y9)，收费没有保存!"},
        {PaymentStatus::EndDateChanged, "已有另外的用户更改了'A0001'的终止日期! "},
        {PaymentStatus::LateFeeChanged, "已有另外的用户更改了'A0001'的滞纳金! "},
        {PaymentStatus::BalanceChanged, "已有另外的用户更改了'A0001'的当前余额! "},
    };
    for (const auto& c : cases) {
        r.status = c.status;
        EXPECT_EQ(sheet.refusal(r), QString::fromUtf8(c.text));
    }

    // His number went to a new account and he to another number: he is shown under that one.
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"有线编号\" = 'A0009' WHERE \"有线编号\" = 'A0001'"));
    account(QStringLiteral("A0010"), QStringLiteral("赵六"), QStringLiteral("解放路9号"), Money(), Money(),
            QDate(2004, 3, 31));
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"有线编号\" = 'A0001' WHERE \"有线编号\" = 'A0010'"));
    PaymentStore store(db());
    r.status = PaymentStatus::NumberReissued;
    EXPECT_EQ(sheet.reloaded(store, r)->cableNo, QStringLiteral("A0009"));
    r.status = PaymentStatus::BalanceChanged;
    EXPECT_EQ(sheet.reloaded(store, r)->name, QStringLiteral("赵六"));
    db().execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"有线编号\" = 'A0001'"));
    EXPECT_FALSE(sheet.reloaded(store, r));
}

TEST_F(PaymentSheetTest, TheAmountDueIsShownWithOneDecimalAndTheFenWhenThereAreAny) {
    const struct {
        const char *amount, *shown;
    } cases[] = {{"133.5", "133.5"}, {"120", "120.0"}, {"20.25", "20.25"}, {"0.05", "0.05"},
                 {"-30", "-30.0"},   {"-0.5", "-0.5"},  {"0", "0.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(dueText(m(c.amount)), QString::fromUtf8(c.shown)) << c.amount;
}

// A one-off charge with an extra charge beside it: the row takes both, and the receipt prints
// each under its own name; an extra charge without a type is neither stored nor printed.
TEST_F(PaymentSheetTest, AnExtraChargeIsStoredWithThePaymentAndPrintedUnderItsType) {
    load("A0002");
    sheet.readCounter();
    PaymentBoxes b = monthly("1", "0");
    b.monthly = false;
    b.chargeType = QStringLiteral("迁移费");
    b.extra = QStringLiteral("5");
    sheet.chooseOneOff(m("10"));
    EXPECT_EQ(PaymentSheet::unnamedExtra(b)->text, kExtraUnnamed);
    EXPECT_EQ(PaymentSheet::unnamedExtra(b)->box, Box::ExtraType);
    sheet.workOut(b, true);
    PaymentStore store(db());
    EXPECT_THROW(store.record(sheet.request(b, QString(), kToday)), tv::AppError);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"收费资料\"")).toInt(), 0);

    b.extraName = QStringLiteral("材料费");
    EXPECT_FALSE(PaymentSheet::unnamedExtra(b));
    const PaymentSheet::Shown s = sheet.workOut(b, true);
    EXPECT_EQ(s.due, QStringLiteral("15.0"));
    EXPECT_EQ(s.collect, QStringLiteral("10"));
    const PaymentResult r = store.record(sheet.request(b, QString(), kToday));
    ASSERT_EQ(r.status, PaymentStatus::Stored);
    EXPECT_EQ(r.collected, m("10"));
    EXPECT_EQ(r.extraPaid, m("5"));
    EXPECT_EQ(r.lateFeePaid, Money());
    sheet.stored(b, r, QString(), kToday);
    const QVariantList v = receiptValues(sheet.storedReceipt());
    EXPECT_EQ(v.mid(8), (QVariantList{QStringLiteral("迁移费"), QStringLiteral("5"), QStringLiteral("优惠金额"),
                                      QStringLiteral("5"), QStringLiteral("材料费"), QStringLiteral("5.00")}));
}

} // namespace
