#pragma once
// Writes that belong together: one guard that rolls back unless committed.
//
//     tv::Transaction tx(db);
//     db.exec(...); db.exec(...);
//     tx.commit();
//
// A failing statement inside a PostgreSQL transaction aborts the whole transaction; a statement
// that may fail and be retried (a duplicate receipt number) runs inside a Savepoint:
//
//     for (;;) {
//         tv::Savepoint sp(db);
//         try { db.exec(insert, binds); sp.release(); break; }
//         catch (const tv::AppError& e) { if (e.number() != tv::ErrNo::DuplicateKey) throw; }
//         // sp rolls back to its start here; advance the number and try again
//     }

#include "TvDataExport.h"

#include <QString>

namespace tv {

class Db;

class TVDATA_EXPORT Transaction {
public:
    // Begins a transaction (SQLite: BEGIN IMMEDIATE, waiting up to the busy timeout). Throws
    // AppError when it cannot begin. Inside an open transaction the guard is a savepoint of it,
    // so a routine that groups its own writes can be called from inside a larger unit.
    explicit Transaction(Db& db);
    ~Transaction(); // rolls back unless committed
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();   // throws AppError when the commit fails (the transaction is then rolled back)
    void rollback(); // no-op when already ended
    bool active() const { return active_; }

private:
    Db& db_;
    QString savepoint_; // set when nested
    bool active_ = false;
};

class TVDATA_EXPORT Savepoint {
public:
    // Sets a savepoint; must be inside a Transaction.
    explicit Savepoint(Db& db);
    ~Savepoint(); // rolls back to the savepoint unless released
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    void release();  // keeps what was done since the savepoint
    void rollback(); // undoes it (the transaction goes on)
    bool active() const { return active_; }

private:
    Db& db_;
    QString name_;
    bool active_ = false;
};

} // namespace tv
