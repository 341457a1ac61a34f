/*
 * Exercises charging, undoing, searching and reading of subscribers against a real database,
 * either a local file or a server. The charging tests build a ChargeRequest with request(), pass
 * it to FeeStore, then read the tables back, so the returned status and the stored data are
 * checked against each other. Tests with competing desks open further connections and use
 * stepHook, which the store calls at named points inside a charge or an undo, to fail there or let
 * another desk act. A LockWaitWatch tells when that desk is blocked. The period text links charge
 * and undo: endBeforePeriod() turns the stored one back into the end date to restore.
 */
#include "FeeFixture.h"

#include "AppError.h"
#include "Transaction.h"

#include <QSet>
#include <QThread>
#include <functional>
#include <atomic>
#include <thread>

using namespace tv;
using namespace tv::kalmor;
using namespace feetest;

namespace {

class FeeStoreTest : public tvtest::DbTest {
protected:
    // A skip in the base SetUp() returns only from that function, so this one must look at
    // IsSkipped() itself before it uses the database.
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        if (IsSkipped())
            return;
        seedCounter(db());
    }

    // Builds a charge that is valid as long as shownEnd equals the stored end date and newEnd lies
    // after it. The amounts are fixed and do not follow the months: 186 + 295.2 + 5 = 486.2. Tests
    // of other rules change single fields of the result.
    ChargeRequest request(const QString& huHao, const QDate& shownEnd, const QDate& newEnd, qint64 counter = 17)
    {
        ChargeRequest r;
        r.huHao = huHao;
        r.shownEnd = shownEnd;
        r.newEnd = newEnd;
        r.day = QDate(2004, 1, 5);
        // The period starts in the month after the shown end: 15 December 2003 becomes 1 December,
        // then 1 January 2004, which with an end of 31 December 2004 gives "2004.01-2004.12".
        r.period = periodText(QDate(shownEnd.year(), shownEnd.month(), 1).addMonths(1), newEnd);
        r.mainFee = *Money::parse("186");
        r.extFee = *Money::parse("295.2");
        r.lateFee = Money::yuan(5);
        r.total = *Money::parse("486.2");
        r.collector = QStringLiteral("管理员");
        r.remark = QStringLiteral("谢谢");
        r.counter = counter;
        // With this set, a new end equal to the stored one is refused as NotLater; a charge for
        // late fees alone has to clear it.
        r.mustExtend = true;
        return r;
    }
};

// The late fee changes place: the subscriber's own goes to zero while the charge row keeps the 5
// yuan. An undo depends on this, since it has to give the subscriber his late fee back.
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
    // The hook runs inside the charge, so an exception thrown here breaks it off half done. It
    // must reach the caller, and the rollback must take the new row with it, leaving the end date
    // at 15 December and the late fee at 5 yuan.
    s.stepHook = [](const QString& step) {
        if (step == QStringLiteral("row"))
            throw AppError(ErrNo::Generic, QStringLiteral("lost connection"));
    };
    EXPECT_THROW(s.charge(request("000101", {2003, 12, 15}, {2004, 12, 31})), AppError);
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 15));
    EXPECT_EQ(lateOf(db(), "000101"), Money::yuan(5));
}

// The request still carries the end the window showed, 15 December 2003, while the database now
// holds 30 June 2004. The store must compare the two and not simply overwrite, or the other desk's
// change would be lost. Both this and an unknown subscriber come back as a status, not as an
// exception.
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
    // A third connection, used only to observe, because A's is in the middle of its transaction
    // and B's is blocked.
    std::unique_ptr<Db> watcher = temp().openAnother();
    // Written by B's thread and read by the test's. -1 means B has not finished, 100 that it
    // threw, and other values are a ChargeStatus.
    std::atomic<int> bStatus{-1};
    tvtest::LockWaitWatch bWaits;
    std::thread bThread;
    auto runB = [&] {
        // Each thread needs its own connection.
        std::unique_ptr<Db> mine = temp().openAnother();
        FeeStore b(*mine);
        bWaits.watch(*mine);
        // An exception leaving a thread's function would end the whole test program, so it is
        // turned into the value 100, which the check at the end reports.
        try {
            ChargeResult r = b.charge(request("000101", {2003, 12, 15}, {2005, 12, 31}, 40));
            bStatus = int(r.status);
        } catch (const std::exception&) {
            bStatus = 100;
        }
        mine->close();
    };
    // B is started only once A has reached the "subscriber" step and holds its lock. Starting it
    // earlier would leave it to chance which desk comes first.
    a.stepHook = [&](const QString& step) {
        if (step != QStringLiteral("subscriber"))
            return;
        bThread = std::thread(runB);
        EXPECT_TRUE(tvtest::waitUntilWaitingForLock(bWaits, *watcher, [&] { return bStatus != -1; }))
            << "the second workstation did not wait";
        EXPECT_EQ(bStatus.load(), -1) << "the second workstation did not wait";
    };
    ChargeResult r = a.charge(request("000101", {2003, 12, 15}, {2004, 12, 31}));
    // The join has to come after A's charge has returned. Inside the hook it would never end,
    // since B waits for the lock that A gives up only when its transaction is over.
    bThread.join();
    EXPECT_EQ(r.status, ChargeStatus::Stored);
    EXPECT_EQ(bStatus.load(), int(ChargeStatus::EndDateChanged));
    EXPECT_EQ(chargeCount(db(), "000101"), 1);
    // B asked for the end of 2005, so the end of 2004 shows that only A's charge was written.
    EXPECT_EQ(endOf(db(), "000101"), QDate(2004, 12, 31));
}

// A taken number is no error for the caller: the store goes from 17 past 18 to 19 and returns the
// counter it really used. The desk must continue from that returned counter, not from the one it
// sent.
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

// The second account gets the same new end date but no charge row of its own, so the money is
// counted once. In the second request the shown end is 31 December 2004, because the first charge
// has moved it there. A second account that does not exist is reported through secondRenewed.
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

// The end date before the charge was 15 December 2003, but the undo gives 31 December: the date
// comes from the period "2004.01-2004.12", as the last day of the month before it, and the exact
// earlier day is not recovered. The late fee returns from the charge row.
TEST_P(FeeStoreTest, UndoRestoresEndDateAndLateFeeTogether)
{
    FeeStore s(db());
    ASSERT_EQ(s.charge(request("000101", {2003, 12, 15}, {2004, 12, 31})).status, ChargeStatus::Stored);
    ChargeRow newest = s.history("000101", 1).first();
    QDate e = endBeforePeriod(newest.period);
    EXPECT_EQ(e, QDate(2003, 12, 31));
    EXPECT_EQ(s.undoCharge(newest, e), UndoStatus::Undone);
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 31));
    EXPECT_EQ(lateOf(db(), "000101"), Money::yuan(5));
    // A second undo of the same row finds nothing and changes nothing.
    EXPECT_EQ(s.undoCharge(newest, e), UndoStatus::Changed);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 31));
}

// The second charge has both a later day and a higher counter. Its period follows from the shown
// end of 31 December 2004, so "2005.01-2005.12" in first place identifies it. The second argument
// of history() limits the number of rows, which is how other tests fetch the newest charge.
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

// Typed "%" and "_" are wildcards in a LIKE pattern and must be escaped: "%" alone has to find
// only 000102, not everybody. The hits are compared as ordered lists, so the rows must also come
// in ascending order of subscriber number.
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
        // Case is ignored on both backends; the escaped "_" still matches only itself.
        {{"", "", "", "b_7", "", ""}, {"001010"}},
        {{"", "", "", "a10", "", ""}, {"000101", "000102"}},
        {{"", "", "", "b7", "", ""}, {}},
        {{"", "", "", "", "'; DROP TABLE x; --", ""}, {}},
        {{"", "", "", "", "东街", "555"}, {"000101", "001010"}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const Subscriber& sub : s.search(c.f, 100).rows)
            got << sub.huHao;
        EXPECT_EQ(got, c.hits) << c.f.huHao << c.f.name << c.f.region << c.f.plate << c.f.address;
    }
    // More than two subscribers match, so the list is cut at the limit and the flag tells the
    // window that it is incomplete. A search with no field filled in returns nothing instead of
    // the whole table.
    SearchResult capped = s.search({"", "", "", "", "街", ""}, 2);
    EXPECT_EQ(capped.rows.size(), 2);
    EXPECT_TRUE(capped.capped);
    EXPECT_TRUE(s.search({}, 100).rows.isEmpty());
}

// A charge type without a tariff gives an empty optional, not rates of zero, so a caller can tell
// an unknown type from a free one.
TEST_P(FeeStoreTest, ReadsTariffsAndRepairsEmptyFields)
{
    FeeStore s(db());
    std::optional<Rates> r = s.rates("居民");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mainPerMonth, *Money::parse("15.5"));
    EXPECT_EQ(r->extPerMonth, *Money::parse("12.3"));
    EXPECT_FALSE(s.rates("没有"));
    EXPECT_EQ(s.chargeTypes().size(), 2);
    // The null end date and the null last value make a record with both fields empty, which the
    // two WhereNull calls below fill.
    addSubscriber(db(), {"000200", "孙七", "C1", "城西", "北街", "1", "居民", QDate(), 1, 0, "0", QVariant()});
    std::optional<Subscriber> sub = s.subscriber("000200");
    ASSERT_TRUE(sub);
    EXPECT_TRUE(sub->endDateNull());
    EXPECT_TRUE(sub->connected.isNull());
    s.setConnectedWhereNull("000200");
    s.setEndDateWhereNull("000200", {2003, 12, 31});
    // Read again because sub still holds the values from before the two updates.
    sub = s.subscriber("000200");
    EXPECT_TRUE(sub->isConnected());
    EXPECT_EQ(sub->endDate, QDate(2003, 12, 31));
    EXPECT_EQ(sub->mainSets, QStringLiteral("1"));
}

// Fixes the order of the checks: the shown end is compared with the stored one first, and only if
// they agree is the new end tested. The first case breaks both rules, since it shows 15 December
// 2003 and asks for the end already stored, and must be answered with EndDateChanged.
TEST_P(FeeStoreTest, NewEndNotAfterTheStoredOneIsRefused)
{
    FeeStore s(db());
    // The first charge moves the end to the end of 2004; the same months again, or fewer, are
    // refused against what the database holds. A window that loaded the end before that charge
    // is told that another desk changed it, which is so, not that its end is earlier.
    ASSERT_EQ(s.charge(request("000101", {2003, 12, 15}, {2004, 12, 31}, 1)).status, ChargeStatus::Stored);
    struct Case {
        const char* what;
        QDate shown, newEnd;
        ChargeStatus status;
    } cases[] = {
        {"the same months again, from the end loaded before the charge", {2003, 12, 15}, {2004, 12, 31},
         ChargeStatus::EndDateChanged},
        {"fewer months, from the end loaded before the charge", {2003, 12, 15}, {2004, 6, 30},
         ChargeStatus::EndDateChanged},
        {"the same end, from the current end", {2004, 12, 31}, {2004, 12, 31}, ChargeStatus::NotLater},
        {"an earlier end, from the current end", {2004, 12, 31}, {2004, 11, 30}, ChargeStatus::NotLater},
    };
    for (const Case& c : cases) {
        ChargeResult r = s.charge(request("000101", c.shown, c.newEnd, 2));
        EXPECT_EQ(r.status, c.status) << c.what;
        // The stored end comes back with either refusal, so the window can show the current date
        // without another query.
        EXPECT_EQ(r.storedEnd, QDate(2004, 12, 31)) << c.what;
    }
    EXPECT_EQ(chargeCount(db(), "000101"), 1);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2004, 12, 31));
    // One day later is a later end.
    EXPECT_EQ(s.charge(request("000101", {2004, 12, 31}, {2005, 1, 1}, 2)).status, ChargeStatus::Stored);
    // A charge that may keep the end date (a batch of no months, late fees only) is stored.
    ChargeRequest lateOnly = request("000101", {2005, 1, 1}, {2005, 1, 1}, 3);
    // Shown, stored and new end are all 1 January 2005 here, which would be NotLater if the flag
    // were left set.
    lateOnly.mustExtend = false;
    EXPECT_EQ(s.charge(lateOnly).status, ChargeStatus::Stored);
}

// The opening mark relaxes the rule by one step only: the new end may equal the stored end,
// provided the subscriber has no charge row yet. An earlier end, such as 28 February against 31
// March 2003, is refused with or without it.
TEST_P(FeeStoreTest, AnOpeningChargeMayEndAtTheAccountsOwnEndOnlyAsItsFirst)
{
    FeeStore s(db());
    // 000102 was opened paid up to 31 March 2003 and has no charge yet.
    auto opening = [&](const QDate& newEnd, qint64 counter) {
        ChargeRequest r = request("000102", {2003, 3, 31}, newEnd, counter);
        // request() would start in the month after the shown end and give "2003.04-2003.03", so
        // the opening charge sets the period it really pays for.
        r.period = QStringLiteral("2003.01-2003.03");
        r.opening = true;
        return r;
    };
    // Without the opening mark the same charge is refused; with it, an earlier end still is.
    ChargeRequest plain = opening({2003, 3, 31}, 1);
    plain.opening = false;
    EXPECT_EQ(s.charge(plain).status, ChargeStatus::NotLater);
    EXPECT_EQ(s.charge(opening({2003, 2, 28}, 1)).status, ChargeStatus::NotLater);
    EXPECT_EQ(chargeCount(db(), "000102"), 0);

    const ChargeResult first = s.charge(opening({2003, 3, 31}, 1));
    ASSERT_EQ(first.status, ChargeStatus::Stored);
    EXPECT_EQ(chargeCount(db(), "000102"), 1);
    EXPECT_EQ(endOf(db(), "000102"), QDate(2003, 3, 31));
    const QList<ChargeRow> h = s.history("000102");
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].total, *Money::parse("486.2"));
    EXPECT_EQ(h[0].period, QStringLiteral("2003.01-2003.03"));
    // A second opening charge: he has a charge now, so it must move the end on like any other.
    EXPECT_EQ(s.charge(opening({2003, 3, 31}, 2)).status, ChargeStatus::NotLater);
    // The refused second charge left no row; the one that follows is stored because it moves the
    // end from 31 March to 31 December 2003.
    EXPECT_EQ(chargeCount(db(), "000102"), 1);
    EXPECT_EQ(s.charge(opening({2003, 12, 31}, 2)).status, ChargeStatus::Stored);
    EXPECT_EQ(endOf(db(), "000102"), QDate(2003, 12, 31));
}

TEST_P(FeeStoreTest, ADeskFarBehindStoresAtOnce)
{
    // Other desks took 150 numbers today from 17 on, and one more further up.
    {
        Transaction tx(db());
        // Takes 17 to 166. With 168 taken as well, 167 is a gap, and the store must give the first
        // free number from the desk's counter on, not the one after the highest. The rows are
        // written directly, with only a number and an owner.
        for (int n = 17; n < 17 + 150; ++n)
            db().exec(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\") VALUES (?, ?)"),
                      {receiptNumber({2004, 1, 5}, n), "other"});
        db().exec(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\") VALUES (?, ?)"),
                  {receiptNumber({2004, 1, 5}, 168), "other"});
        // Yesterday's numbers do not count for today.
        db().exec(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\") VALUES (?, ?)"),
                  {receiptNumber({2004, 1, 4}, 167), "other"});
        // The rows must be committed and the transaction closed before the store opens its own on
        // the same connection.
        tx.commit();
    }
    FeeStore s(db());
    ChargeResult r = s.charge(request("000101", {2003, 12, 15}, {2004, 12, 31}, 17));
    ASSERT_EQ(r.status, ChargeStatus::Stored);
    EXPECT_EQ(r.counter, 167);
    EXPECT_EQ(r.receiptNo, QStringLiteral("2004010500167"));
    // The next press of the same desk, with the counter after it, goes on past 168.
    r = s.charge(request("000102", {2003, 3, 31}, {2004, 12, 31}, r.counter + 1));
    ASSERT_EQ(r.status, ChargeStatus::Stored);
    EXPECT_EQ(r.receiptNo, QStringLiteral("2004010500169"));
}

// The desks compete for numbers only, as no two charge the same subscriber. All 40 charges must
// succeed in spite of the collisions, with no number given twice and no refusal passed on to a
// desk.
TEST_P(FeeStoreTest, EightDesksFromTheSameCounterStoreEveryCharge)
{
    // Eight desks, each with its own connection and its own settings file, all starting from the
    // same counter, charge five subscribers each at the same time.
    constexpr int kDesks = 8, kEach = 5;
    for (int d = 0; d < kDesks; ++d) {
        for (int i = 0; i < kEach; ++i)
            addSubscriber(db(), {QStringLiteral("D%1%2").arg(d).arg(i), "户", "", "城东", "", "", "居民", QDate(2003, 12, 31)});
        Settings::save(QStringLiteral("desk%1").arg(d), "System", "PayNumStart", "00017");
    }
    // Shared by the desk threads without a lock: each uses only the element with its own index,
    // and the vectors are not resized while the desks run.
    std::vector<qint64> own(kDesks, 0);
    std::vector<int> pressed(kDesks, 0);
    const tvtest::DeskRun run = tvtest::runDesks(temp(), kDesks, kEach, [&](int d, Db& mine, const QString& app) {
        FeeStore store(mine);
        ChargeRequest req = request(QStringLiteral("D%1%2").arg(d).arg(pressed[size_t(d)]++), {2003, 12, 31},
                                    {2004, 12, 31});
        // Taken anew before each charge from the desk's own counter and its setting; after a
        // charge both are moved past the number really stored, which may be well above the one
        // asked for.
        req.counter = deskReceiptCounter(own[size_t(d)], app);
        const ChargeResult r = store.charge(req);
        // A refusal is returned as a status, so it is thrown here; otherwise an empty or
        // meaningless receipt number would be counted among the results.
        if (r.status != ChargeStatus::Stored)
            throw AppError(ErrNo::Generic, QStringLiteral("status %1").arg(int(r.status)));
        own[size_t(d)] = r.counter + 1;
        saveReceiptCounter(own[size_t(d)], app);
        return r.receiptNo;
    });
    const std::vector<QStringList>& numbers = run.numbers;
    const std::vector<QStringList>& errors = run.errors;
    QStringList all;
    for (int d = 0; d < kDesks; ++d) {
        EXPECT_TRUE(errors[d].isEmpty()) << "desk " << d << ": " << errors[d].join("; ");
        all += numbers[d];
        // Each desk's setting holds the counter after its last number.
        ASSERT_EQ(numbers[d].size(), kEach) << "desk " << d;
        // Dropping the eight digits of the day leaves the counter: "2004010500017" gives "00017",
        // so the setting must read "18", without leading zeros.
        EXPECT_EQ(Settings::get(QStringLiteral("desk%1").arg(d), "System", "PayNumStart"),
                  QString::number(numbers[d].last().mid(8).toLongLong() + 1));
    }
    EXPECT_EQ(all.size(), kDesks * kEach);
    // A set drops repeated entries, so equal sizes mean that all the numbers differ.
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM \"收费资料\"").toInt(), kDesks * kEach);
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM \"用户资料\" WHERE \"终止日期\" = ?", {db().bindDate({2004, 12, 31})}).toInt(),
              kDesks * kEach);
}

// The store must look at the table as it is after the refusal and not assume that the refused
// number is still taken. Here 17 has become free again, so the second try uses 17 and not 18.
TEST_P(FeeStoreTest, ANumberGivenBackByAnUndoMeanwhileIsTakenAsFree)
{
    if (isLocal())
        GTEST_SKIP() << "on a local file the charge holds the file: no undo comes in between";
    // 000102 was charged under number 17. Another desk charges 000101 from the counter 17 and is
    // refused; before it looks the taken numbers up, 000102's charge is undone at a third desk.
    FeeStore s(db());
    ASSERT_EQ(s.charge(request("000102", {2003, 3, 31}, {2004, 12, 31}, 17)).receiptNo, QStringLiteral("2004010500017"));
    std::unique_ptr<Db> desk = temp().openAnother();
    FeeStore other(*desk);
    int refusals = 0;
    other.stepHook = [&](const QString& step) {
        // The step is compared first, so only "duplicate" steps are counted, and the undo runs at
        // the first of them. A count of exactly 1 at the end shows that the next try succeeded.
        if (step != QStringLiteral("duplicate") || refusals++ > 0)
            return;
        std::unique_ptr<Db> third = temp().openAnother();
        FeeStore undoing(*third);
        const ChargeRow newest = undoing.history("000102", 1).first();
        ASSERT_EQ(undoing.undoCharge(newest, endBeforePeriod(newest.period)), UndoStatus::Undone);
        third->close();
    };
    const ChargeResult r = other.charge(request("000101", {2003, 12, 15}, {2004, 12, 31}, 17));
    EXPECT_EQ(refusals, 1);
    ASSERT_EQ(r.status, ChargeStatus::Stored);
    EXPECT_EQ(r.receiptNo, QStringLiteral("2004010500017"));
    EXPECT_EQ(r.counter, 17);
    EXPECT_EQ(chargeCount(db(), "000101"), 1);
    EXPECT_EQ(chargeCount(db(), "000102"), 0);
    desk->close();
}

// Covers the case where looking for a free number makes no progress: the insert of 17 is refused,
// the lookup finds 17 free, and the same number is tried again. Without a limit this would go on
// forever.
TEST_P(FeeStoreTest, ANumberRefusedAsTakenThoughFreeEndsWithAMessageOfOurOwn)
{
    // The database refuses every charge row as a duplicate, yet no row holds the number: the
    // charge gives up after a few tries that get nowhere, says so in its own words, and stores
    // nothing (the end date stays).
    if (isLocal()) {
        // The trigger raises the text SQLite itself uses for a broken unique constraint, so the
        // store takes it for a duplicate number. On the server the same is done with the
        // unique_violation condition, which needs a trigger function first.
        db().execute(QStringLiteral("CREATE TRIGGER refuse_all BEFORE INSERT ON \"收费资料\" "
                                    "BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: 收费资料.收费编号'); END"));
    } else {
        db().execute(QStringLiteral("CREATE FUNCTION refuse_all() RETURNS trigger AS $$ BEGIN "
                                    "RAISE unique_violation USING MESSAGE = 'duplicate key value violates unique constraint'; "
                                    "END $$ LANGUAGE plpgsql"));
        db().execute(QStringLiteral("CREATE TRIGGER refuse_all BEFORE INSERT ON \"收费资料\" FOR EACH ROW EXECUTE FUNCTION refuse_all()"));
    }
    try {
        FeeStore(db()).charge(request("000101", {2003, 12, 15}, {2004, 12, 31}, 17));
        FAIL() << "a charge was stored through the refusal";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::Generic);
        EXPECT_EQ(e.description(), QStringLiteral("不能为收费记录取得收费编号（2004010500017一再被当作重复编号），收费没有保存。"));
    }
    // The connection must be out of the failed transaction, or the queries below would run inside
    // it, and PostgreSQL refuses statements in a transaction that has failed.
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 15));
}

// Two desks cannot deadlock if both lock the pair in one common order, whichever account is
// charged and whichever is merely renewed. The later desk then blocks on its first row while
// holding nothing the earlier one needs.
TEST_P(FeeStoreTest, TwoDesksRenewingThePairInOppositeRolesNeverDeadlock)
{
    // Desk 1 charges 000101 renewing 000102 with it, desk 2 charges 000102 renewing 000101. Each
    // pauses after its first subscriber's write, so taking the rows in the order of the roles
    // would have each desk wait for the other.
    // A desk paused there goes on once the other desk has paused too or waits for its lock.
    std::atomic<int> paused{0}, ended{0};
    tvtest::LockWaitWatch waits[2];
    auto desk = [&](const QString& first, const QString& second, QString* outcome) {
        std::unique_ptr<Db> mine = temp().openAnother();
        std::unique_ptr<Db> watcher = temp().openAnother();
        const int me = first == "000101" ? 0 : 1;
        waits[me].watch(*mine);
        FeeStore store(*mine);
        store.stepHook = [&](const QString& step) {
            if (step == QStringLiteral("subscriber")) {
                ++paused;
                // Waiting for both desks to pause would hang when the order is right, because the
                // second never gets this far. So the pause also ends when the other desk is
                // blocked or has already finished.
                tvtest::waitUntilWaitingForLock(waits[1 - me], *watcher, [&] { return paused == 2 || ended > 0; });
            }
        };
        try {
            // Read before the charge, while the other desk has not committed, so both desks start
            // from the old end date and the later one must find it changed.
            const QDate shown = feetest::endOf(*mine, first);
            ChargeRequest req = request(first, shown, {2005, 12, 31}, first == "000101" ? 40 : 60);
            req.secondHuHao = second;
            *outcome = QString::number(int(store.charge(req).status));
        } catch (const AppError& e) {
            *outcome = e.description();
        }
        ++ended;
        mine->close();
    };
    QString one, two;
    std::thread t1(desk, QStringLiteral("000101"), QStringLiteral("000102"), &one);
    std::thread t2(desk, QStringLiteral("000102"), QStringLiteral("000101"), &two);
    t1.join();
    t2.join();
    // Neither was chosen as a deadlock victim: one stored, the other then found its subscriber's
    // end date changed by the first and stored nothing.
    const QString stored = QString::number(int(ChargeStatus::Stored));
    const QString changed = QString::number(int(ChargeStatus::EndDateChanged));
    EXPECT_TRUE((one == stored && two == changed) || (one == changed && two == stored)) << one << " / " << two;
    // Either desk may win, and the result is the same: one charge row, and both accounts at the
    // end of 2005, since the winner renews the pair.
    EXPECT_EQ(db().scalar("SELECT COUNT(*) FROM \"收费资料\"").toInt(), 1);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2005, 12, 31));
    EXPECT_EQ(endOf(db(), "000102"), QDate(2005, 12, 31));
}

// An undo is allowed only while the row the clerk was asked about is still there unchanged, is the
// newest, and the end date still fits it. Each case breaks this in another way, and in each the
// undo must leave row count, end date and late fee alone.
TEST_P(FeeStoreTest, UndoChangesNothingWhenAnotherDeskChangedTheSubscriber)
{
    struct Case {
        const char* what;
        std::function<void(Db& other)> meanwhile;
    } cases[] = {
        {"another desk stored a newer charge",
         [this](Db& other) {
             ASSERT_EQ(FeeStore(other).charge(request("000101", {2004, 12, 31}, {2005, 12, 31}, 30)).status,
                       ChargeStatus::Stored);
         }},
        {"another desk moved the end date",
         [](Db& other) {
             // The charge row stays as it was; only the end date differs, 30 June 2005 against the
             // 31 December 2004 of the period. Comparing the row alone would miss this.
             other.execute("UPDATE \"用户资料\" SET \"终止日期\" = ? WHERE \"户号\" = ?", {other.bindDate({2005, 6, 30}), "000101"});
         }},
        {"another desk undid the charge already",
         [](Db& other) {
             FeeStore o(other);
             ChargeRow newest = o.history("000101", 1).first();
             ASSERT_EQ(o.undoCharge(newest, endBeforePeriod(newest.period)), UndoStatus::Undone);
         }},
        {"another desk undid the charge and stored another under the number it gave back",
         [this](Db& other) {
             FeeStore o(other);
             ChargeRow newest = o.history("000101", 1).first();
             ASSERT_EQ(o.undoCharge(newest, endBeforePeriod(newest.period)), UndoStatus::Undone);
             // The hardest case to notice: the new charge has the same receipt number 17, the same
             // period "2004.01-2004.12" and the same end date as the one undone. Only the total
             // and the remark differ, so the undo must compare the contents of the row as well as
             // its number.
             ChargeRequest again = request("000101", {2003, 12, 31}, {2004, 12, 31}, 17);
             again.total = *Money::parse("300");
             again.remark = QStringLiteral("重收");
             const ChargeResult r = o.charge(again);
             ASSERT_EQ(r.status, ChargeStatus::Stored);
             ASSERT_EQ(r.receiptNo, newest.receiptNo);
         }},
    };
    for (const Case& c : cases) {
        // All cases share one database, so the charges are removed and the end date is put back
        // before each. The number 17 is thereby free again too.
        db().execute("DELETE FROM \"收费资料\"");
        db().execute("UPDATE \"用户资料\" SET \"终止日期\" = ? WHERE \"户号\" = ?", {db().bindDate({2003, 12, 15}), "000101"});
        FeeStore s(db());
        ASSERT_EQ(s.charge(request("000101", {2003, 12, 15}, {2004, 12, 31}, 17)).status, ChargeStatus::Stored);
        // The clerk is asked about the newest charge ...
        const ChargeRow asked = s.history("000101", 1).first();
        // ... and before the answer another desk works on the same subscriber.
        std::unique_ptr<Db> other = temp().openAnother();
        c.meanwhile(*other);
        // Taken after the other desk's work and before the undo, so the comparison shows what the
        // undo itself changed. This also makes it unimportant that the late fee is not reset
        // between cases.
        const int rowsBefore = chargeCount(db(), "000101");
        const QDate endBefore = endOf(db(), "000101");
        const Money lateBefore = lateOf(db(), "000101");
        EXPECT_EQ(s.undoCharge(asked, endBeforePeriod(asked.period)), UndoStatus::Changed) << c.what;
        EXPECT_EQ(chargeCount(db(), "000101"), rowsBefore) << c.what;
        EXPECT_EQ(endOf(db(), "000101"), endBefore) << c.what;
        EXPECT_EQ(lateOf(db(), "000101"), lateBefore) << c.what;
        other->close();
    }
}

// The undo must lock the subscriber before it checks him. If it checked first, the other desk
// could store a charge between the check and the write, and the undo would then move the end date
// back beneath that newer charge.
TEST_P(FeeStoreTest, ACorrectionWaitsForAnUndoInProgress)
{
    // The undo has checked and holds the subscriber when another desk stores a charge from the
    // end date it showed: that desk waits, then finds the end date moved back and stores nothing.
    FeeStore s(db());
    ASSERT_EQ(s.charge(request("000101", {2003, 12, 15}, {2004, 12, 31}, 17)).status, ChargeStatus::Stored);
    std::atomic<int> other{-1};
    std::thread t;
    tvtest::LockWaitWatch otherWaits;
    std::unique_ptr<Db> watcher = temp().openAnother();
    s.stepHook = [&](const QString& step) {
        if (step != QStringLiteral("undo-checked"))
            return;
        t = std::thread([&] {
            std::unique_ptr<Db> mine = temp().openAnother();
            otherWaits.watch(*mine);
            try {
                other = int(FeeStore(*mine).charge(request("000101", {2004, 12, 31}, {2005, 12, 31}, 30)).status);
            } catch (const std::exception&) {
                other = 100;
            }
            mine->close();
        });
        EXPECT_TRUE(tvtest::waitUntilWaitingForLock(otherWaits, *watcher, [&] { return other != -1; }))
            << "the other desk did not wait for the undo";
        EXPECT_EQ(other.load(), -1) << "the other desk did not wait for the undo";
    };
    const ChargeRow newest = s.history("000101", 1).first();
    EXPECT_EQ(s.undoCharge(newest, endBeforePeriod(newest.period)), UndoStatus::Undone);
    // Joined only after the undo has returned, because the other desk can finish only when the
    // undo's transaction releases the subscriber. It had shown 31 December 2004 and now finds 31
    // December 2003.
    t.join();
    EXPECT_EQ(other.load(), int(ChargeStatus::EndDateChanged));
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 31));
}

// The TEST_P bodies run only for the parameters supplied here, so a fixture without this line
// would test nothing.
TV_INSTANTIATE_DB_TEST(FeeStoreTest);

} // namespace
