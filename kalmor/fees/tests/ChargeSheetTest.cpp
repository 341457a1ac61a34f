// The payment window's rules without the window: which spans may be charged, what a refusal of
// the store says and whether he is shown again, the amounts of boxes that hold no amount, the
// receipt counter and the receipt of a stored charge.

#include "ChargeSheet.h"
#include "Receipt.h"
#include "Settings.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tv;
using namespace tv::kalmor;

namespace {

ChargeSheet sheetFor(const QDate& endDate, bool withHistory)
{
    ChargeSheet s;
    Subscriber sub;
    sub.huHao = QStringLiteral("000007");
    sub.endDate = endDate;
    sub.mainSets = QStringLiteral("1");
    sub.extSets = QStringLiteral("2");
    s.loaded = sub;
    if (withHistory)
        s.history << ChargeRow{};
    s.rates = Rates{Money::fromText(QStringLiteral("20")), Money::fromText(QStringLiteral("5"))};
    return s;
}

} // namespace

TEST(ChargeSheet, SpansThatMayAndMayNotBeCharged)
{
    const QDate end(2003, 12, 31);
    const QString noMonths = QStringLiteral("缴费月数必须大于0，请重新选择缴费起止日期!");
    const QString notLater = QStringLiteral("新的终止日期早于用户原来的终止日期(2003-12-31)，不能收费!");
    const struct {
        const char* what;
        QDate endDate;
        bool history, opening;
        QDate start, newEnd;
        QString refusal;
    } cases[] = {
        {"twelve months on", end, true, false, QDate(2004, 1, 1), QDate(2004, 12, 31), QString()},
        {"a span ending before it starts", end, true, false, QDate(2004, 6, 1), QDate(2004, 1, 31), noMonths},
        {"up to the end date already paid", end, true, false, QDate(2003, 12, 1), end, notLater},
        {"ending before the end date paid", end, true, false, QDate(2003, 1, 1), QDate(2003, 6, 30), notLater},
        // A new account's first charge may end at its own end date: the opening fees alone.
        {"an opening charge up to its own end date", end, false, true, QDate(2004, 1, 1), end, QString()},
        {"an opening charge of an account charged before", end, true, true, QDate(2004, 1, 1), end, noMonths},
        {"his end date unknown", QDate(), true, false, QDate(2004, 1, 1), QDate(2004, 3, 31), QString()},
    };
    for (const auto& c : cases) {
        const ChargeSheet s = sheetFor(c.endDate, c.history);
        EXPECT_EQ(s.spanRefusal(c.start, c.newEnd, c.opening), c.refusal) << c.what;
    }
}

TEST(ChargeSheet, ARefusalSaysWhyAndShowsHimAsHeNowIs)
{
    const ChargeSheet s = sheetFor(QDate(2003, 12, 31), true);
    ChargeRequest req;
    req.huHao = QStringLiteral("000007");
    using Then = ChargeSheet::Refusal::Then;
    const struct {
        ChargeStatus status;
        QDate storedEnd;
        QString text;
        bool critical;
        Then then;
    } cases[] = {
        {ChargeStatus::EndDateChanged, QDate(), QStringLiteral("已有另外的用户更改了'000007'的终止日期! "), false, Then::Reload},
        // Charged meanwhile by a batch or another desk: the stored end date is not his shown one.
        {ChargeStatus::NotLater, QDate(2004, 12, 31), QStringLiteral("新的终止日期早于用户原来的终止日期(2004-12-31)，不能收费!"),
         false, Then::Reload},
        {ChargeStatus::NotLater, QDate(2003, 12, 31), QStringLiteral("新的终止日期早于用户原来的终止日期(2003-12-31)，不能收费!"),
         false, Then::Nothing},
        {ChargeStatus::SubscriberGone, QDate(), QStringLiteral("没有找到'000007'"), true, Then::Clear},
    };
    for (const auto& c : cases) {
        ChargeResult res;
        res.status = c.status;
        res.storedEnd = c.storedEnd;
        const ChargeSheet::Refusal r = s.refusal(req, res);
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.critical, c.critical) << r.text.toStdString();
        EXPECT_EQ(r.then, c.then) << r.text.toStdString();
    }
}

TEST(ChargeSheet, ABoxHoldingNoAmountCountsAsNothingUntilTheChargeRefusesIt)
{
    const ChargeSheet s = sheetFor(QDate(2003, 12, 31), true);
    // 1 main set at 20 and 2 extensions at 5 for 12 months: 240 + 120, less the discount, plus
    // the late fee and the business fee.
    const Amounts typed = s.amounts({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12"), QStringLiteral("10"),
                                     QStringLiteral("3.5"), QStringLiteral("100")});
    EXPECT_EQ(typed.due, Money::fromText(QStringLiteral("453.5")));
    const Amounts wrong = s.amounts({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12"), QStringLiteral("ten"),
                                     QStringLiteral("-3"), QString()});
    EXPECT_EQ(wrong.discount, Money());
    EXPECT_EQ(wrong.lateFee, Money());
    EXPECT_EQ(wrong.due, Money::fromText(QStringLiteral("360")));
}

TEST(ChargeSheet, TheReceiptNamesTheSubscriberAsLoadedNotWhatWasTypedOverHim)
{
    ChargeSheet s = sheetFor(QDate(2003, 12, 31), true);
    s.loaded->name = QStringLiteral("张三");
    s.loaded->address = QStringLiteral("东街1号");
    const ReceiptInput in = s.shownReceipt({.receiptNo = QStringLiteral("2004010500042"), .name = QStringLiteral("李四"),
                                            .huHao = QStringLiteral("000008"), .total = QStringLiteral("46.5"),
                                            .remark = QStringLiteral("typed")},
                                           QStringLiteral("管理员"));
    EXPECT_EQ(in.name, QStringLiteral("张三"));
    EXPECT_EQ(in.huHao, QStringLiteral("000007"));
    EXPECT_EQ(in.address, QStringLiteral("东街1号"));
    // The rest is what the window shows.
    EXPECT_EQ(in.remark, QStringLiteral("typed"));
    EXPECT_EQ(in.receiptNo, QStringLiteral("2004010500042"));
    EXPECT_EQ(in.total, Money::fromText(QStringLiteral("46.5")));
    EXPECT_EQ(in.issuer, QStringLiteral("管理员"));
}

namespace {

// The counter setting of this desk in a folder of its own.
struct CounterSetting {
    QTemporaryDir dir;
    CounterSetting() { Settings::setFolder(dir.path()); }
    static void set(const QString& text) { Settings::save(kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart"), text); }
    static QString get() { return Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart"), QString()); }
};

} // namespace

TEST(ChargeSheet, TheReceiptCounterGoesOnPastEveryNumberThisDeskUsed)
{
    CounterSetting setting;
    ChargeSheet s = sheetFor(QDate(2003, 12, 31), true);
    setting.set(QStringLiteral("00041"));
    s.readCounter();
    // The setting holds the last number used: the next charge tries the one after it.
    EXPECT_EQ(s.receiptCounter, 42);
    EXPECT_EQ(s.receiptNo(QDate(2004, 1, 5)), QStringLiteral("2004010500042"));

    // A batch hands over where it got to; one behind this desk moves nothing.
    EXPECT_FALSE(s.takeCounter(40));
    EXPECT_EQ(s.receiptCounter, 42);
    EXPECT_TRUE(s.takeCounter(50));
    EXPECT_EQ(s.receiptCounter, 50);

    // A batch charged from this desk since moved the setting on.
    setting.set(QStringLiteral("60"));
    EXPECT_EQ(s.counterToTry(), 60);
    EXPECT_TRUE(s.refreshCounter());
    EXPECT_EQ(s.receiptCounter, 60);
    EXPECT_FALSE(s.refreshCounter());

    // A stored charge: the counter goes on past the number the store used and is kept.
    ChargeSheet::Charge c{.start = QDate(2004, 1, 1), .end = QDate(2004, 12, 31)};
    const ChargeRequest req = s.request(c, QDate(2004, 1, 5));
    s.stored(c, req, ChargeResult{.counter = 63, .receiptNo = QStringLiteral("2004010500063")});
    EXPECT_EQ(s.receiptCounter, 64);
    EXPECT_EQ(setting.get(), QStringLiteral("64"));

    // A setting that is no counter: reading it throws, and the counter stays where it was.
    setting.set(QStringLiteral("abc"));
    EXPECT_ANY_THROW(s.readCounter());
    EXPECT_FALSE(s.refreshCounter());
    EXPECT_EQ(s.receiptCounter, 64);
    EXPECT_ANY_THROW(s.counterToTry());
}

TEST(ChargeSheet, TheReceiptOfAStoredChargeIsWhatWasStored)
{
    CounterSetting setting;
    ChargeSheet s = sheetFor(QDate(), false);
    s.loaded->name = QStringLiteral("张三");
    s.loaded->region = QStringLiteral("城东");
    s.loaded->plate = QStringLiteral("A101");
    s.loaded->address = QStringLiteral("东街1号");
    s.opening = ChargeSheet::OpeningFees{Money::fromText(QStringLiteral("100")), Money::fromText(QStringLiteral("50")),
                                         Money::fromText(QStringLiteral("20")), Money()};
    const Amounts a = s.amounts({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("12"), QStringLiteral("10"),
                                 QStringLiteral("5"), QStringLiteral("0")});
    const ChargeSheet::Charge c{.start = QDate(2004, 1, 1), .end = QDate(2004, 12, 31), .amounts = a,
                                .collector = QStringLiteral("管理员"), .remark = QStringLiteral("门口"),
                                .chargeType = kOnlyMonthly, .businessFee = QStringLiteral("0"), .opening = true,
                                .counter = 42, .mainSets = QStringLiteral("1"), .extSets = QStringLiteral("2")};
    const ChargeRequest req = s.request(c, QDate(2004, 1, 5));
    // The store took another number than the one tried.
    s.stored(c, req, ChargeResult{.counter = 43, .receiptNo = QStringLiteral("2004010500043")});

    const ReceiptInput& in = s.storedReceipt();
    EXPECT_EQ(in.receiptNo, QStringLiteral("2004010500043"));
    EXPECT_EQ(in.name, QStringLiteral("张三"));
    EXPECT_EQ(in.huHao, QStringLiteral("000007"));
    EXPECT_EQ(in.region + in.plate, QStringLiteral("城东A101"));
    EXPECT_EQ(in.total, req.total);
    EXPECT_EQ(Money::fromText(in.mainFee), req.mainFee);
    EXPECT_EQ(Money::fromText(in.extFee), req.extFee);
    EXPECT_EQ(Money::fromText(in.lateFee), req.lateFee);
    EXPECT_EQ(Money::fromText(in.discount), Money::fromText(QStringLiteral("10")));
    EXPECT_EQ(in.issuer, QStringLiteral("管理员"));
    // The remark as typed: the stored one carries the charge type too.
    EXPECT_EQ(in.remark, QStringLiteral("门口"));
    EXPECT_EQ(in.end, req.newEnd);
    EXPECT_EQ(in.mainSets, QStringLiteral("1"));
    EXPECT_EQ(in.extSets, QStringLiteral("2"));
    // An account being opened prints the fees it was opened with.
    const QVariantList v = receiptValues(in);
    EXPECT_TRUE(v.contains(QStringLiteral("主分机初装费")));
    EXPECT_TRUE(v.contains(QStringLiteral("150.00")));
    EXPECT_TRUE(v.contains(QStringLiteral("20.00")));
}
