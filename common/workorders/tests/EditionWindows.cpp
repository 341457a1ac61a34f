/*
 * Gives tests written once for both editions a single set of calls over two window classes and two
 * table layouts. Each helper asks desktop() and then either writes that edition's columns or casts
 * the shared window to that edition's class. EditionTest fills the program-wide Shared state with
 * a connection of its own; MainWindowTest builds on that, adding the operator log and a main
 * window with its commands registered. Because this state is static and would outlive a test,
 * teardown undoes it from the windows down to the connection.
 */
#include "EditionWindows.h"

#include "FeeContext.h"
#include "FeesModule.h"
#include "Handoffs.h"
#include "RegisterDesktopSearch.h"
#include "RegisterSearch.h"
#include "Shared.h"
#include "WorkOrderContext.h"
#include "WorkOrdersModule.h"

// Both editions name their main window's header fMain.h, their work-order window's fPaiGongDan.h
// and their payment window's fPay.h.
#include "../../../dunsel/app/fMain.h"
#include "../../../dunsel/fees/fPay.h"
#include "../../../dunsel/workorders/fPaiGongDan.h"
#include "../../../kalmor/app/fMain.h"
#include "../../../kalmor/fees/fPay.h"
#include "../../../kalmor/workorders/fPaiGongDan.h"

#include <QLineEdit>
#include <QPushButton>

using namespace tv;
using namespace tv::workorders;
using namespace tv::kalmor;

namespace wotest {

namespace {

// The cast is unchecked, so desktop() has to be true before this is called; on the other edition's
// window it would be undefined behaviour. The same holds the other way round for server().
dunsel::fPaiGongDan& desk(WorkOrderWindow& w)
{
    return static_cast<dunsel::fPaiGongDan&>(w);
}

kalmor::fPaiGongDan& server(WorkOrderWindow& w)
{
    return static_cast<kalmor::fPaiGongDan&>(w);
}

} // namespace

void EditionTest::setUpEdition()
{
    // A second connection beside db(): the helpers write and count through db(), so orders() and
    // firstName() see a window's change once it is committed.
    Shared::cnn = openAnother();
    Shared::sCZYName = kAdminName;
}

void EditionTest::TearDown()
{
    Shared::cnn.reset();
    Shared::sCZYName.clear();
    tvtest::EditionTest::TearDown();
}

// The keys are fixed, so this is meant for one call per test; a second would insert the same key
// again. The level or type row goes in first because the subscriber row names it.
QString EditionTest::addSubscriber(const QString& name)
{
    if (desktop()) {
        db().execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"月租合计\") VALUES ('标准', ?)"),
                     {Db::bindMoney(Money::yuan(30))});
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"收费级别\", \"计费状态\") "
                                    "VALUES ('A001', 'Y000001', ?, '标准', ?)"),
                     {name, db().bindBool(true)});
        return QStringLiteral("Y000001");
    }
    db().execute(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\") VALUES ('居民')"));
    db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"用户类型\", \"主机数\", \"分机数\", \"接通状态\") "
                                "VALUES ('000001', ?, '居民', 1, 0, 1)"),
                 {name});
    return QStringLiteral("000001");
}

void EditionTest::addOrder(const QString& number, const QString& name, const QString& key)
{
    const QString keyColumn = desktop() ? QStringLiteral("用户流水号") : QStringLiteral("户号");
    // A column name cannot be a bound parameter, so it is quoted and put into the text, while the
    // values are bound. An empty key is stored as NULL, not as an empty string.
    db().execute(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"业务类型\", \"名称\", %1) VALUES (?, ?, ?, ?)").arg(qid(keyColumn)),
                 {number, QStringLiteral("复机"), name, key.isEmpty() ? QVariant() : QVariant(key)});
}

int EditionTest::orders()
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM \"工程申请\"")).toInt();
}

QString EditionTest::firstName()
{
    // Numbers sort as text, so "first" is the lowest number only among equal widths: '10' would
    // come before '9'.
    return db().scalar(QStringLiteral("SELECT \"名称\" FROM \"工程申请\" ORDER BY \"工单编号\"")).toString();
}

bool EditionTest::hasCurrentOrder(WorkOrderWindow& w) const
{
    return desktop() ? desk(w).currentOrder().has_value() : server(w).currentOrder().has_value();
}

bool EditionTest::subscriberFound(WorkOrderWindow& w) const
{
    return desktop() ? desk(w).bUserFound : server(w).bFoundYongHu;
}

QList<QPushButton*> EditionTest::generalCommands(WorkOrderWindow& w) const
{
    QList<QPushButton*> out = {w.cmdNew, w.cmdNewUser, w.cmdShouFei, w.cmdSetup};
    if (!desktop())
        out << server(w).cmdFind;
    return out;
}

QList<QLineEdit*> EditionTest::subscriberBoxes(WorkOrderWindow& w) const
{
    if (desktop())
        return {desk(w).txtYouXianBanHao, desk(w).txtDanWei, w.txtDanHua, w.txtAddress};
    return {w.txtLiuShuiHao, server(w).txtHuHao, server(w).txtZhuJi, w.txtDanHua, w.txtAddress};
}

std::unique_ptr<WorkOrderWindow> EditionTest::newWindow() const
{
    if (desktop())
        return std::make_unique<dunsel::fPaiGongDan>();
    return std::make_unique<kalmor::fPaiGongDan>();
}

void MainWindowTest::setUpEdition()
{
    // Has to come first, since the log below is built on *Shared::cnn. Its WHERE 1 = 0 loads no
    // existing rows.
    EditionTest::setUpEdition();
    // The operator log the commands write to.
    Shared::rsLog = std::make_unique<RecordSet>(*Shared::cnn, QStringLiteral("SELECT * FROM \"上机日志\" WHERE 1 = 0"),
                                                QVariantList{}, QStringLiteral("上机日志"));
    if (desktop()) {
        auto m = std::make_unique<dunsel::fMain>();
        dunsel::registerWorkOrderWindow(*m);
        dunsel::registerPaymentWindow(*m);
        dunsel::registerDesktopSearch(*m);
        main_ = std::move(m);
    } else {
        auto m = std::make_unique<tv::kalmor::fMain>();
        registerWorkOrders(*m);
        registerFees(*m);
        registerSearchWindows(*m);
        main_ = std::move(m);
    }
}

void MainWindowTest::TearDown()
{
    // The windows go before the main window, and the log before the base teardown releases the
    // connection it was built on. Both destroyInstance() calls run whichever edition is tested.
    WorkOrderWindow::destroyInstance();
    kalmor::fPay::destroyInstance();
    main_.reset();
    Shared::rsLog.reset();
    // These slots are shared by the whole process; emptying them keeps what this test registered
    // from reaching the next one.
    dunsel::workOrderWindow() = {};
    dunsel::paymentWindow() = {};
    setWorkOrderHandoff({});
    kalmor::context() = kalmor::FeeContext{};
    orderContext() = WorkOrderContext{};
    EditionTest::TearDown();
}

WorkOrderWindow* MainWindowTest::window() const
{
    if (desktop())
        return dunsel::fPaiGongDan::existing();
    return kalmor::fPaiGongDan::existing();
}

} // namespace wotest
