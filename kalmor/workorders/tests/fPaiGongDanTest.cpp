#include "OrderFixture.h"

#include "Routines.h"
#include "TabWalk.h"
#include "Underneath.h"
#include "WorkOrderContext.h"
#include "fPaiGongDan.h"
#include "fPgdFind.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace tv;
using namespace tv::workorders;
using namespace tv::kalmor;
using namespace ordertest;

namespace {

class WorkOrderWindowTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WorkOrderContext& c = orderContext();
        c = WorkOrderContext{};
        c.db = [this] { return &db(); };
        c.operatorName = [this] { return operator_; };
        c.checkRight = [this](const QString& right) { return granted_.contains(right); };
        c.writeLog = [this](const QString& action, bool) { log_ << action; };
        c.showError = [](const std::exception& e) { ADD_FAILURE() << "error box: " << e.what(); };
        c.printOrder = [this](const QVariantList& values, bool preview) { prints_.append({values, preview}); };
        c.pickSubscriber = [this](const QList<OrderSubscriber>& rows, bool) {
            offered_ = rows;
            return pick_;
        };
        c.collectCharge = [this](const ChargeHandoff& h) { charges_ << h; };
        w = std::make_unique<fPaiGongDan>();
    }
    void TearDown() override
    {
        w.reset();
        orderContext() = WorkOrderContext{};
        OrderTest::TearDown();
    }

    // The first press, the lookup of `typed`, and the business type.
    void startFor(const QString& typed, const QString& type)
    {
        w->CmdNew_Click();
        w->txtLiuShuiHao->setText(typed);
        w->CmdNew_Click();
        ASSERT_TRUE(w->bFoundYongHu);
        w->cboLeiXing->setCurrentIndex(w->cboLeiXing->findText(type));
    }
    // The new data of a move or transfer typed in full, so that only the new number stops once.
    void fillMove(const QString& plate)
    {
        w->txtnewBanHao->setText(plate);
        w->txtnewName->setText(QStringLiteral("新名"));
        w->txtnewDanHua->setText(QStringLiteral("6660"));
        w->txtnewAddress->setText(QStringLiteral("新街1号"));
        w->cboNewQiYi->setEditText(QStringLiteral("城东"));
        w->txtNewShenFenZhengHao->setText(QStringLiteral("NEWID"));
        w->txtNewZhuJi->setText(QString::number(w->iOldZhuJi));
        setTag(w->dtpStar, QStringLiteral("T"));
        setTag(w->DtpEnd, QStringLiteral("T"));
        w->txtBeiZhu->setText(QStringLiteral("备"));
    }
    // Presses "确定 &O" until the order is stored or the queued answers are used up.
    void pressUntilAnswered(int maxPresses = 12)
    {
        for (int i = 0; i < maxPresses && w->bEditing && tvtest::dialogs().pending(); ++i)
            w->CmdNew_Click();
    }
    // Presses "确定 &O" until the order is stored (each entry check stops once).
    void pressUntilSaved(int maxPresses = 12)
    {
        for (int i = 0; i < maxPresses && w->bEditing; ++i)
            w->CmdNew_Click();
        ASSERT_FALSE(w->bEditing);
    }

    // Order 0000002 opens 000001; order 0000003 gives 000002 a fourth set.
    void storeOpeningAndExtraSetOrders()
    {
        startFor(QStringLiteral("000001"), QStringLiteral("开户"));
        tvtest::dialogs().answer(Answer::No);
        pressUntilSaved();
        startFor(QStringLiteral("000002"), QStringLiteral("增机"));
        w->txtZhuJi->setText(QStringLiteral("4"));
        setTag(w->txtZhuJi, QStringLiteral("T"));
        tvtest::dialogs().answer(Answer::No);
        pressUntilSaved();
    }

    std::unique_ptr<fPaiGongDan> w;
    QString operator_ = QStringLiteral("管理员");
    QStringList granted_ = {QStringLiteral("打印权限"), QStringLiteral("收费管理"), QStringLiteral("用户管理")};
    QStringList log_;
    QList<QPair<QVariantList, bool>> prints_;
    QList<OrderSubscriber> offered_;
    QString pick_;
    QList<ChargeHandoff> charges_;
};

const QString kSaved = QStringLiteral("已成功保存工程申请单,打印派工单吗？(稍候将转到为用户收取相关费用界面)");

} // namespace

TEST_P(WorkOrderWindowTest, ExtraSetOrderIsNumberedStoredPrintedAndCharged)
{
    EXPECT_EQ(w->windowTitle(), QStringLiteral("完成数据加载"));
    EXPECT_EQ(w->lGongDanNum, 2);
    w->CmdNew_Click();
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000002"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("正在新增..."));
    EXPECT_EQ(w->cmdNew->text(), QStringLiteral("确定 &O"));
    EXPECT_TRUE(w->cmdCancel->isEnabled());
    EXPECT_FALSE(w->cmdFind->isEnabled());

    // The second press with nobody loaded only looks the subscriber up.
    w->txtLiuShuiHao->setText(QStringLiteral("000002"));
    w->CmdNew_Click();
    EXPECT_TRUE(w->bFoundYongHu);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("李四"));
    EXPECT_EQ(w->txtShenFenZhengHao->text(), QStringLiteral("ID000002"));
    EXPECT_EQ(w->iOldZhuJi, 3);
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);

    w->cboLeiXing->setCurrentIndex(w->cboLeiXing->findText(QStringLiteral("增机")));
    EXPECT_TRUE(w->txtZhuJi->isEnabled());
    EXPECT_FALSE(w->Fraold->isEnabled());
    w->CmdNew_Click(); // the set count gets its one stop
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    EXPECT_TRUE(w->bEditing);
    w->txtZhuJi->setText(QStringLiteral("4"));
    w->txtLianXiRen->setText(QStringLiteral("老李"));
    tvtest::dialogs().answer(Answer::Yes);
    pressUntilSaved();

    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 1);
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 4);
    EXPECT_EQ(Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum")), QStringLiteral("0000002"));
    EXPECT_EQ(w->lGongDanNum, 3);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("已保存单据!"));
    EXPECT_EQ(w->cmdNew->text(), QStringLiteral("新增 &N"));
    EXPECT_EQ(tvtest::dialogs().messages().last(), kSaved);
    ASSERT_EQ(prints_.size(), 1);
    EXPECT_FALSE(prints_[0].second);
    EXPECT_EQ(prints_[0].first[0].toString(), QStringLiteral("增机"));
    EXPECT_EQ(prints_[0].first[2].toString(), QStringLiteral("0000002"));
    EXPECT_EQ(prints_[0].first[8].toString(), QStringLiteral("老李"));
    ASSERT_EQ(charges_.size(), 1);
    EXPECT_EQ(charges_[0].huHao, QStringLiteral("000002"));
    EXPECT_EQ(charges_[0].chargeType(), QStringLiteral("增机费"));
    EXPECT_EQ(log_, QStringList{QStringLiteral("收费管理")});
    const auto stored = WorkOrderStore(db()).order(QStringLiteral("0000002"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->contact, QStringLiteral("老李"));
    EXPECT_EQ(stored->type, QStringLiteral("增机"));

    // The next order takes the next number.
    w->CmdNew_Click();
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000003"));
}

// A new order given up keeps its number for the next one; an order is found by a plate number, and
// the next order starts with the key of the last one selected: Enter takes it again, typing
// replaces it.
TEST_P(WorkOrderWindowTest, CancelKeepsTheNumberAndTheNextOrderStartsWithTheLastKey)
{
    w->CmdNew_Click();
    w->cmdCancel->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("已取消新增!"));
    EXPECT_FALSE(w->bEditing);
    w->CmdNew_Click();
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000002"));

    w->txtLiuShuiHao->setText(QStringLiteral("A3")); // a plate number finds its subscriber
    w->CmdNew_Click();
    EXPECT_EQ(w->txtHuHao->text(), QStringLiteral("000003"));
    w->cboLeiXing->setCurrentIndex(w->cboLeiXing->findText(QStringLiteral("开户")));
    tvtest::dialogs().answer(Answer::No);
    pressUntilSaved();
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000002"));
    EXPECT_EQ(Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum")), QStringLiteral("0000002"));
    EXPECT_EQ(w->lGongDanNum, 3);
    EXPECT_TRUE(prints_.isEmpty());

    w->CmdNew_Click();
    EXPECT_EQ(w->txtLiuShuiHao->selectedText(), QStringLiteral("000003"));
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000003"));
}

TEST_P(WorkOrderWindowTest, FailedSaveKeepsTheTypedOrder)
{
    orderContext().showError = {}; // the real error box, scripted
    startFor(QStringLiteral("000003"), QStringLiteral("复机"));
    w->txtLianXiRen->setText(QStringLiteral("王太太"));
    db().execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"户号\" = '000003'")); // gone meanwhile
    tvtest::dialogs().answer(Answer::OK).answer(Answer::OK).answer(Answer::OK);
    pressUntilAnswered();
    EXPECT_EQ(tvtest::dialogs().messages(),
              QStringList({QStringLiteral("没有找到户号为'000003'的用户，不能更新其接通状态!"), QStringLiteral("请记下编号为 '000003' 无法重置其接通状态!"),
                           QStringLiteral("没有当前记录!")}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("没有当前记录!"));
    // Nothing stored, and nothing of the clerk's typing lost: he can mend it and save again.
    EXPECT_TRUE(w->bEditing);
    EXPECT_EQ(w->cmdNew->text(), QStringLiteral("确定 &O"));
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000002"));
    EXPECT_EQ(w->cboLeiXing->currentText(), QStringLiteral("复机"));
    EXPECT_EQ(w->txtLianXiRen->text(), QStringLiteral("王太太"));
    EXPECT_EQ(w->txtName->text(), QStringLiteral("王五"));
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    EXPECT_TRUE(charges_.isEmpty());
    EXPECT_EQ(w->lGongDanNum, 2);
    EXPECT_TRUE(Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum")).isEmpty());
}

TEST_P(WorkOrderWindowTest, CancelledEndDatePromptStoresNothing)
{
    startFor(QStringLiteral("000003"), QStringLiteral("复机"));
    w->txtLianXiRen->setText(QStringLiteral("王太太"));
    tvtest::dialogs().cancelInput();
    pressUntilAnswered();
    EXPECT_EQ(tvtest::dialogs().shown().back().text, QStringLiteral("录入终止日期:"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("未录入终止日期,单据未保存!"));
    EXPECT_TRUE(w->bEditing);
    EXPECT_EQ(w->txtLianXiRen->text(), QStringLiteral("王太太"));
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    EXPECT_EQ(field(db(), QStringLiteral("000003"), QStringLiteral("接通状态")).toInt(), 0);
    EXPECT_TRUE(charges_.isEmpty());

    // Pressed again, the prompt comes back and the order goes in with the date given.
    tvtest::dialogs().type(QStringLiteral("2027-06-30")).answer(Answer::OK).answer(Answer::No);
    w->CmdNew_Click();
    EXPECT_FALSE(w->bEditing);
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 1);
    EXPECT_EQ(field(db(), QStringLiteral("000003"), QStringLiteral("接通状态")).toInt(), 1);
    EXPECT_EQ(Db::readDate(field(db(), QStringLiteral("000003"), QStringLiteral("终止日期"))), QDate(2027, 6, 30));
}

TEST_P(WorkOrderWindowTest, SetCountsAreRefusedOnTheirBox)
{
    w->show();
    const QString wrongSets = QStringLiteral("主机数必须是大于或等于0的整数!");
    struct Case {
        const char* type;
        const char* typed; // into the box the order's count is read from
        QString message;
    } cases[] = {
        {"增机", "-1", wrongSets},
        {"增机", "2.5", wrongSets},
        {"报停", "abc", wrongSets},
        {"迁户", "0", QStringLiteral("新资料中主机数必须在1到3之间!")}, // a split of nothing
        {"迁户", "4", QStringLiteral("新资料中主机数必须在1到3之间!")}, // pasted: more than he has
        {"转户", "-1", QStringLiteral("新资料中主机数必须是大于或等于0的整数!")},
        {"迁户", "两台", QStringLiteral("新资料中主机数必须是大于或等于0的整数!")},
    };
    for (const Case& c : cases) {
        const QString type = QString::fromUtf8(c.type);
        const bool move = type == QStringLiteral("迁户") || type == QStringLiteral("转户");
        startFor(QStringLiteral("000002"), type);
        if (move)
            fillMove(QStringLiteral("N2"));
        else
            setTag(w->txtZhuJi, QStringLiteral("T"));
        QLineEdit* box = move ? w->txtNewZhuJi : w->txtZhuJi;
        box->setText(QString::fromUtf8(c.typed)); // as pasted: no key released
        tvtest::dialogs().answer(Answer::OK);
        pressUntilAnswered();
        EXPECT_EQ(tvtest::dialogs().messages().last(), c.message) << c.type << c.typed;
        EXPECT_EQ(w->focusWidget(), box) << c.type << c.typed;
        EXPECT_TRUE(w->bEditing) << c.type << c.typed;
        EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
        w->cmdCancel->click();
    }
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    EXPECT_EQ(count(db(), QStringLiteral("用户资料")), 3);
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 3);
    EXPECT_EQ(liushuihao(db()), 42);
}

TEST_P(WorkOrderWindowTest, EditRefusesASetCountBeforeWritingIt)
{
    w->show();
    // A first order, so that the browsing after the next one offers the edit button.
    storeOpeningAndExtraSetOrders();
    ASSERT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 4);

    // Right after the save the count still goes to the subscriber: a wrong one is refused.
    w->cmdEdit->click();
    w->txtZhuJi->setText(QStringLiteral("-1"));
    w->txtLianXiRen->setText(QStringLiteral("改"));
    tvtest::dialogs().answer(Answer::OK);
    w->cmdEdit->click();
    EXPECT_EQ(tvtest::dialogs().messages().last(), QStringLiteral("主机数必须是大于或等于0的整数!"));
    EXPECT_EQ(w->focusWidget(), w->txtZhuJi);
    EXPECT_EQ(w->cmdEdit->text(), QStringLiteral("确定 &O"));
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 4);
    EXPECT_TRUE(WorkOrderStore(db()).order(QStringLiteral("0000003"))->contact.isEmpty());
    w->txtZhuJi->setText(QStringLiteral("5"));
    w->cmdEdit->click();
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 5);
    EXPECT_EQ(WorkOrderStore(db()).order(QStringLiteral("0000003"))->contact, QStringLiteral("改"));
}

TEST_P(WorkOrderWindowTest, PlateClashIsToldOnThePlateBoxAndTheOrderStays)
{
    w->show();
    // A split keeps the old subscriber's row: the plate proposed (his own) is taken.
    startFor(QStringLiteral("000002"), QStringLiteral("迁户"));
    fillMove(QStringLiteral("A2"));
    w->txtNewZhuJi->setText(QStringLiteral("2"));
    w->txtNewZhuJi_KeyUp();
    tvtest::dialogs().answer(Answer::OK);
    pressUntilAnswered();
    EXPECT_EQ(tvtest::dialogs().messages().last(), QStringLiteral("有线牌号 'A2' 已被户号为 '000002' 的用户使用,请输入其它有线牌号!"));
    EXPECT_EQ(w->focusWidget(), w->txtnewBanHao);
    EXPECT_EQ(w->txtnewBanHao->selectedText(), QStringLiteral("A2"));
    EXPECT_TRUE(w->bEditing);
    EXPECT_EQ(w->txtnewName->text(), QStringLiteral("新名"));
    EXPECT_EQ(w->txtNewZhuJi->text(), QStringLiteral("2"));
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    EXPECT_EQ(liushuihao(db()), 42);

    // Another subscriber's plate is refused too; a free one goes in.
    w->txtnewBanHao->setText(QStringLiteral("A3"));
    tvtest::dialogs().answer(Answer::OK);
    w->CmdNew_Click();
    EXPECT_EQ(tvtest::dialogs().messages().last(), QStringLiteral("有线牌号 'A3' 已被户号为 '000003' 的用户使用,请输入其它有线牌号!"));
    w->txtnewBanHao->setText(QStringLiteral("N2"));
    tvtest::dialogs().answer(Answer::OK).answer(Answer::No);
    w->CmdNew_Click();
    EXPECT_FALSE(w->bEditing);
    EXPECT_EQ(field(db(), QStringLiteral("000042"), QStringLiteral("有线牌号")).toString(), QStringLiteral("N2"));
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 1);

    // A whole move keeps the subscriber's own row: his own plate is no clash.
    startFor(QStringLiteral("000001"), QStringLiteral("迁户"));
    fillMove(QStringLiteral("A1"));
    tvtest::dialogs().answer(Answer::OK).answer(Answer::No);
    pressUntilSaved();
    EXPECT_EQ(field(db(), QStringLiteral("000001"), QStringLiteral("名称")).toString(), QStringLiteral("新名"));
}

// Once no order is left, whichever way the last one went, the caption says it was deleted and the
// set-count box is closed as when the window loads. (What else the window shows and offers then,
// both editions' windows share.)
TEST_P(WorkOrderWindowTest, WithNoOrderLeftTheCaptionSaysSoAndTheSetCountBoxIsClosed)
{
    for (QPushButton* button : {w->cmdDeleteAll, w->cmdDelete}) {
        SCOPED_TRACE(button->objectName().toStdString());
        db().exec(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"户号\", \"业务类型\") VALUES ('0001', '000002', ?)"),
                  {QStringLiteral("报停")});
        w->txtGongdanBanHao->setText(QStringLiteral("0001"));
        w->txtGongdanBanHao_KeyUp();
        ASSERT_TRUE(w->currentOrder());
        tvtest::dialogs().answer(Answer::Yes);
        button->click();
        ASSERT_EQ(count(db(), QStringLiteral("工程申请")), 0);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("成功删除单据!"));
        EXPECT_FALSE(w->txtZhuJi->isEnabled());
    }
}

TEST_P(WorkOrderWindowTest, FitsItsSizeAndBoxesHoldWhatTheirColumnsHold)
{
    // 9555 by 6735 twips, less a frame's title bar and borders.
    const QSize room(637 - 8, 449 - 30);
    const QSize least = w->minimumSizeHint();
    EXPECT_LE(least.width(), room.width());
    EXPECT_LE(least.height(), room.height());

    struct Case {
        QLineEdit* box;
        int width;
    } cases[] = {
        {w->txtGongdanBanHao, 30}, {w->txtLeiXing, 50},   {w->txtBeiZhu, 255},    {w->txtHuHao, 20},
        {w->txtYouXianPaiHao, 50}, {w->txtName, 100},     {w->txtDanHua, 50},     {w->txtLianXiRen, 50},
        {w->txtAddress, 200},      {w->txtShenFenZhengHao, 30}, {w->txtNewHuHao, 20}, {w->txtnewBanHao, 50},
        {w->cboNewQiYi->lineEdit(), 50}, {w->txtnewName, 100}, {w->txtnewDanHua, 50}, {w->txtnewAddress, 200},
        {w->txtNewShenFenZhengHao, 30},
    };
    for (const Case& c : cases) {
        c.box->setText(QString(300, u'字'));
        EXPECT_EQ(c.box->text().size(), c.width) << c.box->objectName().toStdString();
    }
}

TEST_P(WorkOrderWindowTest, SplitMoveProposesTheNextNumberAndChargesBothAccounts)
{
    startFor(QStringLiteral("000002"), QStringLiteral("迁户"));
    w->CmdNew_Click();
    EXPECT_EQ(w->txtNewHuHao->text(), QStringLiteral("000042")); // proposed once, then fixed
    w->CmdNew_Click();
    EXPECT_FALSE(w->txtNewHuHao->isEnabled());
    EXPECT_EQ(w->txtnewBanHao->text(), QStringLiteral("A2"));
    w->txtnewBanHao->setText(QStringLiteral("N2"));
    w->txtnewName->setText(QStringLiteral("李四新"));
    w->txtNewZhuJi->setText(QStringLiteral("2"));
    w->txtNewZhuJi_KeyUp();
    EXPECT_EQ(w->txtZhuJi->text(), QStringLiteral("1"));
    tvtest::dialogs().answer(Answer::OK).answer(Answer::No);
    pressUntilSaved();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList({QStringLiteral("已经更新用户资料! "), kSaved}));
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 1);
    EXPECT_EQ(field(db(), QStringLiteral("000042"), QStringLiteral("主机数")).toInt(), 2);
    EXPECT_EQ(field(db(), QStringLiteral("000042"), QStringLiteral("名称")).toString(), QStringLiteral("李四新"));
    EXPECT_EQ(field(db(), QStringLiteral("000042"), QStringLiteral("区域")).toString(), QStringLiteral("城西"));
    EXPECT_EQ(w->txtNewHuHao->text(), QStringLiteral("000042"));
    const auto stored = WorkOrderStore(db()).order(QStringLiteral("0000002"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->newPlate, QStringLiteral("N2"));
    EXPECT_EQ(stored->newRegion, QStringLiteral("城西"));
    ASSERT_EQ(charges_.size(), 1);
    EXPECT_EQ(charges_[0].secondHuHao(), QStringLiteral("000042"));
    EXPECT_EQ(charges_[0].oldSets, 3);
    EXPECT_EQ(charges_[0].chargeType(), QStringLiteral("迁户费"));
}

TEST(ChargeHandoffTest, SecondAccountOnlyForASplitMove)
{
    struct Case {
        const char* type;
        int oldSets;
        const char* newHuHao;
        const char* second;
    } cases[] = {
        {"迁户", 3, "000042", "000042"},
        {"迁户", 1, "000042", ""},     // one set never splits
        {"迁户", 3, "000002", ""},     // all sets moved: same number
        {"转户", 3, "000042", ""},     // a transfer's split is charged alone
    };
    for (const Case& c : cases) {
        ChargeHandoff h;
        h.huHao = QStringLiteral("000002");
        h.type = QString::fromUtf8(c.type);
        h.oldSets = c.oldSets;
        h.newHuHao = QString::fromUtf8(c.newHuHao);
        EXPECT_EQ(h.secondHuHao(), QString::fromUtf8(c.second)) << c.type << c.oldSets << c.newHuHao;
    }
}

TEST_P(WorkOrderWindowTest, TypeChangesAndTheMovedSetCount)
{
    w->CmdNew_Click();
    w->cboLeiXing->setCurrentIndex(w->cboLeiXing->findText(QStringLiteral("复机")));
    EXPECT_FALSE(w->txtZhuJi->isEnabled()); // nobody loaded yet
    w->cboLeiXing->setCurrentIndex(w->cboLeiXing->findText(QStringLiteral("迁户")));
    EXPECT_TRUE(w->Fraold->isEnabled());
    EXPECT_TRUE(w->txtnewName->isEnabled());
    EXPECT_FALSE(w->txtZhuJi->isEnabled());
    EXPECT_EQ(w->txtnewName->palette().color(QPalette::Base), QColor(Qt::white));
    w->cboLeiXing->setCurrentIndex(w->cboLeiXing->findText(QStringLiteral("开户")));
    EXPECT_TRUE(w->Fraold->isEnabled()); // 开户 leaves the frames as they were

    w->txtLiuShuiHao->setText(QStringLiteral("000002"));
    w->CmdNew_Click();
    w->cboLeiXing->setCurrentIndex(w->cboLeiXing->findText(QStringLiteral("迁户")));
    w->sNewHuHao = QStringLiteral("000042");
    struct Case {
        const char* typed;
        const char* staying;
        const char* newHuHao;
        bool warned;
    } cases[] = {{"2", "1", "000042", false}, {"3", "1", "000002", false}, {"4", "1", "000002", true}};
    for (const Case& c : cases) {
        if (c.warned)
            tvtest::dialogs().answer(Answer::OK);
        w->txtNewZhuJi->setText(QString::fromUtf8(c.typed));
        w->txtNewZhuJi_KeyUp();
        EXPECT_EQ(w->txtZhuJi->text(), QString::fromUtf8(c.staying)) << c.typed;
        EXPECT_EQ(w->txtNewHuHao->text(), QString::fromUtf8(c.newHuHao)) << c.typed;
        if (c.warned) {
            EXPECT_EQ(w->txtNewZhuJi->text(), QStringLiteral("3"));
            EXPECT_EQ(tvtest::dialogs().messages().last(), QStringLiteral("新资料中主机数错误!"));
        }
    }
}

TEST_P(WorkOrderWindowTest, OrderLookupByNumber)
{
    w->CmdNew_Click();
    w->txtLiuShuiHao->setText(QStringLiteral("000001"));
    w->CmdNew_Click();
    w->cboLeiXing->setCurrentIndex(w->cboLeiXing->findText(QStringLiteral("开户")));
    w->txtLianXiRen->setText(QStringLiteral("某人"));
    tvtest::dialogs().answer(Answer::No);
    pressUntilSaved();
    w.reset();
    w = std::make_unique<fPaiGongDan>();

    w->txtGongdanBanHao->setText(QStringLiteral("0000099"));
    w->txtGongdanBanHao_KeyUp();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("找不到编号为 '0000099'的工程申请单!"));
    EXPECT_TRUE(w->txtName->text().isEmpty());
    EXPECT_FALSE(w->currentOrder());
    for (QPushButton* b : {w->cmdEdit, w->cmdDelete, w->cmdDeleteAll, w->cmdPrint})
        EXPECT_FALSE(b->isEnabled()) << b->objectName();
    w->txtGongdanBanHao->setText(QStringLiteral("0000002"));
    w->txtGongdanBanHao_KeyUp();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("已找到编号为 '0000002'的工程申请单!"));
    EXPECT_EQ(w->txtName->text(), QStringLiteral("张三"));
    EXPECT_EQ(w->txtLianXiRen->text(), QStringLiteral("某人"));
    EXPECT_EQ(w->cboLeiXing->currentText(), QStringLiteral("开户"));
    for (QPushButton* b : {w->cmdEdit, w->cmdDelete, w->cmdDeleteAll, w->cmdPrint})
        EXPECT_TRUE(b->isEnabled()) << b->objectName();

    // Printing needs its right.
    granted_.removeAll(QStringLiteral("打印权限"));
    w->cmdPrint->click();
    w->cmdSetup->click();
    EXPECT_TRUE(prints_.isEmpty());
    granted_ << QStringLiteral("打印权限");
    w->cmdSetup->click();
    ASSERT_EQ(prints_.size(), 1);
    EXPECT_TRUE(prints_[0].second);
    EXPECT_EQ(prints_[0].first[12].toString(), QStringLiteral("安装地址:东街1号"));

    // Deleting the only order empties the window.
    tvtest::dialogs().answer(Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(tvtest::dialogs().messages().last(), QStringLiteral("真的删除 '0000002'吗？"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("成功删除单据!"));
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    EXPECT_TRUE(w->txtName->text().isEmpty());
}

// An order looked up shows its own subscriber beside it, not the one loaded for the order before:
// 收费 hands over that subscriber, and an edit leaves another subscriber's sets alone.
TEST_P(WorkOrderWindowTest, AnOrderLookedUpShowsAndChargesItsOwnSubscriber)
{
    storeOpeningAndExtraSetOrders();
    ASSERT_EQ(w->txtHuHao->text(), QStringLiteral("000002"));

    w->txtGongdanBanHao->setText(QStringLiteral("0000002"));
    w->txtGongdanBanHao_KeyUp();
    EXPECT_EQ(w->txtName->text(), QStringLiteral("张三"));
    EXPECT_EQ(w->txtHuHao->text(), QStringLiteral("000001"));
    EXPECT_EQ(w->txtShenFenZhengHao->text(), QStringLiteral("ID000001"));
    EXPECT_EQ(w->iOldZhuJi, 1);
    charges_.clear();
    w->cmdShouFei->click();
    ASSERT_EQ(charges_.size(), 1);
    EXPECT_EQ(charges_[0].huHao, QStringLiteral("000001"));
    EXPECT_EQ(charges_[0].oldSets, 1);

    // Back on the extra-set order, an edit of its contact keeps 李四's four sets.
    w->txtGongdanBanHao->setText(QStringLiteral("0000003"));
    w->txtGongdanBanHao_KeyUp();
    EXPECT_EQ(w->txtHuHao->text(), QStringLiteral("000002"));
    EXPECT_EQ(w->txtZhuJi->text(), QStringLiteral("4"));
    w->cmdEdit->click();
    w->txtLianXiRen->setText(QStringLiteral("改"));
    w->cmdEdit->click();
    EXPECT_EQ(WorkOrderStore(db()).order(QStringLiteral("0000003"))->contact, QStringLiteral("改"));
    EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 4);
    EXPECT_EQ(field(db(), QStringLiteral("000001"), QStringLiteral("主机数")).toInt(), 1);

    // An order whose subscriber is gone shows no one beside it.
    db().execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"户号\" = ?"), {QStringLiteral("000001")});
    w->txtGongdanBanHao->setText(QStringLiteral("0000002"));
    w->txtGongdanBanHao_KeyUp();
    EXPECT_EQ(w->txtHuHao->text(), QStringLiteral("000001"));
    EXPECT_TRUE(w->txtShenFenZhengHao->text().isEmpty());
    EXPECT_TRUE(w->txtZhuJi->text().isEmpty());
}

// An order looked up whose subscriber cannot be read (his register held by another desk, the
// server gone) is shown without him, and the clerk is told why, once.
TEST_P(WorkOrderWindowTest, AnOrderWhoseSubscriberCannotBeReadIsShownWithoutHimAndToldWhy)
{
    storeOpeningAndExtraSetOrders();
    for (tvtest::Failure kind : tvtest::failuresOf(db())) {
        SCOPED_TRACE(tvtest::failureName(kind));
        w->txtGongdanBanHao->setText(QStringLiteral("0000003"));
        w->txtGongdanBanHao_KeyUp();
        ASSERT_EQ(w->txtHuHao->text(), QStringLiteral("000002"));
        tvtest::Failing failing(kind, temp(), db(), QStringLiteral("用户资料"));
        bool started = false;
        // Once the order is read and shown, the failure begins.
        const QMetaObject::Connection shown = QObject::connect(w->txtName, &QLineEdit::textChanged, [&](const QString& t) {
            if (t != QStringLiteral("张三") || started)
                return;
            started = true;
            failing.start();
        });
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        w->txtGongdanBanHao->setText(QStringLiteral("0000002"));
        w->txtGongdanBanHao_KeyUp();
        QObject::disconnect(shown);
        ASSERT_TRUE(started);
        failing.stop();
        ASSERT_EQ(tvtest::dialogs().messages().size(), 1);
        const QString told = tvtest::dialogs().messages().value(0);
        EXPECT_TRUE(failing.isShown(told)) << told.toStdString();
        EXPECT_EQ(w->txtName->text(), QStringLiteral("张三"));
        EXPECT_TRUE(w->txtShenFenZhengHao->text().isEmpty());
        EXPECT_TRUE(w->txtZhuJi->text().isEmpty());
        QCoreApplication::processEvents();
    }
}

TEST_P(WorkOrderWindowTest, SuspendingASuspendedSubscriberIsRefused)
{
    startFor(QStringLiteral("000003"), QStringLiteral("报停"));
    tvtest::dialogs().answer(Answer::OK);
    w->CmdNew_Click();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("该用户已经为报停状态！")});
    EXPECT_TRUE(w->bEditing);
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
}

TEST_P(WorkOrderWindowTest, ASubscriberSuspendedByAnotherDeskSinceTheLoadIsNotSuspendedAgain)
{
    orderContext().showError = {}; // the real error box, scripted
    startFor(QStringLiteral("000001"), QStringLiteral("报停"));
    w->txtLianXiRen->setText(QStringLiteral("张太太"));
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"接通状态\" = 0 WHERE \"户号\" = '000001'"));
    tvtest::dialogs().answer(Answer::OK).answer(Answer::OK);
    pressUntilAnswered();
    // Warned as the entry checks warn; the next press is refused by them, as he now is.
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList(2, QStringLiteral("该用户已经为报停状态！")));
    EXPECT_TRUE(w->bEditing);
    EXPECT_EQ(w->txtLianXiRen->text(), QStringLiteral("张太太"));
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    EXPECT_TRUE(charges_.isEmpty());
}

TEST_P(WorkOrderWindowTest, AnOrderForASubscriberDeletedSinceTheLoadStoresNothing)
{
    startFor(QStringLiteral("000001"), QStringLiteral("开户"));
    w->txtLianXiRen->setText(QStringLiteral("张太太"));
    db().execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"户号\" = '000001'"));
    tvtest::dialogs().answer(Answer::OK);
    pressUntilAnswered();
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("没有找到户号为'000001'的用户，工单没有保存!")});
    // The order stays open, without the subscriber: the next press looks him up again.
    EXPECT_TRUE(w->bEditing);
    EXPECT_FALSE(w->bFoundYongHu);
    EXPECT_EQ(w->txtLianXiRen->text(), QStringLiteral("张太太"));
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    EXPECT_TRUE(charges_.isEmpty());
}

// The subscriber is read, but his type cannot be looked at (another desk holds the types, another
// copy the file, or the server is gone): the clerk is told so rather than left to take silence
// for a type found, and the subscriber stays loaded.
TEST_P(WorkOrderWindowTest, ASubscriberTypeThatCannotBeLookedAtIsToldAndHeStaysLoaded)
{
    for (tvtest::Failure kind : tvtest::failuresOf(db())) {
        SCOPED_TRACE(tvtest::failureName(kind));
        tvtest::Failing failing(kind, temp(), db(), QStringLiteral("用户类型"));
        bool started = false;
        w->CmdNew_Click();
        w->txtLiuShuiHao->setText(QStringLiteral("000002"));
        // Once he is read and shown, the failure begins.
        const QMetaObject::Connection shown = QObject::connect(w->txtHuHao, &QLineEdit::textChanged, [&](const QString& t) {
            if (t != QStringLiteral("000002") || started)
                return;
            started = true;
            failing.start();
        });
        tvtest::dialogs().clearShown();
        tvtest::dialogs().answer(Answer::OK);
        w->CmdNew_Click();
        QObject::disconnect(shown);
        ASSERT_TRUE(started);
        failing.stop();
        EXPECT_EQ(tvtest::dialogs().messages().size(), 1);
        const QString told = tvtest::dialogs().messages().value(0);
        EXPECT_TRUE(failing.isShown(told)) << told;
        EXPECT_TRUE(w->bFoundYongHu);
        EXPECT_EQ(w->txtName->text(), QStringLiteral("李四"));
        EXPECT_EQ(w->iOldZhuJi, 3);
        w->cmdCancel->click();
    }
}

TEST_P(WorkOrderWindowTest, TabGoesThroughANewOrderAsItIsLaidOut)
{
    w->CmdNew_Click();
    // Row by row across the top, the subscriber's frame down its rows, then the buttons down the
    // right-hand side that are open while adding.
    const QList<QWidget*> expected = {w->cboLeiXing,   w->txtLeiXing, w->dtpStar,  w->DtpEnd,   w->txtBeiZhu,
                                      w->txtLianXiRen, w->cmdNew,     w->cmdSetup, w->cmdCancel};
    EXPECT_EQ(tvtest::tabWalk(w->txtLiuShuiHao, expected), tvtest::names(expected));
}

TEST_P(WorkOrderWindowTest, PickListAndTypeWarning)
{
    addSubscriber(db(), {"000020", "钱七", "C1", "城北", "北街", "8880", "不存在的类型"});
    // Found only by a contains-search: offered in the pick list even when one matches.
    w->CmdNew_Click();
    w->txtLiuShuiHao->setText(QStringLiteral("城北"));
    pick_ = QStringLiteral("000020");
    tvtest::dialogs().answer(Answer::OK);
    w->CmdNew_Click();
    ASSERT_EQ(offered_.size(), 1);
    EXPECT_EQ(w->txtLiuShuiHao->text(), QStringLiteral("000020"));
    EXPECT_TRUE(w->bFoundYongHu); // loaded after the warning
    EXPECT_EQ(tvtest::dialogs().messages(), QStringList{QStringLiteral("找不到该用户的用户类型（类型），无法计算月租!")});

    // Closing the pick list without a choice: nobody is loaded.
    w->txtLiuShuiHao->setText(QStringLiteral("街"));
    w->bFoundYongHu = false;
    pick_.clear();
    w->CmdNew_Click();
    EXPECT_FALSE(w->bFoundYongHu);
    EXPECT_TRUE(w->txtAddress->text().isEmpty());
    EXPECT_EQ(w->txtLiuShuiHao->text(), QStringLiteral("街"));
}

TEST_P(WorkOrderWindowTest, SearchListsOrdersAndSortsByColumn)
{
    for (const char* n : {"0001", "0002", "0003"})
        db().exec(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"名称\", \"户号\", \"业务类型\") VALUES (?, ?, ?, ?)"),
                  {QString::fromUtf8(n), QStringLiteral("名") + n, QString::fromUtf8(n), QStringLiteral("迁户")});
    // The list is a window of the main window's own, which keeps it above the main window.
    QWidget main;
    main.show();
    orderContext().mainWindow = [&main] { return &main; };
    tvtest::dialogs().type(QStringLiteral("名"));
    w->cmdFind_Click();
    ASSERT_TRUE(w->findWindow());
    EXPECT_EQ(w->findWindow()->parentWidget(), &main);
    EXPECT_EQ(w->findWindow()->windowType(), Qt::Dialog);
    QTreeWidget* lst = w->findWindow()->lst;
    ASSERT_EQ(lst->topLevelItemCount(), 3);
    EXPECT_EQ(lst->topLevelItem(0)->text(0), QStringLiteral("1"));
    EXPECT_EQ(lst->topLevelItem(0)->text(6), QStringLiteral("迁户"));

    // Every click on a heading reverses the order the column shows: the list came ascending, a
    // column shown descending turns ascending.
    auto column = [lst](int c) {
        QStringList texts;
        for (int i = 0; i < lst->topLevelItemCount(); ++i)
            texts << lst->topLevelItem(i)->text(c);
        return texts;
    };
    const QStringList up{"0001", "0002", "0003"}, down{"0003", "0002", "0001"};
    struct Click {
        int column;
        QStringList numbers;
    } clicks[] = {{1, down}, {1, up}, {1, down}, {2, up}, {1, down}};
    QHeaderView* h = lst->header();
    for (const Click& c : clicks) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c.column) + h->sectionSize(c.column) / 2, h->height() / 2));
        EXPECT_EQ(column(1), c.numbers) << "after a click on column " << c.column;
    }
    EXPECT_EQ(column(2), (QStringList{"名0003", "名0002", "名0001"}));
    w->findWindow()->close();
}

TV_INSTANTIATE_DB_TEST(WorkOrderWindowTest);
