/*
 * Fills the test database with bound INSERTs and reads single values back by 户号, so a test can
 * compare what a charge stored with a known start. seedCounter builds that start through addType
 * and addSubscriber, and a test may add more subscribers after it. The readers at the end query
 * the tables on each call, so they see changes made since.
 */
#pragma once
// A fresh database (SQLite and PostgreSQL) holding a few subscribers, their types and charge types.

#include "Clock.h"
#include "Db.h"
#include "FeeContext.h"
#include "FeeStore.h"
#include "TestDb.h"

namespace feetest {

// Both rates must be text that Money::parse accepts, because its result is dereferenced directly.
inline void addType(tv::Db& db, const QString& name, const char* mainRate, const char* extRate)
{
    db.exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\") VALUES (?, ?, ?)"),
            {name, tv::Money::parse(mainRate)->toSql(), tv::Money::parse(extRate)->toSql()});
}

// Callers fill this by position, so the member order matters; trailing members left out keep their
// defaults: one main set, no extensions, no late fee, connected.
struct Sub {
    QString huHao, name, plate, region, address, phone, type;
    QDate end;
    int mainSets = 1, extSets = 0;
    const char* lateFee = "0";
    QVariant connected = 1;
};

// An empty plate or type is stored as NULL, not as an empty string.
inline void addSubscriber(tv::Db& db, const Sub& s)
{
    db.exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", "
                           "\"终止日期\", \"主机数\", \"分机数\", \"滞纳金\", \"接通状态\", \"报装日期\") "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {s.huHao, s.name, s.plate.isEmpty() ? QVariant() : QVariant(s.plate), s.region, s.address, s.phone,
             s.type.isEmpty() ? QVariant() : QVariant(s.type), db.bindDate(s.end), s.mainSets, s.extSets,
             tv::Money::parse(s.lateFee)->toSql(), s.connected, db.bindDate(QDate(2000, 1, 1))});
}

// Two types, two charge types, a region and four subscribers.
inline void seedCounter(tv::Db& db)
{
    addType(db, QStringLiteral("居民"), "15.5", "12.3");
    addType(db, QStringLiteral("单位"), "30", "0");
    db.exec(QStringLiteral("INSERT INTO \"收费类型\" (\"类型名称\", \"收费金额\") VALUES (?, ?), (?, ?)"),
            {QStringLiteral("迁移费"), tv::Money::yuan(30).toSql(), QStringLiteral("报停费"), tv::Money().toSql()});
    db.exec(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?), (?)"), {QStringLiteral("城东"), QStringLiteral("城西")});
    // One month costs 15.5 + 2 x 12.3 = 40.1, and the late fee of 5 makes 45.1.
    addSubscriber(db, {"000101", "张三", "A101", "城东", "东街1号", "5551001", "居民", QDate(2003, 12, 15), 1, 2, "5"});
    addSubscriber(db, {"000102", "李四", "A102", "城西", "西街50%号", "5551002", "居民", QDate(2003, 3, 31)});
    addSubscriber(db, {"001010", "王五", "B_7", "城东", "东街2号", "5552001", "单位", QDate(2000, 5, 31)});
    // The empty type becomes NULL, so no rates can be found through it.
    addSubscriber(db, {"000109", "赵六", "A109", "城东", "东街3号", "5551009", QString(), QDate(2003, 6, 30)});
}

inline QDate endOf(tv::Db& db, const QString& huHao)
{
    return tv::Db::readDate(db.scalar(QStringLiteral("SELECT \"终止日期\" FROM \"用户资料\" WHERE \"户号\" = ?"), {huHao}));
}

inline tv::Money lateOf(tv::Db& db, const QString& huHao)
{
    return tv::Db::readMoney(db.scalar(QStringLiteral("SELECT \"滞纳金\" FROM \"用户资料\" WHERE \"户号\" = ?"), {huHao}));
}

inline int chargeCount(tv::Db& db, const QString& huHao)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM \"收费资料\" WHERE \"户号\" = ?"), {huHao}).toInt();
}

} // namespace feetest
