#include "Transaction.h"

#include "AppError.h"
#include "Db.h"

namespace tv {

Transaction::Transaction(Db& db) : db_(db) {
    if (db_.txDepth_ > 0) {
        savepoint_ = QStringLiteral("tx_%1").arg(++db_.savepointSeq_);
        db_.execute(QStringLiteral("SAVEPOINT ") + savepoint_);
    } else {
        db_.execute(db_.beginStatement());
    }
    ++db_.txDepth_;
    active_ = true;
}

Transaction::~Transaction() {
    if (active_) {
        try {
            rollback();
        } catch (...) { // unwinding a failure the caller reports; a lost connection rolls back itself
        }
    }
}

void Transaction::commit() {
    if (!active_)
        throw AppError(ErrNo::Generic, QStringLiteral("事务已经结束。"));
    try {
        if (savepoint_.isEmpty())
            db_.execute(QStringLiteral("COMMIT"));
        else
            db_.execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    } catch (...) {
        try {
            rollback();
        } catch (...) { // the failed commit below is what the caller is told
        }
        throw;
    }
    active_ = false;
    --db_.txDepth_;
    if (db_.txDepth_ == 0)
        db_.freeFailedStatements();
}

void Transaction::rollback() {
    if (!active_)
        return;
    active_ = false;
    --db_.txDepth_;
    // A broken server connection took the transaction with it; the next statement reconnects.
    if (db_.broken_)
        return;
    if (savepoint_.isEmpty()) {
        db_.execute(QStringLiteral("ROLLBACK"));
    } else {
        db_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint_);
        db_.execute(QStringLiteral("RELEASE SAVEPOINT ") + savepoint_);
    }
    db_.freeFailedStatements();
}

Savepoint::Savepoint(Db& db) : db_(db) {
    if (db_.txDepth_ <= 0)
        throw AppError(ErrNo::Generic, QStringLiteral("保存点只能在事务之内。"));
    name_ = QStringLiteral("sp_%1").arg(++db_.savepointSeq_);
    db_.execute(QStringLiteral("SAVEPOINT ") + name_);
    active_ = true;
}

Savepoint::~Savepoint() {
    if (active_) {
        try {
            rollback();
        } catch (...) { // unwinding a failure the caller reports; the whole transaction goes with it
        }
    }
}

void Savepoint::release() {
    if (!active_)
        return;
    active_ = false;
    db_.execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
}

void Savepoint::rollback() {
    if (!active_)
        return;
    active_ = false;
    if (db_.broken_)
        return;
    db_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name_);
    db_.execute(QStringLiteral("RELEASE SAVEPOINT ") + name_);
    db_.freeFailedStatements();
}

} // namespace tv
