// A new office's first account, from the account window to the receipt: its opening fees are
// collected through the account window's hand-off, or after the work order it asks for, and what
// is stored is what the receipt prints.

#include "Clock.h"
#include "Db.h"
#include "FeeContext.h"
#include "FeeStore.h"
#include "Handoffs.h"
#include "OpeningFees.h"
#include "RecordSet.h"
#include "Settings.h"
#include "SubscriberEnv.h"
#include "SubscriberStore.h"
#include "TestDb.h"
#include "WorkOrderContext.h"
#include "WorkOrdersModule.h"
#include "fMain.h"
#include "fNewUser.h"
#include "fPaiGongDan.h"
#include "fPay.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace tv;
using namespace tv::kalmor;

namespace {

class OpeningChargeTest : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Clock::setNow(QDateTime(QDate(2026, 3, 10), QTime(9, 0)));
        Settings::save(kAppName, QStringLiteral("System"), QStringLiteral("CalcDate"), QStringLiteral("25"));
        Settings::save(kAppName, QStringLiteral("System"), QStringLiteral("UseDate"), QStringLiteral("0"));
        Settings::remove(kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart"));
        Settings::saveBool(kAppName, QStringLiteral("System"), QStringLiteral("ReReadMony"), false);
        db().execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = 41"));
        db().execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?)"), {QStringLiteral("城区")});
        db().execute(QStringLiteral("INSERT INTO \"安装人员\" (\"Name\") VALUES (?)"), {QStringLiteral("王师傅")});
        db().execute(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机初装费\", \"分机初装费\", \"主机维护费\", "
                                    "\"分机维护费\", \"主机材料费\", \"分机材料费\") VALUES (?, 300, 100, 15, 5, 50, 20)"),
                     {QStringLiteral("普通")});

        users = std::make_unique<RecordSet>(RecordSet::openPaged(db(), kUsersTable));
        areas = std::make_unique<RecordSet>(RecordSet::openTable(db(), kAreaTable));
        system = std::make_unique<RecordSet>(RecordSet::openTable(db(), QStringLiteral("System")));
        SubscriberEnv& e = subscriberEnv();
        e.cnn = &db();
        e.rsUsers = users.get();
        e.rsAreas = areas.get();
        e.rsSystem = system.get();
        e.checkRight = [](const QString&) { return true; };

        main = std::make_unique<fMain>();
        kalmor::registerWorkOrders(*main);
        kalmor::WorkOrderContext& w = kalmor::orderContext();
        w.db = [this] { return &db(); };
        w.operatorName = [] { return QStringLiteral("收费员甲"); };
        w.checkRight = [](const QString&) { return true; };
        w.writeLog = [](const QString&, bool) {};
        w.printOrder = [](const QVariantList&, bool) {};
        w.showInMain = [](QWidget* window) { window->show(); };

        kalmor::FeeContext& c = kalmor::context();
        c = kalmor::FeeContext{};
        c.db = [this] { return &db(); };
        c.operatorName = [] { return QStringLiteral("收费员甲"); };
        c.checkRight = [](const QString&) { return true; };
        c.printReceipt = [this](const QVariantList& v, bool) { printed = v; };
        kalmor::registerOpeningFees();
    }

    void TearDown() override
    {
        if (fNewUser* w = fNewUser::instance(false)) {
            if (w->editing())
                w->cmdCancel_Click();
            delete w;
        }
        kalmor::fPaiGongDan::destroyInstance();
        kalmor::fPay::destroyInstance();
        kalmor::context() = kalmor::FeeContext{};
        setPaymentHandoff({});
        setWorkOrderHandoff({});
        kalmor::orderContext() = kalmor::WorkOrderContext{};
        main.reset();
        subscriberEnv() = SubscriberEnv();
        users.reset();
        areas.reset();
        system.reset();
        tvtest::DbTest::TearDown();
    }

    // A new account of one main and one extension set, installed today, confirmed up to the
    // question after the save, which is answered `answer`.
    fNewUser* openAccount(Answer answer)
    {
        fNewUser* w = enterAccount(QStringLiteral("张三"), QStringLiteral("新街1号"), answer);
        EXPECT_EQ(w->lblSUM->text(), QStringLiteral("670")); // 300 + 100 + 50 + 20 + 10 x 15 + 10 x 5
        return w;
    }
    // The account `name` at `address` typed in full and confirmed until it is saved.
    fNewUser* enterAccount(const QString& name, const QString& address, Answer answer)
    {
        users->requery();
        fNewUser* w = fNewUser::instance();
        w->show();
        QApplication::setActiveWindow(w);
        w->cmdNew->click();
        w->txtName->setText(name);
        w->cboQiYi->setCurrentIndex(w->cboQiYi->findText(QStringLiteral("城区")));
        w->txtAddress->setText(address);
        w->cboAZRY->setCurrentIndex(w->cboAZRY->findText(QStringLiteral("王师傅")));
        const int i = w->cboLX->findText(QStringLiteral("普通"));
        w->cboLX->setCurrentIndex(i);
        emit w->cboLX->activated(i);
        w->txtZhuJi->setText(QStringLiteral("1"));
        w->txtFenJi->setText(QStringLiteral("1"));
        w->CalcFeiYong();
        tvtest::dialogs().answer(answer);
        for (int n = 0; n < 20 && w->editing(); ++n)
            w->cmdNew->click();
        EXPECT_FALSE(w->editing());
        return w;
    }

    // Presses 收费 with every prompt passed, the money handed over, and the receipt printed.
    void charge(kalmor::fPay* pay)
    {
        pay->cboLei->setProperty("Tag", "T");
        pay->txtJiaoLai->setText(QStringLiteral("700"));
        pay->txtJiaoLai->setProperty("Tag", "T");
        tvtest::dialogs().answer(Answer::Yes); // print the receipt
        pay->cmdPay->click();
    }

    // The stored charge and the printed receipt agree, to the fen, on the opening of 000041.
    void expectOpeningStoredAndPrinted()
    {
        const QList<kalmor::ChargeRow> h = kalmor::FeeStore(db()).history(QStringLiteral("000041"));
        ASSERT_EQ(h.size(), 1);
        const kalmor::ChargeRow& row = h.first();
        EXPECT_EQ(row.period, QStringLiteral("2026.03-2026.12"));
        EXPECT_EQ(row.mainFee.toExactString(), QStringLiteral("150.0000"));
        EXPECT_EQ(row.extFee.toExactString(), QStringLiteral("50.0000"));
        EXPECT_EQ(row.lateFee.toExactString(), QStringLiteral("0.0000"));
        EXPECT_EQ(row.total.toExactString(), QStringLiteral("670.0000"));
        EXPECT_EQ(row.remark, QStringLiteral("合计含开户费用470元"));
        EXPECT_EQ(row.collector, QStringLiteral("收费员甲"));
        // The account keeps the end date it was opened with: those months are what was paid.
        EXPECT_EQ(Db::readDate(db().scalar(QStringLiteral("SELECT \"终止日期\" FROM \"用户资料\" WHERE \"户号\" = ?"),
                                           {QStringLiteral("000041")})),
                  QDate(2026, 12, 31));

        ASSERT_EQ(printed.size(), 20);
        EXPECT_EQ(printed[1].toString(), QStringLiteral("NO.") + row.receiptNo);
        EXPECT_EQ(printed[5].toString(), QStringLiteral("000041"));
        EXPECT_EQ(printed[8].toString(), QStringLiteral("陆佰柒拾元整"));
        EXPECT_EQ(printed[9].toString(), row.total.toString());
        QStringList pairs;
        for (int i = 12; i < printed.size(); ++i)
            pairs << printed[i].toString();
        EXPECT_EQ(pairs, (QStringList{QStringLiteral("有线电视维护费(2026.03 - 2026.12)"), row.mainFee.toString(),
                                      QStringLiteral("分机维护费"), row.extFee.toString(), QStringLiteral("主分机初装费"),
                                      QStringLiteral("400.00"), QStringLiteral("主分机材料费"), QStringLiteral("70.00")}));
        // The printed items add up to the stored total.
        Money items;
        for (int i = 13; i < printed.size(); i += 2)
            items += *Money::parse(printed[i].toString());
        EXPECT_EQ(items, row.total);
    }

    std::unique_ptr<RecordSet> users, areas, system;
    std::unique_ptr<fMain> main;
    QVariantList printed;
};

} // namespace

TEST_P(OpeningChargeTest, OpeningFeesAreCollectedThroughTheHandOffOnce)
{
    openAccount(Answer::No); // Enter: on to the opening fees
    kalmor::fPay* pay = kalmor::fPay::instance();
    ASSERT_TRUE(pay->bIsFind);
    EXPECT_TRUE(pay->opening());
    EXPECT_EQ(pay->txtHuHao->text(), QStringLiteral("000041"));
    EXPECT_EQ(pay->cboLei->currentText(), QStringLiteral("开户费用"));
    EXPECT_EQ(pay->lblYeWufei->text(), QStringLiteral("470"));
    EXPECT_EQ(pay->dtpStart->date(), QDate(2026, 3, 10));
    EXPECT_EQ(pay->DtpEnd->date(), QDate(2026, 12, 31));
    EXPECT_EQ(pay->txtMonth->text(), QStringLiteral("10"));
    EXPECT_EQ(pay->lblYingJiao->text(), QStringLiteral("670"));

    tvtest::dialogs().clearShown();
    charge(pay);
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("收费记录已被系统保存!打印收费记录吗?")});
    expectOpeningStoredAndPrinted();

    // The hand-off once more: the account has its charge now, so the same months are refused.
    fNewUser::instance()->cmdFeiYong->click();
    ASSERT_TRUE(pay->opening());
    ASSERT_TRUE(pay->bIsFind);
    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::OK);
    pay->cboLei->setProperty("Tag", "T");
    pay->txtJiaoLai->setText(QStringLiteral("700"));
    pay->txtJiaoLai->setProperty("Tag", "T");
    pay->cmdPay->click();
    EXPECT_EQ(tvtest::dialogs().messages(),
              QStringList{QStringLiteral("新的终止日期早于用户原来的终止日期(2026-12-31)，不能收费!")});
    EXPECT_EQ(kalmor::FeeStore(db()).history(QStringLiteral("000041")).size(), 1);
}

TEST_P(OpeningChargeTest, OpeningFeesAreCollectedAfterTheWorkOrder)
{
    openAccount(Answer::Yes); // a work order first
    kalmor::fPaiGongDan* w = kalmor::fPaiGongDan::instance();
    ASSERT_TRUE(w->bEditing);
    EXPECT_EQ(w->txtLiuShuiHao->text(), QStringLiteral("000041"));
    EXPECT_EQ(w->cboLeiXing->currentText(), QStringLiteral("开户"));
    // The clerk confirms the order (the subscriber is looked up, then each check stops once);
    // it is printed or not, and the payment window takes over.
    tvtest::dialogs().answer(Answer::No);
    for (int n = 0; n < 20 && w->bEditing; ++n)
        w->CmdNew_Click();
    ASSERT_FALSE(w->bEditing);

    kalmor::fPay* pay = kalmor::fPay::instance();
    ASSERT_TRUE(pay->bIsFind);
    EXPECT_TRUE(pay->opening());
    EXPECT_EQ(pay->cboLei->currentText(), QStringLiteral("开户费用"));
    EXPECT_EQ(pay->lblYeWufei->text(), QStringLiteral("470"));
    EXPECT_EQ(pay->dtpStart->date(), QDate(2026, 3, 10));
    EXPECT_EQ(pay->DtpEnd->date(), QDate(2026, 12, 31));
    EXPECT_EQ(pay->lblYingJiao->text(), QStringLiteral("670"));
    charge(pay);
    expectOpeningStoredAndPrinted();

    // Charged, the account takes the opening route no more: a later opening order is charged as
    // any business is, from his end date on.
    kalmor::ChargeHandoff again;
    again.huHao = QStringLiteral("000041");
    again.type = QStringLiteral("开户");
    again.oldSets = 1;
    tvtest::dialogs().answer(Answer::OK); // 开户费 is no charge type of this office
    kalmor::orderContext().collectCharge(again);
    EXPECT_FALSE(pay->opening());
    EXPECT_EQ(pay->dtpStart->date(), QDate(2027, 1, 1));
}

TEST_P(OpeningChargeTest, InstalledAfterTheCutOffOfItsLastMonthItPaysTheOpeningFeesAlone)
{
    // 28 December, after the 25th: no month of this year is owed, the end stays 31 December.
    Clock::setNow(QDateTime(QDate(2026, 12, 28), QTime(9, 0)));
    fNewUser* w = enterAccount(QStringLiteral("李四"), QStringLiteral("新街2号"), Answer::No);
    ASSERT_FALSE(w->editing());
    EXPECT_EQ(w->lblSUM->text(), QStringLiteral("470"));

    kalmor::fPay* pay = kalmor::fPay::instance();
    ASSERT_TRUE(pay->opening());
    EXPECT_EQ(pay->txtMonth->text(), QStringLiteral("0"));
    EXPECT_EQ(pay->lblYingJiao->text(), QStringLiteral("470"));
    tvtest::dialogs().clearShown();
    charge(pay);
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("收费记录已被系统保存!打印收费记录吗?")});
    const QList<kalmor::ChargeRow> h = kalmor::FeeStore(db()).history(QStringLiteral("000041"));
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].total.toExactString(), QStringLiteral("470.0000"));
    EXPECT_TRUE(h[0].mainFee.isZero());
    ASSERT_EQ(printed.size(), 16);
    EXPECT_EQ(printed[9].toString(), QStringLiteral("470.00"));
    EXPECT_EQ(printed[12].toString(), QStringLiteral("主分机初装费"));
    EXPECT_EQ(printed[14].toString(), QStringLiteral("主分机材料费"));

    // No month at all is refused for any other charge.
    w->cmdFeiYong->click();
    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::OK);
    pay->cboLei->setProperty("Tag", "T");
    pay->txtJiaoLai->setText(QStringLiteral("470"));
    pay->txtJiaoLai->setProperty("Tag", "T");
    pay->cmdPay->click();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("缴费月数必须大于0，请重新选择缴费起止日期!")});
    EXPECT_EQ(kalmor::FeeStore(db()).history(QStringLiteral("000041")).size(), 1);
}

TV_INSTANTIATE_DB_TEST(OpeningChargeTest);
