// Hostile texts through the searches only the server edition has, on both databases: the
// payment window's search by name and the work-order search 查找. Each text is found literally or
// refused naming the box; never an SQL error, never every row. And the payment remark, stored
// with the payment, refuses a control character and keeps a tab. The searches and stored names of
// the windows both editions share are tried in common/tests.

#include "Clock.h"
#include "FeeContext.h"
#include "HostileRows.h"
#include "HostileTexts.h"
#include "ListClicks.h"
#include "Settings.h"
#include "TestDb.h"
#include "WorkOrderContext.h"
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
using tvtest::dialogs;
using tvtest::hostileNames;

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
        fees::context() = fees::FeeContext{};
        workorders::context() = workorders::WorkOrderContext{};
        Clock::reset();
        tvtest::DbTest::TearDown();
    }
    static QString huHao(int i) { return QStringLiteral("H%1").arg(i); }
};

TEST_P(HostileTextTest, EveryServerSearchFindsLiterallyOrRefusesNamingTheBox)
{
    fees::FeeContext& fc = fees::context();
    fc.db = [this] { return &db(); };
    fc.operatorName = [] { return QStringLiteral("收费员甲"); };
    fc.checkRight = [](const QString&) { return true; };
    fc.showError = [](const std::exception& e) { ADD_FAILURE() << "error box: " << e.what(); };
    workorders::WorkOrderContext& wc = workorders::context();
    wc.db = [this] { return &db(); };
    wc.showError = [](const std::exception& e) { ADD_FAILURE() << "error box: " << e.what(); };

    fees::fPay pay;
    pay.show();
    workorders::fPaiGongDan orders;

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

TEST_P(HostileTextTest, ThePaymentRemarkRefusesAControlCharacterAndKeepsATab)
{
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
    fees::fPay pay;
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
