// Hostile texts through the searches only the server edition has, on both databases: the
// payment window's search by name and the work-order search 查找. Each text is found literally or
// refused naming the box; never an SQL error, never every row. The whole-value lookups too (the
// account window's 查户号, the search window's region, type and installer, and the stores and the
// register's recordset looked up by number, plate, region or type): each text finds the one row
// keyed by it or is refused naming the box or the column. And the payment remark, stored with the
// payment, refuses a control character and keeps a tab. The searches and stored names of the
// windows both editions share are tried in common/tests.

#include "Clock.h"
#include "FeeContext.h"
#include "HostileRows.h"
#include "HostileTexts.h"
#include "ListClicks.h"
#include "RecordSet.h"
#include "ServerAccounts.h"
#include "Settings.h"
#include "SubscriberSearch.h"
#include "TestDb.h"
#include "WorkOrderContext.h"
#include "WorkOrderStore.h"
#include "fFindUser.h"
#include "fPaiGongDan.h"
#include "fPay.h"
#include "fPayFind.h"
#include "fPgdFind.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace tv;
using namespace tv::kalmor;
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
        // Subscriber H<i> and order W<i> carry the i-th name; the subscriber's address holds it too.
        tvtest::addHostileSubscribers(db());
        for (int i = 0; i < hostileNames().size(); ++i) {
            const QString name = hostileNames()[i];
            db().exec(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"名称\", \"户号\", \"业务类型\", \"地址\") "
                                     "VALUES (?, ?, ?, ?, ?)"),
                      {QStringLiteral("W%1").arg(i), name, huHao(i), QStringLiteral("报停"), QStringLiteral("东街")});
        }
    }
    void TearDown() override
    {
        kalmor::context() = kalmor::FeeContext{};
        kalmor::orderContext() = kalmor::WorkOrderContext{};
        Clock::reset();
        tvtest::DbTest::TearDown();
    }
    static QString huHao(int i) { return QStringLiteral("H%1").arg(i); }
};

TEST_P(HostileTextTest, EveryServerSearchFindsLiterallyOrRefusesNamingTheBox)
{
    kalmor::FeeContext& fc = kalmor::context();
    fc.db = [this] { return &db(); };
    fc.operatorName = [] { return QStringLiteral("收费员甲"); };
    fc.checkRight = [](const QString&) { return true; };
    fc.showError = [](const std::exception& e) { ADD_FAILURE() << "error box: " << e.what(); };
    kalmor::WorkOrderContext& wc = kalmor::orderContext();
    wc.db = [this] { return &db(); };
    wc.showError = [](const std::exception& e) { ADD_FAILURE() << "error box: " << e.what(); };

    kalmor::fPay pay;
    pay.show();
    kalmor::fPaiGongDan orders;

    // The found-subscribers list of the payment window is modal: what it lists is read as it
    // comes up, and it is cancelled.
    QStringList listed;
    QTimer whenListed;
    whenListed.setSingleShot(true);
    QObject::connect(&whenListed, &QTimer::timeout, [&] {
        kalmor::fPayFind* f = pay.payFind();
        for (const kalmor::Subscriber& s : f->rows())
            listed << s.name;
        f->close(); // cancelled: nobody chosen
    });

    const std::vector<tvtest::SearchPath> paths = {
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
             return orders.findWindow() ? tvtest::namesOf(tvtest::columnTexts(orders.findWindow()->lst, 1))
                                        : QStringList();
         },
         true},
    };
    tvtest::checkHostileTexts(paths);
    if (orders.findWindow())
        orders.findWindow()->close();
}

TEST_P(HostileTextTest, EveryWholeValueLookupFindsTheKeyAsTypedOrRefusesNamingTheBox)
{
    tvtest::addHostileKeyedSubscribers(db());
    const QString home = huHao(0);
    // The account window over the register read by pages, as the program opens it.
    tvtest::ServerAccountEnv env(db(), [](const QString&) { return true; });
    fNewUser* account = fNewUser::instance();
    account->show();
    fFindUser* find = fFindUser::instance();
    auto findBy = [&](QWidget* box) {
        return [&, box] {
            find->Lvw->clear();
            find->cmdBeginFind->click();
            if (auto* c = qobject_cast<QComboBox*>(box))
                c->setEditText(QString());
            else
                static_cast<QLineEdit*>(box)->clear();
            return tvtest::columnTexts(find->Lvw, 0);
        };
    };
    auto typeIntoList = [](QComboBox* c) {
        return [c](const QString& typed) {
            c->setEditText(typed);
            return c->currentText();
        };
    };

    const std::vector<tvtest::SearchPath> paths = {
        // 查户号 asks for the number; the window stands on the subscriber found, or stays.
        {"account window 查户号", account->cmdFind2->text(), {},
         [&] {
             EXPECT_TRUE(account->FindUser(home));
             account->cmdFind2->click();
             const QString shown = account->txtHuHao->text();
             return shown == home ? QStringList{} : QStringList{shown};
         },
         true},
        // 查找用户: the region, type and installer are compared whole.
        {"subscriber search by region", QStringLiteral("区 域："), typeIntoList(find->cboQiYi), findBy(find->cboQiYi)},
        {"subscriber search by type", QStringLiteral("用户类型为:"), typeIntoList(find->cboJiBue),
         findBy(find->cboJiBue)},
        {"subscriber search by installer", QStringLiteral("安装人员为："), typeInto(find->txtAnZhuangRenRuan),
         findBy(find->txtAnZhuangRenRuan)},
    };
    tvtest::checkHostileLookups(paths);
    delete fFindUser::instance(false);

    kalmor::FeeStore fees(db());
    kalmor::WorkOrderStore orders(db());
    auto numbers = [](const QList<kalmor::Subscriber>& rows) {
        QStringList out;
        for (const kalmor::Subscriber& s : rows)
            out << s.huHao;
        return out;
    };
    auto one = [](const auto& found) { return found ? QStringList{found->huHao} : QStringList{}; };
    auto searched = [this](auto field) {
        return [this, field](const QString& typed) {
            SearchCriteria c;
            c.*field = typed;
            c.timeStart = QDate(1980, 1, 1);
            c.timeEnd = QDate(2030, 12, 31);
            const SearchStatement st = buildSearch(c, db());
            QStringList out;
            QSqlQuery r = db().exec(st.sql, st.binds);
            while (r.next())
                out << r.value(QStringLiteral("户号")).toString();
            return out;
        };
    };
    auto foundIn = [](RecordSet& rs) {
        return [&rs](const QString& typed) {
            rs.moveFirst();
            return rs.findFirst(QStringLiteral("户号"), typed) ? QStringList{rs.text(QStringLiteral("户号"))} : QStringList{};
        };
    };
    RecordSet paged = RecordSet::openPaged(db(), QStringLiteral("用户资料"));
    RecordSet whole = RecordSet::openTable(db(), QStringLiteral("用户资料"));
    const std::vector<tvtest::StoreLookup> lookups = {
        {"payment: subscriber by number", QStringLiteral("户号"), [&](const QString& t) { return one(fees.subscriber(t)); }},
        {"payment: subscriber by plate", QStringLiteral("有线牌号"),
         [&](const QString& t) { return one(fees.subscriberByPlate(t)); }},
        {"payment: search by region", QStringLiteral("区域"),
         [&](const QString& t) {
             kalmor::SearchFields f;
             f.region = t;
             return numbers(fees.search(f, 100).rows);
         }},
        {"search statement: region", QStringLiteral("区域"), searched(&SearchCriteria::qiYi)},
        {"search statement: type", QStringLiteral("用户类型"), searched(&SearchCriteria::jiBue)},
        {"search statement: installer", QStringLiteral("安装人员"), searched(&SearchCriteria::anZhuang)},
        {"register read by pages: findFirst", QStringLiteral("户号"), foundIn(paged)},
        {"register held whole: findFirst", QStringLiteral("户号"), foundIn(whole)},
        {"work order: subscriber by number", QStringLiteral("户号"),
         [&](const QString& t) { return one(orders.subscriberByHuHao(t)); }},
    };
    tvtest::checkStoreLookups(lookups);
}

TEST_P(HostileTextTest, ThePaymentRemarkRefusesAControlCharacterAndKeepsATab)
{
    kalmor::FeeContext& fc = kalmor::context();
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
    kalmor::fPay pay;
    pay.show();

    const std::vector<tvtest::StoredField> fields = {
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
}

TV_INSTANTIATE_DB_TEST(HostileTextTest);

} // namespace
