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
// Both let go when they go out of scope (or on release()).

#include "Db.h"

#include <QString>
#include <memory>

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

} // namespace tvtest
