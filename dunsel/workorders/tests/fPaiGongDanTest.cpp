// The work-order window as a clerk works it, on a small data file with a set clock.
#include "Clock.h"
#include "DeskOrderStore.h"
#include "DesktopFixture.h"
#include "Dialogs.h"
#include "PrintValue.h"
#include "Settings.h"
#include "Shared.h"
#include "TabWalk.h"
#include "fPaiGongDan.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace tv;
using namespace tv::dunsel;
using tvtest::dialogs;

namespace {

// Drives the real window through its buttons and boxes, then checks the screen, the messages, the
// data file and the counter setting. The fixture logs in on a fresh data file and replaces the
// printer with a recorder; answers to message boxes are queued before the click that raises them.
// One button carries a new order through all its stages: it starts the order, finds the
// subscriber, walks the empty boxes and stores. Tests therefore press it repeatedly, with a limit,
// until the caption or a message shows the outcome. The window and the replaced hooks are global,
// so they are cleared after each test.
const QDate kToday(2024, 3, 15);
const QDate kOldEnd(2024, 2, 29);

// Stands in for the account window and records which cable number it was asked to edit. Returning
// true reports that the edit was accepted.
struct FakeAccount : AccountHandoff {
    QStringList edited;
    int shown = 0;
    void showWindow() override { ++shown; }
    bool editForWorkOrder(const QString& cableNo) override
    {
        edited << cableNo;
        return true;
    }
};
// Records what the payment window was asked to search for.
struct FakePayment : PaymentHandoff {
    QStringList searched;
    void searchFor(const QString& cableNo) override { searched << cableNo; }
};

class WorkOrderWindow : public tvtest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        // A fixed clock makes the accepted date, the appointment on the next day and the new end
        // dates predictable.
        Clock::setNow(QDateTime(kToday, QTime(9, 0)));
        setSystem(2403, kToday);
        {
            auto db = openData();
            db->execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"月租合计\") VALUES ('标准', ?)"),
                        {Db::bindMoney(Money::yuan(30))});
            // The names matter: 张 matches two subscribers and calls for a choice, while 李四 matches
            // one exactly. 李四 is also the suspended one. All three have a balance of 45 at a rent
            // of 30, which is 1.5 months.
            const struct { const char* cable; const char* serial; const char16_t* name; bool billing; } rows[] = {
                {"A001", "Y000001", u"张三", true},
                {"A002", "Y000002", u"李四", false},
                {"A003", "Y000003", u"张三丰", true},
            };
            for (const auto& r : rows)
                db->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"地址\", \"电话\", "
                                           "\"收费级别\", \"计费状态\", \"当前余额\", \"终止日期\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                            {QString::fromLatin1(r.cable), QString::fromLatin1(r.serial), QString::fromUtf16(r.name),
                             QStringLiteral("北街1号"), QStringLiteral("5551234"), QStringLiteral("标准"),
                             db->bindBool(r.billing), Db::bindMoney(Money::yuan(45)), db->bindDate(kOldEnd)});
        }
        rememberDataFile();
        // The password answer is queued before the login and start that follow.
        dialogs().type(tvtest::kDataPassword);
        login(QStringLiteral("管理员"), {tvtest::kAdminPassword});
        ASSERT_TRUE(start());
        // Forgets the messages of the start, so that each test can compare the whole list with its
        // own.
        dialogs().clearShown();
        // The recorder writes into this fixture, so it must be taken out again before the fixture
        // goes away.
        workOrderPrinter() = [this](const QVariantList& v, bool preview) {
            printed << v;
            previews << preview;
        };
    }
    void TearDown() override
    {
        // The window goes first, while the hooks and the data it may use are still in place.
        fPaiGongDan::destroyInstance();
        workOrderPrinter() = {};
        workOrderPicker() = {};
        accountWindow() = {};
        paymentWindow() = {};
        // The counter setting outlives a test. Back at 0000001, it makes the next test's first
        // order 0000002, the number the tests expect.
        Settings::save(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), QStringLiteral("0000001"));
        DesktopTest::TearDown();
    }

    fPaiGongDan* window()
    {
        // Created at first use and kept, so a test can set hooks or data before the window opens.
        if (!w_) {
            w_ = fPaiGongDan::instance();
            w_->show();
        }
        return w_;
    }
    // 新增, the key typed and found, the type chosen.
    void startOrder(const QString& key, int type)
    {
        fPaiGongDan* w = window();
        // The first click opens a new order, which needs a window that is not already adding; the
        // second looks up the key. The type is chosen last, once a subscriber is loaded. Type 3 is
        // the suspension and type 2 the reconnection.
        w->cmdNew->click();
        w->txtLiuShuiHao->setText(key);
        w->cmdNew->click();
        w->cboLeiXing->setCurrentIndex(type);
    }
    // 确定 until the order is stored (the validation stops once at each empty box and date).
    bool pressUntilStored(int most = 10)
    {
        // The limit turns an order that is never stored into a failed test instead of an endless
        // loop. The caption is read after each click, as it is the sign that the order was stored.
        for (int i = 0; i < most; ++i) {
            window()->cmdNew->click();
            if (window()->windowTitle() == QStringLiteral("已保存单据!"))
                return true;
        }
        return false;
    }
    QVariant userValue(const char* cable, const char* column)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement; the cable
        // number is bound. The file is opened anew, which shows what was stored and not what the
        // window holds.
        return openData()->scalar(QStringLiteral("SELECT \"%1\" FROM \"用户资料\" WHERE \"有线编号\" = ?").arg(QString::fromUtf8(column)),
                                  {QString::fromLatin1(cable)});
    }
    int orders() { return openData()->scalar(QStringLiteral("SELECT COUNT(*) FROM \"工程申请\"")).toInt(); }
    QString counterSetting()
    {
        // A missing setting reads as an empty string and so cannot pass for a counter value.
        return Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), QString());
    }

    QList<QVariantList> printed;
    QList<bool> previews;

private:
    // Not owned here: destroyInstance in TearDown removes the window.
    fPaiGongDan* w_ = nullptr;
};

TEST_F(WorkOrderWindow, ASuspensionThenAReconnectionOfTheSameSubscriber)
{
    fPaiGongDan* w = window();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("完成数据加载"));
    startOrder(QStringLiteral("A001"), 3);
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000002"));
    EXPECT_EQ(w->txtName->text(), QStringLiteral("张三"));
    // Answers are used in the order queued, one for each box: first the print question, then the
    // notice of the suspension.
    dialogs().answer(Answer::Yes).answer(Answer::OK); // print it; the suspension told
    ASSERT_TRUE(pressUntilStored());
    // The whole list is compared, so an extra or missing box fails too. The blank after A001
    // belongs to the text.
    EXPECT_EQ(dialogs().messages(), (QStringList{QStringLiteral("已成功保存工程申请单,打印派工单吗？"),
                                                 QStringLiteral("用户'A001 ' 已经为报停状态!")}));
    EXPECT_EQ(Db::readBool(userValue("A001", "计费状态")), false);
    EXPECT_EQ(counterSetting(), QStringLiteral("0000002"));
    ASSERT_EQ(printed.size(), 1);
    // The places in the printed list: 0 the type, 2 the order number, 3 the serial, 14 and 15 the
    // accepted and appointed dates. The key typed was A001, yet the serial printed is the
    // subscriber's own.
    EXPECT_EQ(printed[0][0].toString(), QStringLiteral("报停"));
    EXPECT_EQ(printed[0][2].toString(), QStringLiteral("0000002"));
    EXPECT_EQ(printed[0][3].toString(), QStringLiteral("Y000001"));
    EXPECT_EQ(printed[0][14].toDate(), kToday);
    EXPECT_EQ(printed[0][15].toDate(), kToday.addDays(1));
    EXPECT_FALSE(previews[0]);
    EXPECT_EQ(w->cmdNew->text(), QStringLiteral("新增 &N"));
    EXPECT_TRUE(w->cmdEdit->isEnabled());

    dialogs().clearShown();
    // The next order starts with the last key selected: what the clerk types replaces it.
    w->cmdNew->click();
    EXPECT_EQ(w->txtLiuShuiHao->selectedText(), QStringLiteral("Y000001"));
    // Leaves the adding state, since the first click of startOrder must begin an order and not
    // confirm one.
    w->cmdCancel->click();
    startOrder(QStringLiteral("A001"), 2);
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000003"));
    // The order is not printed this time. The two notices that follow tell of the billing and of
    // the new end date.
    dialogs().answer(Answer::No).answer(Answer::OK).answer(Answer::OK);
    ASSERT_TRUE(pressUntilStored());
    EXPECT_EQ(dialogs().messages(),
              (QStringList{QStringLiteral("已成功保存工程申请单,打印派工单吗？"),
                           QStringLiteral("用户'A001' 已经启用计费状态! 并且将依据其当前余额重新计算其服务期限！ "),
                           QStringLiteral("由于用户'A001 仍有当前余额，其服务期限从下月起按每月'30'元计算,服务期限至 '") +
                               shortDate(QDate(2024, 5, 31))}));
    EXPECT_EQ(Db::readBool(userValue("A001", "计费状态")), true);
    // 45 / 30 is 1.5 and rounds to 2 months, counted from March: the end of May. The balance
    // itself is not used up by this.
    EXPECT_EQ(Db::readDate(userValue("A001", "终止日期")), QDate(2024, 5, 31));
    EXPECT_EQ(Db::readMoney(userValue("A001", "当前余额")), Money::yuan(45));
    EXPECT_EQ(counterSetting(), QStringLiteral("0000003"));
    EXPECT_EQ(orders(), 2);
}

// 张三 is loaded for a suspension; before 确定 stores it his account is deleted and his number
// given to a new account. The order is not stored over the new holder.
TEST_F(WorkOrderWindow, AnOrderForANumberGivenToAnotherAccountStoresNothing)
{
    fPaiGongDan* w = window();
    startOrder(QStringLiteral("A001"), 3);
    ASSERT_EQ(w->loadedSubscriber()->serial, QStringLiteral("Y000001"));
    // Changes the serial and the name under the same cable number while the window still holds the
    // old subscriber.
    openData()->execute(QStringLiteral("UPDATE \"用户资料\" SET \"用户流水号\" = 'Y000009', \"名称\" = '王五' "
                                       "WHERE \"有线编号\" = 'A001'"));
    dialogs().answer(Answer::OK);
    // Clicks pass the stops at empty boxes until a message appears, with at most ten tries.
    for (int i = 0; i < 10 && dialogs().messages().isEmpty(); ++i)
        w->cmdNew->click();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("有线编号'A001'已不属于用户'张三'(Y000001)，现属于'王五'(Y000009)，工单没有保存!")});
    EXPECT_EQ(orders(), 0);
    EXPECT_TRUE(Db::readBool(userValue("A001", "计费状态")));
    // The order stays open, showing who holds the number now.
    EXPECT_EQ(w->cmdNew->text(), QStringLiteral("确定 &O"));
    EXPECT_EQ(w->txtName->text(), QStringLiteral("王五"));
    // After the refusal the window has loaded the number's present holder, so the screen and the
    // loaded subscriber agree again.
    EXPECT_EQ(w->loadedSubscriber()->serial, QStringLiteral("Y000009"));
}

TEST_F(WorkOrderWindow, RefusalsStoreNothingAndAFailedStoreKeepsTheOrderOnScreen)
{
    fPaiGongDan* w = window();
    // The loaded data already show the suspension, so the refusal comes early, after two clicks.
    startOrder(QStringLiteral("A002"), 3); // 李四 is suspended already
    dialogs().answer(Answer::OK);
    for (int i = 0; i < 2; ++i) // the unit box stops once, then the type is refused
        w->cmdNew->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("该用户已经为报停状态！")});
    // The focus returns to the type, the entry the clerk has to change.
    EXPECT_EQ(w->focusWidget(), w->cboLeiXing);
    EXPECT_EQ(orders(), 0);

    // Another desk suspends 张三 after he was loaded: the store refuses, the order stays typed.
    w->cmdCancel->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("已取消新增!"));
    dialogs().clearShown();
    startOrder(QStringLiteral("A001"), 3);
    // Written straight to the file, so the loaded copy still says that 张三 is billed and the
    // refusal must come from the stored state.
    openData()->execute(QStringLiteral("UPDATE \"用户资料\" SET \"计费状态\" = 0 WHERE \"有线编号\" = 'A001'"));
    dialogs().answer(Answer::OK);
    for (int i = 0; i < 10 && dialogs().messages().isEmpty(); ++i)
        w->cmdNew->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("该用户已经为报停状态！")});
    EXPECT_EQ(w->focusWidget(), w->cboLeiXing);
    EXPECT_EQ(orders(), 0);
    EXPECT_EQ(w->cmdNew->text(), QStringLiteral("确定 &O"));
    EXPECT_EQ(w->cboLeiXing->currentText(), QStringLiteral("报停"));
    EXPECT_EQ(w->txtName->text(), QStringLiteral("张三"));
    // A refused order uses up no number: the one on screen is still the first free one.
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000002"));
}

TEST_F(WorkOrderWindow, ACounterSettingThatIsNoCountInRangeStoresNoOrder)
{
    fPaiGongDan* w = window();
    // A negative count, one beyond every integer, one written as a power.
    for (const QString& bad : {QStringLiteral("-5"), QStringLiteral("99999999999999999999"), QStringLiteral("1e300")}) {
        SCOPED_TRACE(bad.toStdString());
        // Saved before the order is started. Each text has its own way of being no usable count:
        // below zero, too large, or not written as plain digits.
        Settings::save(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), bad);
        dialogs().clearShown();
        startOrder(QStringLiteral("A001"), 3);
        dialogs().answer(Answer::OK);
        for (int i = 0; i < 10 && dialogs().messages().isEmpty(); ++i)
            w->cmdNew->click();
        // The error box names the setting when the order is to be stored; nothing is stored.
        const QString shown = dialogs().messages().value(0);
        // Without any message the text is empty and the check fails. Both the setting's name and
        // its bad value must be in the message, so that the clerk can find the entry.
        EXPECT_TRUE(shown.contains(QStringLiteral("PaiGongDanNum")) && shown.contains(bad)) << shown;
        EXPECT_EQ(orders(), 0);
        // The bad setting is left as it was, neither reset nor counted up.
        EXPECT_EQ(counterSetting(), bad);
        EXPECT_TRUE(Db::readBool(userValue("A001", "计费状态")));
        // Returns to the idle state, so that the next bad value starts a new order.
        w->cmdCancel->click();
    }
}

TEST_F(WorkOrderWindow, ANamePartOpensThePickList)
{
    QList<QStringList> offered;
    // The picker below reads this variable at each call, so the test can change the clerk's choice
    // between searches.
    PickOutcome answer{QStringLiteral("Y000003"), QStringLiteral("Y000003")};
    workOrderPicker() = [&](const QList<DeskSubscriber>& rows) {
        QStringList names;
        for (const DeskSubscriber& s : rows)
            names << s.name;
        offered << names;
        return answer;
    };
    fPaiGongDan* w = window();
    startOrder(QStringLiteral("张"), 0);
    // One search opens the list once, with both subscribers whose name contains 张.
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered[0], (QStringList{QStringLiteral("张三"), QStringLiteral("张三丰")}));
    // The chosen serial replaces the typed text.
    EXPECT_EQ(w->txtLiuShuiHao->text(), QStringLiteral("Y000003"));
    EXPECT_EQ(w->txtYouXianBanHao->text(), QStringLiteral("A003"));
    EXPECT_TRUE(w->bUserFound);

    // Cancelled: the typed text stays and the subscriber clicked last is loaded.
    w->cmdCancel->click();
    // An empty choice means cancelled, while the entry clicked last is still reported.
    answer = {QString(), QStringLiteral("Y000001")};
    startOrder(QStringLiteral("张"), 0);
    EXPECT_EQ(w->txtLiuShuiHao->text(), QStringLiteral("张"));
    EXPECT_EQ(w->txtYouXianBanHao->text(), QStringLiteral("A001"));
    // An exact name is found without the list; typing again makes the next 确定 search again.
    w->cmdCancel->click();
    startOrder(QStringLiteral("李四"), 0);
    // Still two lists, from the two searches for 张: the exact name opened none.
    EXPECT_EQ(offered.size(), 2);
    EXPECT_EQ(w->txtYouXianBanHao->text(), QStringLiteral("A002"));
    // A key press in the box, as the clerk would make it; the subscriber found before no longer
    // counts.
    QTest::keyClick(w->txtLiuShuiHao, Qt::Key_Backspace);
    EXPECT_FALSE(w->bUserFound);
}

TEST_F(WorkOrderWindow, LookupByNumberEditAndDelete)
{
    fPaiGongDan* w = window();
    // Stores two orders, 0000002 for A001 and 0000003 for A003. The second is what remains after
    // the deletion below.
    for (const char* key : {"A001", "A003"}) {
        startOrder(QString::fromLatin1(key), 0);
        dialogs().answer(Answer::No);
        ASSERT_TRUE(pressUntilStored());
    }
    w->txtGongdanBanHao->clear();
    // Typed key by key, as the lookup follows the typing and needs no button.
    QTest::keyClicks(w->txtGongdanBanHao, QStringLiteral("0000002"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("找到编号为 '0000002'的工程申请单!"));
    EXPECT_EQ(w->txtYouXianBanHao->text(), QStringLiteral("A001"));
    // One digit too many makes 00000029. The miss empties the boxes and closes editing, so the
    // previous order cannot be changed by mistake.
    QTest::keyClick(w->txtGongdanBanHao, Qt::Key_9);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("找不到编号为 '00000029'的工程申请单!"));
    EXPECT_FALSE(w->cmdEdit->isEnabled());
    EXPECT_TRUE(w->txtYouXianBanHao->text().isEmpty());
    // Restores 0000002, the order the edit and the deletion below act on.
    QTest::keyClick(w->txtGongdanBanHao, Qt::Key_Backspace);

    // The first click opens the order for editing and the second stores it.
    w->cmdEdit->click();
    w->txtBeiZhu->setText(QStringLiteral("改在下午"));
    w->cmdEdit->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("完成修改单据!"));
    // Read back through the store, so that the row is checked and not the box.
    EXPECT_EQ(DeskOrderStore(*Shared::cnn).order(QStringLiteral("0000002"))->remark, QStringLiteral("改在下午"));

    dialogs().answer(Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("成功删除单据!"));
    // With the shown order gone, the window moves on to the one that is left.
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000003"));
    EXPECT_EQ(orders(), 1);
}

TEST_F(WorkOrderWindow, AMoveHandsTheLoadedSubscriberToTheAccountWindow)
{
    FakeAccount account;
    FakePayment payment;
    fPaiGongDan* w = window();
    startOrder(QStringLiteral("Y000003"), 1);
    // The old-data boxes are filled from the subscriber's data first, then the new number typed.
    for (int i = 0; i < 12 && w->txtoldAddress->text().isEmpty(); ++i)
        w->cmdNew->click();
    w->txtYouXianBanHao->setText(QStringLiteral("A999"));
    // No to printing, yes to changing the account now, then OK to the notice that the window is
    // not available.
    dialogs().answer(Answer::No).answer(Answer::Yes).answer(Answer::OK);
    // More clicks are allowed here, since this type also has the boxes of the old data to pass.
    ASSERT_TRUE(pressUntilStored(14));
    // The print question comes first and is skipped. A missing account window ends in a notice,
    // and the order is stored all the same.
    EXPECT_EQ(dialogs().messages().mid(1), (QStringList{QStringLiteral("立刻修改用户资料吗？"), QStringLiteral("用户资料窗口尚未提供!")}));
    const DeskOrder stored = *DeskOrderStore(*Shared::cnn).order(QStringLiteral("0000002"));
    // The typed number is the new one and A003 is kept as the old one, so the order records both
    // ends of the move.
    EXPECT_EQ(stored.cableNo, QStringLiteral("A999"));
    EXPECT_EQ(stored.oldCableNo, QStringLiteral("A003"));
    EXPECT_EQ(stored.oldName, QStringLiteral("张三丰"));

    accountWindow() = [&]() -> AccountHandoff* { return &account; };
    startOrder(QStringLiteral("Y000003"), 4);
    for (int i = 0; i < 12 && w->txtoldAddress->text().isEmpty(); ++i)
        w->cmdNew->click();
    w->txtYouXianBanHao->setText(QStringLiteral("A998"));
    dialogs().answer(Answer::No).answer(Answer::Yes);
    ASSERT_TRUE(pressUntilStored(14));
    // The account window gets A003, the number the account still has in the file, and not A998,
    // which exists on the order alone.
    EXPECT_EQ(account.edited, QStringList{QStringLiteral("A003")});

    dialogs().clearShown();
    dialogs().answer(Answer::OK);
    // The same button is pressed without and with a payment window: first it gives a notice, then
    // it passes the search on.
    w->cmdShouFei->click();
    EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("收费窗口尚未提供!")});
    paymentWindow() = [&]() -> PaymentHandoff* { return &payment; };
    w->cmdShouFei->click();
    // The payment window is given the serial, although its parameter is called cableNo.
    EXPECT_EQ(payment.searched, QStringList{QStringLiteral("Y000003")});
}

TEST_F(WorkOrderWindow, PrintingWantsAListedTypeButTheSetupOpensAnyway)
{
    fPaiGongDan* w = window();
    // Starting and cancelling leaves the window without a chosen type, the state in which a plain
    // print does nothing.
    w->cmdNew->click();
    w->cmdCancel->click();
    w->doPrint(false);
    EXPECT_TRUE(printed.isEmpty());
    w->cmdSetup->click();
    ASSERT_EQ(printed.size(), 1);
    // The setup button goes to the printer as a preview and does so even without a type.
    EXPECT_TRUE(previews[0]);
}

// The getter the account and payment windows reach the window through shows the window the menu
// item opened. (What the menu item opens, and the refusal to leave it while adding, both editions'
// windows share.)
TEST_F(WorkOrderWindow, TheAccountAndPaymentWindowsReachTheWindowTheMenuItemOpens)
{
    // Registration connects the menu command and the getter; the window itself is opened by the
    // command that follows.
    registerWorkOrderWindow(*mainWindow);
    mainWindow->show();
    mainWindow->runCommand(QStringLiteral("mnuPaiGongDan"));
    fPaiGongDan* w = fPaiGongDan::existing();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(workOrderWindow());
    // The window has two base classes, so its handoff part may lie at another address than the
    // window. The cast compares like with like.
    EXPECT_EQ(workOrderWindow()(), static_cast<WorkOrderHandoff*>(w));
    // Cleared here because TearDown does not reset this getter.
    workOrderWindow() = {};
}

TEST_F(WorkOrderWindow, TabGoesThroughANewOrderAsItIsLaidOut)
{
    fPaiGongDan* w = window();
    // The walk is taken while adding, as the buttons open to the clerk depend on that state.
    w->cmdNew->click();
    // Row by row, the subscriber's frame down its rows, the dates and the remark, then the buttons
    // open while adding.
    const QList<QWidget*> expected = {w->txtDanWei,    w->cboLeiXing, w->txtYouXianBanHao, w->txtName, w->txtDanHua,
                                      w->txtLianXiRen, w->txtAddress, w->dtpStar,          w->dtpEnd,  w->txtBeiZhu,
                                      w->cmdNew,       w->cmdCancel,  w->cmdSetup};
    // Starts in the key box, which is therefore not in the list itself. Comparing names instead of
    // pointers makes a wrong order readable in the failure text.
    EXPECT_EQ(tvtest::tabWalk(w->txtLiuShuiHao, expected), tvtest::names(expected));
}

} // namespace
