/*
 * Checks the server edition's main window with no data opened: menus, toolbar, commands, child
 * windows and the exit question. Where a step raises a message box, its answer is queued
 * beforehand, and the texts shown are compared afterwards. The active list and the list exporter
 * are process-wide, so the test that sets them also clears them.
 */
#include "TestSupport.h"

#include "AccessKeys.h"
#include "DayChargesView.h"
#include "fPView.h"
#include "ffanwei.h"

#include "AppError.h"
#include "Routines.h"
#include "Shared.h"
#include "fMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeWidget>

using namespace tvtest;

namespace {

// The test framework makes a new fixture object for each test, so commands registered or items
// disabled in one do not reach the next.
class MainWindow : public DialogTest {
protected:
    tv::kalmor::fMain m;
};

// Separators become a dash so that their places can be compared too. A submenu appears by its own
// title; its items are not listed.
QStringList captions(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return out;
}

// The shared day view's buttons, with nothing behind them.
struct DayView : tv::fees::DayChargesView {
    void listCharges(const tv::fees::DayNode&) override {}
    int deleteCharges(const tv::fees::DayNode&) override { return 0; }
    int deleteAllCharges() override { return 0; }
    QString operatorName() const override { return QString(); }
    void reportError(const std::exception&) override {}
};

// The list windows both editions share keep their access keys clear of this edition's menu too.
TEST_F(MainWindow, TheSharedWindowsLeaveTheMenusLettersFree) {
    QString menu;
    for (QAction* a : m.menuBar()->actions())
        menu += tv::accessKey(a->text());
    // Fixes the letters before they are used, from S of 系统(&S) to H of 帮助(&H). Were the string
    // empty, the clash checks below would have nothing to compare with and prove nothing.
    EXPECT_EQ(menu, QStringLiteral("SZUPTWH"));
    DayView day;
    tv::ffanwei vacant({});
    // The element type is spelled out because the three pointers have different types, from which
    // a plain braced list could not be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{&tv::fPView::instance(), &day, &vacant})
        for (const QString& clash : tv::accessKeyClashes(*w, menu))
            ADD_FAILURE() << w->objectName().toStdString() << ": " << clash.toStdString();
    for (const QString& clash : tv::menuAccessKeyClashes(*m.menuBar()))
        ADD_FAILURE() << clash.toStdString();
    // The popup menu is not part of the menu bar, so it needs a check of its own.
    for (const QString& clash : tv::menuAccessKeyClashes(*m.mnuPopMenu))
        ADD_FAILURE() << "popup: " << clash.toStdString();
}

TEST_F(MainWindow, MenuBarLayout) {
    QStringList top;
    for (QAction* a : m.menuBar()->actions())
        top << a->text();
    EXPECT_EQ(top, QStringList(
                       {"系统(&S)", "资料(&Z)", "用户(&U)", "收费(&P)", "工具(&T)", "窗口(&W)", "帮助(&H)"}));
    // 上机日志 stands here as one entry: its 查看 and 删除 belong to the nested menu.
    EXPECT_EQ(captions(m.mnuSystem),
              QStringList({"导入原用户资料(&I)", "—", "操作员(&U)", "—", "更换口令", "更换操作员 (&R)", "—",
                           "系统设置 (&O)", "打印设置 (&S)", "—", "上机日志 (&L)", "—", "退出系统 (&E)"}));
    EXPECT_EQ(captions(m.mnuZiLiao),
              QStringList({"安装人员 (&A)", "用户区域 (&Q)", "—", "类型与月租(&J)", "业务费用  (&X)"}));
    EXPECT_EQ(captions(m.mnuSF), QStringList({"收费录入(收月租费,业务费) (&P)", "—", "查看每日收费记录 (&V)",
                                              "统计收费记录 (&J)"}));
    // These three states come from the Disabled and Checked marks in the menu table.
    EXPECT_FALSE(m.mnuDataIn->isEnabled());
    EXPECT_TRUE(m.mnuToolbar->isChecked());
    EXPECT_TRUE(m.mnuStatus->isChecked());
    EXPECT_EQ(m.action("mnuSFLR")->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(m.action("mnuJieZhang")->shortcut(), QKeySequence(Qt::Key_F11));

    QStringList tips;
    for (QAction* a : m.tbr->actions())
        tips << a->text() + u'/' + a->toolTip();
    // An assertion that stops the test, since the indexes 2 and 11 below would run past the end of
    // a shorter list.
    ASSERT_EQ(tips.size(), 12);
    EXPECT_EQ(tips[2], QStringLiteral("导出/将列表数据转为其它格式的数据"));
    EXPECT_EQ(tips[11], QStringLiteral("记录/查看收费记录"));

    QStringList panels;
    // Panels are counted from 1. With nobody logged in, the operator panel shows its label without
    // a name.
    for (int i = 1; i <= 3; ++i)
        panels << m.panel(i)->text();
    EXPECT_EQ(panels, QStringList({"就绪", "当前操作员:", ""}));
}

// Menu items and toolbar buttons share the commands registered under an item's name. The fee
// command runs twice, once from the menu and once from button 11; button 1 adds nothing while
// mnuCZY is disabled and "operators" once it is enabled again, which gives the three entries
// expected.
TEST_F(MainWindow, RegisteredCommandsRunFromMenuAndToolbar) {
    QStringList ran;
    m.registerCommand(QStringLiteral("mnuSFLR"), [&] { ran << QStringLiteral("fee"); });
    m.registerCommand(QStringLiteral("mnuCZY"), [&] { ran << QStringLiteral("operators"); });
    m.action(QStringLiteral("mnuSFLR"))->trigger();
    m.tbrButtonClick(11);
    m.action(QStringLiteral("mnuViewUser"))->trigger(); // not registered: nothing happens
    m.mnuCZY->setEnabled(false);
    m.tbrButtonClick(1); // the operators button only works while the menu item is enabled
    m.mnuCZY->setEnabled(true);
    m.tbrButtonClick(1);
    EXPECT_EQ(ran, QStringList({"fee", "fee", "operators"}));

    // Error number 3022 must come out as the message about a duplicate record, and the exception
    // must not escape from trigger().
    m.registerCommand(QStringLiteral("mnuQiYi"), [] { throw tv::AppError(3022, QString()); });
    dialogs().answer(tv::Answer::OK);
    m.action(QStringLiteral("mnuQiYi"))->trigger(); // a failing command reports and goes on
    EXPECT_EQ(dialogs().messages(), QStringList({QStringLiteral("重复的记录,请检查原因!")}));
}

TEST_F(MainWindow, ExportButtonNeedsAnActiveList) {
    dialogs().answer(tv::Answer::OK);
    // Button 3 is the export button. No list is active yet, so it warns instead of exporting.
    m.tbrButtonClick(3);
    EXPECT_EQ(dialogs().messages(), QStringList({QStringLiteral("未指定要导出的资料!")}));
    EXPECT_EQ(dialogs().shown()[0].icon, tv::Icon::Exclamation);

    QTreeWidget list;
    tv::setLvwActive(&list);
    QString proposed;
    tv::listExporter() = [&](QTreeWidget* l, const QString& name) {
        EXPECT_EQ(l, &list);
        // Noted before the throw, so the check below can tell that the exporter was really reached
        // although it failed.
        proposed = name;
        throw std::runtime_error("export library missing"); // ignored by the button
    };
    m.tbrButtonClick(3);
    EXPECT_EQ(proposed, QStringLiteral("未命名"));
    // The exporter holds references to this test's local variables, and the active list is one of
    // them. Both must be cleared before the test returns, or later tests would use dead objects.
    tv::listExporter() = {};
    tv::setLvwActive(nullptr);
}

TEST_F(MainWindow, ToolbarAndStatusToggles) {
    // A child of a hidden window is never visible, so without this the checks for a hidden bar
    // would pass whatever the toggles did.
    m.show();
    m.mnuStatus->trigger();
    EXPECT_FALSE(m.mnuStatus->isChecked());
    EXPECT_FALSE(m.Pic->isVisible()); // status bar and progress bar go together
    m.mnuStatus->trigger();
    EXPECT_TRUE(m.Pic->isVisible());
    m.mnuToolbar->trigger();
    EXPECT_FALSE(m.tbr->isVisible());
}

// Every window opens whole inside the main window's area, at 800 by 600 as at 1024 by 768: none
// is placed partly outside, none smaller than its controls need.
TEST_F(MainWindow, ChildWindowsOpenWholeInsideTheArea) {
    for (const QSize screen : {QSize(800, 600), QSize(1024, 768)}) {
        m.resize(screen);
        m.show();
        // Lets the pending layout work finish, so that the viewport measured next has its real
        // size.
        QCoreApplication::processEvents();
        const QRect room = m.mdiArea->viewport()->rect();
        // Several windows in a row, because a later one may be placed differently from the first
        // and reach over the edge.
        for (int i = 0; i < 6; ++i) {
            auto* w = new QWidget;
            auto* grid = new QGridLayout(w);
            for (int r = 0; r < 12; ++r)
                for (int c = 0; c < 4; ++c)
                    grid->addWidget(new QPushButton(QStringLiteral("按钮 %1-%2").arg(r).arg(c)), r, c);
            // Far too small for twelve rows of four buttons: showChild has to enlarge the window
            // for the height check to hold.
            w->resize(100, 100);
            m.showChild(w, true);
            // showChild has wrapped the widget, so its parent is now the frame whose geometry
            // counts.
            auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
            ASSERT_TRUE(sub);
            EXPECT_TRUE(room.contains(sub->geometry())) << screen.width() << " window " << i;
            // As tall as it needs, or as the room allows.
            EXPECT_GE(sub->height(), std::min(sub->minimumSizeHint().height(), room.height()))
                << screen.width() << " window " << i;
        }
        m.mdiArea->closeAllSubWindows();
        // Deferred deletions wait for an event loop that does not run here. Sending them by hand
        // removes these windows before the next size is tried.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Ctrl+F4 closes the child window in front whichever key scheme the desktop follows: the frame
// adds it where Qt's own close keys lack it (Ctrl+W alone), and never a second time, since two
// shortcuts on one key cancel each other.
TEST_F(MainWindow, CtrlF4ClosesTheChildWindowInFrontOnEveryKeyScheme) {
    const QKeySequence ctrlF4(Qt::CTRL | Qt::Key_F4);
    const QKeySequence ctrlW(Qt::CTRL | Qt::Key_W);
    // The rule is tested on given key lists, so the result does not depend on the desktop running
    // the test: Ctrl+W alone gets Ctrl+F4 added, and a list that has both gets nothing.
    EXPECT_EQ(tv::MainFrame::childCloseKeysToAdd({ctrlW}), QList<QKeySequence>{ctrlF4});
    EXPECT_TRUE(tv::MainFrame::childCloseKeysToAdd({ctrlW, ctrlF4}).isEmpty());

    m.resize(1024, 768);
    m.show();
    QApplication::setActiveWindow(&m);
    // Shortcuts work in the active window, so the key press below would prove nothing before the
    // window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    auto* child = new QPushButton(QStringLiteral("子窗口"));
    m.showChild(child, true);
    // The pointer turns null when the window is deleted, so the last check can accept either a
    // deleted or a merely hidden window.
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    ASSERT_TRUE(sub);
    m.mdiArea->setActiveSubWindow(sub);
    child->setFocus();
    QTest::keyClick(child, Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(sub.isNull() || !sub->isVisible());
}

// The same window is asked twice. No leaves it visible and the program running; Yes hides it and
// marks the program as ended. One question per attempt gives the two equal messages.
TEST_F(MainWindow, ExitQuestion) {
    m.show();
    dialogs().answer(tv::Answer::No);
    m.mnuExit->trigger();
    EXPECT_TRUE(m.isVisible());
    EXPECT_FALSE(m.ended());
    dialogs().answer(tv::Answer::Yes);
    m.mnuExit->trigger();
    EXPECT_FALSE(m.isVisible());
    EXPECT_TRUE(m.ended());
    EXPECT_EQ(dialogs().messages(),
              QStringList({QStringLiteral("退出系统吗?"), QStringLiteral("退出系统吗?")}));
}

} // namespace
