#include "DataFileTools.h"

#include "DataFileLock.h"
#include "Db.h"
#include "DbSetup.h"
#include "Password.h"
#include "SqliteNative.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QUuid>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace tv::dunsel {

namespace {

QString errnoText(int code = errno) {
    return fileSystemCause(code);
}

// Why a file could not be opened, read or written, from what QFile reports.
QString fileErrorText(const QFileDevice& f, int savedErrno) {
    switch (f.error()) {
    case QFileDevice::ReadError:
        return QStringLiteral("读取文件出错");
    case QFileDevice::WriteError:
        return savedErrno ? errnoText(savedErrno) : QStringLiteral("写入文件出错");
    case QFileDevice::ResourceError:
        return QStringLiteral("磁盘空间或系统资源不足");
    case QFileDevice::PermissionsError:
        return QStringLiteral("没有访问权限");
    default:
        return savedErrno ? errnoText(savedErrno) : QStringLiteral("不能打开文件");
    }
}

// The driver's failure as the clerk reads it.
QString sqlText(const QSqlError& e) {
    return sqliteCause(e);
}

// A result code of SQLite's own interface, in the same words (its texts are English).
QString sqliteCodeText(int code) {
    return sqliteCause(QSqlError(QString(), QString(), QSqlError::UnknownError, QString::number(code)));
}

// A connection of its own to one file, removed again when it goes out of scope. It waits for the
// desks' locks as their own connections do, from its first statement: behind desks writing back
// to back a backup or a check waits its turn and then runs.
class Connection {
public:
    Connection(const QString& path, bool readOnly)
        : name_(QStringLiteral("maint-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {
        QSqlError error;
        opened_ = openSqliteConnection(name_, path, readOnly, wait_, &error);
        if (!opened_)
            error_ = sqlText(error);
    }
    ~Connection() {
        if (!opened_)
            return;
        {
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    bool isOpen() const { return opened_; }
    QString error() const { return error_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

private:
    QString name_;
    SqliteWait wait_; // lives as long as the connection: SQLite calls back into it
    bool opened_ = false;
    QString error_;
};

// The check itself; `tables` receives the tables the file holds.
CheckResult runCheck(const QString& file, bool readOnly, const DataFileTools::Progress& progress,
                     QStringList* tables) {
    CheckResult r;
    if (!QFileInfo(file).isFile()) {
        r.lines << QStringLiteral("文件 '%1' 不存在!").arg(file);
        return r;
    }
    Connection c(file, readOnly);
    if (!c.isOpen()) {
        r.lines << QStringLiteral("不能打开数据文件：%1").arg(c.error());
        return r;
    }
    QStringList names;
    {
        QSqlQuery q(c.db());
        if (!q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                   "AND name NOT LIKE 'sqlite_%' ORDER BY rowid"))) {
            r.lines << QStringLiteral("不能读取数据文件：%1").arg(sqlText(q.lastError()));
            return r;
        }
        while (q.next())
            names << q.value(0).toString();
    }
    r.opened = true;
    if (tables)
        *tables = names;

    // Table by table first, so the window can show how far the check has come; the verdict is
    // the whole-file check below, which also covers the free pages and the file's own header.
    bool failed = false;
    for (int i = 0; i < names.size(); ++i) {
        if (progress)
            progress(names[i], i, int(names.size()));
        QSqlQuery q(c.db());
        q.exec(QStringLiteral("PRAGMA integrity_check(%1)").arg(qid(names[i])));
    }
    if (progress)
        progress(QString(), int(names.size()), int(names.size()));

    QStringList found;
    {
        QSqlQuery q(c.db());
        if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
            found << QStringLiteral("检查失败：%1").arg(sqlText(q.lastError()));
            failed = true;
        } else {
            // One row may hold several findings, one a line; the heading naming the schema says nothing.
            QStringList damage;
            while (q.next())
                for (const QString& line : q.value(0).toString().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                    if (!line.startsWith(QStringLiteral("*** in database")))
                        damage << line.trimmed();
            // The findings are the library's, in English: the clerk is told what they mean.
            if (damage == QStringList{QStringLiteral("ok")})
                found = damage;
            else if (!damage.isEmpty())
                found << QStringLiteral("数据文件已损坏：检查发现 %1 处结构错误").arg(damage.size());
            if (q.lastError().isValid()) {
                found << QStringLiteral("检查失败：%1").arg(sqlText(q.lastError()));
                failed = true;
            }
        }
    }
    const bool integrityOk = !failed && found == QStringList{QStringLiteral("ok")};
    if (integrityOk)
        found.clear();
    {
        QSqlQuery q(c.db());
        if (!q.exec(QStringLiteral("PRAGMA foreign_key_check"))) {
            found << QStringLiteral("外键检查失败：%1").arg(sqlText(q.lastError()));
            failed = true;
        } else {
            while (q.next())
                found << QStringLiteral("外键错误：表 %1 第 %2 行引用的 %3 中没有对应记录")
                             .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
        }
    }
    r.ok = !failed && found.isEmpty();
    r.lines = r.ok ? QStringList{QStringLiteral("ok")} : found;
    return r;
}

void syncFd(int fd, const QString& what) {
    if (::fsync(fd) != 0)
        throw AppError(tv::ErrNo::Generic, QStringLiteral("不能写入“%1”：%2").arg(what, errnoText()));
}

void syncPath(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw AppError(tv::ErrNo::Generic, QStringLiteral("不能打开“%1”：%2").arg(path, errnoText()));
    try {
        syncFd(fd, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

// An empty temporary file beside `target` (same folder, so the rename stays on one file system).
QString tempBeside(const QString& target) {
    const QFileInfo fi(target);
    QTemporaryFile tmp(fi.absolutePath() + QStringLiteral("/.") + fi.fileName() + QStringLiteral(".XXXXXX"));
    tmp.setAutoRemove(false);
    if (!tmp.open())
        throw AppError(tv::ErrNo::Generic,
                       QStringLiteral("不能在文件夹“%1”中写入：%2").arg(fi.absolutePath(), fileErrorText(tmp, errno)));
    const QString path = tmp.fileName();
    tmp.close();
    return path;
}

// Removes a temporary file unless it was handed on.
struct TempGuard {
    QString path;
    ~TempGuard() {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

void renameOver(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const int code = errno;
        throw AppError(code == EACCES || code == EPERM ? ErrNo::FileLocked : tv::ErrNo::Generic,
                       QStringLiteral("不能替换“%1”：%2").arg(to, errnoText(code)));
    }
    syncPath(QFileInfo(to).absolutePath()); // the rename itself reaches the disk
}

QFileDevice::Permissions permissionsFor(const QString& existing) {
    const QFileInfo fi(existing);
    if (fi.exists())
        return fi.permissions();
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
           QFileDevice::ReadGroup | QFileDevice::WriteGroup;
}

} // namespace

QString CheckResult::firstLines(int count) const {
    QStringList shown = lines.mid(0, count);
    if (lines.size() > count)
        shown << QStringLiteral("……");
    return shown.join(QLatin1Char('\n'));
}

CheckResult DataFileTools::check(const QString& file, const Progress& progress) {
    return runCheck(file, false, progress, nullptr);
}

QStringList DataFileTools::requiredTables() {
    QStringList t;
    for (const auto& [table, columns] : requiredColumns())
        t << table;
    return t;
}

const QList<QPair<QString, QStringList>>& DataFileTools::requiredColumns() {
    // The schema script applied to a scratch file, then read back column by column: what SQLite
    // itself makes of the script, so no second reading of the SQL can drift from it.
    static const QList<QPair<QString, QStringList>> columns = [] {
        QList<QPair<QString, QStringList>> out;
        QTemporaryDir dir;
        if (!dir.isValid())
            throw AppError(tv::ErrNo::Generic, QStringLiteral("不能建立临时文件夹：%1").arg(fileSystemCause(errno)));
        std::unique_ptr<Db> db = Db::createLocal(dir.filePath(QStringLiteral("schema.Dat")));
        setup::applySchema(*db, setup::Target::Desktop);
        // The data's own tables: the search index (a virtual table and its shadow tables) is
        // not required, a file made before it is searched by a scan.
        const QStringList tables = db->tables();
        for (const QString& table : tables) {
            QStringList names;
            QSqlQuery q = db->exec(QStringLiteral("PRAGMA table_info(%1)").arg(qid(table)));
            while (q.next())
                names << q.value(1).toString();
            out.append({table, names});
        }
        return out;
    }();
    return columns;
}

CheckResult DataFileTools::checkCandidate(const QString& file) {
    QStringList tables;
    CheckResult r = runCheck(file, true, {}, &tables);
    if (!r.opened)
        return r;
    QStringList found;
    // SQLite compares table and column names without regard to the case of ASCII letters, and so
    // does every statement the program runs on the file.
    QSet<QString> present;
    for (const QString& t : tables)
        present.insert(t.toLower());
    Connection c(file, true);
    // A file cut short inside its last page still reads (SQLite takes the missing bytes for
    // zeros) and can pass the integrity check: a whole data file is whole pages.
    {
        QSqlQuery q(c.db());
        if (!q.exec(QStringLiteral("PRAGMA page_size")) || !q.next()) {
            found << QStringLiteral("不能读取数据文件：%1").arg(sqlText(q.lastError()));
        } else {
            const qint64 page = q.value(0).toLongLong();
            const qint64 size = QFileInfo(file).size();
            if (page <= 0 || size % page != 0)
                found << QStringLiteral("文件不完整：长度 %1 字节不是数据页 (%2 字节) 的整数倍").arg(size).arg(page);
        }
    }
    QStringList lackingColumns;
    for (const auto& [table, columns] : requiredColumns()) {
        if (!present.contains(table.toLower())) {
            r.missingTables << table;
            continue;
        }
        QSet<QString> has;
        QSqlQuery q(c.db());
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(qid(table)))) {
            found << QStringLiteral("不能读取表 %1：%2").arg(table, sqlText(q.lastError()));
            continue;
        }
        while (q.next())
            has.insert(q.value(1).toString().toLower());
        QStringList lacking;
        for (const QString& column : columns)
            if (!has.contains(column.toLower()))
                lacking << column;
        if (!lacking.isEmpty())
            lackingColumns << QStringLiteral("表 %1 缺少字段：%2").arg(table, lacking.join(QStringLiteral("、")));
    }
    if (!r.missingTables.isEmpty())
        found << QStringLiteral("缺少系统数据表：%1").arg(r.missingTables.join(QStringLiteral("、")));
    found << lackingColumns;
    // The file must carry a data-file password the check on opening can match: without one it
    // could never be opened again.
    if (present.contains(QStringLiteral("filekey"))) {
        QSqlQuery q(c.db());
        QStringList stored;
        if (!q.exec(QStringLiteral("SELECT \"Hash\" FROM \"FileKey\""))) {
            found << QStringLiteral("不能读取数据文件的密码：%1").arg(sqlText(q.lastError()));
        } else {
            while (q.next())
                stored << q.value(0).toString();
            if (stored.size() != 1 || !password::isHash(stored.at(0)))
                found << QStringLiteral("文件中没有可用的数据文件密码 (FileKey)");
        }
    }
    if (!found.isEmpty()) {
        r.lines.removeAll(QStringLiteral("ok"));
        r.lines = found + r.lines;
        r.ok = false;
    }
    return r;
}

namespace {

[[noreturn]] void cannotCopy(const QString& why) {
    throw AppError(tv::ErrNo::Generic, QStringLiteral("不能复制数据：%1").arg(why));
}

// The copy by VACUUM INTO: SQLite writes it from one read transaction, rebuilt (every table and
// index written afresh, the free pages dropped).
void vacuumInto(const QSqlDatabase& from, const QString& to) {
    QSqlQuery q(from);
    if (!q.prepare(QStringLiteral("VACUUM INTO ?")))
        cannotCopy(sqlText(q.lastError()));
    q.addBindValue(to);
    if (!q.exec())
        cannotCopy(sqlText(q.lastError()));
}

// The copy by SQLite's online backup: the file's pages as they are, read in one read transaction
// of the source connection, which holds the other copies' writes back until the copy is taken
// (they wait for it as for any reader), so the pages are one consistent state of the file.
void onlineBackup(const QSqlDatabase& from, sqlite3* source, const QString& to) {
    QSqlQuery read(from);
    // The read transaction starts at its first read; behind writers committing one after the
    // other it waits its turn, as a desk's statement does.
    if (!read.exec(QStringLiteral("BEGIN")) || !read.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
        cannotCopy(sqlText(read.lastError()));
    read.finish();
    struct Rollback {
        QSqlQuery& q;
        ~Rollback() { q.exec(QStringLiteral("ROLLBACK")); }
    } endRead{read};

    // A file of its own nobody else opens; should anything hold it all the same, it is waited for
    // as every other file is (declared first: SQLite calls back into it until the close).
    SqliteWait targetWait;
    sqlite3* target = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(to).constData(), &target,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    struct Close {
        sqlite3*& db;
        ~Close() { sqlite3_close(db); }
    } closeTarget{target};
    if (opened != SQLITE_OK)
        cannotCopy(sqliteCodeText(opened));
    targetWait.install(target);
    // The temporary file needs no journal of its own: it is renamed over the target only once
    // written whole and flushed, and removed otherwise.
    sqlite3_exec(target, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr, nullptr);
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        cannotCopy(sqliteCodeText(sqlite3_errcode(target)));
    const int stepped = sqlite3_backup_step(backup, -1); // every page in one step
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        cannotCopy(sqliteCodeText(stepped));
    if (finished != SQLITE_OK)
        cannotCopy(sqliteCodeText(sqlite3_errcode(target)));
}

// A consistent copy of `source` written as `target` (replaced atomically): the file's pages as
// they are, or with `rebuild` a rebuilt file.
void writeCopy(const QString& source, const QString& target, bool rebuild) {
    if (!QFileInfo(source).isFile())
        throw AppError(tv::ErrNo::Generic, QStringLiteral("文件 '%1' 不存在!").arg(source));
    const QString to = DataFileTools::canonicalPath(target);
    // Renaming over a file another copy has open would leave that copy working on a file no
    // longer there: everything it wrote afterwards would be lost.
    DataFileLock targetLock(to);
    if (QFileInfo::exists(to))
        DataFileTools::lockExclusive(targetLock);
    TempGuard tmp{tempBeside(to)};
    {
        Connection c(source, false);
        if (!c.isOpen())
            throw AppError(tv::ErrNo::Generic, QStringLiteral("不能打开数据文件“%1”：%2").arg(source, c.error()));
        sqlite3* handle = rebuild ? nullptr : sqliteHandle(c.db());
        if (handle)
            onlineBackup(c.db(), handle, tmp.path);
        else
            vacuumInto(c.db(), tmp.path);
    }
    QFile::setPermissions(tmp.path, permissionsFor(source));
    syncPath(tmp.path);
    renameOver(tmp.path, to);
    tmp.path.clear();
}

} // namespace

void DataFileTools::backup(const QString& source, const QString& target) { writeCopy(source, target, false); }

void DataFileTools::compact(const QString& source, const QString& target) { writeCopy(source, target, true); }

void DataFileTools::replaceLive(const QString& live, const QString& source) {
    const QString to = canonicalPath(live);
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(tv::ErrNo::Generic, QStringLiteral("不能读取“%1”：%2").arg(source, fileErrorText(in, errno)));
    TempGuard tmp{tempBeside(to)};
    {
        QFile out(tmp.path);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw AppError(tv::ErrNo::Generic, QStringLiteral("不能写入“%1”：%2").arg(tmp.path, fileErrorText(out, errno)));
        QByteArray chunk;
        while (!(chunk = in.read(1 << 20)).isEmpty())
            if (out.write(chunk) != chunk.size())
                throw AppError(tv::ErrNo::Generic, QStringLiteral("不能写入“%1”：%2").arg(tmp.path, fileErrorText(out, errno)));
        if (in.error() != QFileDevice::NoError)
            throw AppError(tv::ErrNo::Generic, QStringLiteral("不能读取“%1”：%2").arg(source, fileErrorText(in, errno)));
        if (!out.flush())
            throw AppError(tv::ErrNo::Generic, QStringLiteral("不能写入“%1”：%2").arg(tmp.path, fileErrorText(out, errno)));
        syncFd(out.handle(), tmp.path);
    }
    QFile::setPermissions(tmp.path, permissionsFor(to));
    // A journal left by the old file would be played back into the new one on the next open.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(to + QLatin1String(suffix));
    renameOver(tmp.path, to);
    tmp.path.clear();
}

void DataFileTools::restore(const QString& live, const QString& candidate) {
    const CheckResult r = checkCandidate(candidate);
    if (!r.ok)
        throw AppError(ErrNo::NotADataFile,
                       QStringLiteral("文件 '%1' 不是可用的数据文件:\n%2").arg(candidate, r.firstLines()));
    replaceLocked(live, candidate);
}

void DataFileTools::replaceLocked(const QString& live, const QString& source) {
    DataFileLock lock(live);
    lockExclusive(lock);
    replaceLive(live, source);
}

void DataFileTools::lockExclusive(DataFileLock& lock) {
    if (!lock.lockExclusive())
        throw AppError(lock.heldByOther() ? ErrNo::FileLocked : tv::ErrNo::Generic, lock.errorString());
}

QString DataFileTools::canonicalPath(const QString& path) {
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // Not there (yet): the folder's canonical path, else the absolute path, cleaned.
    const QString dir = QFileInfo(fi.absolutePath()).canonicalFilePath();
    if (!dir.isEmpty())
        return QDir::cleanPath(dir + QLatin1Char('/') + fi.fileName());
    return QDir::cleanPath(fi.absoluteFilePath());
}

bool DataFileTools::samePath(const QString& a, const QString& b) { return canonicalPath(a) == canonicalPath(b); }

} // namespace tv::dunsel
