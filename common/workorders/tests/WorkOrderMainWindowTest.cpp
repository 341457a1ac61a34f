// The work-order window in each edition's main window: the server edition on SQLite and
// PostgreSQL, the desktop edition on its data file. The menu item opens it; while an order is open
// the clerk cannot switch to another window, nor close it or the program, and is told so once;
// after a message box the keyboard is back where it was; opened over a maximised window it fills
// the area.

#include "EditionWindows.h"
#include "MainFrame.h"
#include "RealBoxes.h"
#include "Shared.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <functional>

using namespace tv;
using namespace tv::workorders;
using tvtest::dialogs;

namespace {

const QString kLeaveRefused =
    QStringLiteral("您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！");

class InMainWindowTest : public wotest::MainWindowTest {
protected:
    // The main window shown and active, and the work-order window opened by its menu item.
    WorkOrderWindow* open()
    {
        main().show();
        main().activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main()));
        main().runCommand(QStringLiteral("mnuPaiGongDan"));
        return window();
    }
    static QMdiSubWindow* frameOf(QWidget* w) { return qobject_cast<QMdiSubWindow*>(w->parentWidget()); }
    // 新增, the subscriber's key typed, Enter: the order begun with him loaded.
    void startOrder(WorkOrderWindow& w, const QString& key)
    {
        w.cmdNew->click();
        QTest::keyClicks(w.txtLiuShuiHao, key);
        QTest::keyClick(w.txtLiuShuiHao, Qt::Key_Return);
        ASSERT_TRUE(subscriberFound(w));
    }
    // The stored order `number` shown and opened for editing.
    static void editOrder(WorkOrderWindow& w, const QString& number)
    {
        w.txtGongdanBanHao->setText(number);
        w.txtGongdanBanHao_KeyUp();
        w.cmdEdit->click();
        ASSERT_TRUE(w.bEditing);
    }
    // Counts the refusals to leave the window `w`. A run of them that never ends (each dismissed
    // box bringing the next) is cut short: at the fifth the test gives the order up itself.
    static std::function<bool(const QString&)> refusalsIn(WorkOrderWindow& w)
    {
        return [&w, n = 0](const QString& text) mutable {
            if (text != kLeaveRefused)
                return false;
            if (++n == 5)
                w.cmdCancel->click(); // the clerk could never get out: the run of boxes ends here
            return true;
        };
    }
};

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
    QCoreApplication::processEvents(); // the refusal waits until the other window is in
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("您刚才按了修改或增加记录按扭，为了确定您是否真的要退出或切换操作，请您必须先按‘取消’或‘确定’按扭！")});
    EXPECT_EQ(main().mdiArea->activeSubWindow(), own);
    EXPECT_TRUE(subscriberFound(*w));

    // Given up, the order keeps him no longer.
    w->cmdCancel->click();
    main().mdiArea->setActiveSubWindow(otherSub);
    QCoreApplication::processEvents();
    EXPECT_EQ(main().mdiArea->activeSubWindow(), otherSub);
    EXPECT_EQ(dialogs().messages().size(), 1);
}

// The windows the clerk switches to come in over several activations (the payment window is
// framed, maximised and its search box focused; the list of all subscribers fills and focuses its
// list). Each switch away from an open order is refused once, and the work-order window stays the
// active one with the order as it was.
TEST_P(InMainWindowTest, LeavingWhileAddingIsRefusedOnceAndTheOrderStays)
{
    const QString key = addSubscriber(QStringLiteral("张三"));
    for (const char* command : {"mnuSFLR", "mnuViewUser"}) {
        SCOPED_TRACE(command);
        WorkOrderWindow* w = open();
        ASSERT_NE(w, nullptr);
        ASSERT_NO_FATAL_FAILURE(startOrder(*w, key));
        w->txtBeiZhu->setText(QStringLiteral("下午上门"));
        QMdiSubWindow* own = frameOf(w);
        dialogs().clearShown();
        dialogs().answer(Answer::OK);
        {
            tvtest::WhileAsked refusals(refusalsIn(*w));
            main().runCommand(QString::fromLatin1(command));
            QCoreApplication::processEvents();
            EXPECT_EQ(refusals.times(), 1);
        }
        EXPECT_EQ(dialogs().messages(), QStringList{kLeaveRefused});
        EXPECT_EQ(main().mdiArea->activeSubWindow(), own);
        EXPECT_EQ(QApplication::focusWidget(), w->txtLiuShuiHao); // where the Enter left it
        EXPECT_TRUE(w->bEditing);
        EXPECT_EQ(w->txtLiuShuiHao->text(), key);
        EXPECT_TRUE(subscriberFound(*w));
        EXPECT_EQ(w->txtBeiZhu->text(), QStringLiteral("下午上门"));

        // Given up, the order keeps the clerk no longer. Closed, the window is opened afresh by the
        // next round, and refuses as before.
        w->cmdCancel->click();
        main().runCommand(QString::fromLatin1(command));
        QCoreApplication::processEvents();
        EXPECT_NE(main().mdiArea->activeSubWindow(), own);
        EXPECT_EQ(dialogs().messages().size(), 1);
        own->close();
    }
}

// While an order is added or edited, neither the window's close box nor the closing of the
// program closes it: the clerk is told once (after agreeing to leave the program), and the window
// stays in front with the order as typed.
TEST_P(InMainWindowTest, WhileAnOrderIsOpenNeitherTheWindowNorTheProgramCloses)
{
    const QString key = addSubscriber(QStringLiteral("张三"));
    addOrder(QStringLiteral("0000009"), QStringLiteral("李四"), key);
    struct Case {
        const char* name;
        bool editing;
        bool program;
    };
    for (const Case c : {Case{"adding, its close box", false, false}, Case{"editing, its close box", true, false},
                         Case{"adding, the program closed", false, true}, Case{"editing, the program closed", true, true}}) {
        SCOPED_TRACE(c.name);
        WorkOrderWindow* w = open();
        ASSERT_NE(w, nullptr);
        if (c.editing)
            ASSERT_NO_FATAL_FAILURE(editOrder(*w, QStringLiteral("0000009")));
        else
            ASSERT_NO_FATAL_FAILURE(startOrder(*w, key));
        w->txtBeiZhu->setText(QStringLiteral("下午上门"));
        w->txtBeiZhu->setFocus();
        QMdiSubWindow* own = frameOf(w);
        dialogs().clearShown();
        if (c.program)
            dialogs().answer(Answer::Yes); // 退出系统吗?
        dialogs().answer(Answer::OK);
        if (c.program)
            main().close();
        else
            own->close();
        QCoreApplication::processEvents();
        QStringList told{kLeaveRefused};
        if (c.program)
            told.prepend(QStringLiteral("退出系统吗?"));
        EXPECT_EQ(dialogs().messages(), told);
        EXPECT_TRUE(main().isVisible());
        EXPECT_TRUE(own->isVisible());
        EXPECT_EQ(main().mdiArea->activeSubWindow(), own);
        EXPECT_TRUE(w->bEditing);
        EXPECT_EQ(w->txtBeiZhu->text(), QStringLiteral("下午上门"));
        EXPECT_EQ(QApplication::focusWidget(), w->txtBeiZhu);
        if (!c.editing)
            EXPECT_TRUE(subscriberFound(*w));
        EXPECT_TRUE(Shared::cnn && Shared::cnn->isOpen()); // the program's data stays open

        // Stored or given up, the order no longer keeps the window.
        if (c.editing)
            w->cmdEdit->click();
        else
            w->cmdCancel->click();
        ASSERT_FALSE(w->bEditing);
        own->close();
        EXPECT_FALSE(own->isVisible());
        EXPECT_EQ(dialogs().messages(), told);
    }
}

// A message box of the window (shown for real, as the program shows it, over the main window)
// leaves the keyboard where it was in the window once it is answered.
TEST_P(InMainWindowTest, AfterAMessageBoxTheKeyboardIsBackInTheWindow)
{
    const QString key = addSubscriber(QStringLiteral("张三"));
    addOrder(QStringLiteral("0000009"), QStringLiteral("李四"), key);
    WorkOrderWindow* w = open();
    ASSERT_NE(w, nullptr);
    tvtest::RealBoxes real(refusalsIn(*w));

    // The question before a delete, answered No, with the number box holding the keyboard.
    w->txtGongdanBanHao->setFocus();
    QTest::keyClicks(w->txtGongdanBanHao, QStringLiteral("0000009"));
    ASSERT_TRUE(hasCurrentOrder(*w));
    dialogs().answer(Answer::No);
    w->cmdDelete->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("真的删除 '0000009'吗？")});
    EXPECT_EQ(QApplication::focusWidget(), w->txtGongdanBanHao);

    // The refusal of a switch while adding: the keyboard is back in the box that had it.
    ASSERT_NO_FATAL_FAILURE(startOrder(*w, key));
    w->txtBeiZhu->setFocus();
    dialogs().answer(Answer::OK);
    main().runCommand(QStringLiteral("mnuSFLR"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(real.times(), 1);
    EXPECT_EQ(main().mdiArea->activeSubWindow(), frameOf(w));
    EXPECT_EQ(QApplication::focusWidget(), w->txtBeiZhu);
    w->cmdCancel->click();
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
