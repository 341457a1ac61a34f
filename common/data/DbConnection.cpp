// Opening a database: a local SQLite file (existing, read-only or new) or the server database,
// the session settings of a fresh connection, and reopening a server connection that broke.

#include "Db.h"

#include "AppError.h"

#include <cerrno>

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QUuid>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {


// A new file that only its owner and group may read and write, whatever the umask says.
void createPrivateFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0660);
    if (fd < 0)
        throw AppError(ErrNo::Generic, QStringLiteral("不能建立文件“%1”：%2")
                                           .arg(path, fileSystemCause(errno)));
    const int rc = ::fchmod(fd, 0660);
    const int saved = errno;
    ::close(fd);
    if (rc != 0) {
        QFile::remove(path);
        throw AppError(ErrNo::Generic, QStringLiteral("不能设置文件“%1”的权限：%2")
                                           .arg(path, fileSystemCause(saved)));
    }
}

QString newConnectionName() {
    return QStringLiteral("tvdb-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// "host", "host:port", "[v6addr]" or "[v6addr]:port".
void splitHostPort(const QString& hostPort, QString& host, int& port) {
    QString s = hostPort.trimmed();
    QString portText;
    if (s.startsWith(u'[')) {
        int end = s.indexOf(u']');
        if (end < 0)
            throw AppError(ErrNo::Generic, QStringLiteral("服务器名称“%1”无效。").arg(hostPort));
        host = s.mid(1, end - 1);
        QString rest = s.mid(end + 1);
        if (rest.startsWith(u':'))
            portText = rest.mid(1);
        else if (!rest.isEmpty())
            throw AppError(ErrNo::Generic, QStringLiteral("服务器名称“%1”无效。").arg(hostPort));
    } else if (s.count(u':') == 1) {
        host = s.section(u':', 0, 0);
        portText = s.section(u':', 1);
    } else {
        host = s;
    }
    port = -1;
    if (!portText.isEmpty()) {
        bool ok = false;
        int p = portText.toInt(&ok);
        if (!ok || p < 1 || p > 65535)
            throw AppError(ErrNo::Generic, QStringLiteral("服务器名称“%1”中的端口无效。").arg(hostPort));
        port = p;
    }
}

} // namespace

void Db::close() {
    if (connectionName_.isEmpty())
        return;
    failedInTransaction_.clear();
    statements_.clear();
    schemaFacts_.clear();
    rowFacts_.clear();
    factCounters_ = FileCounters();
    native_ = nullptr;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    connectionName_.clear();
}

bool Db::isOpen() const {
    return !connectionName_.isEmpty() && sqlDatabase().isOpen();
}

QSqlDatabase Db::sqlDatabase() const {
    return QSqlDatabase::database(connectionName_, false);
}

Db& Db::required(Db* db) {
    if (!db)
        throw AppError(ErrNo::Generic, QStringLiteral("数据库未打开"));
    return *db;
}

std::unique_ptr<Db> Db::openLocal(const QString& path) {
    QFileInfo fi(path);
    if (!fi.exists())
        throw AppError(ErrNo::Generic, QStringLiteral("找不到数据文件“%1”。").arg(path));
    if (!fi.isFile())
        throw AppError(ErrNo::Generic, QStringLiteral("“%1”不是文件。").arg(path));
    return Db::openSqlite(path, false);
}

std::unique_ptr<Db> Db::openLocalReadOnly(const QString& path) {
    QFileInfo fi(path);
    if (!fi.exists())
        throw AppError(ErrNo::Generic, QStringLiteral("找不到数据文件“%1”。").arg(path));
    if (!fi.isFile())
        throw AppError(ErrNo::Generic, QStringLiteral("“%1”不是文件。").arg(path));
    return Db::openSqlite(path, true);
}

std::unique_ptr<Db> Db::createLocal(const QString& path) {
    if (QFileInfo::exists(path))
        throw AppError(ErrNo::Generic, QStringLiteral("文件“%1”已经存在。").arg(path));
    createPrivateFile(path);
    try {
        return Db::openSqlite(path, false);
    } catch (...) {
        QFile::remove(path);
        throw;
    }
}

std::unique_ptr<Db> Db::openSqlite(const QString& path, bool readOnly) {
    const auto cannotOpen = [&](const QString& cause) {
        return AppError(ErrNo::Generic, QStringLiteral("不能打开数据文件“%1”：%2。").arg(path, cause));
    };
    // The connection, not yet opened: its fair waiting must be there before the first statement.
    std::unique_ptr<Db> result(new Db(Backend::SQLite, newConnectionName(), path));
    result->readOnly_ = readOnly;
    QSqlError error;
    if (!openSqliteConnection(result->connectionName_, path, readOnly, result->wait_, &error, &result->fairWaiting_)) {
        result->connectionName_.clear(); // removed already
        throw cannotOpen(sqliteCause(error));
    }
    // Touches the file, so that something that is not an SQLite database fails here. Behind
    // desks that are writing, it waits its turn as their statements do.
    QSqlQuery probe(result->sqlDatabase());
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString cause = sqliteCause(probe.lastError());
        probe = QSqlQuery();
        throw cannotOpen(cause);
    }
    probe = QSqlQuery();
    try {
        result->setUpSession();
    } catch (const AppError& e) {
        throw cannotOpen(e.description());
    }
    return result;
}

void Db::setUpSession() {
    // Plain statements on the driver: this also runs while a broken connection is reopened.
    QStringList statements;
    if (backend_ == Backend::SQLite) {
        // A reopened connection is a new one beneath: the waiting is taken over again, before
        // anything else is run on it.
        native_ = sqliteHandle(sqlDatabase());
        fairWaiting_ = wait_.install(native_);
        // A page cache of 64 MB (negative: in KiB) holds the register's working set, so lists
        // and searches over it do not go back to the file (maybe on a share) page by page.
        // A reader leaves the journal mode to the writers: setting it may write to the file.
        if (!readOnly_)
            statements << QStringLiteral("PRAGMA journal_mode=DELETE");
        // Setting SQLite's own busy timeout would put its handler back in place of the fair one.
        if (!fairWaiting_)
            statements << QStringLiteral("PRAGMA busy_timeout=%1").arg(busyTimeout_);
        statements << QStringLiteral("PRAGMA cache_size=-65536");
    } else {
        // A desk waiting for a row another desk holds is told so after a while, not left waiting.
        statements << QStringLiteral("SET client_min_messages TO warning")
                   << QStringLiteral("SET DateStyle TO 'ISO, YMD'") << lockTimeoutStatement();
    }
    for (const QString& sql : statements) {
        QSqlQuery q(sqlDatabase());
        if (!q.exec(sql)) {
            const QSqlError e = q.lastError();
            q = QSqlQuery();
            if (backend_ == Backend::SQLite)
                throw AppError(ErrNo::Generic, sqliteCause(e));
            raise(e, sql);
        }
    }
}

std::unique_ptr<Db> Db::openServer(const QString& hostPort, const QString& database) {
    QString host;
    int port = -1;
    splitHostPort(hostPort, host, port);
    const QString name = newConnectionName();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        if (!db.isValid()) {
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw AppError(ErrNo::Generic, QStringLiteral("没有 PostgreSQL 数据库驱动。"));
        }
        db.setHostName(host);
        if (port > 0)
            db.setPort(port);
        db.setDatabaseName(database);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
        // NUMERIC comes back as exact text, never through a double.
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open()) {
            const QString text = db.lastError().databaseText();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw AppError(ErrNo::Generic, connectFailure(hostPort, database, text));
        }
    }
    QString where = hostPort + u'/' + database;
    std::unique_ptr<Db> result(new Db(Backend::PostgreSQL, name, where));
    result->setUpSession();
    return result;
}

bool Db::reopen() {
    failedInTransaction_.clear();
    QSqlDatabase db = sqlDatabase();
    db.close();
    if (!db.open())
        return false;
    try {
        setUpSession();
    } catch (const AppError&) {
        return false;
    }
    broken_ = false;
    ++reconnects_;
    return true;
}

} // namespace tv
