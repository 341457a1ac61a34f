// Hostile texts through the payment window of the desktop edition: its search by the input box
// finds each text literally or refuses it naming the box; never an SQL error, never every row.
// And the payment remark, stored with the payment, refuses a control character and keeps a tab.
// The searches and stored names of the windows both editions share are tried in common/tests.

#include "DesktopFixture.h"

#include "Clock.h"
#include "HostileRows.h"
#include "HostileTexts.h"
#include "ListClicks.h"
#include "Modal.h"
#include "Settings.h"
#include "Shared.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QApplication>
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
