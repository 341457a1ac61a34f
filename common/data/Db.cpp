#include "Db.h"

#include "AppError.h"
#include "TextNum.h"
#include "SqliteNative.h"
#include "Transaction.h"

#include <cerrno>
#include <cstring>

#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tv {

namespace {

// How many times a write unit that lost a conflict on the server is run in all, and the first
// pause between runs. On a local file SQLite itself waits for the lock (the busy timeout); a unit
// or statement is run again only while that time has not passed.
constexpr int kAttempts = 5;
constexpr int kRetryPauseMs = 50;
// Statements kept prepared per local connection.
constexpr int kCachedStatements = 64;

// SQLite's result codes as the driver reports them (nativeErrorCode).
int sqliteCode(const QSqlError& e) {
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
}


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

ColumnInfo parseDeclared(const QString& name, const QString& declared, bool notNull) {
    ColumnInfo c;
    c.name = name;
    c.nullable = !notNull;
    QString t = declared.trimmed().toUpper();
    static const QRegularExpression textRe(QStringLiteral("^TEXT\\s*\\(\\s*(\\d+)\\s*\\)"));
    auto m = textRe.match(t);
    if (m.hasMatch()) {
        c.kind = FieldKind::Text;
        c.size = m.captured(1).toInt();
        return c;
    }
    QString word = t.section(u' ', 0, 0).section(u'(', 0, 0);
    static const QHash<QString, FieldKind> kinds = {
        {QStringLiteral("BOOLEAN"), FieldKind::Boolean},   {QStringLiteral("TINYINT"), FieldKind::TinyInt},
        {QStringLiteral("SMALLINT"), FieldKind::SmallInt}, {QStringLiteral("INTEGER"), FieldKind::Integer},
        {QStringLiteral("CURRENCY"), FieldKind::Currency}, {QStringLiteral("SINGLE"), FieldKind::Single},
        {QStringLiteral("DOUBLE"), FieldKind::Double},     {QStringLiteral("DATE"), FieldKind::Date},
        {QStringLiteral("DATETIME"), FieldKind::DateTime}, {QStringLiteral("MEMO"), FieldKind::Memo},
        {QStringLiteral("TEXT"), FieldKind::Memo},
    };
    c.kind = kinds.value(word, FieldKind::Unknown);
    return c;
}

FieldKind pgKind(const QString& dataType, const QString& domain) {
    static const QHash<QString, FieldKind> domains = {
        {QStringLiteral("tinyint"), FieldKind::TinyInt},   {QStringLiteral("currency"), FieldKind::Currency},
        {QStringLiteral("single"), FieldKind::Single},     {QStringLiteral("double"), FieldKind::Double},
        {QStringLiteral("datetime"), FieldKind::DateTime}, {QStringLiteral("memo"), FieldKind::Memo},
    };
    if (!domain.isEmpty() && domains.contains(domain))
        return domains.value(domain);
    static const QHash<QString, FieldKind> types = {
        {QStringLiteral("boolean"), FieldKind::Boolean},
        {QStringLiteral("smallint"), FieldKind::SmallInt},
        {QStringLiteral("integer"), FieldKind::Integer},
        {QStringLiteral("bigint"), FieldKind::Integer},
        {QStringLiteral("numeric"), FieldKind::Currency},
        {QStringLiteral("real"), FieldKind::Single},
        {QStringLiteral("double precision"), FieldKind::Double},
        {QStringLiteral("date"), FieldKind::Date},
        {QStringLiteral("timestamp without time zone"), FieldKind::DateTime},
        {QStringLiteral("timestamp with time zone"), FieldKind::DateTime},
        {QStringLiteral("character varying"), FieldKind::Text},
        {QStringLiteral("character"), FieldKind::Text},
        {QStringLiteral("text"), FieldKind::Memo},
    };
    return types.value(dataType, FieldKind::Unknown);
}

// The columns of the current schema's tables and views, read from PostgreSQL's own catalogue: what
// information_schema.columns gives (name, data type, the length of a character type, domain,
// nullability), at a fraction of the cost of its view on a new connection. A domain's column has
// its base type as data type and the domain's length. `filter` narrows the tables.
QString pgColumnsSql(const QString& filter) {
    return QStringLiteral(
               "SELECT c.relname, a.attname, format_type(b.base, NULL), "
               "CASE WHEN b.base IN ('varchar'::regtype, 'bpchar'::regtype) AND b.mod >= 4 THEN b.mod - 4 END, "
               "CASE WHEN t.typtype = 'd' THEN t.typname END, "
               "CASE WHEN a.attnotnull OR (t.typtype = 'd' AND t.typnotnull) THEN 'NO' ELSE 'YES' END "
               "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_type t ON t.oid = a.atttypid "
               "CROSS JOIN LATERAL (SELECT CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END AS base, "
               "CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END AS mod) b "
               "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
               "AND c.relkind IN ('r', 'p', 'v', 'f', 'm') AND a.attnum > 0 AND NOT a.attisdropped%1 "
               "ORDER BY c.relname, a.attnum")
        .arg(filter);
}

} // namespace

// Why a local data file cannot be used, in the clerk's words.
QString sqliteCause(const QSqlError& e) {
    switch (sqliteCode(e)) {
    case 26: // SQLITE_NOTADB
        return QStringLiteral("它不是本系统的数据文件，或者文件已损坏");
    case 11: // SQLITE_CORRUPT
        return QStringLiteral("文件已损坏");
    case 14: // SQLITE_CANTOPEN
        return QStringLiteral("不能打开文件（没有读写权限，或所在文件夹不存在）");
    case 8: // SQLITE_READONLY
        return QStringLiteral("文件是只读的，不能写入");
    case 3:  // SQLITE_PERM
    case 23: // SQLITE_AUTH
        return QStringLiteral("没有访问文件的权限");
    case 5: // SQLITE_BUSY
    case 6: // SQLITE_LOCKED
        return QStringLiteral("文件正被其他工作站锁定");
    case 10: // SQLITE_IOERR
        return QStringLiteral("读写文件时出错");
    default:
        break;
    }
    // Whatever else the library says is in English: the clerk gets its number to pass on.
    const int code = sqliteCode(e);
    return code > 0 ? QStringLiteral("数据文件出错（错误代码 %1）").arg(code) : QStringLiteral("数据文件出错");
}

// The system's reason for a failed file operation, in the clerk's words (the C library's own
// texts are English).
QString fileSystemCause(int code) {
    switch (code) {
    case ENOENT:
        return QStringLiteral("文件或文件夹不存在");
    case EACCES:
    case EPERM:
        return QStringLiteral("没有访问权限");
    case EROFS:
        return QStringLiteral("磁盘是只读的");
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("磁盘空间不足");
    case EIO:
        return QStringLiteral("读写磁盘出错");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("文件正在使用中");
    case EISDIR:
        return QStringLiteral("这是一个文件夹，不是文件");
    case ENOTDIR:
        return QStringLiteral("路径中有一段不是文件夹");
    case ENAMETOOLONG:
        return QStringLiteral("路径太长");
    case EMFILE:
    case ENFILE:
    case ENOMEM:
        return QStringLiteral("系统资源不足");
    default:
        return QStringLiteral("系统错误代码 %1").arg(code);
    }
}

QString fieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldKind::TinyInt:
        return QStringLiteral("TINYINT");
    case FieldKind::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldKind::Integer:
        return QStringLiteral("INTEGER");
    case FieldKind::Currency:
        return QStringLiteral("CURRENCY");
    case FieldKind::Single:
        return QStringLiteral("SINGLE");
    case FieldKind::Double:
        return QStringLiteral("DOUBLE");
    case FieldKind::Date:
        return QStringLiteral("DATE");
    case FieldKind::DateTime:
        return QStringLiteral("DATETIME");
    case FieldKind::Text:
        return QStringLiteral("TEXT");
    case FieldKind::Memo:
        return QStringLiteral("MEMO");
    case FieldKind::Unknown:
        break;
    }
    return QStringLiteral("UNKNOWN");
}

bool isNumericKind(FieldKind k) {
    switch (k) {
    case FieldKind::TinyInt:
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Currency:
    case FieldKind::Single:
    case FieldKind::Double:
        return true;
    default:
        return false;
    }
}

QString qid(const QString& identifier) {
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

Db::Db(Backend b, QString connectionName, QString location)
    : backend_(b), connectionName_(std::move(connectionName)), location_(std::move(location)) {}

Db::~Db() {
    close();
}

void Db::close() {
    if (connectionName_.isEmpty())
        return;
    failedInTransaction_.clear();
    statements_.clear();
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
    const QString name = newConnectionName();
    const auto cannotOpen = [&](const QString& cause) {
        return AppError(ErrNo::Generic, QStringLiteral("不能打开数据文件“%1”：%2。").arg(path, cause));
    };
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // The data file may lie on a share: rollback journal, and wait for other copies' locks.
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000;QSQLITE_OPEN_READONLY")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        if (!db.open()) {
            const QString cause = sqliteCause(db.lastError());
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw cannotOpen(cause);
        }
    }
    std::unique_ptr<Db> result(new Db(Backend::SQLite, name, path));
    result->readOnly_ = readOnly;
    // Touches the file, so that something that is not an SQLite database fails here.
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
        // A page cache of 64 MB (negative: in KiB) holds the register's working set, so lists
        // and searches over it do not go back to the file (maybe on a share) page by page.
        // A reader leaves the journal mode to the writers: setting it may write to the file.
        if (!readOnly_)
            statements << QStringLiteral("PRAGMA journal_mode=DELETE");
        statements << QStringLiteral("PRAGMA busy_timeout=%1").arg(busyTimeout_)
                   << QStringLiteral("PRAGMA cache_size=-65536");
    } else {
        statements << QStringLiteral("SET client_min_messages TO warning")
                   << QStringLiteral("SET DateStyle TO 'ISO, YMD'");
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
    if (backend_ == Backend::SQLite)
        fairWaiting_ = installFairWaiting();
}

bool Db::installFairWaiting() {
    // Only on the very SQLite the driver runs on; otherwise SQLite's own busy timeout stays.
    sqlite3* connection = sqliteHandle(sqlDatabase());
    return connection && sqlite3_busy_handler(connection, &Db::onBusy, this) == SQLITE_OK;
}

int Db::onBusy(void* self, int count) {
    // SQLite asks this each time the lock it needs is held by another connection (count: how
    // often it asked before for this lock). Its own handler waits longer and longer between
    // looks, so the desks that have waited longest look least often and the file goes to the
    // newest comers again and again: with eight desks writing, one could wait for half a
    // minute while the others went on. Here a desk looks more often the longer it has waited, so
    // the longest waiting gets the file next; each gives up once the busy timeout has passed.
    auto* db = static_cast<Db*>(self);
    const qint64 now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (count == 0)
        db->busySince_ = now;
    const qint64 waited = now - db->busySince_;
    if (waited >= db->busyTimeout_) {
        db->busyGaveUp_ = true;
        return 0;
    }
    const int stepUs = waited < 200 ? 4000 : waited < 1000 ? 2000 : 1000;
    const int us = stepUs / 2 + int(QRandomGenerator::global()->bounded(stepUs));
    QThread::usleep(unsigned(std::min<qint64>(us, (db->busyTimeout_ - waited) * 1000)));
    return 1;
}

QString Db::connectFailure(const QString& hostPort, const QString& database, const QString& serverText) {
    // libpq's words for the causes a clerk or the administrator can act on.
    const QString t = serverText;
    auto has = [&](const char* mark) { return t.contains(QLatin1String(mark), Qt::CaseInsensitive); };
    QString cause;
    if (has("database \"") && has("does not exist"))
        cause = QStringLiteral("服务器上没有数据库“%1”").arg(database);
    else if (has("password authentication failed") || has("no password supplied") ||
             has("authentication failed") || has("pg_hba.conf") || (has("role \"") && has("does not exist")))
        cause = QStringLiteral("服务器拒绝了登录（用户名或密码不对，或不允许从这台电脑连接）");
    else if (has("could not translate host name") || has("name or service not known") ||
             has("temporary failure in name resolution"))
        cause = QStringLiteral("找不到这个服务器名称");
    else if (has("connection refused"))
        cause = QStringLiteral("服务器没有在这个地址和端口上接受连接（数据库服务没有运行，或端口不对）");
    else if (has("timeout expired") || has("timed out") || has("no route to host") || has("network is unreachable"))
        cause = QStringLiteral("服务器无法到达（网络不通或超时）");
    else
        cause = QStringLiteral("连接失败");
    QString reason = serverText.trimmed();
    reason.replace(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), QStringLiteral(" "));
    QString out = QStringLiteral("不能连接服务器“%1”上的数据库“%2”：%3。").arg(hostPort, database, cause);
    if (!reason.isEmpty())
        out += QStringLiteral("\n服务器的回答：") + reason;
    return out;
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

QSqlQuery Db::attempt(const QString& sql, const QVariantList& binds, QSqlError& error, bool reuse) {
    if (statementObserver_)
        statementObserver_(sql, binds);
    if (reuse) {
        auto it = statements_.find(sql);
        if (it == statements_.end()) {
            if (statements_.size() >= kCachedStatements)
                statements_.clear();
            QSqlQuery q(sqlDatabase());
            q.setForwardOnly(true);
            if (!q.prepare(sql)) {
                error = q.lastError();
                return q;
            }
            it = statements_.insert(sql, q);
        }
        QSqlQuery& q = *it;
        for (int i = 0; i < binds.size(); ++i)
            q.bindValue(i, bindable(binds[i]));
        if (!q.exec()) {
            error = q.lastError();
            q.finish(); // reset, so the kept statement holds no lock on the file
        }
        return q;
    }
    QSqlQuery q(sqlDatabase());
    // On SQLite a forward-only statement steps through the file as rows are read. On PostgreSQL
    // the whole result is fetched at once (like a client-side cursor): a forward-only query there
    // streams rows and loses them as soon as another statement runs on the connection.
    if (backend_ == Backend::SQLite)
        q.setForwardOnly(true);
    else
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (binds.isEmpty()) {
        if (!q.exec(sql))
            error = q.lastError();
        return q;
    }
    if (!q.prepare(sql)) {
        error = q.lastError();
        return q;
    }
    for (const QVariant& v : binds)
        q.addBindValue(bindable(v));
    if (!q.exec())
        error = q.lastError();
    return q;
}

QSqlQuery Db::exec(const QString& sql, const QVariantList& binds) {
    return run(sql, binds, false);
}

QSqlQuery Db::run(const QString& sql, const QVariantList& binds, bool reuse) {
    // Server-side prepared statements would pile up on the server; only a local file keeps them.
    reuse = reuse && backend_ == Backend::SQLite && !binds.isEmpty();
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
            busyGaveUp_ = false;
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

bool Db::isConnectionLost(const QSqlError& e) const {
    if (backend_ != Backend::PostgreSQL)
        return false;
    if (e.type() == QSqlError::ConnectionError)
        return true;
    const QString code = e.nativeErrorCode();
    if (code.startsWith(QStringLiteral("08")) || code == u"57P01" || code == u"57P02" || code == u"57P03")
        return true;
    const QString text = e.databaseText() + u' ' + e.driverText();
    static const char* const signs[] = {"server closed the connection", "no connection to the server",
                                        "terminating connection", "connection to server",
                                        "could not receive data from server", "could not send data to server"};
    for (const char* sign : signs)
        if (text.contains(QLatin1StringView(sign), Qt::CaseInsensitive))
            return true;
    return !sqlDatabase().isOpen();
}

bool Db::isBusy(const QSqlError& e) const {
    if (backend_ == Backend::PostgreSQL) {
        const QString code = e.nativeErrorCode();
        return code == u"40001" || code == u"40P01"; // serialization failure, deadlock
    }
    const int code = sqliteCode(e);
    if (code == 5 || code == 6)
        return true;
    const QString text = e.databaseText() + u' ' + e.driverText();
    return text.contains(QStringLiteral("database is locked")) ||
           text.contains(QStringLiteral("database table is locked"));
}

bool Db::mayRunAgain(int attempt, const QElapsedTimer& waited) const {
    if (backend_ == Backend::PostgreSQL)
        return attempt + 1 < kAttempts;
    // SQLite waited for the lock itself, up to the busy timeout; a busy answer within that time
    // came without waiting (the lock could not be waited for then) and is worth another try.
    if (fairWaiting_ && busyGaveUp_)
        return false;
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
    // The fair waiting reads the timeout itself; setting SQLite's own would put its handler back.
    if (backend_ == Backend::SQLite && !fairWaiting_)
        execute(QStringLiteral("PRAGMA busy_timeout=%1").arg(busyTimeout_));
}

void Db::freeFailedStatements() {
    failedInTransaction_.clear();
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
        busyGaveUp_ = false;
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

QVariant Db::scalar(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = run(sql, binds, true);
    QVariant v;
    if (q.next())
        v = q.value(0);
    q.finish();
    return v;
}

int Db::execute(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = run(sql, binds, true);
    int n = q.numRowsAffected();
    q.finish();
    return n;
}

void Db::execScript(const QString& script) {
    QString statement;
    const QStringList lines = script.split(u'\n');
    for (const QString& rawLine : lines) {
        QString line = rawLine;
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        statement += line + u'\n';
        if (line.trimmed().endsWith(u';')) {
            QString s = statement.trimmed();
            s.chop(1);
            if (!s.trimmed().isEmpty())
                execute(s);
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        execute(statement.trimmed());
}

QVariant Db::bindable(const QVariant& v) const {
    if (!v.isValid() || v.isNull())
        return v;
    switch (v.typeId()) {
    case QMetaType::QDate:
        return bindDate(v.toDate());
    case QMetaType::QDateTime:
        return bindDateTime(v.toDateTime());
    case QMetaType::Bool:
        return bindBool(v.toBool());
    default:
        if (v.typeId() == qMetaTypeId<Money>())
            return v.value<Money>().toSql();
        return v;
    }
}

QVariant Db::bindDate(const QDate& d) const {
    if (!d.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return isoDate(d);
}

QVariant Db::bindDateTime(const QDateTime& dt) const {
    if (!dt.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return isoDateTime(dt);
}

QVariant Db::bindBool(bool b) const {
    if (backend_ == Backend::SQLite)
        return QVariant(b ? 1 : 0);
    return QVariant(b);
}

QDate Db::readDate(const QVariant& v) {
    if (v.typeId() == QMetaType::QDateTime)
        return readDateTime(v).date();
    return dateFromSql(v);
}

QDateTime Db::readDateTime(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QDateTime();
    if (v.typeId() == QMetaType::QDateTime) {
        QDateTime dt = v.toDateTime();
        // The PostgreSQL driver hands a timestamp without zone back marked as UTC; what was stored
        // is the workstation's wall-clock time, so keep date and time as they are.
        if (dt.timeSpec() != Qt::LocalTime)
            return QDateTime(dt.date(), dt.time());
        return dt;
    }
    return dateTimeFromSql(v);
}

bool Db::readBool(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString: {
        QString s = v.toString().trimmed().toLower();
        if (s == u"true" || s == u"t" || s == u"yes")
            return true;
        bool ok = false;
        double d = s.toDouble(&ok);
        return ok && d != 0;
    }
    default:
        return v.toDouble() != 0;
    }
}

Money Db::readMoney(const QVariant& v) {
    return Money::fromSql(v);
}

bool Db::tableExists(const QString& table) {
    if (backend_ == Backend::SQLite)
        return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                      {table})
                   .toInt() > 0;
    return scalar(QStringLiteral(
                      "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                      "AND table_name = ?"),
                  {table})
               .toInt() > 0;
}

QStringList Db::tables() {
    QStringList out;
    QSqlQuery q =
        backend_ == Backend::SQLite
            // Only the data's own tables: a search index's virtual table and its shadow tables
            // are not for the clerk's lists of tables.
            ? exec(QStringLiteral("SELECT m.name FROM sqlite_master m JOIN pragma_table_list t ON t.name = m.name "
                                  "AND t.schema = 'main' WHERE m.type = 'table' AND t.type = 'table' "
                                  "AND m.name NOT LIKE 'sqlite%' ORDER BY m.rowid"))
            : exec(QStringLiteral(
                  "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                  "AND table_type = 'BASE TABLE' ORDER BY table_name"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

int Db::textWidth(const QString& table, const QString& column) noexcept {
    try {
        for (const ColumnInfo& c : columns(table))
            if (c.name == column)
                return c.kind == FieldKind::Text ? c.size : 0;
    } catch (...) {
    }
    return 0;
}

const std::vector<ColumnInfo>& Db::columns(const QString& table) {
    auto it = columnCache_.find(table);
    if (it != columnCache_.end())
        return *it;
    std::vector<ColumnInfo> cols;
    if (backend_ == Backend::SQLite) {
        QSqlQuery q = exec(QStringLiteral("PRAGMA table_info(%1)").arg(qid(table)));
        while (q.next())
            cols.push_back(
                parseDeclared(q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0));
    } else {
        auto read = [](QSqlQuery& q, int at) {
            ColumnInfo c;
            c.name = q.value(at).toString();
            c.kind = pgKind(q.value(at + 1).toString(), q.value(at + 3).toString());
            if (c.kind == FieldKind::Text)
                c.size = q.value(at + 2).toInt();
            c.nullable = q.value(at + 4).toString() == u"YES";
            return c;
        };
        if (!allColumnsRead_) {
            // Every table's columns in one query the first time any is asked for: a round for each
            // table would cost many times over at start-up.
            allColumnsRead_ = true;
            QSqlQuery q = exec(pgColumnsSql(QString()));
            QHash<QString, std::vector<ColumnInfo>> all;
            while (q.next())
                all[q.value(0).toString()].push_back(read(q, 1));
            for (auto a = all.begin(); a != all.end(); ++a)
                if (!columnCache_.contains(a.key()))
                    columnCache_.insert(a.key(), std::move(a.value()));
            it = columnCache_.find(table);
            if (it != columnCache_.end())
                return *it;
        }
        // A table made since.
        QSqlQuery q = exec(pgColumnsSql(QStringLiteral(" AND c.relname = ?")), {table});
        while (q.next())
            cols.push_back(read(q, 1));
    }
    if (cols.empty())
        throw AppError(ErrNo::Generic, QStringLiteral("找不到表“%1”。").arg(table));
    return *columnCache_.insert(table, std::move(cols));
}

FieldKind Db::columnKind(const QString& table, const QString& column) {
    for (const ColumnInfo& c : columns(table))
        if (c.name == column)
            return c.kind;
    return FieldKind::Unknown;
}

FieldKind Db::resultKind(const QSqlField& field) noexcept {
    if (field.tableName().isEmpty())
        return FieldKind::Unknown;
    try {
        return columnKind(field.tableName(), field.name());
    } catch (...) {
        return FieldKind::Unknown;
    }
}

QString Db::primaryKey(const QString& table) {
    if (backend_ == Backend::SQLite) {
        QSqlQuery q = exec(QStringLiteral("PRAGMA table_info(%1)").arg(qid(table)));
        while (q.next())
            if (q.value(5).toInt() == 1)
                return q.value(1).toString();
        return {};
    }
    return scalar(QStringLiteral(
                      "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                      "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(?) AND i.indisprimary "
                      "ORDER BY a.attnum LIMIT 1"),
                  {qid(table)})
        .toString();
}

QString Db::beginStatement() const {
    return backend_ == Backend::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
}

int Db::errorNumber(const QSqlError& e) const {
    const QString code = e.nativeErrorCode();
    const QString text = e.databaseText() + u' ' + e.driverText();
    if (backend_ == Backend::PostgreSQL) {
        if (code == u"23505")
            return ErrNo::DuplicateKey;
        if (code == u"22001")
            return ErrNo::ValueTooLong;
        static const QStringList conversion = {
            QStringLiteral("22P02"), QStringLiteral("22007"), QStringLiteral("22008"),
            QStringLiteral("22003"), QStringLiteral("42804"), QStringLiteral("23514"),
            QStringLiteral("22018"), QStringLiteral("22P03"),
        };
        if (conversion.contains(code))
            return ErrNo::Conversion;
        return ErrNo::Generic;
    }
    // SQLite: the schema names its CHECK constraints "len:..." (too long) and "kind:..." (wrong kind).
    if (text.contains(QStringLiteral("UNIQUE constraint failed")) ||
        text.contains(QStringLiteral("is not unique")) ||
        text.contains(QStringLiteral("PRIMARY KEY must be unique")))
        return ErrNo::DuplicateKey;
    if (text.contains(QStringLiteral("CHECK constraint failed: len:")))
        return ErrNo::ValueTooLong;
    if (text.contains(QStringLiteral("CHECK constraint failed: kind:")) ||
        text.contains(QStringLiteral("datatype mismatch")))
        return ErrNo::Conversion;
    return ErrNo::Generic;
}

void Db::raise(const QSqlError& e, const QString& sql) const {
    QString text = e.databaseText().trimmed();
    if (text.isEmpty())
        text = e.text().trimmed();
    Q_UNUSED(sql);
    if (isConnectionLost(e))
        throw AppError(ErrNo::ConnectionLost,
                       QStringLiteral("与数据库服务器“%1”的连接已断开，请稍后再试（%2）。").arg(location_, text));
    if (isBusy(e))
        throw AppError(ErrNo::FileBusy,
                       backend_ == Backend::SQLite
                           ? QStringLiteral("数据文件正被其他工作站使用，请稍后再试。")
                           : QStringLiteral("数据正被其他工作站修改，请稍后再试。"));
    throw AppError(errorNumber(e), text);
}

} // namespace tv
