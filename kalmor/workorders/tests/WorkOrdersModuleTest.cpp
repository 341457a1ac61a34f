/*
 * Drives the work-order module through a real main window, checking what crosses between it and
 * its neighbours: a new account or the payment window starting an order, and an order handing its
 * charge to the payment window. The links under test are callbacks in shared contexts. The fixture
 * registers the module first, then supplies a database and a rights check for the order side. Each
 * test calls one entry point and reads the boxes of the single window instance behind it.
 */
#include "OrderFixture.h"

#include "FeeContext.h"
#include "Handoffs.h"
#include "WorkOrderContext.h"
#include "WorkOrdersModule.h"
#include "fMain.h"
#include "fPaiGongDan.h"
#include "fPay.h"

#include <QDateEdit>
#include <QLabel>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace tv;
using namespace tv::workorders;
using namespace tv::kalmor;
using namespace ordertest;

namespace {

class WorkOrdersModuleTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        // A skip or fatal failure in the base only returns from the base's own SetUp, so it has to
        // be asked for here before a window is built on a database that may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        main = std::make_unique<fMain>();
        registerWorkOrders(*main);
        orderContext().db = [this] { return &db(); };
        orderContext().checkRight = [](const QString&) { return true; };
    }
    void TearDown() override
    {
        // The windows are single instances that outlive a test unless destroyed, so the next test
        // would find this one's text in them. They go before the main window that hosts them.
        fPaiGongDan::destroyInstance();
        kalmor::fPay::destroyInstance();
        kalmor::context() = kalmor::FeeContext{};
        main.reset();
        setWorkOrderHandoff({});
        kalmor::context().startWorkOrder = {};
        // The context outlives the fixture, and its db callback captures this test object; left in
        // place it would point at a destroyed one.
        orderContext() = WorkOrderContext{};
        OrderTest::TearDown();
    }
    std::unique_ptr<fMain> main;
};

} // namespace

TEST_P(WorkOrdersModuleTest, NewAccountStartsAnOpeningOrderInTheMainWindow)
{
    EXPECT_TRUE(main->hasCommand(QStringLiteral("mnuPaiGongDan")));
    WorkOrderHandoff* h = workOrderHandoff();
    ASSERT_TRUE(h);
    h->startWorkOrder(QStringLiteral("000001"));
    fPaiGongDan* w = fPaiGongDan::instance();
    EXPECT_TRUE(w->bEditing);
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000002"));
    EXPECT_EQ(w->txtLiuShuiHao->text(), QStringLiteral("000001"));
    EXPECT_EQ(w->cboLeiXing->currentText(), QStringLiteral("开户"));
    ASSERT_TRUE(main->mdiArea->activeSubWindow());
    // Being active is not enough: the subwindow must hold the very instance whose boxes were read
    // above.
    EXPECT_EQ(main->mdiArea->activeSubWindow()->widget(), w);
}

TEST_P(WorkOrdersModuleTest, PaymentWindowFillsTheSubscriberBoxes)
{
    // Stops the test here rather than calling an empty callback.
    ASSERT_TRUE(kalmor::context().startWorkOrder);
    kalmor::context().startWorkOrder({QStringLiteral("A2"), QStringLiteral("李四"), QStringLiteral("5552"), QStringLiteral("居民"),
                                    QStringLiteral("西街2号")});
    fPaiGongDan* w = fPaiGongDan::instance();
    EXPECT_TRUE(w->bEditing);
    EXPECT_EQ(w->txtYouXianPaiHao->text(), QStringLiteral("A2"));
    EXPECT_EQ(w->txtName->text(), QStringLiteral("李四"));
    EXPECT_EQ(w->txtAddress->text(), QStringLiteral("西街2号"));
    EXPECT_EQ(w->payerName(), QStringLiteral("李四"));
    EXPECT_EQ(w->payerAddress(), QStringLiteral("西街2号"));
    EXPECT_TRUE(w->txtLiuShuiHao->text().isEmpty()); // he is looked up by the window itself
}

// Coming back to the window from another one means the subscriber is looked up again. (The refusal
// to switch away while an order is open, which keeps him loaded, both editions' windows share.)
TEST_P(WorkOrdersModuleTest, ComingBackToTheWindowMeansTheSubscriberIsLookedUpAgain)
{
    // Needs no delete: the MDI area takes it over and destroys it along with the main window.
    auto* other = new QWidget;
    QMdiSubWindow* otherSub = main->mdiArea->addSubWindow(other);
    otherSub->show();
    main->show();
    fPaiGongDan* w = showWorkOrderWindow();
    main->mdiArea->setActiveSubWindow(otherSub);
    EXPECT_EQ(main->mdiArea->activeSubWindow(), otherSub);
    // Set by hand as if a subscriber were loaded, and only after the other window is active, so
    // that the return alone can account for the flag being cleared.
    w->bFoundYongHu = true;
    showWorkOrderWindow();
    EXPECT_FALSE(w->bFoundYongHu);
}

TEST_P(WorkOrdersModuleTest, ChargeHandoffLoadsThePaymentWindow)
{
    // The payment side has a context of its own, which SetUp leaves without a database or rights
    // check.
    kalmor::context().db = [this] { return &db(); };
    kalmor::context().checkRight = [](const QString&) { return true; };
    // A charge is named by the order type plus 费, so 迁户 selects 迁户费 and 报停 selects 报停费.
    db().exec(QStringLiteral("INSERT INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES (?, ?), (?, ?)"),
              {QStringLiteral("报停费"), Money::yuan(10).toSql(), QStringLiteral("迁户费"), Money::yuan(30).toSql()});
    // A split move: the old subscriber is charged, the split-off one renewed with him.
    ChargeHandoff move;
    move.huHao = QStringLiteral("000002");
    move.type = QStringLiteral("迁户");
    move.oldSets = 3;
    move.setsText = QStringLiteral("1");
    move.newHuHao = QStringLiteral("000042");
    // Three old sets and a new number other than 000002 make this a split, so 000042 comes along
    // as second subscriber. The set label must show the 3 held before, not the 1 in setsText.
    orderContext().collectCharge(move);
    kalmor::fPay* pay = kalmor::fPay::instance();
    EXPECT_TRUE(pay->bIsFind);
    EXPECT_EQ(pay->txtName->text(), QStringLiteral("李四"));
    EXPECT_EQ(pay->secondSubscriber(), QStringLiteral("000042"));
    EXPECT_EQ(pay->lblZhuJi->text(), QStringLiteral("3"));
    EXPECT_EQ(pay->cboLei->currentText(), QStringLiteral("迁户费"));

    // A suspension: the count typed, from today to the end of the year.
    ChargeHandoff stop;
    stop.huHao = QStringLiteral("000001");
    stop.type = QStringLiteral("报停");
    stop.oldSets = 1;
    stop.setsText = QStringLiteral("1");
    stop.newHuHao = QString();
    // The same payment window is reused, so the second handoff has to replace the first one's
    // name, count and charge type.
    orderContext().collectCharge(stop);
    EXPECT_EQ(pay->txtName->text(), QStringLiteral("张三"));
    EXPECT_EQ(pay->lblZhuJi->text(), QStringLiteral("1"));
    // Written-out dates hold only while the window's today is 14 May 2026.
    EXPECT_EQ(pay->dtpStart->date(), QDate(2026, 5, 14));
    EXPECT_EQ(pay->DtpEnd->date(), QDate(2026, 12, 31));
    EXPECT_EQ(pay->cboLei->currentText(), QStringLiteral("报停费"));
}

// Without an instantiation the TEST_P cases above would not run.
TV_INSTANTIATE_DB_TEST(WorkOrdersModuleTest);
