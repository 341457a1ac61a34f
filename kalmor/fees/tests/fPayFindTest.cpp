/*
 * Drives the window that lists found subscribers by calling its handlers directly, with the
 * message and input boxes answered from a script queued beforehand. The first fixture needs no
 * database: it opens the window once in pick mode and fills it with three made-up subscribers, and
 * the tests then follow the choice, the row numbers and the count through clicks, sorting, adding
 * and removing. The second fixture runs on each database and follows an account's opening fees
 * through the registered handoff into the payment window and on to the printed receipt.
 */
#include "FeeFixture.h"

#include "Handoffs.h"
#include "ListClicks.h"
#include "OpeningFees.h"
#include "Settings.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tv;
using namespace tv::kalmor;

namespace {

// Sets just the fields these tests look at; a subscriber counts as connected unless 0 is passed.
Subscriber sub(const char* huHao, const char* name, const char* plate, QDate end, int connected = 1)
{
    Subscriber s;
    s.huHao = huHao;
    s.name = QString::fromUtf8(name);
    s.plate = plate;
    s.endDate = end;
    s.connected = connected;
    return s;
}

class fPayFindTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        tvtest::DialogTest::SetUp();
        rows = {sub("000101", "张三", "A101", {2004, 12, 31}), sub("000102", "李四", "A102", {2003, 1, 1}),
                sub("000103", "王五", "", {2004, 1, 5}, 0)};
        // Opened as a work order opens it (pick mode), given up at once; then listed again with
        // the state pictures.
        QTimer::singleShot(0, &f, [this] { f.hide(); });
        // The call returns once the window is hidden, so the hide has to be queued before it, to
        // run inside the call's own event loop. Hiding without OK gives an empty number.
        EXPECT_TRUE(f.pickForWorkOrder(rows, false).isEmpty());
        ASSERT_TRUE(f.pickMode());
        // Filling again does not leave pick mode; the last argument says whether the hits were too
        // many to list, which would bring up a message.
        f.fill(rows, true, false);
    }
    // Texts of one column from top to bottom: 0 is the running number, 1 the 户号, 2 the name.
    QStringList column(int c)
    {
        QStringList out;
        for (int i = 0; i < f.lst->topLevelItemCount(); ++i)
            out << f.lst->topLevelItem(i)->text(c);
        return out;
    }
    QList<Subscriber> rows;
    fPayFind f;
};

TEST_F(fPayFindTest, StatePictures)
{
    const QDate today(2004, 1, 5);
    EXPECT_EQ(fPayFind::statePicture(rows[0], today), 3);
    EXPECT_EQ(fPayFind::statePicture(rows[1], today), 2);
    // This one's end date is today too, yet the picture is 1 and not 4: being disconnected
    // outranks the date. Of the connected ones, an end date still ahead gives 3 and one already
    // past gives 2.
    EXPECT_EQ(fPayFind::statePicture(rows[2], today), 1);
    Subscriber dueToday = rows[0];
    dueToday.endDate = today;
    EXPECT_EQ(fPayFind::statePicture(dueToday, today), 4);
}

TEST_F(fPayFindTest, OkBeforeAnyClickPicksTheFirstRowAndStaysOpen)
{
    f.show();
    EXPECT_FALSE(f.Frame1->isVisible()); // pick mode
    // With nothing chosen, the first press only makes the choice, so the user can see who it is;
    // the second press accepts it and closes the window.
    f.OKButton_Click();
    EXPECT_EQ(f.chosen(), QStringLiteral("000101"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("共找到 3位用户。"));
    f.OKButton_Click();
    EXPECT_FALSE(f.isVisible());
}

// A work order's pick given up with Esc, or by closing the window, after a row was clicked picks
// nobody: the order is not written for the subscriber merely clicked.
TEST_F(fPayFindTest, AWorkOrderPickGivenUpAfterAClickPicksNobody)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "closed");
        // Queued before the pick starts, since pickForWorkOrder does not return until the window
        // goes away.
        QTimer::singleShot(0, &f, [this, escape] {
            QTreeWidgetItem* second = f.lst->topLevelItem(1);
            f.lst->setCurrentItem(second);
            f.lst_ItemClick(second);
            ASSERT_EQ(f.chosen(), QStringLiteral("000102"));
            if (escape)
                QTest::keyClick(&f, Qt::Key_Escape);
            else
                f.close();
        });
        // The click did set chosen() to 000102, so an empty result shows that giving up discards
        // the choice.
        EXPECT_EQ(f.pickForWorkOrder(rows, false), QString());
        EXPECT_FALSE(f.isVisible());
    }
}

TEST_F(fPayFindTest, EveryHeadingClickReversesTheOrderShownAndRenumbers)
{
    // Listed 000101 张三, 000102 李四, 000103 王五: both columns ascending.
    const QStringList up{"000101", "000102", "000103"}, down{"000103", "000102", "000101"};
    // A click turns round the order on view even when it lands on another column: after the first
    // click on column 2 the list is descending, so the click on column 1 makes it ascending
    // instead of starting that column afresh.
    struct Click {
        int column;
        QStringList numbers; // 户号 top to bottom after the click
    } clicks[] = {{2, down}, {1, up}, {1, down}, {2, up}};
    f.show();
    for (const Click& c : clicks) {
        tvtest::clickHeading(f.lst, c.column);
        EXPECT_EQ(column(1), c.numbers) << "a click on column " << c.column;
        // The running numbers belong to the places, not to the subscribers, so they read 1, 2, 3
        // in either order.
        EXPECT_EQ(column(0), (QStringList{"1", "2", "3"}));
    }
}

// The choice stays what it was; the count says how many the list now holds.
TEST_F(fPayFindTest, AddingAndRemovingRowsKeepsTheChoice)
{
    f.lst_ItemClick(f.lst->topLevelItem(0));
    ASSERT_EQ(f.chosen(), QStringLiteral("000101"));
    ASSERT_EQ(f.lblCount->text(), QStringLiteral("共找到 3位用户。"));
    // The handler was called directly, so the current row is set here as a real click would have
    // set it, before the removal.
    f.lst->setCurrentItem(f.lst->topLevelItem(0));
    f.cmdRemove_Click();
    EXPECT_EQ(column(1), (QStringList{"000102", "000103"}));
    EXPECT_EQ(column(0), (QStringList{"1", "2"}));
    EXPECT_EQ(f.chosen(), QStringLiteral("000101"));
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("共找到 2位用户。"));
    // Back by its plate number; a second time it is refused; unknown numbers add nothing.
    tvtest::dialogs().type("A101").type("000101").answer(Answer::OK).type("999");
    // The three presses use up the script in order: A101 finds 000101 by plate, 000101 is then
    // already listed and its message takes the OK, and 999 matches nobody.
    f.cmdAdd_Click();
    // The returning row goes to the end, not back to its old place, and carries no state picture
    // although the list was filled with them.
    EXPECT_EQ(column(1), (QStringList{"000102", "000103", "000101"}));
    EXPECT_TRUE(f.lst->topLevelItem(2)->icon(0).isNull());
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("共找到 3位用户。"));
    f.cmdAdd_Click();
    EXPECT_EQ(tvtest::dialogs().messages().last(), QStringLiteral("该用户已在列表中！"));
    f.cmdAdd_Click();
    EXPECT_EQ(f.lst->topLevelItemCount(), 3);
    EXPECT_EQ(f.lblCount->text(), QStringLiteral("共找到 3位用户。"));
}

TEST_F(fPayFindTest, UnknownRowClearsTheChoice)
{
    // A row the list no longer holds a subscriber for, by 户号 or by plate.
    QTreeWidgetItem* stray = f.lst->topLevelItem(1);
    // Both the stored key and the tooltip are changed, so that neither way of finding the
    // subscriber can succeed.
    stray->setData(0, Qt::UserRole, QStringLiteral("999999"));
    stray->setToolTip(0, QString());
    f.lst_ItemClick(stray);
    EXPECT_TRUE(f.chosen().isEmpty());
    EXPECT_FALSE(f.OKButton->isEnabled());
    EXPECT_FALSE(f.cmdRemove->isEnabled());
}

TEST_F(fPayFindTest, TooManyHitsAreSaid)
{
    tvtest::dialogs().answer(Answer::OK);
    // The message appears during this call, so its answer must already be queued.
    f.fill(rows, true, true);
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("查找到的用户数量太多！已列出一部分！")});
}

// The account window's opening fees reach the payment window and its receipt.
class OpeningFeesTest : public tvtest::DbTest {};

TEST_P(OpeningFeesTest, OpeningFeesAreChargedAndPrinted)
{
    feetest::seedCounter(db());
    Clock::setNow(QDateTime(QDate(2004, 1, 5), QTime(9, 0)));
    QVariantList printed;
    FeeContext& c = context();
    c = FeeContext{};
    c.db = [this] { return &db(); };
    c.checkRight = [](const QString&) { return true; };
    c.printReceipt = [&](const QVariantList& v, bool) { printed = v; };
    // Installs the handoff that paymentHandoff() returns below; the request reaches the payment
    // window through it.
    registerOpeningFees();
    ASSERT_TRUE(paymentHandoff());
    OpeningFeeRequest r;
    r.huHao = "000102";
    r.chargeType = QStringLiteral("开户费用");
    r.businessFee = Money::yuan(350);
    r.periodStart = {2004, 2, 1};
    r.periodEnd = {2004, 12, 31};
    // The two detailed fees add up to the business fee: 300 + 50 = 350.
    r.zhuJiCZF = Money::yuan(300);
    r.zhuJiCLF = Money::yuan(50);
    paymentHandoff()->collectOpeningFees(r);
    fPay* pay = fPay::instance();
    EXPECT_TRUE(pay->opening());
    EXPECT_EQ(pay->cboLei->currentText(), QStringLiteral("开户费用"));
    // February to December 2004, both ends counted, is 11 months.
    EXPECT_EQ(pay->txtMonth->text(), QStringLiteral("11"));
    EXPECT_EQ(pay->lblYingJiao->text(), QStringLiteral("520.5")); // 11 x 15.5 + 350
    // Printed without pressing 收费, so the receipt comes from what the window holds.
    pay->PrintPay(false);
    QStringList pairs;
    for (int i = 12; i < printed.size(); ++i)
        pairs << printed[i].toString();
    // The pairs add up to the amount due, 170.50 + 300 + 50 = 520.50; the 350 is not printed as
    // well, as that would show it twice.
    EXPECT_EQ(pairs, (QStringList{"有线电视维护费(2004.02 - 2004.12)", "170.50", "主分机初装费", "300.00", "主分机材料费",
                                  "50.00"}));
    // The window, the handoff and the context outlive a single test, and the context's functions
    // refer to this fixture and to the local `printed`, so all three are cleared before these go.
    fPay::destroyInstance();
    setPaymentHandoff({});
    context() = FeeContext{};
}

TV_INSTANTIATE_DB_TEST(OpeningFeesTest);

} // namespace
