// How long the program takes to start (data choice, login, month check and the main window's load,
// as the clerk starts it) and how much memory that takes, on a register of 0, 100,000 and
// 1,000,000 subscribers beside 10,000,000 charges (0, 1,000 and 5,000 beside 20,000 at the small
// size), on the local file and on the server, beside a new connection doing the same reads with
// plain statements; the two are taken in turn from warm caches, and must count the same
// register. Beside it: the share of the start both databases spend alike (the password check), the
// first things a window reads of the register, and the register held whole in memory.

#include "BenchSupport.h"
#include "CoreFixture.h"

#include "Clock.h"
#include "DbSetup.h"
#include "OpenData.h"
#include "Password.h"
#include "RecordSet.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <malloc.h>

using namespace tvtest;
using tv::Answer;

namespace {

const qint64 kCharges = benchSize<qint64>(10000000, 20000);
const int kSizes[] = {0, benchSize(100000, 1000), benchSize(1000000, 5000)};
const QString kUsers = QStringLiteral("用户资料");
const QString kOrders = QStringLiteral("工程申请");

// Memory given back before a measurement, so growth is what the measured step kept.
long settledRssKb() {
    malloc_trim(0);
    return rssKb();
}

void report(const QString& what, qint64 ms, long kb = -1) {
    if (kb < 0)
        std::printf("  %-62s %8lld ms\n", qPrintable(what), static_cast<long long>(ms));
    else
        std::printf("  %-62s %8lld ms %9.1f MB\n", qPrintable(what), static_cast<long long>(ms),
                    double(kb) / 1024.0);
    std::fflush(stdout);
    ::testing::Test::RecordProperty(what.toStdString(), QString::number(ms).toStdString());
}

class StartupBenchmark : public CoreTest {
protected:
    void TearDown() override {
        tv::Shared::closeData();
        if (!serverDb_.isEmpty())
            tv::setup::dropServer(pgServer(), serverDb_);
        CoreTest::TearDown();
    }

    // The charges, once: 10,000,000 rows spread over a million subscriber numbers.
    void fillCharges(tv::Db& db) {
        QElapsedTimer t;
        t.start();
        if (db.backend() == tv::Backend::SQLite) {
            db.execute(QStringLiteral("PRAGMA cache_size = -1000000"));
            db.execute(QStringLiteral(
                           "INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", "
                           "\"主机费\", \"分机费\", \"滞纳金\", \"合计\", \"收费员\") "
                           "WITH RECURSIVE g(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM g WHERE i < ?) "
                           "SELECT printf('%010d', i), printf('%06d', i % 1000000 + 1), "
                           "date('2003-01-01', '+' || (i * 700 / ?) || ' days'), '2004.01-2004.12', "
                           "'216', '0', '0', '216', '收费员' FROM g"),
                       {kCharges, kCharges});
        } else {
            db.execute(QStringLiteral(
                           "INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", \"维护费起止日期\", "
                           "\"主机费\", \"分机费\", \"滞纳金\", \"合计\", \"收费员\") "
                           "SELECT lpad(g::text, 10, '0'), lpad((g % 1000000 + 1)::text, greatest(6, length((g % 1000000 + 1)::text)), '0'), "
                           "DATE '2003-01-01' + (g * 700 / ?)::int, '2004.01-2004.12', 216, 0, 0, 216, '收费员' "
                           "FROM generate_series(1::bigint, ?) g"),
                       {kCharges, kCharges});
            // Vacuumed now, so autovacuum does not run through the measurements.
            db.execute(QStringLiteral("VACUUM ANALYZE"));
            db.execute(QStringLiteral("CHECKPOINT"));
        }
        report(QStringLiteral("building: %1 charges").arg(kCharges), t.elapsed());
    }

    // Subscribers numbered from+1 .. to, and a work order for every fifth of them.
    void addSubscribers(tv::Db& db, int from, int to) {
        if (to <= from)
            return;
        QElapsedTimer t;
        t.start();
        if (db.backend() == tv::Backend::SQLite) {
            db.execute(QStringLiteral(
                           "INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\", \"有线牌号\", \"地址\", \"电话\", "
                           "\"用户类型\", \"安装人员\", \"报装日期\", \"主机数\", \"分机数\", \"主机初装费\", "
                           "\"主机维护费\", \"终止日期\", \"接通状态\", \"滞纳金\") "
                           "WITH RECURSIVE g(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM g WHERE i < ?) "
                           "SELECT printf('%06d', i), '用户' || i, '区域' || (i % 20), 'P' || i, "
                           "'幸福路' || (i / 100) || '号' || (i % 100) || '室', '139' || printf('%08d', i), "
                           "'类型' || (i % 5), '安装员', date('2003-01-01', '+' || (i % 700) || ' days'), 1, "
                           "i % 3, '300', '54', '2004-12-31', 1, '0' FROM g"),
                       {from + 1, to});
            db.execute(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"户号\", \"业务类型\", \"名称\", "
                                      "\"地址\", \"受理时间\", \"预约时间\") "
                                      "WITH RECURSIVE g(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM g WHERE i < ?) "
                                      "SELECT printf('%07d', i), printf('%06d', i * 5), '迁户', '用户' || (i * 5), "
                                      "'幸福路', datetime('2003-01-01 09:00', '+' || (i % 5000) || ' hours'), "
                                      "datetime('2003-01-02 09:00', '+' || (i % 5000) || ' hours') FROM g"),
                       {from / 5 + 1, to / 5});
            db.execute(QStringLiteral("ANALYZE"));
        } else {
            db.execute(QStringLiteral(
                           "INSERT INTO \"用户资料\" (\"户号\", \"名称\", \"区域\", \"有线牌号\", \"地址\", \"电话\", "
                           "\"用户类型\", \"安装人员\", \"报装日期\", \"主机数\", \"分机数\", \"主机初装费\", "
                           "\"主机维护费\", \"终止日期\", \"接通状态\", \"滞纳金\") "
                           "SELECT lpad(g::text, greatest(6, length(g::text)), '0'), '用户' || g, '区域' || (g % 20), 'P' || g, "
                           "'幸福路' || (g / 100) || '号' || (g % 100) || '室', '139' || lpad(g::text, 8, '0'), "
                           "'类型' || (g % 5), '安装员', DATE '2003-01-01' + (g % 700), 1, g % 3, 300, 54, "
                           "DATE '2004-12-31', 1, 0 FROM generate_series(?::int, ?::int) g"),
                       {from + 1, to});
            db.execute(QStringLiteral("INSERT INTO \"工程申请\" (\"工单编号\", \"户号\", \"业务类型\", \"名称\", "
                                      "\"地址\", \"受理时间\", \"预约时间\") "
                                      "SELECT lpad(g::text, 7, '0'), lpad((g * 5)::text, greatest(6, length((g * 5)::text)), '0'), '迁户', "
                                      "'用户' || (g * 5), '幸福路', TIMESTAMP '2003-01-01 09:00' + (g % 5000) * "
                                      "INTERVAL '1 hour', TIMESTAMP '2003-01-02 09:00' + (g % 5000) * INTERVAL '1 hour' "
                                      "FROM generate_series(?::int, ?::int) g"),
                       {from / 5 + 1, to / 5});
            // What autovacuum does to a register that has stood a while.
            db.execute(QStringLiteral("VACUUM ANALYZE"));
            // The local file is on disk when its writes commit; the server writes what it built
            // out of its buffers now, rather than through the start-ups measured next.
            db.execute(QStringLiteral("CHECKPOINT"));
        }
        report(QStringLiteral("building: subscribers %1 .. %2").arg(from + 1).arg(to), t.elapsed());
    }

    // The start of the program as the clerk does it and a new connection doing the same reads,
    // three rounds in turn: the medians and the start's largest growth are reported. The shared
    // data of one more start stays open.
    void start(bool server, int subscribers, const QString& label,
               const std::function<std::unique_ptr<tv::Db>()>& connect) {
        long grown = 0, before = 0;
        bool started = false;
        int programUsers = -1, programOrders = -1, plainUsers = -2, plainOrders = -2;
        compareInTurn(
            "core_startup_benchmark", label, subscribers,
            {{QStringLiteral("start-up to the main window"), [&] { started = mainWindow->Form_Load(*loginWindow); },
              [&] {
                  prepareStart(server, subscribers);
                  before = settledRssKb();
              },
              [&] {
                  grown = std::max(grown, rssKb() - before);
                  ASSERT_TRUE(started) << qPrintable(label);
                  programUsers = tv::ServerShared::rsUsers->recordCount();
                  programOrders = tv::ServerShared::rsProjects->recordCount();
              }},
             {QStringLiteral("plain SQL: connect and the same reads"), [&] { plainReads(*connect(), plainUsers, plainOrders); },
              [] { tv::Shared::closeData(); }}},
            3);
        EXPECT_EQ(programUsers, subscribers);
        EXPECT_EQ(plainUsers, subscribers);
        EXPECT_EQ(programOrders, plainOrders);
        std::printf("  %-62s %9.1f MB\n", qPrintable(label + QStringLiteral(": start-up, largest growth of memory")),
                    double(grown) / 1024.0);
        prepareStart(server, subscribers);
        EXPECT_TRUE(mainWindow->Form_Load(*loginWindow)) << qPrintable(label);
        // Of which both databases spend alike: the login's password check, a memory-hard hash
        // worked out in the program.
        const QVariant stored = tv::Shared::rsSysUser->value(QStringLiteral("Id"));
        std::vector<qint64> checks;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            EXPECT_TRUE(tv::password::matches(stored, kAdminPassword));
            checks.push_back(t.elapsed());
        }
        std::sort(checks.begin(), checks.end());
        report(label + QStringLiteral(":   of which the password check"), checks[1]);
    }

    // Everything before the main window's load: the windows made anew, the data choice and the
    // login queued.
    void prepareStart(bool server, int subscribers) {
        tv::Shared::closeData();
        loginWindow.reset(); // a child of the main window: goes first
        mainWindow = std::make_unique<tv::fMain>();
        loginWindow = std::make_unique<tv::fEnter>(mainWindow.get());
        dialogs().clearShown();
        tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
        chooseData(server);
        login(tv::kAdminName, {kAdminPassword});
        if (subscribers == 0)
            dialogs().answer(Answer::Yes); // the first start asks for today's date
    }

    // What the start-up reads, as plain statements on a fresh connection; the register's and the
    // work orders' counts.
    static void plainReads(tv::Db& db, int& users, int& orders) {
        auto readAll = [&](const QString& sql) {
            QSqlQuery q = db.exec(sql);
            QVariant last;
            while (q.next())
                last = q.value(0);
            return last;
        };
        for (const char* table : {"SysUser", "用户类型", "System", "区域"})
            readAll(QStringLiteral("SELECT * FROM ") + tv::qid(QString::fromUtf8(table)));
        for (const QString& table : {QStringLiteral("上机日志"), kUsers, kOrders})
            readAll(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tv::qid(table)));
        users = readAll(QStringLiteral("SELECT COUNT(*) FROM ") + tv::qid(kUsers)).toInt();
        orders = readAll(QStringLiteral("SELECT COUNT(*) FROM ") + tv::qid(kOrders)).toInt();
        readAll(QStringLiteral("SELECT COUNT(*) FROM ") + tv::qid(kUsers));
    }

    // The first things the register windows read: a page of the list, the last row, a subscriber
    // found by number, and going back to a bookmark.
    void windowReads(int subscribers, const QString& label) {
        tv::RecordSet& rs = *tv::ServerShared::rsUsers;
        QElapsedTimer t;
        t.start();
        rs.moveFirst();
        for (int i = 0; i < 100 && !rs.eof(); ++i) {
            for (int f = 0; f < rs.fieldCount(); ++f)
                rs.value(f);
            rs.moveNext();
        }
        report(label + QStringLiteral(": register list, first 100 rows"), t.restart());
        if (subscribers == 0)
            return;
        rs.moveLast();
        EXPECT_EQ(rs.absolutePosition(), subscribers - 1);
        report(label + QStringLiteral(": last row"), t.restart());
        const QString mid = QStringLiteral("%1").arg(subscribers / 2 + 1, 6, 10, QLatin1Char('0'));
        EXPECT_TRUE(rs.findFirst(QStringLiteral("户号"), mid));
        EXPECT_EQ(rs.text(QStringLiteral("户号")), mid);
        const QVariant mark = rs.bookmark();
        report(label + QStringLiteral(": find a subscriber by number"), t.restart());
        rs.moveFirst();
        EXPECT_TRUE(rs.moveToBookmark(mark));
        report(label + QStringLiteral(": back to a bookmark"), t.restart());
        EXPECT_TRUE(tv::ServerShared::rsProjects->findFirst(QStringLiteral("户号"), QStringLiteral("000005")));
        report(label + QStringLiteral(": the work order of a subscriber"), t.restart());
    }

    // For scale: the register held whole in memory (every row of both tables loaded).
    void wholeRegister(tv::Db& db, const QString& label) {
        const long before = settledRssKb();
        QElapsedTimer t;
        t.start();
        {
            tv::RecordSet users = tv::RecordSet::openTable(db, kUsers);
            tv::RecordSet orders = tv::RecordSet::openTable(db, kOrders);
            report(label + QStringLiteral(": (for scale) register held whole"), t.elapsed(), rssKb() - before);
        }
        malloc_trim(0);
    }

    void run(bool server, tv::Db& fillDb, const std::function<std::unique_ptr<tv::Db>()>& connect) {
        const QString where = server ? QStringLiteral("server") : QStringLiteral("local");
        fillCharges(fillDb);
        int have = 0;
        for (int size : kSizes) {
            addSubscribers(fillDb, have, size);
            have = size;
            const QString label = QStringLiteral("%1 %2 subscribers").arg(where).arg(size);
            start(server, size, label, connect);
            windowReads(size, label);
            tv::Shared::closeData();
            wholeRegister(*connect(), label);
        }
    }

    QString serverDb_;
};

TEST_F(StartupBenchmark, LocalFile) {
    auto fill = openLocal();
    run(false, *fill, [this] { return openLocal(); });
}

TEST_F(StartupBenchmark, Server) {
    if (pgServer().isEmpty())
        GTEST_SKIP() << "TV_TEST_PG not set";
    serverDb_ = QStringLiteral("tv_bench_") + QUuid::createUuid().toString(QUuid::Id128).left(12);
    tv::setup::createServer(pgServer(), kAdminPassword, serverDb_);
    tv::setServerDatabaseName(serverDb_);
    tv::Settings::save(tv::kProgramApp, QStringLiteral("system"), QStringLiteral("Server"), pgServer());
    auto fill = tv::Db::openServer(pgServer(), serverDb_);
    run(true, *fill, [this] { return tv::Db::openServer(pgServer(), serverDb_); });
}

} // namespace
