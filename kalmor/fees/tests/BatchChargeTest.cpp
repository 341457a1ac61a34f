/*
 * Checks batch charging of a list of subscribers: the parsing of the month count, the arithmetic
 * of new end dates and periods, and what a run leaves in the database. Each database test builds a
 * BatchInput from the seeded subscribers, lets BatchCharger run it, and then compares the
 * BatchOutcome with the charge rows, end dates and late fees read back. The day is fixed at
 * 2004-01-05 and the counter at 1, so receipt numbers can be written out in full. Triggers and
 * writes made between filling the input and running it play the part of other desks and of a
 * refusing database.
 */
#include "FeeFixture.h"

#include "AppError.h"
#include "BatchCharge.h"
#include "NumberCounter.h"
#include "Transaction.h"

using namespace tv;
using namespace tv::kalmor;
using namespace feetest;

namespace {

TEST(BatchRulesTest, MonthsMustBeAWholeNumberFromOne)
{
    // Both ends of the accepted range are here: 1 and 1200 pass, 0 and 1201 do not. Surrounding
    // blanks are dropped, but a sign is refused even when the number would be in range, as "+3"
    // shows.
    const struct {
        const char* text;
        std::optional<int> months;
    } cases[] = {
        {"0", std::nullopt},    {"-1", std::nullopt}, {"2.5", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt},     {"6个月", std::nullopt}, {"1201", std::nullopt}, {"+3", std::nullopt},
        {"1", 1},               {" 12 ", 12},         {"1200", 1200},
    };
    for (const auto& c : cases)
        EXPECT_EQ(batchMonths(QString::fromUtf8(c.text)), c.months) << c.text;
}

TEST(BatchRulesTest, NewEndIsTheLastDayOfTheMonthAndThePeriodSaysTheSameMonths)
{
    // The day of the old end plays no part: paid time starts with the month after it. From
    // 2003-12-15, 12 months cover 2004.01 to 2004.12 and end on 2004-12-31, so the rest of
    // December 2003 is not counted as a month.
    const struct {
        QDate end;
        int months;
        QDate newEnd;
        const char* period;
    } cases[] = {
        {{2003, 12, 31}, 2, {2004, 2, 29}, "2004.01-2004.02"},  // month end, into a leap February
        {{2003, 12, 15}, 12, {2004, 12, 31}, "2004.01-2004.12"}, // mid-month
        {{2004, 1, 31}, 1, {2004, 2, 29}, "2004.02-2004.02"},
        {{2004, 2, 29}, 12, {2005, 2, 28}, "2004.03-2005.02"},
        {{2003, 3, 1}, 1, {2003, 4, 30}, "2003.04-2003.04"},
    };
    for (const auto& c : cases) {
        const QDate e = batchNewEnd(c.end, c.months);
        EXPECT_EQ(e, c.newEnd) << c.end.toString(Qt::ISODate).toStdString() << " + " << c.months;
        EXPECT_EQ(batchPeriod(c.end, e), QString::fromUtf8(c.period));
        // What an undo of such a row restores is the end of the month before the period.
        EXPECT_EQ(endBeforePeriod(batchPeriod(c.end, e)), QDate(c.end.year(), c.end.month(), c.end.daysInMonth()));
    }
}

class BatchChargeTest : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be asked for here before db() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        seedCounter(db());
        // Two main sets of the type charged at 30 a month, no extension sets and no stored late
        // fee: this subscriber shows that the main fee is multiplied by the number of sets.
        addSubscriber(db(), {"000120", "孙七", "A120", "城西", "西街9号", "5551020", "单位", QDate(2003, 12, 31), 2, 0, "0"});
    }

    // Reads the subscribers at the moment of the call, so a test that changes them afterwards
    // gives the batch an outdated list. A tag with no subscriber stays in tags but gets no entry
    // in users, so the two lists can differ in length.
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
        // Receipt numbers are this day followed by the counter in five digits: 20040105 and
        // counter 1 give 2004010500001.
        in.today = QDate(2004, 1, 5);
        in.counter = 1;
        return in;
    }

    // Returns every charge row once, in order of receipt number. The rows are read through
    // FeeStore::history, so the expectations also cover how the store reads them back.
    QList<ChargeRow> allRows()
    {
        QList<ChargeRow> rows;
        QSqlQuery r = db().exec(QStringLiteral("SELECT \"收费编号\" , \"户号\" FROM \"收费资料\" ORDER BY \"收费编号\""));
        QStringList keys;
        while (r.next())
            keys << r.value(1).toString();
        // Ends the first query before history() runs further ones on the same database.
        r.finish();
        FeeStore s(db());
        for (const QString& k : keys)
            rows << s.history(k);
        // A subscriber with two charge rows is in keys twice, and each history() call brings both
        // rows, giving four. Sorting puts the equal receipt numbers side by side, which
        // std::unique needs because it only drops neighbours.
        std::sort(rows.begin(), rows.end(), [](const ChargeRow& a, const ChargeRow& b) { return a.receiptNo < b.receiptNo; });
        rows.erase(std::unique(rows.begin(), rows.end(), [](const ChargeRow& a, const ChargeRow& b) { return a.receiptNo == b.receiptNo; }),
                   rows.end());
        return rows;
    }
};

// The text must be a valid amount, since the parsed result is dereferenced without a check.
Money m(const char* text) { return *Money::parse(text); }

// Makes the database refuse, as a taken number, every charge row whose receipt number is in the
// table "bait", though no charge row has it.
void refuseBaitedNumbers(Db& db)
{
    db.execute(QStringLiteral("CREATE TABLE bait (no VARCHAR(20))"));
    // The refusal has to look like a real key conflict, or the batch would take it for an ordinary
    // failure and not look for another number. SQLite gets the text of its own constraint message;
    // PostgreSQL gets the unique_violation condition, raised from a function that must exist
    // before the trigger names it.
    if (db.isLocal()) {
        db.execute(QStringLiteral("CREATE TRIGGER refuse_bait BEFORE INSERT ON \"收费资料\" "
                                  "WHEN EXISTS (SELECT 1 FROM bait WHERE no = NEW.\"收费编号\") "
                                  "BEGIN SELECT RAISE(ABORT, 'UNIQUE constraint failed: 收费资料.收费编号'); END"));
    } else {
        db.execute(QStringLiteral("CREATE FUNCTION refuse_bait() RETURNS trigger AS $$ BEGIN "
                                  "IF EXISTS (SELECT 1 FROM bait WHERE no = NEW.\"收费编号\") THEN "
                                  "RAISE unique_violation USING MESSAGE = 'duplicate key value violates unique constraint'; "
                                  "END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        db.execute(QStringLiteral("CREATE TRIGGER refuse_bait BEFORE INSERT ON \"收费资料\" FOR EACH ROW EXECUTE FUNCTION refuse_bait()"));
    }
}

void bait(Db& db, int counter)
{
    // The fixed 0 and the four padded digits together make the five-digit counter: 13 becomes
    // 2004010500013. This holds for counters up to 9999.
    db.execute(QStringLiteral("INSERT INTO bait (no) VALUES (?)"), {QStringLiteral("200401050%1").arg(counter, 4, 10, QChar(u'0'))});
}

TEST_P(BatchChargeTest, StoresTheRowsWrittenOutHere)
{
    // Another desk holds number 2 of the day already; a row not among the found is passed over.
    db().exec(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\") VALUES (?, ?)"),
              {QStringLiteral("2004010500002"), QStringLiteral("000999")});
    BatchInput in = input({"000101", "000102", "000120"});
    // Only tags gets the unknown key, after users was filled. The list is now 000101, 999999,
    // 000102, 000120, so the skipped row is index 1, counted from zero.
    in.tags.insert(1, QStringLiteral("999999"));
    BatchOutcome out = BatchCharger(db()).run(in);

    ASSERT_FALSE(out.failed) << out.failure;
    ASSERT_EQ(out.refusal, BatchRefusal::None);
    ASSERT_EQ(out.charged.size(), 3);
    ASSERT_EQ(out.skipped.size(), 1);
    EXPECT_EQ(out.skipped[0].row, 1);
    EXPECT_EQ(out.skipped[0].huHao, QStringLiteral("999999"));
    // The three charges take 1, 3 and 4, stepping over the number already held, so 5 is the next
    // to try.
    EXPECT_EQ(out.nextCounter, 5);

    // Rates 居民 15.5 / 12.3, 单位 30 / 0; two months; extra late fee 3 on top of the stored one.
    struct Row {
        const char *no, *huHao, *period;
        Money main, ext, late, total;
    };
    // For 000101 the main fee is 1 x 15.5 x 2 = 31, the extension fee 2 x 12.3 x 2 = 49.2 and the
    // late fee 5 + 3 = 8, together 88.2. For 000102 the period follows its old end in March 2003,
    // not the day of the charge.
    const Row expected[] = {
        {"2004010500001", "000101", "2004.01-2004.02", m("31"), m("49.2"), m("8"), m("88.2")}, // 1 main, 2 ext, late 5
        {"2004010500003", "000102", "2003.04-2003.05", m("31"), m("0"), m("3"), m("34")},
        {"2004010500004", "000120", "2004.01-2004.02", m("120"), m("0"), m("3"), m("123")},    // 2 main sets
    };
    QList<ChargeRow> rows = allRows();
    // Leaves out the row inserted by hand above, so that the rest line up with expected by index.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const ChargeRow& r) { return r.huHao == "000999"; }), rows.end());
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const Row& e = expected[i];
        const ChargeRow& r = rows[i];
        EXPECT_EQ(r.receiptNo, QString::fromUtf8(e.no));
        EXPECT_EQ(r.huHao, QString::fromUtf8(e.huHao));
        EXPECT_EQ(r.day, QDate(2004, 1, 5));
        EXPECT_EQ(r.period, QString::fromUtf8(e.period)) << e.huHao;
        EXPECT_EQ(r.mainFee, e.main) << e.huHao;
        EXPECT_EQ(r.extFee, e.ext) << e.huHao;
        EXPECT_EQ(r.lateFee, e.late) << e.huHao;
        EXPECT_EQ(r.total, e.total) << e.huHao;
        EXPECT_EQ(r.total, r.mainFee + r.extFee + r.lateFee); // the total is exactly its parts
        EXPECT_EQ(r.collector, QStringLiteral("收费员甲"));
        EXPECT_EQ(r.remark, QStringLiteral("批量收费"));
        // The late fee has moved into the charge row, so the subscriber must no longer owe it.
        EXPECT_TRUE(lateOf(db(), r.huHao).isZero()) << e.huHao;
    }
    EXPECT_EQ(endOf(db(), "000101"), QDate(2004, 2, 29));
    EXPECT_EQ(endOf(db(), "000102"), QDate(2003, 5, 31));
    EXPECT_EQ(endOf(db(), "000120"), QDate(2004, 2, 29));
    EXPECT_EQ(endOf(db(), "001010"), QDate(2000, 5, 31)); // not listed, not touched
    // 88.2 + 34 + 123: the total counts the charged rows only.
    EXPECT_EQ(out.total, m("245.2"));
}

TEST_P(BatchChargeTest, NumbersTakenMeanwhileNeverEndTheBatchHoweverOftenTheyAlternateWithNumbersGivenBack)
{
    // 24 refusals: every odd one a number really taken meanwhile (the look-up moves on), every
    // even one a number refused though free (the look-up finds the same numbers). Only tries
    // that get nowhere running end a batch, so it goes on and is stored after the last.
    refuseBaitedNumbers(db());
    bait(db(), 1);
    BatchCharger charger(db());
    int refusals = 0;
    // The hook runs after each refusal and before the next look-up, so what it changes decides
    // which numbers the next try gets. A failed ASSERT in it leaves only the lambda, not the test.
    charger.stepHook = [&](const QString& step) {
        ASSERT_EQ(step, QStringLiteral("duplicate"));
        ++refusals;
        // Refusals 1 and 2 both give 1, refusals 3 and 4 give 2, and so on up to 23, which gives
        // 12. Refusal 23 therefore stores number 12 and baits 13; refusal 24 clears the bait, and
        // the batch gets 13, 14 and 15.
        const int baited = (refusals + 1) / 2; // the number refused in this round
        if (refusals == 24) {
            db().execute(QStringLiteral("DELETE FROM bait"));
        } else if (refusals % 2 == 1) {
            db().execute(QStringLiteral("DELETE FROM bait"));
            db().exec(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\") VALUES (?, ?)"),
                      {QStringLiteral("200401050%1").arg(baited, 4, 10, QChar(u'0')), QStringLiteral("000999")});
            bait(db(), baited + 1);
        }
    };
    BatchOutcome out = charger.run(input({"000101", "000102", "000120"}));

    ASSERT_FALSE(out.failed) << out.failure;
    EXPECT_EQ(refusals, 24);
    ASSERT_EQ(out.charged.size(), 3);
    EXPECT_EQ(out.charged[0].receiptNo, QStringLiteral("2004010500013"));
    EXPECT_EQ(out.charged[2].receiptNo, QStringLiteral("2004010500015"));
    EXPECT_EQ(out.nextCounter, 16);
    EXPECT_EQ(chargeCount(db(), "000101"), 1);
    EXPECT_EQ(endOf(db(), "000120"), QDate(2004, 2, 29));
}

TEST_P(BatchChargeTest, ANumberRefusedAgainAndAgainThoughFreeEndsWithTheChargesMessage)
{
    refuseBaitedNumbers(db());
    bait(db(), 1);
    BatchCharger charger(db());
    int refusals = 0;
    // The bait is left in place, so each look-up finds number 1 free and each insert is refused
    // again. No try makes progress, and the limit is reached.
    charger.stepHook = [&](const QString&) { ++refusals; };
    BatchOutcome out = charger.run(input({"000101", "000102", "000120"}));

    EXPECT_TRUE(out.failed);
    EXPECT_EQ(out.failure, QStringLiteral("不能为收费记录取得收费编号（2004010500001一再被当作重复编号），收费没有保存。"));
    EXPECT_EQ(refusals, kMaxStalledNumberTries);
    EXPECT_TRUE(out.charged.isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt(), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 15));
    EXPECT_EQ(lateOf(db(), "000101"), m("5"));
    // Giving up must also close the transaction, or later work on this connection would fall into
    // it.
    EXPECT_FALSE(db().inTransaction());
}

TEST_P(BatchChargeTest, UndoOfABatchRowGivesTheWholeLateFeeBack)
{
    BatchOutcome out = BatchCharger(db()).run(input({"000101"}));
    ASSERT_EQ(out.charged.size(), 1);
    FeeStore s(db());
    const ChargeRow row = s.history("000101").value(0);
    EXPECT_EQ(row.lateFee, m("8"));
    EXPECT_TRUE(lateOf(db(), "000101").isZero());

    // The charge row keeps only the period, not the old end date. The undo therefore sets
    // 2003-12-31, the day before the period begins, although the subscriber's end was 2003-12-15
    // before the batch.
    s.undoCharge(row, endBeforePeriod(row.period));
    EXPECT_EQ(lateOf(db(), "000101"), m("8")); // the stored 5 and the batch's 3
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 31));
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
}

TEST_P(BatchChargeTest, AFailureOnTheThirdOfFiveStoresNothingAndNamesHim)
{
    addSubscriber(db(), {"000103", "钱九", "A103", "城东", "东街4号", "", "居民", QDate(2003, 10, 31), 1, 0, "2"});
    addSubscriber(db(), {"000104", "吴十", "A104", "城东", "东街5号", "", "居民", QDate(2003, 11, 30)});
    // The database refuses the third subscriber's charge row.
    if (isLocal()) {
        db().execute(QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON \"收费资料\" WHEN NEW.\"户号\" = '000103' "
                                    "BEGIN SELECT RAISE(ABORT, '此用户的收费被拒绝'); END"));
    } else {
        db().execute(QStringLiteral("CREATE FUNCTION refuse_one() RETURNS trigger AS $$ BEGIN IF NEW.\"户号\" = '000103' THEN "
                                    "RAISE EXCEPTION '此用户的收费被拒绝'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        db().execute(QStringLiteral("CREATE TRIGGER refuse_one BEFORE INSERT ON \"收费资料\" FOR EACH ROW EXECUTE FUNCTION refuse_one()"));
    }
    BatchOutcome out = BatchCharger(db()).run(input({"000101", "000102", "000103", "000104", "000120"}));

    EXPECT_TRUE(out.failed);
    // Counted from zero, so 2 is the third in the list. The two before it could be charged by
    // themselves, and the checks below show that they are not stored either.
    EXPECT_EQ(out.failedRow, 2);
    EXPECT_EQ(out.failedHuHao, QStringLiteral("000103"));
    EXPECT_EQ(out.failedName, QStringLiteral("钱九"));
    EXPECT_TRUE(out.failure.contains(QStringLiteral("此用户的收费被拒绝"))) << out.failure;
    EXPECT_TRUE(out.charged.isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt(), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 15));
    EXPECT_EQ(endOf(db(), "000102"), QDate(2003, 3, 31));
    EXPECT_EQ(lateOf(db(), "000101"), m("5"));
    EXPECT_EQ(lateOf(db(), "000103"), m("2"));
}

TEST_P(BatchChargeTest, SubscribersChangedMeanwhileAreSkippedWithTheReason)
{
    // Must come before the two statements below: the batch notices the changes by comparing this
    // earlier reading with what the database holds when it runs.
    BatchInput in = input({"000101", "000102", "000120"});
    // Another desk charged 000101 after the list was filled, and renamed him; 000120 was deleted.
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"终止日期\" = ?, \"名称\" = ? WHERE \"户号\" = ?"),
                 {db().bindDate({2004, 12, 31}), QStringLiteral("张三（改）"), "000101"});
    db().execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"户号\" = ?"), {"000120"});
    BatchOutcome out = BatchCharger(db()).run(in);

    ASSERT_FALSE(out.failed);
    ASSERT_EQ(out.charged.size(), 1);
    EXPECT_EQ(out.charged[0].huHao, QStringLiteral("000102"));
    // Skipped subscribers use up no receipt number, so the only charge gets the first one.
    EXPECT_EQ(out.charged[0].receiptNo, QStringLiteral("2004010500001"));
    ASSERT_EQ(out.skipped.size(), 2);
    EXPECT_EQ(out.skipped[0].huHao, QStringLiteral("000101"));
    EXPECT_EQ(out.skipped[0].reason, QStringLiteral("有效日期已被其他工作站改为2004-12-31"));
    EXPECT_EQ(out.skipped[0].name, QStringLiteral("张三（改）")); // as he is named now
    EXPECT_EQ(out.skipped[1].huHao, QStringLiteral("000120"));
    EXPECT_EQ(out.skipped[1].name, QStringLiteral("孙七")); // as the list showed him
    EXPECT_EQ(out.skipped[1].reason, QStringLiteral("用户资料中已没有此用户"));
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2004, 12, 31));
    EXPECT_EQ(lateOf(db(), "000101"), m("5"));
}

TEST_P(BatchChargeTest, RefusalStoresNothing)
{
    // A null QDate stores a subscriber without an end date, from which no period can be worked
    // out.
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
        // The refused subscriber stands last, behind two that could be charged, to show that one
        // refusal holds back the whole list. As nothing is stored, the second case can start from
        // the same database.
        BatchOutcome out = BatchCharger(db()).run(input({"000101", "000102", c.bad}));
        EXPECT_EQ(out.refusal, c.refusal) << c.bad;
        EXPECT_EQ(out.refusedRow, 2);
        EXPECT_EQ(out.refusalText, QString::fromUtf8(c.text));
        EXPECT_TRUE(out.charged.isEmpty());
        EXPECT_EQ(chargeCount(db(), "000101") + chargeCount(db(), "000102"), 0);
        EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 15));
    }
}

TEST_P(BatchChargeTest, KeysWithQuotesAndBackslashesAreChargedLikeAnyOther)
{
    // The batch hands its rows to the database as one JSON text; the keys must survive it.
    const QString odd = QStringLiteral("7\"号\\1\t");
    addSubscriber(db(), {odd, "怪号", "A777", "城东", "东街7号", "", "居民", QDate(2003, 12, 31)});
    BatchOutcome out = BatchCharger(db()).run(input({odd, "000102"}));
    ASSERT_FALSE(out.failed) << out.failure;
    ASSERT_EQ(out.charged.size(), 2);
    EXPECT_EQ(chargeCount(db(), odd), 1);
    EXPECT_EQ(endOf(db(), odd), QDate(2004, 2, 29));
    EXPECT_EQ(FeeStore(db()).history(odd).value(0).receiptNo, QStringLiteral("2004010500001"));
}

// On a local file the batch reads and writes through the file's own connection; what it stores
// must be what the set-based statements store, to the storage class of each value, whether the
// list is read by its keys (a few of a larger register) or in one pass (most of it).
TEST_P(BatchChargeTest, TheFilesOwnConnectionStoresWhatTheSetBasedStatementsStore)
{
    if (!isLocal())
        GTEST_SKIP() << "a local file's own connection";
    // Late fees stored as whole numbers, fractions and nothing; sets as nothing.
    for (int i = 0; i < 12; ++i)
        addSubscriber(db(), {QStringLiteral("0002%1").arg(i, 2, 10, QChar(u'0')), "用户", "", "城东", "", "", i % 2 ? "居民" : "单位",
                             QDate(2003, 10 + i % 3, i % 3 == 1 ? 30 : 31), i % 4, i % 3, i % 3 ? "1.25" : "7"});
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"滞纳金\" = NULL, \"主机数\" = NULL WHERE \"户号\" IN ('000203', '000208')"));
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"滞纳金\" = 2.5 WHERE \"户号\" = '000205'"));
    // The last key is out of order on purpose: receipt numbers follow the list, so a way that went
    // by key order would give different rows.
    const QStringList all = {"000101", "000120", "000200", "000201", "000202", "000203", "000204", "000205",
                             "000206", "000207", "000208", "000209", "000210", "000211", "000102"};
    const QStringList few = {"000205", "000208"};
    // Puts charge rows and subscribers into one list of texts in a fixed order, so two runs can be
    // compared as a whole. typeof is needed because a number and a text holding the same digits
    // look alike after toString().
    auto stored = [&] {
        QStringList out;
        QSqlQuery r = db().exec(QStringLiteral(
            "SELECT \"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", \"主机费\", typeof(\"主机费\"), \"分机费\", typeof(\"分机费\"), "
            "\"滞纳金\", typeof(\"滞纳金\"), \"合计\", typeof(\"合计\"), \"收费员\", \"备注\" FROM \"收费资料\" ORDER BY 1"));
        while (r.next()) {
            QStringList row;
            for (int i = 0; i < 14; ++i)
                row << r.value(i).toString();
            out << row.join(u'|');
        }
        QSqlQuery u = db().exec(QStringLiteral("SELECT \"户号\", \"终止日期\", typeof(\"终止日期\"), \"滞纳金\", typeof(\"滞纳金\") "
                                               "FROM \"用户资料\" ORDER BY 1"));
        while (u.next())
            out << QStringList{u.value(0).toString(), u.value(1).toString(), u.value(2).toString(), u.value(3).toString(),
                               u.value(4).toString()}
                       .join(u'|');
        return out;
    };
    for (const QStringList& list : {all, few}) {
        QStringList ways[2];
        BatchOutcome outs[2];
        for (int way = 0; way < 2; ++way) {
            // Declared inside the loop and never committed, so it is undone at the end of each
            // pass. stored() has to be called before that, while the rows are still there.
            Transaction tx(db()); // rolled back: each way starts from the same rows
            BatchCharger charger(db());
            // Way 0 uses the file's own connection, way 1 the set-based statements.
            charger.fileConnection = way == 0;
            outs[way] = charger.run(input(list));
            ways[way] = stored();
        }
        ASSERT_FALSE(outs[0].failed) << outs[0].failure.toStdString();
        EXPECT_EQ(outs[0].charged.size(), list.size());
        EXPECT_EQ(outs[0].total, outs[1].total);
        EXPECT_EQ(ways[0], ways[1]) << list.join(u' ').toStdString();
    }
}

// TEST_P bodies run only once they are instantiated with parameters.
TV_INSTANTIATE_DB_TEST(BatchChargeTest);

} // namespace
