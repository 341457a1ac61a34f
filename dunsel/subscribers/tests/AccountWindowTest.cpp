// The account window as a clerk works it: the two captions and the initial-entry box, the
// validation walk, the opening balance and its question, the hand-off to the work-order window,
// finding, editing and deleting, the registration form's values and the leave guard.

#include "AccountPrinting.h"
#include "AccountStore.h"
#include "Clock.h"
#include "Db.h"
#include "DesktopSeams.h"
#include "DesktopShared.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"
#include "TestDb.h"
#include "TabWalk.h"
#include "TestSupport.h"
#include "Underneath.h"
#include "fNewUser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace tv;
using namespace tv::dunsel;
using tvtest::dialogs;

namespace {

const QString kInitialBox = QStringLiteral("    初始化用户资料时，确定了用户的服务期限后，系统将剩余服务月份按每月月租计算余额！ ");

struct FakeWorkOrders : WorkOrderHandoff {
    int started = 0;
    QString serial;
    void startForAccount(const QString& s) override {
        ++started;
        serial = s;
    }
    void startForPayer(const PayerDetails&) override {}
};

class AccountWindowTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        tvtest::DialogTest::SetUp();
        Shared::cnn = Db::openLocal(file.path());
        Shared::sCZYName = QStringLiteral("管理员");
        Db& db = *Shared::cnn;
        db.execute(QStringLiteral("INSERT INTO \"区域\" VALUES ('城东')"));
        db.execute(QStringLiteral("INSERT INTO \"安装人员\" VALUES ('王师傅')"));
        db.execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"初装费\", \"月租合计\") VALUES ('普通', ?, ?)"),
                   {Db::bindMoney(Money::yuan(300)), Db::bindMoney(Money::fen(1850))});
        db.execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = 7"));
        DesktopShared::sngNextBanHao = 0;
        Clock::setNow(QDateTime(QDate(2026, 11, 20), QTime(10, 0)));
    }
    void TearDown() override
    {
        delete w.data();
        workOrderWindow() = nullptr;
        setAccountPrintHook({});
        Clock::reset();
        DesktopShared::bStar = false;
        Shared::cnn.reset();
        tvtest::DialogTest::TearDown();
    }
    void open(bool bStar)
    {
        DesktopShared::bStar = bStar;
        if (!bStar)
            dialogs().answer(Answer::OK);
        w = new fNewUser(*Shared::cnn);
    }
    void pick(QComboBox* c, const QString& t)
    {
        c->setCurrentIndex(c->findText(t));
        emit c->activated(c->currentIndex());
    }
    void fillRequired(const QString& name = QStringLiteral("张三"))
    {
        w->txtName->setText(name);
        pick(w->cboQiYi, QStringLiteral("城东"));
        w->txtAddress->setText(QStringLiteral("城东路 1 号"));
        pick(w->cboLX, QStringLiteral("普通"));
        pick(w->cboAZRY, QStringLiteral("王师傅"));
    }
    // Presses "确定新增" until the window leaves adding mode; the widgets it stopped at.
    QStringList pressUntilSaved()
    {
        QStringList stops;
        for (int i = 0; i < 20 && w->mode() == 1; ++i) {
            w->CmdNew->click();
            if (w->mode() == 1)
                stops << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString());
        }
        return stops;
    }
    QVariant value(const char* sql) { return Shared::cnn->scalar(QString::fromUtf8(sql)); }

    // An account named 张三 on 路 with the fixture's region, level and installer.
    static Account account(const QString& cableNo)
    {
        Account a;
        a.cableNo = cableNo;
        a.name = QStringLiteral("张三");
        a.address = QStringLiteral("路");
        a.region = QStringLiteral("城东");
        a.level = QStringLiteral("普通");
        a.installer = QStringLiteral("王师傅");
        return a;
    }

    tvtest::DesktopDb file;
    QPointer<fNewUser> w;
};

} // namespace

// Opened before the data file is put into use, the window says it takes the initial entry, in its
// caption and in a box.
TEST_F(AccountWindowTest, TheInitialEntryIsAnnouncedInTheCaptionAndABox)
{
    open(false);
    EXPECT_EQ(dialogs().shown().back().text, kInitialBox);
    EXPECT_EQ(dialogs().shown().back().title, QStringLiteral("初始化用户资料"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("新增用户...录入初始用户"));
}

// Tab goes through the frame row by row, then down the buttons.
TEST_F(AccountWindowTest, TabFollowsTheLayout)
{
    open(true);
    w->CmdNew->click();
    const QList<QWidget*> expected{w->txtName,  w->txtDH,     w->txtDW,           w->cboQiYi,
                                   w->txtAddress, w->txtKuanDaiBanHao, w->txtKuanDaiIP, w->cboLX,
                                   w->txtCZF,   w->dtpAZ,     w->cboAZRY,         w->dtpEnd,
                                   w->cekAutoCalc, w->txtBeiZhu, w->CmdNew,       w->cmdCancel,
                                   w->txtYongHuBanhao, w->cboBanHao};
    EXPECT_EQ(tvtest::tabWalk(w->txtName, expected), tvtest::names(expected));
}

TEST_F(AccountWindowTest, TheWindowsTextsAndNoBalance)
{
    Shared::cnn->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"当前余额\") "
                                        "VALUES ('A1', 'Y1', '张三', ?)"),
                         {Db::bindMoney(Money::fen(-12345))});
    open(true);
    QStringList labels;
    for (QLabel* l : w->findChildren<QLabel*>())
        labels << l->text();
    for (const char* t : {"名 称 *:", "单 位:", "电 话:", "区 域 *:", "地 址 *:", "有线编号 *:", "用户号:", "宽带编号:",
                          "宽带IP:", "月租级别 *:", "初装费 *:", "安装日期 *:", "安装人员 *:", "月租至 *:", "备  注:"})
        EXPECT_TRUE(labels.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(labels.contains(
        QStringLiteral("    说明:带*号为必填项目；用鼠标指针指向该项内容或按扭并停留可以查看提示。有线编号(也指终端编号,"
                       "由于过户,迁移等原因是可重用的.所有删除的编号均可以有线编号下拉列表中找到。")));
    EXPECT_EQ(w->cekAutoCalc->text(), QStringLiteral("启用计费(未启用为报停用户)。"));
    EXPECT_EQ(w->cmdFind->text(), QStringLiteral("查编号 &F"));
    EXPECT_EQ(w->cmdFind->toolTip(), QStringLiteral("按有线编号查找"));
    EXPECT_EQ(w->cmdFind2->text(), QStringLiteral("查流水号 &I"));
    EXPECT_EQ(w->cmdFind2->toolTip(), QStringLiteral("按用户编号查找"));
    EXPECT_EQ(w->dtpAZ->toolTip(), QStringLiteral("未报停用户启用计费的日期."));
    EXPECT_EQ(w->dtpEnd->toolTip(), QStringLiteral("月租(服务)到期的日期."));
    // The balance is the window's to write at opening, never to show.
    for (QLabel* l : w->findChildren<QLabel*>())
        EXPECT_FALSE(l->text().contains(QStringLiteral("余额"))) << l->text().toStdString();
    ASSERT_EQ(w->txtName->text(), QStringLiteral("张三"));
    for (QWidget* x : w->findChildren<QWidget*>()) {
        QString shown;
        if (auto* l = qobject_cast<QLabel*>(x))
            shown = l->text();
        else if (auto* e = qobject_cast<QLineEdit*>(x))
            shown = e->text();
        EXPECT_FALSE(shown.contains(QStringLiteral("123.45"))) << x->objectName().toStdString();
    }
}

TEST_F(AccountWindowTest, InitialEntryWalkQuestionAndOpeningBalance)
{
    open(false);
    w->show();
    QApplication::setActiveWindow(w);
    w->CmdNew->click();
    EXPECT_EQ(w->txtYongHuBanhao->text(), QStringLiteral("Y261120000007"));
    EXPECT_EQ(w->dtpEnd->date(), QDate(2026, 12, 31));
    EXPECT_EQ(w->dtpAZ->date(), fNewUser::placeholderDate());
    EXPECT_EQ(w->dtaUser->caption(), QStringLiteral("正在增加用户..."));
    fillRequired();
    EXPECT_EQ(w->txtCZF->text(), QStringLiteral("300"));
    w->txtCZF->clear();
    dialogs().answer(Answer::Yes);
    const QStringList stops = pressUntilSaved();
    EXPECT_EQ(stops, (QStringList{"txtDH", "txtDW", "cboBanHao", "txtKuanDaiBanHao", "txtKuanDaiIP",
                                  "txtCZF", "dtpAZ", "txtBeiZhu"}));
    const auto& q = dialogs().shown().back();
    EXPECT_EQ(q.text, QStringLiteral("系统已计算出此用户还剩下: 1 个月服务，按每月月租: 18.5 计算，折换成余额相当于:18.5"));
    EXPECT_EQ(q.title, QStringLiteral("初始化用户余额"));
    EXPECT_EQ(q.icon, Icon::Information);
    EXPECT_EQ(value("SELECT \"有线编号\" FROM \"用户资料\"").toString(), QStringLiteral("A1"));
    EXPECT_EQ(Db::readMoney(value("SELECT \"当前余额\" FROM \"用户资料\"")), Money::fen(1850));
    EXPECT_EQ(value("SELECT \"安装日期\" FROM \"用户资料\"").toString(), QStringLiteral("2026-11-20"));
    EXPECT_EQ(value("SELECT \"liushuihao\" FROM \"System\"").toInt(), 8);
    EXPECT_EQ(w->dtaUser->caption(), QStringLiteral("登记用户共:1  第:1"));
    EXPECT_EQ(DesktopShared::sngNextBanHao, 2);
}

TEST_F(AccountWindowTest, InitialEntryNoKeepsTheEntryAndEndOnTodayMovesOnce)
{
    Clock::setNow(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
    open(false);
    w->CmdNew->click();
    fillRequired();
    for (QLineEdit* e : {w->txtDH, w->txtDW, w->txtKuanDaiBanHao, w->txtKuanDaiIP, w->txtBeiZhu})
        e->setText(QStringLiteral("x"));
    w->cboBanHao->setEditText(QStringLiteral("A0001"));
    w->dtpAZ->setDate(QDate(2026, 6, 1));
    w->dtpEnd->setDate(QDate(2026, 6, 30));
    w->CmdNew->click(); // the end date on today moves to 31 December, once
    EXPECT_EQ(w->dtpEnd->date(), QDate(2026, 12, 31));
    dialogs().answer(Answer::No);
    w->CmdNew->click();
    EXPECT_EQ(dialogs().shown().back().text.left(20), QStringLiteral("系统已计算出此用户还剩下: 6 个月服务"));
    EXPECT_EQ(w->mode(), 1);
    EXPECT_EQ(value("SELECT count(*) FROM \"用户资料\"").toInt(), 0);
}

TEST_F(AccountWindowTest, InUseNoMonthsCreditedAndWorkOrderHandOff)
{
    Clock::setNow(QDateTime(QDate(2026, 6, 30), QTime(10, 0)));
    open(true);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("开 户"));
    w->CmdNew->click();
    EXPECT_EQ(w->dtpEnd->date(), QDate(2026, 6, 30)); // CalcDate 15, the 30th: this month's end
    fillRequired();
    w->dtpAZ->setDate(QDate(2026, 6, 30));
    dialogs().answer(Answer::Yes).answer(Answer::OK);
    pressUntilSaved();
    // The end date stays where the clerk left it; nothing is credited.
    EXPECT_EQ(value("SELECT \"终止日期\" FROM \"用户资料\"").toString(), QStringLiteral("2026-06-30"));
    EXPECT_TRUE(Db::readMoney(value("SELECT \"当前余额\" FROM \"用户资料\"")).isZero());
    const auto shown = dialogs().messages();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[shown.size() - 2], QStringLiteral("成功保存用户资料!立即填写派工单吗？"));
    EXPECT_EQ(shown.back(), QStringLiteral("派工单窗口尚未提供，不能立即填写派工单。"));

    FakeWorkOrders orders;
    workOrderWindow() = [&orders]() -> WorkOrderHandoff* { return &orders; };
    w->CmdNew->click();
    fillRequired(QStringLiteral("李四"));
    w->dtpAZ->setDate(QDate(2026, 6, 30));
    dialogs().answer(Answer::Yes);
    pressUntilSaved();
    EXPECT_EQ(orders.started, 1);
    EXPECT_EQ(orders.serial, QStringLiteral("Y260630000008"));
}

// In use the opening balance is the months to the default end date: this month owed when opened on
// or before CalcDate (15), nothing when opened after it.
TEST_F(AccountWindowTest, InUseTheOpeningBalanceFollowsTheDefaultEndDate)
{
    const struct {
        QDate today;
        const char* cable;
        const char* end;
        Money balance;
    } cases[] = {
        {QDate(2026, 6, 15), "A0015", "2026-05-31", -Money::fen(1850)},
        {QDate(2026, 6, 16), "A0016", "2026-06-30", Money()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cable);
        Clock::setNow(QDateTime(c.today, QTime(10, 0)));
        delete w.data();
        open(true);
        w->CmdNew->click();
        fillRequired();
        w->cboBanHao->setEditText(QString::fromLatin1(c.cable));
        w->dtpAZ->setDate(c.today);
        dialogs().answer(Answer::No); // no work order now
        pressUntilSaved();
        const QVariantList key{QString::fromLatin1(c.cable)};
        EXPECT_EQ(Shared::cnn->scalar(QStringLiteral("SELECT \"终止日期\" FROM \"用户资料\" WHERE \"有线编号\" = ?"), key)
                      .toString(),
                  QString::fromLatin1(c.end));
        EXPECT_EQ(Db::readMoney(Shared::cnn->scalar(
                      QStringLiteral("SELECT \"当前余额\" FROM \"用户资料\" WHERE \"有线编号\" = ?"), key)),
                  c.balance);
    }
}

TEST_F(AccountWindowTest, FreedNumberFromTheListAndDuplicateKeepsTheEntry)
{
    Shared::cnn->execute(QStringLiteral("INSERT INTO \"delBanHao\" VALUES ('A0005')"));
    open(true);
    ASSERT_EQ(w->cboBanHao->count(), 1);
    w->CmdNew->click();
    fillRequired();
    w->cboBanHao->setEditText(QStringLiteral("A0005"));
    w->dtpAZ->setDate(QDate(2026, 11, 20));
    dialogs().answer(Answer::No);
    pressUntilSaved();
    EXPECT_EQ(w->cboBanHao->count(), 0);
    EXPECT_EQ(value("SELECT count(*) FROM \"delBanHao\"").toInt(), 0);

    // The same number again: refused, the entry and the counter stay.
    w->CmdNew->click();
    fillRequired(QStringLiteral("王五"));
    w->cboBanHao->setEditText(QStringLiteral("A0005"));
    w->dtpAZ->setDate(QDate(2026, 11, 20));
    dialogs().answer(Answer::OK);
    for (int i = 0; i < 10 && dialogs().messages().filter(QStringLiteral("重复")).isEmpty(); ++i)
        w->CmdNew->click();
    EXPECT_EQ(dialogs().messages().back(), QStringLiteral("重复的有线编号或编号!"));
    EXPECT_EQ(w->mode(), 1);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("王五"));
    EXPECT_EQ(value("SELECT \"liushuihao\" FROM \"System\"").toInt(), 8);
    EXPECT_EQ(w->txtYongHuBanhao->text(), QStringLiteral("Y261120000008"));
    w->cmdCancel_Click();

    // A freed number the list still offers but another desk has meanwhile given away: refused,
    // nothing written, and the list stops offering it.
    w->cboBanHao->addItem(QStringLiteral("A0077"));
    w->CmdNew->click();
    fillRequired(QStringLiteral("赵六"));
    for (QLineEdit* e : {w->txtDH, w->txtDW, w->txtKuanDaiBanHao, w->txtKuanDaiIP, w->txtBeiZhu})
        e->setText(QStringLiteral("1"));
    w->cboBanHao->setEditText(QStringLiteral("A0077"));
    w->dtpAZ->setDate(QDate(2026, 11, 20));
    dialogs().answer(Answer::OK);
    w->CmdNew->click();
    EXPECT_EQ(dialogs().messages().back(), kNumberTaken);
    EXPECT_EQ(w->mode(), 1);
    EXPECT_EQ(w->cboBanHao->findText(QStringLiteral("A0077")), -1);
    EXPECT_EQ(w->cboBanHao->currentText(), QStringLiteral("A0077"));
    EXPECT_EQ(value("SELECT \"liushuihao\" FROM \"System\"").toInt(), 8);
}

TEST_F(AccountWindowTest, EmptyAddressStopsEveryTime)
{
    open(true);
    w->CmdNew->click();
    fillRequired();
    w->txtAddress->clear();
    w->txtDH->setText(QStringLiteral("1"));
    w->txtDW->setText(QStringLiteral("1"));
    for (int i = 0; i < 3; ++i) {
        w->CmdNew->click();
        EXPECT_EQ(w->mode(), 1);
    }
    EXPECT_EQ(tagOf(w->txtAddress), QStringLiteral("T"));
    EXPECT_EQ(value("SELECT count(*) FROM \"用户资料\"").toInt(), 0);
    w->cmdCancel_Click();
    EXPECT_TRUE(tagOf(w->txtAddress).isEmpty());
}

TEST_F(AccountWindowTest, ListChecksReportInOrder)
{
    open(true);
    w->CmdNew->click();
    fillRequired();
    w->cboBanHao->setEditText(QStringLiteral("A1"));
    w->dtpAZ->setDate(QDate(2026, 11, 20));
    for (QLineEdit* e : {w->txtDH, w->txtDW, w->txtKuanDaiBanHao, w->txtKuanDaiIP, w->txtBeiZhu, w->txtCZF})
        e->setText(QStringLiteral("1"));
    w->cboAZRY->setCurrentIndex(-1);
    w->cboAZRY->setEditText(QStringLiteral("离职的人"));
    dialogs().answer(Answer::OK).answer(Answer::OK).answer(Answer::OK);
    w->CmdNew->click();
    EXPECT_EQ(dialogs().shown().back().text, QStringLiteral("安装人员不在资料库中"));
    EXPECT_EQ(dialogs().shown().back().icon, Icon::Exclamation);
    pick(w->cboAZRY, QStringLiteral("王师傅"));
    w->cboQiYi->setCurrentIndex(-1);
    w->cboQiYi->setEditText(QStringLiteral("旧区"));
    w->CmdNew->click();
    EXPECT_EQ(dialogs().shown().back().text, QStringLiteral("区域不在资料库中"));
    pick(w->cboQiYi, QStringLiteral("城东"));
    w->cboLX->setCurrentIndex(-1);
    w->cboLX->setEditText(QStringLiteral("旧级别"));
    w->CmdNew->click();
    EXPECT_EQ(dialogs().shown().back().text, QStringLiteral("没有登记该类型!"));
    w->cmdCancel_Click();
    EXPECT_EQ(w->mode(), 0);
}

TEST_F(AccountWindowTest, EditHoldsItsRowFindDeleteAndRights)
{
    AccountStore s(*Shared::cnn);
    for (const char* no : {"A0001", "A0002"}) {
        Account a = account(QString::fromUtf8(no));
        a.name = QStringLiteral("户") + a.cableNo;
        a.balance = Money::yuan(5);
        s.open(a, false, false, QString());
    }
    open(true);
    EXPECT_TRUE(w->FindUser(QStringLiteral("A0002")));
    EXPECT_EQ(w->dtaUser->caption(), QStringLiteral("登记用户共:2  第:2"));
    dialogs().answer(Answer::OK); // "此操作正常情况应在派工界面进行…"
    w->cmdEdit->click();
    EXPECT_EQ(dialogs().messages().back(), QStringLiteral("此操作正常情况应在派工界面进行，通过录入一张派工单完成操作。"));
    EXPECT_EQ(w->dtaUser->caption(), QStringLiteral("正在修改用户..."));
    EXPECT_FALSE(w->cekAutoCalc->isEnabled());
    // Another window asking for another account while the edit is open moves nothing.
    EXPECT_FALSE(w->FindUser(QStringLiteral("A0001")));
    w->txtDH->setText(QStringLiteral("5551234"));
    w->cmdEdit->click();
    EXPECT_EQ(value("SELECT \"电话\" FROM \"用户资料\" WHERE \"有线编号\" = 'A0002'").toString(), QStringLiteral("5551234"));
    EXPECT_TRUE(value("SELECT \"电话\" FROM \"用户资料\" WHERE \"有线编号\" = 'A0001'").isNull());

    // Find by serial: a serial that does not exist leaves the account shown, silently.
    dialogs().type(QStringLiteral("Y000000"));
    w->cmdFind2->click();
    EXPECT_EQ(w->cboBanHao->currentText(), QStringLiteral("A0002"));
    dialogs().type(QStringLiteral("'A0001"));
    dialogs().answer(Answer::OK);
    w->cmdFind->click();
    EXPECT_EQ(dialogs().messages().back(), QStringLiteral("没有找到用户，确认输入是否正确!"));

    // Delete in use with a balance: both questions; No to the second keeps it.
    dialogs().answer(Answer::Yes).answer(Answer::No);
    EXPECT_FALSE(w->DelRecordset());
    EXPECT_EQ(dialogs().messages().at(dialogs().messages().size() - 2),
              QStringLiteral("用户:'A0002',账户余额不为0!(服务未到期或欠费),真的要删除吗？"));
    EXPECT_EQ(dialogs().messages().back(), QStringLiteral("删除此用户将不可撤消操作， 确实要删除用户: 'A0002'"));
    dialogs().answer(Answer::Yes).answer(Answer::Yes);
    EXPECT_TRUE(w->DelRecordset());
    EXPECT_EQ(value("SELECT \"编号\" FROM \"delBanHao\"").toString(), QStringLiteral("A0002"));
    EXPECT_EQ(w->cboBanHao->findText(QStringLiteral("A0002")), 0);
    EXPECT_EQ(w->dtaUser->caption(), QStringLiteral("登记用户共:1  第:1"));

    // Without the right nothing happens beyond the refusal.
    Shared::cnn->execute(QStringLiteral("UPDATE \"SysUser\" SET \"修改数据\" = 0 WHERE \"Name\" = '管理员'"));
    dialogs().answer(Answer::OK);
    EXPECT_FALSE(w->DelRecordset());
    EXPECT_EQ(dialogs().messages().back(), QStringLiteral("对不起，您无'修改数据'权限!请通过管理员为您设置该权限!"));
    EXPECT_EQ(value("SELECT count(*) FROM \"用户资料\"").toInt(), 1);
}

// The work-order window hands an account over for its edit: the window shows that account,
// whatever it showed, and edits it (without the note for an edit outside a work order); an
// account not there is the work-order window's to report; an entry open here stays, and the
// window says why. A delete whose account another desk has changed since the question deletes
// nothing.
TEST_F(AccountWindowTest, AWorkOrderEditsTheAccountItNamesAndADeleteOnlyTheOneAskedAbout)
{
    AccountStore s(*Shared::cnn);
    for (const char* no : {"A0001", "A0002", "A0003"}) {
        Account a = account(QString::fromUtf8(no));
        a.balance = Money::yuan(5);
        s.open(a, false, false, QString());
    }
    open(true);
    ASSERT_EQ(w->cboBanHao->currentText(), QStringLiteral("A0001"));
    EXPECT_TRUE(w->editForWorkOrder(QStringLiteral("A0003")));
    EXPECT_TRUE(dialogs().shown().empty());
    ASSERT_EQ(w->mode(), 2);
    EXPECT_EQ(w->cboBanHao->currentText(), QStringLiteral("A0003"));
    w->txtDH->setText(QStringLiteral("5550003"));
    w->cmdEdit->click();
    EXPECT_EQ(w->mode(), 0);
    EXPECT_EQ(value("SELECT \"电话\" FROM \"用户资料\" WHERE \"有线编号\" = 'A0003'").toString(), QStringLiteral("5550003"));
    EXPECT_EQ(value("SELECT count(*) FROM \"用户资料\" WHERE \"电话\" IS NULL").toInt(), 2);

    EXPECT_FALSE(w->editForWorkOrder(QStringLiteral("A0404")));
    EXPECT_EQ(w->cboBanHao->currentText(), QStringLiteral("A0003"));

    w->CmdNew->click();
    ASSERT_EQ(w->mode(), 1);
    dialogs().answer(Answer::OK);
    EXPECT_TRUE(w->editForWorkOrder(QStringLiteral("A0001")));
    EXPECT_EQ(dialogs().messages().back(), AccountWindow::kLeaveRefused);
    EXPECT_EQ(w->mode(), 1);
    w->cmdCancel_Click();

    // Another desk charges A0002 after the window read him: the question was about another balance.
    ASSERT_TRUE(w->FindUser(QStringLiteral("A0002")));
    Shared::cnn->execute(QStringLiteral("UPDATE \"用户资料\" SET \"当前余额\" = ? WHERE \"有线编号\" = 'A0002'"),
                         {Db::bindMoney(Money::yuan(35))});
    dialogs().clearShown();
    dialogs().answer(Answer::Yes).answer(Answer::Yes).answer(Answer::OK);
    EXPECT_FALSE(w->DelRecordset());
    ASSERT_EQ(dialogs().messages().size(), 3);
    EXPECT_TRUE(dialogs().messages()[2].contains(kDeleteChanged)) << dialogs().messages()[2].toStdString();
    EXPECT_EQ(value("SELECT count(*) FROM \"用户资料\"").toInt(), 3);
    EXPECT_TRUE(value("SELECT count(*) FROM \"delBanHao\"").toInt() == 0);
}

TEST_F(AccountWindowTest, EditRunsTheRequiredChecksAndTheNumberRules)
{
    AccountStore s(*Shared::cnn);
    Account a = account(QStringLiteral("A0001"));
    s.open(a, false, false, QString());
    Shared::cnn->execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"有线编号\") VALUES ('1', 'A0001')"));
    open(false);
    w->cmdEdit->click();
    w->txtName->clear();
    w->cmdEdit->click();
    EXPECT_EQ(w->mode(), 2); // stopped at the empty name
    w->txtName->setText(QStringLiteral("张三"));
    w->cboBanHao->setEditText(QStringLiteral("A0009"));
    dialogs().answer(Answer::OK);
    w->cmdEdit->click();
    EXPECT_EQ(dialogs().messages().back(), kNumberInUse);
    EXPECT_EQ(w->mode(), 2);
    // The work order changes it.
    w->cboBanHao->setEditText(QStringLiteral("A0001"));
    w->cmdEdit->click();
    EXPECT_EQ(w->mode(), 0);
    w->EditZiLiao(true);
    w->cboBanHao->setEditText(QStringLiteral("A0009"));
    w->EditZiLiao(true);
    EXPECT_EQ(value("SELECT \"有线编号\" FROM \"用户资料\"").toString(), QStringLiteral("A0009"));
}

// The installation fee takes an amount to the fen ("元" may follow) or refuses the text, naming the
// box; the edit stores nothing until it is mended.
TEST_F(AccountWindowTest, TheInstallationFeeIsAnAmountToTheFenOrRefused)
{
    AccountStore s(*Shared::cnn);
    Account a = account(QStringLiteral("A0001"));
    a.installFee = Money::yuan(300);
    s.open(a, false, false, QString());
    open(false);
    const struct {
        const char* text;
        const char* refusal; // after "初装费"; nullptr: stored as 12.5
    } texts[] = {
        {"2x0a", "不是有效的金额，请重新输入!"}, {"2o", "不是有效的金额，请重新输入!"},
        {"xy5", "不是有效的金额，请重新输入!"},  {"1.005", "只能精确到分(小数点后最多两位)!"},
        {"-3", "不能是负数，请重新输入!"},       {"12.50", nullptr},
        {"12.5元", nullptr},
    };
    auto stored = [] { return Money::fromSql(Shared::cnn->scalar(QStringLiteral("SELECT \"初装费\" FROM \"用户资料\""))); };
    for (const auto& t : texts) {
        const Money before = stored();
        w->cmdEdit->click();
        ASSERT_EQ(w->mode(), 2) << t.text;
        w->txtCZF->setText(QString::fromUtf8(t.text));
        dialogs().clearShown();
        if (t.refusal)
            dialogs().answer(Answer::OK);
        w->cmdEdit->click();
        if (t.refusal) {
            EXPECT_EQ(dialogs().messages(), QStringList{QStringLiteral("初装费") + QString::fromUtf8(t.refusal)}) << t.text;
            EXPECT_EQ(w->mode(), 2) << t.text;
            EXPECT_EQ(stored(), before) << t.text;
            w->txtCZF->setText(QStringLiteral("300"));
            w->cmdEdit->click();
        } else {
            EXPECT_TRUE(dialogs().messages().isEmpty()) << t.text;
            EXPECT_EQ(stored(), *Money::parse("12.5")) << t.text;
        }
        EXPECT_EQ(w->mode(), 0) << t.text;
    }
}

TEST_F(AccountWindowTest, RegistrationFormValuesInOrder)
{
    open(true);
    std::vector<std::tuple<int, QVariantList, bool>> jobs;
    setAccountPrintHook([&](int layout, const QVariantList& v, bool setup) { jobs.emplace_back(layout, v, setup); });
    w->CmdNew->click();
    fillRequired();
    w->cboBanHao->setEditText(QStringLiteral("A0001"));
    w->txtKuanDaiBanHao->setText(QStringLiteral("KD1"));
    w->txtKuanDaiIP->setText(QStringLiteral("10.0.0.1"));
    w->txtDH->setText(QStringLiteral("5551234"));
    w->dtpAZ->setDate(QDate(2026, 11, 3));
    // The print buttons keep their state while adding (none here: no account yet); the handlers
    // print what the boxes hold.
    w->cmdPrintDJ_Click();
    w->cmdSetup_Click();
    ASSERT_EQ(jobs.size(), 2u);
    const auto& [layout, v, setup] = jobs[0];
    EXPECT_EQ(layout, 1);
    EXPECT_FALSE(setup);
    EXPECT_TRUE(std::get<2>(jobs[1]));
    EXPECT_EQ(v, (QVariantList{QStringLiteral("张三"), QStringLiteral("A0001"), QStringLiteral("KD1"),
                               QStringLiteral("10.0.0.1"), QStringLiteral("普通"), QDate(2026, 11, 3),
                               QStringLiteral("城东路 1 号"), QStringLiteral("300"), QStringLiteral("5551234"),
                               QDate(2026, 11, 20)}));
    w->YJprint(2);
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(std::get<0>(jobs[2]), 2);
    w->cmdCancel_Click();
}

TEST_F(AccountWindowTest, LevelPickRemembersTheLevelAndNavigationShowsThePlace)
{
    Shared::cnn->execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"初装费\", \"月租合计\") VALUES ('旧级别', 0, 0)"));
    AccountStore s(*Shared::cnn);
    for (const char* no : {"A0001", "A0002", "A0003"}) {
        Account a;
        a.cableNo = QString::fromUtf8(no);
        a.level = QStringLiteral("普通");
        s.open(a, false, false, QString());
    }
    open(true);
    EXPECT_EQ(w->dtaUser->caption(), QStringLiteral("登记用户共:3  第:1"));
    w->dtaUser->btnLast->click();
    EXPECT_EQ(w->dtaUser->caption(), QStringLiteral("登记用户共:3  第:3"));
    EXPECT_EQ(w->cboBanHao->currentText(), QStringLiteral("A0003"));
    w->dtaUser->btnPrevious->click();
    EXPECT_EQ(w->dtaUser->caption(), QStringLiteral("登记用户共:3  第:2"));

    // A level removed after the window loaded: the pick says so and changes nothing.
    Shared::cnn->execute(QStringLiteral("DELETE FROM \"收费级别\" WHERE \"级别名称\" = '旧级别'"));
    w->CmdNew->click();
    dialogs().answer(Answer::OK);
    pick(w->cboLX, QStringLiteral("旧级别"));
    EXPECT_EQ(dialogs().messages().back(), QStringLiteral("无类型 '旧级别'"));
    EXPECT_EQ(dialogs().beeps(), 1);
    EXPECT_TRUE(w->txtCZF->text().isEmpty());
    pick(w->cboLX, QStringLiteral("普通"));
    EXPECT_EQ(w->txtCZF->text(), QStringLiteral("300"));
    // The work-order window cannot turn the entry into an edit of another account.
    EXPECT_FALSE(w->FindUser(QStringLiteral("A0001")));
    dialogs().answer(Answer::OK);
    w->EditZiLiao(true);
    EXPECT_EQ(w->mode(), 1);
    w->cmdCancel_Click();
    EXPECT_EQ(w->cboBanHao->currentText(), QStringLiteral("A0002"));
    EXPECT_EQ(w->dtaUser->caption(), QStringLiteral("登记用户共:3  第:2"));
}

// Another copy holding the data file while the level is read: the clerk hears that, never that the
// level does not exist, and no account is opened on a rent read before.
TEST_F(AccountWindowTest, ALevelThatCannotBeReadIsToldAsItIsAndNoAccountIsOpenedWithoutIt)
{
    const QString held = QStringLiteral("数据文件正被其他工作站使用，请稍后再试。") + kCallDeveloper;
    open(false); // the initial entry: the opening balance is worked out from the rent
    w->CmdNew->click();
    fillRequired(); // 普通 picked: 300 and a rent of 18.5
    for (QLineEdit* e : {w->txtDH, w->txtDW, w->txtKuanDaiBanHao, w->txtKuanDaiIP, w->txtBeiZhu})
        e->setText(QStringLiteral("x"));
    w->cboBanHao->setEditText(QStringLiteral("A0001"));
    w->dtpAZ->setDate(QDate(2026, 11, 1));
    w->dtpEnd->setDate(QDate(2026, 12, 31));
    // Another desk raises the rent.
    file.openAnother()->execute(QStringLiteral("UPDATE \"收费级别\" SET \"月租合计\" = 20"));
    w->txtCZF->setText(QStringLiteral("250"));
    dialogs().clearShown();
    {
        tvtest::TableHeld hold(file.openAnother(), QStringLiteral("收费级别"), *Shared::cnn);
        dialogs().answer(Answer::OK).answer(Answer::OK);
        pick(w->cboLX, QStringLiteral("普通"));
        w->CmdNew->click(); // 确定新增
    }
    EXPECT_EQ(dialogs().messages(), (QStringList{held, held}));
    EXPECT_EQ(dialogs().beeps(), 0);
    EXPECT_EQ(w->txtCZF->text(), QStringLiteral("250"));
    EXPECT_EQ(w->mode(), 1); // the entry stays
    EXPECT_EQ(value("SELECT count(*) FROM \"用户资料\"").toInt(), 0);

    // Let go: the account opens on the rent as it is now.
    dialogs().clearShown();
    dialogs().answer(Answer::Yes);
    w->CmdNew->click();
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("系统已计算出此用户还剩下: 1 个月服务，按每月月租: 20 计算，折换成余额相当于:20")});
    EXPECT_EQ(Db::readMoney(value("SELECT \"当前余额\" FROM \"用户资料\"")), Money::yuan(20));
}

// 取消 of a new entry while another copy holds the data file: the clerk is told, the entry given
// up is not left on view as if stored, and the next entry begins afresh once the file is free.
TEST_F(AccountWindowTest, ACancelThatCannotReadTheFileAgainIsToldAndLeavesNoEntryOnView)
{
    AccountStore s(*Shared::cnn);
    Account a = account(QStringLiteral("A0001"));
    s.open(a, false, false, QString());
    open(true);
    ASSERT_EQ(w->txtName->text(), QStringLiteral("张三"));
    w->CmdNew->click();
    fillRequired(QStringLiteral("李四"));
    dialogs().clearShown();
    {
        tvtest::TableHeld hold(file.openAnother(), QStringLiteral("用户资料"), *Shared::cnn);
        dialogs().answer(Answer::OK);
        w->cmdCancel->click();
    }
    EXPECT_EQ(dialogs().messages(),
              QStringList{QStringLiteral("数据文件正被其他工作站使用，请稍后再试。") + kCallDeveloper});
    EXPECT_EQ(w->mode(), 0);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("张三"));
    EXPECT_EQ(value("SELECT count(*) FROM \"用户资料\"").toInt(), 1);
    // The next 新增 starts an empty entry.
    dialogs().clearShown();
    w->CmdNew->click();
    EXPECT_EQ(w->mode(), 1);
    EXPECT_EQ(w->txtName->text(), QString());
    EXPECT_TRUE(dialogs().shown().empty()) << dialogs().messages().join(u'|').toStdString();
}

// The data file was held while the window loaded, so its lists hold nothing: a new account's level
// (and region and installer) is checked against the table read at the save, and a failure then is
// told as itself, never as "没有登记该类型!"; nothing is stored until the lists can be read.
TEST_F(AccountWindowTest, ListsNotReadAtLoadAreReadAtTheSaveAndTheirFailureIsToldAsItself)
{
    // Answers every box OK and keeps its text (how many steps fail while the file is held is the
    // load's business).
    struct EveryBox : ScriptedDialogs {
        EveryBox() { Dialogs::install(this); }
        ~EveryBox() override { Dialogs::install(&dialogs()); }
        Answer message(const MessageRequest& r) override
        {
            texts << r.text;
            return Answer::OK;
        }
        QStringList texts;
    };
    const QString held = QStringLiteral("数据文件正被其他工作站使用，请稍后再试。") + kCallDeveloper;
    auto holding = [this] {
        return std::make_unique<tvtest::TableHeld>(file.openAnother(), QStringLiteral("收费级别"), *Shared::cnn);
    };
    DesktopShared::bStar = true;
    {
        auto hold = holding();
        EveryBox boxes;
        w = new fNewUser(*Shared::cnn);
    }
    ASSERT_EQ(w->cboLX->count(), 0); // no level was read
    w->CmdNew->click();
    ASSERT_EQ(w->mode(), 1);
    w->txtName->setText(QStringLiteral("张三"));
    w->cboQiYi->setEditText(QStringLiteral("城东"));
    w->txtAddress->setText(QStringLiteral("城东路 1 号"));
    w->cboLX->setEditText(QStringLiteral("普通"));
    w->cboAZRY->setEditText(QStringLiteral("王师傅"));
    for (QLineEdit* e : {w->txtDH, w->txtDW, w->txtKuanDaiBanHao, w->txtKuanDaiIP, w->txtBeiZhu})
        e->setText(QStringLiteral("x"));
    w->cboBanHao->setEditText(QStringLiteral("A0001"));
    w->dtpAZ->setDate(QDate(2026, 11, 1));
    w->dtpEnd->setDate(QDate(2026, 12, 31));
    w->txtCZF->setText(QStringLiteral("250"));
    QStringList atSave;
    {
        auto hold = holding();
        EveryBox boxes;
        for (int i = 0; i < 20 && boxes.texts.isEmpty(); ++i)
            w->CmdNew->click();
        atSave = boxes.texts;
    }
    EXPECT_EQ(atSave, QStringList{held});
    EXPECT_EQ(w->mode(), 1); // the entry stays
    EXPECT_EQ(value("SELECT count(*) FROM \"用户资料\"").toInt(), 0);

    // Let go: the lists are read and the account is opened at its level.
    {
        EveryBox boxes;
        for (int i = 0; i < 20 && w->mode() == 1; ++i)
            w->CmdNew->click();
    }
    EXPECT_EQ(w->mode(), 0);
    EXPECT_EQ(w->cboLX->count(), 1);
    EXPECT_EQ(value("SELECT \"收费级别\" FROM \"用户资料\"").toString(), QStringLiteral("普通"));
}

// What a payment and a billing run store is never written back by an edit of the account.
TEST_F(AccountWindowTest, AnEditAfterAPaymentKeepsThePaymentsEndDateAndBalance)
{
    AccountStore s(*Shared::cnn);
    Account a = account(QStringLiteral("A0001"));
    a.installed = QDate(2026, 1, 5);
    a.end = QDate(2026, 10, 31);
    a.balance = -Money::fen(1850);
    s.open(a, false, false, QString());
    open(true);
    ASSERT_EQ(w->cboBanHao->currentText(), QStringLiteral("A0001"));
    auto pay = [] {
        // Another window (or desk) takes three months: the paid-up date and the balance move.
        Shared::cnn->execute(QStringLiteral("UPDATE \"用户资料\" SET \"终止日期\" = '2027-01-31', "
                                            "\"当前余额\" = 37, \"滞纳金\" = 0 WHERE \"有线编号\" = 'A0001'"));
    };
    auto stored = [this](const char* column) {
        return value(QStringLiteral("SELECT \"%1\" FROM \"用户资料\"").arg(QString::fromUtf8(column)).toUtf8().constData());
    };

    // Paid after the window read its rows, before the edit began: the edit starts from the file.
    pay();
    dialogs().answer(Answer::OK);
    w->cmdEdit->click();
    EXPECT_EQ(w->dtpEnd->date(), QDate(2027, 1, 31));
    w->txtDH->setText(QStringLiteral("5551234"));
    w->cmdEdit->click();
    EXPECT_EQ(w->mode(), 0);
    EXPECT_EQ(stored("电话").toString(), QStringLiteral("5551234"));
    EXPECT_EQ(stored("终止日期").toString(), QStringLiteral("2027-01-31"));
    EXPECT_EQ(Db::readMoney(stored("当前余额")), Money::yuan(37));
    EXPECT_EQ(stored("安装日期").toString(), QStringLiteral("2026-01-05"));

    // Paid while the edit is open: refused, nothing written, the account shown as it now is.
    dialogs().answer(Answer::OK);
    w->cmdEdit->click();
    w->txtDH->setText(QStringLiteral("999"));
    Shared::cnn->execute(QStringLiteral("UPDATE \"用户资料\" SET \"终止日期\" = '2027-04-30', "
                                        "\"当前余额\" = 97 WHERE \"有线编号\" = 'A0001'"));
    dialogs().answer(Answer::OK);
    w->cmdEdit->click();
    EXPECT_EQ(dialogs().messages().back(), kAccountChanged);
    EXPECT_EQ(w->mode(), 0);
    EXPECT_EQ(stored("电话").toString(), QStringLiteral("5551234"));
    EXPECT_EQ(stored("终止日期").toString(), QStringLiteral("2027-04-30"));
    EXPECT_EQ(Db::readMoney(stored("当前余额")), Money::yuan(97));
    EXPECT_EQ(w->dtpEnd->date(), QDate(2027, 4, 30));
    EXPECT_EQ(w->txtDH->text(), QStringLiteral("5551234"));

    // The number given to another account while the edit is open: refused the same way.
    dialogs().answer(Answer::OK);
    w->cmdEdit->click();
    w->txtDH->setText(QStringLiteral("888"));
    Shared::cnn->execute(QStringLiteral("UPDATE \"用户资料\" SET \"用户流水号\" = 'Y999999' WHERE \"有线编号\" = 'A0001'"));
    dialogs().answer(Answer::OK);
    w->cmdEdit->click();
    EXPECT_EQ(dialogs().messages().back(), kAccountReplaced.arg(QStringLiteral("A0001")));
    EXPECT_EQ(stored("电话").toString(), QStringLiteral("5551234"));
    EXPECT_EQ(w->mode(), 0);
}

// Finding an account and starting an edit read that one account as the file holds it now (by
// its serial for an edit, so a number given to it meanwhile is followed), not every account again.
TEST_F(AccountWindowTest, AFindAndAnEditReadTheOneAccountAsStoredNow)
{
    AccountStore s(*Shared::cnn);
    auto add = [&](const char* cableNo, const char* phone) {
        Account a = account(QString::fromUtf8(cableNo));
        a.phone = QString::fromUtf8(phone);
        a.installed = QDate(2026, 1, 5);
        a.end = QDate(2026, 10, 31);
        s.open(a, false, false, QString());
    };
    add("A0001", "111");
    add("A0002", "222");
    open(true);
    ASSERT_EQ(w->dtaUser->caption(), QStringLiteral("登记用户共:2  第:1"));
    // Another desk: a new account, a new phone for A0002, and another number for A0001.
    add("A0003", "333");
    Shared::cnn->execute(QStringLiteral("UPDATE \"用户资料\" SET \"电话\" = '2220' WHERE \"有线编号\" = 'A0002'"));
    Shared::cnn->execute(QStringLiteral("UPDATE \"用户资料\" SET \"有线编号\" = 'A0009' WHERE \"有线编号\" = 'A0001'"));

    EXPECT_TRUE(w->FindUser(QStringLiteral("A0002")));
    EXPECT_EQ(w->txtDH->text(), QStringLiteral("2220"));
    EXPECT_EQ(w->dtaUser->caption(), QStringLiteral("登记用户共:2  第:2")) << "the other accounts are not read again";

    w->dtaUser->btnFirst->click();
    ASSERT_EQ(w->cboBanHao->currentText(), QStringLiteral("A0001")) << "as read when the window loaded";
    dialogs().answer(Answer::OK);
    w->cmdEdit->click();
    ASSERT_EQ(w->mode(), 2);
    EXPECT_EQ(w->cboBanHao->currentText(), QStringLiteral("A0009"));
    w->txtName->setText(QStringLiteral("张四"));
    w->cmdEdit->click();
    EXPECT_EQ(w->mode(), 0);
    EXPECT_EQ(value("SELECT \"名称\" FROM \"用户资料\" WHERE \"有线编号\" = 'A0009'").toString(), QStringLiteral("张四"));
    EXPECT_EQ(value("SELECT count(*) FROM \"用户资料\"").toInt(), 3);
    EXPECT_FALSE(w->FindUser(QStringLiteral("A0001")));
    EXPECT_EQ(w->cboBanHao->currentText(), QStringLiteral("A0009")) << "the account shown stays";
}
