// The work-order window in each edition's main window: the server edition on SQLite and
// PostgreSQL, the desktop edition on its data file. The menu item opens it; while an order is open
// the clerk cannot switch to another window; opened over a maximised window it fills the area.

#include "EditionWindows.h"
#include "MainFrame.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace tv;
using namespace tv::workorders;
using tvtest::dialogs;

namespace {

class InMainWindowTest : public wotest::MainWindowTest {};

// Browsing, the clerk may switch to another window and back. With an order open he is told to
// finish or give it up first, and the window stays in front with its subscriber still loaded.
TEST_P(InMainWindowTest, TheMenuItemOpensItAndLeavingItWhileAddingIsRefused)
{
    const QString key = addSubscriber(QStringLiteral("张三"));
    main().show();
    main().runCommand(QStringLiteral("mnuPaiGongDan"));
    WorkOrderWindow* w = window();
    ASSERT_NE(w, nullptr);
    QMdiSubWindow* own = main().mdiArea->activeSubWindow();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->widget(), w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("完成数据加载"));

    auto* other = new QWidget;
    other->setWindowTitle(QStringLiteral("别的窗口"));
    main().showChild(other, true);
    auto* otherSub = qobject_cast<QMdiSubWindow*>(other->parentWidget());
    ASSERT_NE(otherSub, nullptr);
    main().mdiArea->setActiveSubWindow(own);
    EXPECT_TRUE(dialogs().messages().isEmpty()); // browsing: the clerk may switch freely

    w->cmdNew->click();
    w->txtLiuShuiHao->setText(key);
    w->cmdNew->click();
    ASSERT_TRUE(subscriberFound(*w));
    dialogs().answer(Answer::OK);
    main().mdiArea->setActiveSubWindow(otherSub);
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！")});
    EXPECT_EQ(main().mdiArea->activeSubWindow(), own);
    EXPECT_TRUE(subscriberFound(*w));

    // Given up, the order keeps him no longer.
    w->cmdCancel->click();
    main().mdiArea->setActiveSubWindow(otherSub);
    EXPECT_EQ(main().mdiArea->activeSubWindow(), otherSub);
    EXPECT_EQ(dialogs().messages().size(), 1);
}

// Opened while the window in front is maximised (the subscriber list is shown so), the window comes
// maximised as well and fills the area; restored, it has its own size.
TEST_P(InMainWindowTest, OpenedOverAMaximisedWindowItFillsTheArea)
{
    main().resize(1000, 760);
    main().show();
    auto* list = new QWidget;
    list->setWindowTitle(QStringLiteral("用户资料"));
    main().showChild(list, true);
    qobject_cast<QMdiSubWindow*>(list->parentWidget())->showMaximized();
    QCoreApplication::processEvents();

    main().runCommand(QStringLiteral("mnuPaiGongDan"));
    QCoreApplication::processEvents();
    QMdiSubWindow* own = main().mdiArea->activeSubWindow();
    ASSERT_NE(own, nullptr);
    ASSERT_EQ(own->widget(), window());
    EXPECT_TRUE(own->isMaximized());
    EXPECT_EQ(own->geometry(), main().mdiArea->viewport()->rect());

    own->showNormal();
    QCoreApplication::processEvents();
    EXPECT_LT(own->width(), main().mdiArea->viewport()->width());
    EXPECT_GE(own->height(), own->widget()->minimumSizeHint().height());
}

} // namespace

TV_INSTANTIATE_EDITION_TEST(InMainWindowTest);
