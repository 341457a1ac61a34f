// The search window (its own list up to 1000 hits, the list viewer beyond), the subscriber
// manager's rows by state, and the region and installer lists on TV.Dat.

#include "SearchFixture.h"

#include "DesktopLists.h"
#include "MainFrame.h"
#include "RegisterDesktopSearch.h"
#include "Shared.h"
#include "ListClicks.h"
#include "ListFill.h"
#include "PickListWindows.h"
#include "RecordSet.h"
#include "Transaction.h"
#include "fFindUser.h"
#include "fPView.h"
#include "fUser.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace tv;
using namespace tv::dunsel;
using tvtest::dialogs;

namespace {

// The windows are single instances that outlive a test body, so each test must end with them
// deleted, or the next would find a window already loaded from the previous data file.
class SearchWindowsTest : public stest::SearchTest {
protected:
    void SetUp() override
    {
        stest::SearchTest::SetUp();
        installDesktopLists();
    }
    void TearDown() override
    {
        // With false, instance makes no window and gives null for one this test did not open, and
        // deleting null does nothing. The windows go before the base TearDown, because fUser holds
        // a record set on the shared connection closed there.
        delete fFindUser::instance(false);
        delete fUser::instance(false);
        delete fQiYi::instance(false);
        delete fAZRY::instance(false);
        if (fPView::exists())
            fPView::instance().unload();
        stest::SearchTest::TearDown();
    }
    // Numbers are padded to five digits, so 1 becomes B00001 and text order equals number order. A
    // second call must start after the first one's last number to keep the accounts distinct.
    void addMany(int from, int count)
    {
        // One transaction spans the whole loop, so a thousand inserts do not each commit on their
        // own; without the commit at the end the rows would not be kept.
        Transaction t(db());
        for (int i = from; i < from + count; ++i)
            add({QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("用户%1").arg(i), "10", 1,
                 "2026-01-01", "2026-12-31"});
        t.commit();
    }
};

// Tests both sides of the limit: 1000 hits still fit the window's own list, and one account more
// sends the result to the viewer. The accounts were installed on 2026-01-01, inside the default
// period, so a search with empty boxes finds them all.
TEST_F(SearchWindowsTest, AThousandHitsAreListedMoreGoToTheViewer)
{
    addMany(1, 1000);
    fFindUser* w = fFindUser::instance();
    // There is no result to show again before the first search, so the view button starts
    // disabled.
    EXPECT_FALSE(w->cmdView->isEnabled());
    EXPECT_TRUE(w->OptZiLiao->isChecked());
    w->cmdBeginFind->click();
    EXPECT_EQ(w->Lvw->topLevelItemCount(), 1000);
    EXPECT_TRUE(w->cmdView->isEnabled());
    EXPECT_FALSE(fPView::exists() && fPView::instance().isVisible());

    addMany(1001, 1);
    w->cmdBeginFind->click();
    ASSERT_TRUE(fPView::exists());
    EXPECT_EQ(fPView::instance().title(), QStringLiteral("用户查询"));
    EXPECT_EQ(fPView::instance().pager().count(), 1001);
    // The window's own list stays as it was; the result is the viewer's, read by pages, and not
    // held whole by the window too.
    EXPECT_EQ(w->Lvw->topLevelItemCount(), 1000);
    EXPECT_FALSE(w->rFind);
    EXPECT_TRUE(w->cmdBeginFind->isEnabled());
    // 查看 shows the last search again.
    fPView::instance().hide();
    w->cmdView->click();
    EXPECT_TRUE(fPView::instance().isVisible());
    EXPECT_EQ(fPView::instance().pager().count(), 1001);
}

TEST_F(SearchWindowsTest, SearchWindowLoadsItsListsAndSortsAndShowsDetails)
{
    db().execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('东区'), ('西区')"));
    db().execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\") VALUES ('普通')"));
    add({"A001", "张三", "10", 1, "2026-01-10", "2026-12-31"});
    add({"A002", "李四", "-5", 0, "2026-02-10", "2026-03-31"});
    fFindUser* w = fFindUser::instance();
    EXPECT_EQ(w->cboQiYi->count(), 2);
    // The box holds two regions but selects neither; a preselected one would narrow a search the
    // clerk left open.
    EXPECT_EQ(w->cboQiYi->currentText(), QString());
    EXPECT_EQ(w->cboJiBue->itemText(0), QStringLiteral("普通"));
    // The periods run from 1980 to the fixture's today, so both accounts, installed in January and
    // February 2026, are found without touching a date.
    EXPECT_EQ(w->dtpTimeStart->date(), QDate(1980, 1, 1));
    EXPECT_EQ(w->dtpYiShou2->date(), stest::kToday);

    w->cmdBeginFind->click();
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 2);
    // The list's words for the billing state.
    const int state = [&] {
        for (int c = 0; c < w->Lvw->columnCount(); ++c)
            if (w->Lvw->headerItem()->text(c) == QStringLiteral("计费状态"))
                return c;
        return -1;
    }();
    ASSERT_GE(state, 0);
    EXPECT_EQ(w->Lvw->topLevelItem(0)->text(state), QStringLiteral("计费中"));
    // The hits came ascending: every heading click turns them round.
    w->show();
    ASSERT_EQ(tvtest::columnTexts(w->Lvw, 0), (QStringList{"YA001", "YA002"}));
    // Three clicks give descending, ascending, descending. The odd number matters: it leaves YA002
    // on top for the double click that follows.
    for (const char* first : {"YA002", "YA001", "YA002"}) {
        tvtest::clickHeading(w->Lvw, 0);
        EXPECT_EQ(w->Lvw->topLevelItem(0)->text(0), QString::fromLatin1(first));
    }

    w->Lvw->setCurrentItem(w->Lvw->topLevelItem(0));
    // The answer is queued before the double click, because the message box is raised and answered
    // inside that call.
    dialogs().answer(Answer::OK);
    w->Lvw_DblClick();
    ASSERT_EQ(dialogs().shown().size(), 1u);
    EXPECT_EQ(dialogs().shown()[0].title, QStringLiteral("YA002"));
    // The first column's value is the title, so the text starts with the second column, one field
    // to a line.
    EXPECT_TRUE(dialogs().shown()[0].text.startsWith(QStringLiteral("\n有线编号 :  A002\n名称 :  李四")));

    // 全部清空 empties the hit list only.
    w->txtName->setText(QStringLiteral("张"));
    w->cmdKong->click();
    EXPECT_EQ(w->Lvw->topLevelItemCount(), 0);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("张"));
    // The search window is not counted among the open windows.
    EXPECT_EQ(Shared::iOpenForms, 0);
}

// Calls userRowStatus directly, without a window. A stopped account gives the same state with 50
// and with -50, which shows that billing is judged before the balance. One fen is the smallest
// credit and already counts as paid ahead, while exactly 0 is due.
TEST_F(SearchWindowsTest, StateTable)
{
    struct Row {
        QVariant billing, balance;
        UserRowStatus expected;
    };
    const QList<Row> rows = {
        {0, 50, {1, 1, QString(), "停"}},
        {QVariant(), 50, {1, 1, QString(), "停"}},
        {0, -50, {1, 1, QString(), "停"}},
        {1, Db::bindMoney(Money::fen(1)), {3, 3, "已交费用户", "已"}},
        {1, 0, {2, 4, "未交费用户", "未"}},
        {1, -1, {2, 2, "欠费用户", "欠"}},
        {1, QVariant(), {2, 2, "欠费用户", "欠"}},
    };
    // The failure message carries both input values, since the rows have no names of their own.
    for (const Row& r : rows)
        EXPECT_EQ(userRowStatus(r.billing, r.balance), r.expected) << r.billing.toString() << " " << r.balance.toString();
}

// One account for each state, the missing balance included, and five rows in all, so that pages of
// two leave a last page of one: A001 and A002, A003 and A004, then A005.
TEST_F(SearchWindowsTest, SubscriberManagerShowsEachStateAndPages)
{
    add({"A001", "停用", "50", 0, "2026-01-10", "2026-12-31"});
    add({"A002", "预交", "30", 1, "2026-01-10", "2026-12-31"});
    add({"A003", "不欠", "0", 1, "2026-01-10", "2026-06-30"});
    add({"A004", "欠费", "-30", 1, "2026-01-10", "2026-05-31"});
    add({"A005", "无余额", QVariant(), 1, "2026-01-10", "2026-05-31"});
    fUser* w = fUser::instance();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("用户资料  总数: 5"));
    EXPECT_EQ(Shared::iOpenForms, 1);
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 5);
    // Loading makes the first row the current one without a click.
    EXPECT_EQ(w->itmCurrent, w->Lvw->topLevelItem(0));
    struct Expect {
        int large, small;
        QString tip, tag;
    };
    const QList<Expect> expected = {{1, 1, "", "停"},
                                    {3, 3, "已交费用户", "已"},
                                    {2, 4, "未交费用户", "未"},
                                    {2, 2, "欠费用户", "欠"},
                                    {2, 2, "欠费用户", "欠"}};
    int billingColumn = -1;
    for (int c = 0; c < w->Lvw->columnCount(); ++c)
        if (w->Lvw->headerItem()->text(c) == QStringLiteral("计费状态"))
            billingColumn = c;
    ASSERT_GE(billingColumn, 0);
    // expected is matched by position, so the accounts must be listed in the order they were
    // added.
    for (int i = 0; i < 5; ++i) {
        QTreeWidgetItem* it = w->Lvw->topLevelItem(i);
        EXPECT_EQ(it->data(0, kLargePictureRole).toInt(), expected[i].large) << i;
        EXPECT_EQ(it->data(0, kSmallPictureRole).toInt(), expected[i].small) << i;
        EXPECT_EQ(it->toolTip(0), expected[i].tip) << i;
        EXPECT_EQ(it->data(0, kItemTagRole).toString(), expected[i].tag) << i;
        EXPECT_FALSE(it->icon(0).isNull());
    }
    EXPECT_EQ(w->Lvw->topLevelItem(0)->text(billingColumn), QStringLiteral("已报停"));
    EXPECT_EQ(w->Lvw->topLevelItem(1)->text(billingColumn), QStringLiteral("计费中"));
    // All five rows fit the first page at the default page size, so there is no next page yet.
    EXPECT_FALSE(w->cmdNext->isEnabled());

    // Pages of two: a column click keeps the later pages sorted.
    dialogs().type(QStringLiteral("2"));
    // The click asks for the page size, and the 2 typed ahead is what it reads.
    w->cmdListCount->click();
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 2);
    EXPECT_TRUE(w->cmdNext->isEnabled());
    w->show();
    tvtest::clickHeading(w->Lvw, 0); // the page came ascending: descending
    EXPECT_EQ(w->Lvw->topLevelItem(0)->text(0), QStringLiteral("YA002"));
    w->cmdNext->click();
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 2);
    // Sorting works within a page and does not reorder the whole register: the second page still
    // holds A003 and A004, only turned round. A descending sort over all five accounts would have
    // put YA003 and YA002 here.
    EXPECT_EQ(w->Lvw->topLevelItem(0)->text(0), QStringLiteral("YA004"));
    EXPECT_EQ(w->Lvw->topLevelItem(1)->text(0), QStringLiteral("YA003"));
    EXPECT_TRUE(w->cmdPrvou->isEnabled());
    // The last page ends the list and disables the next page.
    w->cmdNext->click();
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 1);
    EXPECT_EQ(w->Lvw->topLevelItem(0)->text(0), QStringLiteral("YA005"));
    EXPECT_FALSE(w->cmdNext->isEnabled());
    // Going back from the page of one row fills a whole page again, still descending, so YA003 is
    // second.
    w->cmdPrvou->click();
    EXPECT_EQ(w->Lvw->topLevelItem(1)->text(0), QStringLiteral("YA003"));

    // The item click moves the bold mark.
    w->Lvw_ItemClick(w->Lvw->topLevelItem(1));
    // Only the current row is bold, so clicking another row must also take the mark off the
    // previous one.
    EXPECT_TRUE(w->Lvw->topLevelItem(1)->font(0).bold());
    w->Lvw_ItemClick(w->Lvw->topLevelItem(0));
    EXPECT_FALSE(w->Lvw->topLevelItem(1)->font(0).bold());
}

// Runs the same steps on both lists: open, add, delete, close. The typed names end in % and _,
// which must be stored as ordinary characters.
TEST_F(SearchWindowsTest, RegionAndInstallerListsWorkOnTheDataFile)
{
    db().execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES ('东区')"));
    db().execute(QStringLiteral("INSERT INTO \"安装人员\" (\"Name\") VALUES ('老王')"));
    // Table and column names cannot be bound as parameters, so they are put into the text from the
    // constants below; the name searched for is bound. The comparison is =, so % and _ match only
    // themselves.
    auto count = [&](const char* table, const char* column, const QString& name) {
        return db()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" = ?")
                        .arg(QString::fromUtf8(table), QString::fromUtf8(column)),
                    {name})
            .toInt();
    };
    struct Case {
        bool regions;
        const char *table, *column, *existing, *typed;
    };
    for (const Case& k : {Case{true, "区域", "名称", "东区", "西区%"}, Case{false, "安装人员", "Name", "老王", "小李_"}}) {
        // QPointer turns null if closing the window already destroyed it, which makes the later
        // delete harmless in either case.
        QPointer<PickListWindow> w = k.regions ? static_cast<PickListWindow*>(fQiYi::instance())
                                               : static_cast<PickListWindow*>(fAZRY::instance());
        EXPECT_EQ(Shared::iOpenForms, 1);
        ASSERT_EQ(w->Lst->count(), 1);
        EXPECT_EQ(w->Lst->item(0)->text(), QString::fromUtf8(k.existing));
        const QString typed = QString::fromUtf8(k.typed);
        dialogs().type(typed);
        w->cmdAdd->click();
        EXPECT_EQ(count(k.table, k.column, typed), 1);
        ASSERT_EQ(w->Lst->count(), 2);
        // Row 0 is the entry inserted at the start, not the one just typed, as the count of 0
        // after the deletion confirms.
        w->Lst->setCurrentRow(0);
        // Deleting asks first, so the Yes has to be waiting before the click.
        dialogs().answer(Answer::Yes);
        w->cmdDelete->click();
        EXPECT_EQ(count(k.table, k.column, QString::fromUtf8(k.existing)), 0);
        EXPECT_EQ(w->Lst->count(), 1);
        // Closing leaves the open-window count as before and closes nothing else.
        w->cmdClose->click();
        delete static_cast<QWidget*>(w.data());
        EXPECT_EQ(Shared::iOpenForms, 0);
    }
    // The next opening reads the lists afresh from the data file.
    db().execute(QStringLiteral("INSERT INTO \"安装人员\" (\"Name\") VALUES ('新人')"));
    // The deleted installer is gone, so the two entries are the one typed in the loop and the one
    // just inserted; a list kept from the earlier opening would show one.
    EXPECT_EQ(fAZRY::instance()->Lst->count(), 2);
}

// Over a child window the clerk has maximised, the region and installer lists open as any other
// child window opens there: maximised, filling the area, the other window left as it would be;
// restored, each has its own small size.
TEST_F(SearchWindowsTest, TheListsOpenOverMaximisedWindowsAsOtherChildWindowsDo)
{
    // The operator's name is static and outlives the test, so the old value is kept here and put
    // back at the end.
    const QString was = Shared::sCZYName;
    Shared::sCZYName = kAdminName;
    MainFrame main;
    main.resize(1000, 700);
    main.show();
    registerDesktopSearch(main);
    auto* other = new QWidget;
    main.showChild(other, true);
    // The MDI area wraps a child widget in a subwindow that becomes its parent, and it is the
    // subwindow that is maximised, restored and closed.
    auto* otherSub = qobject_cast<QMdiSubWindow*>(other->parentWidget());
    ASSERT_NE(otherSub, nullptr);
    // Run before each opening, so every window opens over the same state. The events are processed
    // so that the layout has settled before any geometry is read.
    auto maximiseOther = [&] {
        main.mdiArea->setActiveSubWindow(otherSub);
        otherSub->showMaximized();
        QApplication::processEvents();
    };
    maximiseOther();

    // Any child window opened over it.
    auto* plain = new QWidget;
    // Its own size is small, so filling the area can only come from being opened maximised.
    plain->resize(200, 150);
    main.showChild(plain, true);
    QApplication::processEvents();
    auto* plainSub = qobject_cast<QMdiSubWindow*>(plain->parentWidget());
    // The plain window's result is measured and used as the standard for the lists, because the
    // exact geometry depends on the platform's style.
    const QRect plainGeometry = plainSub->geometry();
    const bool plainMaximised = plainSub->isMaximized();
    const bool otherStaysMaximised = otherSub->isMaximized();
    EXPECT_TRUE(plainMaximised);
    plainSub->close();
    // Processing events here does not carry out deletions put off with deleteLater, so they are
    // delivered explicitly before the next window opens.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    maximiseOther();

    for (const char* command : {"mnuQiYi", "mnuAZRY"}) {
        main.runCommand(QString::fromUtf8(command));
        QApplication::processEvents();
        // Asked without creating, so null means the command did not open the list. The std::string
        // makes the comparison one of text, not of pointers.
        QWidget* list = command == std::string("mnuQiYi") ? static_cast<QWidget*>(fQiYi::instance(false))
                                                          : static_cast<QWidget*>(fAZRY::instance(false));
        ASSERT_NE(list, nullptr) << command;
        auto* sub = qobject_cast<QMdiSubWindow*>(list->parentWidget());
        ASSERT_NE(sub, nullptr) << command;
        EXPECT_EQ(main.mdiArea->activeSubWindow(), sub) << command;
        EXPECT_EQ(sub->isMaximized(), plainMaximised) << command;
        EXPECT_EQ(sub->geometry(), plainGeometry) << command;
        EXPECT_EQ(otherSub->isMaximized(), otherStaysMaximised) << command;
        // Restored, it has the list's own size, not the area's.
        sub->showNormal();
        QApplication::processEvents();
        // The product is taken before the division to keep the integer result: a viewport 900 wide
        // gives a limit of 600, whereas 2 / 3 first would give 0.
        EXPECT_LT(sub->width(), main.mdiArea->viewport()->width() * 2 / 3) << command;
        EXPECT_LT(sub->height(), main.mdiArea->viewport()->height()) << command;
        // The lower bound guards the other side: a restored list must not be too short for its
        // contents.
        EXPECT_GE(sub->height(), list->minimumSizeHint().height()) << command;
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        maximiseOther();
    }
    // The remaining children are closed and their posted deletions delivered while the main
    // window, a local object, still exists.
    main.mdiArea->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Shared::sCZYName = was;
}

} // namespace
