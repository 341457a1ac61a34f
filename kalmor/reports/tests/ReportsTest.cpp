/*
 * Tests the period helpers, the per-collector statistics, the day nodes and the two report
 * windows. ReportDbTest seeds six charges, and the expected counts follow from them: r1 to r4 fall
 * in May 2003, r5 on the day before and r6 on the day after. The windows are driven by calling
 * their handlers directly, with dialog answers queued beforehand and hooks that record what they
 * receive. The clock is set before a window is built, since today's date decides which days it
 * offers.
 */
#include "FeeFixture.h"

#include "AppError.h"
#include "ChargeStats.h"
#include "DayCharges.h"
#include "ReportHooks.h"
#include "Settings.h"
#include "SystemPrinter.h"
#include "fRPDangBanVuzEvuz.h"
#include "fViewMoney.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <optional>

using namespace tv;
using namespace tv::fees;
using namespace tv::kalmor;
using namespace feetest;

namespace {

// ---- charge statistics and the accounting aid ----

class ReportDbTest : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char* n : {"甲", "乙"})
            db().exec(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\") VALUES (?)"), {QString::fromUtf8(n)});
        // Amounts whose sums a binary double would not hold exactly.
        charge("r1", {2003, 5, 1}, "甲", "0.1", "0.2", "0", "0.3");
        charge("r2", {2003, 5, 31}, "甲", "0.2", "0.1", "1.15", "1.45");
        charge("r3", {2003, 5, 10}, "乙", "100.05", "0", "0", "100.05");
        charge("r4", {2003, 5, 12}, "旧人", "50", "0", "0", "50");  // no longer an operator
        charge("r5", {2003, 4, 30}, "甲", "9", "9", "9", "27");    // before the period
        charge("r6", {2003, 6, 1}, "乙", "9", "9", "9", "27");     // after it
        // Starts from an empty context, so nothing set by an earlier test is still in place.
        context() = FeeContext{};
        context().db = [this] { return &db(); };
        // Reads `who` at each call, so a test can change the operator while a window is open.
        context().operatorName = [this] { return who; };
    }
    void TearDown() override
    {
        // The functions set by a test capture the fixture or the test's locals, so they are
        // dropped before anything can call them again.
        context() = FeeContext{};
        reportHooks() = ReportHooks{};
        tvtest::DbTest::TearDown();
    }
    // Adds one charge. The amounts travel as text through Money and never become a double; each
    // must parse, since the result is dereferenced unchecked.
    void charge(const char* no, QDate day, const char* by, const char* main, const char* ext, const char* late,
                const char* total)
    {
        db().exec(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"主机费\", \"分机费\", \"滞纳金\", "
                                 "\"合计\", \"收费员\") VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                  {QString::fromUtf8(no), QStringLiteral("000101"), db().bindDate(day), Money::parse(main)->toSql(),
                   Money::parse(ext)->toSql(), Money::parse(late)->toSql(), Money::parse(total)->toSql(),
                   QString::fromUtf8(by)});
    }
    // Counts by stepping through the result, because QSqlQuery::size() does not work with every
    // driver.
    int rows(const BoundQuery& q)
    {
        QSqlQuery r = db().exec(q.sql, q.binds);
        int n = 0;
        while (r.next())
            ++n;
        return n;
    }
    int allCharges() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\"")).toInt(); }
    // An ordinary operator by default; tests that delete all charges switch to 管理员.
    QString who = QStringLiteral("甲");
};

// With no connection the report windows tell the clerk so in the program's words, not in a
// developer's.
class NoConnectionTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        tvtest::DialogTest::SetUp();
        // An empty context has no database function, which is what the windows see as no
        // connection.
        context() = FeeContext{};
        Clock::setNow(QDateTime(QDate(2003, 5, 31), QTime(18, 0)));
    }
    void TearDown() override
    {
        Clock::reset();
        tvtest::DialogTest::TearDown();
    }
};

TEST_F(NoConnectionTest, ReportsSayTheDatabaseIsNotOpen)
{
    const QString expected = QStringLiteral("数据库未打开如有问题，请与程序开发商联系!");
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"charges of a day", [] {
             fViewMoney w;
             // Chooses the first day, so the view click below asks for a single day's charges.
             w.trvMoeny_NodeClick(w.trvMoeny->topLevelItem(0)->child(0));
             w.cmdView_Click();
         }},
        {"statistics", [] {
             fRPDangBanVuzEvuz w;
             w.cmdTongJi_Click();
         }},
        {"records", [] {
             fRPDangBanVuzEvuz w;
             w.cmdOk_Click();
         }},
    };
    for (const auto& c : cases) {
        // Clears the messages of the case before, so front() below belongs to this one.
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        c.act();
        ASSERT_FALSE(tvtest::dialogs().messages().isEmpty()) << c.what;
        EXPECT_EQ(tvtest::dialogs().messages().front(), expected) << c.what;
    }
}

// Option 1 is the month, 2 the quarter and 3 the year around today, from 0:00 on the first day to
// 23:59 on the last; 0 hands back the custom period. For example, 17 May 2003 with option 2 gives
// 1 April to 30 June.
TEST(PeriodTest, OptionsAndLabel)
{
    const Period none{};
    const struct {
        int option;
        QDate today, first, last;
    } cases[] = {
        {1, {2004, 2, 10}, {2004, 2, 1}, {2004, 2, 29}}, // leap February
        {2, {2003, 5, 17}, {2003, 4, 1}, {2003, 6, 30}},
        {2, {2003, 11, 2}, {2003, 10, 1}, {2003, 12, 31}},
        {3, {2003, 5, 17}, {2003, 1, 1}, {2003, 12, 31}},
    };
    for (const auto& c : cases) {
        Period p = periodOption(c.option, QDateTime(c.today, QTime(14, 30)), none);
        EXPECT_EQ(p.start, QDateTime(c.first, QTime(0, 0)));
        EXPECT_EQ(p.end, QDateTime(c.last, QTime(23, 59)));
    }
    Period custom{QDateTime(QDate(2003, 5, 1), QTime(0, 0)), QDateTime(QDate(2003, 5, 31), QTime(23, 59))};
    EXPECT_EQ(periodOption(0, QDateTime::currentDateTime(), custom).start, custom.start);
    EXPECT_EQ(periodLabel(custom), QStringLiteral("03年05月01日至03年05月31日"));
    EXPECT_EQ(firstChargeDay(QDateTime(QDate(2003, 5, 1), QTime(0, 0))), QDate(2003, 5, 1));
    // Charges carry only their date: the start's day is in whatever its hour.
    EXPECT_EQ(firstChargeDay(QDateTime(QDate(2003, 5, 1), QTime(10, 0))), QDate(2003, 5, 1));
}

TEST_P(ReportDbTest, StatisticsPerCollectorAreExactAndTheTotalCoversThePeriod)
{
    ChargeStats stats(db());
    const QStringList names = stats.collectors();
    // The fixture adds only 甲 and 乙; 管理员 is already in the new database and comes first in table
    // order.
    EXPECT_EQ(names, (QStringList{QStringLiteral("管理员"), QStringLiteral("甲"), QStringLiteral("乙")}));
    // Picked at 14:30 on the first day: that day's charge (r1) is in, as is the end day's (r2).
    const Period may{QDateTime(QDate(2003, 5, 1), QTime(14, 30)), QDateTime(QDate(2003, 5, 31), QTime(0, 0))};
    QVariantList cells = ChargeStats::cells(stats.byCollector(may, names));
    const QString label = QStringLiteral("03年05月01日至03年05月31日");
    // 旧人, no operator any more, has his row after the operators: the rows add up to the total.
    QVariantList expected{QStringLiteral("管理员"), label, 0, "0.00", "0.00", "0.00", "0.00", QStringLiteral("收费员收费记录"),
                          QStringLiteral("甲"), label, 2, "0.30", "0.30", "1.15", "1.75", QStringLiteral("收费员收费记录"),
                          QStringLiteral("乙"), label, 1, "100.05", "0.00", "0.00", "100.05", QStringLiteral("收费员收费记录"),
                          QStringLiteral("旧人"), label, 1, "50.00", "0.00", "0.00", "50.00", QStringLiteral("收费员收费记录"),
                          QStringLiteral("所有收费员"), label, 4, "150.35", "0.30", "1.15", "151.80",
                          QStringLiteral("所有收费员收费记录")};
    // Stops on a size mismatch, because the loop reads both lists by the same index. Five rows of
    // eight cells make 40.
    ASSERT_EQ(cells.size(), expected.size());
    for (int i = 0; i < cells.size(); ++i)
        EXPECT_EQ(cells[i].toString(), expected[i].toString()) << "cell " << i;

    // The collector rows add up to the total row, column by column.
    auto reconcile = [](const QList<StatsRow>& rows) {
        ASSERT_FALSE(rows.isEmpty());
        StatsRow sum;
        // Leaves out the last row, which is the total the others are compared with.
        for (int i = 0; i + 1 < rows.size(); ++i) {
            sum.count += rows[i].count;
            sum.mainFee += rows[i].mainFee;
            sum.extFee += rows[i].extFee;
            sum.lateFee += rows[i].lateFee;
            sum.total += rows[i].total;
        }
        EXPECT_EQ(sum.count, rows.last().count);
        EXPECT_EQ(sum.mainFee, rows.last().mainFee);
        EXPECT_EQ(sum.extFee, rows.last().extFee);
        EXPECT_EQ(sum.lateFee, rows.last().lateFee);
        EXPECT_EQ(sum.total, rows.last().total);
    };
    // An operator deleted after collecting keeps his row, after the operators, as does 旧人,
    // who was deleted long ago: the charges' own names make the rows.
    db().execute(QStringLiteral("DELETE FROM \"SysUser\" WHERE \"Name\" = ?"), {QStringLiteral("乙")});
    QList<StatsRow> without = stats.byCollector(may, stats.collectors());
    // Hides the fixture's `who` within this test; the operator's name is not changed.
    QStringList who;
    for (const StatsRow& r : without)
        who << r.collector;
    EXPECT_EQ(who, (QStringList{QStringLiteral("管理员"), QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("旧人"),
                                QStringLiteral("所有收费员")}));
    EXPECT_EQ(without[2].total, *Money::parse("100.05"));
    EXPECT_EQ(without[3].count, 1);
    EXPECT_EQ(without[3].remark, QStringLiteral("收费员收费记录"));
    EXPECT_EQ(without.last().count, 4);
    EXPECT_EQ(without.last().total, *Money::parse("151.80"));
    reconcile(without);
    // A charge that names no collector: a row without a name.
    db().execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"续费日期\", \"主机费\", \"合计\") VALUES (?, ?, ?, ?)"),
                 {QStringLiteral("rNone"), db().bindDate(QDate(2003, 5, 20)), Money::parse("0.0001")->toSql(),
                  Money::parse("0.0001")->toSql()});
    without = stats.byCollector(may, stats.collectors());
    // Two operators, 乙, 旧人, the nameless row and the total.
    ASSERT_EQ(without.size(), 6);
    EXPECT_EQ(without[4].collector, QString());
    EXPECT_EQ(without[4].total, *Money::parse("0.0001"));
    EXPECT_EQ(without.last().count, 5);
    EXPECT_EQ(without.last().total, *Money::parse("151.8001"));
    reconcile(without);
    // Taken out again, so that the record counts below are those of the four seeded May charges.
    db().execute(QStringLiteral("DELETE FROM \"收费资料\" WHERE \"收费编号\" = ?"), {QStringLiteral("rNone")});

    // Records: all collectors (the former operators' too) or one.
    EXPECT_EQ(rows(stats.recordsQuery(may, kAllCollectors)), 4);
    EXPECT_EQ(rows(stats.recordsQuery(may, QString())), 4);
    EXPECT_EQ(rows(stats.recordsQuery(may, QStringLiteral("甲"))), 2);

    std::optional<StatsRow> one = stats.ofCollector(may, QStringLiteral("甲"));
    ASSERT_TRUE(one);
    EXPECT_EQ(one->count, 2);
    EXPECT_EQ(one->remark, QStringLiteral("按收费员统计收费记录"));
    // He is an operator but has no charge in May, which gives nullopt and not a row of zeros.
    EXPECT_FALSE(stats.ofCollector(may, QStringLiteral("管理员")));
}

TEST_P(ReportDbTest, StatisticsWindowListsAndTotals)
{
    // On this day the only charge is r2, and the month option covers the whole of May.
    Clock::setNow(QDateTime(QDate(2003, 5, 31), QTime(18, 0)));
    QString shownSql, shownTitle, heading, tableTitle;
    QVariantList shownBinds, tableCells;
    context().showQuery = [&](const QString& sql, const QVariantList& binds, const QString& title) {
        shownSql = sql;
        shownBinds = binds;
        shownTitle = title;
    };
    reportHooks().setViewerTitle = [&](const QString& t) { heading = t; };
    reportHooks().printCollections = [&](bool preview, const QStringList& names, const QVariantList& cells, const QString& title,
                                         int kind) {
        EXPECT_TRUE(preview);
        EXPECT_EQ(names.size(), 8);
        EXPECT_EQ(kind, 1);
        tableCells = cells;
        tableTitle = title;
    };
    // Made with new because the window deletes itself after the statistics, as the end of this
    // test checks.
    auto* w = new fRPDangBanVuzEvuz;
    w->show();
    // Three operators and the entry for all collectors; none is chosen at first.
    EXPECT_EQ(w->cbo->count(), 4);
    EXPECT_EQ(w->cbo->currentText(), QString());
    // Opened and listed at once: today's charges of all collectors.
    w->cmdOk_Click();
    EXPECT_EQ(shownTitle, QStringLiteral("收费员："));
    EXPECT_EQ(heading, QStringLiteral("收费记录明细表"));
    // Runs the query the window handed over: today's only charge is r2.
    EXPECT_EQ(rows({shownSql, shownBinds}), 1);
    // Listing only hides the window, so it can be shown and used again below.
    EXPECT_FALSE(w->isVisible());

    w->show();
    w->Options_Click(1);
    EXPECT_EQ(w->dtpTimeStart->dateTime(), QDateTime(QDate(2003, 5, 1), QTime(0, 0)));
    w->cbo->setCurrentText(QStringLiteral("管理员"));
    // Queued for the message that there are no charges.
    tvtest::dialogs().answer(Answer::OK);
    w->cmdTongJi_Click(); // nothing of his in May
    EXPECT_EQ(tvtest::dialogs().messages().last(), QStringLiteral("没有收费资料!"));
    EXPECT_TRUE(tableCells.isEmpty());
    // The entry for all collectors stands after the three operators, at index 3.
    w->cbo->setCurrentIndex(3);
    // A QPointer turns null when its object is destroyed, so it can be asked about the window
    // after w has become dangling.
    QPointer<fRPDangBanVuzEvuz> alive(w);
    w->cmdTongJi_Click();
    EXPECT_EQ(tableTitle, QStringLiteral("收费统计表"));
    EXPECT_EQ(tableCells.size(), 40); // three operators, 旧人 and the total
    // Cell 24 = 3 * 8 opens the fourth row, the first after the operators; cell 38 = 4 * 8 + 6 is
    // the amount collected in the total row.
    EXPECT_EQ(tableCells.value(24).toString(), QStringLiteral("旧人"));
    EXPECT_EQ(tableCells.value(38).toString(), QStringLiteral("151.80"));
    // A deferred delete waits for an event loop, and none is running in the test, so it is
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull()); // the statistics unload the window
}

// Node 0 is the month and node n is day n, so 7 February gives eight nodes. The days stop at today
// while the month node reaches the last day of the month, here 29 February in a leap year.
TEST(DayNodesTest, OneNodePerDayUpToTodayAndTheMonthWhole)
{
    QList<DayNode> first = monthNodes(QDate(2004, 6, 1));
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(first[0].text, QStringLiteral("本月收费记录"));
    EXPECT_EQ(first[0].from, QDate(2004, 6, 1));
    EXPECT_EQ(first[0].to, QDate(2004, 6, 30));
    EXPECT_EQ(first[1].text, QStringLiteral("6月1日"));
    QList<DayNode> feb = monthNodes(QDate(2004, 2, 7));
    ASSERT_EQ(feb.size(), 8);
    EXPECT_EQ(feb[0].to, QDate(2004, 2, 29));
    EXPECT_EQ(feb[7].text, QStringLiteral("2月7日"));
    EXPECT_EQ(feb[7].from, QDate(2004, 2, 7));
    EXPECT_EQ(feb[7].to, QDate(2004, 2, 7));
}

TEST_P(ReportDbTest, TheMonthNodeHoldsThatMonthOnly)
{
    // The fixture has charges on 30 April and 1 June around May's; seen on 12 May, before the
    // month's last charge day.
    QList<DayNode> nodes = monthNodes(QDate(2003, 5, 12));
    DayCharges charges(db());
    QVariantList binds;
    // Only the receipt number is needed, so the column list is swapped while the condition under
    // test stays the same.
    QSqlQuery r = db().exec(charges.query(nodes[0], &binds).replace(QStringLiteral("SELECT *"),
                                                                     QStringLiteral("SELECT \"收费编号\"")),
                            binds);
    QStringList listed;
    while (r.next())
        listed << r.value(0).toString();
    // Sorted because the test is about which charges are listed, not in what order.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"r1", "r2", "r3", "r4"}));
    // Emptied so that the month's values cannot end up among those of the next query.
    binds.clear();
    // Elements in braces are evaluated from left to right, so query() has filled binds before it
    // is copied. The one charge on 1 May is r1.
    EXPECT_EQ(rows({charges.query(nodes[1], &binds), binds}), 1);
    EXPECT_EQ(charges.remove(nodes[2]), 0); // a day without charges
}

TEST_P(ReportDbTest, AccountingAidLogsEveryDeletionWithItsCount)
{
    QStringList log;
    context().writeLog = [&](const QString& action, bool done) {
        // Appends the outcome to the text, so one comparison covers both: \":1\" for done, \":0\"
        // for failed.
        log << action + (done ? QStringLiteral(":1") : QStringLiteral(":0"));
        return true;
    };
    Clock::setNow(QDateTime(QDate(2003, 5, 31), QTime(18, 0)));
    // Deleting all charges, the last step, is allowed to the administrator only.
    who = QStringLiteral("管理员");
    fViewMoney w;
    QTreeWidgetItem* root = w.trvMoeny->topLevelItem(0);
    // Seen on 31 May, the month has a node for each of its 31 days.
    ASSERT_EQ(root->childCount(), 31);
    EXPECT_EQ(w.currentNode(), root);
    // The month is preselected when the window opens, but that does not count as a choice, so
    // deleting stays disabled.
    EXPECT_FALSE(w.cmdDel->isEnabled());

    // A day, then the month (its other charges, not April's last nor June's first), then all.
    const struct {
        int day; // 0: the month node; -1: 删除所有
        const char* question;
        int removed, left;
        const char* logged;
    } steps[] = {
        {1, "删除5月1日的收费记录吗?", 1, 5, "删除2003-05-01的收费记录1条:1"},
        {0, "删除本月收费记录的收费记录吗?", 3, 2, "删除2003-05-01至2003-05-31的收费记录3条:1"},
        {-1, "真的删除所有收费记录吗?所有月份的收费记录都将被删除!", 2, 0, "删除所有收费记录2条:1"},
    };
    // The steps build on each other. Of six charges, the day takes r1 and leaves 5; the month
    // takes r2, r3 and r4 and leaves 2; deleting all takes r5 and r6.
    for (const auto& step : steps) {
        tvtest::dialogs().clearShown();
        // Yes is for the question, OK for the message with the count that follows it.
        tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK);
        if (step.day < 0) {
            w.cmdDelAll_Click();
        } else {
            // Day n is child n - 1. This holds because the only day step runs first, before any
            // node has been removed.
            w.trvMoeny_NodeClick(step.day ? root->child(step.day - 1) : root);
            w.cmdDel_Click();
        }
        const QStringList m = tvtest::dialogs().messages();
        ASSERT_EQ(m.size(), 2) << step.logged;
        EXPECT_EQ(m[0], QString::fromUtf8(step.question));
        EXPECT_EQ(tvtest::dialogs().shown().front().buttons, Buttons::YesNo);
        EXPECT_EQ(m[1], QStringLiteral("共有%1条记录被删除!").arg(step.removed));
        EXPECT_EQ(allCharges(), step.left) << step.logged;
        EXPECT_EQ(log.last(), QString::fromUtf8(step.logged));
    }
    EXPECT_EQ(log.size(), 3);
    EXPECT_EQ(w.trvMoeny->topLevelItemCount(), 0); // the month node went with its days
}

// The operator is 甲 at first: he may delete a single day, but not all charges.
TEST_P(ReportDbTest, AccountingAidDeletesADayAndAllOnlyWhenTheAdministratorSaysYes)
{
    QStringList log;
    context().writeLog = [&](const QString& action, bool) {
        log << action;
        return true;
    };
    Clock::setNow(QDateTime(QDate(2003, 5, 31), QTime(18, 0)));
    fViewMoney w;
    QTreeWidgetItem* root = w.trvMoeny->topLevelItem(0);
    w.trvMoeny_NodeClick(root->child(0));
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK);
    w.cmdDel_Click();
    // The deleted day's node is gone and the selection falls back to the month, with both buttons
    // disabled until a new choice.
    EXPECT_EQ(root->childCount(), 30);
    EXPECT_EQ(w.currentNode(), root);
    EXPECT_TRUE(root->isSelected());
    EXPECT_FALSE(w.cmdDel->isEnabled());
    EXPECT_FALSE(w.cmdView->isEnabled());
    EXPECT_EQ(allCharges(), 5);

    // Not the administrator: refused, not asked.
    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::OK);
    w.cmdDelAll_Click();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("必须由系统管理员删除所有收费记录的权限!")});
    EXPECT_EQ(tvtest::dialogs().beeps(), 1);
    EXPECT_EQ(allCharges(), 5);

    // The administrator answering No: nothing deleted, nothing logged.
    who = QStringLiteral("管理员");
    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::No);
    w.cmdDelAll_Click();
    // The question alone: after No, no message with a count follows.
    EXPECT_EQ(tvtest::dialogs().messages().size(), 1);
    EXPECT_EQ(tvtest::dialogs().shown().front().icon, Icon::Exclamation);
    EXPECT_EQ(allCharges(), 5);
    // Still only the day deleted at the start; neither the refused nor the declined attempt left
    // an entry.
    EXPECT_EQ(log, QStringList{QStringLiteral("删除2003-05-01的收费记录1条")});
}

TEST_P(ReportDbTest, AccountingAidActsOnTheHighlightedNode)
{
    context().writeLog = [](const QString&, bool) { return true; };
    QString listedTitle;
    QVariantList listedBinds;
    context().showQuery = [&](const QString&, const QVariantList& binds, const QString& title) {
        listedTitle = title;
        listedBinds = binds;
    };
    Clock::setNow(QDateTime(QDate(2003, 5, 31), QTime(18, 0)));
    fViewMoney w;
    w.show();
    QTreeWidgetItem* root = w.trvMoeny->topLevelItem(0);
    EXPECT_EQ(w.trvMoeny->currentItem(), root); // the month is the current node, highlighted
    EXPECT_FALSE(w.cmdDel->isEnabled());
    w.cmdE_Click();
    w.trvMoeny->setFocus();
    // A click on 5月1日, then the arrow keys down to 5月10日.
    w.trvMoeny_NodeClick(root->child(0));
    // Calling the handler does not move the tree's own current item as a real click would, so it
    // is set too; the arrow keys start from there.
    w.trvMoeny->setCurrentItem(root->child(0));
    // Nine steps lead from child 0, 1 May, to child 9, 10 May, the day of r3.
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(w.trvMoeny, Qt::Key_Down);
    ASSERT_EQ(w.trvMoeny->currentItem(), root->child(9));
    EXPECT_EQ(w.currentNode(), root->child(9));
    EXPECT_TRUE(w.cmdView->isEnabled());
    w.cmdView_Click();
    EXPECT_EQ(listedTitle, QStringLiteral("5月10日"));

    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK);
    w.cmdDel_Click();
    EXPECT_EQ(tvtest::dialogs().messages(),
              (QStringList{QStringLiteral("删除5月10日的收费记录吗?"), QStringLiteral("共有1条记录被删除!")}));
    // That day only: r3 went, 5月1日's r1 and every other charge stayed.
    EXPECT_EQ(allCharges(), 5);
    // scalar() gives an invalid value when no row matches, so this tells whether the charge still
    // exists.
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT 1 FROM \"收费资料\" WHERE \"收费编号\" = 'r3'")).isValid());
    EXPECT_TRUE(db().scalar(QStringLiteral("SELECT 1 FROM \"收费资料\" WHERE \"收费编号\" = 'r1'")).isValid());
    EXPECT_EQ(root->childCount(), 30);
    // With 10 May gone, the later days move up by one, and index 9 now holds 11 May.
    EXPECT_EQ(root->child(9)->text(0), QStringLiteral("5月11日"));
    // The window showed the month selected again; the buttons wait for a choice.
    EXPECT_EQ(w.currentNode(), root);
    EXPECT_FALSE(w.cmdDel->isEnabled());
    EXPECT_FALSE(w.cmdView->isEnabled());
    // Down from the month with the keyboard: the first day is chosen.
    QTest::keyClick(w.trvMoeny, Qt::Key_Down);
    EXPECT_EQ(w.currentNode(), root->child(0));
    EXPECT_TRUE(w.cmdDel->isEnabled());
}

// TEST_P bodies run only for an instantiated suite; without this line the database tests above
// would not be run.
TV_INSTANTIATE_DB_TEST(ReportDbTest);

} // namespace
