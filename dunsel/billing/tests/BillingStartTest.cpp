// The billing runs as the start-up offers them: the questions, the right, the run window, the
// closing message, the missing levels and failures.

#include "DesktopFixture.h"

#include "Clock.h"
#include "DataFile.h"
#include "DesktopBillingRuns.h"
#include "DesktopSeams.h"
#include "Settings.h"
#include "Shared.h"
#include "fCalc.h"

#include <QLabel>
#include <QProgressBar>
#include <gtest/gtest.h>

namespace {

using tv::Answer;
using tv::Icon;
using tv::Money;
using namespace tvtest;

// These texts are compared whole with the boxes shown, so each mark counts, including the mixed
// half-width and full-width punctuation and the doubled question mark.
const QString kNewMonth = QStringLiteral("系统月份已改变,是否扣除本月未报停用户账户余额?");
const QString kReallyEnter = QStringLiteral("没有扣除本月用户账户余额将可能导致重复扣除费用等操作失误。真的要进入系统吗？");
const QString kNewDay = QStringLiteral("系统日期已改变,是否计算当天欠费用户滞纳金??");
const QString kNoMonthRight = QStringLiteral("没有扣除用户余额权限，请通过具有该权限的操作员扣除用户本月应扣金额!");
const QString kNoDayRight = QStringLiteral("没有扣除用户余额权限，请通过具有该权限的操作员扣除用户当日应扣滞纳金额!");

// Plays a start of the program from outside: prepare() sets the clock and the System row,
// loginAs() queues what is typed, dialogs().answer() queues replies in the order the boxes will
// come, and start() then runs through them. Afterwards the tests look at the texts shown and at
// the data file.
class BillingStart : public DesktopTest {
protected:
    void SetUp() override {
        // The base goes first because the billing runs are installed on its main window. They must
        // be in place before start(), which is where they are offered.
        DesktopTest::SetUp();
        tv::dunsel::installDesktopBillingRuns(*mainWindow);
        auto db = openData();
        db->execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"月租合计\", \"滞纳金计算方式\") "
                                   "VALUES ('A', 18.5, 'Q*0.001*D')"));
        account(QStringLiteral("A0001"), QStringLiteral("A"), 100);
        account(QStringLiteral("A0002"), QStringLiteral("A"), -1500);
        rememberDataFile();
    }
    void TearDown() override {
        // The installed runs are program-wide and were set up with this main window, so they are
        // removed before the base takes the window down.
        tv::dunsel::setBillingRuns(nullptr);
        DesktopTest::TearDown();
    }
    // Always a billed subscriber, installed long ago and without a late fee, so level and balance
    // alone decide what a run does to him.
    void account(const QString& no, const QString& level, double balance) {
        auto db = openData();
        db->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"收费级别\", \"当前余额\", \"计费状态\", "
                                   "\"安装日期\", \"滞纳金\") VALUES (?, ?, ?, 1, '2003-01-01', 0)"),
                    {no, level, balance});
    }
    // Today 2003-12-05, the data last run in November; late fees on or off, System.Star as given.
    void prepare(bool lateFees, bool star = true, const QDate& lastDay = QDate(2003, 11, 30), int month = 311) {
        // December 2003 has the month number 312, so the defaults 311 and 30 November make both
        // runs due. Passing 312 leaves only the daily one.
        tv::Clock::setNow(QDateTime(QDate(2003, 12, 5), QTime(9, 0)));
        setSystem(month, lastDay);
        openData()->execute(QStringLiteral("UPDATE \"System\" SET \"Star\" = ?"), {star ? 1 : 0});
        // Late fees are switched on in the program's settings, not in the data file as Star is, so
        // both places have to be set.
        tv::Settings::saveBool(tv::kAppName, QStringLiteral("System"), QStringLiteral("XueNaJing"), lateFees);
    }
    void loginAs(const QString& name, const QString& password) {
        dialogs().type(kDataPassword);
        login(name, {password});
    }
    // A fresh main window, as at the next start of the program.
    void restart() {
        // The order matters: the installed runs and the shared connection go first, then the login
        // window, which was given a pointer to the main window, and only then is the main window
        // replaced. The data file keeps its contents.
        tv::dunsel::setBillingRuns(nullptr);
        tv::Shared::closeData();
        tv::dunsel::forgetDataPassword();
        loginWindow.reset();
        mainWindow = std::make_unique<tv::dunsel::fMain>();
        loginWindow = std::make_unique<tv::dunsel::fEnter>(mainWindow.get());
        tv::dunsel::installDesktopBillingRuns(*mainWindow);
        // Makes boxes() count from this start on, without those of the start before.
        dialogs().clearShown();
    }
    // Goes through openData() and not the program's own connection, so it shows what has been
    // committed.
    Money balance(const QString& no) {
        return Money::fromSql(openData()->scalar(
            QStringLiteral("SELECT \"当前余额\" FROM \"用户资料\" WHERE \"有线编号\" = ?"), {no}));
    }
    Money late(const QString& no) {
        return Money::fromSql(openData()->scalar(
            QStringLiteral("SELECT \"滞纳金\" FROM \"用户资料\" WHERE \"有线编号\" = ?"), {no}));
    }
    // The texts of the message boxes (the data password is an input box).
    QStringList boxes() const { return dialogs().messages(); }
};

// The deduction is offered whether or not the data file has been put into use.
TEST_F(BillingStart, ANewMonthAsksOnceAndDeductsWhateverStarIs) {
    for (const bool star : {false, true}) {
        SCOPED_TRACE(star);
        prepare(false, star);
        loginAs(tv::kAdminName, kAdminPassword);
        // Yes to the question, OK to the closing message.
        dialogs().answer(Answer::Yes).answer(Answer::OK);
        ASSERT_TRUE(start());
        EXPECT_FALSE(mainWindow->ended());
        const QStringList shown = boxes();
        // The closing message reports 2 * 18.5 = 37: A0002 is charged too, although he is already
        // 1500 in arrears.
        ASSERT_EQ(shown.size(), 2) << shown.join(u'|').toStdString();
        EXPECT_EQ(shown[0], kNewMonth);
        EXPECT_EQ(shown[1], QStringLiteral("系统已完成本月用户费用计算，扣除未报停用户本月费用:37 元\n"
                                           "由于没有收费级别未能扣除费用共:0 户; \n未到安装日期用户而不能扣除用户费用:0 户;"));
        EXPECT_EQ(dialogs().shown().back().icon, Icon::Information);
        EXPECT_EQ(balance(QStringLiteral("A0001")), *Money::parse(QStringLiteral("81.5")));
        EXPECT_EQ(balance(QStringLiteral("A0002")), *Money::parse(QStringLiteral("-1518.5")));
        EXPECT_EQ(systemValue("Month").toInt(), 312);
        // The run window and the progress bar are gone.
        EXPECT_EQ(tv::dunsel::fCalc::current(), nullptr);
        EXPECT_FALSE(mainWindow->Prb->isVisible());

        // A second start in the same month asks nothing and deducts nothing.
        restart();
        // No answer is queued for a box this time, because none may come.
        loginAs(tv::kAdminName, kAdminPassword);
        ASSERT_TRUE(start());
        EXPECT_TRUE(boxes().isEmpty()) << boxes().join(u'|').toStdString();
        EXPECT_EQ(balance(QStringLiteral("A0001")), *Money::parse(QStringLiteral("81.5")));

        // Back to the data of before, for the other case.
        restart();
        // Only the balances need resetting here, as SetUp does not run again between passes;
        // prepare() puts the month back to 311.
        openData()->execute(QStringLiteral("UPDATE \"用户资料\" SET \"当前余额\" = CASE \"有线编号\" "
                                           "WHEN 'A0001' THEN 100 ELSE -1500 END"));
    }
}

TEST_F(BillingStart, NoThenYesEntersWithoutDeductingAndNoThenNoEnds) {
    prepare(false);
    loginAs(tv::kAdminName, kAdminPassword);
    // The first No brings up the second question; Yes to that one enters without the deduction.
    dialogs().answer(Answer::No).answer(Answer::Yes);
    ASSERT_TRUE(start());
    EXPECT_EQ(boxes(), (QStringList{kNewMonth, kReallyEnter}));
    EXPECT_EQ(dialogs().shown().back().icon, Icon::Exclamation);
    EXPECT_EQ(balance(QStringLiteral("A0001")), Money::yuan(100));
    EXPECT_EQ(systemValue("Month").toInt(), 311); // asked again next time

    restart();
    loginAs(tv::kAdminName, kAdminPassword);
    dialogs().answer(Answer::No).answer(Answer::No);
    // No to both questions ends the program, and start() reports it with false.
    EXPECT_FALSE(start());
    EXPECT_TRUE(mainWindow->ended());
}

TEST_F(BillingStart, AMissingRightEndsTheProgramAtTheMonthlyQuestion) {
    addOperator(QStringLiteral("收费员"), QStringLiteral("pw"), false);
    // Late fees are on and the last day is 30 November, so the daily run is due as well. Exactly
    // three boxes then show that the program ends before it asks about the day.
    prepare(true);
    loginAs(QStringLiteral("收费员"), QStringLiteral("pw"));
    // Yes to the question, then one OK for the message of the right check and one for the text
    // that follows it.
    dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::OK);
    EXPECT_FALSE(start());
    EXPECT_TRUE(mainWindow->ended());
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 3) << shown.join(u'|').toStdString();
    EXPECT_EQ(shown[0], kNewMonth);
    EXPECT_TRUE(shown[1].contains(QStringLiteral("月扣余额"))); // the right check's own message
    EXPECT_EQ(shown[2], kNoMonthRight);
    EXPECT_EQ(dialogs().shown().back().icon, Icon::Critical);
    EXPECT_EQ(balance(QStringLiteral("A0001")), Money::yuan(100));
    EXPECT_EQ(systemValue("Month").toInt(), 311);
}

TEST_F(BillingStart, TheDailyQuestionComesOnlyWithLateFeesOnAndAnEarlierDay) {
    // The last row has no day recorded at all, which counts as an earlier day and brings the
    // question.
    struct Case {
        bool lateFees;
        QDate lastDay;
        bool asked;
    } cases[] = {
        {false, QDate(2003, 12, 4), false},
        {true, QDate(2003, 12, 5), false},
        {true, QDate(2003, 12, 4), true},
        {true, QDate(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lastDay.toString().toStdString() + (c.lateFees ? " on" : " off"));
        // 312 is the current month, so the monthly question stays away and cannot be mistaken for
        // the daily one.
        prepare(c.lateFees, true, c.lastDay, 312);
        loginAs(tv::kAdminName, kAdminPassword);
        // One No is enough here: unlike the monthly question, it is followed by no second one and
        // the program goes on.
        if (c.asked)
            dialogs().answer(Answer::No);
        ASSERT_TRUE(start());
        EXPECT_EQ(boxes(), c.asked ? QStringList{kNewDay} : QStringList{});
        EXPECT_EQ(late(QStringLiteral("A0002")), Money());
        restart();
    }
}

TEST_F(BillingStart, TheDailyRunAddsTheLateFeesAndRecordsTheDay) {
    // The last run was four days ago, yet the fee below is that of one day: 1500 * 0.001 = 1.5.
    prepare(true, true, QDate(2003, 12, 1), 312);
    tv::Settings::save(tv::kAppName, QStringLiteral("System"), QStringLiteral("AutoStop"), QStringLiteral("1000"));
    loginAs(tv::kAdminName, kAdminPassword);
    dialogs().answer(Answer::Yes);
    ASSERT_TRUE(start());
    EXPECT_EQ(boxes(), QStringList{kNewDay}); // no closing message
    EXPECT_EQ(late(QStringLiteral("A0002")), *Money::parse(QStringLiteral("1.5")));
    EXPECT_EQ(late(QStringLiteral("A0001")), Money());
    // The 1500 owed is above the AutoStop of 1000 set above, so the same run also switches his
    // billing off.
    EXPECT_EQ(openData()->scalar(QStringLiteral("SELECT \"计费状态\" FROM \"用户资料\" WHERE \"有线编号\" = 'A0002'")).toInt(), 0);
    EXPECT_EQ(tv::Db::readDate(systemValue("Date")), QDate(2003, 12, 5));
}

TEST_F(BillingStart, WithoutTheRightTheDailyRunIsOnlySkipped) {
    addOperator(QStringLiteral("收费员"), QStringLiteral("pw"), false);
    prepare(true, true, QDate(2003, 12, 1), 312);
    loginAs(QStringLiteral("收费员"), QStringLiteral("pw"));
    dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::OK);
    ASSERT_TRUE(start());
    // A missing right ends the program at the monthly question but not here. The recorded day
    // stays as it was, so the next start asks again.
    EXPECT_FALSE(mainWindow->ended());
    ASSERT_EQ(boxes().size(), 3);
    EXPECT_EQ(boxes()[2], kNoDayRight);
    EXPECT_EQ(late(QStringLiteral("A0002")), Money());
    EXPECT_EQ(tv::Db::readDate(systemValue("Date")), QDate(2003, 12, 1));
}

TEST_F(BillingStart, SubscribersWithoutALevelAreListedOnceAfterTheRun) {
    account(QStringLiteral("B0001"), QStringLiteral("已删"), 10);
    account(QStringLiteral("B0002"), QStringLiteral("已删"), 10);
    prepare(false);
    loginAs(tv::kAdminName, kAdminPassword);
    // Yes to the question, OK to the closing message, OK to the list of missing levels.
    dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::OK);
    ASSERT_TRUE(start());
    const QStringList shown = boxes();
    ASSERT_EQ(shown.size(), 3) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown[1].contains(QStringLiteral("由于没有收费级别未能扣除费用共:2 户;")));
    // Both subscribers share the missing level, so its name is given once and their numbers
    // follow, one to a line.
    EXPECT_EQ(shown[2], QStringLiteral("没有发现收费级别名称为 '已删'无法计算此类型用户费用! 请记下此级别，并手工扣除此类用户账户余额\n"
                                       "B0001 本月费用没有扣除！\nB0002 本月费用没有扣除！"));
    EXPECT_EQ(balance(QStringLiteral("B0001")), Money::yuan(10));
    EXPECT_EQ(balance(QStringLiteral("A0001")), *Money::parse(QStringLiteral("81.5")));
}

TEST_F(BillingStart, AFailedRunChangesNothingAndTheClerkChoosesWhatFollows) {
    // The second subscriber's row refuses its new balance: the whole run goes back.
    openData()->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF \"当前余额\" ON \"用户资料\" "
                                       "WHEN new.\"有线编号\" = 'A0002' BEGIN SELECT RAISE(ABORT, '余额不能修改'); END"));
    // After the second failure Ignore enters the program without the deduction, and Abort ends it.
    struct Case {
        Answer choice;
        bool goesOn;
    } cases[] = {{Answer::Ignore, true}, {Answer::Abort, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.choice));
        prepare(false);
        loginAs(tv::kAdminName, kAdminPassword);
        // Five answers for five boxes: the question, the error, Retry, the error again because the
        // trigger is still there, and then the choice under test.
        dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::Retry).answer(Answer::OK).answer(c.choice);
        EXPECT_EQ(start(), c.goesOn);
        const QStringList shown = boxes();
        ASSERT_EQ(shown.size(), 5) << shown.join(u'|').toStdString();
        // The text raised by the trigger has to reach the clerk inside the error box.
        EXPECT_TRUE(shown[1].contains(QStringLiteral("余额不能修改"))) << shown[1].toStdString();
        EXPECT_EQ(shown[2], QStringLiteral("重试吗？"));
        EXPECT_EQ(shown[4], QStringLiteral("重试吗？"));
        // Neither of the two attempts may leave anything behind; a first try kept by mistake would
        // show here as 81.5.
        EXPECT_EQ(balance(QStringLiteral("A0001")), Money::yuan(100));
        EXPECT_EQ(systemValue("Month").toInt(), 311);
        EXPECT_EQ(tv::dunsel::fCalc::current(), nullptr);
        restart();
    }
}

// While the clerk reads any box of a run (its question, its closing message, the levels it
// missed, a failure and the question that follows it), the run holds no transaction: another desk
// writes to the data file at once instead of waiting for the box to be closed.
TEST_F(BillingStart, NoBoxOfARunIsShownWhileTheFileIsHeld) {
    // A table of its own for the other desk, so its writes touch nothing the runs read or change.
    openData()->execute(QStringLiteral("CREATE TABLE \"另一台\" (\"n\" INTEGER)"));
    account(QStringLiteral("B0001"), QStringLiteral("已删"), -10);
    openData()->execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"月租合计\", \"滞纳金计算方式\") "
                                       "VALUES ('坏', 5, 'Q*(')"));
    // 坏 exists but its formula cannot be evaluated, while the level of B0001 does not exist. In
    // the daily case that brings two boxes after the question.
    account(QStringLiteral("C0001"), QStringLiteral("坏"), -20);
    // boxes counts the messages of one start. In the failed case these are the question, error and
    // retry question twice over, and then the daily question: 1 + 4 + 1 = 6.
    struct Case {
        const char* name;
        int month;
        QDate lastDay;
        bool refuse; // the deduction fails once, then the clerk retries
        QList<Answer> answers;
        int boxes;
    } cases[] = {
        {"monthly", 311, QDate(2003, 11, 30), false, {Answer::Yes, Answer::OK, Answer::OK, Answer::No}, 4},
        {"daily", 312, QDate(2003, 12, 1), false, {Answer::Yes, Answer::OK, Answer::OK}, 3},
        {"failed", 311, QDate(2003, 11, 30), true,
         {Answer::Yes, Answer::OK, Answer::Retry, Answer::OK, Answer::Ignore, Answer::No}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prepare(true, true, c.lastDay, c.month);
        if (c.refuse)
            openData()->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF \"当前余额\" ON \"用户资料\" "
                                               "WHEN new.\"有线编号\" = 'A0001' BEGIN SELECT RAISE(ABORT, '余额不能修改'); END"));
        loginAs(tv::kAdminName, kAdminPassword);
        for (Answer a : c.answers)
            dialogs().answer(a);
        int written = 0;
        // Called while a box is open, which is the moment at which the run must not be holding the
        // file.
        tvtest::WhileAsked other(QString(), [&] {
            if (!tv::Shared::cnn)
                return; // the data password, before the file is open
            EXPECT_FALSE(tv::Shared::cnn->inTransaction()) << dialogs().shown().size();
            auto desk = openData();
            // With a short timeout a held lock shows after 200 ms as an exception, not as a long
            // wait that might still succeed.
            desk->setBusyTimeout(200);
            EXPECT_NO_THROW(desk->execute(QStringLiteral("INSERT INTO \"另一台\" VALUES (1)")));
            ++written;
        });
        start();
        EXPECT_EQ(boxes().size(), c.boxes) << boxes().join(u'|').toStdString();
        // One write for each message box: none was passed over, and the data password box did not
        // add to the count.
        EXPECT_EQ(written, c.boxes);
        // The trigger is stored in the data file and would outlast this pass.
        if (c.refuse)
            openData()->execute(QStringLiteral("DROP TRIGGER refuse"));
        restart();
    }
}

TEST_F(BillingStart, TheRunWindowIsModalAndCountsByStages) {
    // Declared before the window, which is given a pointer to it, so that it is destroyed after
    // the window.
    QProgressBar bar;
    tv::dunsel::fCalc w(QStringLiteral("请稍候,系统正在扣除用户的本月费用... 已完成: "), &bar);
    w.start();
    EXPECT_EQ(tv::dunsel::fCalc::current(), &w);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(w.lblNUM->text(), QStringLiteral("0"));
    w.stage(2, 3, 1234);
    // The label shows the third argument, the count, while the bar shows stages done: 2 of 3 is 66
    // percent, rounded down.
    EXPECT_EQ(w.lblNUM->text(), QStringLiteral("1234"));
    EXPECT_EQ(bar.value(), 66);
    EXPECT_FALSE(w.close()); // only the run closes it
    // finish() is the way out that close() refuses: it hides the window and clears current(), so
    // the next run finds none open.
    w.finish();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(tv::dunsel::fCalc::current(), nullptr);
}

} // namespace
