// The subscriber manager's paging, the search window and its hand-offs, and the vacant-number
// window's limits, on both backends.

#include "FeeStore.h"
#include "Handoffs.h"
#include "ListClicks.h"
#include "ListHost.h"
#include "RecordSet.h"
#include "ServerShared.h"
#include "Shared.h"
#include "SubscriberEnv.h"
#include "TestDb.h"
#include "Underneath.h"
#include "fFindUser.h"
#include "fNewUser.h"
#include "fPView.h"
#include "fPay.h"
#include "fPayFind.h"
#include "fUser.h"
#include "ffanwei.h"

#include <QTimer>
#include <QComboBox>
#include <QHeaderView>
#include <QTest>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using namespace tv;
using namespace tv::kalmor;

namespace {

const QString kUsers = QStringLiteral("用户资料");

// Each test starts with a fixed clock and an environment that holds little more than the
// connection; a test that needs the register calls openUsers() before it opens the manager. The
// manager and search windows are single instances that outlive a test body, so TearDown has to
// delete them and undo every global setting, or the next test would start with the rows and
// pointers of this one.
class WindowsTest : public tvtest::DbTest {
protected:
    void SetUp() override {
        tvtest::DbTest::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so the rest
        // of this one has to be held back here.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Today is 15 June 2024 for every test; the row states expected further down are counted
        // from this day.
        Clock::setNow(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
        SubscriberEnv& e = subscriberEnv();
        e.cnn = &db();
        e.showChild = [](QWidget* w) { w->show(); };
    }
    void TearDown() override {
        // instance(false) gives null when the test opened no such window, and deleting null does
        // nothing. The windows go first, while the register, the environment and the database
        // still exist.
        delete fUser::instance(false);
        delete fFindUser::instance(false);
        fFindUser::setBatchReceiver({});
        setWorkOrderHandoff({});
        ServerShared::rsProjects.reset();
        bFieldHide().clear();
        // The environment lets go of its raw pointer before users is freed, and users is freed
        // before the base TearDown ends the database it reads from.
        subscriberEnv() = SubscriberEnv();
        users.reset();
        Clock::reset();
        tvtest::DbTest::TearDown();
    }

    // n subscribers "1" .. "n", connected, in one statement.
    void addMany(int n, int from = 1) {
        // The recursion counts from `from` to from + n - 1: addMany(1, 2001) adds only "2001", and
        // addMany(2000, 31) adds "31" to "2030". n has to be at least 1, because the first row is
        // written without a condition. The numbers are stored as unpadded text, so as text "9"
        // comes after "30".
        db().execute(
            QStringLiteral(
                "INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"地址\", \"报装日期\", \"接通状态\", "
                "\"区域\", \"主机数\") "
                "WITH RECURSIVE n(i) AS (SELECT CAST(? AS INTEGER) UNION ALL SELECT i + 1 FROM n WHERE i < "
                "CAST(? AS INTEGER)) "
                "SELECT CAST(i AS TEXT), 'x', 'addr', ?, 1, '城区', 1 FROM n"),
            {from, from + n - 1, db().bindDate(QDate(2020, 1, 1))});
    }

    // Opens the register and publishes it as the shared one. The walk notes the order in which
    // this record set delivers its rows, so the paging tests compare with that order and need not
    // assume that "2" follows "1".
    void openUsers() {
        users = std::make_unique<RecordSet>(RecordSet::openPaged(db(), kUsers));
        subscriberEnv().rsUsers = users.get();
        order.clear();
        for (users->moveFirst(); !users->eof(); users->moveNext())
            order << users->text(QStringLiteral("户号"));
        // The walk leaves the cursor past the last row, and the windows use this same object, so
        // it is put back to the start.
        users->moveFirst();
    }

    static QStringList firstColumn(QTreeWidget* l) {
        QStringList out;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(0);
        return out;
    }

    // The fixture owns the register; the environment holds only a plain pointer to it.
    std::unique_ptr<RecordSet> users;
    QStringList order; // the register's row order
};

// ---- the subscriber manager ----

TEST_P(WindowsTest, ManagerPagesForwardAndBack) {
    // At 100 rows a page, 250 subscribers make two full pages and a last one of 50.
    addMany(250);
    openUsers();
    fUser* w = fUser::instance();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("用户资料  总数: 250"));
    EXPECT_EQ(firstColumn(w->Lvw), order.mid(0, 100));
    EXPECT_TRUE(w->cmdNext->isEnabled());
    // With more than one page the back button starts enabled even on the first; it goes off once a
    // press finds nothing earlier.
    EXPECT_TRUE(w->cmdPrvou->isEnabled());

    w->cmdPrvou_Click(); // on the first page it only disables itself
    EXPECT_FALSE(w->cmdPrvou->isEnabled());
    EXPECT_EQ(firstColumn(w->Lvw), order.mid(0, 100));

    w->cmdNext_Click();
    EXPECT_EQ(firstColumn(w->Lvw), order.mid(100, 100));
    w->cmdNext_Click();
    // The short last page holds rows 201 to 250. Having reached the end switches the next button
    // off without a further press.
    EXPECT_EQ(firstColumn(w->Lvw), order.mid(200, 50));
    EXPECT_FALSE(w->cmdNext->isEnabled());
    EXPECT_TRUE(w->cmdPrvou->isEnabled());

    // Going back from the short page has to land on rows 101 to 200. Counting 100 back from the
    // end of the register would show rows 151 to 250 instead.
    w->cmdPrvou_Click();
    EXPECT_EQ(firstColumn(w->Lvw), order.mid(100, 100));
    w->cmdPrvou_Click();
    EXPECT_EQ(firstColumn(w->Lvw), order.mid(0, 100));

    // The close box hides the window; opening it again shows the same page.
    w->cmdNext_Click();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(fUser::instance(), w);
    EXPECT_EQ(firstColumn(w->Lvw), order.mid(100, 100));
}

TEST_P(WindowsTest, ManagerWithExactlyOnePage) {
    // A full page with nothing after it is the boundary: the next button must be off, or it would
    // lead to an empty page.
    addMany(100);
    openUsers();
    fUser* w = fUser::instance();
    EXPECT_EQ(w->Lvw->topLevelItemCount(), 100);
    EXPECT_FALSE(w->cmdNext->isEnabled());
    EXPECT_FALSE(w->cmdPrvou->isEnabled());
}

TEST_P(WindowsTest, ManagerShowAllUpToFiveThousandAndRefresh) {
    // 5001 is one row more than the window will show at once, so the request is refused and the
    // page size stays at 100.
    addMany(5001);
    openUsers();
    fUser* w = fUser::instance();
    tvtest::dialogs().answer(Answer::OK);
    w->cmdAll_Click();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("列表内容太多")});
    EXPECT_EQ(w->sngPageSize, 100);
    EXPECT_EQ(w->Lvw->topLevelItemCount(), 100);

    // The row is deleted behind the window's back, so the total falls to 5000 only after the
    // refresh. That is exactly the limit, and showing all then succeeds.
    db().execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"户号\" = ?"), {QStringLiteral("77")});
    w->cmdRelsh_Click();
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("用户资料  总数: 5000"))) << w->windowTitle();
    EXPECT_EQ(w->rUser, users.get()) << "the shared register itself, reopened";
    w->cmdAll_Click();
    EXPECT_EQ(w->Lvw->topLevelItemCount(), 5000);
    EXPECT_FALSE(w->cmdNext->isEnabled());
}

TEST_P(WindowsTest, ManagerPageSizeAnswers) {
    addMany(10);
    openUsers();
    fUser* w = fUser::instance();
    struct Case {
        std::optional<QString> answer;
        double size;
        int rows;
        QString message;
    };
    // The cases share one window and its page size, so their order matters: the first four leave
    // the size at 100, and the two that change it come last. "2.6" is rounded to 3, "4个" is read
    // up to its first non-digit, and "1" is passed over without a message.
    const Case cases[] = {
        {QStringLiteral("1"), 100, 10, {}}, {QStringLiteral("abc"), 100, 10, {}},
        {std::nullopt, 100, 10, {}},        {QStringLiteral("5001"), 100, 10, QStringLiteral("数值太大")},
        {QStringLiteral("2.6"), 3, 3, {}},  {QStringLiteral("4个"), 4, 4, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or(QStringLiteral("<cancel>")));
        // Messages pile up across the loop; clearing them lets each case be compared with its own
        // message alone.
        tvtest::dialogs().clearShown();
        if (c.answer)
            tvtest::dialogs().type(*c.answer);
        else
            tvtest::dialogs().cancelInput();
        if (!c.message.isEmpty())
            tvtest::dialogs().answer(Answer::OK);
        w->cmdListCount_Click();
        EXPECT_EQ(w->sngPageSize, c.size);
        EXPECT_EQ(w->Lvw->topLevelItemCount(), c.rows);
        EXPECT_EQ(tvtest::dialogs().messages(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
    }
}

TEST_P(WindowsTest, ManagerRowStatusAndHiddenColumns) {
    // An invalid date is stored as NULL and conn goes in as given, so a row can lack either value.
    const auto add = [this](const QString& no, const QVariant& conn, const QDate& end) {
        db().execute(QStringLiteral(
                         "INSERT INTO \"用户资料\" (\"户号\", \"接通状态\", \"终止日期\") VALUES (?, ?, ?)"),
                     {no, conn, end.isValid() ? db().bindDate(end) : QVariant()});
    };
    // A is paid to the day after today, B to today and C to the day before; D is connected without
    // any date. E and F are paid up to 2030, which must not count, since neither is connected.
    add(QStringLiteral("A"), 1, QDate(2024, 6, 16));
    add(QStringLiteral("B"), 1, QDate(2024, 6, 15));
    add(QStringLiteral("C"), 1, QDate(2024, 6, 14));
    add(QStringLiteral("D"), 1, QDate());
    add(QStringLiteral("E"), QVariant(), QDate(2030, 1, 1));
    add(QStringLiteral("F"), 0, QDate(2030, 1, 1));
    openUsers();
    fUser* w = fUser::instance();
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 6);
    struct Expect {
        QString tip, tag;
        int large, small;
    };
    // Looked up by subscriber number, so the test does not depend on the order in which the rows
    // are listed.
    const QHash<QString, Expect> want = {
        {"A", {"已交费用户", "已", 3, 3}}, {"B", {"未交费用户", "未", 2, 4}}, {"C", {"欠费用户", "欠", 2, 2}},
        {"D", {"欠费用户", "欠", 2, 2}},   {"E", {"", "停", 1, 1}},           {"F", {"", "停", 1, 1}},
    };
    // The column is found by its heading. The check that follows refuses 0 as well as -1, because
    // column 0 holds the subscriber number.
    const int connCol = [&] {
        for (int c = 0; c < w->Lvw->columnCount(); ++c)
            if (w->Lvw->headerItem()->text(c) == QStringLiteral("接通状态"))
                return c;
        return -1;
    }();
    ASSERT_GT(connCol, 0);
    for (int i = 0; i < 6; ++i) {
        QTreeWidgetItem* it = w->Lvw->topLevelItem(i);
        SCOPED_TRACE(it->text(0));
        const Expect e = want.value(it->text(0));
        EXPECT_EQ(it->toolTip(0), e.tip);
        EXPECT_EQ(it->data(0, Qt::UserRole).toString(), e.tag);
        EXPECT_EQ(it->data(0, kLargePictureRole).toInt(), e.large);
        // Calls the function directly with two invalid dates: without an end date today is never
        // compared, so a connected row is in arrears and a row without a connection value is
        // suspended.
        EXPECT_EQ(userRowStatus(it->text(0) == "E" ? QVariant() : QVariant(1), {}, {}).tag,
                  it->text(0) == "E" ? QStringLiteral("停") : QStringLiteral("欠"));
    }
    const auto row = [&](const QString& no) { return w->Lvw->findItems(no, Qt::MatchExactly).value(0); };
    EXPECT_EQ(row("E")->text(connCol), QString()) << "an empty state shows nothing";
    // E and F are both marked 停, but only F has a stored 0 to put into words; E's cell is null.
    EXPECT_EQ(row("F")->text(connCol), QStringLiteral("已报停"));
    EXPECT_EQ(row("A")->text(connCol), QStringLiteral("接通中"));

    // Hiding columns keeps field 0 first, whatever was chosen.
    bFieldHide().assign(std::size_t(users->fieldCount() + 2), false);
    // Fields 0 and 1 are both marked hidden, yet only field 1 disappears: the second heading
    // becomes field 2 and the column count drops by one.
    bFieldHide()[0] = true;
    bFieldHide()[1] = true;
    w->doListFill();
    EXPECT_EQ(w->Lvw->headerItem()->text(0), users->fieldName(0));
    EXPECT_EQ(w->Lvw->headerItem()->text(1), users->fieldName(2));
    EXPECT_EQ(w->Lvw->columnCount(), users->fieldCount() - 1);
}

// ---- the search window ----

TEST_P(WindowsTest, SearchUpToTwoThousandFillsTheListMoreGoesToTheViewer) {
    // 2000 hits are the most the list takes; the one subscriber added later tips the same search
    // over to the viewer.
    addMany(2000);
    fFindUser* w = fFindUser::instance();
    w->cmdBeginFind_Click();
    EXPECT_EQ(w->Lvw->topLevelItemCount(), 2000);
    EXPECT_TRUE(w->cmdView->isEnabled());
    EXPECT_TRUE(w->cmdSouFei->isEnabled());

    // A narrower search first gives the list a count other than 2000, so the later check can tell
    // rows that were kept from rows that were filled in again.
    w->txtHuHao->setText(QStringLiteral("19"));
    w->cmdBeginFind_Click();
    const int small = w->Lvw->topLevelItemCount();
    EXPECT_LT(small, 2000);

    addMany(1, 2001);
    // With the box empty the number no longer filters, and the search finds all 2001.
    w->txtHuHao->clear();
    // The viewer showed another list before: the count names this one.
    fPView::instance().setStitle(QStringLiteral("欠费用户"));
    w->cmdBeginFind_Click();
    EXPECT_EQ(w->Lvw->topLevelItemCount(), small) << "the list keeps its rows";
    EXPECT_EQ(fPView::instance().title(), QStringLiteral("用户查询"));
    EXPECT_EQ(fPView::instance().rFill.rowCount(), 2001);
    EXPECT_EQ(fPView::instance().lblNUM[0]->text(), QStringLiteral("用户查询  总数: 2001"));
    fPView::instance().hide();
}

TEST_P(WindowsTest, RowClickShowsStateWorkOrdersAndDetails) {
    // S1 has an end date, a remark and work orders, and S2 has none of them, so the second click
    // has to clear everything that the first one put on show.
    db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"报装日期\", \"终止日期\", "
                                "\"接通状态\", \"备注\") "
                                "VALUES ('S1', '张三', ?, ?, 1, '老户'), ('S2', '李四', ?, NULL, 0, NULL)"),
                 {db().bindDate(QDate(2020, 1, 1)), db().bindDate(QDate(2024, 12, 31)),
                  db().bindDate(QDate(2020, 1, 1))});
    for (const char* order : {"W1", "W2"})
        db().execute(
            QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"户号\", \"业务类型\", \"受理时间\") VALUES "
                           "(?, 'S1', '报停', ?)"),
            {QString::fromLatin1(order), db().bindDateTime(QDateTime(QDate(2024, 5, 1), QTime(8, 30)))});
    // TearDown drops this record set before the database goes away.
    ServerShared::rsProjects = std::make_unique<RecordSet>(RecordSet::openPaged(db(), QStringLiteral("工程申请")));
    fFindUser* w = fFindUser::instance();
    w->show();
    w->cmdBeginFind_Click();
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 2);
    QTreeWidgetItem* s1 = w->Lvw->findItems(QStringLiteral("S1"), Qt::MatchExactly).value(0);
    QTreeWidgetItem* s2 = w->Lvw->findItems(QStringLiteral("S2"), Qt::MatchExactly).value(0);

    w->Lvw_ItemClick(s1);
    const QString tip = w->lblTip->text();
    EXPECT_TRUE(tip.startsWith(QStringLiteral("接通中； 有效服务期限至  "))) << tip;
    EXPECT_TRUE(tip.contains(QStringLiteral("；  报停日期:"))) << tip;
    EXPECT_TRUE(tip.endsWith(QStringLiteral("  备注:老户"))) << tip;
    EXPECT_EQ(w->LvwYeWu->topLevelItemCount(), 2);
    EXPECT_TRUE(w->cmdEdit->isEnabled() && w->cmdYeWu->isEnabled() && w->cmdDelete->isEnabled());
    EXPECT_TRUE(s1->font(0).bold());
    // Every click on a heading of the work orders turns them round.
    const int number = [w] {
        for (int c = 0; c < w->LvwYeWu->columnCount(); ++c)
            if (w->LvwYeWu->headerItem()->text(c) == QStringLiteral("工单编号"))
                return c;
        return -1;
    }();
    ASSERT_GE(number, 0);
    // The starting order is read from the list itself, since the two orders have the same time and
    // either may come first.
    const QStringList listed = tvtest::columnTexts(w->LvwYeWu, number);
    QStringList reversed = listed;
    std::reverse(reversed.begin(), reversed.end());
    // Three clicks show that the heading keeps toggling: the first turns the order round, the
    // second restores it and the third turns it again.
    for (const QStringList& after : {reversed, listed, reversed}) {
        tvtest::clickHeading(w->LvwYeWu, number);
        EXPECT_EQ(tvtest::columnTexts(w->LvwYeWu, number), after);
    }

    // No work order: the list empties and the remark follows the service period directly.
    w->Lvw_ItemClick(s2);
    // A missing end date and a missing remark leave their places empty, so only spaces stand
    // between 至 and 备注.
    EXPECT_EQ(w->lblTip->text(), QStringLiteral("已报停； 有效服务期限至    备注:"));
    EXPECT_EQ(w->LvwYeWu->topLevelItemCount(), 0);
    EXPECT_FALSE(s1->font(0).bold());
    // Once another row is chosen, S1 loses its bold type but is shown in blue.
    EXPECT_EQ(s1->foreground(0).color(), QColor(0, 0, 255));

    // Details box: one line per cell after the first, under the row's text as title.
    w->Lvw->setCurrentItem(s2);
    tvtest::dialogs().answer(Answer::OK);
    // The handler takes no item, so the row it describes has to be made the current one first.
    w->Lvw_DblClick();
    ASSERT_EQ(tvtest::dialogs().shown().size(), 1u);
    const auto& box = tvtest::dialogs().shown().front();
    EXPECT_EQ(box.title, QStringLiteral("S2"));
    EXPECT_TRUE(box.text.startsWith(QStringLiteral("\n") + w->Lvw->headerItem()->text(1) +
                                    QStringLiteral(" :  ") + s2->text(1)))
        << box.text;
    // Every line opens with its own line break, so the breaks count the lines: ten columns would
    // give nine, the first cell being the title.
    EXPECT_EQ(box.text.count(QLatin1Char('\n')), w->Lvw->columnCount() - 1);
}

// The work orders of the subscriber clicked cannot be read (another desk holds them, the server is
// gone): the clerk is told so, and the list shows no work order, not those of the one clicked before.
TEST_P(WindowsTest, RowClickWhoseWorkOrdersCannotBeReadSaysSoAndListsNone) {
    db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"报装日期\", \"终止日期\", "
                                "\"接通状态\") VALUES ('S1', '张三', ?, ?, 1), ('S2', '李四', ?, ?, 1)"),
                 {db().bindDate(QDate(2020, 1, 1)), db().bindDate(QDate(2024, 12, 31)),
                  db().bindDate(QDate(2020, 1, 1)), db().bindDate(QDate(2024, 12, 31))});
    // S1 gets two orders and S2 one, so each outcome has its own count: 2 would be the rows left
    // from S1, 1 a successful read of S2, and 0 the empty list that a failed read must leave.
    for (const auto& [order, huHao] : {std::pair{"W1", "S1"}, std::pair{"W2", "S1"}, std::pair{"W3", "S2"}})
        db().execute(
            QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"户号\", \"业务类型\", \"受理时间\") VALUES "
                           "(?, ?, '报停', ?)"),
            {QString::fromLatin1(order), QString::fromLatin1(huHao),
             db().bindDateTime(QDateTime(QDate(2024, 5, 1), QTime(8, 30)))});
    ServerShared::rsProjects = std::make_unique<RecordSet>(RecordSet::openPaged(db(), QStringLiteral("工程申请")));
    fFindUser* w = fFindUser::instance();
    w->show();
    w->cmdBeginFind_Click();
    QTreeWidgetItem* s1 = w->Lvw->findItems(QStringLiteral("S1"), Qt::MatchExactly).value(0);
    QTreeWidgetItem* s2 = w->Lvw->findItems(QStringLiteral("S2"), Qt::MatchExactly).value(0);
    ASSERT_TRUE(s1 && s2);

    for (tvtest::Failure kind : tvtest::failuresOf(db())) {
        SCOPED_TRACE(tvtest::failureName(kind));
        tvtest::Failing failing(kind, temp(), db(), QStringLiteral("工程申请"));
        // Clicking S1 at the start of each round fills the list again, which also shows that
        // reading works once the failure before it has ended.
        w->Lvw_ItemClick(s1);
        ASSERT_EQ(w->LvwYeWu->topLevelItemCount(), 2);
        tvtest::dialogs().clearShown();
        {
            // The failure covers the click on S2 alone, and the answer is queued beforehand
            // because the message opens while the click is being handled.
            failing.start();
            tvtest::dialogs().answer(Answer::OK);
            w->Lvw_ItemClick(s2);
            failing.stop();
        }
        ASSERT_EQ(tvtest::dialogs().messages().size(), 1);
        EXPECT_TRUE(failing.isShown(tvtest::dialogs().messages()[0])) << tvtest::dialogs().messages()[0];
        EXPECT_EQ(w->LvwYeWu->topLevelItemCount(), 0);
        EXPECT_TRUE(s2->font(0).bold()); // the clicked subscriber is the chosen one
    }
}

// The found list shows money and dates as the list viewer does, and the row text gives its two
// dates in the same padded form, alike on both databases.
TEST_P(WindowsTest, FoundListAndRowTextShowMoneyAndDatesAsTheViewerDoes) {
    db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"报装日期\", \"终止日期\", \"接通状态\", "
                                "\"主机初装费\", \"滞纳金\") VALUES ('S1', '张三', ?, ?, 1, 139.5, 0)"),
                 {db().bindDate(QDate(2020, 1, 5)), db().bindDate(QDate(2026, 12, 2))});
    db().execute(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"户号\", \"业务类型\", \"受理时间\") VALUES "
                                "('W1', 'S1', '报停', ?)"),
                 {db().bindDateTime(QDateTime(QDate(2026, 12, 2), QTime(9, 30)))});
    ServerShared::rsProjects = std::make_unique<RecordSet>(RecordSet::openPaged(db(), QStringLiteral("工程申请")));
    fFindUser* w = fFindUser::instance();
    w->cmdBeginFind_Click();
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 1);
    QTreeWidgetItem* row = w->Lvw->topLevelItem(0);
    // The text of a list's first row under a heading.
    auto cell = [](QTreeWidget* list, const char* column) {
        for (int c = 0; c < list->columnCount(); ++c)
            if (list->headerItem()->text(c) == QString::fromUtf8(column))
                return list->topLevelItem(0)->text(c);
        // A missing heading gives a text that no case expects. An empty string would pass
        // unnoticed for 主机数, whose cell should be empty.
        return QStringLiteral("(no column)");
    };
    // 139.5 gets no padding zeros and a stored 0 is shown as 0, while 主机数, which was never set,
    // stays blank. The single-digit days 5 January and 2 December show that dates are padded.
    const std::pair<const char*, const char*> cells[] = {
        {"主机初装费", "139.5"}, {"滞纳金", "0"}, {"报装日期", "2020-01-05"}, {"终止日期", "2026-12-02"}, {"主机数", ""}};
    for (const auto& [column, shown] : cells)
        EXPECT_EQ(cell(w->Lvw, column), QString::fromUtf8(shown)) << column;

    w->Lvw_ItemClick(row);
    // The 报停日期 in the text is the 受理时间 of the subscriber's 报停 work order, given to the second.
    EXPECT_EQ(w->lblTip->text(),
              QStringLiteral("接通中； 有效服务期限至  2026-12-02；  报停日期:2026-12-02 09:30:00  备注:"));
    ASSERT_EQ(w->LvwYeWu->topLevelItemCount(), 1);
    EXPECT_EQ(cell(w->LvwYeWu, "受理时间"), QStringLiteral("2026-12-02 09:30:00"));
}

// Records the calls in place of the work order window. The two lists grow together, so entries at
// the same position belong to the same call.
class FakeWorkOrder : public WorkOrderHandoff {
public:
    void startWorkOrder(const QString& huHao, bool lookUp) override
    {
        started << huHao;
        lookedUp << lookUp;
    }
    QStringList started;
    QList<bool> lookedUp;
};

TEST_P(WindowsTest, WorkOrderAndBatchHandoffs) {
    addMany(3);
    FakeWorkOrder orders;
    // The handoff returns the address of a local object, so it must not be used after this test;
    // TearDown replaces it with an empty one.
    setWorkOrderHandoff([&] { return &orders; });
    QList<kalmor::Subscriber> handed;
    int calls = 0;
    // Takes the place of the payment window. Counting the calls lets the end of the test tell a
    // refused hand-off from a second delivery.
    fFindUser::setBatchReceiver([&](const QList<kalmor::Subscriber>& rows, bool capped) {
        handed = rows;
        EXPECT_FALSE(capped);
        ++calls;
    });
    fFindUser* w = fFindUser::instance();
    w->cmdBeginFind_Click();
    // The second row is clicked, so a hand-off that simply took the first would fail.
    w->Lvw_ItemClick(w->Lvw->topLevelItem(1));
    const QString key = w->Lvw->topLevelItem(1)->text(0);
    w->cmdYeWu_Click();
    EXPECT_EQ(orders.started, QStringList{key});
    // The search has the window look the subscriber up at once.
    EXPECT_EQ(orders.lookedUp, QList<bool>{true});

    // Batch charging takes all three hits, not just the clicked one.
    w->cmdSouFei_Click();
    ASSERT_EQ(calls, 1);
    ASSERT_EQ(handed.size(), 3);
    EXPECT_EQ(handed[0].region, QStringLiteral("城区"));
    EXPECT_EQ(handed[0].mainSets, QStringLiteral("1"));
    EXPECT_TRUE(handed[0].isConnected());

    // After clearing, the remembered row is gone: the action stops with the error box.
    w->cmdKong_Click();
    EXPECT_FALSE(w->cmdYeWu->isEnabled());
    EXPECT_FALSE(w->cmdSouFei->isEnabled());
    // Clearing switches off the actions on hits, but the last search is kept and can still be
    // opened in the viewer with its three rows.
    EXPECT_TRUE(w->cmdView->isEnabled());
    w->cmdView_Click(); // the last search, in the list viewer
    EXPECT_EQ(fPView::instance().title(), QStringLiteral("用户查询"));
    EXPECT_EQ(fPView::instance().rFill.rowCount(), 3);
    fPView::instance().hide();
    tvtest::dialogs().answer(Answer::OK);
    // The button is disabled, so the handler is called directly to reach its own check for a
    // remembered row.
    w->cmdYeWu_Click();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("没有当前记录!")});
    EXPECT_EQ(orders.started.size(), 1);

    // A charge-date result lacks the region and sets: the hand-off stops at its first row.
    db().execute(QStringLiteral(
                     "INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\") VALUES ('R1', '1', ?)"),
                 {db().bindDate(QDate(2024, 1, 1))});
    w->OptYiShouFei->setChecked(true);
    w->cmdBeginFind_Click();
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 1);
    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::OK);
    w->cmdSouFei_Click();
    EXPECT_EQ(tvtest::dialogs().shown().size(), 1u);
    // The count stays at 1: the error comes before the receiver is called, so no partial list is
    // delivered.
    EXPECT_EQ(calls, 1);
}

TEST_P(WindowsTest, EditAndDeleteGoThroughTheAccountWindow) {
    addMany(3);
    openUsers();
    // The account window is opened in this test, so the environment also gets the area and System
    // tables, and a right check that grants everything.
    auto areas = std::make_unique<RecordSet>(RecordSet::openTable(db(), QStringLiteral("区域")));
    auto system = std::make_unique<RecordSet>(RecordSet::openTable(db(), QStringLiteral("System")));
    subscriberEnv().rsAreas = areas.get();
    subscriberEnv().rsSystem = system.get();
    subscriberEnv().checkRight = [](const QString&) { return true; };

    fFindUser* w = fFindUser::instance();
    w->cmdBeginFind_Click();
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 3);
    const auto item = [&](const QString& no) { return w->Lvw->findItems(no, Qt::MatchExactly).value(0); };
    // The row is deleted over a second connection, so the list still shows subscriber 3 although
    // the register no longer has it.
    auto other = temp().openAnother();
    other->execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"户号\" = ?"), {QStringLiteral("3")});

    // Gone from the register since the search: nothing happens, no question is asked.
    w->Lvw_ItemClick(item(QStringLiteral("3")));
    w->cmdDelete_Click();
    EXPECT_TRUE(tvtest::dialogs().shown().empty());
    // Two rows remain, so no other subscriber was deleted in place of the missing one.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\"")).toInt(), 2);

    w->Lvw_ItemClick(item(QStringLiteral("2")));
    w->cmdEdit_Click();
    // instance(false) creates nothing, so a window found here was opened by the edit button.
    fNewUser* account = fNewUser::instance(false);
    ASSERT_NE(account, nullptr);
    EXPECT_TRUE(account->editing());
    // Editing moves the cursor of the shared register to the chosen subscriber, which all users of
    // that record set will notice.
    EXPECT_EQ(users->text(QStringLiteral("户号")), QStringLiteral("2"));
    account->cmdCancel_Click();
    // TearDown does not delete the account window, so the test does it after giving up the edit.
    delete account;
}

TEST_P(WindowsTest, BatchStopsAtTenThousandWithTheWarning) {
    // The flag is set at exactly 10000 rows as well as at 10001: it says that the limit was
    // reached, not that rows were left out.
    for (int n : {10000, 10001}) {
        SCOPED_TRACE(n);
        // addMany starts again at "1", so the rows of the first round have to go before the
        // second.
        db().execute(QStringLiteral("DELETE FROM \"用户资料\""));
        addMany(n);
        // The span has to include 1 January 2020, the installation date that addMany gives every
        // row.
        SearchCriteria c;
        c.timeStart = QDate(1980, 1, 1);
        c.timeEnd = QDate(2024, 6, 15);
        const SearchStatement s = buildSearch(c, db());
        RecordSet rs(db(), s.sql, s.binds);
        bool capped = false;
        const QList<kalmor::Subscriber> rows = batchRows(rs, &capped);
        EXPECT_EQ(rows.size(), 10000);
        EXPECT_TRUE(capped);
    }
}

TEST_P(WindowsTest, BatchListShowsCountAndPaymentMode) {
    kalmor::Subscriber a;
    a.huHao = QStringLiteral("1");
    a.connected = 1;
    a.endDate = QDate(2024, 6, 15);
    kalmor::Subscriber b = a;
    b.huHao = QStringLiteral("2");
    // The second subscriber differs in number and has no connection value; it must be listed and
    // counted all the same.
    b.connected = QVariant();
    kalmor::fPayFind find;
    // Last opened by a work order (pick mode), given up at once.
    QTimer::singleShot(0, &find, [&find] { find.hide(); });
    // The timer fires only when an event loop runs, so it is set before this call, which otherwise
    // waits for someone to choose.
    find.pickForWorkOrder({a}, false);
    ASSERT_TRUE(find.pickMode());
    fillBatchList(find, {a, b}, false);
    EXPECT_EQ(find.lst->topLevelItemCount(), 2);
    EXPECT_EQ(find.rows().size(), 2);
    // Pick mode is left over from the earlier use, so filling the list for charging has to switch
    // it off.
    EXPECT_FALSE(find.pickMode());
    EXPECT_EQ(find.lblCount->text(), QStringLiteral("共找到 2位用户。"));
    EXPECT_EQ(find.lst->currentItem(), find.lst->topLevelItem(0));
}

// ---- vacant plate numbers ----

TEST_P(WindowsTest, VacantNumberLimits) {
    struct Case {
        const char* start;
        const char* end;
        QStringList messages;
        std::optional<Answer> reply; // to the question, when asked
        int listed;
    };
    // The cases stand on both sides of each limit. A1 to A100001 is 100001 numbers and is listed
    // unasked; one more brings the question, which still applies up to A500001, and A500002 is
    // refused outright. An empty start box ends the check silently.
    const Case cases[] = {
        {"", "A5", {}, {}, 0},
        {"abc", "A5", {"无效值"}, {}, 0},
        {"A0", "A5", {"无效值"}, {}, 0},
        {"A1", "A500002", {"数值太大!"}, {}, 0},
        {"A1", "A500001", {"太大的范围！继续吗？"}, Answer::No, 0},
        {"A1", "A100002", {"太大的范围！继续吗？"}, Answer::No, 0},
        {"A1", "A100001", {}, {}, 100001},
    };
    // The register is empty, so every number in a range is vacant. The window is shared by all
    // cases, and the one that fills the list comes last, so the zero counts before it hold.
    ffanwei w(plateNumbersInUse());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.end);
        tvtest::dialogs().clearShown();
        // Read anew in each round, since a check that lists nothing has to leave the title as it
        // was.
        const QString before = w.windowTitle();
        w.txtStart->setText(QString::fromUtf8(c.start));
        w.txtEnd->setText(QString::fromUtf8(c.end));
        // A case that expects no message queues no answer; one without a reply of its own is a
        // plain notice and gets OK.
        if (!c.messages.isEmpty())
            tvtest::dialogs().answer(c.reply.value_or(Answer::OK));
        w.cmdCheck_Click();
        EXPECT_EQ(tvtest::dialogs().messages(), c.messages);
        EXPECT_EQ(w.List1->count(), c.listed);
        if (c.listed)
            EXPECT_EQ(w.windowTitle(), QStringLiteral("共有:100001个空缺编号！"));
        else
            EXPECT_EQ(w.windowTitle(), before);
        EXPECT_EQ(w.txtStart->text(), QString::fromUtf8(c.start)) << "the boxes keep what was typed";
    }
}

TEST_P(WindowsTest, SearchCriteriaStartEmptyAndUntypedBoxesDoNotFilter) {
    for (const char* r : {"城区", "东乡"})
        db().execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?)"), {QString::fromUtf8(r)});
    for (const char* t : {"普通", "单位"})
        db().execute(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\") VALUES (?)"), {QString::fromUtf8(t)});
    addMany(3); // 城区, no type
    // Only subscriber 2 moves to the other region and gets a type; 1 and 3 stay in 城区.
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"区域\" = ?, \"用户类型\" = ? WHERE \"户号\" = '2'"),
                 {QStringLiteral("东乡"), QStringLiteral("单位")});
    RecordSet areas = RecordSet::openTable(db(), QStringLiteral("区域"));
    subscriberEnv().rsAreas = &areas;
    ServerShared::rsUserType = std::make_unique<RecordSet>(RecordSet::openTable(db(), QStringLiteral("用户类型")));

    fFindUser* w = fFindUser::instance();
    EXPECT_EQ(w->cboQiYi->count(), 2);
    EXPECT_EQ(w->cboJiBue->count(), 2);
    for (QComboBox* c : {w->cboQiYi, w->cboJiBue, w->cboCalc}) {
        EXPECT_EQ(c->currentText(), QString()) << c->objectName();
        EXPECT_EQ(c->currentIndex(), -1) << c->objectName();
    }
    w->cmdBeginFind_Click();
    // All three are found, so no box filters by itself. Had 城区 been preselected, subscriber 2
    // would be missing.
    EXPECT_EQ(w->Lvw->topLevelItemCount(), 3);
    w->cboQiYi->setCurrentIndex(w->cboQiYi->findText(QStringLiteral("东乡")));
    w->cmdBeginFind_Click();
    EXPECT_EQ(firstColumn(w->Lvw), QStringList{QStringLiteral("2")});
    // The window goes before the areas record set, a local of this test; the delete in TearDown
    // then meets null.
    delete fFindUser::instance(false);
    // TearDown does not reset this one, so it is dropped here while the database is still open.
    ServerShared::rsUserType.reset();
}

TEST_P(WindowsTest, SearchSortStaysOnAndTheViewerCarriesTheSearchTitle) {
    addMany(30);
    fFindUser* w = fFindUser::instance();
    w->cmdBeginFind_Click();
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 30);
    w->show();
    tvtest::clickHeading(w->Lvw, 0); // the hits in no order of their text: descending
    // The hits are compared as text, so "9" is the greatest of 1 to 30, ahead of "30".
    EXPECT_EQ(w->Lvw->topLevelItem(0)->text(0), QStringLiteral("9"));
    // The next search comes sorted the same way.
    w->txtHuHao->setText(QStringLiteral("2"));
    w->cmdBeginFind_Click();
    // Twelve of the numbers from 1 to 30 contain a 2. In descending text order "20" comes before
    // "2", which is its beginning, and "12" comes last.
    EXPECT_EQ(firstColumn(w->Lvw), (QStringList{"29", "28", "27", "26", "25", "24", "23", "22", "21", "20", "2", "12"}));
    EXPECT_TRUE(w->cmdBeginFind->isEnabled());

    // A result for the viewer: its count line names this search, not what the viewer showed before.
    fPView::instance().setStitle(QStringLiteral("别的列表"));
    // Adds "31" to "2030", which makes 2030 hits and so exceeds what the list takes.
    addMany(2000, 31);
    w->txtHuHao->clear();
    w->cmdBeginFind_Click();
    EXPECT_TRUE(fPView::instance().lblNUM[0]->text().startsWith(QStringLiteral("用户查询  总数: 2030")))
        << fPView::instance().lblNUM[0]->text();
    EXPECT_FALSE(w->rFind) << "a result for the viewer is not held by the window";
    fPView::instance().hide();

    // Enter searches only while the search button is on (off while a search runs).
    w->txtHuHao->setText(QStringLiteral("2030"));
    // The button is switched off by hand to imitate a running search.
    w->cmdBeginFind->setEnabled(false);
    QTest::keyClick(w, Qt::Key_Return);
    // These are still the twelve hits for "2": the search that went to the viewer left them alone,
    // and the first Enter was ignored.
    EXPECT_EQ(w->Lvw->topLevelItemCount(), 12);
    w->cmdBeginFind->setEnabled(true);
    QTest::keyClick(w, Qt::Key_Return);
    EXPECT_EQ(firstColumn(w->Lvw), QStringList{QStringLiteral("2030")});
}

TEST_P(WindowsTest, VacantCheckStopsWhenTheUsedNumbersCannotBeRead) {
    ffanwei w(plateNumbersInUse());
    const QString before = w.windowTitle();
    // The connection is taken away after the window is built, so it is the check itself that meets
    // the missing database.
    subscriberEnv().cnn = nullptr;
    w.txtStart->setText(QStringLiteral("A1"));
    w.txtEnd->setText(QStringLiteral("A9"));
    tvtest::dialogs().answer(Answer::OK);
    w.cmdCheck_Click();
    ASSERT_EQ(tvtest::dialogs().messages().size(), 1);
    EXPECT_EQ(w.List1->count(), 0) << "no number is offered as vacant unchecked";
    EXPECT_EQ(w.windowTitle(), before);
}

// Runs every test above once for each database backend; tests written with TEST_P do not run until
// they are instantiated.
TV_INSTANTIATE_DB_TEST(WindowsTest);

} // namespace
