// A statement on a SQLite connection's own handle: what reaches its caller when SQLite refuses,
// and what it binds.

#include "SqliteNative.h"

#include "AppError.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>

using tv::NativeFailure;
using tv::NativeStatement;

namespace {

// A fresh file with one table whose key is unique.
class NativeStatementTest : public ::testing::Test {
protected:
    // Each test starts from a new database file holding exactly one row, k = 'a', so a second
    // insert of 'a' is a sure collision and the first count is 1.
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        QSqlError error;
        ASSERT_TRUE(tv::openSqliteConnection(kName, dir_.filePath(QStringLiteral("native.db")), false, wait_, &error))
            << error.text().toStdString();
        h_ = tv::sqliteHandle(QSqlDatabase::database(kName));
        ASSERT_NE(h_, nullptr);
        // No handler is passed here, so a refusal comes out as an AppError thrown from SetUp and
        // the test does not go on with half a table.
        NativeStatement(h_, "CREATE TABLE t (k TEXT PRIMARY KEY, v)").run();
        NativeStatement(h_, "INSERT INTO t (k) VALUES ('a')").run();
    }
    // Runs before dir_ is destroyed, so the connection lets go of the file before its folder is
    // deleted. It also frees the fixed name for the next test, and h_ must not be used after it.
    void TearDown() override { QSqlDatabase::removeDatabase(kName); }

    const QString kName = QStringLiteral("native-statement-test");
    QTemporaryDir dir_;
    tv::SqliteWait wait_;
    sqlite3* h_ = nullptr;
};

// What a caller's handler throws: the failure as it came.
struct Caught {
    NativeFailure failure;
};
// Throwing from the handler keeps NativeStatement from going on to its own AppError, so a test
// sees the raw code and message.
void rethrow(const NativeFailure& f) { throw Caught{f}; }

TEST_F(NativeStatementTest, EveryFailureReachesTheCallersHandlerWithSQLitesCodeAndWords)
{
    const struct {
        const char* what;
        std::function<void()> work;
        int code;
        const char* message;
    } cases[] = {
        {"preparing", [&] { NativeStatement(h_, "SELECT * FROM missing", rethrow); }, SQLITE_ERROR, "no such table: missing"},
        {"binding", [&] { NativeStatement(h_, "SELECT ?", rethrow).bindInt64(2, 1); }, SQLITE_RANGE,
         "column index out of range"},
        {"stepping",
         [&] {
             // The fixture already stored 'a', so preparing and binding succeed and only run() can
             // fail.
             NativeStatement s(h_, "INSERT INTO t (k) VALUES (?)", rethrow);
             s.bindText(1, "a");
             s.run();
         },
         SQLITE_CONSTRAINT_PRIMARYKEY, "UNIQUE constraint failed: t.k"}, // the driver asks for extended codes
    };
    // The thrown Caught skips ADD_FAILURE; a case that throws nothing is reported by name, and the
    // loop still tries the rest.
    for (const auto& c : cases) {
        try {
            c.work();
            ADD_FAILURE() << c.what << ": no failure";
        } catch (const Caught& e) {
            EXPECT_EQ(e.failure.code, c.code) << c.what;
            EXPECT_EQ(e.failure.message, QString::fromUtf8(c.message)) << c.what;
        }
    }
}

TEST_F(NativeStatementTest, AFailedStepLeavesTheStatementReadyToRunAgain)
{
    NativeStatement insert(h_, "INSERT INTO t (k) VALUES (?)", rethrow);
    insert.bindText(1, "a");
    EXPECT_THROW(insert.run(), Caught);
    // Binding again works only if the failed run() reset the statement, since SQLite refuses a
    // bind on one still in mid-step. The run then changes 1 row, and with the fixture's 'a' the
    // count is 2.
    insert.bindText(1, "b");
    EXPECT_EQ(insert.run(), 1);
    NativeStatement count(h_, "SELECT count(*) FROM t");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.int64(0), 2);
    EXPECT_FALSE(count.next());
}

TEST_F(NativeStatementTest, WithoutAHandlerOrWhenItReturnsTheFailureIsAnErrorInSQLitesWords)
{
    // The first handler is an empty std::function, which must not be called; the second is called
    // and returns normally. Both must end in the same AppError.
    const std::function<void(const NativeFailure&)> handlers[] = {{}, [](const NativeFailure&) {}};
    for (const auto& handler : handlers) {
        try {
            NativeStatement(h_, "SELECT * FROM missing", handler);
            ADD_FAILURE() << "no failure";
        } catch (const tv::AppError& e) {
            EXPECT_EQ(e.number(), tv::ErrNo::Generic);
            EXPECT_EQ(e.description(), QStringLiteral("no such table: missing"));
        }
    }
}

TEST_F(NativeStatementTest, ATextSQLiteCannotPrepareGivesNothingWhenOnlyTried)
{
    // If the handler were called here, Caught would escape and fail the test, so this also shows
    // that a refused text bypasses it.
    EXPECT_FALSE(NativeStatement::tryPrepare(h_, "SELECT rowid FROM missing", rethrow).has_value());
    std::optional<NativeStatement> s = NativeStatement::tryPrepare(h_, "SELECT k FROM t", rethrow);
    ASSERT_TRUE(s.has_value());
    ASSERT_TRUE(s->next());
    EXPECT_EQ(s->text(0), "a");
}

TEST_F(NativeStatementTest, AnEmptyTextIsBoundAsAnEmptyTextNotAsANull)
{
    // A null QByteArray is what an empty QString gives as UTF-8.
    NativeStatement s(h_, "SELECT typeof(?), typeof(?)", rethrow);
    // SQLite binds NULL when it is given a null data pointer, and typeof would then read "null".
    // The second parameter is empty but not null, so the two must come out alike.
    s.bindText(1, QString().toUtf8());
    s.bindText(2, QByteArray(""));
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text(0), "text");
    EXPECT_EQ(s.text(1), "text");
}

} // namespace
