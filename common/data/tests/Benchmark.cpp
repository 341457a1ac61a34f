// Not a pass/fail test: builds a local database of realistic size (100,000 subscribers,
// 1,000,000 charges) and reports how long opening it and loading the shared recordsets takes.
// Run with: ctest -L benchmark --verbose

#include "Db.h"
#include "DbSetup.h"
#include "RecordSet.h"
#include "TestDb.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <cstdio>

namespace {

constexpr int kSubscribers = 100000;
constexpr int kCharges = 1000000;
constexpr int kLogRows = 20000;
constexpr int kOrders = 20000;

void fill(tv::Db& db) {
    QSqlDatabase sql = db.sqlDatabase();
    tv::Transaction tx(db);
    QSqlQuery q(sql);
    for (int i = 0; i < 20; ++i)
        db.execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?)"),
                   {QStringLiteral("区域%1").arg(i)});
    for (int i = 0; i < 5; ++i)
        db.execute(QStringLiteral("INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\", "
                                  "\"执行日期\") VALUES (?, ?, ?, ?)"),
                   {QStringLiteral("类型%1").arg(i), QStringLiteral("18"), QStringLiteral("6"),
                    db.bindDate(QDate(2003, 1, 1))});
    q.prepare(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\", \"有线牌号\", "
                             "\"地址\", \"电话\", \"用户类型\", \"安装人员\", "
                             "\"报装日期\", \"主机数\", \"分机数\", \"主机初装费\", \"主机维护费\", "
                             "\"终止日期\", \"接通状态\", \"滞纳金\", \"备注\") "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= kSubscribers; ++i) {
        const QVariantList v = {QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')),
                                QStringLiteral("用户%1").arg(i),
                                QStringLiteral("区域%1").arg(i % 20),
                                QStringLiteral("P%1").arg(i),
                                QStringLiteral("幸福路%1号%2室").arg(i / 100).arg(i % 100),
                                QStringLiteral("1390000%1").arg(i, 4, 10, QLatin1Char('0')),
                                QStringLiteral("类型%1").arg(i % 5),
                                QStringLiteral("安装员"),
                                db.bindDate(QDate(2003, 1, 1).addDays(i % 700)),
                                1,
                                i % 3,
                                QStringLiteral("300"),
                                QStringLiteral("54"),
                                db.bindDate(QDate(2004, 12, 31)),
                                1,
                                QStringLiteral("0"),
                                QString()};
        for (const QVariant& x : v)
            q.addBindValue(x);
        if (!q.exec())
            db.raise(q.lastError());
    }
    q.prepare(
        QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", "
                       "\"主机费\", \"分机费\", \"滞纳金\", \"合计\", \"收费员\", \"备注\") "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= kCharges; ++i) {
        const QDate day = QDate(2003, 1, 1).addDays(i % 700);
        const QVariantList v = {day.toString(QStringLiteral("yyyyMMdd")) +
                                    QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')),
                                QStringLiteral("%1").arg(i % kSubscribers + 1, 6, 10, QLatin1Char('0')),
                                db.bindDate(day),
                                QStringLiteral("2004.01-2004.12"),
                                QStringLiteral("216"),
                                QStringLiteral("0"),
                                QStringLiteral("0"),
                                QStringLiteral("216"),
                                QStringLiteral("收费员"),
                                QString()};
        for (const QVariant& x : v)
            q.addBindValue(x);
        if (!q.exec())
            db.raise(q.lastError());
    }
    q.prepare(QStringLiteral(
        "INSERT INTO \"上机日志\" (\"操作员\", \"操作\", \"是否完成\", \"时间\") VALUES (?, ?, ?, ?)"));
    for (int i = 0; i < kLogRows; ++i) {
        for (const QVariant& x :
             QVariantList{QStringLiteral("管理员"), QStringLiteral("收费录入"), db.bindBool(true),
                          db.bindDateTime(QDateTime(QDate(2003, 1, 1), QTime(8, 0)).addSecs(i * 60))})
            q.addBindValue(x);
        if (!q.exec())
            db.raise(q.lastError());
    }
    q.prepare(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"户号\", \"业务类型\", \"名称\", "
                             "\"地址\", \"受理时间\", \"预约时间\") VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= kOrders; ++i) {
        const QDateTime t = QDateTime(QDate(2003, 1, 1), QTime(9, 0)).addSecs(i * 3600);
        for (const QVariant& x :
             QVariantList{QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0')),
                          QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("迁户"),
                          QStringLiteral("用户%1").arg(i), QStringLiteral("幸福路"), db.bindDateTime(t),
                          db.bindDateTime(t.addDays(1))})
            q.addBindValue(x);
        if (!q.exec())
            db.raise(q.lastError());
    }
    q.finish();
    tx.commit();
}

void report(const char* what, qint64 ms) {
    std::printf("  %-40s %8lld ms\n", what, static_cast<long long>(ms));
    ::testing::Test::RecordProperty(what, QString::number(ms).toStdString());
}

TEST(DataBenchmark, OpenAndLoadSharedRecordsets) {
    auto temp = tvtest::TempDb::create(tv::Backend::SQLite);
    const QString path = temp->name();
    QElapsedTimer t;
    t.start();
    fill(temp->db());
    report("building the database", t.elapsed());
    temp->db().close();
    std::printf("  database file: %.1f MB\n", double(QFileInfo(path).size()) / 1048576.0);

    t.restart();
    QElapsedTimer step;
    step.start();
    auto db = tv::Db::openLocal(path);
    report("open Tv.mdb", step.restart());
    tv::RecordSet sysUser = tv::RecordSet::openTable(*db, QStringLiteral("SysUser"));
    tv::RecordSet userType = tv::RecordSet::openTable(*db, QStringLiteral("用户类型"));
    tv::RecordSet log(*db, QStringLiteral("SELECT * FROM \"上机日志\""), {}, QStringLiteral("上机日志"));
    report("SysUser, 用户类型, 上机日志 (20,000 rows)", step.restart());
    tv::RecordSet system = tv::RecordSet::openTable(*db, QStringLiteral("System"));
    tv::RecordSet users(*db, QStringLiteral("SELECT * FROM \"用户资料\""), {}, QStringLiteral("用户资料"));
    report("System, 用户资料 (100,000 rows)", step.restart());
    tv::RecordSet projects = tv::RecordSet::openTable(*db, QStringLiteral("工程申请"));
    tv::RecordSet areas = tv::RecordSet::openTable(*db, QStringLiteral("区域"));
    report("工程申请 (20,000 rows), 区域", step.restart());
    report("total: open and all shared recordsets", t.elapsed());
    EXPECT_EQ(users.recordCount(), kSubscribers);

    step.restart();
    EXPECT_TRUE(users.findFirst(QStringLiteral("户号"), QStringLiteral("099999")));
    report("find a subscriber in the shared recordset", step.restart());
    tv::RecordSet history(*db,
                          QStringLiteral("SELECT * FROM \"收费资料\" WHERE \"户号\" = ? ORDER BY "
                                         "\"续费日期\" DESC, \"维护费起止日期\" DESC"),
                          {QStringLiteral("012345")}, QStringLiteral("收费资料"));
    EXPECT_EQ(history.recordCount(), kCharges / kSubscribers);
    report("one subscriber's charge history", step.restart());
    db->scalar(QStringLiteral("SELECT sum(\"合计\") FROM \"收费资料\" WHERE \"续费日期\" = ?"),
               {db->bindDate(QDate(2003, 6, 1))});
    report("one day's charge total", step.restart());
}

// The same on the server database. Filled with set-based SQL (the row-by-row fill above would take
// long over a connection); the loading is what is measured.
TEST(DataBenchmark, ServerOpenAndLoadSharedRecordsets) {
    QString reason;
    auto temp = tvtest::TempDb::create(tv::Backend::PostgreSQL, &reason);
    if (!temp)
        GTEST_SKIP() << reason.toStdString();
    tv::Db& fillDb = temp->db();
    QElapsedTimer t;
    t.start();
    fillDb.execute(
        QStringLiteral("INSERT INTO \"区域\" (\"名称\") SELECT '区域' || g FROM generate_series(0, 19) g"));
    fillDb.execute(QStringLiteral(
        "INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\", \"执行日期\") "
        "SELECT '类型' || g, 18, 6, DATE '2003-01-01' FROM generate_series(0, 4) g"));
    fillDb.execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\", \"有线牌号\", "
                                  "\"地址\", \"电话\", \"用户类型\", \"安装人员\", "
                                  "\"报装日期\", \"主机数\", \"分机数\", \"主机初装费\", \"主机维护费\", "
                                  "\"终止日期\", \"接通状态\", \"滞纳金\") "
                                  "SELECT lpad(g::text, 6, '0'), '用户' || g, '区域' || (g % 20), 'P' || g, "
                                  "'幸福路' || (g / 100) || '号' || (g % 100) || '室', "
                                  "'1390000' || lpad(g::text, 4, '0'), '类型' || (g % 5), '安装员', DATE "
                                  "'2003-01-01' + (g % 700), 1, g % 3, 300, 54, "
                                  "DATE '2004-12-31', 1, 0 FROM generate_series(1, %1) g")
                       .arg(kSubscribers));
    fillDb.execute(
        QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", "
                       "\"主机费\", \"分机费\", \"滞纳金\", \"合计\", \"收费员\") "
                       "SELECT to_char(DATE '2003-01-01' + (g % 700), 'YYYYMMDD') || lpad(g::text, 7, '0'), "
                       "lpad((g % %2 + 1)::text, 6, '0'), "
                       "DATE '2003-01-01' + (g % 700), '2004.01-2004.12', 216, 0, 0, 216, '收费员' FROM "
                       "generate_series(1, %1) g")
            .arg(kCharges)
            .arg(kSubscribers));
    fillDb.execute(QStringLiteral("INSERT INTO \"上机日志\" SELECT '管理员', '收费录入', true, TIMESTAMP "
                                  "'2003-01-01 08:00' + g * INTERVAL '1 minute' "
                                  "FROM generate_series(1, %1) g")
                       .arg(kLogRows));
    fillDb.execute(
        QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"户号\", \"业务类型\", \"名称\", \"地址\", "
                       "\"受理时间\", \"预约时间\") "
                       "SELECT lpad(g::text, 7, '0'), lpad(g::text, 6, '0'), '迁户', '用户' || g, '幸福路', "
                       "TIMESTAMP '2003-01-01 09:00' + g * INTERVAL '1 hour', TIMESTAMP '2003-01-02 09:00' + "
                       "g * INTERVAL '1 hour' "
                       "FROM generate_series(1, %1) g")
            .arg(kOrders));
    fillDb.execute(QStringLiteral("ANALYZE"));
    report("server: building the database", t.elapsed());

    t.restart();
    QElapsedTimer step;
    step.start();
    auto db = temp->openAnother();
    report("server: connect", step.restart());
    tv::RecordSet sysUser = tv::RecordSet::openTable(*db, QStringLiteral("SysUser"));
    tv::RecordSet userType = tv::RecordSet::openTable(*db, QStringLiteral("用户类型"));
    tv::RecordSet log(*db, QStringLiteral("SELECT * FROM \"上机日志\""), {}, QStringLiteral("上机日志"));
    report("server: SysUser, 用户类型, 上机日志", step.restart());
    tv::RecordSet system = tv::RecordSet::openTable(*db, QStringLiteral("System"));
    tv::RecordSet users(*db, QStringLiteral("SELECT * FROM \"用户资料\""), {}, QStringLiteral("用户资料"));
    report("server: System, 用户资料", step.restart());
    tv::RecordSet projects = tv::RecordSet::openTable(*db, QStringLiteral("工程申请"));
    tv::RecordSet areas = tv::RecordSet::openTable(*db, QStringLiteral("区域"));
    report("server: 工程申请, 区域", step.restart());
    report("server: total, connect and all shared recordsets", t.elapsed());
    EXPECT_EQ(users.recordCount(), kSubscribers);
    tv::RecordSet history(*db,
                          QStringLiteral("SELECT * FROM \"收费资料\" WHERE \"户号\" = ? ORDER BY "
                                         "\"续费日期\" DESC, \"维护费起止日期\" DESC"),
                          {QStringLiteral("012345")}, QStringLiteral("收费资料"));
    EXPECT_EQ(history.recordCount(), kCharges / kSubscribers);
    report("server: one subscriber's charge history", step.restart());
}

} // namespace
