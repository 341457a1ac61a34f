#pragma once
// Fresh databases for tests, on either backend, with the schema, the System row and the operator
// "管理员" (password kTestAdminPassword).
//
//     class MyTest : public tvtest::DbTest {};
//     TEST_P(MyTest, Something) { tv::Db& d = db(); ... }
//     TV_INSTANTIATE_DB_TEST(MyTest);
//
// SQLite databases live in a temporary folder; PostgreSQL ones are new databases with unique names
// on the server named by TV_TEST_PG ("host:port"; user from PGUSER), dropped afterwards. Without
// TV_TEST_PG the PostgreSQL cases are skipped.

#include "Db.h"
#include "TestSupport.h"

#include <QString>
#include <atomic>
#include <QStringList>
#include <functional>
#include <vector>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace tvtest {

inline const QString kTestAdminPassword = QStringLiteral("test-admin-密码");

// The server for PostgreSQL tests (TV_TEST_PG), empty when not set.
QString testServer();
const char* backendName(tv::Backend b);

class TempDb {
public:
    // A fresh database with the schema applied. nullptr (and `skipReason` set) when the backend
    // is not available here.
    static std::unique_ptr<TempDb> create(tv::Backend backend, QString* skipReason = nullptr,
                                          bool seeded = true);
    ~TempDb();

    tv::Db& db() { return *db_; }
    tv::Backend backend() const { return backend_; }
    // SQLite: file path; PostgreSQL: database name.
    QString name() const { return name_; }
    // A second, independent connection to the same database (another workstation).
    std::unique_ptr<tv::Db> openAnother() const;

private:
    TempDb() = default;
    tv::Backend backend_ = tv::Backend::SQLite;
    std::unique_ptr<QTemporaryDir> dir_;
    QString name_;
    std::unique_ptr<tv::Db> db_;
};

// A fresh desktop data file (TV.Dat) with every table and the delivered rows: the System row of a
// system not yet put into use, the operator "管理员" (kTestAdminPassword) and the data-file
// password kTestDataPassword. The file lives in a temporary folder that goes with the object.
inline const QString kTestDataPassword = QStringLiteral("test-data-密码");
class DesktopDb {
public:
    DesktopDb();
    ~DesktopDb();
    tv::Db& db() { return *db_; }
    QString path() const { return path_; }
    // A second, independent connection to the same file (another copy of the program).
    std::unique_ptr<tv::Db> openAnother() const;

private:
    QTemporaryDir dir_;
    QString path_;
    std::unique_ptr<tv::Db> db_;
};

// Desks working at the same time: `desks` threads, each with its own connection to `temp`'s
// database and its own settings application "desk<N>", start together and press `each` times.
// A press returns the number it stored, or throws AppError; what each desk stored and the
// failures it met come back per desk.
struct DeskRun {
    std::vector<QStringList> numbers;
    std::vector<QStringList> errors;
};
DeskRun runDesks(const TempDb& temp, int desks, int each,
                 const std::function<QString(int desk, tv::Db& db, const QString& app)>& press);

// Desks writing at the same time for a while: `desks` threads, each with its own connection from
// `open` and its own settings application "desk<N>", start together and press again and again
// until `ms` milliseconds have passed. Every press is timed from its start to its return; a
// desk's count tells whether it got its turn while the others kept writing.
struct TimedDeskRun {
    std::vector<int> stored;          // presses that returned, per desk
    std::vector<QStringList> errors;  // failures, per desk
    std::vector<qint64> worstMs;      // the longest press, per desk
    qint64 worst() const;             // the longest press of all
    int fewest() const;               // the fewest presses of one desk
};
TimedDeskRun runDesksFor(const std::function<std::unique_ptr<tv::Db>()>& open, int desks, int ms,
                         const std::function<void(int desk, int press, tv::Db& db, const QString& app)>& press);
// Checks a timed run of desks that each store one row a press: no desk failed, `rowsStored` is
// every press that returned, none starved (each got at least a quarter of an even share) and no
// press waited more than a few seconds. Prints the measure: `what` (the database and the run)
// and `press` (the noun of one press, "payment" or "charge").
void expectFairRun(const TimedDeskRun& run, int rowsStored, const std::string& what, const std::string& press);

// Watching a desk that should wait for a lock another desk holds, from outside it. watch() is
// called on the waiting desk's own thread with its connection before it runs what should wait;
// isWaiting() is asked from any thread. On a local file the desk tells when one of its statements
// begins to wait (the file's locks keep no queue to look at); on the server its backend's lock
// requests not yet granted show in pg_locks, read through `watcher`, a connection of the asking
// thread.
class LockWaitWatch {
public:
    void watch(tv::Db& waiting);
    // The desk is waiting for a lock now (on a local file: has begun waiting, which it goes on
    // doing for as long as the holder keeps the file). False before watch().
    bool isWaiting(tv::Db& watcher) const;

private:
    std::shared_ptr<std::atomic<int>> waits_ = std::make_shared<std::atomic<int>>(0);
    std::atomic<int> serverPid_{0};
    std::atomic<bool> watching_{false};
};

// Waits until the desk `watch` watches is waiting for a lock (true), or `ended` says it is done
// without (false). A minute at most: a desk that neither waits nor ends in that time is stuck.
bool waitUntilWaitingForLock(const LockWaitWatch& watch, tv::Db& watcher, const std::function<bool()>& ended);

// Fixture parametrized by backend: db() is a fresh, seeded database for each test.
class DbTest : public DialogTest, public ::testing::WithParamInterface<tv::Backend> {
protected:
    void SetUp() override;
    void TearDown() override;
    tv::Db& db() { return temp_->db(); }
    TempDb& temp() { return *temp_; }
    bool isLocal() const { return GetParam() == tv::Backend::SQLite; }

private:
    std::unique_ptr<TempDb> temp_;
};

std::string backendParamName(const ::testing::TestParamInfo<tv::Backend>& info);

} // namespace tvtest

#define TV_INSTANTIATE_DB_TEST(Fixture)                                                                      \
    INSTANTIATE_TEST_SUITE_P(Backends, Fixture,                                                              \
                             ::testing::Values(tv::Backend::SQLite, tv::Backend::PostgreSQL),                \
                             ::tvtest::backendParamName)
