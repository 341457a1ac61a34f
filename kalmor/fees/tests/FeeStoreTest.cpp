#include "FeeFixture.h"

#include "AppError.h"
#include "Transaction.h"

#include <QThread>
#include <atomic>
#include <thread>

using namespace tv;
using namespace tv::fees;
using namespace feetest;

namespace {

class FeeStoreTest : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        if (IsSkipped())
            return;
        seedCounter(db());
    }

    ChargeRequest request(const QString& huHao, const QDate& shownEnd, const QDate& newEnd, qint64 counter = 17)
    {
        ChargeRequest r;
        r.huHao = huHao;
        r.shownEnd = shownEnd;
        r.newEnd = newEnd;
        r.day = QDate(2004, 1, 5);
        r.period = periodText(QDate(shownEnd.year(), shownEnd.month(), 1).addMonths(1), newEnd);
        r.mainFee = *Money::parse("186");
        r.extFee = *Money::parse("295.2");
        r.lateFee = Money::yuan(5);
        r.total = *Money::parse("486.2");
        r.collector = QStringLiteral("管理员");
        r.remark = QStringLiteral("谢谢");
        r.counter = counter;
        return r;
    }
};

TEST_P(FeeStoreTest, ChargeStoresOneRowMovesTheEndDateAndClearsTheLateFee)
{
    FeeStore s(db());
    ChargeResult r = s.charge(request("000101", {2003, 12, 15}, {2004, 12, 31}));
    ASSERT_EQ(r.status, ChargeStatus::Stored);
    EXPECT_EQ(r.receiptNo, QStringLiteral("2004010500017"));
    EXPECT_EQ(r.counter, 17);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2004, 12, 31));
    EXPECT_TRUE(lateOf(db(), "000101").isZero());
    QList<ChargeRow> h = s.history("000101");
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].receiptNo, QStringLiteral("2004010500017"));
    EXPECT_EQ(h[0].day, QDate(2004, 1, 5));
    EXPECT_EQ(h[0].period, QStringLiteral("2004.01-2004.12"));
    EXPECT_EQ(h[0].extFee, *Money::parse("295.2"));
    EXPECT_EQ(h[0].lateFee, Money::yuan(5));
    EXPECT_EQ(h[0].total, *Money::parse("486.2"));
    EXPECT_EQ(h[0].collector, QStringLiteral("管理员"));
}

TEST_P(FeeStoreTest, FailureBetweenRowAndEndDateLeavesNeither)
{
    FeeStore s(db());
    s.stepHook = [](const QString& step) {
        if (step == QStringLiteral("row"))
            throw AppError(ErrNo::Generic, QStringLiteral("lost connection"));
    };
    EXPECT_THROW(s.charge(request("000101", {2003, 12, 15}, {2004, 12, 31})), AppError);
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 15));
    EXPECT_EQ(lateOf(db(), "000101"), Money::yuan(5));
}

TEST_P(FeeStoreTest, AnEndDateMovedElsewhereStoresNothing)
{
    FeeStore s(db());
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"终止日期\" = ? WHERE \"户号\" = ?"),
                 {db().bindDate({2004, 6, 30}), "000101"});
    ChargeResult r = s.charge(request("000101", {2003, 12, 15}, {2004, 12, 31}));
    EXPECT_EQ(r.status, ChargeStatus::EndDateChanged);
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2004, 6, 30));
    EXPECT_EQ(s.charge(request("999999", {2003, 12, 15}, {2004, 12, 31})).status, ChargeStatus::SubscriberGone);
}

TEST_P(FeeStoreTest, TwoWorkstationsChargingAtOnceOneWins)
{
    // A holds its transaction open while B tries the same subscriber from another connection:
    // B waits for A, then finds the end date moved and stores nothing.
    FeeStore a(db());
    std::atomic<int> bStatus{-1};
    std::atomic<bool> bStarted{false};
    std::thread bThread;
    auto runB = [&] {
        // Each thread needs its own connection.
        std::unique_ptr<Db> mine = temp().openAnother();
        FeeStore b(*mine);
        bStarted = true;
        try {
            ChargeResult r = b.charge(request("000101", {2003, 12, 15}, {2005, 12, 31}, 40));
            bStatus = int(r.status);
        } catch (const std::exception&) {
            bStatus = 100;
        }
        mine->close();
    };
    a.stepHook = [&](const QString& step) {
        if (step != QStringLiteral("subscriber"))
            return;
        bThread = std::thread(runB);
        while (!bStarted)
            QThread::msleep(5);
        QThread::msleep(300); // B is now blocked behind A's lock
        EXPECT_EQ(bStatus.load(), -1) << "the second workstation did not wait";
    };
    ChargeResult r = a.charge(request("000101", {2003, 12, 15}, {2004, 12, 31}));
    bThread.join();
    EXPECT_EQ(r.status, ChargeStatus::Stored);
    EXPECT_EQ(bStatus.load(), int(ChargeStatus::EndDateChanged));
    EXPECT_EQ(chargeCount(db(), "000101"), 1);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2004, 12, 31));
}

TEST_P(FeeStoreTest, DuplicateReceiptNumbersAreDrawnAgain)
{
    FeeStore s(db());
    // Another workstation already used 17 and 18 today.
    ASSERT_EQ(s.charge(request("000102", {2003, 3, 31}, {2004, 12, 31}, 17)).status, ChargeStatus::Stored);
    ASSERT_EQ(s.charge(request("001010", {2000, 5, 31}, {2004, 12, 31}, 18)).status, ChargeStatus::Stored);
    ChargeResult r = s.charge(request("000101", {2003, 12, 15}, {2004, 12, 31}, 17));
    ASSERT_EQ(r.status, ChargeStatus::Stored);
    EXPECT_EQ(r.counter, 19);
    EXPECT_EQ(r.receiptNo, QStringLiteral("2004010500019"));
    EXPECT_EQ(chargeCount(db(), "000101"), 1);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2004, 12, 31));
}

TEST_P(FeeStoreTest, SecondAccountRenewedInTheSameCharge)
{
    FeeStore s(db());
    ChargeRequest req = request("000101", {2003, 12, 15}, {2004, 12, 31});
    req.secondHuHao = QStringLiteral("000102");
    ChargeResult r = s.charge(req);
    EXPECT_TRUE(r.secondRenewed);
    EXPECT_EQ(endOf(db(), "000102"), QDate(2004, 12, 31));
    EXPECT_EQ(chargeCount(db(), "000102"), 0);
    req = request("000101", {2004, 12, 31}, {2005, 12, 31}, 30);
    req.secondHuHao = QStringLiteral("nobody");
    EXPECT_FALSE(s.charge(req).secondRenewed);
}

TEST_P(FeeStoreTest, UndoRestoresEndDateAndLateFeeTogether)
{
    FeeStore s(db());
    ASSERT_EQ(s.charge(request("000101", {2003, 12, 15}, {2004, 12, 31})).status, ChargeStatus::Stored);
    ChargeRow newest = s.history("000101", 1).first();
    QDate e = endBeforePeriod(newest.period);
    EXPECT_EQ(e, QDate(2003, 12, 31));
    s.undoCharge(newest, e);
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 31));
    EXPECT_EQ(lateOf(db(), "000101"), Money::yuan(5));
    // A second undo of the same row finds nothing and changes nothing.
    EXPECT_THROW(s.undoCharge(newest, e), AppError);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 31));
}

TEST_P(FeeStoreTest, HistoryNewestFirst)
{
    FeeStore s(db());
    ChargeRequest r1 = request("000101", {2003, 12, 15}, {2004, 12, 31}, 1);
    ASSERT_EQ(s.charge(r1).status, ChargeStatus::Stored);
    ChargeRequest r2 = request("000101", {2004, 12, 31}, {2005, 12, 31}, 2);
    r2.day = QDate(2004, 2, 1);
    ASSERT_EQ(s.charge(r2).status, ChargeStatus::Stored);
    QList<ChargeRow> h = s.history("000101");
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h[0].period, QStringLiteral("2005.01-2005.12"));
    EXPECT_EQ(s.history("000101", 1).size(), 1);
}

TEST_P(FeeStoreTest, SearchMatchesTypedTextLiterally)
{
    FeeStore s(db());
    struct Case {
        SearchFields f;
        QStringList hits;
    };
    const Case cases[] = {
        {{"0001", "", "", "", "", ""}, {"000101", "000102"}}, // 000109 has no type
        {{"", "张", "", "", "", ""}, {"000101"}},
        {{"", "", "城东", "", "", ""}, {"000101", "001010"}},
        {{"", "", "城", "", "", ""}, {}}, // the region is compared exactly
        {{"", "", "", "", "50%", ""}, {"000102"}},
        {{"", "", "", "", "%", ""}, {"000102"}},
        {{"", "", "", "_", "", ""}, {"001010"}},
        {{"", "", "", "", "'; DROP TABLE x; --", ""}, {}},
        {{"", "", "", "", "东街", "555"}, {"000101", "001010"}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const Subscriber& sub : s.search(c.f, 100).rows)
            got << sub.huHao;
        EXPECT_EQ(got, c.hits) << c.f.huHao << c.f.name << c.f.region << c.f.plate << c.f.address;
    }
    SearchResult capped = s.search({"", "", "", "", "街", ""}, 2);
    EXPECT_EQ(capped.rows.size(), 2);
    EXPECT_TRUE(capped.capped);
    EXPECT_TRUE(s.search({}, 100).rows.isEmpty());
}

TEST_P(FeeStoreTest, ReadsTariffsAndRepairsEmptyFields)
{
    FeeStore s(db());
    std::optional<Rates> r = s.rates("居民");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mainPerMonth, *Money::parse("15.5"));
    EXPECT_EQ(r->extPerMonth, *Money::parse("12.3"));
    EXPECT_FALSE(s.rates("没有"));
    EXPECT_EQ(s.chargeTypes().size(), 2);
    addSubscriber(db(), {"000200", "孙七", "C1", "城西", "北街", "1", "居民", QDate(), 1, 0, "0", QVariant()});
    std::optional<Subscriber> sub = s.subscriber("000200");
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->endDateNull());
    EXPECT_TRUE(sub->connected.isNull());
    s.setConnectedWhereNull("000200");
    s.setEndDateWhereNull("000200", {2003, 12, 31});
    sub = s.subscriber("000200");
    EXPECT_TRUE(sub->isConnected());
    EXPECT_EQ(sub->endDate, QDate(2003, 12, 31));
    EXPECT_EQ(sub->mainSets, QStringLiteral("1"));
}

TV_INSTANTIATE_DB_TEST(FeeStoreTest);

} // namespace
