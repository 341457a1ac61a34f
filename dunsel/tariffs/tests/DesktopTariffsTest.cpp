// The desktop's charge-level editor and charge-type window on a real data file, opened through the
// start-up as a clerk opens it.

#include "DesktopFixture.h"

#include "BalanceRuns.h"
#include "Clock.h"
#include "DesktopShared.h"
#include "FeeFormula.h"
#include "MainFrame.h"
#include "RegisterDesktopTariffs.h"
#include "Shared.h"
#include "TypedAmountCases.h"
#include "fJiBue.h"
#include "fMoneyMode.h"
#include "fSFLX.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using tv::Answer;
using tv::Icon;
using tv::Money;
using tv::dunsel::fJiBue;
using namespace tvtest;

// Each test runs the two tariff windows on a data file prepared by the base fixture, with an
// administrator logged in and the clock held at 13 November 2003. A test first writes its rows by
// SQL, then opens the window, queues the answers its dialogs will want, and presses buttons.
// Results are read back from the tables and the operation log as well as from the boxes. The
// windows, connection, level recordset and formula-builder hook are shared statics, so what a test
// leaves in them must be undone before the next one.
class DesktopTariffs : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
        rememberDataFile();
        dialogs().type(kDataPassword).answer(Answer::Yes); // the data password, today's date
        login(tv::kAdminName, {kAdminPassword});
        ASSERT_TRUE(start());
        // Forgets the start-up dialogs, so that messages() in a test holds only what the windows
        // under test said.
        dialogs().clearShown();
    }
    void TearDown() override {
        // The hook may still hold a lambda that refers to a finished test's locals; emptying it
        // keeps a later test from calling it.
        tv::tariffs::fMoneyMode::runner() = {};
        // instance(false) gives the open window or null without creating one, and deleting null
        // does nothing, so tests that never opened a window pass through here too.
        delete fJiBue::instance(false);
        delete tv::dunsel::fSFLX::instance(false);
        DesktopTest::TearDown();
    }
    // Follows the shared pointer on each call, so it may be used only once the start-up has opened
    // the data file.
    tv::Db& db() { return *tv::Shared::cnn; }
    // Puts the rent into both 有线收视费 and 月租合计 and 0 into the other items, so the stored sum agrees
    // with its parts: level("普通", 18) is 18 + 0 + 0 + 0 + 0. The formula columns are not set.
    void level(const QString& name, double rent) {
        db().execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"有线收视费\", \"月租合计\", \"执行日期\", "
                                    "\"初装费\", \"宽带月租(个人)\", \"宽带月租(集体)\", \"图文台月租\", \"信息台月租\") "
                                    "VALUES (?, ?, ?, '2003-01-01', 0, 0, 0, 0, 0)"),
                     {name, rent, rent});
    }
    // The subscriber refers to the level by its name. The cable number is fixed, so this is meant
    // for one call per test.
    void subscriberOf(const QString& level) {
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"收费级别\") VALUES ('A0001', ?)"), {level});
    }
    // Opens the editor as the menu does, on levels read afresh.
    fJiBue* open() {
        // The levels were inserted by SQL behind this recordset's back; without the requery the
        // editor would show the rows read earlier.
        tv::dunsel::DesktopShared::rsLevels->requery();
        fJiBue* w = fJiBue::instance();
        w->show();
        return w;
    }
    // Counts in the table itself, so a row shown in the editor but not yet written does not count.
    int levels() { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费级别\"")).toInt(); }
    // Gives each log row as its operation followed by + when completed or - when not, oldest
    // first, for example "删除类型-" for a refused deletion. Tests compare the whole list, so an extra
    // entry fails them as a missing one does.
    QStringList log() {
        QStringList out;
        QSqlQuery q = db().exec(QStringLiteral("SELECT \"操作\", \"是否完成\" FROM \"上机日志\" ORDER BY rowid"));
        while (q.next())
            out << q.value(0).toString() + (q.value(1).toInt() ? QStringLiteral("+") : QStringLiteral("-"));
        return out;
    }
};

TEST_F(DesktopTariffs, TheMonthlyRentIsTheLiveSumOfTheFiveMonthlyItems) {
    fJiBue* w = open();
    w->cmdNew->click();
    struct Case {
        const char *ssf, *jmt, *twt, *gwf, *qt, *czf, *sum;
    } cases[] = {
        {"10", "", "", "5.5", "", "", "15.5"},
        {"10", "20", "30", "0.25", "0.75", "999", "61"}, // the installation fee is not part of it
        {"", "", "", "", "", "", "0"},
        {"0.1", "0.2", "", "", "", "", "0.3"},
    };
    // Every case sets all six boxes, so nothing carries over from the one before. An empty box
    // counts as 0, and 0.1 + 0.2 must read exactly 0.3, without the stray digits of binary
    // fractions.
    for (const Case& c : cases) {
        w->txtCZF->setText(QString::fromLatin1(c.czf));
        w->txtSSF->setText(QString::fromLatin1(c.ssf));
        w->txtJMT->setText(QString::fromLatin1(c.jmt));
        w->txtTWT->setText(QString::fromLatin1(c.twt));
        w->txtGWF->setText(QString::fromLatin1(c.gwf));
        w->txtQT->setText(QString::fromLatin1(c.qt));
        EXPECT_EQ(w->txtStand->text(), QString::fromLatin1(c.sum)) << c.ssf << "+" << c.jmt << "+" << c.gwf;
    }
    EXPECT_TRUE(w->txtStand->isReadOnly());
    // Typed keys: only digits and the point, the full-width point taken as one.
    w->txtSSF->clear();
    w->txtSSF->setFocus();
    QTest::keyClicks(w->txtSSF, QStringLiteral("1x2"));
    // The event carries key code 0, so the box can recognise the full-width point only by the
    // event's text.
    QKeyEvent point(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("。"));
    QCoreApplication::sendEvent(w->txtSSF, &point);
    QTest::keyClicks(w->txtSSF, QStringLiteral("5"));
    EXPECT_EQ(w->txtSSF->text(), QStringLiteral("12.5"));
    EXPECT_EQ(w->txtStand->text(), QStringLiteral("12.7")); // with 宽带(个人) 0.2 of the last case
    w->cmdCancel->click();
}

// cmdNew both starts the adding and confirms it. A confirming press that meets an empty box fills
// that one and stops, so the row is written only by a press that finds nothing left to fill and a
// date chosen.
TEST_F(DesktopTariffs, ANewLevelLeadsThroughTheEmptyBoxesThenIsWrittenWithItsSum) {
    fJiBue* w = open();
    EXPECT_FALSE(w->cmdEdit->isEnabled());
    EXPECT_FALSE(w->cmdDelet->isEnabled());
    w->cmdNew->click();
    EXPECT_EQ(w->cmdNew->text(), QStringLiteral("确定 &O"));
    EXPECT_EQ(w->dtaCaption->text(), QStringLiteral("正在新增级别..."));
    // These two amounts are filled beforehand, so the presses below must pass over them.
    w->txtSSF->setText(QStringLiteral("10"));
    w->txtGWF->setText(QStringLiteral("5.5"));
    // Each press fills the next empty box once: the name, then 0 into each amount.
    const std::pair<QLineEdit*, const char*> steps[] = {
        {w->txtName, "级别名称"}, {w->txtCZF, "0"}, {w->txtJMT, "0"}, {w->txtTWT, "0"}, {w->txtQT, "0"}};
    for (const auto& [box, text] : steps) {
        w->cmdNew->click();
        EXPECT_EQ(box->text(), QString::fromUtf8(text)) << box->objectName().toStdString();
        EXPECT_EQ(levels(), 0);
    }
    // Then it waits at the date until another one is chosen.
    w->cmdNew->click();
    w->cmdNew->click();
    // kUnchosenDate marks a date nobody has picked; pressing twice shows that repetition alone
    // does not get past it.
    EXPECT_EQ(w->dtpStart->date(), tv::tariffs::kUnchosenDate);
    EXPECT_EQ(levels(), 0);
    // Replaces the filler name 级别名称 that the first of the presses put in.
    w->txtName->setText(QStringLiteral("普通"));
    w->dtpStart->setDate(QDate(2003, 12, 1));
    w->cmdNew->click();
    ASSERT_EQ(levels(), 1);
    EXPECT_EQ(Money::fromSql(db().scalar(QStringLiteral("SELECT \"月租合计\" FROM \"收费级别\""))), *Money::parse("15.5"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"执行日期\" FROM \"收费级别\"")).toString(), QStringLiteral("2003-12-01"));
    EXPECT_EQ(w->cmdNew->text(), QStringLiteral("新增 &N"));
    EXPECT_TRUE(w->cmdEdit->isEnabled());
    EXPECT_EQ(w->txtName->text(), QStringLiteral("普通")); // the new level is the current one
    // One entry for the whole adding: the presses that only filled boxes leave none.
    EXPECT_EQ(log(), QStringList{QStringLiteral("新增类型+")});
    EXPECT_TRUE(dialogs().messages().isEmpty());
}

TEST_F(DesktopTariffs, AChangeKeepsTheNameRecomputesTheRentAndLogsTwice) {
    level(QStringLiteral("普通"), 18);
    fJiBue* w = open();
    EXPECT_EQ(w->dtaCaption->text(), QStringLiteral("共1 个级别"));
    w->cmdEdit->click();
    // Subscribers hold the level by its name, so the name stays locked while the amounts are
    // changed.
    EXPECT_FALSE(w->txtName->isEnabled());
    EXPECT_FALSE(w->cmdNew->isEnabled());
    EXPECT_FALSE(w->cmdCancel->isEnabled());
    EXPECT_FALSE(w->cmdClose->isEnabled());
    // Queued beforehand, because close() brings up its message and waits for the answer before it
    // returns.
    dialogs().answer(Answer::OK);
    EXPECT_FALSE(w->close()); // a change ends only by confirming it
    EXPECT_EQ(dialogs().messages().value(0).left(10), QStringLiteral("您刚才按了修改或增加"));
    w->txtCZF->setText(QStringLiteral("100"));
    w->txtJMT->setText(QStringLiteral("2"));
    w->txtTWT->setText(QStringLiteral("0"));
    w->txtGWF->setText(QStringLiteral("0"));
    w->txtQT->setText(QStringLiteral("0"));
    // The second press of cmdEdit confirms. 有线收视费 was left at 18, so the rent becomes 18 + 2 = 20;
    // the installation fee of 100 stays out of it.
    w->cmdEdit->click();
    EXPECT_FALSE(w->editing());
    EXPECT_EQ(Money::fromSql(db().scalar(QStringLiteral("SELECT \"月租合计\" FROM \"收费级别\""))), Money::yuan(20));
    EXPECT_EQ(log(), (QStringList{QStringLiteral("修改类型+"), QStringLiteral("修改类型+")}));
    // The runs read the shared levels: they see the new rent at once.
    tv::RecordSet& shared = *tv::dunsel::DesktopShared::rsLevels;
    // There is deliberately no requery before this lookup: the editor itself must leave the shared
    // recordset up to date.
    ASSERT_TRUE(shared.findFirst(QStringLiteral("级别名称"), QStringLiteral("普通")));
    EXPECT_EQ(shared.money(QStringLiteral("月租合计")), Money::yuan(20));
}

TEST_F(DesktopTariffs, ALevelInUseIsRefusedPlainlyAndStays) {
    level(QStringLiteral("普通"), 18);
    subscriberOf(QStringLiteral("普通"));
    fJiBue* w = open();
    // Yes goes to the question whether to delete, OK to the refusal that follows; the answers are
    // taken in that order.
    dialogs().answer(Answer::Yes).answer(Answer::OK);
    w->cmdDelet->click();
    const QStringList shown = dialogs().messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("删除该类型前必须确认无该类型的用户，否则将不能删除该类型!真的删除吗?"));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("普通"))) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].contains(QStringLiteral("已有用户使用"))) << shown[1].toStdString();
    EXPECT_EQ(dialogs().shown().back().icon, Icon::Exclamation);
    EXPECT_EQ(levels(), 1);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("普通"));
    EXPECT_TRUE(w->cmdDelet->isEnabled());
    // A deletion that was confirmed but refused is logged as not completed, whereas one declined
    // at the question leaves no entry at all.
    EXPECT_EQ(log(), QStringList{QStringLiteral("删除类型-")});
}

TEST_F(DesktopTariffs, DeletingAskesFirstAndTheLastLevelLeavesAnEmptyEditor) {
    level(QStringLiteral("甲"), 18);
    level(QStringLiteral("乙"), 20);
    fJiBue* w = open();
    dialogs().answer(Answer::No);
    w->cmdDelet->click();
    EXPECT_EQ(levels(), 2);
    EXPECT_TRUE(log().isEmpty());

    // One Yes for each of the two deletions below.
    dialogs().answer(Answer::Yes).answer(Answer::Yes);
    w->cmdDelet->click();
    EXPECT_EQ(w->txtName->text(), QStringLiteral("乙")); // the next level
    w->cmdDelet->click();
    EXPECT_EQ(levels(), 0);
    EXPECT_TRUE(w->txtName->text().isEmpty());
    EXPECT_FALSE(w->cmdEdit->isEnabled());
    EXPECT_FALSE(w->cmdDelet->isEnabled());
    EXPECT_TRUE(w->cmdNew->isEnabled());
    EXPECT_EQ(log(), (QStringList{QStringLiteral("删除类型+"), QStringLiteral("删除类型+")}));
}

TEST_F(DesktopTariffs, TheFormulaBuildersAnswerReplacesTheFormulaOnlyWhenAccepted) {
    level(QStringLiteral("普通"), 18);
    fJiBue* w = open();
    w->cmdEdit->click();
    w->txtMod1->setText(QStringLiteral("Q*0.001*D"));
    struct Case {
        bool discount;
        bool accept;
        const char* expect;
    } cases[] = {
        {false, false, "Q*0.001*D"}, // cancelled, also on the first use
        {false, true, "Q*0.002*D"},
        {true, true, "J*0.1"},
    };
    for (const Case& c : cases) {
        // The hook stands in for running the modal builder: it checks how the builder was set up,
        // types a formula, presses a button and hands back the result. It holds the loop's case by
        // reference, so it is replaced on each round.
        tv::tariffs::fMoneyMode::runner() = [&c](tv::tariffs::fMoneyMode& b) {
            EXPECT_EQ(b.bYHE, c.discount);
            EXPECT_EQ(b.Lst->count(), c.discount ? 1 : 2);
            b.txtMoney->setText(c.discount ? QStringLiteral("J*0.1") : QStringLiteral("Q*0.002*D"));
            if (c.accept)
                b.cmdOk->click();
            else
                b.cmdCanCel->click();
            return b.result();
        };
        (c.discount ? w->cmdYHE : w->cmdXNJ)->click();
        EXPECT_EQ((c.discount ? w->txtMod2 : w->txtMod1)->text(), QString::fromLatin1(c.expect));
    }
    w->cmdEdit->click();
    // Reading both columns shows that accepting the discount formula did not disturb the late-fee
    // formula accepted before it.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"滞纳金计算方式\" FROM \"收费级别\"")).toString(), QStringLiteral("Q*0.002*D"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"优惠额计算方式\" FROM \"收费级别\"")).toString(), QStringLiteral("J*0.1"));
}

// A formula the runs could not compute is refused when the level is saved, naming its box, and the
// level keeps the formula it had: the next daily run charges by it as before.
TEST_F(DesktopTariffs, AFormulaThatCannotBeComputedIsRefusedNamingItsBox) {
    level(QStringLiteral("普通"), 18);
    db().execute(QStringLiteral("UPDATE \"收费级别\" SET \"滞纳金计算方式\" = 'Q*0.003', \"优惠额计算方式\" = 'J*0.1'"));
    // A balance of -1000 makes the run at the end tell the formulas apart: 0.002 of 1000 is 2,
    // while the earlier 0.003 would give 3.
    db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"收费级别\", \"当前余额\", \"滞纳金\", \"计费状态\") "
                                "VALUES ('A0001', '普通', -1000, 0, 1)"));
    fJiBue* w = open();
    // Positions in the messages count from 1: the bracket in Q*(0.003 is the 3rd character, the 元
    // in Q*0.003元 the 8th.
    const struct {
        QLineEdit* box;
        const char* typed;
        const char* says;
    } cases[] = {
        {w->txtMod1, "Q*(0.003",
         "滞纳金计算方式：表达式“Q*(0.003”有误：第3个字符的左括号“(”没有对应的右括号!\n表达式结果不正确!"},
        {w->txtMod1, "Q*0.003元", "滞纳金计算方式：表达式“Q*0.003元”有误：第8个字符起的“元”不是数字、运算符或可用的取值代码!\n"
                                 "表达式结果不正确!"},
        {w->txtMod2, "J*", "优惠额计算方式：表达式“J*”不完整：末尾缺少数值或取值代码!\n表达式结果不正确!"},
    };
    // Qt reports a focus widget only for the active window, so without this the focus check below
    // could find none.
    QApplication::setActiveWindow(w->window());
    w->cmdEdit->click();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // The good formula is put back after each case, so the next refusal can come only from the
        // box then under test.
        const QString before = c.box->text();
        c.box->setText(QString::fromUtf8(c.typed));
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        w->cmdEdit->click(); // 确定
        EXPECT_EQ(dialogs().messages(), QStringList{QString::fromUtf8(c.says)});
        EXPECT_EQ(dialogs().shown().back().icon, Icon::Exclamation);
        EXPECT_TRUE(w->editing());
        EXPECT_EQ(QApplication::focusWidget(), c.box);
        // The whole text is selected, so the clerk's next key replaces the faulty formula.
        EXPECT_EQ(c.box->selectedText(), c.box->text());
        c.box->setText(before);
    }
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"滞纳金计算方式\" FROM \"收费级别\"")).toString(), QStringLiteral("Q*0.003"));
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"优惠额计算方式\" FROM \"收费级别\"")).toString(), QStringLiteral("J*0.1"));
    // A formula that computes is saved; an empty box stores none (no discount).
    w->txtMod1->setText(QStringLiteral("q * 0.002"));
    w->txtMod2->clear();
    dialogs().clearShown();
    w->cmdEdit->click();
    EXPECT_FALSE(w->editing());
    EXPECT_TRUE(dialogs().messages().isEmpty());
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"滞纳金计算方式\" FROM \"收费级别\"")).toString(), QStringLiteral("q * 0.002"));

    // The next day's run charges the subscriber of the level by the formula stored.
    const tv::dunsel::DailyRunResult r =
        tv::dunsel::runDailyLateFees(db(), QDate(2003, 11, 14), Money::yuan(5000));
    EXPECT_TRUE(r.ran);
    EXPECT_TRUE(r.badFormulas.isEmpty());
    EXPECT_EQ(r.added, Money::yuan(2));
    EXPECT_EQ(Money::fromSql(db().scalar(QStringLiteral("SELECT \"滞纳金\" FROM \"用户资料\""))), Money::yuan(2));
}

TEST_F(DesktopTariffs, TheChargeTypeWindowIsTheDesktopsOwn) {
    // Counted rather than written in, so the test holds whatever number of types the data file
    // comes with.
    const int delivered = db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费类型\"")).toInt();
    auto* w = tv::dunsel::fSFLX::instance();
    w->show();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("业务收费类型"));
    EXPECT_EQ(w->cmdClose->text(), QStringLiteral("关闭 &C"));
    auto* frame = w->findChild<QGroupBox*>(QStringLiteral("Frame1"));
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->title(), QStringLiteral("收费类型"));
    EXPECT_EQ(w->txtMingCheng->parentWidget(), frame);
    QStringList labels;
    for (QLabel* l : w->findChildren<QLabel*>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("类型名称：")));
    // The list is compared by whole entries, so 类型名称： does not count as 名称：. The desktop's caption
    // must have replaced the shared one, not joined it.
    EXPECT_FALSE(labels.contains(QStringLiteral("名称：")));
    EXPECT_TRUE(labels.contains(QStringLiteral("  迁移，转户等业务的费用按此设定为标准。")));
    EXPECT_EQ(w->size(), QSize(4965 / 15, 4425 / 15));
    ASSERT_EQ(w->Lst->count(), delivered);

    // Adding works as in the shared window, on the data file: "2o" is no amount, "12.5元" is 12.5.
    w->cmdAdd->click();
    w->txtMingCheng->setText(QStringLiteral("过户费"));
    w->txtMoney->setText(QStringLiteral("2o"));
    dialogs().answer(Answer::OK);
    w->cmdAdd->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("收费金额不是有效的金额，请重新输入!")});
    EXPECT_FALSE(db().scalar(QStringLiteral("SELECT 1 FROM \"收费类型\" WHERE \"类型名称\" = '过户费'")).isValid());
    w->txtMoney->setText(QStringLiteral("12.5元"));
    // The refusal left the adding open with the name still in its box, so correcting the amount
    // and pressing again is enough.
    w->cmdAdd->click();
    EXPECT_EQ(Money::fromSql(db().scalar(QStringLiteral("SELECT \"收费金额\" FROM \"收费类型\" WHERE \"类型名称\" = '过户费'"))),
              *Money::parse("12.5"));

    // The close button closes it; loaded again it reads the table afresh.
    const int open = tv::Shared::iOpenForms;
    w->cmdClose->click();
    // The closed window is deleted by a posted event. No event loop runs here to deliver it, so
    // without this line instance(false) would still find the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(tv::dunsel::fSFLX::instance(false), nullptr);
    EXPECT_EQ(tv::Shared::iOpenForms, open - 1);
    // Written through a connection of its own, past the program's, as another machine would. The
    // final count is the delivered rows plus 过户费 and this one.
    openData()->execute(QStringLiteral("INSERT INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES ('另一台的费', 5)"));
    EXPECT_EQ(tv::dunsel::fSFLX::instance()->Lst->count(), delivered + 2);
}

// Every amount box of a level takes an amount to the fen ("元" may follow) or refuses the text,
// naming the box; nothing is stored meanwhile.
TEST_F(DesktopTariffs, EveryAmountBoxOfALevelTakesAnAmountToTheFenOrRefusesIt) {
    level(QStringLiteral("普通"), 18);
    fJiBue* w = open();
    // The name is what a refusal calls the box, the column is where its amount is stored. They
    // differ for txtSSF alone: 基本收视费 is kept in 有线收视费.
    const struct {
        QLineEdit* box;
        const char* name;
        const char* column;
    } boxes[] = {{w->txtCZF, "初装费", "初装费"},           {w->txtSSF, "基本收视费", "有线收视费"},
                 {w->txtJMT, "宽带月租(个人)", "宽带月租(个人)"}, {w->txtTWT, "宽带月租(集体)", "宽带月租(集体)"},
                 {w->txtGWF, "图文台月租", "图文台月租"},     {w->txtQT, "信息台月租", "信息台月租"}};
    auto column = [&](const char* c) {
        return Money::fromSql(db().scalar(QStringLiteral("SELECT \"%1\" FROM \"收费级别\"").arg(QString::fromUtf8(c))));
    };
    for (const auto& b : boxes)
        tvtest::typeEachAmount(*w, b.box, b.name, [&] { return column(b.column); }, [w] {
            // With 1 in all six boxes none is empty, so saving is not held up at a box other than
            // the one being tried.
            for (QLineEdit* e : {w->txtCZF, w->txtSSF, w->txtJMT, w->txtTWT, w->txtGWF, w->txtQT})
                e->setText(QStringLiteral("1"));
        });
    // The rent is the sum of the five monthly items as stored.
    EXPECT_EQ(column("月租合计"), *Money::parse("16.5")); // 1 + 1 + 1 + 1 + 12.5
}

TEST_F(DesktopTariffs, TheMenuItemsNeedTheDataEntryRight) {
    tv::dunsel::registerDesktopTariffs(*mainWindow);
    mainWindow->runCommand(QStringLiteral("mnuJiBue"));
    ASSERT_NE(fJiBue::instance(false), nullptr);
    // The editor's parent is an MDI subwindow, so the menu opened it inside the main window and
    // not as a window of its own.
    EXPECT_NE(qobject_cast<QMdiSubWindow*>(fJiBue::instance(false)->parentWidget()), nullptr);
    EXPECT_EQ(fJiBue::instance(false)->windowTitle(), QStringLiteral("用户类型级别(用户月租设置)"));
    mainWindow->runCommand(QStringLiteral("mnuLeiXing"));
    EXPECT_NE(tv::dunsel::fSFLX::instance(false), nullptr);
    EXPECT_TRUE(dialogs().messages().isEmpty());

    // An operator without the right is told so and gets no window.
    delete fJiBue::instance(false);
    addOperator(QStringLiteral("收费员"), QStringLiteral("pw"), false);
    tv::Shared::sCZYName = QStringLiteral("收费员");
    // The new operator's row is not in the recordset until it is read again; only then can
    // findFirst make it the current one.
    tv::Shared::rsSysUser->requery();
    tv::Shared::rsSysUser->findFirst(QStringLiteral("Name"), QStringLiteral("收费员"));
    dialogs().answer(Answer::OK);
    mainWindow->runCommand(QStringLiteral("mnuJiBue"));
    EXPECT_EQ(fJiBue::instance(false), nullptr);
    EXPECT_TRUE(dialogs().messages().value(0).contains(QStringLiteral("资料录入")));
}

} // namespace
