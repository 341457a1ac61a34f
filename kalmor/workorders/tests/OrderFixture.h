/*
 * Test base for the work-order suites: before a test runs it pins the clock, clears two stored
 * settings and fills the database with known rows. The seeding goes through the same insert helper
 * that tests call for extra subscribers, and the small readers fetch a single value back so that a
 * test can compare the state before and after a save. Clock and settings live outside the
 * database, so a new database alone does not reset them.
 */
#pragma once
// A fresh database (SQLite and PostgreSQL) with two subscriber types, a region and a few
// subscribers of one, two and three main sets.

#include "Clock.h"
#include "Db.h"
#include "Settings.h"
#include "TestDb.h"
#include "WorkOrderStore.h"

namespace ordertest {

struct Sub {
    QString huHao, name, plate, region, address, phone, type;
    int mainSets = 1;
    int connected = 1;
    QDate end = QDate(2027, 6, 30);
};

inline void addSubscriber(tv::Db& db, const Sub& s)
{
    // The column list and the value list must stay in step. 身份证号 is built from the number, so
    // 000001 gets ID000001.
    db.exec(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"有线牌号\", \"区域\", \"地址\", \"电话\", \"用户类型\", "
                           "\"主机数\", \"分机数\", \"接通状态\", \"终止日期\", \"身份证号\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {s.huHao, s.name, s.plate, s.region, s.address, s.phone, s.type, s.mainSets, 0, s.connected, db.bindDate(s.end),
             QStringLiteral("ID") + s.huHao});
}

inline void seed(tv::Db& db)
{
    db.exec(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\") VALUES (?), (?)"), {QStringLiteral("居民"), QStringLiteral("单位")});
    db.exec(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?), (?)"), {QStringLiteral("城东"), QStringLiteral("城西")});
    // A start of 42 is well clear of the three seeded numbers, so a number taken from the counter
    // is recognisable.
    db.execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = 42"));
    addSubscriber(db, {"000001", "张三", "A1", "城东", "东街1号", "5551", "居民", 1});
    addSubscriber(db, {"000002", "李四", "A2", "城西", "西街2号", "5552", "居民", 3});
    addSubscriber(db, {"000003", "王五", "A3", "城东", "东街3号", "5553", "单位", 2, 0});
}

inline QVariant field(tv::Db& db, const QString& huHao, const QString& column)
{
    return db.scalar(QStringLiteral("SELECT %1 FROM \"用户资料\" WHERE \"户号\" = ?").arg(tv::qid(column)), {huHao});
}

inline int count(tv::Db& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(tv::qid(table))).toInt();
}

inline qint64 liushuihao(tv::Db& db)
{
    return db.scalar(QStringLiteral("SELECT \"liushuihao\" FROM \"System\"")).toLongLong();
}

class OrderTest : public tvtest::DbTest {
protected:
    void SetUp() override
    {
        tvtest::DbTest::SetUp();
        // A skip or fatal failure in the base only returns from its own SetUp, so it is checked
        // here before db() is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        tv::Clock::setNow(QDateTime(QDate(2026, 5, 14), QTime(9, 30)));
        tv::Settings::remove(tv::kAppName, QStringLiteral("System"), QStringLiteral("PaiGongDanNum"));
        tv::Settings::remove(tv::kAppName, QStringLiteral("System"), QStringLiteral("UseDate"));
        seed(db());
    }
    void TearDown() override
    {
        tv::Clock::reset();
        tvtest::DbTest::TearDown();
    }
};

} // namespace ordertest
