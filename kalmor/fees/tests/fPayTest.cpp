#include "FeeFixture.h"

#include "AppError.h"
#include "Settings.h"
#include "TypedAmountCases.h"
#include "Underneath.h"
#include "UnwritableSettings.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tv;
using namespace tv::kalmor;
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
        c.writeLog = [this](const QString& action, bool done) {
            logged << action + (done ? QStringLiteral(" (done)") : QString());
            return true;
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

    // Loads a subscriber with every prompt passed, ready for a press of 收费.
    void readyToCharge(const QString& huHao, const QString& tendered = QStringLiteral("500"))
    {
        pay->ClearText();
        find(huHao);
        pay->cboLei->setProperty("Tag", "T");
        pay->txtJiaoLai->setText(tendered);
        pay->txtJiaoLai->setProperty("Tag", "T");
    }
    // A charge of `huHao` (its receipt not printed), then he is loaded again, his charge listed.
    void chargeOnceAndLoadAgain(const QString& huHao)
    {
        Settings::saveBool(kAppName, "System", "ReReadMony", false);
        pay = std::make_unique<fPay>();
        readyToCharge(huHao);
        tvtest::dialogs().answer(Answer::No);
        pay->cmdPay->click();
        ASSERT_EQ(chargeCount(db(), huHao), 1);
        pay->bIsFind = false;
        find(huHao);
    }
    // Another workstation's charge, on its own connection.
    void chargeElsewhere(const QString& huHao, const QDate& shown, const QDate& newEnd, qint64 counter)
    {
        std::unique_ptr<Db> other = temp().openAnother();
        ChargeRequest r;
        r.huHao = huHao;
        r.shownEnd = shown;
        r.newEnd = newEnd;
        r.day = Clock::today();
        r.period = periodText(QDate(shown.year(), shown.month(), 1).addMonths(1), newEnd);
        r.total = Money::yuan(10);
        r.counter = counter;
        ASSERT_EQ(FeeStore(*other).charge(r).status, ChargeStatus::Stored);
        other->close();
    }

    std::unique_ptr<fPay> pay;
    QStringList rightsAsked, refused, logged;
    QVariantList printed;
    bool previewed = false;
};

// A charge is stored but the receipt counter cannot be kept (the settings file cannot be written:
// a folder stands in its place): the clerk is told, and the charge stays stored.
TEST_P(fPayTest, AReceiptCounterTheStoreDoesNotKeepIsToldAndTheChargeStaysStored)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    readyToCharge("000101");
    tvtest::UnwritableSettings unwritable;
    tvtest::dialogs().answer(Answer::OK).answer(Answer::No);
    pay->cmdPay->click();
    unwritable.release();
    EXPECT_EQ(chargeCount(db(), "000101"), 1);
    const QStringList shown = tvtest::dialogs().messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("PayNumStart")) &&
                shown[0].contains(QStringLiteral("无法写入文件")))
        << shown[0].toStdString();
    EXPECT_EQ(shown[1], QStringLiteral("收费记录已被系统保存!打印收费记录吗?"));
}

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

// The search boxes stay open to typing while a subscriber is loaded (another 户号 there makes
// 收费 search instead): a name, address or plate typed over his is not what his receipt says.
TEST_P(fPayTest, TheReceiptNamesTheSubscriberChargedNotWhatWasTypedOverHim)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    readyToCharge("000101");
    pay->txtName->setText(QStringLiteral("别人"));
    pay->txtDiZhi->setText(QStringLiteral("别处"));
    pay->txtYouXian->setText(QStringLiteral("Z9"));
    tvtest::dialogs().answer(Answer::Yes); // print the receipt
    pay->cmdPay->click();
    EXPECT_EQ(chargeCount(db(), "000101"), 1);
    ASSERT_GE(printed.size(), 12);
    const Subscriber stored = *FeeStore(db()).subscriber(QStringLiteral("000101"));
    EXPECT_EQ(printed[2].toString(), stored.region + stored.plate);
    EXPECT_EQ(printed[3].toString(), QStringLiteral("张三"));
    EXPECT_EQ(printed[5].toString(), QStringLiteral("000101"));
    EXPECT_EQ(printed[6].toString(), stored.address);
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
    chargeOnceAndLoadAgain("000101");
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

TEST_P(fPayTest, AnUndoWhoseReloadFailsIsStillToldStoredThenWhyTheReloadFailed)
{
    chargeOnceAndLoadAgain("000101");
    const QString type = pay->lblLeiXing->text();
    ASSERT_FALSE(type.isEmpty());
    // His type is deleted at another desk after he was loaded: he cannot be loaded again.
    db().execute(QStringLiteral("DELETE FROM \"用户类型\" WHERE \"类型名称\" = ?"), {type});
    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::OK);
    pay->cmdDelete->click();
    EXPECT_EQ(tvtest::dialogs().messages(),
              QStringList({QStringLiteral("是否删除当前用户最近的收费记录? 提示：删除最近的收费记录后，此用户的期限至2003-12-31"),
                           QStringLiteral("成功删除上一次收费!"),
                           QStringLiteral("找不到该用户的用户类型: ") + type + QStringLiteral("，无法计算费用！请设定此类型收费标准！")}));
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 31));
    EXPECT_FALSE(pay->bIsFind);
}

// A search the database fails shows nobody and says why, where a search that found nobody says
// nothing.
TEST_P(fPayTest, ASearchTheDatabaseFailsIsTold)
{
    db().execute(QStringLiteral("ALTER TABLE \"用户资料\" RENAME TO \"用户资料旧\""));
    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::OK);
    find("0001");
    ASSERT_EQ(tvtest::dialogs().shown().size(), 1u);
    EXPECT_TRUE(tvtest::dialogs().messages().value(0).endsWith(QStringLiteral("如有问题，请与程序开发商联系!")))
        << tvtest::dialogs().messages().value(0);
    EXPECT_EQ(tvtest::dialogs().shown()[0].icon, Icon::Exclamation);
    EXPECT_FALSE(pay->bIsFind);
    EXPECT_FALSE(pay->loaded().has_value());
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

// Another desk charges him between the clerk's loading and his press of 收费: the clerk is told
// that another desk changed the end date (which is what happened), never that his end is earlier.
TEST_P(fPayTest, TheSameMonthsCannotBeStoredTwice)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    struct Case {
        const char* what;
        QDate storedElsewhere; // the end another desk (or a batch) stored after the window loaded
    } cases[] = {
        {"the same months", {2004, 12, 31}},
        {"more months", {2005, 6, 30}},
    };
    for (const Case& c : cases) {
        db().execute("DELETE FROM \"收费资料\"");
        db().execute("UPDATE \"用户资料\" SET \"终止日期\" = ? WHERE \"户号\" = ?", {db().bindDate({2003, 12, 15}), "000101"});
        readyToCharge("000101");
        ASSERT_EQ(pay->DtpEnd->date(), QDate(2004, 12, 31));
        chargeElsewhere("000101", {2003, 12, 15}, c.storedElsewhere, 90);
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        pay->cmdPay->click();
        EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("已有另外的用户更改了'000101'的终止日期! ")})
            << c.what;
        EXPECT_EQ(chargeCount(db(), "000101"), 1) << c.what;
        EXPECT_EQ(endOf(db(), "000101"), c.storedElsewhere) << c.what;
        // He is shown as he now is: the next span starts after the stored end.
        EXPECT_EQ(pay->dtpStart->date(), c.storedElsewhere.addDays(1)) << c.what;
    }
}

TEST_P(fPayTest, StoredAmountsAreThePrintedOnesToTheFen)
{
    // Rates finer than the fen (a typed late fee finer than the fen is refused: see below).
    addType(db(), QStringLiteral("细"), "12.345", "0.3333");
    addSubscriber(db(), {"000300", "钱八", "A300", "城东", "东街8号", "5553000", "细", QDate(2003, 12, 31), 1, 2, "0"});
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    readyToCharge("000300");
    pay->txtXNJ->setText("2.35");
    tvtest::dialogs().answer(Answer::Yes); // print the receipt
    pay->cmdPay->click();
    const QList<ChargeRow> h = FeeStore(db()).history("000300");
    ASSERT_EQ(h.size(), 1);
    const ChargeRow& row = h.first();
    ASSERT_GE(printed.size(), 12);
    // 12 x 12.345 = 148.14, 2 x 12 x 0.3333 = 7.9992 -> 8.00, late fee 2.35, discount 0.00.
    EXPECT_EQ(row.mainFee.toExactString(), QStringLiteral("148.1400"));
    EXPECT_EQ(row.extFee.toExactString(), QStringLiteral("8.0000"));
    EXPECT_EQ(row.lateFee.toExactString(), QStringLiteral("2.3500"));
    EXPECT_EQ(row.total.toExactString(), QStringLiteral("158.4900"));
    EXPECT_EQ(printed[9].toString(), row.total.toString());
    QStringList pairs;
    for (int i = 12; i < printed.size(); ++i)
        pairs << printed[i].toString();
    EXPECT_EQ(pairs, (QStringList{"有线电视维护费(2004.01 - 2004.12)", row.mainFee.toString(), "分机维护费",
                                  row.extFee.toString(), "滞纳金", row.lateFee.toString()}));
}

// The late fee, the discount and the cash handed over each take an amount to the fen ("元" may
// follow) or refuse the text, naming the box, and nothing is stored.
TEST_P(fPayTest, EveryMoneyBoxTakesAnAmountToTheFenOrRefusesItNamingTheBox)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    pay->show();
    const struct {
        QLineEdit* fPay::*box;
        const char* name;
    } boxes[] = {{&fPay::txtXNJ, "滞纳金"}, {&fPay::txtYouHui, "优惠金额"}, {&fPay::txtJiaoLai, "交来"}};
    const auto& texts = tvtest::kTypedAmounts;
    int stored = 0;
    for (const auto& b : boxes) {
        for (const auto& t : texts) {
            const std::string what = std::string(b.name) + " " + t.text;
            readyToCharge("000101");
            QLineEdit* box = (*pay).*b.box;
            box->setText(QString::fromUtf8(t.text));
            tvtest::dialogs().clearShown();
            if (t.refusal) {
                tvtest::dialogs().answer(Answer::OK);
                pay->cmdPay->click();
                EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QString::fromUtf8(b.name) + QString::fromUtf8(t.refusal)})
                    << what;
                EXPECT_TRUE(pay->bIsFind) << what; // still loaded, to be mended
                EXPECT_EQ(box->text(), QString::fromUtf8(t.text)) << what;
                EXPECT_EQ(chargeCount(db(), "000101"), stored) << what;
                continue;
            }
            tvtest::dialogs().answer(Answer::No); // no receipt
            pay->cmdPay->click();
            ASSERT_EQ(chargeCount(db(), "000101"), ++stored) << what;
            const ChargeRow row = FeeStore(db()).history("000101").first();
            if (box == pay->txtXNJ) {
                EXPECT_EQ(row.lateFee, *Money::parse("12.5")) << what;
            } else if (box == pay->txtYouHui) {
                EXPECT_EQ(row.total, row.mainFee + row.extFee - *Money::parse("12.5")) << what;
            }
        }
    }
}

// A negative late fee, and a discount beyond what is due, are refused before anything is stored.
TEST_P(fPayTest, NobodyIsChargedLessThanNothing)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    pay->show();
    readyToCharge("000101");
    pay->txtXNJ->setText("-50");
    EXPECT_EQ(pay->lblYingJiao->text(), QStringLiteral("481.2")); // counted as nothing meanwhile
    tvtest::dialogs().answer(Answer::OK);
    pay->cmdPay->click();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("滞纳金不能是负数，请重新输入!")});

    pay->txtXNJ->setText("0");
    pay->txtYouHui->setText("500");
    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::OK);
    pay->cmdPay->click();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("实收金额小于0(优惠金额大于应交金额)，不能收费!")});
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2003, 12, 15));

    // The store refuses such a charge whatever window sends it.
    ChargeRequest r;
    r.huHao = "000101";
    r.shownEnd = QDate(2003, 12, 15);
    r.newEnd = QDate(2004, 12, 31);
    r.day = Clock::today();
    r.period = QStringLiteral("2004.01-2004.12");
    r.lateFee = Money::yuan(-50);
    r.total = Money::yuan(-50);
    EXPECT_THROW(FeeStore(db()).charge(r), AppError);
    r.lateFee = *Money::parse("0.005");
    r.total = r.lateFee;
    EXPECT_THROW(FeeStore(db()).charge(r), AppError);
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
}

TEST_P(fPayTest, TheReceiptCounterFollowsItsSetting)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    readyToCharge("000101");
    EXPECT_EQ(pay->lblPayNum->text(), QStringLiteral("2004010500002"));
    // A batch at this desk moved the setting on while the window was hidden.
    Settings::save(kAppName, "System", "PayNumStart", "40");
    pay->hide();
    pay->show();
    EXPECT_EQ(pay->lblPayNum->text(), QStringLiteral("2004010500040"));
    // ... and again before the store.
    Settings::save(kAppName, "System", "PayNumStart", "45");
    tvtest::dialogs().answer(Answer::No);
    pay->cmdPay->click();
    EXPECT_EQ(FeeStore(db()).history("000101").value(0).receiptNo, QStringLiteral("2004010500045"));
    EXPECT_EQ(Settings::get(kAppName, "System", "PayNumStart"), QStringLiteral("46"));

    // Far behind the numbers other desks took today: stored at once under the first free one.
    for (int n = 46; n < 46 + 150; ++n)
        db().exec("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\") VALUES (?, ?)", {receiptNumber({2004, 1, 5}, n), "other"});
    readyToCharge("000102");
    tvtest::dialogs().answer(Answer::No);
    pay->cmdPay->click();
    EXPECT_EQ(FeeStore(db()).history("000102").value(0).receiptNo, QStringLiteral("2004010500196"));
    EXPECT_EQ(Settings::get(kAppName, "System", "PayNumStart"), QStringLiteral("197"));
}

TEST_P(fPayTest, SwitchingBackToTheWindowFollowsTheCounter)
{
    QMdiArea area;
    QMdiSubWindow* paySub = area.addSubWindow(pay.get());
    QMdiSubWindow* otherSub = area.addSubWindow(new QLabel(QStringLiteral("查找到的用户")));
    area.show();
    paySub->show();
    otherSub->show();
    area.setActiveSubWindow(paySub);
    find("000101");
    area.setActiveSubWindow(otherSub);
    Settings::save(kAppName, "System", "PayNumStart", "60"); // a batch charged in the other window
    area.setActiveSubWindow(paySub);
    EXPECT_EQ(pay->lblPayNum->text(), QStringLiteral("2004010500060"));
    paySub->setWidget(nullptr);
    pay->setParent(nullptr);
}

TEST_P(fPayTest, ACounterSettingThatIsNoPlainNumberIsRefused)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    for (const QString& bad : {QStringLiteral("-5"), QStringLiteral("12a"), QStringLiteral("1234567890123456789")}) {
        readyToCharge("000101");
        Settings::save(kAppName, "System", "PayNumStart", bad);
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        pay->cmdPay->click();
        const QString shown = tvtest::dialogs().messages().value(0);
        EXPECT_TRUE(shown.contains(QStringLiteral("PayNumStart")) && shown.contains(bad)) << shown;
        EXPECT_EQ(chargeCount(db(), "000101"), 0) << bad;
        EXPECT_EQ(Settings::get(kAppName, "System", "PayNumStart"), bad);
    }
    // Read when the window loads too.
    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::OK);
    pay = std::make_unique<fPay>();
    EXPECT_TRUE(tvtest::dialogs().messages().value(0).contains(QStringLiteral("PayNumStart")));
}

// Runs something just before a question is answered: another workstation acting while the clerk
// reads the question.
class DialogsWithInterlude : public ScriptedDialogs {
public:
    std::function<void()> interlude;
    Answer message(const MessageRequest& request) override
    {
        if (interlude && request.buttons == Buttons::YesNo) {
            auto f = std::move(interlude);
            interlude = nullptr;
            f();
        }
        return ScriptedDialogs::message(request);
    }
};

TEST_P(fPayTest, UndoRacingAChargeAtAnotherDesk)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    readyToCharge("000101");
    tvtest::dialogs().answer(Answer::No);
    pay->cmdPay->click();
    ASSERT_EQ(chargeCount(db(), "000101"), 1);
    pay->bIsFind = false;
    find("000101");

    DialogsWithInterlude racing;
    racing.onUnexpected = [](const QString& what) { ADD_FAILURE() << "unexpected dialog: " << what; };
    Dialogs::install(&racing);
    racing.interlude = [this] { chargeElsewhere("000101", {2004, 12, 31}, {2005, 12, 31}, 77); };
    racing.answer(Answer::Yes).answer(Answer::OK);
    pay->cmdDelete->click();
    Dialogs::install(&tvtest::dialogs());
    const QStringList shown = racing.messages();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("是否删除当前用户最近的收费记录?")));
    EXPECT_EQ(shown[1], QStringLiteral("已有另外的用户更改了'000101'的收费记录! "));
    // The other desk's charge and its end date stand; the undone-to date was not written.
    EXPECT_EQ(chargeCount(db(), "000101"), 2);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2005, 12, 31));
    EXPECT_TRUE(logged.isEmpty());
    // The window shows him as he now is.
    EXPECT_EQ(pay->Lvw->topLevelItemCount(), 2);
}

// Desk A shows his newest charge; desk B undoes it; desk A presses 删除. The question names the
// charge desk A showed, and Yes deletes nothing: the charge now newest is one desk A never saw.
TEST_P(fPayTest, AnUndoAfterAnotherDeskUndidTheChargeShownDeletesNothing)
{
    chargeElsewhere("000101", {2003, 12, 15}, {2004, 12, 31}, 40);
    chargeElsewhere("000101", {2004, 12, 31}, {2005, 12, 31}, 41);
    find("000101");
    ASSERT_EQ(pay->Lvw->topLevelItemCount(), 2);
    ASSERT_EQ(pay->Lvw->topLevelItem(0)->text(1), QStringLiteral("2005.01-2005.12"));
    {
        std::unique_ptr<Db> deskB = temp().openAnother();
        FeeStore b(*deskB);
        const ChargeRow newest = b.history("000101", 1).first();
        ASSERT_EQ(newest.period, QStringLiteral("2005.01-2005.12"));
        ASSERT_EQ(b.undoCharge(newest, endBeforePeriod(newest.period)), UndoStatus::Undone);
        deskB->close();
    }

    tvtest::dialogs().clearShown();
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK);
    pay->cmdDelete->click();
    EXPECT_EQ(tvtest::dialogs().messages(),
              QStringList({QStringLiteral("是否删除当前用户最近的收费记录? 提示：删除最近的收费记录后，此用户的期限至2004-12-31"),
                           QStringLiteral("已有另外的用户更改了'000101'的收费记录! ")}));
    ASSERT_EQ(tvtest::dialogs().shown().size(), 2u);
    EXPECT_EQ(tvtest::dialogs().shown()[1].icon, Icon::Exclamation);
    // The charge desk B left newest stands, and so does the end date it set.
    EXPECT_EQ(chargeCount(db(), "000101"), 1);
    EXPECT_EQ(endOf(db(), "000101"), QDate(2004, 12, 31));
    EXPECT_TRUE(logged.isEmpty());
    // Shown as now stored: his one charge, and the year after it proposed.
    ASSERT_EQ(pay->Lvw->topLevelItemCount(), 1);
    EXPECT_EQ(pay->Lvw->topLevelItem(0)->text(1), QStringLiteral("2004.01-2004.12"));
    EXPECT_EQ(pay->dtpStart->date(), QDate(2005, 1, 1));
    EXPECT_EQ(pay->DtpEnd->date(), QDate(2005, 12, 31));
    EXPECT_TRUE(pay->bIsFind);
    EXPECT_TRUE(pay->cmdDelete->isEnabled());
}

TEST_P(fPayTest, TheLateFeeAnUndoGivesBackIsShownAndCharged)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    readyToCharge("000101");
    EXPECT_EQ(pay->txtXNJ->text(), QStringLiteral("5"));
    tvtest::dialogs().answer(Answer::No);
    pay->cmdPay->click();
    ASSERT_EQ(chargeCount(db(), "000101"), 1);
    ASSERT_TRUE(lateOf(db(), "000101").isZero());

    pay->bIsFind = false;
    find("000101");
    EXPECT_EQ(pay->txtXNJ->text(), QStringLiteral("0"));
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK);
    pay->cmdDelete->click();
    ASSERT_EQ(lateOf(db(), "000101"), Money::yuan(5));
    // Shown again as the undo left him: his late fee, the amount with it, no charge in the list.
    EXPECT_EQ(pay->txtXNJ->text(), QStringLiteral("5"));
    EXPECT_EQ(pay->lblYingJiao->text(), QStringLiteral("486.2")); // 12 x 15.5 + 24 x 12.3 + 5
    EXPECT_EQ(pay->Lvw->topLevelItemCount(), 0);
    EXPECT_EQ(pay->dtpStart->date(), QDate(2004, 1, 1));
    EXPECT_EQ(pay->DtpEnd->date(), QDate(2004, 12, 31));
    EXPECT_TRUE(pay->cmdPay->isEnabled());
    EXPECT_FALSE(pay->cmdDelete->isEnabled());

    // The next charge takes it, and clears it again.
    pay->cboLei->setProperty("Tag", "T");
    pay->txtJiaoLai->setText("500");
    pay->txtJiaoLai->setProperty("Tag", "T");
    tvtest::dialogs().answer(Answer::No);
    pay->cmdPay->click();
    const QList<ChargeRow> h = FeeStore(db()).history("000101");
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0].lateFee, Money::yuan(5));
    EXPECT_EQ(h[0].total, *Money::parse("486.2"));
    EXPECT_TRUE(lateOf(db(), "000101").isZero());
}

TEST_P(fPayTest, ASubscriberWithoutHisTypeShowsNoAmountsOfTheOneBefore)
{
    find("000101");
    ASSERT_EQ(pay->lblYingJiao->text(), QStringLiteral("486.2"));
    pay->txtJiaoLai->setText("500");
    pay->bIsFind = false;
    tvtest::dialogs().answer(Answer::OK);
    find("000109"); // his type is not set
    EXPECT_TRUE(tvtest::dialogs().messages().value(0).startsWith(QStringLiteral("找不到该用户的用户类型: ")));
    EXPECT_EQ(pay->txtName->text(), QStringLiteral("赵六"));
    EXPECT_FALSE(pay->bIsFind);
    EXPECT_FALSE(pay->cmdPay->isEnabled());
    for (QLineEdit* e : {pay->txtMonth, pay->txtZhuJiFei, pay->txtFenJiFei, pay->txtJiaoLai})
        EXPECT_TRUE(e->text().isEmpty()) << e->objectName().toStdString() << ": " << e->text().toStdString();
    for (QLabel* l : {pay->lblYingJiao, pay->lblZhaoShu, pay->lblYeWufei})
        EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString() << ": " << l->text().toStdString();
}

TEST_P(fPayTest, UndoAsksForTheRightAtEachPressAndIsLogged)
{
    Settings::saveBool(kAppName, "System", "ReReadMony", false);
    pay = std::make_unique<fPay>();
    readyToCharge("000101");
    tvtest::dialogs().answer(Answer::No);
    pay->cmdPay->click();
    const QString number = FeeStore(db()).history("000101").value(0).receiptNo;
    pay->bIsFind = false;
    find("000101");
    // The operator changed at the hand-over while the window stayed open.
    refused << "收费管理";
    rightsAsked.clear();
    tvtest::dialogs().clearShown();
    pay->cmdDelete->click();
    EXPECT_EQ(rightsAsked, QStringList{"收费管理"});
    EXPECT_TRUE(tvtest::dialogs().messages().isEmpty());
    EXPECT_EQ(chargeCount(db(), "000101"), 1);
    // With the right: undone, and the log names the receipt.
    refused.clear();
    tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK);
    pay->cmdDelete->click();
    EXPECT_EQ(chargeCount(db(), "000101"), 0);
    EXPECT_EQ(logged, QStringList{QStringLiteral("删除收费记录 ") + number + QStringLiteral(" (done)")});
}

TEST_P(fPayTest, TextBoxesHoldNoMoreThanTheirColumns)
{
    struct Case {
        QLineEdit* box;
        const char* table;
        const char* column;
    } cases[] = {
        {pay->txtHuHao, "用户资料", "户号"},       {pay->txtName, "用户资料", "名称"},
        {pay->txtYouXian, "用户资料", "有线牌号"}, {pay->txtDiZhi, "用户资料", "地址"},
        {pay->txtDianHua, "用户资料", "电话"},     {pay->cboQiYi->lineEdit(), "用户资料", "区域"},
        {pay->txtBeiZhu, "收费资料", "备注"},
    };
    for (const Case& c : cases) {
        int width = 0;
        for (const ColumnInfo& col : db().columns(QString::fromUtf8(c.table)))
            if (col.name == QString::fromUtf8(c.column))
                width = col.size;
        ASSERT_GT(width, 0) << c.column;
        EXPECT_EQ(c.box->maxLength(), width) << c.column;
    }
}

// 档案 lists the charges of the subscriber on view, not of a number typed into the box since.
TEST_P(fPayTest, TheHistoryIsOfTheSubscriberOnView)
{
    QVariantList binds;
    QString title;
    context().showQuery = [&](const QString&, const QVariantList& b, const QString& t) {
        binds = b;
        title = t;
    };
    readyToCharge("000101");
    pay->txtHuHao->setText(QStringLiteral("000102"));
    ASSERT_TRUE(pay->cmdDangAn->isEnabled());
    pay->cmdDangAn->click();
    EXPECT_EQ(binds, QVariantList{QStringLiteral("000101")});
    EXPECT_EQ(title, QStringLiteral("000101 缴费档案"));
}

// ---- what the clerk meets when the data cannot be read or stored ----

using tvtest::Failure;

// The window shows nobody: nothing of him, no charges, no amount, nothing to press for him (a
// number typed to search stays typed).
void expectNobodyShown(fPay& pay, const std::string& what)
{
    EXPECT_FALSE(pay.bIsFind) << what;
    EXPECT_FALSE(pay.loaded().has_value()) << what;
    for (QLineEdit* box : {pay.txtName, pay.txtYouXian})
        EXPECT_EQ(box->text(), QString()) << what << " " << box->objectName().toStdString();
    for (QLabel* l : {pay.lblLeiXing, pay.lblYingJiao, pay.lblYeWufei})
        EXPECT_EQ(l->text(), QString()) << what << " " << l->objectName().toStdString();
    EXPECT_EQ(pay.Lvw->topLevelItemCount(), 0) << what;
    EXPECT_FALSE(pay.cmdPay->isEnabled()) << what;
    EXPECT_FALSE(pay.cmdDelete->isEnabled()) << what;
}

// A subscriber whose data cannot be read when he is loaded (typed, clicked in the list, chosen
// from it, shown again after another desk charged him, handed over by the account window) is told
// the failure itself, never "not found", an empty history or a missing type, and the window shows
// nothing of him. Once the data can be read again, he loads as before.
TEST_P(fPayTest, ALoadThatCannotReadIsToldAsItselfAndShowsNothingUnread)
{
    chargeElsewhere("000101", QDate(2003, 12, 15), QDate(2004, 6, 30), 50);
    enum class Path { Typed, Clicked, Chosen, Reloaded, Opened, WorkOrder };
    struct Case {
        Failure failure;
        const char* table;
        Path path;
    } cases[] = {
        {Failure::Held, "收费资料", Path::Typed},    {Failure::Held, "用户类型", Path::Typed},
        {Failure::Held, "用户资料", Path::Clicked},  {Failure::Held, "收费资料", Path::Clicked},
        {Failure::Held, "用户类型", Path::Clicked},  {Failure::Held, "用户资料", Path::Chosen},
        {Failure::Held, "用户资料", Path::Reloaded}, {Failure::Held, "用户资料", Path::Opened},
        {Failure::Held, "用户资料", Path::WorkOrder},
        {Failure::Gone, "", Path::Clicked},          {Failure::Gone, "", Path::Chosen},
        {Failure::Gone, "", Path::Reloaded},
    };
    for (const Case& c : cases) {
        if (c.failure == Failure::Gone && isLocal())
            continue; // a local file has no server to lose
        const std::string what = std::string(c.failure == Failure::Held ? "held " : "server gone ") + c.table + " path "
            + std::to_string(int(c.path));
        tvtest::Failing failing(c.failure, temp(), db(), QString::fromUtf8(c.table));
        pay->ClearText();
        if (c.path == Path::Reloaded) {
            // Loaded and ready; another desk moves his end date on, so the charge is refused and
            // he is to be shown again as he now is.
            readyToCharge("000101");
            const QDate end = endOf(db(), "000101");
            chargeElsewhere("000101", end, end.addMonths(1), 60);
        }
        const int charges = chargeCount(db(), "000101");
        const QDate end = endOf(db(), "000101");
        tvtest::dialogs().clearShown();
        QStringList before; // what is said before the failure
        switch (c.path) {
        case Path::Typed:
            failing.start();
            tvtest::dialogs().answer(Answer::OK);
            find("000101");
            break;
        case Path::Clicked:
        case Path::Chosen:
            QTimer::singleShot(0, [&] {
                fPayFind* f = pay->payFind();
                EXPECT_EQ(f->lst->topLevelItem(0)->text(1), QStringLiteral("000101")) << what;
                f->lst->setCurrentItem(f->lst->topLevelItem(0));
                if (c.path == Path::Clicked) {
                    failing.start();
                    tvtest::dialogs().answer(Answer::OK);
                    f->lst_ItemClick(f->lst->topLevelItem(0));
                    failing.stop();
                    f->reject();
                } else {
                    f->lst_ItemClick(f->lst->topLevelItem(0));
                    EXPECT_TRUE(pay->bIsFind) << what;
                    failing.start();
                    tvtest::dialogs().answer(Answer::OK);
                    f->OKButton->click();
                }
            });
            pay->txtDiZhi->setFocus();
            pay->txtDiZhi->setText(QStringLiteral("东街"));
            enter(pay->txtDiZhi);
            break;
        case Path::Reloaded: {
            before = QStringList{QStringLiteral("请确认您输入的收费金额:\n500 应交金额：") + pay->lblYingJiao->text(),
                                 QStringLiteral("已有另外的用户更改了'000101'的终止日期! ")};
            tvtest::WhileAsked otherDesk(QStringLiteral("已有另外的用户更改了"), [&] { failing.start(); });
            tvtest::dialogs().answer(Answer::Yes).answer(Answer::OK).answer(Answer::OK);
            pay->cmdPay->click();
            break;
        }
        case Path::Opened: {
            failing.start();
            tvtest::dialogs().answer(Answer::OK);
            OpeningFeeRequest r;
            r.huHao = "000101";
            r.chargeType = QStringLiteral("开户费用");
            r.businessFee = Money::yuan(350);
            r.periodStart = {2004, 2, 1};
            r.periodEnd = {2004, 12, 31};
            pay->takeOpeningFees(r);
            break;
        }
        case Path::WorkOrder:
            failing.start();
            tvtest::dialogs().answer(Answer::OK);
            pay->takeWorkOrderCharge({.huHao = "000101", .chargeType = QStringLiteral("迁移费"), .oldSets = 2});
            break;
        }
        const QStringList shown = tvtest::dialogs().messages();
        failing.stop();
        EXPECT_EQ(shown.size(), before.size() + 1) << what << ": " << shown.join(u'|');
        EXPECT_EQ(shown.mid(0, before.size()), before) << what;
        EXPECT_TRUE(failing.isShown(shown.value(before.size()))) << what << ": " << shown.value(before.size());
        expectNobodyShown(*pay, what);
        EXPECT_EQ(chargeCount(db(), "000101"), charges) << what;
        EXPECT_EQ(endOf(db(), "000101"), end) << what;

        // Once the data can be read again he loads with his charges.
        pay->ClearText();
        find("000101");
        EXPECT_TRUE(pay->bIsFind) << what;
        EXPECT_EQ(pay->Lvw->topLevelItemCount(), std::min(charges, 3)) << what;
        EXPECT_TRUE(pay->cmdDelete->isEnabled()) << what;
    }
}

// 派工 whose work-order window cannot be begun (its orders held by another desk, or the server
// gone) tells the failure itself and leaves the subscriber on view.
TEST_P(fPayTest, AWorkOrderThatCannotBeBegunIsToldAsItself)
{
    for (Failure kind : tvtest::failuresOf(db())) {
        const std::string what = tvtest::failureName(kind);
        tvtest::Failing failing(kind, temp(), db(), QStringLiteral("工程申请"));
        QString begun;
        context().startWorkOrder = [&](const WorkOrderStart& s) {
            db().scalar(QStringLiteral("SELECT count(*) FROM %1").arg(qid(QStringLiteral("工程申请"))));
            begun = s.name;
        };
        readyToCharge("000101");
        const QString name = pay->txtName->text();
        ASSERT_FALSE(name.isEmpty()) << what;
        tvtest::dialogs().clearShown();
        failing.start();
        tvtest::dialogs().answer(Answer::OK);
        pay->cmdPaiGong->click();
        failing.stop();
        ASSERT_EQ(tvtest::dialogs().messages().size(), 1) << what;
        EXPECT_TRUE(failing.isShown(tvtest::dialogs().messages()[0]))
            << what << " " << tvtest::dialogs().messages()[0].toStdString();
        EXPECT_EQ(begun, QString()) << what;
        EXPECT_EQ(pay->txtName->text(), name) << what;
        // Once the orders can be read, the same press begins the order.
        tvtest::dialogs().clearShown();
        pay->cmdPaiGong->click();
        EXPECT_EQ(begun, name) << what;
        EXPECT_TRUE(tvtest::dialogs().shown().empty()) << what;
    }
}


// A subscriber found without an end date is shown while it is asked for. When none is given, or
// the one given cannot be stored (said as itself), he is left out of the list, and the window
// behind it shows him no longer; the others are listed with their end dates.
TEST_P(fPayTest, ASubscriberWhoseEndDateIsNotStoredIsLeftOutOfTheListAndTheWindow)
{
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"终止日期\" = NULL WHERE \"户号\" = ?"), {"000101"});
    struct Case {
        std::optional<Failure> failure; // none: the question is cancelled
    } cases[] = {{std::nullopt}, {Failure::Held}, {Failure::Gone}};
    const QString asked = QStringLiteral("由于无法确认用户终止日期，请输入原来的（未交费前的服务终止日期）：");
    for (const Case& c : cases) {
        if (c.failure == Failure::Gone && isLocal())
            continue;
        const std::string what = !c.failure ? "cancelled" : c.failure == Failure::Held ? "held" : "server gone";
        tvtest::Failing failing(c.failure.value_or(Failure::Held), temp(), db(), QStringLiteral("用户资料"));
        pay->ClearText();
        tvtest::dialogs().clearShown();
        tvtest::WhileAsked whileAsked(asked, [&] {
            EXPECT_EQ(pay->txtName->text(), QStringLiteral("张三")) << what; // he is shown meanwhile
            if (c.failure)
                failing.start();
        });
        if (c.failure)
            tvtest::dialogs().type(QStringLiteral("2003-12-31")).answer(Answer::OK);
        else
            tvtest::dialogs().cancelInput();
        bool listed = false;
        QTimer::singleShot(0, [&] {
            listed = true;
            failing.stop();
            fPayFind* f = pay->payFind();
            QStringList rows;
            for (int i = 0; i < f->lst->topLevelItemCount(); ++i)
                rows << f->lst->topLevelItem(i)->text(1) + u' ' + f->lst->topLevelItem(i)->text(8);
            EXPECT_EQ(rows, QStringList{QStringLiteral("001010 2000-05-31")}) << what;
            EXPECT_EQ(f->lblCount->text(), QStringLiteral("共找到 1 位用户。")) << what;
            expectNobodyShown(*pay, what);
            f->reject();
        });
        pay->txtDiZhi->setFocus();
        pay->txtDiZhi->setText(QStringLiteral("东街"));
        enter(pay->txtDiZhi);
        EXPECT_TRUE(listed) << what;
        EXPECT_EQ(whileAsked.times(), 1) << what;
        const QStringList shown = tvtest::dialogs().messages();
        if (!c.failure) {
            EXPECT_EQ(shown, QStringList()) << what;
        } else {
            EXPECT_EQ(shown.size(), 1) << what << ": " << shown.join(u'|');
            EXPECT_TRUE(failing.isShown(shown.value(0))) << what << ": " << shown.value(0);
        }
        EXPECT_FALSE(endOf(db(), "000101").isValid()) << what << ": nothing stored";
        expectNobodyShown(*pay, what);
    }
}

TV_INSTANTIATE_DB_TEST(fPayTest);

} // namespace
