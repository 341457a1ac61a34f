/*
 * Runs the monthly rent deduction and the daily late-fee run on a data file and checks what they
 * leave in the tables. A test fills levels and subscribers with the insert helpers, calls
 * runMonthlyDeduction or runDailyLateFees for a fixed day, then reads balances, fees, billing
 * states and the System row back by SQL. The month or day recorded in System is the guard: a
 * second run for the same period has to report ran as false. The tests with threads, child
 * processes and a killed child lean on that guard; a child is this same executable, told by
 * environment variables which file to work on.
 */
#include "BalanceRuns.h"

#include "AppError.h"
#include "Db.h"
#include "TestDb.h"
#include "TextNum.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSqlQuery>
#include <cstdio>
#include <memory>
#include <gtest/gtest.h>
#include <thread>

namespace {

using tv::Money;
using namespace tv::dunsel;

// A fixed day keeps the expected values independent of the clock. Its month number is 4 * 100 + 1
// = 401, the value looked for in System.Month below.
const QDate kToday(2004, 1, 10);

// gtest builds a new fixture object for each test, so the rows one test inserts are not there for
// the next.
class BalanceRunsTest : public ::testing::Test {
protected:
    tv::Db& db() { return file.db(); }

    // The rent has to be readable as an amount, because the result of parse is dereferenced
    // directly. A null lateFee is stored as SQL NULL, which makes a level without any formula.
    void level(const QString& name, const QString& rent, const QString& lateFee = QString()) {
        db().execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"月租合计\", \"滞纳金计算方式\") VALUES (?, ?, ?)"),
                     {name, Money::parse(rent)->toSql(), lateFee.isNull() ? QVariant() : QVariant(lateFee)});
    }
    // The defaults give an ordinary subscriber: billed, installed a year before kToday, owing no
    // late fee. An invalid date is stored as NULL. The level name is not checked against the level
    // table, and the tests use that to make subscribers whose level is gone.
    void account(const QString& no, const QString& lvl, const QString& balance, bool billing = true,
                 const QDate& installed = QDate(2003, 1, 1), const QString& late = QStringLiteral("0")) {
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"收费级别\", \"当前余额\", \"计费状态\", "
                                    "\"安装日期\", \"滞纳金\") VALUES (?, ?, ?, ?, ?, ?)"),
                     {no, lvl, Money::parse(balance)->toSql(), db().bindBool(billing),
                      installed.isValid() ? db().bindDate(installed) : QVariant(), Money::parse(late)->toSql()});
    }
    // Read from the table at each call, so a test compares what a run stored and not what it
    // returned.
    Money balance(const QString& no) {
        return Money::fromSql(db().scalar(QStringLiteral("SELECT \"当前余额\" FROM \"用户资料\" WHERE \"有线编号\" = ?"), {no}));
    }
    Money late(const QString& no) {
        return Money::fromSql(db().scalar(QStringLiteral("SELECT \"滞纳金\" FROM \"用户资料\" WHERE \"有线编号\" = ?"), {no}));
    }
    // A NULL state turns into 0 here and reads as not billed. A test that has to tell NULL from 0
    // must query the column itself.
    bool billing(const QString& no) {
        return db().scalar(QStringLiteral("SELECT \"计费状态\" FROM \"用户资料\" WHERE \"有线编号\" = ?"), {no}).toInt() != 0;
    }
    // The column name is put into the text because SQL binds values only, not identifiers. There
    // is no WHERE: System is taken to hold a single row.
    QVariant system(const QString& col) {
        return db().scalar(QStringLiteral("SELECT \"%1\" FROM \"System\"").arg(col));
    }

    // Holds the fixture's own connection; openAnother() and path() let threads and child processes
    // reach the same file.
    tvtest::DesktopDb file;
};

// The daily run both ways: through the file's own connection and in plain statements.
class DailyRun : public BalanceRunsTest, public ::testing::WithParamInterface<bool> {
protected:
    // The switch belongs to no database object and outlasts a test, so TearDown sets it back to
    // true for whatever runs next.
    void SetUp() override { allowNativeLateFees(GetParam()); }
    void TearDown() override { allowNativeLateFees(true); }
};
// Each TEST_P body runs once with false and once with true, against the same expected figures: the
// two ways must agree to the fen.
INSTANTIATE_TEST_SUITE_P(BothWays, DailyRun, ::testing::Bool());

TEST_F(BalanceRunsTest, SystemMonthIsTwoDigitYearAndMonth) {
    // Year modulo 100, times 100, plus the month: 3 * 100 + 11 = 311. In 2000 the year part is
    // zero and only the month is left, 12.
    EXPECT_EQ(tv::monthNumber(QDate(2003, 11, 5)), 311);
    EXPECT_EQ(tv::monthNumber(QDate(2011, 1, 10)), 1101);
    EXPECT_EQ(tv::monthNumber(QDate(2000, 12, 31)), 12);
}

// A0006 is not billed and stays out of processed, which leaves 7 of the 8. Those seven split into
// 2 without a level, 2 not installed and 3 charged.
TEST_F(BalanceRunsTest, MonthlyDeductionChargesTheBilledAndCountsTheRest) {
    level(QStringLiteral("A"), QStringLiteral("18.35"));
    level(QStringLiteral("B"), QStringLiteral("30"));
    account(QStringLiteral("A0001"), QStringLiteral("A"), QStringLiteral("100"));
    account(QStringLiteral("A0002"), QStringLiteral("已删"), QStringLiteral("50"));          // level gone
    account(QStringLiteral("A0003"), QString(), QStringLiteral("50"));                       // no level, after one with A
    // The installation day itself already counts: A0005, installed on kToday, pays 30, while
    // A0004, one day later, pays nothing.
    account(QStringLiteral("A0004"), QStringLiteral("B"), QStringLiteral("0"), true, kToday.addDays(1)); // tomorrow
    account(QStringLiteral("A0005"), QStringLiteral("B"), QStringLiteral("0"), true, kToday);            // today
    account(QStringLiteral("A0006"), QStringLiteral("B"), QStringLiteral("5"), false);                   // suspended
    account(QStringLiteral("A0007"), QStringLiteral("B"), QStringLiteral("0"), true, QDate());           // no date
    account(QStringLiteral("A0008"), QStringLiteral("A"), QStringLiteral("-0.01"));

    const MonthlyRunResult r = runMonthlyDeduction(db(), kToday);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.processed, 7);
    EXPECT_EQ(r.withoutLevel, 2);
    EXPECT_EQ(r.notInstalled, 2);
    // 18.35 from A0001, 30 from A0005 and 18.35 from A0008 make 66.70.
    EXPECT_EQ(r.total, *Money::parse(QStringLiteral("66.70")));
    EXPECT_EQ(balance(QStringLiteral("A0001")), *Money::parse(QStringLiteral("81.65")));
    EXPECT_EQ(balance(QStringLiteral("A0002")), Money::yuan(50));
    // An empty level must not fall back on the rent of a level met earlier in the run, so the 50
    // stays whole.
    EXPECT_EQ(balance(QStringLiteral("A0003")), Money::yuan(50));
    EXPECT_EQ(balance(QStringLiteral("A0004")), Money());
    EXPECT_EQ(balance(QStringLiteral("A0005")), Money::yuan(-30));
    EXPECT_EQ(balance(QStringLiteral("A0006")), Money::yuan(5));
    // A missing installation date is treated like one in the future: no charge, and counted in
    // notInstalled.
    EXPECT_EQ(balance(QStringLiteral("A0007")), Money());
    // -0.01 - 18.35 = -18.36: a balance already below zero is charged like the others, with no
    // floor.
    EXPECT_EQ(balance(QStringLiteral("A0008")), *Money::parse(QStringLiteral("-18.36")));
    EXPECT_EQ(system(QStringLiteral("Month")).toInt(), 401);
    // ASSERT instead of EXPECT, because the next lines index into the list and must not run on a
    // shorter one.
    ASSERT_EQ(r.missing.size(), 2);
    EXPECT_EQ(r.missing[0].cableNo, QStringLiteral("A0002"));
    EXPECT_EQ(r.missing[1].cableNo, QStringLiteral("A0003"));
    // The amount appears without its trailing zero, 66.7 and not 66.70.
    EXPECT_EQ(monthlyClosingMessage(r),
              QStringLiteral("系统已完成本月用户费用计算，扣除未报停用户本月费用:66.7 元\n由于没有收费级别未能扣除费用共:2 户; "
                             "\n未到安装日期用户而不能扣除用户费用:2 户;"));
    // A0003 has no level name that could be quoted, yet he has to be listed by his number as well.
    const QString warn = missingLevelsMessage(r.missing, true);
    EXPECT_TRUE(warn.contains(QStringLiteral("没有发现收费级别名称为 '已删'无法计算此类型用户费用! 请记下此级别，并手工扣除此类用户账户余额")));
    EXPECT_TRUE(warn.contains(QStringLiteral("A0003 本月费用没有扣除！")));
}

// 0.1 has no exact binary form, so a balance kept by repeated floating-point subtraction could
// creep away from the true sum. Thirty deductions must come to exactly 3.
TEST_F(BalanceRunsTest, AMonthIsDeductedOnceAndRepeatedRunsDoNotDrift) {
    level(QStringLiteral("A"), QStringLiteral("0.1"));
    account(QStringLiteral("A0001"), QStringLiteral("A"), QStringLiteral("0"));
    for (int m = 0; m < 30; ++m) {
        // Counting from the fixed start gives the months 401 to 606. The loop passes two year
        // ends, where the number jumps, for example from 412 to 501, and the guard must still see
        // a new month.
        const QDate day = QDate(2004, 1, 10).addMonths(m);
        EXPECT_TRUE(runMonthlyDeduction(db(), day).ran);
        EXPECT_FALSE(runMonthlyDeduction(db(), day).ran) << "a second start in the same month";
    }
    EXPECT_EQ(balance(QStringLiteral("A0001")), Money::yuan(-3));
}

// An empty register is still a completed run. Because the month is recorded, a later start in that
// month does not deduct from subscribers entered in the meantime.
TEST_F(BalanceRunsTest, NoBilledSubscriberStillRecordsTheMonth) {
    const MonthlyRunResult r = runMonthlyDeduction(db(), kToday);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.processed, 0);
    EXPECT_EQ(system(QStringLiteral("Month")).toInt(), 401);
}

TEST_F(BalanceRunsTest, TwoCopiesStartingTogetherDeductOnce) {
    level(QStringLiteral("A"), QStringLiteral("20"));
    for (int i = 0; i < 200; ++i)
        account(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("A"), QStringLiteral("100"));
    // Four threads add to this counter without a lock, so it has to be atomic.
    std::atomic<int> ran{0};
    std::vector<std::thread> copies;
    for (int c = 0; c < 4; ++c)
        copies.emplace_back([&] {
            // Each thread works on a connection of its own. The runs that come too late must
            // return with ran false and not throw: an exception leaving a thread function ends the
            // whole program.
            auto other = file.openAnother();
            if (runMonthlyDeduction(*other, kToday).ran)
                ++ran;
            other->close();
        });
    // The threads use ran and the fixture by reference, so they must all be joined before the test
    // returns. Destroying a thread that was not joined would also end the program.
    for (auto& t : copies)
        t.join();
    EXPECT_EQ(ran.load(), 1);
    // One deduction leaves 100 - 20 = 80. A row charged twice would hold 60 and be missing from
    // the count.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\" WHERE \"当前余额\" = 80")).toInt(), 200);
}

// Two programs, not two connections of one: this test program started twice on the same file,
// each running the month (the child test below) at once.
TEST_F(BalanceRunsTest, TwoProgramsStartingTogetherDeductOnce) {
    level(QStringLiteral("A"), QStringLiteral("20"));
    for (int i = 0; i < 200; ++i)
        account(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("A"), QStringLiteral("100"));
    std::vector<std::unique_ptr<QProcess>> programs;
    // Both programs are started before either is waited for; waiting inside this loop would run
    // them one after the other and prove nothing about a clash.
    for (int c = 0; c < 2; ++c) {
        auto p = std::make_unique<QProcess>();
        // setProcessEnvironment replaces the child's environment, so the new variable is added to
        // a copy of the present one to keep paths the child may need to load.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TV_RUN_MONTH_ON"), file.path());
        p->setProcessEnvironment(env);
        // The filter must follow any renaming of the child test. A filter that matches nothing
        // runs no test, month-ran is never printed, and the count below stays 0.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=BalanceRunsChild.RunsTheMonthOnTheGivenFile")});
        programs.push_back(std::move(p));
    }
    int ran = 0;
    for (auto& p : programs) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        // The loser prints month-not-ran, which does not contain month-ran, so only the program
        // that did the run is counted.
        if (p->readAllStandardOutput().contains("month-ran"))
            ++ran;
    }
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\" WHERE \"当前余额\" = 80")).toInt(), 200);
}

// The other program of the tests above and below; does nothing in a plain run. TV_RUN_MONTH_ON or
// TV_RUN_DAY_ON names the file; with TV_RUN_STOP_AT the run stops after that many stages, inside
// its transaction, says so and waits there until it is killed.
TEST(BalanceRunsChild, RunsTheMonthOnTheGivenFile) {
    const QString month = qEnvironmentVariable("TV_RUN_MONTH_ON");
    const QString day = qEnvironmentVariable("TV_RUN_DAY_ON");
    if (month.isEmpty() && day.isEmpty())
        GTEST_SKIP() << "started by the tests of two programs and of a killed run only";
    // Whether the variable is set is asked separately, because the integer reader gives 0 both for
    // an unset variable and for text that is no number. -1 stands for running through without a
    // stop.
    const int stopAt = qEnvironmentVariableIsSet("TV_RUN_STOP_AT") ? qEnvironmentVariableIntValue("TV_RUN_STOP_AT") : -1;
    // Handed to the run as its progress callback. Returning lets the run go on; blocking here
    // keeps it, and its open transaction, standing at the chosen stage.
    const RunProgress stop = [stopAt](int done, int, qint64) {
        if (done != stopAt)
            return;
        std::printf("stopped\n");
        // Output to a pipe is buffered in blocks. Without the flush the word would stay in this
        // process while it waits below, and the parent would time out.
        std::fflush(stdout);
        std::getchar(); // the parent never writes: it kills this program here
        // Reached if getchar returns after all, for instance at end of input. Aborting keeps the
        // run from going on to its commit.
        std::abort();
    };
    // With both variables set the month wins; the day's file is used only when no month is given.
    auto db = tv::Db::openLocal(month.isEmpty() ? day : month);
    const bool ran = month.isEmpty() ? runDailyLateFees(*db, kToday, Money::yuan(1000), stop).ran
                                     : runMonthlyDeduction(*db, kToday, stop).ran;
    db->close();
    // The daily run reports with the same words, so the parent looks for month-ran in both cases.
    std::printf("%s\n", ran ? "month-ran" : "month-not-ran");
    std::fflush(stdout);
}

// Started again on the same file.
std::unique_ptr<QProcess> startChild(const char* variable, const QString& path, int stopAt = -1) {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(variable), path);
    // For a negative stopAt the variable is not added, and the child takes its absence as no stop.
    if (stopAt >= 0)
        env.insert(QStringLiteral("TV_RUN_STOP_AT"), QString::number(stopAt));
    p->setProcessEnvironment(env);
    p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=BalanceRunsChild.RunsTheMonthOnTheGivenFile")});
    // start() does not wait for the child. Destroying a QProcess kills a program still running, so
    // the caller must keep the pointer until the child has ended.
    return p;
}

TEST_F(BalanceRunsTest, TwoProgramsStartingTogetherAddADaysLateFeesOnce) {
    level(QStringLiteral("A"), QStringLiteral("20"), QStringLiteral("Q*0.01"));
    for (int i = 0; i < 200; ++i)
        account(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("A"), QStringLiteral("-100"));
    std::vector<std::unique_ptr<QProcess>> programs;
    for (int c = 0; c < 2; ++c)
        programs.push_back(startChild("TV_RUN_DAY_ON", file.path()));
    int ran = 0;
    for (auto& p : programs) {
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        if (p->readAllStandardOutput().contains("month-ran"))
            ++ran;
    }
    EXPECT_EQ(ran, 1);
    // For a balance of -100 the formula gives 100 * 0.01 = 1. Had both programs added the day's
    // fee, the rows would hold 2.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\" WHERE \"滞纳金\" = 1")).toInt(), 200);
}

// A program killed (kill -9) inside a run, after the run has changed the rows and before it
// commits: the next program to open the file finds nothing changed and the guard unset, and
// applies the run once.
TEST_F(BalanceRunsTest, ARunKilledBeforeItsCommitLeavesNothingAndRunsOnceAfterwards) {
    // The stage numbers differ because the two runs have different stages. They must follow a
    // change of those stages: a stop before the rows are written would pass without testing any
    // rollback.
    struct Case {
        const char* variable;
        int stopAt; // after the stage that writes the subscribers
    } cases[] = {{"TV_RUN_MONTH_ON", 2}, {"TV_RUN_DAY_ON", 3}};
    level(QStringLiteral("A"), QStringLiteral("20"), QStringLiteral("Q*0.01"));
    for (int i = 0; i < 50; ++i)
        account(QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("A"), QStringLiteral("-100"));
    const QString sums = QStringLiteral("SELECT SUM(\"当前余额\") || '/' || SUM(\"滞纳金\") FROM \"用户资料\"");
    // Leaves no connection of this program on the file during the killed run, so the one opened
    // after the kill is the one that meets what it left. The fixture's db() is not used again in
    // this test.
    file.db().close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        // Taken anew for each case, since the first case ends with a deduction that has been
        // committed.
        QString before;
        {
            auto db = tv::Db::openLocal(file.path());
            before = db->scalar(sums).toString();
            db->close();
        }
        auto p = startChild(c.variable, file.path(), c.stopAt);
        QByteArray out;
        // The child's output, gtest's own lines included, may come in pieces and is gathered until
        // the word is there. A timeout or an early end of the child leaves the loop, and the
        // ASSERT then fails.
        while (!out.contains("stopped") && p->waitForReadyRead(60000))
            out += p->readAllStandardOutput();
        ASSERT_TRUE(out.contains("stopped")) << p->readAllStandardError().toStdString();
        p->kill(); // SIGKILL: no rollback, no clean-up of its own
        // The system drops the child's file locks only when the process is gone, so its end is
        // awaited before the file is opened again.
        ASSERT_TRUE(p->waitForFinished(60000));

        auto db = tv::Db::openLocal(file.path());
        EXPECT_EQ(db->scalar(sums).toString(), before);
        const bool monthly = QByteArray(c.variable) == "TV_RUN_MONTH_ON";
        if (monthly) {
            // The guard must go back together with the balances. A month recorded without its
            // deductions would be skipped at the next start and never charged.
            EXPECT_NE(db->scalar(QStringLiteral("SELECT \"Month\" FROM \"System\"")).toInt(), 401);
            EXPECT_TRUE(runMonthlyDeduction(*db, kToday).ran);
            EXPECT_FALSE(runMonthlyDeduction(*db, kToday).ran);
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\" WHERE \"当前余额\" = -120")).toInt(), 50);
        } else {
            EXPECT_NE(tv::Db::readDate(db->scalar(QStringLiteral("SELECT \"Date\" FROM \"System\""))), kToday);
            EXPECT_TRUE(runDailyLateFees(*db, kToday, Money::yuan(1000)).ran);
            EXPECT_FALSE(runDailyLateFees(*db, kToday, Money::yuan(1000)).ran);
            // The monthly case came first and left -120, so the fee is 120 * 0.01 = 1.2. With the
            // cases swapped it would be 1.
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\" WHERE \"滞纳金\" = 1.2")).toInt(), 50);
        }
        db->close();
    }
}

TEST_F(BalanceRunsTest, AFailingRunChangesNoBalanceAndLeavesTheMonth) {
    level(QStringLiteral("A"), QStringLiteral("20"));
    account(QStringLiteral("A0001"), QStringLiteral("A"), QStringLiteral("100"));
    account(QStringLiteral("A0002"), QStringLiteral("A"), QStringLiteral("100"));
    // The second subscriber's row refuses the new balance.
    db().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF \"当前余额\" ON \"用户资料\" "
                                "WHEN new.\"有线编号\" = 'A0002' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    EXPECT_THROW(runMonthlyDeduction(db(), kToday), tv::AppError);
    // RAISE(ABORT) undoes only the statement it stops. Anything the run wrote before it has to be
    // taken back by the run's own rollback.
    EXPECT_EQ(balance(QStringLiteral("A0001")), Money::yuan(100));
    // The month may be NULL or an older number, but not 401, or the next start would take the
    // deduction as done.
    EXPECT_TRUE(system(QStringLiteral("Month")).isNull() || system(QStringLiteral("Month")).toInt() != 401);
}

TEST_P(DailyRun, DailyLateFeesAndTheArrearsLimit) {
    level(QStringLiteral("A"), QStringLiteral("20"), QStringLiteral("Q*0.001*D"));
    level(QStringLiteral("坏"), QStringLiteral("20"), QStringLiteral("Q*"));
    level(QStringLiteral("空"), QStringLiteral("20"), QString());
    // Input first, then the expected fee and billing state after one run. The same rows are
    // inserted below and checked again afterwards.
    struct Case {
        const char* no;
        const char* level;
        const char* balance;
        const char* late;
        bool billing;
        const char* lateAfter;
        bool billingAfter;
    } cases[] = {
        {"A0001", "A", "-1500", "30", true, "31.5", false},   // past the limit: suspended
        {"A0002", "A", "-200", "10", true, "10.2", true},     // below it: stays on
        {"A0003", "A", "-200", "10", false, "10.2", false},   // suspended subscribers still accrue
        {"A0004", "A", "50", "0", true, "0", true},           // not in arrears
        {"A0005", "没有", "-2000", "0", true, "0", false},     // no level: no fee, still suspended
        {"A0006", "坏", "-100", "0", true, "0", true},         // formula fails: no fee
        {"A0007", "空", "-100", "1", true, "1", true},         // no formula: no fee
        {"A0008", "A", "-999", "0", true, "1", true},         // 0.999 to the fen; 999 + 1 is not above 1000
        {"A0009", "A", "-5", "0", true, "0.01", true},        // 0.005: half a fen goes up
        {"A0010", "A", "-4.9", "0.5", true, "0.5", true},     // 0.0049 is no fee at all
        {"A0011", "A", "-1234", "0", false, "1.23", false},   // 1.234 to the fen
    };
    for (const Case& c : cases)
        account(QString::fromUtf8(c.no), QString::fromUtf8(c.level), QString::fromLatin1(c.balance), c.billing,
                QDate(2003, 1, 1), QString::fromLatin1(c.late));

    const DailyRunResult r = runDailyLateFees(db(), kToday, autoStopLimit(QStringLiteral("1000")));
    EXPECT_TRUE(r.ran);
    // Eleven rows less A0004, who owes nothing. Unlike the monthly run, this one also takes in the
    // subscribers who are suspended.
    EXPECT_EQ(r.processed, 10);
    // Counts those switched off by this run, A0001 and A0005. A0003 and A0011 were off before.
    EXPECT_EQ(r.suspended, 2);
    // A level with no formula is not a failed one, so 空 does not appear here.
    EXPECT_EQ(r.badFormulas, QStringList{QStringLiteral("坏")});
    ASSERT_EQ(r.missing.size(), 1);
    EXPECT_EQ(r.missing[0].cableNo, QStringLiteral("A0005"));
    for (const Case& c : cases) {
        const QString no = QString::fromUtf8(c.no);
        EXPECT_EQ(late(no), *Money::parse(QString::fromLatin1(c.lateAfter))) << c.no;
        EXPECT_EQ(billing(no), c.billingAfter) << c.no;
        // This run writes fees and billing states only; the debt itself must stay as it was, or
        // the next day's fee would be reckoned from a wrong sum.
        EXPECT_EQ(balance(no), *Money::parse(QString::fromLatin1(c.balance))) << c.no;
    }
    EXPECT_EQ(tv::Db::readDate(system(QStringLiteral("Date"))), kToday);

    // Once a day, whatever the days between: the next day adds one day's fee.
    EXPECT_FALSE(runDailyLateFees(db(), kToday, Money::yuan(1000)).ran);
    EXPECT_TRUE(runDailyLateFees(db(), kToday.addDays(3), Money::yuan(1000)).ran);
    // 10 + 0.2 from the first run + 0.2 from this one = 10.4. Charging all three days would give
    // 10.8.
    EXPECT_EQ(late(QStringLiteral("A0002")), *Money::parse(QStringLiteral("10.4")));
}

// A formula that fails for one subscriber is not tried again for those after him in the
// register, whichever level shares its text; those before keep their fee. The levels are named
// in the order their formulas failed. A subscriber whose billing state was never stored and who
// gets a fee is written as not billed; one who gets nothing keeps his row as it was.
TEST_P(DailyRun, AFormulaThatFailsStopsAtTheFirstSubscriberItFailsFor) {
    // Readable, but it divides by zero when exactly 100 is owed, so it works for some subscribers
    // and fails for another. 乙 has the identical text.
    level(QStringLiteral("甲"), QStringLiteral("20"), QStringLiteral("Q/(Q-100)"));
    level(QStringLiteral("乙"), QStringLiteral("20"), QStringLiteral("Q/(Q-100)"));
    level(QStringLiteral("丙"), QStringLiteral("20"), QStringLiteral("Q*"));
    // The small q gives the same value as Q: A0007 owes 100 and gets 1.
    level(QStringLiteral("丁"), QStringLiteral("20"), QStringLiteral("q*0.01"));
    struct Case {
        const char* no;
        const char* level;
        const char* balance;
        const char* lateAfter;
    } cases[] = {
        {"A0001", "甲", "-200", "2"},   // 200/100
        {"A0002", "乙", "-300", "1.5"}, // the same text: 300/200
        {"A0003", "丙", "-50", "0"},    // refused: named first
        {"A0004", "甲", "-100", "0"},   // 100/0: the formula fails here, named second
        {"A0005", "甲", "-200", "0"},   // after the failure: no fee, though 200 gave one before
        {"A0006", "乙", "-300", "0"},   // the other level with that text: none either
        {"A0007", "丁", "-100", "1"},
    };
    for (const Case& c : cases)
        account(QString::fromUtf8(c.no), QString::fromUtf8(c.level), QString::fromLatin1(c.balance));
    account(QStringLiteral("A0008"), QStringLiteral("丁"), QStringLiteral("-100"));
    // 0.001 * 0.01 is far below half a fen, so he is in arrears and processed but gets no fee.
    account(QStringLiteral("A0009"), QStringLiteral("丁"), QStringLiteral("-0.001"));
    // account() stores the state as a boolean and cannot leave it out, so NULL is set afterwards.
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"计费状态\" = NULL WHERE \"有线编号\" IN ('A0008', 'A0009')"));

    const DailyRunResult r = runDailyLateFees(db(), kToday, Money::yuan(1000));
    // 丙 fails at A0003 and 甲 at A0004. 乙 is not named although A0006 gets nothing, because its
    // text had already failed under 甲.
    EXPECT_EQ(r.badFormulas, (QStringList{QStringLiteral("丙"), QStringLiteral("甲")}));
    EXPECT_EQ(r.processed, 9);
    // 2 + 1.5 for A0001 and A0002, and 1 each for A0007 and A0008.
    EXPECT_EQ(r.added, *Money::parse(QStringLiteral("5.5")));
    for (const Case& c : cases)
        EXPECT_EQ(late(QString::fromUtf8(c.no)), *Money::parse(QString::fromLatin1(c.lateAfter))) << c.no;
    // quote() turns NULL into the word NULL. Joined without it, a NULL would make the whole result
    // NULL, and it could not be told from a 0.
    const QString stateOf = QStringLiteral("SELECT quote(\"计费状态\") || '/' || quote(\"滞纳金\") FROM \"用户资料\" WHERE \"有线编号\" = ?");
    EXPECT_EQ(db().scalar(stateOf, {QStringLiteral("A0008")}).toString(), QStringLiteral("0/1"));
    EXPECT_EQ(db().scalar(stateOf, {QStringLiteral("A0009")}).toString(), QStringLiteral("NULL/0"));
}

// Text that is no number gives a limit of zero, and a debt of 0.01 is already above that. The
// formula 0 adds no fee, so the limit alone decides.
TEST_P(DailyRun, AnAutoStopThatIsNotANumberSuspendsEveryoneInArrears) {
    EXPECT_EQ(autoStopLimit(QStringLiteral("abc")), Money());
    EXPECT_EQ(autoStopLimit(QStringLiteral("1000")), Money::yuan(1000));
    level(QStringLiteral("A"), QStringLiteral("20"), QStringLiteral("0"));
    account(QStringLiteral("A0001"), QStringLiteral("A"), QStringLiteral("-0.01"));
    runDailyLateFees(db(), kToday, autoStopLimit(QStringLiteral("abc")));
    EXPECT_FALSE(billing(QStringLiteral("A0001")));
}

} // namespace
