#include "FeeFixture.h"

#include "AppError.h"
#include "BatchCharge.h"

using namespace tv;
using namespace tv::fees;
using namespace feetest;

namespace {

TEST(BatchRulesTest, MonthsAndReceiptStart)
{
    const struct {
        const char* text;
        int months;
    } months[] = {{"", 0}, {"abc", 0}, {"12", 12}, {"2.5", 2}, {"3.5", 4}, {"6个月", 6}};
    for (const auto& m : months)
        EXPECT_EQ(batchMonths(QString::fromUtf8(m.text)), m.months) << m.text;

    const struct {
        QDate end;
        int months;
        QDate start;
    } starts[] = {
        {{2004, 3, 2}, 2, {2004, 1, 3}},    // after a batch of 2 months from 31 December 2003
        {{2003, 12, 31}, 0, {2004, 1, 1}},  // no months: the day after the end
        {{2004, 12, 31}, 12, {2004, 1, 1}}, // a whole year back, across the year end
    };
    for (const auto& s : starts)
        EXPECT_EQ(batchReceiptStart(s.end, s.months), s.start) << s.end.toString(Qt::ISODate).toStdString();
}

class BatchChargeTest : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seedCounter(db());
        addSubscriber(db(), {"000120", "孙七", "A120", "城西", "西街9号", "5551020", "单位", QDate(2003, 12, 31), 2, 0, "0"});
    }

    BatchInput input(const QStringList& tags)
    {
        FeeStore s(db());
        BatchInput in;
        in.tags = tags;
        for (const QString& t : tags) {
            if (auto sub = s.subscriber(t))
                in.users << *sub;
        }
        in.months = 2;
        in.extraLateFee = Money::yuan(3);
        in.collector = QStringLiteral("收费员甲");
        in.today = QDate(2004, 1, 5);
        in.counter = 1;
        return in;
    }

    ChargeRow onlyCharge(const QString& huHao)
    {
        QList<ChargeRow> h = FeeStore(db()).history(huHao);
        EXPECT_EQ(h.size(), 1) << huHao;
        return h.value(0);
    }
};

TEST_P(BatchChargeTest, ChargesEveryListedSubscriberUnderConsecutiveNumbers)
{
    BatchInput in = input({"000101", "000102", "000120"});
    in.tags.insert(1, QStringLiteral("999999")); // a row that is not among the found subscribers
    QList<qint64> saved;
    FeeStore store(db());
    BatchOutcome out = BatchCharger(store).run(in, [&](qint64 next) { saved << next; });

    ASSERT_EQ(out.refusal, BatchRefusal::None);
    EXPECT_TRUE(out.failures.isEmpty());
    EXPECT_EQ(out.charged, 3);
    EXPECT_EQ(saved, (QList<qint64>{2, 3, 4}));
    EXPECT_EQ(out.nextCounter, 4);

    // Rates 15.5 / 12.3, one main and two extension sets, stored late fee 5, extra 3.
    ChargeRow a = onlyCharge("000101");
    EXPECT_EQ(a.receiptNo, QStringLiteral("2004010500001"));
    EXPECT_EQ(a.day, QDate(2004, 1, 5));
    EXPECT_EQ(a.period, QStringLiteral("2003.12-2004.02"));
    EXPECT_EQ(a.mainFee, Money::yuan(31));
    EXPECT_EQ(a.extFee, *Money::parse("49.2"));
    EXPECT_EQ(a.lateFee, Money::yuan(3));
    EXPECT_EQ(a.total, *Money::parse("88.2"));
    EXPECT_EQ(a.collector, QStringLiteral("收费员甲"));
    EXPECT_EQ(a.remark, QStringLiteral("批量收费"));
    EXPECT_EQ(endOf(db(), "000101"), QDate(2004, 2, 15));
    // The stored late fee went into the total, so it is cleared like the single charge clears it.
    EXPECT_TRUE(lateOf(db(), "000101").isZero());

    ChargeRow b = onlyCharge("000102");
    EXPECT_EQ(b.receiptNo, QStringLiteral("2004010500002"));
    EXPECT_EQ(b.period, QStringLiteral("2003.04-2003.05"));
    EXPECT_EQ(b.total, Money::yuan(34));
    EXPECT_EQ(endOf(db(), "000102"), QDate(2003, 5, 31));

    // 31 December and two months: 31 February runs on into March.
    ChargeRow c = onlyCharge("000120");
    EXPECT_EQ(c.receiptNo, QStringLiteral("2004010500003"));
    EXPECT_EQ(c.period, QStringLiteral("2004.01-2004.03"));
    EXPECT_EQ(c.mainFee, Money::yuan(120));
    EXPECT_EQ(endOf(db(), "000120"), QDate(2004, 3, 2));

    EXPECT_EQ(out.total, *Money::parse("88.2") + Money::yuan(34) + Money::yuan(123));
    EXPECT_EQ(out.newEnds.value("000120"), QDate(2004, 3, 2));
}

TEST_P(BatchChargeTest, NoMonthsChargesOnlyTheLateFees)
{
    BatchInput in = input({"000101"});
    in.months = 0;
    FeeStore store(db());
    BatchOutcome out = BatchCharger(store).run(in);
    ASSERT_EQ(out.charged, 1);
    ChargeRow a = onlyCharge("000101");
    EXPECT_TRUE(a.mainFee.isZero());
    EXPECT_TRUE(a.extFee.isZero());
    EXPECT_EQ(a.total, Money::yuan(8));
    EXPECT_EQ(a.period, QStringLiteral("2003.12-2003.12"));
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 15));
}

TEST_P(BatchChargeTest, OneFailingChargeLeavesTheOthersStored)
{
    FeeStore store(db());
    int rows = 0;
    store.stepHook = [&](const QString& step) {
        if (step == QStringLiteral("row") && ++rows == 2)
            throw AppError(ErrNo::Generic, QStringLiteral("磁盘已满"));
    };
    BatchOutcome out = BatchCharger(store).run(input({"000101", "000102", "000120"}));

    EXPECT_EQ(out.charged, 2);
    ASSERT_EQ(out.failures.size(), 1);
    EXPECT_EQ(out.failures[0].row, 1);
    EXPECT_EQ(out.failures[0].huHao, QStringLiteral("000102"));
    EXPECT_EQ(out.failures[0].reason, QStringLiteral("磁盘已满"));
    // The failed subscriber's charge and end date were undone together; the number he tried
    // goes to the next one.
    EXPECT_EQ(chargeCount(db(), "000102"), 0);
    EXPECT_EQ(endOf(db(), "000102"), QDate(2003, 3, 31));
    EXPECT_EQ(onlyCharge("000101").receiptNo, QStringLiteral("2004010500001"));
    EXPECT_EQ(onlyCharge("000120").receiptNo, QStringLiteral("2004010500002"));
    EXPECT_EQ(endOf(db(), "000120"), QDate(2004, 3, 2));
    EXPECT_EQ(out.nextCounter, 3);
}

TEST_P(BatchChargeTest, TakenReceiptNumbersAreSkipped)
{
    db().exec(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\") VALUES (?, ?)"),
              {QStringLiteral("2004010500001"), QStringLiteral("000999")});
    QList<qint64> saved;
    FeeStore store(db());
    BatchOutcome out = BatchCharger(store).run(input({"000101", "000102"}), [&](qint64 next) { saved << next; });
    EXPECT_EQ(onlyCharge("000101").receiptNo, QStringLiteral("2004010500002"));
    EXPECT_EQ(onlyCharge("000102").receiptNo, QStringLiteral("2004010500003"));
    EXPECT_EQ(saved, (QList<qint64>{3, 4}));
}

TEST_P(BatchChargeTest, RefusalStoresNothing)
{
    addSubscriber(db(), {"000130", "周八", "A130", "城西", "西街10号", "", "居民", QDate()});
    const struct {
        const char* bad;
        BatchRefusal refusal;
        const char* text;
    } cases[] = {
        {"000109", BatchRefusal::NoType,
         "找不到用户类型的用户类型（类型），无法计算费用!添加此类型的费用标准才能执行此操作"},
        {"000130", BatchRefusal::NoEndDate, "周八 户号: 000130的有效日期没有记录!请移除此用户再批量执行收费！ "},
    };
    for (const auto& c : cases) {
        FeeStore store(db());
        BatchOutcome out = BatchCharger(store).run(input({"000101", "000102", c.bad}));
        EXPECT_EQ(out.refusal, c.refusal) << c.bad;
        EXPECT_EQ(out.refusedRow, 2);
        EXPECT_EQ(out.refusalText, QString::fromUtf8(c.text));
        EXPECT_EQ(out.charged, 0);
        EXPECT_EQ(chargeCount(db(), "000101") + chargeCount(db(), "000102"), 0);
        EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 15));
    }
}

TV_INSTANTIATE_DB_TEST(BatchChargeTest);

} // namespace
