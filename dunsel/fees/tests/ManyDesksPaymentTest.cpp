// Eight desks taking payments on one desktop data file at once: each keeps getting its turn while
// the others keep writing, and no payment waits long for the file.

#include "PaymentStore.h"

#include "AppError.h"
#include "Clock.h"
#include "Db.h"
#include "NumberCounter.h"
#include "TestDb.h"
#include "TestSupport.h"
#include "Transaction.h"

#include <QSet>
#include <gtest/gtest.h>
#include <functional>
#include <iostream>

namespace {

using tv::Money;
using namespace tv::dunsel;

const QDate kToday(2004, 3, 20);
constexpr int kDesks = 8, kAccounts = 10;

QString account(int desk, int i) {
    return QStringLiteral("A%1%2").arg(desk).arg(i, 2, 10, QChar(u'0'));
}

// A desk's cash payment of `collected` for account `no` as the window loads him, under the desk's
// counter; a status other than Stored counts as the desk's error.
PaymentResult payAtDesk(PaymentStore& store, const QString& no, Money collected, qint64 counter,
                        const std::function<void(PaymentRequest&)>& adjust = {}) {
    const std::optional<Payer> loaded = store.byCableNo(no);
    if (!loaded)
        throw tv::AppError(tv::ErrNo::Generic, QStringLiteral("no account ") + no);
    PaymentRequest r;
    r.cableNo = no;
    r.serial = loaded->serial;
    r.endShown = loaded->endDate;
    r.lateFeeShown = loaded->lateFee;
    r.balanceShown = loaded->balance;
    r.day = kToday;
    r.collected = collected;
    r.way = QStringLiteral("现金");
    r.operatorName = QStringLiteral("管理员");
    r.counter = counter;
    r.width = 7;
    if (adjust)
        adjust(r);
    const PaymentResult result = store.record(r);
    if (result.status != PaymentStatus::Stored)
        throw tv::AppError(tv::ErrNo::Generic, QStringLiteral("status %1").arg(int(result.status)));
    return result;
}

class ManyDesksPaymentTest : public tvtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        tv::Clock::setNow(QDateTime(kToday, QTime(10, 0)));
        tv::Db& db = file.db();
        db.execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"有线收视费\", \"月租合计\") VALUES ('居民', 20, 20)"));
        tv::Transaction tx(db);
        for (int d = 0; d < kDesks; ++d) {
            for (int i = 0; i < kAccounts; ++i) {
                db.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"收费级别\", "
                                          "\"当前余额\", \"滞纳金\", \"终止日期\", \"计费状态\") VALUES (?, ?, ?, '居民', 0, 0, ?, 1)"),
                           {account(d, i), QStringLiteral("Y") + account(d, i), QStringLiteral("用户"), db.bindDate(QDate(2004, 2, 29))});
            }
        }
        tx.commit();
    }
    tvtest::DesktopDb file;
};

TEST_F(ManyDesksPaymentTest, EightDesksPayingOnOneFileEachGetTheirTurnSoon) {
    constexpr int kMs = 6000;
    std::vector<qint64> counters(kDesks, 1);
    const tvtest::TimedDeskRun run = tvtest::runDesksFor(
        [this] { return file.openAnother(); }, kDesks, kMs, [&](int d, int press, tv::Db& mine, const QString&) {
            PaymentStore store(mine);
            // As the window does: the subscriber is loaded, then a month is paid.
            const PaymentResult result =
                payAtDesk(store, account(d, press % kAccounts), Money::yuan(20), counters[size_t(d)], [](PaymentRequest& r) {
                    r.monthly = true;
                    r.months = 1;
                    r.rent = Money::yuan(20);
                });
            counters[size_t(d)] = result.counter + 1;
        });
    tvtest::expectFairRun(run, file.db().scalar(QStringLiteral("SELECT count(*) FROM \"收费资料\"")).toInt(),
                          "desktop data file, eight desks paying for " + std::to_string(kMs) + " ms", "payment");
    RecordProperty("worst_payment_ms", int(run.worst()));
}

TEST_F(ManyDesksPaymentTest, DesksWhoseCountersLagStoreEveryPaymentUnderNumbersWithoutGaps) {
    // Every desk's counter setting starts at 0000001 and follows only its own payments, so each
    // payment first tries a number other desks have long taken: it goes on at the first free one,
    // and all the numbers together run from 0000001 on without a gap or a repeat.
    constexpr int kMs = 2000;
    std::vector<qint64> counters(kDesks, 1);
    std::vector<QStringList> numbers(kDesks);
    const tvtest::TimedDeskRun run = tvtest::runDesksFor(
        [this] { return file.openAnother(); }, kDesks, kMs, [&](int d, int press, tv::Db& mine, const QString&) {
            PaymentStore store(mine);
            const PaymentResult result =
                payAtDesk(store, account(d, press % kAccounts), Money::yuan(10), counters[size_t(d)]);
            counters[size_t(d)] = result.counter + 1;
            numbers[size_t(d)] << result.receiptNo;
        });
    QStringList all;
    for (int d = 0; d < kDesks; ++d) {
        EXPECT_TRUE(run.errors[size_t(d)].isEmpty()) << "desk " << d << ": " << run.errors[size_t(d)].join(QStringLiteral("; "));
        EXPECT_EQ(numbers[size_t(d)].size(), run.stored[size_t(d)]);
        all += numbers[size_t(d)];
    }
    ASSERT_GT(all.size(), kDesks);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    all.sort();
    for (int i = 0; i < all.size(); ++i)
        ASSERT_EQ(all[i], tv::paddedNumber(i + 1, 7));
    EXPECT_EQ(file.db().scalar(QStringLiteral("SELECT count(*) FROM \"收费资料\"")).toInt(), all.size());
}

} // namespace
