/*
 * Makes a connection meet a real lock or a real disconnection, and recognises the message that
 * should follow. TableHeld and ServerGone do the harm in their constructors and undo it in
 * release(), which the destructor calls as well, while Failing picks one of them by kind so that a
 * test can start and stop it repeatedly. The waiter is kept as a plain pointer, so it has to
 * outlive the object that uses it.
 */
#include "Underneath.h"

#include "AppError.h"
#include "TestDb.h"

#include <QRegularExpression>

namespace tvtest {

TableHeld::TableHeld(std::unique_ptr<tv::Db> holder, const QString& table, tv::Db& waiter, int waitMs)
    : holder_(std::move(holder)), waiter_(&waiter)
{
    waiter_->setBusyTimeout(waitMs);
    if (holder_->isLocal()) {
        holder_->execute(QStringLiteral("BEGIN EXCLUSIVE"));
    } else {
        // The lock lasts only as long as its transaction, which is left open here until release()
        // rolls it back.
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
    // Cleared first, so that a failing ROLLBACK is not tried again by the destructor.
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
    // Connected to another database, so that ending the sessions of `database_` does not end this
    // one too.
    admin_ = tv::Db::openServer(server, QStringLiteral("postgres"));
    // The door is shut before the sessions are ended; otherwise a program could reconnect in
    // between.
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

std::vector<Failure> failuresOf(const tv::Db& waiter)
{
    if (waiter.isLocal())
        return {Failure::Held};
    return {Failure::Held, Failure::Gone};
}

std::string failureName(Failure kind)
{
    return kind == Failure::Held ? "held" : "gone";
}

bool isToldAs(Failure kind, const tv::Db& waiter, const QString& text)
{
    // The line the error box closes every message with.
    const QString call = QStringLiteral("如有问题，请与程序开发商联系!");
    if (kind == Failure::Held)
        return text
            == (waiter.isLocal() ? QStringLiteral("数据文件正被其他工作站使用，请稍后再试。")
                                 : QStringLiteral("数据正被其他工作站修改，请稍后再试。"))
                + call;
    // The location is escaped because a dot in a host name would match any character, and the dot
    // option lets the bracketed server text run over several lines.
    const QRegularExpression lost(QStringLiteral("^与数据库服务器“%1”的连接已断开，请稍后再试(（.*）)?。%2$")
                                      .arg(QRegularExpression::escape(waiter.location()), QRegularExpression::escape(call)),
                                  QRegularExpression::DotMatchesEverythingOption);
    return lost.match(text).hasMatch();
}

Failing::Failing(Failure kind, std::function<std::unique_ptr<tv::Db>()> openAnother, tv::Db& waiter, QString table)
    : kind_(kind), openAnother_(std::move(openAnother)), waiter_(&waiter), table_(std::move(table))
{
}

Failing::Failing(Failure kind, const TempDb& temp, tv::Db& waiter, QString table)
    : Failing(kind, [&temp] { return temp.openAnother(); }, waiter, std::move(table))
{
}

void Failing::start()
{
    // A new connection is opened for each start, since TableHeld takes ownership of it and ends it
    // on stop().
    if (kind_ == Failure::Held)
        held_.emplace(openAnother_(), table_, *waiter_);
    else
        gone_.emplace(waiter_->sqlDatabase().databaseName());
}

void Failing::stop()
{
    // At most one of the two is set, and resetting an empty one does nothing.
    held_.reset();
    gone_.reset();
}

} // namespace tvtest
