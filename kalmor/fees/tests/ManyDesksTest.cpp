// Many desks charging at once on one database: batches among desks' single charges, receipt
// numbers drawn from one counter, and how long a desk waits for its turn on a local file.

#include "FeeFixture.h"

#include "AppError.h"
#include "BatchCharge.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <atomic>
#include <iostream>
#include <mutex>
#include <numeric>
#include <thread>

using namespace tv;
using namespace tv::kalmor;
using namespace feetest;

namespace {

const QDate kDay(2004, 1, 5);
constexpr int kSubscribers = 100;

QString key(int i)
{
    return QStringLiteral("S%1").arg(i, 3, 10, QChar(u'0'));
}

// A month's charge of a subscriber as the payment window hands it to the store, from the end date
// the clerk was shown.
ChargeRequest monthCharge(const QString& huHao, const QDate& shownEnd, qint64 counter)
{
    ChargeRequest r;
    r.huHao = huHao;
    r.shownEnd = shownEnd;
    r.newEnd = batchNewEnd(shownEnd, 1);
    r.day = kDay;
    r.period = batchPeriod(shownEnd, r.newEnd);
    r.mainFee = *Money::parse("15.5");
    r.total = r.mainFee;
    r.collector = QStringLiteral("收费员");
    r.counter = counter;
    r.mustExtend = true;
    return r;
}

// A clerk charging `first` and renewing `second` with him: loads him, charges; when another desk
// or a batch moved his end date in between, loads him again and charges again. Returns the
// receipt number stored; a failure the clerk would read is thrown.
QString chargeAsAClerk(Db& db, const QString& first, const QString& second, qint64& counter)
{
    FeeStore store(db);
    for (int load = 0; load < 100; ++load) {
        const std::optional<Subscriber> s = store.subscriber(first);
        if (!s)
            throw AppError(ErrNo::Generic, QStringLiteral("no subscriber ") + first);
        ChargeRequest req = monthCharge(first, s->endDate, counter);
        req.secondHuHao = second;
        const ChargeResult r = store.charge(req);
        if (r.status == ChargeStatus::Stored) {
            counter = r.counter + 1;
            return r.receiptNo;
        }
        if (r.status != ChargeStatus::EndDateChanged && r.status != ChargeStatus::NotLater)
            throw AppError(ErrNo::Generic, QStringLiteral("status %1").arg(int(r.status)));
    }
    throw AppError(ErrNo::Generic, QStringLiteral("never got to charge ") + first);
}

class ManyDesksTest : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        seedCounter(db());
        Transaction tx(db());
        for (int i = 0; i < kSubscribers; ++i)
            addSubscriber(db(), {key(i), QStringLiteral("用户%1").arg(i), "", "城东", "", "", "居民", QDate(2003, 12, 31)});
        tx.commit();
    }

    // A batch as the found-subscribers list hands it over: the listed subscribers as they were
    // read just before.
    BatchInput batchOf(Db& mine, const QStringList& tags, qint64 counter)
    {
        FeeStore store(mine);
        BatchInput in;
        in.tags = tags;
        for (const QString& t : tags) {
            if (auto s = store.subscriber(t))
                in.users << *s;
        }
        in.months = 1;
        in.collector = QStringLiteral("批量");
        in.today = kDay;
        in.counter = counter;
        return in;
    }

    struct BatchTally {
        int runs = 0, charged = 0, runAgain = 0;
        QStringList problems; // failures, refusals, skips for any other reason than a desk's charge
    };

    // Runs `times` batches over `tags` (each in a shuffled list order) on a connection of its own.
    std::thread batches(const QStringList& tags, int times, std::atomic<bool>& started, BatchTally& tally)
    {
        return std::thread([this, tags, times, &started, &tally] {
            std::unique_ptr<Db> mine = temp().openAnother();
            started = true;
            qint64 counter = 1;
            QStringList order = tags;
            for (int b = 0; b < times; ++b) {
                std::shuffle(order.begin(), order.end(), *QRandomGenerator::global());
                const BatchOutcome out = BatchCharger(*mine).run(batchOf(*mine, order, counter));
                ++tally.runs;
                if (out.failed)
                    tally.problems << QStringLiteral("failed at row %1 (%2): %3").arg(out.failedRow).arg(out.failedHuHao, out.failure);
                if (out.refusal != BatchRefusal::None)
                    tally.problems << out.refusalText;
                for (const BatchSkip& s : out.skipped) {
                    if (!s.reason.startsWith(QStringLiteral("有效日期已被其他工作站改为")))
                        tally.problems << s.huHao + QStringLiteral(": ") + s.reason;
                }
                if (!out.failed && out.charged.size() + out.skipped.size() != tags.size())
                    tally.problems << QStringLiteral("%1 charged and %2 skipped of %3")
                                          .arg(out.charged.size())
                                          .arg(out.skipped.size())
                                          .arg(tags.size());
                tally.charged += int(out.charged.size());
                counter = out.nextCounter;
            }
            tally.runAgain = mine->unitsRunAgain();
            mine->close();
        });
    }

    struct DeskTally {
        std::vector<int> stored, runAgain;
        std::vector<QStringList> errors;
    };

    // Eight desks, each from the receipt counter 1, charge a random subscriber among all and renew
    // another random one with him, until `done` is set (and at least `least` charges each).
    DeskTally desksWhile(const std::atomic<bool>& done, int least)
    {
        constexpr int kDesks = 8;
        DeskTally tally;
        tally.stored.assign(kDesks, 0);
        tally.runAgain.assign(kDesks, 0);
        tally.errors.resize(kDesks);
        std::vector<std::thread> desks;
        for (int d = 0; d < kDesks; ++d) {
            desks.emplace_back([this, d, &done, least, &tally] {
                std::unique_ptr<Db> mine = temp().openAnother();
                qint64 counter = 1;
                while (!done || tally.stored[size_t(d)] < least) {
                    const int a = int(QRandomGenerator::global()->bounded(kSubscribers));
                    int b = int(QRandomGenerator::global()->bounded(kSubscribers - 1));
                    if (b >= a)
                        ++b;
                    try {
                        chargeAsAClerk(*mine, key(a), key(b), counter);
                        ++tally.stored[size_t(d)];
                    } catch (const AppError& e) {
                        tally.errors[size_t(d)] << e.description();
                        if (tally.errors[size_t(d)].size() > 20)
                            break;
                    }
                }
                tally.runAgain[size_t(d)] = mine->unitsRunAgain();
                mine->close();
            });
        }
        for (std::thread& t : desks)
            t.join();
        return tally;
    }

    int rows() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt(); }
};

TEST_P(ManyDesksTest, ABatchRunningAgainAndAgainAmongEightDesksStoresEveryCharge)
{
    // A batch of 50 runs again and again while eight desks charge pairs among the same
    // subscribers, all numbering from the same counter: every batch and every charge is stored,
    // and no clerk is told the data are busy.
    QStringList tags;
    for (int i = 0; i < 50; ++i)
        tags << key(i * 2); // every second subscriber, so the desks' pairs straddle the batch
    std::atomic<bool> started{false}, done{false};
    BatchTally batch;
    std::thread b = batches(tags, isLocal() ? 6 : 20, started, batch);
    while (!started)
        QThread::msleep(1);
    std::thread stopper([&] {
        b.join();
        done = true;
    });
    const DeskTally desks = desksWhile(done, 5);
    stopper.join();

    EXPECT_TRUE(batch.problems.isEmpty()) << batch.problems.join(QStringLiteral("\n"));
    int stored = 0;
    for (size_t d = 0; d < desks.stored.size(); ++d) {
        EXPECT_TRUE(desks.errors[d].isEmpty()) << "desk " << d << ": " << desks.errors[d].join(QStringLiteral("; "));
        stored += desks.stored[d];
    }
    EXPECT_GT(batch.charged, 0);
    EXPECT_EQ(rows(), batch.charged + stored);
    // Not even a deadlock that was run again: every transaction takes the subscribers it locks in
    // the order of their numbers.
    EXPECT_EQ(batch.runAgain, 0);
    EXPECT_EQ(std::accumulate(desks.runAgain.begin(), desks.runAgain.end(), 0), 0);
}

TEST_P(ManyDesksTest, TwoOverlappingBatchesAmongEightDesksNeverFail)
{
    // Two batches over lists that share twenty subscribers, each listed in its own order, run
    // again and again beside eight desks; all of them number from the same counter.
    QStringList first, second;
    for (int i = 0; i < 60; ++i)
        first << key(i);
    for (int i = 40; i < 100; ++i)
        second << key(i);
    std::atomic<bool> started1{false}, started2{false}, done{false};
    BatchTally one, two;
    const int times = isLocal() ? 4 : 15;
    std::thread b1 = batches(first, times, started1, one);
    std::thread b2 = batches(second, times, started2, two);
    while (!started1 || !started2)
        QThread::msleep(1);
    std::thread stopper([&] {
        b1.join();
        b2.join();
        done = true;
    });
    const DeskTally desks = desksWhile(done, 5);
    stopper.join();

    EXPECT_TRUE(one.problems.isEmpty()) << one.problems.join(QStringLiteral("\n"));
    EXPECT_TRUE(two.problems.isEmpty()) << two.problems.join(QStringLiteral("\n"));
    EXPECT_EQ(one.runs, times);
    EXPECT_EQ(two.runs, times);
    int stored = 0;
    for (size_t d = 0; d < desks.stored.size(); ++d) {
        EXPECT_TRUE(desks.errors[d].isEmpty()) << "desk " << d << ": " << desks.errors[d].join(QStringLiteral("; "));
        stored += desks.stored[d];
    }
    EXPECT_EQ(rows(), one.charged + two.charged + stored);
    EXPECT_EQ(one.runAgain + two.runAgain, 0);
    EXPECT_EQ(std::accumulate(desks.runAgain.begin(), desks.runAgain.end(), 0), 0);
}

TEST_P(ManyDesksTest, EightDesksOnOneDatabaseEachGetTheirTurnSoon)
{
    // Eight desks charge their own subscribers, one after another, for a few seconds: each desk
    // keeps getting its turn while the others keep writing, and no charge waits long.
    constexpr int kDesks = 8, kMs = 6000;
    std::vector<std::vector<QDate>> ends(kDesks, std::vector<QDate>(kSubscribers / kDesks, QDate(2003, 12, 31)));
    std::vector<qint64> counters(kDesks, 1);
    const tvtest::TimedDeskRun run = tvtest::runDesksFor(
        [this] { return temp().openAnother(); }, kDesks, kMs, [&](int d, int press, Db& mine, const QString&) {
            const int i = press % (kSubscribers / kDesks);
            const QString huHao = key(d * (kSubscribers / kDesks) + i);
            FeeStore store(mine);
            // As the window does: the subscriber is loaded, then charged.
            const std::optional<Subscriber> s = store.subscriber(huHao);
            if (!s)
                throw AppError(ErrNo::Generic, QStringLiteral("no subscriber ") + huHao);
            const ChargeResult r = store.charge(monthCharge(huHao, s->endDate, counters[size_t(d)]));
            if (r.status != ChargeStatus::Stored)
                throw AppError(ErrNo::Generic, QStringLiteral("status %1").arg(int(r.status)));
            counters[size_t(d)] = r.counter + 1;
        });
    tvtest::expectFairRun(run, rows(),
                          std::string(tvtest::backendName(GetParam())) + ", eight desks charging for " + std::to_string(kMs) + " ms",
                          "charge");
    RecordProperty("worst_charge_ms", int(run.worst()));
}

TV_INSTANTIATE_DB_TEST(ManyDesksTest);

} // namespace
