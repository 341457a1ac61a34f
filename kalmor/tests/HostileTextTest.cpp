// Hostile texts through every search of the server edition, on both databases: the subscriber
// search, the payment window's search, the work-order search and the work-order window's
// subscriber lookup. Each text is found literally or refused naming the box; never an SQL error,
// never every row. And through the boxes whose text is stored: the names of the reference lists
// and the payment remark refuse a control character and keep a tab.

#include "Clock.h"
#include "FeeContext.h"
#include "HostileTexts.h"
#include "PickListWindows.h"
#include "RecordSet.h"
#include "Settings.h"
#include "SubscriberEnv.h"
#include "TestDb.h"
#include "TariffEnv.h"
#include "WorkOrderContext.h"
#include "fFindUser.h"
#include "fJiBue.h"
#include "fSFLX.h"
#include "fPaiGongDan.h"
#include "fPay.h"
#include "fPayFind.h"
#include "fPgdFind.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tv;
using tvtest::dialogs;
using tvtest::hostileNames;
using tvtest::typeInto;

namespace {

class HostileTextTest : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Clock::setNow(QDateTime(QDate(2026, 5, 14), QTime(9, 30)));
        db().exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\") VALUES (?)"), {QStringLiteral("居民")});
        db().exec(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?)"), {QStringLiteral("城东")});
        // Subscriber H<i> and order W<i> carry the i-th name; the address holds it too.
        for (int i = 0; i < hostileNames().size(); ++i) {
            const QString name = hostileNames()[i];
            db().exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", "
                                     "\"用户类型\", \"主机数\", \"分机数\", \"接通状态\", \"终止日期\", \"报装日期\") "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0, 1, ?, ?)"),
                      {huHao(i), name, QStringLiteral("P%1").arg(i), QStringLiteral("城东"), name + QStringLiteral("路"),
                       QStringLiteral("555%1").arg(i), QStringLiteral("居民"), db().bindDate(QDate(2027, 6, 30)),
                       db().bindDate(QDate(2000, 1, 1))});
            db().exec(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"名称\", \"户号\", \"业务类型\", \"地址\") "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {QStringLiteral("W%1").arg(i), name, huHao(i), QStringLiteral("报停"), QStringLiteral("东街")});
        }
        subscriberEnv().cnn = &db();
        subscriberEnv().showChild = [](QWidget* w) { w->show(); };
    }
    void TearDown() override
    {
        delete fFindUser::instance(false);
        subscriberEnv() = SubscriberEnv();
        fees::context() = fees::FeeContext{};
        workorders::context() = workorders::WorkOrderContext{};
        Clock::reset();
        tvtest::DbTest::TearDown();
    }
    static QString huHao(int i) { return QStringLiteral("H%1").arg(i); }
    // The names of subscribers or orders by their keys ("H3", "W3").
    static QStringList namesOf(const QStringList& keys)
    {
        QStringList out;
        for (const QString& k : keys)
            out << hostileNames().value(k.mid(1).toInt(), QStringLiteral("?") + k);
        return out;
    }
    static QStringList column(QTreeWidget* list, int c)
    {
        QStringList out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out << list->topLevelItem(i)->text(c);
        return out;
    }
};

TEST_P(HostileTextTest, EverySearchFindsLiterallyOrRefusesNamingTheBox)
{
    fees::FeeContext& fc = fees::context();
    fc.db = [this] { return &db(); };
    fc.operatorName = [] { return QStringLiteral("收费员甲"); };
    fc.checkRight = [](const QString&) { return true; };
    fc.showError = [](const std::exception& e) { ADD_FAILURE() << "error box: " << e.what(); };
    workorders::WorkOrderContext& wc = workorders::context();
    QList<workorders::OrderSubscriber> offered;
    wc.db = [this] { return &db(); };
    wc.operatorName = [] { return QStringLiteral("管理员"); };
    wc.checkRight = [](const QString&) { return true; };
    wc.writeLog = [](const QString&, bool) {};
    wc.showError = [](const std::exception& e) { ADD_FAILURE() << "error box: " << e.what(); };
    wc.pickSubscriber = [&](const QList<workorders::OrderSubscriber>& rows, bool) {
        offered = rows;
        return QString();
    };

    fFindUser* find = fFindUser::instance();
    fees::fPay pay;
    pay.show();
    workorders::fPaiGongDan orders;
    orders.CmdNew_Click(); // a new order: its search box looks the subscriber up
    ASSERT_TRUE(orders.bEditing);

    // The found-subscribers list of the payment window is modal: what it lists is read as it
    // comes up, and it is cancelled.
    QStringList listed;
    QTimer whenListed;
    whenListed.setSingleShot(true);
    QObject::connect(&whenListed, &QTimer::timeout, [&] {
        fees::fPayFind* f = pay.payFind();
        for (const fees::Subscriber& s : f->rUser)
            listed << s.name;
        f->sName.clear();
        f->reject();
    });

    auto findUser = [&] {
        find->Lvw->clear();
        find->cmdBeginFind->click();
        find->txtName->clear();
        find->txtDiZhi->clear();
        return namesOf(column(find->Lvw, 0));
    };
    const std::vector<tvtest::SearchPath> paths = {
        // 查找用户: a criteria box, then 开始查找; the hits are listed by 户号.
        {"subscriber search by name", QStringLiteral("名称包含:"), typeInto(find->txtName), findUser},
        {"subscriber search by address", QStringLiteral("地址包含："), typeInto(find->txtDiZhi), findUser},
        // 收费: the name box and Enter; the hits come up in the list of found subscribers.
        {"payment window search", QStringLiteral("名 称:"),
         [&](const QString& typed) {
             pay.ClearText();
             pay.txtName->setFocus();
             pay.txtName->setText(typed);
             return pay.txtName->text();
         },
         [&] {
             listed.clear();
             whenListed.start(0);
             QTest::keyClick(pay.txtName, Qt::Key_Return);
             whenListed.stop();
             return listed;
         }},
        // 派工单: 查找 asks for the text; the orders found are listed by 工单编号.
        {"work-order search", QStringLiteral("查找"), {},
         [&] {
             if (orders.findWindow())
                 orders.findWindow()->lst->clear();
             orders.cmdFind_Click();
             return orders.findWindow() ? namesOf(column(orders.findWindow()->lst, 1)) : QStringList();
         },
         true},
        // The order's search box: the hits are offered to pick from.
        {"work-order subscriber search", QStringLiteral("输入(户号):"), typeInto(orders.txtLiuShuiHao),
         [&] {
             offered.clear();
             orders.bFoundYongHu = false;
             orders.CmdNew_Click();
             QStringList names;
             for (const auto& s : offered)
                 names << s.name;
             return names;
         }},
    };
    tvtest::checkHostileTexts(paths);
    if (orders.findWindow())
        orders.findWindow()->close();
    orders.cmdCancel_Click();
}

// The region and installer lists on the test's database.
class ListsOnTestDb : public PickListEdition {
public:
    explicit ListsOnTestDb(Db* db) : db_(db) {}
    Db* database() override { return db_; }
    void openForms(int) override {}

private:
    Db* db_;
};

TEST_P(HostileTextTest, EveryStoredNameRefusesAControlCharacterAndKeepsATab)
{
    setPickListEdition(std::make_shared<ListsOnTestDb>(&db()));
    std::unique_ptr<RecordSet> userTypes =
        std::make_unique<RecordSet>(RecordSet::openTable(db(), QStringLiteral("用户类型")));
    tariffs::TariffEnv& env = tariffs::tariffEnv();
    env.cnn = [this] { return &db(); };
    env.rsUserType = [&] { return userTypes.get(); };
    env.writeLog = [](const QString&, bool) { return true; };
    env.openForms = [](int) {};
    env.showChild = [](QWidget*) {};
    env.mainWindow = [] { return static_cast<QWidget*>(nullptr); };
    fees::FeeContext& fc = fees::context();
    fc.db = [this] { return &db(); };
    fc.operatorName = [] { return QStringLiteral("收费员甲"); };
    fc.checkRight = [](const QString&) { return true; };
    fc.writeLog = [](const QString&, bool) { return true; };
    fc.printReceipt = [](const QVariantList&, bool) {};
    fc.showError = [](const std::exception& e) { ADD_FAILURE() << "error box: " << e.what(); };
    db().exec(QStringLiteral("UPDATE \"用户类型\" SET \"主机维护费\" = ?, \"分机维护费\" = ?"),
              {Money::yuan(10).toSql(), Money::yuan(5).toSql()});
    Settings::saveBool(kAppName, "System", "ReReadMony", false);

    auto column = [this](const char* table, const char* name) {
        return [this, table, name] {
            QStringList out;
            QSqlQuery q = db().exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                                        .arg(qid(QString::fromUtf8(name)), qid(QString::fromUtf8(table))));
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
    };
    fQiYi* regions = fQiYi::instance();
    fAZRY* installers = fAZRY::instance();
    tariffs::fJiBue levels;
    levels.Form_Activate();
    tariffs::fSFLX chargeTypes;
    fees::fPay pay;
    pay.show();

    const std::vector<tvtest::StoredField> fields = {
        {"用户区域", QStringLiteral(" 区 域 "), [&](const QString&) { regions->cmdAdd->click(); },
         column("区域", "名称"), true},
        {"安装人员", QStringLiteral(" 安装人员 "), [&](const QString&) { installers->cmdAdd->click(); },
         column("安装人员", "Name"), true},
        {"类型与月租", QStringLiteral("类型名称:"),
         [&](const QString& typed) {
             if (levels.cmdNew->text() == QStringLiteral("新增 &N"))
                 levels.cmdNew_Click();
             levels.txtName->setText(typed);
             for (QLineEdit* box : {levels.txtZhuJiCZF, levels.txtFenJiCZF, levels.txtZhuJiWHF, levels.txtFenJiWHF,
                                    levels.txtZhuJiCLF, levels.txtFenJiCLF})
                 box->setText(QStringLiteral("1"));
             levels.dtpStart->setDate(QDate(2026, 1, 1));
             levels.cmdNew_Click();
         },
         column("用户类型", "类型名称")},
        {"业务费用", QStringLiteral("名称:"),
         [&](const QString& typed) {
             if (chargeTypes.cmdAdd->text() == QStringLiteral("增加 &A"))
                 chargeTypes.cmdAdd_Click();
             chargeTypes.txtMingCheng->setText(typed);
             chargeTypes.txtMoney->setText(QStringLiteral("5"));
             chargeTypes.cmdAdd_Click();
         },
         column("收费类型", "类型名称")},
        {"收费备注", QStringLiteral("备 注:"),
         [&](const QString& typed) {
             pay.ClearText();
             pay.txtHuHao->setFocus();
             pay.txtHuHao->setText(huHao(7));
             QTest::keyClick(pay.txtHuHao, Qt::Key_Return);
             pay.cboLei->setProperty("Tag", "T");
             pay.txtJiaoLai->setText(QStringLiteral("500"));
             pay.txtJiaoLai->setProperty("Tag", "T");
             pay.txtBeiZhu->setText(typed);
             pay.cmdPay->click();
         },
         column("收费资料", "备注"), false,
         {{QStringLiteral("收费记录已被系统保存!打印收费记录吗?"), Answer::No}}},
    };
    tvtest::checkStoredTexts(fields);
    delete regions;
    delete installers;
    setPickListEdition(nullptr);
    tariffs::tariffEnv() = {};
}

TV_INSTANTIATE_DB_TEST(HostileTextTest);

} // namespace
