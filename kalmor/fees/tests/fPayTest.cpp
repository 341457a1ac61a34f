#include "FeeFixture.h"

#include "Settings.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tv;
using namespace tv::fees;
using namespace feetest;

namespace {

class fPayTest : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        if (IsSkipped())
            return;
        seedCounter(db());
        Clock::setNow(QDateTime(QDate(2004, 1, 5), QTime(9, 0)));
        Settings::remove(kAppName, "System", "PayNumStart");
        Settings::saveBool(kAppName, "System", "ReReadMony", true);
        FeeContext& c = context();
        c = FeeContext{};
        c.db = [this] { return &db(); };
        c.operatorName = [] { return QStringLiteral("收费员甲"); };
        c.checkRight = [this](const QString& r) {
            rightsAsked << r;
            return !refused.contains(r);
        };
        c.printReceipt = [this](const QVariantList& v, bool preview) {
            printed = v;
            previewed = preview;
        };
        pay = std::make_unique<fPay>();
        pay->show();
    }
    void TearDown() override
    {
        pay.reset();
        context() = FeeContext{};
        tvtest::DbTest::TearDown();
    }

    void enter(QWidget* w) { QTest::keyClick(w, Qt::Key_Return); }
    void find(const QString& huHao)
    {
        pay->txtHuHao->setFocus();
        pay->txtHuHao->setText(huHao);
        enter(pay->txtHuHao);
    }

    std::unique_ptr<fPay> pay;
    QStringList rightsAsked, refused;
    QVariantList printed;
    bool previewed = false;
};

TEST_P(fPayTest, ClerkChargesAndPrintsTheReceipt)
{
    find("000101");
    ASSERT_TRUE(pay->bIsFind);
    EXPECT_EQ(pay->txtName->text(), QStringLiteral("张三"));
    EXPECT_EQ(pay->dtpStart->date(), QDate(2004, 1, 1));
    EXPECT_EQ(pay->DtpEnd->date(), QDate(2004, 12, 31));
    EXPECT_EQ(pay->txtMonth->text(), QStringLiteral("12"));
    EXPECT_EQ(pay->txtZhuJiFei->text(), QStringLiteral("186"));
    EXPECT_EQ(pay->txtFenJiFei->text(), QStringLiteral("295.2"));
    EXPECT_EQ(pay->lblYingJiao->text(), QStringLiteral("486.2"));
    EXPECT_EQ(pay->lblPayNum->text(), QStringLiteral("2004010500002"));

    enter(pay->cmdPay); // first the charge type is shown
    EXPECT_TRUE(pay->cboLei->hasFocus() || pay->cboLei->property("Tag").toString() == "T");
    enter(pay->cboLei); // then the amount due is offered as tendered
    EXPECT_EQ(pay->txtJiaoLai->text(), QStringLiteral("486.2"));
    pay->txtJiaoLai->clear();
    QTest::keyClicks(pay->txtJiaoLai, "5x00");
    EXPECT_EQ(pay->txtJiaoLai->text(), QStringLiteral("500"));
    EXPECT_EQ(pay->lblZhaoShu->text(), QStringLiteral("13.80"));

    tvtest::dialogs().answer(Answer::Yes).answer(Answer::Yes);
    enter(pay->txtJiaoLai);
    QStringList shown = tvtest::dialogs().messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("请确认您输入的收费金额:\n500 应交金额：486.2"));
    EXPECT_EQ(shown[1], QStringLiteral("收费记录已被系统保存!打印收费记录吗?"));
    EXPECT_TRUE(rightsAsked.contains("收费管理"));

    EXPECT_EQ(chargeCount(db(), "000101"), 1);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2004, 12, 31));
    EXPECT_TRUE(lateOf(db(), "000101").isZero());
    EXPECT_EQ(Settings::get(kAppName, "System", "PayNumStart"), QStringLiteral("3"));
    EXPECT_FALSE(pay->bIsFind);
    EXPECT_FALSE(pay->cmdPay->isEnabled());

    ASSERT_GE(printed.size(), 12);
    EXPECT_FALSE(previewed);
    EXPECT_EQ(printed[1].toString(), QStringLiteral("NO.2004010500002"));
    EXPECT_EQ(printed[8].toString(), QStringLiteral("肆佰捌拾陆元贰角整"));
    EXPECT_EQ(printed[9].toString(), QStringLiteral("486.20"));
    EXPECT_EQ(printed[11].toString(), QStringLiteral("收费员甲"));
}

TEST_P(fPayTest, NovemberEndWithTwelveLeftChargesThirteenMonths)
{
    Clock::setNow(QDateTime(QDate(2003, 11, 2), QTime(9, 0)));
    db().execute("UPDATE \"用户资料\" SET \"终止日期\" = ? WHERE \"户号\" = ?", {db().bindDate({2003, 11, 30}), "000102"});
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    find("000102");
    EXPECT_EQ(pay->txtMonth->text(), QStringLiteral("13"));
    pay->txtMonth->setText("12"); // whatever lands in the box, the pickers decide
    EXPECT_EQ(pay->txtMonth->text(), QStringLiteral("13"));
    pay->cboLei->setProperty("Tag", "T");
    pay->txtJiaoLai->setText("300");
    pay->txtJiaoLai->setProperty("Tag", "T");
    tvtest::dialogs().answer(Answer::No);
    pay->cmdPay->click();
    QList<ChargeRow> h = FeeStore(db()).history("000102");
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].period, QStringLiteral("2003.12-2004.12"));
    EXPECT_EQ(h[0].mainFee, *Money::parse("201.5")); // 13 x 15.5
    EXPECT_EQ(h[0].total, *Money::parse("201.5"));
}

TEST_P(fPayTest, RefusedChargesStoreNothing)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    auto prepared = [&] {
        pay->ClearText();
        find("000101");
        pay->cboLei->setProperty("Tag", "T");
        pay->txtJiaoLai->setText("100");
        pay->txtJiaoLai->setProperty("Tag", "T");
    };
    tvtest::dialogs().answer(Answer::OK).answer(Answer::OK);
    // The end month before the start month: no months.
    prepared();
    pay->DtpEnd->setDate({2003, 12, 31});
    EXPECT_EQ(pay->txtMonth->text(), QStringLiteral("0"));
    pay->cmdPay->click();
    // A new end before the current end.
    prepared();
    pay->dtpStart->setDate({2003, 11, 1});
    pay->DtpEnd->setDate({2003, 11, 30});
    pay->cmdPay->click();
    // Without the right.
    prepared();
    refused << "收费管理";
    pay->cmdPay->click();
    QStringList shown = tvtest::dialogs().messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("缴费月数必须大于0")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("新的终止日期早于用户原来的终止日期")));
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 15));
}

TEST_P(fPayTest, AnotherWorkstationMovedTheEndDate)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    find("000101");
    pay->cboLei->setProperty("Tag", "T");
    pay->txtJiaoLai->setText("100");
    pay->txtJiaoLai->setProperty("Tag", "T");
    db().execute("UPDATE \"用户资料\" SET \"终止日期\" = ? WHERE \"户号\" = ?", {db().bindDate({2004, 3, 31}), "000101"});
    tvtest::dialogs().answer(Answer::OK);
    pay->cmdPay->click();
    EXPECT_EQ(tvtest::dialogs().messages().value(0), QStringLiteral("已有另外的用户更改了'000101'的终止日期! "));
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    // He is shown again with the span from the new end date.
    EXPECT_EQ(pay->dtpStart->date(), QDate(2004, 4, 1));
}

TEST_P(fPayTest, LoadingClearsWhatWasTypedForTheOneBefore)
{
    find("000101");
    pay->txtYouHui->setText("10");
    EXPECT_EQ(pay->lblYingJiao->text(), QStringLiteral("476.2"));
    pay->txtJiaoLai->setText("500");
    pay->bIsFind = false;
    find("000102");
    EXPECT_TRUE(pay->txtYouHui->text().isEmpty());
    EXPECT_TRUE(pay->txtJiaoLai->text().isEmpty());
    EXPECT_TRUE(pay->lblZhaoShu->text().isEmpty());
    // 2003.04 to 2004.12 for 000102: 21 months at 15.5.
    EXPECT_EQ(pay->txtMonth->text(), QStringLiteral("21"));
    EXPECT_EQ(pay->lblYingJiao->text(), QStringLiteral("325.5"));
    // A charge type adds its fee and empties the tendered amount.
    pay->txtJiaoLai->setText("400");
    pay->cboLei->setCurrentText(QStringLiteral("迁移费"));
    EXPECT_EQ(pay->lblYeWufei->text(), QStringLiteral("30"));
    EXPECT_EQ(pay->lblYingJiao->text(), QStringLiteral("355.5"));
    EXPECT_TRUE(pay->txtJiaoLai->text().isEmpty());
}

TEST_P(fPayTest, UndoOfTheNewestCharge)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    find("000101");
    pay->cboLei->setProperty("Tag", "T");
    pay->txtJiaoLai->setText("500");
    pay->txtJiaoLai->setProperty("Tag", "T");
    tvtest::dialogs().answer(Answer::No);
    pay->cmdPay->click();
    ASSERT_EQ(chargeCount(db(), "000101"), 1);

    pay->bIsFind = false;
    find("000101");
    EXPECT_EQ(pay->Lvw->topLevelItemCount(), 1);
    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK);
    pay->cmdDelete->click();
    QStringList shown = tvtest::dialogs().messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("是否删除当前用户最近的收费记录? 提示：删除最近的收费记录后，此用户的期限至2003-12-31"));
    EXPECT_EQ(shown[1], QStringLiteral("成功删除上一次收费!"));
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 31));
    EXPECT_EQ(lateOf(db(), "000101"), Money::yuan(5));
    EXPECT_EQ(pay->Lvw->topLevelItemCount(), 0);
    EXPECT_FALSE(pay->cmdDelete->isEnabled());
    // A subscriber without charges: the button is there, the undo says it cannot.
    pay->ClearText();
    find("000102");
    ASSERT_TRUE(pay->cmdDelete->isEnabled());
    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::OK);
    pay->cmdDelete->click();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("无法删除记录！")});
}

TEST_P(fPayTest, SearchShowsTheListAndLoadsThePick)
{
    // Many hits (one is enough too) go to the list; a click loads, OK returns the choice.
    QTimer::singleShot(0, [this] {
        fPayFind* f = pay->payFind();
        ASSERT_EQ(f->lst->topLevelItemCount(), 2);
        EXPECT_EQ(f->lblCount->text(), QStringLiteral("共找到 2 位用户。"));
        QTreeWidgetItem* second = f->lst->topLevelItem(1);
        f->lst->setCurrentItem(second);
        f->lst_ItemClick(second);
        EXPECT_EQ(f->lblCount->text(), QStringLiteral("共找到 2位用户。"));
        EXPECT_EQ(pay->txtName->text(), QStringLiteral("王五"));
        f->OKButton->click();
    });
    pay->txtDiZhi->setFocus();
    pay->txtDiZhi->setText(QStringLiteral("东街"));
    pay->txtHuHao->setText(QString());
    enter(pay->txtDiZhi);
    EXPECT_TRUE(pay->bIsFind);
    EXPECT_EQ(pay->txtHuHao->text(), QStringLiteral("001010"));
    // Years in arrears: June 2000 to the end of this year.
    EXPECT_EQ(pay->dtpStart->date(), QDate(2000, 6, 1));
    EXPECT_EQ(pay->DtpEnd->date(), QDate(2004, 12, 31));
    EXPECT_EQ(pay->txtMonth->text(), QStringLiteral("55"));
    EXPECT_EQ(pay->lblYingJiao->text(), QStringLiteral("1650"));
}

TEST_P(fPayTest, EnterWithNothingTypedOnlyMarksTheFirstField)
{
    pay->txtHuHao->setFocus();
    enter(pay->txtHuHao);
    EXPECT_EQ(pay->txtHuHao->property("Tag").toString(), QStringLiteral("T"));
    EXPECT_FALSE(pay->bIsFind);
    // A subscriber without a type is shown with the warning and cannot be charged.
    tvtest::dialogs().answer(Answer::OK);
    find("000109");
    EXPECT_EQ(tvtest::dialogs().messages().value(0),
              QStringLiteral("找不到该用户的用户类型: ，无法计算费用！请设定此类型收费标准！"));
    EXPECT_FALSE(pay->cmdPay->isEnabled());
    // Esc clears the window.
    QTest::keyClick(pay->txtName, Qt::Key_Escape);
    EXPECT_TRUE(pay->txtName->text().isEmpty());
}

TV_INSTANTIATE_DB_TEST(fPayTest);

} // namespace
