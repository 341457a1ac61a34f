// The work-order window with a counter setting that is no plain number: it names the setting and
// stores nothing.

#include "OrderFixture.h"

#include "AppError.h"
#include "WorkOrderContext.h"
#include "WorkOrderStore.h"
#include "fPaiGongDan.h"

#include <QComboBox>
#include <QLineEdit>

using namespace tv;
using namespace tv::workorders;
using namespace tv::kalmor;
using namespace ordertest;

namespace {

class OrderNumbersTest : public OrderTest {};

TEST_P(OrderNumbersTest, ACounterSettingThatIsNoPlainNumberStoresNoOrder)
{
    // A negative count, one beyond every integer, one written as a power, one of 19 digits.
    for (const QString& bad : {QStringLiteral("-5"), QStringLiteral("99999999999999999999"), QStringLiteral("1e300"),
                               QStringLiteral("12a"), QStringLiteral("1234567890123456789")}) {
        Settings::save(kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"), bad);
        WorkOrderContext& c = orderContext();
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
        orderContext() = WorkOrderContext{};
        // The error box names the setting when the order is to be stored; nothing is stored.
        const QString shown = tvtest::dialogs().messages().value(0);
        EXPECT_TRUE(shown.contains(QStringLiteral("PaiGongDanNum")) && shown.contains(bad)) << shown;
        EXPECT_EQ(count(db(), QStringLiteral("工程申请")), 0) << bad;
        EXPECT_EQ(field(db(), QStringLiteral("000002"), QStringLiteral("主机数")).toInt(), 3) << bad;
    }
}

TV_INSTANTIATE_DB_TEST(OrderNumbersTest);

} // namespace
