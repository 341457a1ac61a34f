// What a failure means and how the clerk is told: SQLite, system and PostgreSQL errors turned
// into the program's numbers and Chinese descriptions, and which failures are a busy file or a
// broken connection.

#include "Db.h"

#include "AppError.h"

#include <cerrno>

#include <QRegularExpression>
#include <QSqlError>

namespace tv {

namespace {

// SQLite's result codes as the driver reports them (nativeErrorCode).
int sqliteCode(const QSqlError& e) {
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xff) : -1;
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
    // A lock the server waited for until the session's lock_timeout ran out: the clerk hears what
    // a desk waiting for a busy file hears.
    const bool lockWaitEnded = backend_ == Backend::PostgreSQL && e.nativeErrorCode() == u"55P03";
    if (lockWaitEnded)
        lockWaitEnded_ = true;
    if (isBusy(e) || lockWaitEnded)
        throw AppError(ErrNo::FileBusy,
                       backend_ == Backend::SQLite
                           ? QStringLiteral("数据文件正被其他工作站使用，请稍后再试。")
                           : QStringLiteral("数据正被其他工作站修改，请稍后再试。"));
    throw AppError(errorNumber(e), text);
}

} // namespace tv
