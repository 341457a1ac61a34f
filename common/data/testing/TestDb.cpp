/*
 * Makes throwaway databases for tests and sets several connections competing on them.
 * TempDb::create and the DesktopDb constructor each make an empty database, apply the schema and
 * then seed it, and openAnother gives a further connection to the same data. The two desk runners
 * start one thread per desk, hold them all at a counter until every desk is there, and let each
 * thread write only its own slot of the result, which is returned after the joins. LockWaitWatch
 * passes what it learns on the waiting thread to the asking thread through atomics.
 */
#include "TestDb.h"

#include "AppError.h"
#include "DbSetup.h"
#include "Password.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <iostream>
#include <thread>

namespace tvtest {

namespace {

// One hash for every test database of the process: hashing is deliberately slow.
const QString& adminId() {
    static const QString id = tv::password::hash(kTestAdminPassword);
    return id;
}

} // namespace

QString testServer() {
    // Trimmed so that a variable holding only blanks counts as not set, like a missing one.
    return QString::fromLocal8Bit(qgetenv("TV_TEST_PG")).trimmed();
}

const char* backendName(tv::Backend b) {
    return b == tv::Backend::SQLite ? "SQLite" : "PostgreSQL";
}

std::string backendParamName(const ::testing::TestParamInfo<tv::Backend>& info) {
    return backendName(info.param);
}

std::unique_ptr<TempDb> TempDb::create(tv::Backend backend, QString* skipReason, bool seeded) {
    // make_unique cannot reach the private constructor. From here on a return or an exception runs
    // ~TempDb, which therefore has to cope with a half-built object.
    std::unique_ptr<TempDb> t(new TempDb);
    t->backend_ = backend;
    if (backend == tv::Backend::SQLite) {
        t->dir_ = std::make_unique<QTemporaryDir>();
        t->name_ = QDir(t->dir_->path()).filePath(QStringLiteral("Tv.mdb"));
        t->db_ = tv::Db::createLocal(t->name_);
    } else {
        const QString server = testServer();
        if (server.isEmpty()) {
            if (skipReason)
                *skipReason = QStringLiteral("TV_TEST_PG is not set");
            return nullptr;
        }
        // The counter tells apart the databases of one process, the process id those of processes
        // side by side, and the random part those of other machines on the same server. The third
        // one of process 4120 is tvtest_4120_3_ and eight hex digits.
        static std::atomic<int> seq{0};
        t->name_ = QStringLiteral("tvtest_%1_%2_%3")
                       .arg(QCoreApplication::applicationPid())
                       .arg(++seq)
                       .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
        // A database has to be created from a connection to another one. template0 is named
        // because PostgreSQL lets a copy of it choose its own encoding.
        auto admin = tv::Db::openServer(server, QStringLiteral("postgres"));
        admin->execute(
            QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8'").arg(tv::qid(t->name_)));
        t->db_ = tv::Db::openServer(server, t->name_);
    }
    tv::setup::applySchema(*t->db_, tv::setup::Target::Main);
    if (seeded)
        tv::setup::seedStored(*t->db_, adminId());
    return t;
}

TempDb::~TempDb() {
    // Closed before the drop, since a plain DROP DATABASE is refused while a session is connected,
    // and before the temporary folder goes with the members.
    if (db_)
        db_->close();
    db_.reset();
    // The name is still empty when create() gave up for want of a server, and then there is
    // nothing to drop.
    if (backend_ == tv::Backend::PostgreSQL && !name_.isEmpty()) {
        try {
            tv::setup::dropServer(testServer(), name_);
        } catch (...) {
        }
    }
}

DesktopDb::DesktopDb() {
    if (!dir_.isValid())
        throw tv::AppError(tv::ErrNo::Generic, QStringLiteral("no temporary folder"));
    static const QString dataHash = tv::password::hash(kTestDataPassword);
    path_ = dir_.filePath(QStringLiteral("TV.Dat"));
    db_ = tv::Db::createLocal(path_);
    tv::setup::applySchema(*db_, tv::setup::Target::Desktop);
    tv::setup::seedDesktop(*db_, adminId(), dataHash);
}

DesktopDb::~DesktopDb() {
    if (db_)
        db_->close();
}

std::unique_ptr<tv::Db> DesktopDb::openAnother() const {
    return tv::Db::openLocal(path_);
}

std::unique_ptr<tv::Db> TempDb::openAnother() const {
    if (backend_ == tv::Backend::SQLite)
        return tv::Db::openLocal(name_);
    return tv::Db::openServer(testServer(), name_);
}

void LockWaitWatch::watch(tv::Db& waiting) {
    // The observer holds its own share of the counter, so it can still count after this watch is
    // gone.
    if (waiting.isLocal())
        waiting.setLockWaitObserver([waits = waits_] { ++*waits; });
    else
        serverPid_ = waiting.scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
    // Set last: a thread that sees true also sees the process id. The other way round, a server
    // desk could be taken for a local one, whose id stays 0.
    watching_ = true;
}

bool LockWaitWatch::isWaiting(tv::Db& watcher) const {
    if (!watching_)
        return false;
    // The counter never goes down, so on a local file the answer stays true after the first wait.
    if (serverPid_ == 0)
        return *waits_ > 0;
    // pg_locks is read afresh by every statement (pg_stat_activity would keep one picture for
    // the watcher's whole transaction).
    return watcher.scalar(QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = ? AND NOT granted"), {serverPid_.load()})
               .toInt() > 0;
}

bool waitUntilWaitingForLock(const LockWaitWatch& watch, tv::Db& watcher, const std::function<bool()>& ended) {
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 60000) {
        if (watch.isWaiting(watcher))
            return true;
        // Asked once more, because the desk may have begun to wait between the question above and
        // its end.
        if (ended())
            return watch.isWaiting(watcher);
        QThread::msleep(2);
    }
    ADD_FAILURE() << "the desk neither waited for the lock nor ended within a minute";
    return false;
}

DeskRun runDesks(const TempDb& temp, int desks, int each,
                 const std::function<QString(int desk, tv::Db& db, const QString& app)>& press) {
    DeskRun run;
    // Sized before any thread starts: the vectors never move afterwards, and each desk touches
    // only its own element, so no lock is needed.
    run.numbers.resize(size_t(desks));
    run.errors.resize(size_t(desks));
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int d = 0; d < desks; ++d) {
        threads.emplace_back([&, d] {
            std::unique_ptr<tv::Db> mine = temp.openAnother();
            const QString app = QStringLiteral("desk%1").arg(d);
            // Counted only once connected, so the presses begin together and not in the order the
            // connections came up.
            ++ready;
            while (ready < desks)
                QThread::yieldCurrentThread();
            for (int i = 0; i < each; ++i) {
                try {
                    run.numbers[size_t(d)] << press(d, *mine, app);
                } catch (const tv::AppError& e) {
                    run.errors[size_t(d)] << e.description();
                }
            }
            mine->close();
        });
    }
    for (std::thread& t : threads)
        t.join();
    return run;
}

qint64 TimedDeskRun::worst() const {
    qint64 w = 0;
    for (qint64 ms : worstMs)
        w = std::max(w, ms);
    return w;
}

int TimedDeskRun::fewest() const {
    // Starts from a real count, as a start of 0 would always win the comparison. No desks give 0.
    int f = stored.empty() ? 0 : stored.front();
    for (int n : stored)
        f = std::min(f, n);
    return f;
}

void expectFairRun(const TimedDeskRun& run, int rowsStored, const std::string& what, const std::string& press) {
    int total = 0;
    QStringList perDesk;
    for (size_t d = 0; d < run.stored.size(); ++d) {
        EXPECT_TRUE(run.errors[d].isEmpty()) << "desk " << d << ": " << run.errors[d].join(QStringLiteral("; "));
        total += run.stored[d];
        perDesk << QStringLiteral("%1 (worst %2 ms)").arg(run.stored[d]).arg(run.worstMs[d]);
    }
    std::cout << "[ measured ] " << what << ": worst wait of one " << press << " " << run.worst() << " ms; " << press
              << "s per desk: " << perDesk.join(QStringLiteral(", ")).toStdString() << std::endl;
    EXPECT_EQ(rowsStored, total);
    // Multiplied out to avoid integer division. Of 100 presses by 4 desks an even share is 25: a
    // desk with 7 passes (7 * 4 * 4 = 112), one with 6 fails (96).
    EXPECT_GE(run.fewest() * int(run.stored.size()) * 4, total) << perDesk.join(QStringLiteral(", "));
    EXPECT_LE(run.worst(), 5000);
}

TimedDeskRun runDesksFor(const std::function<std::unique_ptr<tv::Db>()>& open, int desks, int ms,
                         const std::function<void(int desk, int press, tv::Db& db, const QString& app)>& press) {
    TimedDeskRun run;
    run.stored.assign(size_t(desks), 0);
    run.errors.resize(size_t(desks));
    run.worstMs.assign(size_t(desks), 0);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int d = 0; d < desks; ++d) {
        threads.emplace_back([&, d] {
            std::unique_ptr<tv::Db> mine;
            try {
                // A desk that cannot connect keeps its error and still goes on to the counter
                // below, or the others would wait there for ever.
                mine = open();
            } catch (const tv::AppError& e) {
                run.errors[size_t(d)] << e.description();
            }
            const QString app = QStringLiteral("desk%1").arg(d);
            ++ready;
            while (ready < desks)
                QThread::yieldCurrentThread();
            if (!mine)
                return;
            QElapsedTimer all;
            all.start();
            // The time is looked at only between presses, so one begun in time runs to its end.
            // The press number also grows after a failure, unlike the stored count.
            for (int i = 0; all.elapsed() < ms; ++i) {
                QElapsedTimer one;
                one.start();
                try {
                    press(d, i, *mine, app);
                    ++run.stored[size_t(d)];
                } catch (const tv::AppError& e) {
                    run.errors[size_t(d)] << e.description();
                }
                // Taken after failures too, so a press that waited long and then gave up still
                // shows as the worst.
                run.worstMs[size_t(d)] = std::max(run.worstMs[size_t(d)], one.elapsed());
            }
            mine->close();
        });
    }
    for (std::thread& t : threads)
        t.join();
    return run;
}

void DbTest::SetUp() {
    DialogTest::SetUp();
    QString reason;
    try {
        temp_ = TempDb::create(GetParam(), &reason);
    } catch (const tv::AppError& e) {
        // FAIL and GTEST_SKIP both leave SetUp and keep the test body from running, but only a
        // missing server setting counts as a skip.
        FAIL() << "cannot make the test database: " << e.description().toStdString();
    }
    if (!temp_)
        GTEST_SKIP() << reason.toStdString();
}

void DbTest::TearDown() {
    temp_.reset();
    DialogTest::TearDown();
}

} // namespace tvtest
