/*
 * Tests the main window's menus, toolbar, rights, subscriber lists and statistics against a real
 * data file. A test queues the answers to the coming dialogs first, runs a command or button, and
 * then compares the recorded messages, the menu state and the values in the file. DesktopMain
 * supplies the scripted login; DesktopLists puts five subscribers in the file before that login,
 * so that the lists and sums have known contents.
 */
#include "DesktopFixture.h"

#include "Clock.h"
#include "DesktopSeams.h"
#include "DesktopShared.h"
#include "Settings.h"
#include "Shared.h"
#include "Underneath.h"
#include "fPView.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeWidget>

using namespace tvtest;
using tv::Answer;
using tv::dunsel::DesktopShared;

namespace {

// Separators come out as a dash, so a comparison covers the grouping of the menu as well as its
// texts.
QStringList captions(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return out;
}

class DesktopMain : public DesktopTest {
protected:
    // Starts on 13 November 2003 with the month recorded, logged in as `name`.
    void startAs(const QString& name, const QString& password) {
        tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
        // The month is written as years since 2000 times 100 plus the month: 3 * 100 + 11 = 311.
        // With the recorded day equal to today, the clock check finds the same month and no late
        // fees are due, so no billing run is offered.
        setSystem(311, QDate(2003, 11, 13));
        rememberDataFile();
        // Counted before the start because afterLogin() asks for today's date when there are no
        // subscribers. The Yes must then be queued behind the password, in the order the questions
        // come.
        const bool empty =
            openData()->scalar(QStringLiteral("SELECT count(*) FROM \"用户资料\"")).toInt() == 0;
        dialogs().type(kDataPassword);
        if (empty)
            dialogs().answer(Answer::Yes); // today's date, asked on an empty register
        // The login is scripted ahead of start(), which does not return until the login window has
        // been dealt with.
        login(name, {password});
        ASSERT_TRUE(start());
        // Drops the start-up's own questions, so a test sees just the messages its commands cause.
        dialogs().clearShown();
    }
    // A menu that is not popped up counts as hidden itself; whether the menu bar offers it is held
    // by its action.
    bool visible(QMenu* m) const { return m->menuAction()->isVisible(); }
    // Counts the runs of a command other code registers.
    int* fake(const QString& item) {
        // The command keeps the raw pointer while counters_ owns the integer. Each integer has its
        // own allocation, so the pointers handed out stay good when the vector grows.
        auto* n = new int(0);
        counters_.emplace_back(n);
        mainWindow->registerCommand(item, [n] { ++*n; });
        return n;
    }

private:
    std::vector<std::unique_ptr<int>> counters_;
};

// Needs no login: the menus and buttons already exist once the fixture has made the window.
TEST_F(DesktopMain, MenuTreeAndToolbar) {
    tv::dunsel::fMain& m = *mainWindow;
    QStringList top;
    for (QAction* a : m.menuBar()->actions())
        top << a->text();
    EXPECT_EQ(top, QStringList({"系统(&S)", "资料(&Z)", "启用(&Y)", "用户(&U)", "收费(&P)", "工具(&T)", "查看(&V)",
                                "窗口(&W)", "帮助(&H)"}));
    EXPECT_EQ(captions(m.mnuSystem),
              QStringList({"数据备份 &C", "—", "更换口令", "操作员 &U", "更换操作员 &R", "—", "系统设置 &O",
                           "打印设置 &S", "—", "上机日志 &L", "—", "退出系统 &E"}));
    EXPECT_EQ(captions(m.mnuUser),
              QStringList({"开户(登记用户) &N", "派工(开户,报停,迁移,转户)", "所有用户业务 &V", "—",
                           "计费用户(未报停) &J", "未计费用户(报停) &S", "用户查询 &Q", "—",
                           "已交费用户(余额>0) &A", "未交费用户(余额=0) &W", "欠费用户(余额<0) &T"}));
    EXPECT_EQ(captions(m.mnuTools), QStringList({"自定义查询 &F", "—", "压缩数据", "检查重复数据 &S",
                                                 "检索字段范围 &W", "用户统计 &R"}));
    EXPECT_EQ(m.action(QStringLiteral("mnuNewUser"))->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(m.action(QStringLiteral("mnuPaiGongDan"))->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(m.action(QStringLiteral("mnuSFLR"))->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(m.action(QStringLiteral("mnuViewSF"))->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(m.action(QStringLiteral("mnuUserFind"))->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(m.action(QStringLiteral("mnuJieZhang"))->shortcut(), QKeySequence(Qt::Key_F11));
    QStringList buttons;
    for (QAction* a : m.tbr->actions())
        buttons << a->text() + u'/' + a->toolTip();
    // An assertion that stops the test, since the lines below index up to 11.
    ASSERT_EQ(buttons.size(), 12);
    EXPECT_EQ(buttons[0], QStringLiteral("授权/操作员授权"));
    EXPECT_EQ(buttons[2], QStringLiteral("备份/备份系统数据"));
    EXPECT_EQ(buttons[11], QStringLiteral("记录/查看收费记录"));
}

TEST_F(DesktopMain, InitialEntryPhaseUntilPutIntoUse) {
    startAs(tv::kAdminName, kAdminPassword);
    EXPECT_FALSE(DesktopShared::bStar);
    EXPECT_TRUE(mainWindow->mnuStar->isVisible());
    EXPECT_FALSE(visible(mainWindow->mnuUser));
    EXPECT_FALSE(visible(mainWindow->mnuSF));

    // No: nothing changes.
    dialogs().answer(Answer::No);
    // The refusal goes through runCommand() and the acceptance below through the menu action
    // itself, so both ways in are covered.
    mainWindow->runCommand(QStringLiteral("mnuStar"));
    EXPECT_EQ(systemValue("Star").toInt(), 0);
    EXPECT_TRUE(mainWindow->mnuStar->isVisible());

    dialogs().answer(Answer::Yes);
    mainWindow->mnuStar->trigger();
    EXPECT_EQ(dialogs().shown().back().text, QStringLiteral("真的录入完所有用户的初始资料了吗？"));
    EXPECT_EQ(dialogs().shown().back().icon, tv::Icon::Question);
    // Read through a second connection, which shows that the change reached the file and not just
    // DesktopShared::bStar.
    EXPECT_EQ(systemValue("Star").toInt(), 1);
    EXPECT_TRUE(DesktopShared::bStar);
    EXPECT_FALSE(mainWindow->mnuStar->isVisible());
    EXPECT_TRUE(visible(mainWindow->mnuUser));
    EXPECT_TRUE(visible(mainWindow->mnuSF));
}

TEST_F(DesktopMain, AFileInUseStartsWithTheUserAndFeeMenus) {
    // Must come before the login, because afterLogin() reads Star and sets the menus from it.
    openData()->execute(QStringLiteral("UPDATE \"System\" SET \"Star\" = 1"));
    startAs(tv::kAdminName, kAdminPassword);
    EXPECT_TRUE(DesktopShared::bStar);
    EXPECT_FALSE(mainWindow->mnuStar->isVisible());
    EXPECT_TRUE(visible(mainWindow->mnuUser));
}

TEST_F(DesktopMain, PutIntoUseNeedsTheSettingsRight) {
    addOperator(QStringLiteral("小王"), QStringLiteral("wang"), false);
    startAs(QStringLiteral("小王"), QStringLiteral("wang"));
    dialogs().answer(Answer::OK);
    mainWindow->runCommand(QStringLiteral("mnuStar"));
    // The single message shows that the clerk is turned away before the question about the initial
    // data is put.
    EXPECT_EQ(dialogs().messages(),
              QStringList({QStringLiteral("对不起，您无'系统设置'权限!请通过管理员为您设置该权限!")}));
    EXPECT_EQ(systemValue("Star").toInt(), 0);
    EXPECT_TRUE(mainWindow->mnuStar->isVisible());
}

TEST_F(DesktopMain, ButtonsRunTheirHandlersButOperatorsOnlyForTheAdministratorWhoIsNamed) {
    // The clerk has the settings right, so the refusal below depends on the name and not on that
    // right.
    addOperator(QStringLiteral("小王"), QStringLiteral("wang"), true);
    startAs(QStringLiteral("小王"), QStringLiteral("wang"));
    int* operators = fake(QStringLiteral("mnuCZY"));
    int* payment = fake(QStringLiteral("mnuSFLR"));
    int* settings = fake(QStringLiteral("mnuSysOption"));
    EXPECT_FALSE(mainWindow->mnuCZY->isEnabled());
    dialogs().answer(Answer::OK);
    // tbrButtonClick() counts from 1 while actions() counts from 0: button 1 here is actions()[0]
    // in the administrator's test.
    mainWindow->tbrButtonClick(1);
    EXPECT_EQ(*operators, 0);
    // The clerk is told why nothing opens.
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("只有管理员才能为操作员授权!")});
    dialogs().clearShown();
    // The fee menu is hidden in the initial-entry phase; its button still works.
    ASSERT_FALSE(visible(mainWindow->mnuSF));
    mainWindow->tbr->actions()[10]->trigger();
    EXPECT_EQ(*payment, 1);
    mainWindow->tbrButtonClick(4);
    EXPECT_EQ(*settings, 1);
    // One past the twelve buttons: nothing runs and no message appears.
    mainWindow->tbrButtonClick(13);
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(DesktopMain, TheAdministratorsOperatorsButton) {
    startAs(tv::kAdminName, kAdminPassword);
    int* operators = fake(QStringLiteral("mnuCZY"));
    EXPECT_TRUE(mainWindow->mnuCZY->isEnabled());
    mainWindow->tbr->actions()[0]->trigger();
    EXPECT_EQ(*operators, 1);
}

// The five balances cover paid, zero, owing, owing with billing stopped, and unknown (NULL).
// Several expected lists and sums below depend on these exact values.
class DesktopLists : public DesktopMain {
protected:
    void SetUp() override {
        DesktopMain::SetUp();
        addSubscriber(QStringLiteral("A0001"), 10.5);
        addSubscriber(QStringLiteral("A0002"), 0);
        addSubscriber(QStringLiteral("A0003"), -5);
        addSubscriber(QStringLiteral("A0004"), QStringLiteral("-2.25"), false);
        addSubscriber(QStringLiteral("A0005"), QVariant());
        // Logging in comes last: with subscribers present, startAs() queues no answer for the date
        // question.
        startAs(tv::kAdminName, kAdminPassword);
    }
    void TearDown() override {
        // The list window is a single shared instance that would outlive the test. exists() is
        // asked first, as a test may not have opened it.
        if (tv::fPView::exists())
            delete &tv::fPView::instance();
        DesktopMain::TearDown();
    }
    // Takes the second column when there is more than one, which is where these lists carry the
    // subscriber number; a one-column list is read from its only column.
    QStringList firstColumn() {
        QStringList out;
        QTreeWidget* l = tv::fPView::instance().Lvw;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(l->columnCount() > 1 ? 1 : 0);
        return out;
    }
};

TEST_F(DesktopLists, TheFiveLists) {
    // A0005 has no balance and so is in none of the three balance lists, though it is still a
    // billed subscriber. A0004 owes 2.25 and stays in the owing list although its billing is
    // stopped.
    struct Case {
        const char* item;
        const char* title;
        QStringList numbers;
    } cases[] = {
        {"mnuUserY", "已交费用户", {"A0001"}},
        {"mnuUserW", "未交费用户", {"A0002"}},
        {"mnuUserT", "欠费用户", {"A0003", "A0004"}},
        // the billing lists end with their totals row
        {"mnuNoStop", "未报停用户资料", {"A0001", "A0002", "A0003", "A0005", ""}},
        {"mnuStopCalc", "报停用户资料", {"A0004", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        mainWindow->runCommand(QString::fromLatin1(c.item));
        ASSERT_TRUE(tv::fPView::exists());
        EXPECT_EQ(tv::fPView::instance().title(), QString::fromUtf8(c.title));
        EXPECT_EQ(firstColumn(), c.numbers);
    }
    EXPECT_TRUE(dialogs().shown().empty());
}

TEST_F(DesktopLists, TheBillingStateReadsAsWords) {
    mainWindow->runCommand(QStringLiteral("mnuStopCalc"));
    QTreeWidget* l = tv::fPView::instance().Lvw;
    // The column is found by its heading, so the test does not depend on the column order; -1
    // means the heading is absent and stops the test.
    int column = -1;
    for (int i = 0; i < l->columnCount(); ++i)
        if (l->headerItem()->text(i) == QStringLiteral("计费状态"))
            column = i;
    ASSERT_GE(column, 0);
    EXPECT_EQ(l->topLevelItem(0)->text(column), QStringLiteral("已报停"));
}

TEST_F(DesktopLists, UserStatistics) {
    dialogs().answer(Answer::OK);
    mainWindow->runCommand(QStringLiteral("mnuUserTongJI"));
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].icon, tv::Icon::Information);
    // The three groups add up to 4 of the 5 subscribers, as the NULL balance belongs to none. The
    // total is 10.5 - 5 - 2.25 = 3.25, and the debt is 5 + 2.25 = 7.25, shown without its sign.
    EXPECT_EQ(dialogs().shown()[0].text, QStringLiteral("登记用户数:5户;\n未交费用户:1户\n已交费用户:1户\n欠费用户数:2户\n\n"
                                                        "用户当前余额合计:3.25元;\n已交用户余额合计:10.5元;\n"
                                                        "欠费金额合计:    7.25元."));
}

// Another copy holding the data file: the clerk hears so, and no figure is shown at all (a
// figure that could not be read is no 0).
TEST_F(DesktopLists, UserStatisticsOfAFileHeldElsewhereAreNotShown) {
    {
        // The inner block ends the hold before the second run, which must succeed on the same open
        // connection.
        tvtest::TableHeld held(openData(), QStringLiteral("用户资料"), *tv::Shared::cnn);
        dialogs().answer(Answer::OK);
        mainWindow->runCommand(QStringLiteral("mnuUserTongJI"));
    }
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("数据文件正被其他工作站使用，请稍后再试。") + tv::kCallDeveloper});
    EXPECT_EQ(dialogs().shown().back().icon, tv::Icon::Exclamation);
    // Let go, the figures are all there.
    dialogs().clearShown();
    dialogs().answer(Answer::OK);
    mainWindow->runCommand(QStringLiteral("mnuUserTongJI"));
    ASSERT_EQ(dialogs().messages().size(), 1);
    EXPECT_TRUE(dialogs().messages()[0].startsWith(QStringLiteral("登记用户数:5户;"))) << dialogs().messages()[0];
}

TEST_F(DesktopMain, UserStatisticsWithoutSubscribers) {
    startAs(tv::kAdminName, kAdminPassword);
    dialogs().answer(Answer::OK);
    mainWindow->runCommand(QStringLiteral("mnuUserTongJI"));
    // Sums over no rows must read as 0, not as blanks.
    EXPECT_EQ(dialogs().messages(),
              QStringList({QStringLiteral("登记用户数:0户;\n未交费用户:0户\n已交费用户:0户\n欠费用户数:0户\n\n"
                                          "用户当前余额合计:0元;\n已交用户余额合计:0元;\n欠费金额合计:    0元.")}));
}

TEST_F(DesktopMain, ChangeOfOperatorOnlyWithEveryWindowClosed) {
    startAs(tv::kAdminName, kAdminPassword);
    int shown = 0;
    // The hook refers to the local counter, so it has to be emptied again before this test
    // returns.
    tv::dunsel::changeOperatorWindow() = [&](QWidget*) { ++shown; };
    tv::Shared::iOpenForms = 1;
    dialogs().answer(Answer::OK);
    // The toolbar button meets the refusal and the menu command the success, which shows that both
    // reach the change of operator.
    mainWindow->tbrButtonClick(2);
    EXPECT_EQ(dialogs().messages(), QStringList({QStringLiteral("必须关闭所有窗口才能更换操作员!")}));
    EXPECT_EQ(shown, 0);
    tv::Shared::iOpenForms = 0;
    mainWindow->runCommand(QStringLiteral("mnuChangeCZY"));
    EXPECT_EQ(shown, 1);
    tv::dunsel::changeOperatorWindow() = {};
}

TEST_F(DesktopMain, AMissingDuplicateCheckerIsReported) {
    startAs(tv::kAdminName, kAdminPassword);
    dialogs().answer(Answer::OK);
    mainWindow->runCommand(QStringLiteral("mnuToolsSame"));
    ASSERT_EQ(dialogs().messages().size(), 1);
    // Matches just the program's name, leaving the wording around it free.
    EXPECT_TRUE(dialogs().messages()[0].contains(QStringLiteral("quostin"))) << dialogs().messages()[0];
}

} // namespace
