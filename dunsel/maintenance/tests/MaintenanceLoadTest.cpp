// A backup, a compaction, the check of a file to restore and desks opening the data file, started
// together again and again while another desk commits one write after the other without a pause:
// each waits its turn behind the writer and then runs, while the writer goes on; none is told the
// file is locked.

#include "AppError.h"
#include "DataFileLock.h"
#include "DataFileTools.h"
#include "Db.h"
#include "DbSetup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

using tv::dunsel::DataFileLock;
using tv::dunsel::DataFileTools;

// Threads joined however the test ends.
struct Threads {
    std::vector<std::thread> all;
    void joinAll() {
        for (std::thread& t : all)
            if (t.joinable())
                t.join();
        all.clear();
    }
    ~Threads() { joinAll(); }
};

struct Outcome {
    QString what;
    QString refusal;   // empty: it ran
    int commitsAfter = -1; // the writer's commits when it had run
};

TEST(WaitingBehindAWriter, MaintenanceAndFourOpeningsBehindBackToBackCommitsAllRun) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath(QStringLiteral("backup"));
    const QString live = dir.filePath(QStringLiteral("TV.Dat"));
    tv::setup::createDesktop(live, QStringLiteral("管理 pw"), QStringLiteral("文件 pw"));

    constexpr int kWritingMs = 15000;
    std::atomic<bool> roundsOver{false};
    std::atomic<int> commits{0};
    std::atomic<bool> writerEnded{false};
    QString writerFailed;
    Threads writer;
    writer.all.emplace_back([&] {
        try {
            std::unique_ptr<tv::Db> db = tv::Db::openLocal(live);
            QElapsedTimer writing;
            writing.start();
            for (int i = 0; !roundsOver || writing.elapsed() < kWritingMs; ++i) {
                db->writeTransaction([&] {
                    for (int k = 0; k < 2; ++k)
                        db->execute(QStringLiteral("INSERT INTO \"上机日志\" (\"操作员\", \"操作\", \"是否完成\", \"时间\") "
                                                   "VALUES ('writer', ?, 1, '2026-01-01 10:00:00')"),
                                    {QStringLiteral("row %1 of %2").arg(k).arg(i)});
                    db->execute(QStringLiteral("INSERT INTO \"用户资料\" (\"用户流水号\", \"有线编号\", \"名称\", \"地址\") "
                                               "VALUES (?, ?, ?, '新华路')"),
                                {QStringLiteral("W%1").arg(i), QStringLiteral("W%1").arg(i), QStringLiteral("写入者%1").arg(i)});
                });
                ++commits;
            }
        } catch (const tv::AppError& e) {
            writerFailed = e.description();
        }
        writerEnded = true;
    });
    // The rounds end (and the writer with them) however the test ends.
    struct EndRounds {
        std::atomic<bool>& over;
        ~EndRounds() { over = true; }
    } endRounds{roundsOver};
    while (commits < 10 && !writerEnded)
        QThread::msleep(5);

    std::vector<Outcome> outcomes;
    QElapsedTimer rounds;
    rounds.start();
    for (int round = 0; rounds.elapsed() < kWritingMs - 1000; ++round) {
        constexpr int kStarted = 7;
        std::vector<Outcome> mine(kStarted);
        std::atomic<int> ready{0};
        std::atomic<bool> go{false};
        Threads starters;
        auto start = [&](int n, std::function<void()> work) {
            starters.all.emplace_back([&, n, work] {
                ++ready;
                while (!go)
                    std::this_thread::yield();
                try {
                    work();
                } catch (const tv::AppError& e) {
                    mine[n].refusal = e.description();
                }
                mine[n].commitsAfter = commits;
            });
        };
        const QString target = dir.filePath(QStringLiteral("backup/TV.Dat"));
        mine[0].what = QStringLiteral("round %1: backup").arg(round);
        start(0, [&] {
            DataFileTools::backup(live, target);
            const tv::dunsel::CheckResult r = DataFileTools::check(target);
            if (!r.ok)
                mine[0].refusal = QStringLiteral("copy not sound: ") + r.firstLines();
        });
        const QString compacted = dir.filePath(QStringLiteral("backup/TV2.Dat"));
        mine[5].what = QStringLiteral("round %1: compaction").arg(round);
        start(5, [&] {
            DataFileTools::compact(live, compacted);
            const tv::dunsel::CheckResult r = DataFileTools::check(compacted);
            if (!r.ok)
                mine[5].refusal = QStringLiteral("copy not sound: ") + r.firstLines();
        });
        // The file a restore would take is checked as the restore checks it (here: the live one).
        mine[6].what = QStringLiteral("round %1: restore check").arg(round);
        start(6, [&] {
            const tv::dunsel::CheckResult r = DataFileTools::checkCandidate(live);
            if (!r.ok)
                mine[6].refusal = r.firstLines();
        });
        for (int n = 1; n < 5; ++n) {
            mine[n].what = QStringLiteral("round %1: opening %2").arg(round).arg(n);
            // As a desk opens its data: the copies' lock first, then the file and its first reads.
            start(n, [&, n] {
                DataFileLock lock(live);
                if (!lock.lockShared()) {
                    mine[n].refusal = lock.errorString();
                    return;
                }
                std::unique_ptr<tv::Db> db = tv::Db::openLocal(live);
                if (db->scalar(QStringLiteral("SELECT count(*) FROM \"SysUser\"")).toInt() < 1 ||
                    !db->scalar(QStringLiteral("SELECT \"liushuihao\" FROM \"System\"")).isValid())
                    mine[n].refusal = QStringLiteral("the system rows are missing");
            });
        }
        while (ready < kStarted)
            std::this_thread::yield();
        go = true;
        starters.joinAll();
        outcomes.insert(outcomes.end(), mine.begin(), mine.end());
    }
    roundsOver = true;
    writer.joinAll();

    EXPECT_TRUE(writerFailed.isEmpty()) << writerFailed.toStdString();
    ASSERT_FALSE(outcomes.empty());
    for (const Outcome& o : outcomes) {
        EXPECT_TRUE(o.refusal.isEmpty()) << o.what.toStdString() << ": " << o.refusal.toStdString();
        // It ran while the writer went on, not once the writer had stopped.
        EXPECT_LT(o.commitsAfter, commits.load()) << o.what.toStdString();
    }
    RecordProperty("rounds", int(outcomes.size() / 7));
    RecordProperty("commits", commits.load());
}

} // namespace
