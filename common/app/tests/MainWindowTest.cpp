// The main window's menu bar read from an edition's table of lines, and its toolbar: the
// buttons run their menu items' commands, the third is the edition's, and the operators button
// asks the edition first.

#include "TestSupport.h"

#include "MainWindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

using M = tv::MenuLine;

// Separators become a dash, so one list comparison checks both the entries and their grouping.
QStringList captions(const QList<QAction*>& actions) {
    QStringList out;
    for (QAction* a : actions)
        out << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return out;
}

// A small edition made only for these tests: its table mixes plain, checked and disabled items, a
// submenu, an item directly on the bar and the window menu, followed by one menu extra and the
// texts and command of the third toolbar button.
class Window : public tv::MainWindow {
public:
    Window()
        : MainWindow(
              {
                  {M::Menu, "mnuFirst", "甲(&A)"},
                  {M::Item, "mnuOne", "一 (&O)", Qt::Key_F2, M::Checked},
                  {M::SubMenu, "mnuSub", "子 (&S)"},
                  {M::Item, "mnuInner", "内 (&I)"},
                  {M::EndSubMenu},
                  {M::Separator},
                  {M::Item, "mnuTwo", "二 (&T)", 0, M::Disabled},
                  {M::BarItem, "mnuBar", "栏(&B)"},
                  {M::WindowMenu},
                  {M::Menu, "mnuHelp", "帮助(&H)"},
                  {M::Item, "mnuAbout", "关于 (&A)"},
              },
              {{QStringLiteral("mnuOne"), QStringLiteral("第一项"), QString()}}, {"三", "第三个按钮", "mnuThird"},
              nullptr) {}

    bool operatorsAllowed = false;
    int operatorsAsked = 0;

protected:
    bool afterLogin() override { return true; }
    // Counts each question, so a test can tell a refused click from one that never asked.
    bool mayOpenOperators() override {
        ++operatorsAsked;
        return operatorsAllowed;
    }
};

class MainWindowTable : public tvtest::DialogTest {
protected:
    // GoogleTest makes a new fixture for each test, so registered commands and the count start
    // afresh.
    Window w;
};

TEST_F(MainWindowTable, MenusSubmenusAndItemsOnTheBarFollowTheTable) {
    // The bar keeps the order of the table; the WindowMenu line carries no caption there, yet must
    // appear as a menu of its own.
    EXPECT_EQ(captions(w.menuBar()->actions()), QStringList({"甲(&A)", "栏(&B)", "窗口(&W)", "帮助(&H)"}));
    ASSERT_TRUE(w.menu(QStringLiteral("mnuFirst")));
    // The submenu counts as one entry of its parent, and lines after EndSubMenu go to the parent
    // again: the separator and mnuTwo stand here, not in mnuSub.
    EXPECT_EQ(captions(w.menu(QStringLiteral("mnuFirst"))->actions()),
              QStringList({"一 (&O)", "子 (&S)", "—", "二 (&T)"}));
    ASSERT_TRUE(w.menu(QStringLiteral("mnuSub")));
    EXPECT_EQ(captions(w.menu(QStringLiteral("mnuSub"))->actions()), QStringList({"内 (&I)"}));
    EXPECT_EQ(captions(w.mnuWindow->actions()),
              QStringList({"重叠(&C)", "水平排列(&H)", "垂直排列(&V)", "排列图标(&A)"}));
    EXPECT_EQ(captions(w.mnuHelp->actions()), QStringList({"关于 (&A)"}));
    EXPECT_EQ(w.menu(QStringLiteral("mnuNone")), nullptr);
    EXPECT_EQ(w.mnuSystem, nullptr); // an edition without that menu

    QAction* one = w.action(QStringLiteral("mnuOne"));
    EXPECT_TRUE(one->isCheckable() && one->isChecked());
    EXPECT_EQ(one->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_FALSE(w.action(QStringLiteral("mnuTwo"))->isEnabled());
    EXPECT_TRUE(w.action(QStringLiteral("mnuInner"))->isEnabled());
    EXPECT_EQ(w.menuExtras().size(), 1);

    // Every item runs the command of its name, the one on the bar too.
    QStringList ran;
    // Commands are registered after the menus were built, so an item has to find its command when
    // it is triggered.
    for (const char* name : {"mnuInner", "mnuBar", "mnuAbout"})
        w.registerCommand(QString::fromLatin1(name), [&ran, name] { ran << QString::fromLatin1(name); });
    w.action(QStringLiteral("mnuInner"))->trigger();
    w.action(QStringLiteral("mnuBar"))->trigger();
    w.action(QStringLiteral("mnuAbout"))->trigger();
    EXPECT_EQ(ran, QStringList({"mnuInner", "mnuBar", "mnuAbout"}));
}

TEST_F(MainWindowTable, TheToolbarRunsItsItemsAndAsksBeforeTheOperatorsWindow) {
    const QList<QAction*> buttons = w.tbr->actions();
    ASSERT_EQ(buttons.size(), 12);
    EXPECT_EQ(buttons[2]->text() + u'/' + buttons[2]->toolTip(), QStringLiteral("三/第三个按钮"));
    EXPECT_EQ(buttons[4]->text() + u'/' + buttons[4]->toolTip(), QStringLiteral("开户/登记有线用户"));

    QStringList ran;
    for (const char* name : {"mnuCZY", "mnuThird", "mnuSFLR"})
        w.registerCommand(QString::fromLatin1(name), [&ran, name] { ran << QString::fromLatin1(name); });
    buttons[2]->trigger();
    // Clicks by number count from 1, while the list above counts from 0: buttons[2] is the third
    // button.
    w.tbrButtonClick(11);
    // The edition is asked but says no, so nothing joins ran; the same click after the permission
    // adds mnuCZY. Together they make the two questions expected below.
    w.tbrButtonClick(1); // refused by the edition
    w.operatorsAllowed = true;
    w.tbrButtonClick(1);
    // 0 and 13 lie just outside the twelve buttons and must neither run a command nor ask the
    // edition.
    w.tbrButtonClick(0);
    w.tbrButtonClick(13);
    EXPECT_EQ(ran, QStringList({"mnuThird", "mnuSFLR", "mnuCZY"}));
    EXPECT_EQ(w.operatorsAsked, 2);
}

} // namespace
