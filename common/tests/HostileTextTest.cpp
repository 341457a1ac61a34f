// Hostile texts through the shared windows as both editions build them: the server edition on
// SQLite and PostgreSQL, the desktop edition on its data file. The subscriber search's name and
// address boxes and the work-order window's subscriber lookup find each text literally or refuse
// it naming the box; never an SQL error, never every row. The names of the region and installer
// lists, the charge-level editor and the charge-type editor refuse a control character and keep
// a tab. What the editions name their boxes and which fee boxes a level has come with the
// edition's case.

#include "Clock.h"
#include "DataFile.h"
#include "Db.h"
#include "DesktopShared.h"
#include "Editions.h"
#include "HostileRows.h"
#include "HostileTexts.h"
#include "ListClicks.h"
#include "Modal.h"
#include "PickListWindows.h"
#include "RecordSet.h"
#include "ServerEdition.h"
#include "ServerShared.h"
#include "Settings.h"
#include "Shared.h"
#include "SubscriberEnv.h"
#include "TariffEnv.h"
#include "WorkOrderContext.h"

// Both editions name these windows' headers alike.
#include "../../dunsel/search/fFindUser.h"
#include "../../dunsel/tariffs/fJiBue.h"
#include "../../dunsel/tariffs/fSFLX.h"
#include "../../dunsel/workorders/fPaiGongDan.h"
#include "../../kalmor/tariffs/fJiBue.h"
#include "../../kalmor/tariffs/fSFLX.h"
#include "../../kalmor/search/fFindUser.h"
#include "../../kalmor/workorders/fPaiGongDan.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>

using namespace tv;
using namespace tv::kalmor;
using tvtest::dialogs;
using tvtest::typeInto;

namespace {

// The region and installer lists on the server test's database.
class ListsOnTestDb : public PickListEdition {
public:
    explicit ListsOnTestDb(Db* db) : db_(db) {}
    Db* database() override { return db_; }
    void openForms(int) override {}

private:
    Db* db_;
};

// A fresh database of the edition holding one subscriber for each hostile name, its address
// holding the name too: the server's subscriber H<i>, the desktop's account C<i> (serial Y<i>).
// The desktop's data file is opened as the program opens it; the server's windows are handed the
// test's database.
class SharedHostileTextTest : public tvtest::EditionTest {
protected:
    void setUpEdition() override
    {
        Clock::setNow(QDateTime(QDate(2026, 5, 14), QTime(9, 30)));
        // Both editions' closings are linked here: each case has the one its program has.
        if (desktop()) {
            dunsel::installDesktopEdition();
            Shared::editionCloser() = &dunsel::DesktopShared::closeOwn;
            Shared::editionReleaser() = &dunsel::DesktopShared::releaseOwn;
            tvtest::addHostileAccounts(db());
            setPickListEdition(nullptr);
            dunsel::forgetDataPassword();
            dunsel::DesktopShared::sDataFile = desktopDb().path();
            dialogs().type(tvtest::kTestDataPassword);
            ASSERT_TRUE(dunsel::OpenData());
            Shared::sCZYName = kAdminName;
            Shared::iOpenForms = 0;
        } else {
            installServerEdition();
            Shared::editionCloser() = &ServerShared::closeOwn;
            Shared::editionReleaser() = {};
            tvtest::addHostileSubscribers(db());
            subscriberEnv().cnn = &db();
            subscriberEnv().showChild = [](QWidget* w) { w->show(); };
            setPickListEdition(std::make_shared<ListsOnTestDb>(&db()));
        }
        // No shared window tried here opens a modal window of its own.
        setModalHook([](QDialog& d) { ADD_FAILURE() << "unexpected modal window " << d.objectName().toStdString(); });
        dialogs().clearShown();
    }

    void TearDown() override
    {
        setModalHook({});
        if (desktop())
            delete dunsel::fFindUser::instance(false);
        else
            delete fFindUser::instance(false);
        subscriberEnv() = SubscriberEnv();
        kalmor::orderContext() = kalmor::WorkOrderContext{};
        dunsel::workOrderPicker() = {};
        kalmor::tariffEnv() = {};
        setPickListEdition(nullptr);
        Shared::closeData();
        Shared::sCZYName.clear();
        tvtest::EditionTest::TearDown();
    }

    // What a column holds in every row of a table, in order.
    std::function<QStringList()> stored(const QString& table, const QString& name)
    {
        return [this, table, name] {
            QStringList out;
            QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1").arg(qid(name), qid(table)));
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
    }
};

TEST_P(SharedHostileTextTest, EverySharedSearchFindsLiterallyOrRefusesNamingTheBox)
{
    SubscriberFindWindow* find = desktop() ? static_cast<SubscriberFindWindow*>(dunsel::fFindUser::instance())
                                           : fFindUser::instance();
    // The subscribers a new order's search box offers to pick from.
    QStringList offered;
    std::unique_ptr<workorders::WorkOrderWindow> orders;
    if (desktop()) {
        dunsel::workOrderPicker() = [&](const QList<dunsel::DeskSubscriber>& rows) {
            for (const dunsel::DeskSubscriber& s : rows)
                offered << s.name;
            return dunsel::PickOutcome{};
        };
        orders = std::make_unique<dunsel::fPaiGongDan>();
    } else {
        kalmor::WorkOrderContext& wc = kalmor::orderContext();
        wc.db = [this] { return &db(); };
        wc.operatorName = [] { return QStringLiteral("管理员"); };
        wc.checkRight = [](const QString&) { return true; };
        wc.writeLog = [](const QString&, bool) {};
        wc.showError = [](const std::exception& e) { ADD_FAILURE() << "error box: " << e.what(); };
        wc.pickSubscriber = [&](const QList<kalmor::OrderSubscriber>& rows, bool) {
            for (const auto& s : rows)
                offered << s.name;
            return QString();
        };
        orders = std::make_unique<kalmor::fPaiGongDan>();
    }
    orders->show();
    orders->cmdNew->click(); // a new order: its search box looks the subscriber up
    ASSERT_TRUE(orders->bEditing);
    // The edition's flag of a subscriber found for the new order.
    bool& found = desktop() ? static_cast<dunsel::fPaiGongDan&>(*orders).bUserFound
                            : static_cast<kalmor::fPaiGongDan&>(*orders).bFoundYongHu;

    auto findUser = [&] {
        find->Lvw->clear();
        find->cmdBeginFind->click();
        find->txtName->clear();
        find->txtDiZhi->clear();
        return tvtest::namesOf(tvtest::columnTexts(find->Lvw, 0));
    };
    const std::vector<tvtest::SearchPath> paths = {
        // 查找用户: a criteria box, then 开始查找; the hits are listed by their number.
        {"subscriber search by name", QStringLiteral("名称包含:"), typeInto(find->txtName), findUser},
        {"subscriber search by address", QStringLiteral("地址包含："), typeInto(find->txtDiZhi), findUser},
        // 派工单: the search box of a new order; the hits are offered to pick from.
        {"work-order subscriber search", desktop() ? QStringLiteral("输 入:") : QStringLiteral("输入(户号):"),
         typeInto(orders->txtLiuShuiHao),
         [&] {
             offered.clear();
             found = false;
             orders->cmdNew->click();
             return offered;
         }},
    };
    tvtest::checkHostileTexts(paths);
    orders->cmdCancel->click();
}

TEST_P(SharedHostileTextTest, EveryStoredNameRefusesAControlCharacterAndKeepsATab)
{
    // The level editor and the charge-type editor of the edition; the server's work on the
    // subscriber types and charge types of the test's database.
    std::unique_ptr<RecordSet> userTypes;
    std::unique_ptr<tariffs::ChargeLevelWindow> ownLevels;
    std::unique_ptr<tariffs::ChargeTypeWindow> ownChargeTypes;
    tariffs::ChargeLevelWindow* levels = nullptr;
    tariffs::ChargeTypeWindow* chargeTypes = nullptr;
    // The fee boxes of a level, each given 1.
    QList<QLineEdit*> fees;
    if (desktop()) {
        auto* l = dunsel::fJiBue::instance();
        fees = {l->txtCZF, l->txtSSF, l->txtJMT, l->txtTWT, l->txtGWF, l->txtQT};
        levels = l;
        levels->show();
        chargeTypes = dunsel::fSFLX::instance();
        chargeTypes->show();
    } else {
        userTypes = std::make_unique<RecordSet>(RecordSet::openTable(db(), QStringLiteral("用户类型")));
        kalmor::TariffEnv& env = kalmor::tariffEnv();
        env.cnn = [this] { return &db(); };
        env.rsUserType = [&] { return userTypes.get(); };
        env.writeLog = [](const QString&, bool) { return true; };
        env.openForms = [](int) {};
        env.showChild = [](QWidget*) {};
        env.mainWindow = [] { return static_cast<QWidget*>(nullptr); };
        auto l = std::make_unique<kalmor::fJiBue>();
        fees = {l->txtZhuJiCZF, l->txtFenJiCZF, l->txtZhuJiWHF, l->txtFenJiWHF, l->txtZhuJiCLF, l->txtFenJiCLF};
        l->Form_Activate();
        ownLevels = std::move(l);
        levels = ownLevels.get();
        ownChargeTypes = std::make_unique<kalmor::fSFLX>();
        chargeTypes = ownChargeTypes.get();
    }
    fQiYi* regions = fQiYi::instance();
    fAZRY* installers = fAZRY::instance();

    const std::vector<tvtest::StoredField> fields = {
        {"用户区域", QStringLiteral(" 区 域 "), [&](const QString&) { regions->cmdAdd->click(); },
         stored(QStringLiteral("区域"), QStringLiteral("名称")), true},
        {"安装人员", QStringLiteral(" 安装人员 "), [&](const QString&) { installers->cmdAdd->click(); },
         stored(QStringLiteral("安装人员"), QStringLiteral("Name")), true},
        // The server's subscriber types ("类型与月租"), the desktop's charge levels ("用户类型").
        {desktop() ? "用户类型" : "类型与月租", desktop() ? QStringLiteral("级别名称:") : QStringLiteral("类型名称:"),
         [&](const QString& typed) {
             if (levels->cmdNew->text() == QStringLiteral("新增 &N"))
                 levels->cmdNew->click();
             levels->txtName->setText(typed);
             for (QLineEdit* box : fees)
                 box->setText(QStringLiteral("1"));
             levels->dtpStart->setDate(QDate(2026, 1, 1));
             levels->cmdNew->click();
         },
         desktop() ? stored(QStringLiteral("收费级别"), QStringLiteral("级别名称"))
                   : stored(QStringLiteral("用户类型"), QStringLiteral("类型名称"))},
        {"业务费用", desktop() ? QStringLiteral("类型名称：") : QStringLiteral("名称:"),
         [&](const QString& typed) {
             if (chargeTypes->cmdAdd->text() == QStringLiteral("增加 &A"))
                 chargeTypes->cmdAdd->click();
             chargeTypes->txtMingCheng->setText(typed);
             chargeTypes->txtMoney->setText(QStringLiteral("5"));
             chargeTypes->cmdAdd->click();
         },
         stored(QStringLiteral("收费类型"), QStringLiteral("类型名称"))},
    };
    tvtest::checkStoredTexts(fields);
    delete regions;
    delete installers;
    if (desktop()) {
        delete levels;
        delete chargeTypes;
    }
}

TV_INSTANTIATE_EDITION_TEST(SharedHostileTextTest);

} // namespace
