/*
 * Each test gets a data file of its own, reached through the same shared connection the windows
 * use, and the clock set to 10:00 on 30 June 2026. SetUp must run before a test adds anything, and
 * db() is valid only until TearDown drops the connection. add and charge write their rows by plain
 * INSERT, money converted by Db::bindMoney and dates as ISO text.
 */
#pragma once
// A fresh TV.Dat as the program's open data file, a fixed today, and helpers to add accounts and
// charges.

#include "Clock.h"
#include "Db.h"
#include "Money.h"
#include "Shared.h"
#include "TestDb.h"
#include "TestSupport.h"

#include <QDate>
#include <QVariant>
#include <memory>

namespace stest {

inline const QDate kToday(2026, 6, 30);

class SearchTest : public tvtest::DialogTest {
protected:
    void SetUp() override
    {
        tvtest::DialogTest::SetUp();
        desk_ = std::make_unique<tvtest::DesktopDb>();
        tv::Shared::cnn = desk_->openAnother();
        tv::Clock::setNow(QDateTime(kToday, QTime(10, 0)));
        tv::Shared::iOpenForms = 0;
    }
    void TearDown() override
    {
        tv::Clock::reset();
        // The connection goes before desk_, the object it was opened from.
        tv::Shared::cnn.reset();
        desk_.reset();
        tvtest::DialogTest::TearDown();
    }
    tv::Db& db() { return *tv::Shared::cnn; }

    struct Account {
        QString number;
        QString name;
        QVariant balance;            // yuan as text, or Null
        QVariant billing = 1;        // 1, 0 or Null
        QVariant installed;          // yyyy-MM-dd or Null
        QVariant paidUpTo;           // yyyy-MM-dd or Null
        QString region = QStringLiteral("东区");
    };
    void add(const Account& a)
    {
        // A missing balance stays Null instead of becoming 0, because the row state tells them
        // apart: 0 is due, Null is in arrears.
        const QVariant balance = a.balance.isNull() ? QVariant()
                                                    : tv::Db::bindMoney(tv::Money::fromText(a.balance.toString()));
        // The serial number is the cable number with a Y before it, so A001 is listed as YA001.
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"用户流水号\", \"有线编号\", \"名称\", \"地址\", \"区域\", \"电话\", "
                                    "\"当前余额\", \"计费状态\", \"安装日期\", \"终止日期\", \"备注\") "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                     {QStringLiteral("Y") + a.number, a.number, a.name, QStringLiteral("大街1号"), a.region, QStringLiteral("5551234"), balance,
                      a.billing, a.installed, a.paidUpTo, QString()});
    }
    // Every charge is 30 yuan and leaves the account's balance and paid-up-to date as add wrote
    // them.
    void charge(const QString& receipt, const QString& number, const QString& day)
    {
        db().execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"有线编号\", \"实缴合计\", \"收费日期\", "
                                    "\"收费方式\", \"操作员\") VALUES (?, ?, ?, ?, ?, ?)"),
                     {receipt, number, tv::Db::bindMoney(tv::Money::yuan(30)), day, QStringLiteral("现金"),
                      QStringLiteral("管理员")});
    }

private:
    std::unique_ptr<tvtest::DesktopDb> desk_;
};

} // namespace stest
