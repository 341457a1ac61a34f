// Builds a database of realistic size (100,000 subscribers, 1,000,000 charges; 2,000 and 10,000
// at the small size) on the local file and on the server, and times opening it and loading the
// shared recordsets beside a bare connection reading the same rows with plain statements, then a
// subscriber found by number in the register as the program reads it and one subscriber's charge
// history beside the same statements. Each pair is taken in turn from warm caches. Prints the
// medians and ratios; fails only when the two read other rows.

#include "BenchSupport.h"
#include "Db.h"
#include "DbSetup.h"
#include "RecordSet.h"
#include "TestDb.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QSqlRecord>
#include <QUuid>
#include <cstdio>

namespace {

const int kSubscribers = tvtest::benchSize(100000, 2000);
// Has to stay a multiple of kSubscribers: the charges are dealt out evenly, ten to a subscriber at
// the full size and five at the small one, and the history check at the end counts on that.
const int kCharges = tvtest::benchSize(1000000, 10000);
const int kLogRows = tvtest::benchSize(20000, 2000);
// No larger than kSubscribers, because order i is written for subscriber i.
const int kOrders = tvtest::benchSize(20000, 2000);
// A subscriber in the middle of the register (012345 at the full size) and the last but one.
const QString kMiddle = QStringLiteral("%1").arg(qint64(kSubscribers) * 12345 / 100000, 6, 10, QLatin1Char('0'));
// Numbers start at 1, so this is 099999 at the full size and 001999 at the small one, with
// kSubscribers - 2 rows before it.
const QString kNearLast = QStringLiteral("%1").arg(kSubscribers - 1, 6, 10, QLatin1Char('0'));
// Both sides load the tables in this order, and their row counts are compared position by
// position.
const QStringList kShared = {QStringLiteral("SysUser"), QStringLiteral("用户类型"), QStringLiteral("上机日志"),
                             QStringLiteral("System"),  QStringLiteral("用户资料"), QStringLiteral("工程申请"),
                             QStringLiteral("区域")};
const QString kHistory = QStringLiteral("SELECT * FROM \"收费资料\" WHERE \"户号\" = ? ORDER BY \"续费日期\" DESC, "
                                        "\"维护费起止日期\" DESC");

// Writes all rows in one transaction, as a commit for each insert would make the local file wait
// for the disk more than a million times at the full size. The values come from the row number
// alone, so each run builds the same data.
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
    // Prepared once and run for each row, which spares parsing the statement again. After each run
    // the positional binding starts over at the first placeholder.
    q.prepare(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\", \"有线牌号\", "
                             "\"地址\", \"电话\", \"用户类型\", \"安装人员\", "
                             "\"报装日期\", \"主机数\", \"分机数\", \"主机初装费\", \"主机维护费\", "
                             "\"终止日期\", \"接通状态\", \"滞纳金\", \"备注\") "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= kSubscribers; ++i) {
        // The values stand in the order of the column list above. Subscriber 12345 becomes 012345
        // in 区域5 (12345 % 20), at 幸福路123号45室, of 类型0, installed 445 days after 2003-01-01.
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
        // This query runs outside Db::execute, so its failure has to be passed on by hand; an
        // ignored one would leave fewer rows than the checks expect.
        if (!q.exec())
            db.raise(q.lastError());
    }
    q.prepare(
        QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", "
                       "\"主机费\", \"分机费\", \"滞纳金\", \"合计\", \"收费员\", \"备注\") "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 1; i <= kCharges; ++i) {
        // Spreads the charges over 700 days, from 2003-01-01 to 2004-11-30, and then starts again
        // from the first day.
        const QDate day = QDate(2003, 1, 1).addDays(i % 700);
        // The remainder runs from 0 to kSubscribers - 1, and adding 1 turns it into a valid
        // subscriber number. At the full size charges 12344, 112344 and so on up to 912344 go to
        // 012345. The running part alone keeps the charge numbers distinct, and its seven digits
        // just hold 1000000.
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
    // One entry a minute from 08:00 on, so row 0 is at 08:00 and row 60 at 09:00.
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
        // One order an hour: order 24 is received on 2003-01-02 at 09:00 and has its appointment a
        // day later.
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
    // Lets go of the last statement before the commit, which a statement still in progress could
    // hold up.
    q.finish();
    tx.commit();
}

// A bare connection of Qt's driver, without the program's session set-up (a local file opened
// as every connection to one is, so it waits for other connections' locks alike).
class BareConnection {
public:
    // Qt keeps connections in a registry by name, and adding one under a name in use replaces the
    // old one. The random name lets several of these live beside the program's own connections.
    BareConnection(tv::Backend backend, const QString& name) : connection_(QUuid::createUuid().toString())
    {
        if (backend == tv::Backend::SQLite) {
            QSqlError error;
            // A failed check does not stop the constructor. It marks the test as failed, and the
            // queries made later on this connection report their own errors.
            EXPECT_TRUE(tv::openSqliteConnection(connection_, name, false, wait_, &error)) << error.text().toStdString();
            return;
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection_);
        // "db1:5433" gives host db1 and port 5433. Without a colon the port is left to the
        // driver's default.
        const QStringList hostPort = tvtest::testServer().split(u':');
        db.setHostName(hostPort.value(0));
        if (hostPort.size() > 1)
            db.setPort(hostPort.value(1).toInt());
        // Numeric columns are fetched as text, so no digits are lost on the way through a double.
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        db.setDatabaseName(name);
        EXPECT_TRUE(db.open()) << db.lastError().text().toStdString();
    }
    ~BareConnection()
    {
        // The temporary handle is gone by the end of this line, and the queries of readAll and
        // firstRow ended with their calls. removeDatabase needs that, as a handle or query still
        // alive would be left without a working connection. The false keeps a closed connection
        // from being opened again just to close it.
        QSqlDatabase::database(connection_, false).close();
        QSqlDatabase::removeDatabase(connection_);
    }
    // Every value of every row of the statement read: the number of rows.
    int readAll(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery q = run(sql, binds);
        // The values are fetched and not just stepped over, so the bare side also pays for getting
        // the data out of the driver.
        return tvtest::readEveryValue(q);
    }

    // Every value of the statement's first row (empty without one).
    QVariantList firstRow(const QString& sql, const QVariantList& binds = {})
    {
        QSqlQuery q = run(sql, binds);
        QVariantList row;
        // Steps once only, so further rows are ignored. Without a row, or after a failed
        // statement, the list stays empty and a caller's value(0).toInt() gives 0.
        if (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                row << q.value(c);
        return row;
    }

private:
    // The statement prepared with its values bound and run forward only.
    QSqlQuery run(const QString& sql, const QVariantList& binds)
    {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        // Has to be set before the statement runs. It spares the driver from keeping rows already
        // passed, which suits reading straight through.
        q.setForwardOnly(true);
        q.prepare(sql);
        for (const QVariant& b : binds)
            q.addBindValue(b);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        return q;
    }

    QString connection_;
    tv::SqliteWait wait_;
};

// Opening the database and loading the shared recordsets beside a bare connection reading the
// same tables, then a subscriber found and a charge history beside the same statements.
void compareLoading(tv::Backend backend, const QString& name, const std::function<std::unique_ptr<tv::Db>()>& open)
{
    const QString where = QString::fromUtf8(tvtest::backendName(backend));
    QList<int> loaded, read;
    // Declared before the recordsets made from it, so that it is destroyed after them.
    std::unique_ptr<tv::Db> db;
    std::vector<tv::RecordSet> sets;
    tvtest::compareInTurn(
        "data_benchmark", QStringLiteral("open and load the shared recordsets, %1").arg(where), kSubscribers,
        {{QStringLiteral("Db and RecordSet"),
          [&] {
              // The recordsets of the last round go first, because the next line replaces the
              // connection they were made from.
              sets.clear();
              db = open();
              // The log and the subscribers are loaded through a written-out SELECT over the whole
              // table, the same text the bare side runs, and the other tables through openTable.
              for (const QString& table : kShared)
                  sets.push_back(table == QStringLiteral("上机日志") || table == QStringLiteral("用户资料")
                                     ? tv::RecordSet(*db, QStringLiteral("SELECT * FROM ") + tv::qid(table), {}, table)
                                     : tv::RecordSet::openTable(*db, table));
          },
          {}, [&] {
              // Counted in a step of its own, apart from the load. The list is emptied first
              // because the step can run once a round, and only the last round's counts should
              // remain.
              loaded.clear();
              for (const tv::RecordSet& r : sets)
                  loaded << r.recordCount();
          }},
         {QStringLiteral("bare connection, same SELECTs"), [&] {
              // Connecting is part of this step, just as open() is part of the other side's.
              BareConnection bare(backend, name);
              read.clear();
              for (const QString& table : kShared)
                  read << bare.readAll(QStringLiteral("SELECT * FROM ") + tv::qid(table));
          }}},
        3);
    EXPECT_EQ(loaded, read);
    // Equal counts alone would also hold if both sides had read an empty register.
    EXPECT_EQ(loaded.value(kShared.indexOf(QStringLiteral("用户资料"))), kSubscribers);

    // A subscriber found by number in the register as the program holds it (read by pages): the
    // database finds the row by its key, and the row's place in the register is counted. By hand,
    // the same two statements.
    tv::RecordSet users = tv::RecordSet::openPaged(*db, QStringLiteral("用户资料"));
    // Made once and shared by the two comparisons below, so their steps hold only the statements
    // and not the connecting.
    BareConnection bare(backend, name);
    bool found = false;
    QVariantList foundRow, rowByHand;
    // Different starting values, so the two places cannot agree unless the steps have set them.
    int place = -1, placeByHand = -2;
    tvtest::compareInTurn("data_benchmark", QStringLiteral("find a subscriber, %1").arg(where), kSubscribers,
                          {{QStringLiteral("the register's recordset, by number"),
                            [&] { found = users.findFirst(QStringLiteral("户号"), kNearLast); },
                            [&] { users.moveFirst(); },
                            [&] {
                                foundRow.clear();
                                for (int f = 0; f < users.fieldCount(); ++f)
                                    foundRow << users.value(f);
                                place = users.absolutePosition();
                            }},
                           {QStringLiteral("SELECT by number and its place"), [&] {
                                rowByHand = bare.firstRow(QStringLiteral("SELECT * FROM \"用户资料\" WHERE \"户号\" = ?"), {kNearLast});
                                // The number of smaller keys is the row's place counted from 0.
                                // The keys are text, but padded with zeros to six digits they sort
                                // like numbers.
                                placeByHand = bare.firstRow(QStringLiteral("SELECT COUNT(*) FROM \"用户资料\" WHERE \"户号\" < ?"),
                                                            {kNearLast}).value(0).toInt();
                            }}},
                          5);
    EXPECT_TRUE(found);
    EXPECT_EQ(users.text(QStringLiteral("户号")), kNearLast);
    // At the full size 000001 to 099998 come before 099999, which makes its zero-based place
    // 99998.
    EXPECT_EQ(place, kSubscribers - 2);
    EXPECT_EQ(place, placeByHand);
    // The same row, value by value (each side's driver values, compared as text).
    ASSERT_EQ(foundRow.size(), rowByHand.size());
    // Both rows come in the table's column order, so one index means the same column on each side,
    // and the size check above keeps it in range for both.
    for (int f = 0; f < foundRow.size(); ++f)
        EXPECT_EQ(tvtest::sameText(foundRow[f]), tvtest::sameText(rowByHand[f])) << "field " << f;

    int history = 0, historyByHand = 0;
    tvtest::compareInTurn("data_benchmark", QStringLiteral("one subscriber's charge history, %1").arg(where), kCharges,
                          {{QStringLiteral("RecordSet"),
                            [&] { history = tv::RecordSet(*db, kHistory, {kMiddle}, QStringLiteral("收费资料")).recordCount(); }},
                           {QStringLiteral("same SELECT, bare connection"),
                            [&] { historyByHand = bare.readAll(kHistory, {kMiddle}); }}},
                          5);
    // 10 at the full size and 5 at the small one, which also shows that the statement picked out
    // one subscriber and did not read the whole table.
    EXPECT_EQ(history, kCharges / kSubscribers);
    EXPECT_EQ(history, historyByHand);
    sets.clear();
}

void report(const char* what, qint64 ms) {
    std::printf("  %-40s %8lld ms\n", what, static_cast<long long>(ms));
}

TEST(DataBenchmark, OpenAndLoadSharedRecordsets) {
    auto temp = tvtest::TempDb::create(tv::Backend::SQLite);
    // Kept aside for the measured runs, which open the file by its path. `temp` has to live until
    // they are done, since the folder goes with it.
    const QString path = temp->name();
    QElapsedTimer t;
    t.start();
    fill(temp->db());
    report("building the database", t.elapsed());
    // The filling connection is closed first, so each measured run opens a file that no other
    // connection of this test holds.
    temp->db().close();
    std::printf("  database file: %.1f MB\n", double(QFileInfo(path).size()) / 1048576.0);
    compareLoading(tv::Backend::SQLite, path, [&] { return tv::Db::openLocal(path); });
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
    // generate_series includes both ends, so 0 to 19 gives the same twenty regions as the local
    // fill.
    fillDb.execute(
        QStringLiteral("INSERT INTO \"区域\" (\"名称\") SELECT '区域' || g FROM generate_series(0, 19) g"));
    fillDb.execute(QStringLiteral(
        "INSERT INTO \"用户类型\" (\"类型名称\", \"主机维护费\", \"分机维护费\", \"执行日期\") "
        "SELECT '类型' || g, 18, 6, DATE '2003-01-01' FROM generate_series(0, 4) g"));
    // In these texts arg() replaces only a percent sign directly followed by a digit. The space in
    // "g % 20" keeps it a remainder for the server; written "g %20" it would be taken for a
    // placeholder.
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
    // The first arg() fills %1, the number of charges, although %2 stands earlier in the text.
    // With 100000 subscribers the owner becomes g % 100000 + 1, the same sharing out as in the
    // local fill. lpad cuts off what exceeds its width, so the seven places have to hold the
    // largest charge number.
    fillDb.execute(
        QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", "
                       "\"主机费\", \"分机费\", \"滞纳金\", \"合计\", \"收费员\") "
                       "SELECT to_char(DATE '2003-01-01' + (g % 700), 'YYYYMMDD') || lpad(g::text, 7, '0'), "
                       "lpad((g % %2 + 1)::text, 6, '0'), "
                       "DATE '2003-01-01' + (g % 700), '2004.01-2004.12', 216, 0, 0, 216, '收费员' FROM "
                       "generate_series(1, %1) g")
            .arg(kCharges)
            .arg(kSubscribers));
    // No columns are named, so the four values have to follow the order in which the table
    // declares them.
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
    // Gives the planner statistics on the rows just loaded. Without them it would plan by
    // guesswork until the server's own upkeep reached these tables, and the times could change
    // between rounds.
    fillDb.execute(QStringLiteral("ANALYZE"));
    report("server: building the database", t.elapsed());
    compareLoading(tv::Backend::PostgreSQL, temp->name(), [&] { return temp->openAnother(); });
}

} // namespace
