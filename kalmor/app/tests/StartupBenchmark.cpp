// How long the program takes to start (data choice, login, month check and the main window's load,
// as the clerk starts it) and how much memory that takes, on a register of 0, 100,000 and
// 1,000,000 subscribers beside 10,000,000 charges (0, 1,000 and 5,000 beside 20,000 at the small
// size), on the local file and on the server. What is compared is the start-up's own reads (from
// the data choice answered: the connection and the shared recordsets) beside the same reads by hand,
// taken in turn from warm caches, row by row alike. The whole start-up is printed beside them as
// figures, with its parts: the reads, the password check (a memory-hard hash worked out in the
// program, alike on both databases) and the windows. Beside it: the first things a window reads of
// the register, and the register held whole in memory.

#include "BenchSupport.h"
#include "CoreFixture.h"

#include "Clock.h"
#include "DbSetup.h"
#include "Modal.h"
#include "OpenData.h"
#include "fLinkData.h"
#include "Password.h"
#include "RecordSet.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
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

void reportMs(const QString& what, double ms) {
    std::printf("  %-62s %8.1f ms\n", qPrintable(what), ms);
    std::fflush(stdout);
    ::testing::Test::RecordProperty(what.toStdString(), QString::number(ms, 'f', 1).toStdString());
}

// The rows of the tables the start-up reads whole (the operators, the subscriber types, the System
// row and the areas), each row's values as text; and the fields of the tables it opens without
// rows.
struct StartReads {
    QList<QStringList> rows;
    QStringList fields;
    bool operator==(const StartReads&) const = default;
};

const QStringList kWhole = {QStringLiteral("SysUser"), QStringLiteral("用户类型"), QStringLiteral("System"),
                            QStringLiteral("区域")};
const QStringList kWithoutRows = {QStringLiteral("上机日志"), kUsers, kOrders};

void addRows(StartReads& out, const QString& table, tv::RecordSet& rs) {
    if (rs.recordCount() > 0)
        rs.moveFirst();
    for (; !rs.eof(); rs.moveNext()) {
        QStringList row{table};
        for (int f = 0; f < rs.fieldCount(); ++f)
            row << sameText(rs.value(f));
        out.rows << row;
    }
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

    // The start-up's reads (OpenData, with the data choice answered at once) beside a new
    // connection doing the same reads by hand, three rounds in turn, their rows compared; then the
    // whole start-up as the clerk does it, three times, its median and its parts printed. The
    // shared data of one more start stays open.
    void start(bool server, int subscribers, const QString& label,
               const std::function<std::unique_ptr<tv::Db>()>& connect) {
        StartReads programReads, plainReads_;
        bool opened = false;
        int programUsers = -1, programOrders = -1, plainUsers = -2, plainOrders = -2;
        // The windows the data choice belongs to; nothing else is shown.
        tv::Shared::closeData();
        loginWindow.reset();
        mainWindow = std::make_unique<tv::kalmor::fMain>();
        loginWindow = std::make_unique<tv::kalmor::fEnter>(mainWindow.get());
        // The program's side is timed from the data choice answered to the data open: the choice's
        // window (figured apart below) and print.dat, opened before it, are not part of it.
        QElapsedTimer sinceAnswer;
        double programMs = 0;
        std::vector<double> programRounds;
        auto answerChoice = [&] {
            onModal([server, &sinceAnswer](QDialog& d) {
                auto* link = qobject_cast<tv::kalmor::fLinkData*>(&d);
                ASSERT_NE(link, nullptr) << "expected the data choice";
                link->optData[server ? 0 : 1]->setChecked(true);
                link->OKButton->click();
                sinceAnswer.start();
            });
        };
        std::vector<SideTimes> reads = timeInTurn(
            {{QStringLiteral("the program: data opened (OpenData)"),
              [&] {
                  opened = tv::kalmor::OpenData();
                  programMs = double(sinceAnswer.nsecsElapsed()) / 1e6;
              },
              [&] {
                  tv::Shared::closeData();
                  answerChoice();
              },
              [&] {
                  ASSERT_TRUE(opened) << qPrintable(label);
                  programRounds.push_back(programMs);
                  programReads = StartReads{};
                  addRows(programReads, QStringLiteral("SysUser"), *tv::Shared::rsSysUser);
                  addRows(programReads, QStringLiteral("用户类型"), *tv::kalmor::ServerShared::rsUserType);
                  addRows(programReads, QStringLiteral("System"), *tv::Shared::rsSystem);
                  addRows(programReads, QStringLiteral("区域"), *tv::kalmor::ServerShared::rsAreas);
                  for (tv::RecordSet* rs : {tv::Shared::rsLog.get(), tv::kalmor::ServerShared::rsUsers.get(),
                                            tv::kalmor::ServerShared::rsProjects.get()})
                      for (int f = 0; f < rs->fieldCount(); ++f)
                          programReads.fields << rs->fieldName(f);
                  programUsers = tv::kalmor::ServerShared::rsUsers->recordCount();
                  programOrders = tv::kalmor::ServerShared::rsProjects->recordCount();
              }},
             {QStringLiteral("by hand: connect and the same SELECTs"), [&] { plainReads_ = readByHand(connect); },
              [] { tv::Shared::closeData(); },
              [&] {
                  auto db = connect();
                  plainUsers = db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tv::qid(kUsers)).toInt();
                  plainOrders = db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tv::qid(kOrders)).toInt();
              }}},
            3);
        // The rounds timed come after the one that warmed the caches.
        reads[0].ms.assign(programRounds.end() - std::ptrdiff_t(reads[1].ms.size()), programRounds.end());
        reads[0].median = medianOf(reads[0].ms);
        reportInTurn("kalmor_startup_benchmark", label + QStringLiteral(": the start-up's reads"), subscribers, reads);
        EXPECT_EQ(programUsers, subscribers);
        EXPECT_EQ(plainUsers, subscribers);
        EXPECT_EQ(programOrders, plainOrders);
        EXPECT_EQ(programReads.rows, plainReads_.rows) << qPrintable(label);
        EXPECT_EQ(programReads.fields, plainReads_.fields) << qPrintable(label);
        EXPECT_FALSE(programReads.rows.isEmpty());
        tv::Shared::closeData();
        dialogs().clearShown();

        // The whole start-up as the clerk does it: the windows made, the data opened, the login
        // and the month check.
        long grown = 0;
        std::vector<double> whole, windows;
        for (int round = 0; round < 3; ++round) {
            QElapsedTimer t;
            t.start();
            prepareStart(server, subscribers);
            windows.push_back(double(t.nsecsElapsed()) / 1e6);
            const long before = settledRssKb();
            t.restart();
            const bool started = mainWindow->Form_Load(*loginWindow);
            whole.push_back(windows.back() + double(t.nsecsElapsed()) / 1e6);
            grown = std::max(grown, rssKb() - before);
            EXPECT_TRUE(started) << qPrintable(label);
        }
        // The login's password check, alone.
        const QVariant stored = tv::Shared::rsSysUser->value(QStringLiteral("Id"));
        std::vector<double> checks;
        for (int i = 0; i < 3; ++i) {
            QElapsedTimer t;
            t.start();
            EXPECT_TRUE(tv::password::matches(stored, kAdminPassword));
            checks.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // The data choice that OpenData shows before it connects: the window made and answered.
        std::vector<double> choices;
        for (int i = 0; i < 3; ++i) {
            chooseData(server);
            QElapsedTimer t;
            t.start();
            {
                tv::kalmor::fLinkData choice(mainWindow.get());
                tv::execModal(choice);
            }
            choices.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        const double wholeMs = medianOf(whole), readsMs = reads[0].median, checkMs = medianOf(checks);
        reportMs(label + QStringLiteral(": whole start-up (median of 3)"), wholeMs);
        reportMs(label + QStringLiteral(":   of which the reads (data opened)"), readsMs);
        reportMs(label + QStringLiteral(":   of which the data choice window"), medianOf(choices));
        reportMs(label + QStringLiteral(":   of which the password check"), checkMs);
        reportMs(label + QStringLiteral(":   of which making the main and login windows"), medianOf(windows));
        std::printf("  %-62s %9.1f MB\n", qPrintable(label + QStringLiteral(": start-up, largest growth of memory")),
                    double(grown) / 1024.0);
    }

    // Everything before the main window's load: the windows made anew, the data choice and the
    // login queued.
    void prepareStart(bool server, int subscribers) {
        tv::Shared::closeData();
        loginWindow.reset(); // a child of the main window: goes first
        mainWindow = std::make_unique<tv::kalmor::fMain>();
        loginWindow = std::make_unique<tv::kalmor::fEnter>(mainWindow.get());
        dialogs().clearShown();
        tv::Clock::setNow(QDateTime(QDate(2003, 11, 13), QTime(9, 0)));
        chooseData(server);
        login(tv::kAdminName, {kAdminPassword});
        if (subscribers == 0)
            dialogs().answer(Answer::Yes); // the first start asks for today's date
    }

    // What the start-up reads, as plain statements on a fresh connection: the tables read whole
    // and the fields of those opened without rows.
    static StartReads readByHand(const std::function<std::unique_ptr<tv::Db>()>& connect) {
        StartReads out;
        auto readAll = [&](tv::Db& db, const QString& table, const QString& sql) {
            QSqlQuery q = db.exec(sql);
            const int columns = q.record().count();
            while (q.next()) {
                QStringList row{table};
                for (int c = 0; c < columns; ++c)
                    row << sameText(q.value(c));
                out.rows << row;
            }
            return q.record();
        };
        auto db = connect();
        for (const QString& table : kWhole)
            readAll(*db, table, QStringLiteral("SELECT * FROM ") + tv::qid(table));
        for (const QString& table : kWithoutRows) {
            const QSqlRecord rec = readAll(*db, table, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(tv::qid(table)));
            for (int c = 0; c < rec.count(); ++c)
                out.fields << rec.fieldName(c);
        }
        return out;
    }

    // The first things the register windows read: a page of the list, the last row, a subscriber
    // found by number, and going back to a bookmark.
    void windowReads(int subscribers, const QString& label) {
        tv::RecordSet& rs = *tv::kalmor::ServerShared::rsUsers;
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
        EXPECT_TRUE(tv::kalmor::ServerShared::rsProjects->findFirst(QStringLiteral("户号"), QStringLiteral("000005")));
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
    tv::kalmor::setServerDatabaseName(serverDb_);
    tv::Settings::save(tv::kalmor::kProgramApp, QStringLiteral("system"), QStringLiteral("Server"), pgServer());
    auto fill = tv::Db::openServer(pgServer(), serverDb_);
    run(true, *fill, [this] { return tv::Db::openServer(pgServer(), serverDb_); });
}

} // namespace
