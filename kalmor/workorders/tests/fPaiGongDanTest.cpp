#include "OrderFixture.h"

#include "WorkOrderContext.h"
#include "fPaiGongDan.h"
#include "fPgdFind.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace tv;
using namespace tv::workorders;
using namespace ordertest;

namespace {

class WorkOrderWindowTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        WorkOrderContext& c = context();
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
        context() = WorkOrderContext{};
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
    // Presses "确定 &O" until the order is stored (each entry check stops once).
    void pressUntilSaved(int maxPresses = 12)
    {
        for (int i = 0; i < maxPresses && w->bEditing; ++i)
            w->CmdNew_Click();
        ASSERT_FALSE(w->bEditing);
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

TEST_P(WorkOrderWindowTest, CancelKeepsTheNumberAndATakenNumberMovesOn)
{
    w->CmdNew_Click();
    w->cmdCancel->click();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("已取消新增!"));
    EXPECT_FALSE(w->bEditing);
    w->CmdNew_Click();
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000002"));

    // Another workstation stores 0000002 meanwhile.
    db().exec(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\") VALUES ('0000002')"));
    w->txtLiuShuiHao->setText(QStringLiteral("A3")); // a plate number finds its subscriber
    w->CmdNew_Click();
    EXPECT_EQ(w->txtHuHao->text(), QStringLiteral("000003"));
    w->cboLeiXing->setCurrentIndex(w->cboLeiXing->findText(QStringLiteral("开户")));
    tvtest::dialogs().answer(Answer::No);
    pressUntilSaved();
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000003"));
    EXPECT_EQ(Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum")), QStringLiteral("0000003"));
    EXPECT_EQ(w->lGongDanNum, 4);
    EXPECT_TRUE(prints_.isEmpty());
}

TEST_P(WorkOrderWindowTest, FailedEffectCancelsAndStoresNothing)
{
    context().showError = {}; // the real error box, scripted
    startFor(QStringLiteral("000003"), QStringLiteral("复机"));
    db().execute(QStringLiteral("DELETE FROM \"用户资料\" WHERE \"户号\" = '000003'")); // gone meanwhile
    tvtest::dialogs().answer(Answer::OK).answer(Answer::OK).answer(Answer::OK);
    pressUntilSaved();
    EXPECT_EQ(tvtest::dialogs().messages(),
              QStringList({QStringLiteral("没有找到户号为'000003'的用户，不能更新其接通状态!"), QStringLiteral("请记下编号为 '000003' 无法重置其接通状态!"),
                           QStringLiteral("没有当前记录!")}));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("已取消新增!"));
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    EXPECT_TRUE(charges_.isEmpty());
    EXPECT_EQ(w->lGongDanNum, 2);
    EXPECT_TRUE(Settings::get(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum")).isEmpty());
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

    // Only the administrator deletes every order.
    operator_ = QStringLiteral("收费员");
    tvtest::dialogs().answer(Answer::OK);
    w->cmdDeleteAll->click();
    EXPECT_EQ(tvtest::dialogs().messages().last(), QStringLiteral("必须由系统管理员删除所有收费记录的权限!"));
    EXPECT_EQ(tvtest::dialogs().beeps(), 1);
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 1);

    // Deleting the only order empties the window.
    tvtest::dialogs().answer(Answer::Yes);
    w->cmdDelete->click();
    EXPECT_EQ(tvtest::dialogs().messages().last(), QStringLiteral("真的删除 '0000002'吗？"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("成功删除单据!"));
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0);
    EXPECT_TRUE(w->txtName->text().isEmpty());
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
    for (const char* n : {"0001", "0002"})
        db().exec(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"名称\", \"户号\", \"业务类型\") VALUES (?, ?, ?, ?)"),
                  {QString::fromUtf8(n), QStringLiteral("名") + n, QString::fromUtf8(n), QStringLiteral("迁户")});
    tvtest::dialogs().type(QStringLiteral("名"));
    w->cmdFind_Click();
    ASSERT_TRUE(w->findWindow());
    QTreeWidget* lst = w->findWindow()->lst;
    ASSERT_EQ(lst->topLevelItemCount(), 2);
    EXPECT_EQ(lst->topLevelItem(0)->text(0), QStringLiteral("1"));
    EXPECT_EQ(lst->topLevelItem(0)->text(6), QStringLiteral("迁户"));
    w->findWindow()->lst_ColumnClick(1);
    EXPECT_EQ(lst->topLevelItem(0)->text(1), QStringLiteral("0002")); // first click: descending
    w->findWindow()->lst_ColumnClick(1);
    EXPECT_EQ(lst->topLevelItem(0)->text(1), QStringLiteral("0001"));
    w->findWindow()->close();
}

TEST_P(WorkOrderWindowTest, EnterStartsAnOrderAndEscCancelsIt)
{
    w->show();
    QTest::keyClick(w->txtGongdanBanHao, Qt::Key_Return);
    EXPECT_TRUE(w->bEditing);
    EXPECT_EQ(w->txtGongdanBanHao->text(), QStringLiteral("0000002"));
    QTest::keyClick(w->txtLiuShuiHao, Qt::Key_Escape);
    EXPECT_FALSE(w->bEditing);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("已取消新增!"));
    // Enter in the search box looks the subscriber up, and he stays loaded for the next Enter;
    // any other key typed there means he must be found again.
    QTest::keyClick(w->txtGongdanBanHao, Qt::Key_Return);
    w->txtLiuShuiHao->setText(QStringLiteral("000001"));
    QTest::keyClick(w->txtLiuShuiHao, Qt::Key_Return);
    EXPECT_TRUE(w->bFoundYongHu);
    EXPECT_EQ(w->txtName->text(), QStringLiteral("张三"));
    QTest::keyClick(w->txtLiuShuiHao, Qt::Key_1);
    EXPECT_FALSE(w->bFoundYongHu);
    QTest::keyClick(w->txtLiuShuiHao, Qt::Key_Escape);
    // Browsing: Esc does nothing (the cancel button is off).
    QTest::keyClick(w->txtLiuShuiHao, Qt::Key_Escape);
    EXPECT_FALSE(w->bEditing);
}

TV_INSTANTIATE_DB_TEST(WorkOrderWindowTest);
