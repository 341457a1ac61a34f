#pragma once
// A small desktop data file for the payment's tests, with the clock set to 20 March 2004: the
// level 居民 (rent 20 = viewing 15 + information 5, a discount of 5 on any amount due), the one-off
// type 迁移费 of 10, and 张三 at A0001, paid up to the end of February, balance -20, late fee 3.5.

#include "Clock.h"
#include "Db.h"
#include "PaymentStore.h"
#include "Settings.h"
#include "TestDb.h"
#include "TestSupport.h"

namespace paymenttest {

using tv::Money;

inline Money m(const char* text) {
    return *Money::parse(QString::fromUtf8(text));
}

inline const QDate kToday(2004, 3, 20);

class PaymentFile : public tvtest::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        tv::Clock::setNow(QDateTime(kToday, QTime(10, 0)));
        tv::Settings::remove(tv::kAppName, QStringLiteral("System"), QStringLiteral("PayNumStart"));
        // Rent 20 = viewing 15 + information 5; the discount formula gives 5 on 133.5.
        db().execute(QStringLiteral(
            "INSERT INTO \"收费级别\" (\"级别名称\", \"有线收视费\", \"信息台月租\", \"月租合计\", "
            "\"优惠额计算方式\") VALUES ('居民', 15, 5, 20, 'J*0+5')"));
        db().execute(
            QStringLiteral("INSERT INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES ('迁移费', 10)"));
        account(QStringLiteral("A0001"), QStringLiteral("张三"), QStringLiteral("解放路1号"), m("-20"),
                m("3.5"), QDate(2004, 2, 29));
    }
    tv::Db& db() { return file.db(); }
    void account(const QString& no, const QString& name, const QString& address, Money balance, Money late,
                 const QDate& end, const QString& unit = QString()) {
        db().execute(
            QStringLiteral(
                "INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"地址\", \"单位\", "
                "\"收费级别\", \"当前余额\", \"滞纳金\", \"终止日期\", \"计费状态\") "
                "VALUES (?, ?, ?, ?, ?, '居民', ?, ?, ?, 1)"),
            {no, QStringLiteral("Y") + no, name, address, unit, balance.toSql(), late.toSql(),
             end.isValid() ? db().bindDate(end) : QVariant()});
    }
    tv::dunsel::Payer payer(const QString& no) { return *tv::dunsel::PaymentStore(db()).byCableNo(no); }

    tvtest::DesktopDb file;
};

} // namespace paymenttest
