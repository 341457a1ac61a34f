#pragma once
// Failures a clerk meets underneath a window, made to happen for real in a test:
//
//     auto other = temp().openAnother();            // another desk, or another copy of the program
//     tvtest::TableHeld held(std::move(other), QStringLiteral("收费资料"), db());
//     ... the window reads 收费资料 and must say the data is held ...
//
//     tvtest::ServerGone gone(temp().name());      // PostgreSQL only
//     ... the window reads anything and must say the connection is lost ...
//
// Both let go when they go out of scope (or on release()). A test that runs the same steps under
// each failure a clerk can meet uses Failing:
//
//     for (tvtest::Failure kind : tvtest::failuresOf(db())) {
//         tvtest::Failing failing(kind, temp(), db(), QStringLiteral("收费资料"));
//         failing.start(); ... failing.stop();
//         EXPECT_TRUE(failing.isShown(dialogs().messages().value(0)));
//     }

#include "Db.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tvtest {

// Another desk holding a table past the wait bound. On the server: a second connection's open
// transaction holding `table` in ACCESS EXCLUSIVE mode, so reading it waits out lock_timeout. On a
// local file (Tv.mdb, TV.Dat): a second connection holding the whole file with BEGIN EXCLUSIVE, as
// another copy of the program writing it does, so every read waits out the busy timeout.
// `waiter`, the connection the tested code reads through, is given a short wait (`waitMs`) so the
// test does not sit through the real bound; its old wait comes back on release.
class TableHeld {
public:
    TableHeld(std::unique_ptr<tv::Db> holder, const QString& table, tv::Db& waiter, int waitMs = 300);
    ~TableHeld();
    TableHeld(const TableHeld&) = delete;
    TableHeld& operator=(const TableHeld&) = delete;
    void release();

private:
    std::unique_ptr<tv::Db> holder_;
    tv::Db* waiter_;
    bool held_ = false;
};

// The database server stopping for this program: no new connection to `database` is let in and
// every connection to it is ended, so a statement finds its connection broken and cannot open
// another (what a clerk meets while the server restarts). Only for a PostgreSQL database of
// TV_TEST_PG (TempDb::name()). release() lets connections in again.
class ServerGone {
public:
    explicit ServerGone(const QString& database);
    ~ServerGone();
    ServerGone(const ServerGone&) = delete;
    ServerGone& operator=(const ServerGone&) = delete;
    void release();

private:
    std::unique_ptr<tv::Db> admin_;
    QString database_;
    bool gone_ = false;
};

class TempDb;

// The failures a clerk can meet reading through `waiter`: another desk holding the data (the whole
// file on a local database), and on the PostgreSQL server the server gone.
enum class Failure { Held, Gone };
std::vector<Failure> failuresOf(const tv::Db& waiter);
std::string failureName(Failure kind); // "held", "gone"
// Whether `text` is the error box's text for `kind` met by a reader through `waiter`: the
// program's words for it and the call to the developer after them. The server's own words may
// follow the lost connection in brackets, when the statement itself found it broken.
bool isToldAs(Failure kind, const tv::Db& waiter, const QString& text);

// One failure of a kind, made to happen (start) and ended (stop, or going out of scope) as often
// as a test likes: `table` held by a connection from `openAnother`, or the waiter's server
// database gone.
class Failing {
public:
    Failing(Failure kind, std::function<std::unique_ptr<tv::Db>()> openAnother, tv::Db& waiter, QString table);
    Failing(Failure kind, const TempDb& temp, tv::Db& waiter, QString table);
    Failure kind() const { return kind_; }
    void start();
    void stop();
    bool isShown(const QString& text) const { return isToldAs(kind_, *waiter_, text); }

private:
    Failure kind_;
    std::function<std::unique_ptr<tv::Db>()> openAnother_;
    tv::Db* waiter_;
    QString table_;
    std::optional<TableHeld> held_;
    std::optional<ServerGone> gone_;
};

} // namespace tvtest
