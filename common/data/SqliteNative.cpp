#include "SqliteNative.h"

#include "AppError.h"

#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <utility>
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

bool readFileCounters(sqlite3* connection, quint32& changes, quint32& schema)
{
    if (!connection)
        return false;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods)
        return false;
    // Read as the pager reads it, off the open file; a commit going on meanwhile shows its
    // counters or the ones before it, either of them a moment's truth.
    unsigned char header[44];
    if (file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK)
        return false;
    // Bytes 18 and 19, the file's write and read versions: 1 in rollback-journal mode.
    if (header[18] != 1 || header[19] != 1)
        return false;
    auto bigEndian = [&](int at) {
        return quint32(header[at]) << 24 | quint32(header[at + 1]) << 16 | quint32(header[at + 2]) << 8 |
               quint32(header[at + 3]);
    };
    changes = bigEndian(24);
    schema = bigEndian(40);
    return true;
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

NativeStatement::NativeStatement(sqlite3* connection, NativeFailureHandler onFailure)
    : connection_(connection), onFailure_(std::move(onFailure))
{
}

NativeStatement::NativeStatement(sqlite3* connection, QByteArrayView sql, NativeFailureHandler onFailure)
    : NativeStatement(connection, std::move(onFailure))
{
    const int rc = sqlite3_prepare_v2(connection_, sql.data(), int(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK)
        fail(rc);
}

std::optional<NativeStatement> NativeStatement::tryPrepare(sqlite3* connection, QByteArrayView sql,
                                                           NativeFailureHandler onFailure)
{
    NativeStatement s(connection, std::move(onFailure));
    if (sqlite3_prepare_v2(connection, sql.data(), int(sql.size()), &s.stmt_, nullptr) != SQLITE_OK)
        return std::nullopt;
    return s;
}

NativeStatement::~NativeStatement()
{
    sqlite3_finalize(stmt_);
}

NativeStatement::NativeStatement(NativeStatement&& other) noexcept
    : connection_(other.connection_), stmt_(std::exchange(other.stmt_, nullptr)), onFailure_(std::move(other.onFailure_))
{
}

NativeStatement& NativeStatement::operator=(NativeStatement&& other) noexcept
{
    if (this != &other) {
        sqlite3_finalize(stmt_);
        connection_ = other.connection_;
        stmt_ = std::exchange(other.stmt_, nullptr);
        onFailure_ = std::move(other.onFailure_);
    }
    return *this;
}

void NativeStatement::bindText(int at, QByteArrayView utf8)
{
    // An empty text is bound as one, never as a null: SQLite takes a missing pointer for a null.
    const char* bytes = utf8.data() ? utf8.data() : "";
    if (const int rc = sqlite3_bind_text(stmt_, at, bytes, int(utf8.size()), SQLITE_STATIC); rc != SQLITE_OK)
        fail(rc);
}

void NativeStatement::bindInt64(int at, qint64 value)
{
    if (const int rc = sqlite3_bind_int64(stmt_, at, value); rc != SQLITE_OK)
        fail(rc);
}

bool NativeStatement::next()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(rc);
    sqlite3_reset(stmt_);
    return false;
}

int NativeStatement::run()
{
    while (next()) {
    }
    return sqlite3_changes(connection_);
}

void NativeStatement::reset()
{
    sqlite3_reset(stmt_);
}

int NativeStatement::columnType(int column) const
{
    return sqlite3_column_type(stmt_, column);
}

qint64 NativeStatement::int64(int column) const
{
    return sqlite3_column_int64(stmt_, column);
}

double NativeStatement::real(int column) const
{
    return sqlite3_column_double(stmt_, column);
}

QByteArrayView NativeStatement::text(int column) const
{
    // The text first, then its length: reading the text may convert the value.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(stmt_, column));
}

QStringView NativeStatement::text16(int column) const
{
    const auto* chars = static_cast<const char16_t*>(sqlite3_column_text16(stmt_, column));
    return QStringView(chars, sqlite3_column_bytes16(stmt_, column) / qsizetype(sizeof(char16_t)));
}

QByteArrayView NativeStatement::blob(int column) const
{
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return QByteArrayView(bytes, sqlite3_column_bytes(stmt_, column));
}

void NativeStatement::fail(int code) const
{
    // SQLite's words first: resetting or finalising the statement may replace them.
    const NativeFailure failure{code, QString::fromUtf8(sqlite3_errmsg(connection_))};
    if (stmt_)
        sqlite3_reset(stmt_);
    if (onFailure_)
        onFailure_(failure);
    throw AppError(ErrNo::Generic, failure.message);
}

} // namespace tv
