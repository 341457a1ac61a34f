// Hostile texts through every search of the desktop edition: the subscriber search, the payment
// window's search and the work-order window's subscriber lookup. Each text is found literally or
// refused naming the box; never an SQL error, never every row. And through the boxes whose text
// is stored: the names of the reference lists and the payment remark refuse a control character
// and keep a tab.

#include "DesktopFixture.h"

#include "Clock.h"
#include "HostileTexts.h"
#include "Modal.h"
#include "PickListWindows.h"
#include "Settings.h"
#include "Shared.h"
#include "fFindUser.h"
#include "fJiBue.h"
#include "fSFLX.h"
#include "fPaiGongDan.h"
#include "fPay.h"
#include "fPayFind.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QSqlQuery>
#include <QTest>
#include <QPushButton>
#include <QTreeWidget>

using namespace tv;
using namespace tv::dunsel;
using tvtest::dialogs;
using tvtest::hostileNames;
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
        {
            auto db = openData();
            db->execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"月租合计\") VALUES ('标准', ?)"),
                        {Db::bindMoney(Money::yuan(30))});
            // Account C<i> (serial Y<i>) carries the i-th name; the address holds it too.
            for (int i = 0; i < hostileNames().size(); ++i)
                db->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"地址\", \"电话\", "
                                           "\"收费级别\", \"计费状态\", \"当前余额\", \"安装日期\", \"终止日期\") "
                                           "VALUES (?, ?, ?, ?, ?, '标准', ?, ?, ?, ?)"),
                            {QStringLiteral("C%1").arg(i), QStringLiteral("Y%1").arg(i), hostileNames()[i],
                             hostileNames()[i] + QStringLiteral("路"), QStringLiteral("5551234"), db->bindBool(true),
                             Db::bindMoney(Money::yuan(45)), db->bindDate(QDate(2020, 1, 1)),
                             db->bindDate(QDate(2024, 12, 31))});
        }
        rememberDataFile();
        dialogs().type(tvtest::kDataPassword);
        login(QStringLiteral("管理员"), {tvtest::kAdminPassword});
        ASSERT_TRUE(start());
        dialogs().clearShown();
    }
    void TearDown() override
    {
        delete fFindUser::instance(false);
        fPaiGongDan::destroyInstance();
        workOrderPicker() = {};
        Clock::reset();
        DesktopTest::TearDown();
    }
    // The names of accounts by their cable or serial numbers ("C3", "Y3").
    static QStringList namesOf(const QStringList& keys)
    {
        QStringList out;
        for (const QString& k : keys)
            out << hostileNames().value(k.mid(1).toInt(), QStringLiteral("?") + k);
        return out;
    }
};

TEST_F(HostileTextTest, EverySearchFindsLiterallyOrRefusesNamingTheBox)
{
    fFindUser* find = fFindUser::instance();
    fPay pay;
    pay.show();
    // The payment window's pick list is modal: what it lists is read, and it is cancelled.
    QStringList listed;
    setModalHook([&](QDialog& d) {
        auto* list = qobject_cast<fPayFind*>(&d);
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->lst->topLevelItemCount(); ++i)
            listed << list->lst->topLevelItem(i)->text(0);
        list->CancelButton->click();
    });
    QStringList offered;
    workOrderPicker() = [&](const QList<DeskSubscriber>& rows) {
        for (const DeskSubscriber& s : rows)
            offered << s.name;
        return PickOutcome{};
    };
    fPaiGongDan* orders = fPaiGongDan::instance();
    orders->show();
    orders->cmdNew->click(); // a new order: its search box looks the account up
    ASSERT_TRUE(orders->bEditing);

    auto findUser = [&] {
        find->Lvw->clear();
        find->cmdBeginFind->click();
        find->txtName->clear();
        find->txtDiZhi->clear();
        QStringList keys;
        for (int i = 0; i < find->Lvw->topLevelItemCount(); ++i)
            keys << find->Lvw->topLevelItem(i)->text(0);
        return namesOf(keys);
    };
    const std::vector<tvtest::SearchPath> paths = {
        // 查找用户: a criteria box, then 开始查找.
        {"subscriber search by name", QStringLiteral("名称包含:"), typeInto(find->txtName), findUser},
        {"subscriber search by address", QStringLiteral("地址包含："), typeInto(find->txtDiZhi), findUser},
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
        // 派工单: the search box of a new order; the hits are offered to pick from.
        {"work-order subscriber search", QStringLiteral("输 入:"), typeInto(orders->txtLiuShuiHao),
         [&] {
             offered.clear();
             orders->bUserFound = false;
             orders->cmdNew->click();
             return offered;
         }},
    };
    tvtest::checkHostileTexts(paths);
    setModalHook([](QDialog& d) { ADD_FAILURE() << "unexpected modal window " << d.objectName().toStdString(); });
    orders->cmdCancel->click();
}

TEST_F(HostileTextTest, EveryStoredNameRefusesAControlCharacterAndKeepsATab)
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
    fQiYi* regions = fQiYi::instance();
    fAZRY* installers = fAZRY::instance();
    fJiBue* levels = fJiBue::instance();
    levels->show();
    fSFLX* chargeTypes = fSFLX::instance();
    chargeTypes->show();
    fPay pay;
    pay.show();

    const std::vector<tvtest::StoredField> fields = {
        {"用户区域", QStringLiteral(" 区 域 "), [&](const QString&) { regions->cmdAdd->click(); },
         column("区域", "名称"), true},
        {"安装人员", QStringLiteral(" 安装人员 "), [&](const QString&) { installers->cmdAdd->click(); },
         column("安装人员", "Name"), true},
        {"用户类型", QStringLiteral("级别名称:"),
         [&](const QString& typed) {
             if (levels->cmdNew->text() == QStringLiteral("新增 &N"))
                 levels->cmdNew->click();
             levels->txtName->setText(typed);
             for (QLineEdit* box : {levels->txtCZF, levels->txtSSF, levels->txtJMT, levels->txtTWT, levels->txtGWF,
                                    levels->txtQT})
                 box->setText(QStringLiteral("1"));
             levels->dtpStart->setDate(QDate(2024, 1, 1));
             levels->cmdNew->click();
         },
         column("收费级别", "级别名称")},
        {"业务费用", QStringLiteral("类型名称："),
         [&](const QString& typed) {
             if (chargeTypes->cmdAdd->text() == QStringLiteral("增加 &A"))
                 chargeTypes->cmdAdd->click();
             chargeTypes->txtMingCheng->setText(typed);
             chargeTypes->txtMoney->setText(QStringLiteral("5"));
             chargeTypes->cmdAdd->click();
         },
         column("收费类型", "类型名称")},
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
    delete regions;
    delete installers;
    delete levels;
    delete chargeTypes;
}

} // namespace
