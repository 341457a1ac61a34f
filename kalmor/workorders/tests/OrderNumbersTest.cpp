// Work-order numbers drawn by several workstations at once, each from its own counter setting.

#include "OrderFixture.h"

#include "AppError.h"
#include "NumberCounter.h"
#include "WorkOrderContext.h"
#include "WorkOrderStore.h"
#include "fPaiGongDan.h"

#include <QComboBox>
#include <QLineEdit>

#include <QSet>

using namespace tv;
using namespace tv::workorders;
using namespace ordertest;

namespace {

class OrderNumbersTest : public OrderTest {};

TEST_P(OrderNumbersTest, EightDesksFromTheSameCounterStoreEveryOrder)
{
    // Eight desks, each with its own connection and its own settings file, all with the counter
    // setting "0000001", store their orders at the same time: on the server 300 each, so that a
    // desk loses the race for a number again and again; on a local file, where the file's lock
    // takes the desks one at a time, six each.
    constexpr int kDesks = 8;
    const int kEach = isLocal() ? 6 : 300;
    for (int d = 0; d < kDesks; ++d)
        Settings::save(QStringLiteral("desk%1").arg(d), QStringLiteral("System"), QStringLiteral("PaiGongDanNum"),
                       QStringLiteral("0000001"));
    const tvtest::DeskRun run = tvtest::runDesks(temp(), kDesks, kEach, [](int d, Db& mine, const QString& app) {
        WorkOrderStore store(mine);
        // As the window does: the last number stored, its width, and one more.
        const QString setting = Settings::get(app, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"));
        const qint64 counter =
            readCounter(app, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), QStringLiteral("0000001")) + 1;
        WorkOrder o;
        o.huHao = QStringLiteral("000001");
        o.type = QStringLiteral("开户");
        o.name = QStringLiteral("desk %1").arg(d);
        OrderEffect e;
        e.type = o.type;
        const SaveResult r = store.saveNew(o, counter, setting, e, {});
        Settings::save(app, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), r.number);
        return r.number;
    });
    const std::vector<QStringList>& numbers = run.numbers;
    const std::vector<QStringList>& errors = run.errors;
    QStringList all;
    for (int d = 0; d < kDesks; ++d) {
        EXPECT_TRUE(errors[d].isEmpty()) << "desk " << d << ": " << errors[d].join(QStringLiteral("; "));
        all += numbers[d];
    }
    EXPECT_EQ(all.size(), kDesks * kEach);
    EXPECT_EQ(QSet<QString>(all.begin(), all.end()).size(), all.size());
    for (const QString& n : all)
        EXPECT_EQ(n.size(), 7) << n;
    EXPECT_EQ(count(db(), QStringLiteral("工程申请")), kDesks * kEach);
    // Numbered without gaps from 0000002 on: every retry went to the first free number.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT MAX(\"工单编号\") FROM \"工程申请\"")).toString(),
              formatOrderNumber(1 + kDesks * kEach, QStringLiteral("0000001")));
}

TEST_P(OrderNumbersTest, ACounterSettingThatIsNoPlainNumberStoresNoOrder)
{
    for (const QString& bad : {QStringLiteral("-5"), QStringLiteral("12a"), QStringLiteral("1234567890123456789")}) {
        Settings::save(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), bad);
        WorkOrderContext& c = context();
        c = WorkOrderContext{};
        c.db = [this] { return &db(); };
        c.operatorName = [] { return QStringLiteral("管理员"); };
        c.checkRight = [](const QString&) { return true; };
        c.pickSubscriber = [](const QList<OrderSubscriber>&, bool) { return QString(); };
        {
            fPaiGongDan w;
            w.CmdNew_Click();
            w.txtLiuShuiHao->setText(QStringLiteral("000002"));
            w.CmdNew_Click();
            ASSERT_TRUE(w.bFoundYongHu);
            w.cboLeiXing->setCurrentIndex(w.cboLeiXing->findText(QStringLiteral("增机")));
            w.txtZhuJi->setText(QStringLiteral("4"));
            tvtest::dialogs().clearShown();
            tvtest::dialogs().answer(Answer::OK);
            for (int i = 0; i < 12 && w.bEditing && tvtest::dialogs().pending(); ++i)
                w.CmdNew_Click();
        }
        context() = WorkOrderContext{};
        // The error box names the setting when the order is to be stored; nothing is stored.
        const QString shown = tvtest::dialogs().messages().value(0);
        EXPECT_TRUE(shown.contains(QStringLiteral("PaiGongDanNum")) && shown.contains(bad)) << shown;
        EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0) << bad;
        EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 3) << bad;
    }
}

TV_INSTANTIATE_DB_TEST(OrderNumbersTest);

} // namespace
