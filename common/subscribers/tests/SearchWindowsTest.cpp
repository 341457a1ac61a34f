// The subscriber manager's and the search window's shared behaviour, as both editions' windows show
// it: the server edition on SQLite and PostgreSQL, the desktop edition on its data file.

#include "Clock.h"
#include "DesktopLists.h"
#include "Editions.h"
#include "ListClicks.h"
#include "ListHost.h"
#include "ListTable.h"
#include "RecordSet.h"
#include "Shared.h"
#include "SubscriberEnv.h"
#include "Transaction.h"
#include "fPView.h"

// Both editions name their subscriber manager's header fUser.h and their search window's
// fFindUser.h.
#include "../../../dunsel/search/fFindUser.h"
#include "../../../dunsel/search/fUser.h"
#include "../../../kalmor/search/fFindUser.h"
#include "../../../kalmor/search/fUser.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <functional>

using namespace tv;
using namespace tv::kalmor;

namespace {

// The edition's subscriber manager and search window over its data: the server's over the
// database handed to the subscriber windows, the desktop's over the program's connection with its
// list words.
class SearchWindowsTest : public tvtest::EditionTest {
protected:
    void setUpEdition() override
    {
        Clock::setNow(QDateTime(QDate(2024, 6, 15), QTime(9, 0)));
        if (desktop()) {
            Shared::cnn = openAnother();
            Shared::iOpenForms = 0;
            dunsel::installDesktopLists();
            return;
        }
        SubscriberEnv& e = subscriberEnv();
        e.cnn = &db();
        e.showChild = [](QWidget* w) { w->show(); };
        e.setStatus = [this](const QString& text) { serverStatus_ = text; };
    }
    void TearDown() override
    {
        delete fUser::instance(false);
        delete dunsel::fUser::instance(false);
        delete fFindUser::instance(false);
        delete dunsel::fFindUser::instance(false);
        subscriberEnv() = SubscriberEnv();
        users_.reset();
        fPView::setEdition({});
        setEditionWords({});
        Shared::cnn.reset();
        Clock::reset();
        tvtest::EditionTest::TearDown();
    }

    // Subscribers 1 .. n, connected (billed), in one transaction; their keys are what the list's
    // first column shows (the server's 户号, the desktop's serial), in no order of their text.
    void addMany(int n)
    {
        Transaction t(db());
        for (int i = 1; i <= n; ++i) {
            const QString number = QString::number(i);
            if (desktop())
                db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"用户流水号\", \"有线编号\", \"名称\", \"地址\", \"计费状态\", "
                                            "\"安装日期\", \"终止日期\") VALUES (?, ?, 'x', 'addr', ?, '2020-01-01', '2026-12-31')"),
                             {QStringLiteral("Y") + number, number, db().bindBool(true)});
            else
                db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"地址\", \"报装日期\", \"接通状态\", "
                                            "\"区域\", \"主机数\") VALUES (?, 'x', 'addr', ?, 1, '城区', 1)"),
                             {number, db().bindDate(QDate(2020, 1, 1))});
        }
        t.commit();
    }

    // The edition's manager as the clerk opens it, shown. The server's register is the program's,
    // opened at its start (here by openServerRegister, unless `openRegister`).
    SubscriberListWindow* open(bool openRegister = true)
    {
        if (desktop()) {
            dunsel::fUser* w = dunsel::fUser::instance();
            w->show();
            return w;
        }
        if (openRegister)
            openServerRegister();
        return fUser::instance();
    }
    void openServerRegister()
    {
        if (desktop())
            return;
        users_ = std::make_unique<RecordSet>(RecordSet::openPaged(db(), QStringLiteral("用户资料")));
        subscriberEnv().rsUsers = users_.get();
    }

    // The edition's search window, as the clerk opens it.
    SubscriberFindWindow* find()
    {
        if (desktop())
            return dunsel::fFindUser::instance();
        return fFindUser::instance();
    }

    // The connection the edition's manager reads the subscribers through.
    Db& listReader() { return desktop() ? *Shared::cnn : db(); }
    // The status panel's text as the edition's manager set it.
    QString status() const { return desktop() ? listStatus() : serverStatus_; }

    static QStringList firstColumn(QTreeWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(0);
        return out;
    }

    QString serverStatus_;

private:
    std::unique_ptr<RecordSet> users_;
};

// A column clicked on one page keeps the later pages sorted the same way; clicked again, the order
// turns.
TEST_P(SearchWindowsTest, AColumnSortHoldsForLaterPages)
{
    addMany(250);
    SubscriberListWindow* w = open();
    ASSERT_TRUE(w->isVisible());
    // The pages as they come, before any sorting.
    QStringList pages[2];
    pages[0] = firstColumn(w->Lvw);
    ASSERT_EQ(pages[0].size(), 100);
    w->cmdNext_Click();
    pages[1] = firstColumn(w->Lvw);
    ASSERT_EQ(pages[1].size(), 100);
    w->cmdPrvou_Click();
    ASSERT_EQ(firstColumn(w->Lvw), pages[0]);

    tvtest::clickHeading(w->Lvw, 0); // descending first
    QStringList page = pages[0];
    std::sort(page.begin(), page.end(), std::greater<QString>());
    EXPECT_EQ(firstColumn(w->Lvw), page);
    w->cmdNext_Click();
    page = pages[1];
    std::sort(page.begin(), page.end(), std::greater<QString>());
    EXPECT_EQ(firstColumn(w->Lvw), page) << "the next page comes sorted too";
    tvtest::clickHeading(w->Lvw, 0);
    std::sort(page.begin(), page.end());
    EXPECT_EQ(firstColumn(w->Lvw), page);
}

// Subscribers that cannot be counted when the manager opens, or a page that cannot be read later
// (another desk holds them, the server is gone): the clerk is told so, the rows of a page read
// before the failure are not listed as the page, and the status does not call the list ready.
TEST_P(SearchWindowsTest, SubscribersThatCannotBeReadAreToldAsSuchAndNoHalfPageIsListed)
{
    addMany(250);
    openServerRegister();
    underEachFailure(QStringLiteral("用户资料"), listReader(), [&](const QString& says) {
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        setListStatus(QStringLiteral("别的"));
        SubscriberListWindow* w = open(false);
        ASSERT_EQ(tvtest::dialogs().messages().size(), 1);
        EXPECT_TRUE(tvtest::dialogs().messages()[0].startsWith(says))
            << tvtest::dialogs().messages()[0].toStdString();
        EXPECT_EQ(w->Lvw->topLevelItemCount(), 0);
        EXPECT_NE(status(), QStringLiteral("就绪"));
        delete w;
    });

    SubscriberListWindow* w = open();
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 100);
    w->cmdNext_Click();
    ASSERT_EQ(w->Lvw->topLevelItemCount(), 100);
    underEachFailure(QStringLiteral("用户资料"), listReader(), [&](const QString& says) {
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        setListStatus(QStringLiteral("别的"));
        serverStatus_.clear();
        w->cmdNext_Click();
        ASSERT_EQ(tvtest::dialogs().messages().size(), 1);
        EXPECT_TRUE(tvtest::dialogs().messages()[0].startsWith(says))
            << tvtest::dialogs().messages()[0].toStdString();
        EXPECT_EQ(w->Lvw->topLevelItemCount(), 0);
        EXPECT_NE(status(), QStringLiteral("就绪"));
        w->cmdPrvou_Click(); // back where it was
    });
    // Readable again: the last page comes whole.
    w->cmdNext_Click();
    EXPECT_EQ(w->Lvw->topLevelItemCount(), 50);
}

// A search that finds nobody says so and empties the list; 查看 stays for the last search shown.
TEST_P(SearchWindowsTest, NothingFoundEmptiesTheList)
{
    addMany(1);
    SubscriberFindWindow* w = find();
    w->cmdBeginFind->click();
    EXPECT_EQ(w->Lvw->topLevelItemCount(), 1);
    w->txtName->setText(QStringLiteral("无此人"));
    tvtest::dialogs().answer(Answer::OK);
    w->cmdBeginFind->click();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("没有找到用户!")});
    EXPECT_EQ(w->Lvw->topLevelItemCount(), 0);
    EXPECT_TRUE(w->cmdView->isEnabled());
}

} // namespace

TV_INSTANTIATE_EDITION_TEST(SearchWindowsTest);
