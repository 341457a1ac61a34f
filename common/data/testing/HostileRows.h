#pragma once
// The rows the hostile-text searches run over: one subscriber for each of the hostile names, his
// address holding the name too, in the server's register or the desktop's data file.

#include "Db.h"
#include "HostileTexts.h"
#include "Money.h"

#include <QDate>

namespace tvtest {

// The server's register: subscriber H<i> (plate P<i>), of type 居民 in region 城东, carries the
// i-th name. The type and the region are stored too.
inline void addHostileSubscribers(tv::Db& db)
{
    db.exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\") VALUES (?)"), {QStringLiteral("居民")});
    db.exec(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?)"), {QStringLiteral("城东")});
    for (int i = 0; i < hostileNames().size(); ++i) {
        const QString name = hostileNames()[i];
        db.exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", "
                               "\"用户类型\", \"主机数\", \"分机数\", \"接通状态\", \"终止日期\", \"报装日期\") "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0, 1, ?, ?)"),
                {QStringLiteral("H%1").arg(i), name, QStringLiteral("P%1").arg(i), QStringLiteral("城东"),
                 name + QStringLiteral("路"), QStringLiteral("555%1").arg(i), QStringLiteral("居民"),
                 db.bindDate(QDate(2027, 6, 30)), db.bindDate(QDate(2000, 1, 1))});
    }
}

// Rows for the whole-value lookups in the server's register: one subscriber for each hostile key,
// holding it as his number, plate, region, type and installer (named 键<i>).
inline void addHostileKeyedSubscribers(tv::Db& db)
{
    for (int i = 0; i < hostileKeys().size(); ++i) {
        const QString key = hostileKeys()[i];
        db.exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"用户类型\", "
                               "\"安装人员\", \"主机数\", \"分机数\", \"接通状态\", \"终止日期\", \"报装日期\") "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0, 1, ?, ?)"),
                {key, QStringLiteral("键%1").arg(i), key, key, QStringLiteral("西街"), key, key,
                 db.bindDate(QDate(2027, 6, 30)), db.bindDate(QDate(2000, 1, 1))});
    }
}

// The same in the desktop's data file: an account for each hostile key, holding it as his cable
// number, serial, region, level and installer.
inline void addHostileKeyedAccounts(tv::Db& db)
{
    for (int i = 0; i < hostileKeys().size(); ++i) {
        const QString key = hostileKeys()[i];
        db.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"地址\", \"区域\", "
                                  "\"收费级别\", \"安装人员\", \"计费状态\", \"当前余额\", \"安装日期\", \"终止日期\") "
                                  "VALUES (?, ?, ?, '西街', ?, ?, ?, ?, 0, ?, ?)"),
                   {key, key, QStringLiteral("键%1").arg(i), key, key, key, db.bindBool(true),
                    db.bindDate(QDate(2020, 1, 1)), db.bindDate(QDate(2024, 12, 31))});
    }
}

// The desktop's data file: account C<i> (serial Y<i>), billed on level 标准 (30 a month) with 45
// in hand, carries the i-th name. The level is stored too.
inline void addHostileAccounts(tv::Db& db)
{
    db.execute(QStringLiteral("INSERT INTO \"收费级别\" (\"级别名称\", \"月租合计\") VALUES ('标准', ?)"),
               {tv::Db::bindMoney(tv::Money::yuan(30))});
    for (int i = 0; i < hostileNames().size(); ++i)
        db.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"有线编号\", \"用户流水号\", \"名称\", \"地址\", \"电话\", "
                                  "\"收费级别\", \"计费状态\", \"当前余额\", \"安装日期\", \"终止日期\") "
                                  "VALUES (?, ?, ?, ?, ?, '标准', ?, ?, ?, ?)"),
                   {QStringLiteral("C%1").arg(i), QStringLiteral("Y%1").arg(i), hostileNames()[i],
                    hostileNames()[i] + QStringLiteral("路"), QStringLiteral("5551234"), db.bindBool(true),
                    tv::Db::bindMoney(tv::Money::yuan(45)), db.bindDate(QDate(2020, 1, 1)),
                    db.bindDate(QDate(2024, 12, 31))});
}

} // namespace tvtest
