#include "SqliteNative.h"

#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <sqlite3.h>

namespace tv {

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || std::strcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3* handle = *static_cast<sqlite3* const*>(v.constData());
    if (!handle)
        return nullptr;
    // A handle of another copy of SQLite must never reach this one's functions: the driver's
    // own answer to sqlite_source_id() must be the one this library was built against. (The
    // statement reads no table: it needs no lock on the file.)
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT sqlite_source_id()")) || !q.next())
        return nullptr;
    if (q.value(0).toString() != QString::fromLatin1(sqlite3_sourceid()))
        return nullptr;
    return handle;
}

bool SqliteWait::install(sqlite3* connection)
{
    return connection && sqlite3_busy_handler(connection, &SqliteWait::onBusy, this) == SQLITE_OK;
}

void SqliteWait::setTimeout(int milliseconds)
{
    timeoutMs_ = std::max(0, milliseconds);
}

int SqliteWait::onBusy(void* self, int count)
{
    // SQLite asks this each time the lock it needs is held by another connection (count: how
    // often it asked before for this lock).
    auto* wait = static_cast<SqliteWait*>(self);
    const qint64 now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (count == 0) {
        wait->since_ = now;
        if (wait->onWaitBegins)
            wait->onWaitBegins();
    }
    const qint64 waited = now - wait->since_;
    if (waited >= wait->timeoutMs_) {
        wait->gaveUp_ = true;
        return 0;
    }
    const int stepUs = waited < 200 ? 4000 : waited < 1000 ? 2000 : 1000;
    const int us = stepUs / 2 + int(QRandomGenerator::global()->bounded(stepUs));
    QThread::usleep(unsigned(std::min<qint64>(us, (wait->timeoutMs_ - waited) * 1000)));
    return 1;
}

bool openSqliteConnection(const QString& name, const QString& path, bool readOnly, SqliteWait& wait,
                          QSqlError* error, bool* fair)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // The driver's own busy timeout covers only a driver whose SQLite this one cannot reach;
        // otherwise `wait` replaces it before anything is read.
        const QString timeout = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(wait.timeout());
        db.setConnectOptions(readOnly ? timeout + QStringLiteral(";QSQLITE_OPEN_READONLY") : timeout);
        if (db.open()) {
            const bool taken = wait.install(sqliteHandle(db));
            if (fair)
                *fair = taken;
            return true;
        }
        if (error)
            *error = db.lastError();
    }
    QSqlDatabase::removeDatabase(name);
    return false;
}

} // namespace tv
