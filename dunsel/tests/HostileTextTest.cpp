// Hostile texts through the payment window of the desktop edition: its search by the input box
// finds each text literally or refuses it naming the box; never an SQL error, never every row.
// The whole-value lookups too (the account window's 查编号 and 查流水号, and the stores, the
// search statement and the data file's recordset looked up by cable number, serial, region, level
// or installer): each text finds the one account keyed by it or is refused naming the box or the
// column. And the payment remark, stored with the payment, refuses a control character and keeps
// a tab.
// The searches and stored names of the windows both editions share are tried in common/tests.

#include "DesktopFixture.h"

#include "Clock.h"
#include "DeskOrderStore.h"
#include "DesktopSearch.h"
#include "DesktopShared.h"
#include "HostileRows.h"
#include "HostileTexts.h"
#include "ListClicks.h"
#include "Maintenance.h"
#include "PaymentStore.h"
#include "RecordSet.h"
#include "Modal.h"
#include "Settings.h"
#include "Shared.h"
#include "fPay.h"
#include "fNewUser.h"
#include "fPayFind.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTest>
#include <QPushButton>
#include <QTreeWidget>

using namespace tv;
using namespace tv::dunsel;
using tvtest::dialogs;
using tvtest::typeInto;

namespace {

const QDate kToday(2024, 3, 15);

class HostileTextTest : public tvtest::DesktopTest {
protected:
    void SetUp() override
    {
        DesktopTest::SetUp();
        Clock::setNow(QDateTime(kToday, QTime(9, 0)));
        setSystem(2403, kToday);
        tvtest::addHostileAccounts(*openData());
        rememberDataFile();
        dialogs().type(tvtest::kDataPassword);
        login(QStringLiteral("管理员"), {tvtest::kAdminPassword});
        ASSERT_TRUE(start());
        dialogs().clearShown();
    }
    void TearDown() override
    {
        Clock::reset();
        DesktopTest::TearDown();
    }
};

TEST_F(HostileTextTest, ThePaymentSearchFindsLiterallyOrRefusesNamingTheBox)
{
    fPay pay;
    pay.show();
    // The payment window's pick list is modal: what it lists is read, and it is cancelled.
    QStringList listed;
    setModalHook([&](QDialog& d) {
        auto* list = qobject_cast<fPayFind*>(&d);
        ASSERT_NE(list, nullptr);
        listed << tvtest::columnTexts(list->lst, 0);
        list->CancelButton->click();
    });

    const std::vector<tvtest::SearchPath> paths = {
        // 收费: the input box and Enter; the hits come up in the pick list.
        {"payment window search", QStringLiteral("输 入: &I:"),
         [&](const QString& typed) {
             pay.ClearText();
             pay.bIsFind = false;
             return typeInto(pay.txtYouXian)(typed);
         },
         [&] {
             listed.clear();
             pay.search();
             return listed;
         }},
    };
    tvtest::checkHostileTexts(paths);
    setModalHook([](QDialog& d) { ADD_FAILURE() << "unexpected modal window " << d.objectName().toStdString(); });
}

TEST_F(HostileTextTest, EveryWholeValueLookupFindsTheKeyAsTypedOrRefusesNamingTheBox)
{
    tvtest::addHostileKeyedAccounts(*Shared::cnn);
    const QString home = QStringLiteral("C0");
    // Opened by the account menu, not by the work-order window: no reminder to answer.
    DesktopShared::bStar = true;
    fNewUser account(*Shared::cnn);
    DesktopShared::bStar = false;
    account.show();
    // The account the window stands on after the lookup, when it moved.
    auto moved = [&](QPushButton* button) {
        return [&, button] {
            EXPECT_TRUE(account.FindUser(home));
            button->click();
            const QString shown = account.cboBanHao->currentText();
            return shown == home ? QStringList{} : QStringList{shown};
        };
    };
    const std::vector<tvtest::SearchPath> paths = {
        {"account window 查编号", account.cmdFind->text(), {}, moved(account.cmdFind), true},
        {"account window 查流水号", account.cmdFind2->text(), {}, moved(account.cmdFind2), true},
    };
    tvtest::checkHostileLookups(paths);

    Db& db = *Shared::cnn;
    PaymentStore payments(db);
    DeskOrderStore orders(db);
    auto one = [](const auto& found) { return found ? QStringList{found->cableNo} : QStringList{}; };
    auto searched = [&db](QString SearchCriteria::*field) {
        return [&db, field](const QString& typed) {
            SearchCriteria c;
            c.*field = typed;
            c.timeStart = QDate(1980, 1, 1);
            c.timeEnd = QDate(2030, 12, 31);
            const SearchStatement st = buildDesktopSearch(c, db);
            QStringList out;
            QSqlQuery r = db.exec(st.sql, st.binds);
            while (r.next())
                out << r.value(QStringLiteral("有线编号")).toString();
            return out;
        };
    };
    RecordSet accounts = RecordSet::openTable(db, QStringLiteral("用户资料"));
    auto foundIn = [&](const QString& field) {
        return [&, field](const QString& typed) {
            accounts.moveFirst();
            return accounts.findFirst(field, typed) ? QStringList{accounts.text(QStringLiteral("有线编号"))}
                                                     : QStringList{};
        };
    };
    // An operator for each key, to be found by the maintenance tools' check of the name typed.
    for (const QString& key : tvtest::hostileKeys())
        db.execute(QStringLiteral("INSERT INTO \"SysUser\" (\"Name\") VALUES (?)"), {key});
    const std::vector<tvtest::StoreLookup> lookups = {
        {"maintenance: operator by name", QStringLiteral("操作员"),
         [&](const QString& t) {
             return checkMaintenanceOperator(db, t, QStringLiteral("x")) == OperatorCheck::UnknownOperator
                        ? QStringList{}
                        : QStringList{t};
         }},
        {"payment: account by cable number", QStringLiteral("有线编号"),
         [&](const QString& t) { return one(payments.byCableNo(t)); }},
        {"payment: account by serial", QStringLiteral("用户流水号"),
         [&](const QString& t) { return one(payments.bySerial(t)); }},
        {"work order: account by serial", QStringLiteral("用户流水号"),
         [&](const QString& t) { return one(orders.bySerial(t)); }},
        {"work order: account by cable number", QStringLiteral("有线编号"),
         [&](const QString& t) { return one(orders.byCableNo(t)); }},
        {"search statement: region", QStringLiteral("区域"), searched(&SearchCriteria::qiYi)},
        {"search statement: level", QStringLiteral("收费级别"), searched(&SearchCriteria::jiBue)},
        {"search statement: installer", QStringLiteral("安装人员"), searched(&SearchCriteria::anZhuang)},
        {"data file recordset: findFirst", QStringLiteral("用户流水号"), foundIn(QStringLiteral("用户流水号"))},
    };
    tvtest::checkStoreLookups(lookups);
}

TEST_F(HostileTextTest, ThePaymentRemarkRefusesAControlCharacterAndKeepsATab)
{
    Settings::saveBool(kAppName, QStringLiteral("System"), QStringLiteral("ReReadMony"), false);
    auto column = [this](const char* table, const char* name) {
        return [this, table, name] {
            QStringList out;
            auto db = openData();
            QSqlQuery q = db->exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY 1")
                                          .arg(qid(QString::fromUtf8(name)), qid(QString::fromUtf8(table))));
            while (q.next())
                out << q.value(0).toString();
            return out;
        };
    };
    fPay pay;
    pay.show();

    const std::vector<tvtest::StoredField> fields = {
        {"收费备注", QStringLiteral("备 注:"),
         [&](const QString& typed) {
             // A refused remark leaves the charge waiting at the cash box.
             if (!pay.pending()) {
                 pay.searchFor(QStringLiteral("C7"));
                 QTest::keyClick(pay.txtMonth, Qt::Key_Return); // arms 收费
                 pay.cmdPay->click(); // the first press goes to the cash box
                 pay.txtJiaoLai->setText(QStringLiteral("100"));
             }
             pay.txtBeiZhu->setText(typed);
             QTest::keyClick(pay.txtJiaoLai, Qt::Key_Return);
         },
         column("收费资料", "备注"), false,
         {{QStringLiteral("收费记录已被系统保存!打印收费记录吗?"), Answer::No}}},
    };
    tvtest::checkStoredTexts(fields);
}

} // namespace
