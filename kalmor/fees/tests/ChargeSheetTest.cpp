// The payment window's rules without the window: which spans may be charged, what a refusal of
// the store says and whether he is shown again, and the amounts of boxes that hold no amount.

#include "ChargeSheet.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace tv::fees;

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
    ReceiptInput in;
    in.name = QStringLiteral("李四");
    in.huHao = QStringLiteral("000008");
    in.remark = QStringLiteral("typed");
    s.fillReceipt(in);
    EXPECT_EQ(in.name, QStringLiteral("张三"));
    EXPECT_EQ(in.huHao, QStringLiteral("000007"));
    EXPECT_EQ(in.address, QStringLiteral("东街1号"));
    EXPECT_EQ(in.remark, QStringLiteral("typed"));
}
