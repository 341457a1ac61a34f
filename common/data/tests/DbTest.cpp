// The connection on both backends: errors mapped from the databases' own refusals, values that
// come back as they went in, column kinds read from the schema, and transactions.

#include "Db.h"
#include "AppError.h"
#include "TestDb.h"
#include "Transaction.h"
#include "Underneath.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <cerrno>
#include <atomic>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>

using tv::AppError;
using tv::Db;
using tv::FieldKind;
using tv::Money;
namespace ErrNo = tv::ErrNo;

namespace {

class DbBackendTest : public tvtest::DbTest {
protected:
    void insertCharge(const QString& number, const QVariant& total = QStringLiteral("10.0000")) {
        db().execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\", \"户号\", \"续费日期\", "
                                    "\"合计\") VALUES (?, ?, ?, ?)"),
                     {number, QStringLiteral("000001"), db().bindDate(QDate(2003, 5, 14)), total});
    }
    int count(const QString& table) {
        return db().scalar(QStringLiteral("SELECT count(*) FROM ") + tv::qid(table)).toInt();
    }
    int errorOf(const std::function<void()>& f) {
        try {
            f();
        } catch (const AppError& e) {
            return e.number();
        }
        return 0;
    }
};

TEST_P(DbBackendTest, DatabaseRefusalsCarryTheNumbersOfTheErrorBox) {
    insertCharge(QStringLiteral("2003051400017"));
    const QString addUser = QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"有线牌号\") VALUES (?, ?)");
    db().execute(addUser, {QStringLiteral("000001"), QStringLiteral("A100")});
    // The account window accepts an empty plate number: any number of subscribers may have none.
    db().execute(addUser, {QStringLiteral("000010"), QStringLiteral("")});
    db().execute(addUser, {QStringLiteral("000011"), QStringLiteral("")});
    db().execute(addUser, {QStringLiteral("000012"), QVariant()});

    struct Case {
        const char* what;
        QString sql;
        QVariantList binds;
        int expected;
    };
    const QString insUser = QStringLiteral("INSERT INTO \"用户资料\" (\"户号\", \"有线牌号\", \"名称\", "
                                           "\"主机数\", \"报装日期\", \"主机初装费\", \"接通状态\") "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?)");
    const QVariant noDate = db().bindDate(QDate());
    const QVariant null;
    const QVector<Case> cases = {
        {"duplicate receipt number",
         QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\") VALUES (?)"),
         {QStringLiteral("2003051400017")},
         ErrNo::DuplicateKey},
        {"duplicate plate number",
         insUser,
         {QStringLiteral("000002"), QStringLiteral("A100"), null, 1, noDate, null, 1},
         ErrNo::DuplicateKey},
        {"name longer than its column",
         insUser,
         {QStringLiteral("000003"), null, QString(101, u'名'), 1, noDate, null, 1},
         ErrNo::ValueTooLong},
        {"text into a whole-number column",
         insUser,
         {QStringLiteral("000004"), null, null, QStringLiteral("abc"), noDate, null, 1},
         ErrNo::Conversion},
        {"impossible date",
         insUser,
         {QStringLiteral("000005"), null, null, 1, QStringLiteral("2003-02-30"), null, 1},
         ErrNo::Conversion},
        {"text into a money column",
         insUser,
         {QStringLiteral("000006"), null, null, 1, noDate, QStringLiteral("12元"), 1},
         ErrNo::Conversion},
        {"connection state out of range",
         insUser,
         {QStringLiteral("000007"), null, null, 1, noDate, null, 300},
         ErrNo::Conversion},
        {"syntax error is no mapped number", QStringLiteral("SELEC 1"), {}, ErrNo::Generic},
    };
    for (const Case& c : cases) {
        tv::Transaction tx(db());
        EXPECT_EQ(errorOf([&] { db().execute(c.sql, c.binds); }), c.expected) << c.what;
    }
    EXPECT_EQ(count(QStringLiteral("用户资料")), 4);
}

TEST_P(DbBackendTest, DateTimesAreStoredWithABlank) {
    // Qt's SQLite driver would bind a QDateTime as "2003-05-14T10:00:00", which no comparison with
    // stored "yyyy-MM-dd HH:mm:ss" text would match. Bound values are formatted by us instead, and
    // a text in the "T" form is refused.
    const QString sql = QStringLiteral("INSERT INTO \"上机日志\" (\"操作员\", \"时间\") VALUES (?, ?)");
    db().execute(sql, {QStringLiteral("a"), QDateTime(QDate(2003, 5, 14), QTime(10, 0))});
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT count(*) FROM \"上机日志\" WHERE \"时间\" = ?"),
                          {db().bindDateTime(QDateTime(QDate(2003, 5, 14), QTime(10, 0)))})
                  .toInt(),
              1);
    if (isLocal()) {
        EXPECT_EQ(errorOf([&] {
                      db().execute(sql, {QStringLiteral("b"), QStringLiteral("2003-05-14T10:00:00")});
                  }),
                  ErrNo::Conversion);
    }
}

TEST_P(DbBackendTest, ValuesComeBackAsTheyWentIn) {
    const QDateTime when(QDate(2003, 11, 13), QTime(23, 59, 58));
    const Money big = Money::fromUnits(1234567890123456LL); // 123456789012.3456 yuan
    db().execute(
        QStringLiteral(
            "INSERT INTO \"上机日志\" (\"操作员\", \"操作\", \"是否完成\", \"时间\") VALUES (?, ?, ?, ?)"),
        {QStringLiteral("管理员"), QStringLiteral("系统设置"), db().bindBool(true), db().bindDateTime(when)});
    insertCharge(QStringLiteral("1"), Db::bindMoney(big));
    insertCharge(QStringLiteral("2"), Db::bindMoney(Money::fromUnits(1))); // 0.0001 yuan

    QSqlQuery q = db().exec(
        QStringLiteral(
            "SELECT \"是否完成\", \"时间\" FROM \"上机日志\" WHERE \"时间\" >= ? AND \"是否完成\" = ?"),
        {db().bindDate(QDate(2003, 11, 13)), db().bindBool(true)});
    ASSERT_TRUE(q.next()) << "a date bound against a date-time column finds the day's rows";
    EXPECT_TRUE(Db::readBool(q.value(0)));
    EXPECT_EQ(Db::readDateTime(q.value(1)), when);

    EXPECT_EQ(Db::readDate(
                  db().scalar(QStringLiteral("SELECT \"续费日期\" FROM \"收费资料\" WHERE \"收费编号\" = ?"),
                              {QStringLiteral("1")})),
              QDate(2003, 5, 14));
    EXPECT_EQ(
        Db::readMoney(db().scalar(QStringLiteral("SELECT \"合计\" FROM \"收费资料\" WHERE \"收费编号\" = ?"),
                                  {QStringLiteral("2")})),
        Money::fromUnits(1));
    if (!isLocal()) { // SQLite keeps CURRENCY in a double: exact to 15 significant digits only
        EXPECT_EQ(Db::readMoney(
                      db().scalar(QStringLiteral("SELECT \"合计\" FROM \"收费资料\" WHERE \"收费编号\" = ?"),
                                  {QStringLiteral("1")})),
                  big);
    }
    // The table and column whose names differ only in case from SQL words keep their names.
    EXPECT_EQ(
        db().scalar(QStringLiteral("SELECT \"liushuihao\" FROM \"System\" WHERE \"Month\" IS NULL")).toInt(),
        1);
    EXPECT_FALSE(
        db().scalar(QStringLiteral("SELECT \"Month\" FROM \"System\" WHERE \"liushuihao\" = 99")).isValid());
}

TEST_P(DbBackendTest, ColumnKindsComeFromTheSchema) {
    struct Case {
        const char* table;
        const char* column;
        FieldKind kind;
        int size;
    };
    const Case cases[] = {
        {"SysUser", "Name", FieldKind::Text, 50},
        {"SysUser", "用户管理", FieldKind::Boolean, 0},
        {"System", "Month", FieldKind::Integer, 0},
        {"System", "Date", FieldKind::Date, 0},
        {"上机日志", "时间", FieldKind::DateTime, 0},
        {"用户资料", "接通状态", FieldKind::TinyInt, 0},
        {"用户资料", "主机初装费", FieldKind::Currency, 0},
        {"收费资料", "维护费起止日期", FieldKind::Text, 20},
    };
    for (const Case& c : cases) {
        const auto& cols = db().columns(QString::fromUtf8(c.table));
        auto it = std::find_if(cols.begin(), cols.end(), [&](const tv::ColumnInfo& i) {
            return i.name == QString::fromUtf8(c.column);
        });
        ASSERT_NE(it, cols.end()) << c.table << "." << c.column;
        EXPECT_EQ(it->kind, c.kind) << c.table << "." << c.column;
        EXPECT_EQ(it->size, c.size) << c.table << "." << c.column;
    }
    EXPECT_EQ(db().columnKind(QStringLiteral("用户资料"), QStringLiteral("没有")), FieldKind::Unknown);
    EXPECT_EQ(db().primaryKey(QStringLiteral("收费资料")), QStringLiteral("收费编号"));
    EXPECT_EQ(db().primaryKey(QStringLiteral("System")), QString());
    EXPECT_THROW(db().columns(QStringLiteral("没有这个表")), AppError);
}

TEST_P(DbBackendTest, TransactionFailingHalfWayLeavesNothing) {
    insertCharge(QStringLiteral("A"));
    try {
        tv::Transaction tx(db());
        db().execute(QStringLiteral("INSERT INTO \"用户资料\" (\"户号\") VALUES (?)"),
                     {QStringLiteral("000009")});
        insertCharge(QStringLiteral("B"));
        insertCharge(QStringLiteral("A")); // duplicate: the unit fails here
        tx.commit();
        FAIL() << "the duplicate went through";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::DuplicateKey);
    }
    EXPECT_EQ(count(QStringLiteral("用户资料")), 0);
    EXPECT_EQ(count(QStringLiteral("收费资料")), 1);
    EXPECT_FALSE(db().inTransaction());

    // A guard that is never committed rolls back too.
    {
        tv::Transaction tx(db());
        insertCharge(QStringLiteral("C"));
    }
    EXPECT_EQ(count(QStringLiteral("收费资料")), 1);
}

TEST_P(DbBackendTest, DuplicateNumberRetriedInsideOneTransaction) {
    insertCharge(QStringLiteral("0001"));
    tv::Transaction tx(db());
    db().execute(QStringLiteral("UPDATE \"用户资料\" SET \"滞纳金\" = 0"));
    int counter = 1;
    for (int attempt = 0; attempt < 5; ++attempt) {
        tv::Savepoint sp(db());
        try {
            insertCharge(QStringLiteral("%1").arg(counter, 4, 10, QLatin1Char('0')));
            sp.release();
            break;
        } catch (const AppError& e) {
            ASSERT_EQ(e.number(), ErrNo::DuplicateKey);
            ++counter;
        }
    }
    // On PostgreSQL this statement would fail if the failed insert had aborted the transaction.
    db().execute(QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?)"), {QStringLiteral("城区")});
    tx.commit();
    EXPECT_EQ(counter, 2);
    EXPECT_EQ(count(QStringLiteral("收费资料")), 2);
    EXPECT_EQ(count(QStringLiteral("区域")), 1);
}

TEST_P(DbBackendTest, NestedGuardUndoesOnlyItsOwnPart) {
    tv::Transaction outer(db());
    insertCharge(QStringLiteral("X"));
    {
        tv::Transaction inner(db());
        insertCharge(QStringLiteral("Y"));
    } // not committed
    insertCharge(QStringLiteral("Z"));
    outer.commit();
    EXPECT_EQ(count(QStringLiteral("收费资料")), 2);
}

TEST_P(DbBackendTest, SecondWorkstationSeesOnlyCommittedRows) {
    auto other = temp().openAnother();
    {
        tv::Transaction tx(db());
        insertCharge(QStringLiteral("P"));
        // Readers on the other connection see the state before the transaction.
        EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM \"收费资料\"")).toInt(), 0);
        tx.commit();
    }
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM \"收费资料\"")).toInt(), 1);
}

TEST_P(DbBackendTest, SecondWriterWaitsForTheFirst) {
    // Two workstations write at once: the second one's transaction waits for the first to commit
    // instead of failing at once (busy timeout) or deadlocking half-way (deferred begin).
    const QString path = temp().name();
    const tv::Backend backend = GetParam();
    tv::Transaction tx(db());
    insertCharge(QStringLiteral("first"));
    std::atomic<int> result{-1};
    tvtest::LockWaitWatch watch;
    std::thread other([&] {
        try {
            auto db2 = backend == tv::Backend::SQLite ? Db::openLocal(path)
                                                      : Db::openServer(tvtest::testServer(), path);
            watch.watch(*db2);
            tv::Transaction tx2(*db2);
            db2->execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = \"liushuihao\" + 1"));
            db2->execute(QStringLiteral("INSERT INTO \"收费资料\" (\"收费编号\") VALUES (?)"),
                         {QStringLiteral("second")});
            tx2.commit();
            result = 0;
        } catch (const AppError& e) {
            result = e.number();
        }
    });
    // The other desk has begun its transaction and waits behind this one (on the server it gets
    // as far as its own insert, which takes nothing this one holds, and ends).
    auto watcher = temp().openAnother();
    EXPECT_EQ(tvtest::waitUntilWaitingForLock(watch, *watcher, [&] { return result != -1; }), isLocal());
    db().execute(QStringLiteral("UPDATE \"System\" SET \"liushuihao\" = \"liushuihao\" + 1"));
    tx.commit();
    other.join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(count(QStringLiteral("收费资料")), 2);
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT \"liushuihao\" FROM \"System\"")).toInt(), 3);
}

// Collects what the program writes as Qt warnings (the drivers' complaints go there).
class WarningCatcher {
public:
    WarningCatcher() {
        std::lock_guard lock(mutex());
        caught().clear();
        previous_ = qInstallMessageHandler(&WarningCatcher::handle);
    }
    ~WarningCatcher() { qInstallMessageHandler(previous_); }
    QStringList messages() const {
        std::lock_guard lock(mutex());
        return caught();
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static QStringList& caught() {
        static QStringList l;
        return l;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtDebugMsg || type == QtInfoMsg)
            return;
        std::lock_guard lock(mutex());
        caught() << text;
    }
    QtMessageHandler previous_ = nullptr;
};

TEST_P(DbBackendTest, DuplicateRetriesLeaveNoStatementBehind) {
    insertCharge(QStringLiteral("0001"));
    auto serverStatements = [&] {
        return isLocal() ? 0
                         : db().scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements")).toInt();
    };
    WarningCatcher warnings;
    tv::Transaction tx(db());
    const int before = serverStatements();
    for (int i = 0; i < 50; ++i) {
        tv::Savepoint sp(db());
        EXPECT_EQ(errorOf([&] { insertCharge(QStringLiteral("0001")); }), ErrNo::DuplicateKey);
        sp.rollback();
    }
    insertCharge(QStringLiteral("0002"));
    EXPECT_LE(serverStatements(), before + 1);
    tx.commit();
    EXPECT_EQ(count(QStringLiteral("收费资料")), 2);
    EXPECT_EQ(warnings.messages(), QStringList());
}

TEST_P(DbBackendTest, BrokenServerConnectionIsOpenedAgain) {
    if (isLocal())
        GTEST_SKIP() << "a local file has no connection to lose";
    auto other = temp().openAnother();
    auto cut = [&] {
        const QVariant pid = db().scalar(QStringLiteral("SELECT pg_backend_pid()"));
        other->scalar(QStringLiteral("SELECT pg_terminate_backend(?)"), {pid});
    };
    WarningCatcher warnings;
    cut();
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT 41 + 1")).toInt(), 42);
    EXPECT_EQ(db().reconnects(), 1);

    // Inside a transaction that has written, the statement is not run again: the clerk is told,
    // the unit is gone, and the next statement after it works on a new connection.
    try {
        tv::Transaction tx(db());
        insertCharge(QStringLiteral("lost"));
        cut();
        insertCharge(QStringLiteral("lost-2"));
        FAIL() << "a statement ran on the broken connection";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::ConnectionLost);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("与数据库服务器"))) << e.description().toStdString();
    }
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(count(QStringLiteral("收费资料")), 0);
    EXPECT_EQ(db().reconnects(), 2);
    // A write unit begun after the break starts on a working connection.
    cut();
    db().writeTransaction([&] { insertCharge(QStringLiteral("after")); });
    EXPECT_EQ(count(QStringLiteral("收费资料")), 1);
    EXPECT_EQ(warnings.messages(), QStringList());
}

// The test helpers that make a failure happen underneath a window do what they say: a table held
// by another desk is not read until it is let go, and a server gone is told as such and used again
// once it is back.
TEST_P(DbBackendTest, HeldTableAndServerGoneReachTheReaderAsThemselves) {
    const QString read = QStringLiteral("SELECT count(*) FROM %1").arg(tv::qid(QStringLiteral("收费资料")));
    {
        tvtest::TableHeld held(temp().openAnother(), QStringLiteral("收费资料"), db());
        EXPECT_EQ(errorOf([&] { db().scalar(read); }), ErrNo::FileBusy);
        held.release();
        EXPECT_EQ(db().scalar(read).toInt(), 0);
    }
    if (isLocal())
        return;
    {
        tvtest::ServerGone gone(temp().name());
        EXPECT_EQ(errorOf([&] { db().scalar(read); }), ErrNo::ConnectionLost);
        gone.release();
        EXPECT_EQ(db().scalar(read).toInt(), 0);
    }
}

TEST_P(DbBackendTest, BusyFileIsWaitedForUpToTheBusyTimeout) {
    if (!isLocal())
        GTEST_SKIP() << "the server queues writers itself";
    db().setBusyTimeout(1500);
    const QString path = temp().name();
    // Another desk holds the file until this one waits for it, then lets go: a statement and a
    // write unit wait for it inside SQLite and go on.
    auto holdUntilWaitedFor = [&](std::atomic<bool>& locked, std::atomic<bool>& done, tvtest::LockWaitWatch& waiter) {
        return std::thread([&locked, &done, &waiter, path] {
            auto db2 = Db::openLocal(path);
            tv::Transaction tx(*db2);
            locked = true;
            tvtest::waitUntilWaitingForLock(waiter, *db2, [&] { return done.load(); });
            tx.commit();
        });
    };
    {
        std::atomic<bool> locked{false}, done{false};
        tvtest::LockWaitWatch waiter;
        waiter.watch(db());
        std::thread desk = holdUntilWaitedFor(locked, done, waiter);
        while (!locked)
            QThread::msleep(5);
        EXPECT_EQ(errorOf([&] { insertCharge(QStringLiteral("single")); }), 0);
        done = true;
        desk.join();
        EXPECT_TRUE(waiter.isWaiting(db())) << "the statement did not wait";
    }
    {
        std::atomic<bool> locked{false}, done{false};
        tvtest::LockWaitWatch waiter;
        waiter.watch(db());
        std::thread desk = holdUntilWaitedFor(locked, done, waiter);
        while (!locked)
            QThread::msleep(5);
        int runs = 0;
        EXPECT_EQ(errorOf([&] {
                      db().writeTransaction([&] {
                          ++runs;
                          insertCharge(QStringLiteral("unit-a"));
                          insertCharge(QStringLiteral("unit-b"));
                      });
                  }),
                  0);
        done = true;
        desk.join();
        EXPECT_TRUE(waiter.isWaiting(db())) << "the unit did not wait";
        EXPECT_EQ(runs, 1);
    }
    db().setLockWaitObserver({});
    EXPECT_EQ(count(QStringLiteral("收费资料")), 3);

    // A desk that never lets go: after the busy timeout, once, not once per try, the clerk
    // reads why, in Chinese.
    auto holder = temp().openAnother();
    tv::Transaction hold(*holder);
    for (const bool unit : {false, true}) {
        QElapsedTimer waited;
        waited.start();
        try {
            if (unit)
                db().writeTransaction([&] { insertCharge(QStringLiteral("never")); });
            else
                insertCharge(QStringLiteral("never"));
            FAIL() << "wrote through another desk's lock";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNo::FileBusy);
            EXPECT_EQ(e.description(), QStringLiteral("数据文件正被其他工作站使用，请稍后再试。"));
        }
        EXPECT_GE(waited.elapsed(), 1400) << (unit ? "unit" : "statement");
        EXPECT_LT(waited.elapsed(), 2900) << (unit ? "unit" : "statement");
        EXPECT_FALSE(db().inTransaction());
    }
    hold.rollback();
}

TEST_P(DbBackendTest, ARowAnotherDeskHoldsIsWaitedForUpToTheBoundOnTheServer) {
    if (isLocal())
        GTEST_SKIP() << "a local file is waited for as a whole (above)";
    // Unless told otherwise a desk waits half a minute for a row, then hears the file is busy.
    EXPECT_EQ(db().scalar(QStringLiteral("SHOW lock_timeout")).toString(), QStringLiteral("30s"));
    insertCharge(QStringLiteral("held"));
    db().setBusyTimeout(1500);
    const QString change = QStringLiteral("UPDATE \"收费资料\" SET \"合计\" = ? WHERE \"收费编号\" = 'held'");
    // Another desk changes the row and keeps its transaction open until this desk has given up
    // (ten seconds at the most, so a desk that would wait without end is seen writing after it).
    std::atomic<bool> held{false}, gaveUp{false};
    std::thread holder([&] {
        auto other = temp().openAnother();
        tv::Transaction tx(*other);
        other->execute(change, {QStringLiteral("1.0000")});
        held = true;
        QElapsedTimer backstop;
        backstop.start();
        while (!gaveUp && backstop.elapsed() < 10000)
            QThread::msleep(5);
        tx.rollback();
    });
    struct Join {
        std::thread& t;
        std::atomic<bool>& end;
        void now() {
            end = true;
            if (t.joinable())
                t.join();
        }
        ~Join() { now(); }
    } join{holder, gaveUp};
    while (!held)
        QThread::msleep(5);
    for (const bool unit : {false, true}) {
        int runs = 0;
        QElapsedTimer waited;
        waited.start();
        try {
            if (unit)
                db().writeTransaction([&] {
                    ++runs;
                    db().execute(change, {QStringLiteral("2.0000")});
                });
            else
                db().execute(change, {QStringLiteral("2.0000")});
            ADD_FAILURE() << "wrote through another desk's lock";
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNo::FileBusy);
            EXPECT_EQ(e.description(), QStringLiteral("数据正被其他工作站修改，请稍后再试。"));
        }
        // Once, not once per run of the unit.
        EXPECT_GE(waited.elapsed(), 1400) << (unit ? "unit" : "statement");
        EXPECT_LT(waited.elapsed(), 2900) << (unit ? "unit" : "statement");
        if (unit)
            EXPECT_EQ(runs, 1);
        EXPECT_FALSE(db().inTransaction());
    }
    join.now();
    // The row let go, the same desk writes it at once.
    EXPECT_EQ(errorOf([&] { db().execute(change, {QStringLiteral("3.0000")}); }), 0);
}

TEST_P(DbBackendTest, AUnitThatLosesADeadlockIsRunAgainAsAWhole) {
    if (isLocal())
        GTEST_SKIP() << "one writer at a time on a local file: no deadlock";
    // Two desks change the same two rows in opposite order; each waits, on its first run, until
    // the other has changed its first row. The server picks one as the deadlock victim: that
    // desk's unit is rolled back and run again as a whole, and both end stored.
    insertCharge(QStringLiteral("a"));
    insertCharge(QStringLiteral("b"));
    std::atomic<int> firstHalves{0};
    struct Desk {
        int runs = 0, again = 0, error = 0;
    } one, two;
    auto desk = [&](const QString& first, const QString& second, const char* total, Desk* out) {
        auto mine = temp().openAnother();
        try {
            mine->writeTransaction([&] {
                const bool firstRun = ++out->runs == 1;
                const QString update = QStringLiteral("UPDATE \"收费资料\" SET \"合计\" = ? WHERE \"收费编号\" = ?");
                mine->execute(update, {QString::fromLatin1(total), first});
                if (firstRun) {
                    ++firstHalves;
                    while (firstHalves < 2)
                        QThread::msleep(1);
                }
                mine->execute(update, {QString::fromLatin1(total), second});
            });
        } catch (const AppError& e) {
            out->error = e.number();
        }
        out->again = mine->unitsRunAgain();
        mine->close();
    };
    std::thread t1(desk, QStringLiteral("a"), QStringLiteral("b"), "1", &one);
    std::thread t2(desk, QStringLiteral("b"), QStringLiteral("a"), "2", &two);
    t1.join();
    t2.join();
    EXPECT_EQ(one.error, 0);
    EXPECT_EQ(two.error, 0);
    EXPECT_EQ(one.runs + two.runs, 3);
    EXPECT_EQ(one.again + two.again, 1);
    // The desk that ran again wrote last: both rows hold its total.
    const QString last = one.again == 1 ? QStringLiteral("1") : QStringLiteral("2");
    for (const char* no : {"a", "b"})
        EXPECT_EQ(Db::readMoney(db().scalar(QStringLiteral("SELECT \"合计\" FROM \"收费资料\" WHERE \"收费编号\" = ?"),
                                            {QString::fromLatin1(no)})),
                  *Money::parse(last))
            << no;
}

TEST_P(DbBackendTest, StatementsRunAgainArePreparedOnce) {
    const QString add = QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?)");
    const QString find = QStringLiteral("SELECT count(*) FROM \"区域\" WHERE \"名称\" = ?");
    const int before = db().preparedStatements();
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(db().execute(add, {QStringLiteral("区%1").arg(i)}), 1);
        EXPECT_EQ(db().scalar(find, {QStringLiteral("区%1").arg(i)}).toInt(), 1);
        EXPECT_EQ(db().scalar(find, {QStringLiteral("区%1").arg(i + 1)}).toInt(), 0);
    }
    // A refused run leaves the kept statement usable.
    EXPECT_EQ(errorOf([&] { db().execute(add, {QStringLiteral("区7")}); }), ErrNo::DuplicateKey);
    EXPECT_EQ(db().execute(add, {QStringLiteral("区100")}), 1);
    EXPECT_EQ(count(QStringLiteral("区域")), 101);
    EXPECT_EQ(db().preparedStatements(), isLocal() ? before + 2 : 0);
    // A kept statement holds no lock: another desk writes at once.
    auto other = temp().openAnother();
    other->setBusyTimeout(0);
    EXPECT_EQ(other->execute(add, {QStringLiteral("别处")}), 1);
    if (isLocal()) {
        EXPECT_EQ(other->scalar(QStringLiteral("PRAGMA cache_size")).toInt(), -65536);
    }
}

// Rows read through a kept statement: it is finished however the reader ends (every row, one
// row, an exception), so it holds no lock another desk's write waits for; a reader that runs the
// same statement again gets one of its own, and both read their rows whole.
TEST_P(DbBackendTest, ARowReaderLeavesItsKeptStatementFinishedAndUndisturbed) {
    const QString add = QStringLiteral("INSERT INTO \"区域\" (\"名称\") VALUES (?)");
    const QStringList areas = {QStringLiteral("区0"), QStringLiteral("区1"), QStringLiteral("区2"), QStringLiteral("区3")};
    for (const QString& a : areas)
        db().execute(add, {a});
    const QString list = QStringLiteral("SELECT \"名称\" FROM \"区域\" WHERE \"名称\" LIKE ? ORDER BY \"名称\"");
    const QVariantList binds = {QStringLiteral("区%")};
    auto other = temp().openAnother();
    other->setBusyTimeout(0);
    const int before = db().preparedStatements();

    db().read(list, binds, [](QSqlQuery& q) { EXPECT_TRUE(q.next()); });
    EXPECT_EQ(errorOf([&] { other->execute(add, {QStringLiteral("别处1")}); }), 0) << "one row read";
    EXPECT_EQ(errorOf([&] {
                  db().read(list, binds, [](QSqlQuery& q) {
                      q.next();
                      throw AppError(ErrNo::Generic, QStringLiteral("读到一半"));
                  });
              }),
              ErrNo::Generic);
    EXPECT_EQ(errorOf([&] { other->execute(add, {QStringLiteral("别处2")}); }), 0) << "a reader that threw";

    QStringList outer, inner;
    db().read(list, binds, [&](QSqlQuery& q) {
        while (q.next()) {
            outer << q.value(0).toString();
            if (outer.size() == 2)
                db().read(list, binds, [&](QSqlQuery& again) {
                    while (again.next())
                        inner << again.value(0).toString();
                });
        }
    });
    EXPECT_EQ(outer, areas);
    EXPECT_EQ(inner, areas);
    EXPECT_EQ(errorOf([&] { other->execute(add, {QStringLiteral("别处3")}); }), 0) << "every row read";
    EXPECT_EQ(db().preparedStatements(), isLocal() ? before + 1 : 0);
}

TV_INSTANTIATE_DB_TEST(DbBackendTest);

TEST(DbOpenTest, NewLocalFileIsForOwnerAndGroupOnly) {
    // Whatever the umask of whoever runs the tool.
    for (const mode_t mask : {mode_t(0), mode_t(077)}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tv.mdb"));
        const mode_t old = ::umask(mask);
        auto db = Db::createLocal(path);
        ::umask(old);
        db->execute(QStringLiteral("CREATE TABLE t (a INTEGER)"));
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0660u) << "umask " << mask;
    }
}

TEST(DbOpenTest, MissingOrForeignLocalFileIsRefused) {
    QTemporaryDir dir;
    EXPECT_THROW(Db::openLocal(dir.filePath(QStringLiteral("Tv.mdb"))), AppError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Tv.mdb"))))
        << "opening must not create the file";
    QFile f(dir.filePath(QStringLiteral("junk.mdb")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_THROW(Db::openLocal(f.fileName()), AppError);

    // The clerk learns which file and why.
    struct Case {
        QString path;
        QString cause;
    };
    for (const Case& c : {Case{dir.filePath(QStringLiteral("Tv.mdb")), QStringLiteral("找不到数据文件")},
                          Case{f.fileName(), QStringLiteral("它不是本系统的数据文件，或者文件已损坏")}}) {
        try {
            Db::openLocal(c.path);
        } catch (const AppError& e) {
            EXPECT_TRUE(e.description().contains(c.path)) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(c.cause)) << e.description().toStdString();
        }
    }
}

TEST(DbOpenTest, CausesAreGivenInTheClerksWordsNotTheLibrarys) {
    struct Case {
        const char* code;
        const char* library;
        QString cause;
    };
    for (const Case& c : {Case{"26", "file is not a database", QStringLiteral("它不是本系统的数据文件，或者文件已损坏")},
                          Case{"11", "database disk image is malformed", QStringLiteral("文件已损坏")},
                          Case{"14", "unable to open database file", QStringLiteral("不能打开文件（没有读写权限，或所在文件夹不存在）")},
                          Case{"1", "SQL logic error", QStringLiteral("数据文件出错（错误代码 1）")},
                          Case{"", "Driver not loaded", QStringLiteral("数据文件出错")}}) {
        const QSqlError e(QStringLiteral("Unable to execute statement"), QString::fromLatin1(c.library),
                          QSqlError::StatementError, QString::fromLatin1(c.code));
        EXPECT_EQ(tv::sqliteCause(e), c.cause) << c.library;
    }
    EXPECT_EQ(tv::fileSystemCause(ENOENT), QStringLiteral("文件或文件夹不存在"));
    EXPECT_EQ(tv::fileSystemCause(EACCES), QStringLiteral("没有访问权限"));
    EXPECT_EQ(tv::fileSystemCause(ENOSPC), QStringLiteral("磁盘空间不足"));
    EXPECT_EQ(tv::fileSystemCause(12345), QStringLiteral("系统错误代码 12345"));
}

TEST(DbOpenTest, ServerNameForms) {
    struct Case {
        const char* hostPort;
        bool valid;
    };
    // An unreachable loopback port: the name parses, the connection fails with a message.
    for (const Case& c : {Case{"127.0.0.1:1", true}, Case{"[::1]:1", true}, Case{"127.0.0.1:x", false},
                          Case{"127.0.0.1:70000", false}}) {
        try {
            Db::openServer(QString::fromUtf8(c.hostPort), QStringLiteral("tv"));
            FAIL() << c.hostPort << " connected";
        } catch (const AppError& e) {
            EXPECT_EQ(e.description().contains(QStringLiteral("端口无效")), !c.valid)
                << c.hostPort << ": " << e.description();
        }
    }
}

// The reasons a clerk can act on, said in Chinese, with the server's own words after them.
TEST(DbOpenTest, AFailedConnectionSaysWhyInChineseWithTheServersWords) {
    struct Case {
        const char* server;
        const char* cause;
    };
    const Case cases[] = {
        {"connection to server at \"10.0.0.9\", port 5432 failed: Connection refused\n\tIs the server running "
         "on that host and accepting TCP/IP connections?",
         "服务器没有在这个地址和端口上接受连接"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: timeout expired", "服务器无法到达"},
        {"could not translate host name \"tvserver\" to address: Name or service not known", "找不到这个服务器名称"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  password authentication failed for "
         "user \"clerk\"",
         "服务器拒绝了登录"},
        {"connection to server on socket \"/run/postgresql/.s.PGSQL.5432\" failed: FATAL:  role \"clerk\" does not "
         "exist",
         "服务器拒绝了登录"},
        {"connection to server at \"10.0.0.9\", port 5432 failed: FATAL:  database \"tv\" does not exist",
         "服务器上没有数据库“tv”"},
        {"something else entirely", "连接失败"},
    };
    for (const Case& c : cases) {
        const QString server = QString::fromUtf8(c.server);
        const QString text = Db::connectFailure(QStringLiteral("10.0.0.9"), QStringLiteral("tv"), server);
        EXPECT_TRUE(text.startsWith(QStringLiteral("不能连接服务器“10.0.0.9”上的数据库“tv”：") +
                                    QString::fromUtf8(c.cause)))
            << text;
        // The server's words follow on a line of their own, on one line.
        QString oneLine = server.trimmed();
        oneLine.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral(" "));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\n服务器的回答：") + oneLine)) << text;
        EXPECT_EQ(text.count(u'\n'), 1) << text;
    }
}

// On a real server: a missing database and an unknown login are told apart.
TEST(DbOpenTest, TheServersReasonReachesTheDescription) {
    const QString server = tvtest::testServer();
    if (server.isEmpty())
        GTEST_SKIP() << "TV_TEST_PG is not set";
    try {
        Db::openServer(server, QStringLiteral("tv_no_such_database"));
        FAIL() << "connected";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("服务器上没有数据库“tv_no_such_database”")))
            << e.description();
        EXPECT_TRUE(e.description().contains(QStringLiteral("服务器的回答："))) << e.description();
    }
    const QByteArray user = qgetenv("PGUSER");
    qputenv("PGUSER", "tv_no_such_clerk");
    try {
        Db::openServer(server, QStringLiteral("postgres"));
        ADD_FAILURE() << "connected";
    } catch (const AppError& e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("服务器拒绝了登录"))) << e.description();
    }
    if (user.isNull())
        qunsetenv("PGUSER");
    else
        qputenv("PGUSER", user);
}

TEST(DbQuoteTest, IdentifiersAreDoubleQuoted) {
    EXPECT_EQ(tv::qid(QStringLiteral("System")), QStringLiteral("\"System\""));
    EXPECT_EQ(tv::qid(QStringLiteral("a\"b")), QStringLiteral("\"a\"\"b\""));
}

} // namespace
