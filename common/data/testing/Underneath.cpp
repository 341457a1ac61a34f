#include "Underneath.h"

#include "AppError.h"
#include "TestDb.h"

namespace tvtest {

TableHeld::TableHeld(std::unique_ptr<tv::Db> holder, const QString& table, tv::Db& waiter, int waitMs)
    : holder_(std::move(holder)), waiter_(&waiter)
{
    waiter_->setBusyTimeout(waitMs);
    if (holder_->isLocal()) {
        holder_->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    } else {
        holder_->execute(QStringLiteral("BEGIN"));
        holder_->execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(tv::qid(table)));
    }
    held_ = true;
}

TableHeld::~TableHeld()
{
    try {
        release();
    } catch (...) { // a destructor must not throw; the test has already failed if letting go did
    }
}

void TableHeld::release()
{
    if (!held_)
        return;
    held_ = false;
    holder_->execute(QStringLiteral("ROLLBACK"));
    // The default waits of Db (10 s on a file, 30 s on the server).
    waiter_->setBusyTimeout(waiter_->isLocal() ? 10000 : 30000);
}

ServerGone::ServerGone(const QString& database) : database_(database)
{
    const QString server = testServer();
    if (server.isEmpty())
        throw tv::AppError(tv::ErrNo::Generic, QStringLiteral("ServerGone needs TV_TEST_PG"));
    admin_ = tv::Db::openServer(server, QStringLiteral("postgres"));
    admin_->execute(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(tv::qid(database_)));
    gone_ = true;
    admin_->scalar(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity WHERE datname = ?"),
                   {database_});
}

ServerGone::~ServerGone()
{
    try {
        release();
    } catch (...) { // a destructor must not throw; the database is dropped with its TempDb anyway
    }
}

void ServerGone::release()
{
    if (!gone_)
        return;
    gone_ = false;
    admin_->execute(QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS true").arg(tv::qid(database_)));
}

} // namespace tvtest
