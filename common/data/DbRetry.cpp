// Running again what may be run again: a statement outside a transaction (a busy file, a broken
// server connection, a lost conflict) and a whole write unit, with a growing pause; and what
// does not run again: a statement that waited its whole time for another connection's lock.

#include "Db.h"

#include "AppError.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlError>
#include <QThread>

#include <algorithm>

namespace tv {

namespace {

// How many times a write unit that lost a conflict on the server is run in all, and the first
// pause between runs. On a local file SQLite itself waits for the lock (the busy timeout); a unit
// or statement is run again only while that time has not passed.
constexpr int kAttempts = 5;
constexpr int kRetryPauseMs = 50;

} // namespace

bool Db::busyGaveUp() const {
    if (backend_ == Backend::PostgreSQL)
        return lockWaitEnded_;
    return fairWaiting_ && wait_.gaveUp();
}

void Db::clearBusyGaveUp() {
    lockWaitEnded_ = false;
    wait_.clearGaveUp();
}

QSqlQuery Db::run(const QString& sql, const QVariantList& binds, bool reuse) {
    // Server-side prepared statements would pile up on the server; only a local file keeps them.
    reuse = reuse && backend_ == Backend::SQLite;
    if (connectionName_.isEmpty())
        throw AppError(ErrNo::Generic, QStringLiteral("数据库连接已关闭。"));
    // A server connection that broke (inside a transaction, or noticed by the driver) is opened
    // again by the first statement outside a transaction.
    bool reopened = false;
    if (backend_ == Backend::PostgreSQL && txDepth_ == 0 && (broken_ || !sqlDatabase().isOpen())) {
        reopened = true;
        reopen();
    }
    if (!sqlDatabase().isOpen()) {
        if (backend_ == Backend::PostgreSQL)
            throw AppError(ErrNo::ConnectionLost,
                           QStringLiteral("与数据库服务器“%1”的连接已断开，请稍后再试。").arg(location_));
        throw AppError(ErrNo::Generic, QStringLiteral("数据库连接已关闭。"));
    }
    QElapsedTimer waited;
    waited.start();
    for (int n = 0;; ++n) {
        QSqlError error;
        if (txDepth_ == 0 && !retryingUnit_)
            clearBusyGaveUp();
        QSqlQuery q = attempt(sql, binds, error, reuse);
        if (!error.isValid())
            return q;
        if (isConnectionLost(error)) {
            q = QSqlQuery();
            // Outside a transaction nothing was half done: open again once and run it again.
            // Inside one the server has already thrown the transaction away.
            if (txDepth_ == 0 && !reopened) {
                reopened = true;
                if (reopen())
                    continue;
            }
            broken_ = true;
            raise(error, sql);
        }
        if (isBusy(error) && txDepth_ == 0 && !retryingUnit_ && mayRunAgain(n, waited)) {
            q = QSqlQuery(); // holds no lock while waiting
            pause(n);
            continue;
        }
        if (backend_ == Backend::PostgreSQL && txDepth_ > 0)
            failedInTransaction_.push_back(std::move(q));
        raise(error, sql);
    }
}

bool Db::mayRunAgain(int attempt, const QElapsedTimer& waited) const {
    // A statement that waited its whole time for a lock is not made to wait that long again.
    if (busyGaveUp())
        return false;
    if (backend_ == Backend::PostgreSQL)
        return attempt + 1 < kAttempts;
    // SQLite waited for the lock itself, up to the busy timeout; a busy answer within that time
    // came without waiting (the lock could not be waited for then) and is worth another try.
    return waited.elapsed() + kRetryPauseMs < busyTimeout_;
}

void Db::pause(int attempt) {
    const int base = kRetryPauseMs;
    const int wait = std::min(base << std::min(attempt, 6), 3000);
    // A little randomness, so that desks that collided do not come back in step.
    const int jitter = base > 0 ? int(QRandomGenerator::global()->bounded(base)) : 0;
    QThread::msleep(unsigned(wait + jitter));
}

void Db::setBusyTimeout(int milliseconds) {
    busyTimeout_ = std::max(0, milliseconds);
    wait_.setTimeout(busyTimeout_);
    if (backend_ == Backend::PostgreSQL)
        execute(lockTimeoutStatement());
    // The fair waiting reads the timeout itself; setting SQLite's own would put its handler back.
    else if (!fairWaiting_)
        execute(QStringLiteral("PRAGMA busy_timeout=%1").arg(busyTimeout_));
}

QString Db::lockTimeoutStatement() const {
    // The server's 0 would mean "for ever": not waiting at all is its shortest wait.
    return QStringLiteral("SET lock_timeout = %1").arg(std::max(1, busyTimeout_));
}

void Db::writeTransaction(const std::function<void()>& body) {
    if (txDepth_ > 0) {
        // Part of a larger unit: that one is retried as a whole, not this piece.
        Transaction tx(*this);
        body();
        tx.commit();
        return;
    }
    // The unit is what is tried again, its first statement included; not each statement in it.
    struct Flag {
        bool& f;
        explicit Flag(bool& flag) : f(flag) { f = true; }
        ~Flag() { f = false; }
    } unit(retryingUnit_);
    QElapsedTimer waited;
    waited.start();
    for (int n = 0;; ++n) {
        clearBusyGaveUp();
        try {
            Transaction tx(*this);
            body();
            tx.commit();
            return;
        } catch (const AppError& e) {
            if (e.number() != ErrNo::FileBusy || !mayRunAgain(n, waited))
                throw;
        }
        ++unitsRunAgain_;
        pause(n);
    }
}

} // namespace tv
