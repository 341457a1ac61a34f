#pragma once
// One open database: the local SQLite file (Tv.mdb, print.dat) or the server database "tv" on
// PostgreSQL. Every statement goes through exec()/scalar() with bound values; database failures
// come out as tv::AppError with the numbers the error box knows (3022, 3421, 3017, 3021).

#include "TvDataExport.h"

#include "Money.h"
#include "SqliteNative.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace tv {

namespace ErrNo {
// The data file stayed locked by other workstations longer than this one waits, or on the server
// a row stayed locked longer than that or the transaction lost a conflict with another one. A
// write unit that lost a conflict is run again; one that waited out its time is not.
constexpr int FileBusy = 3218;
// The connection to the database server broke and could not be reopened for this statement.
constexpr int ConnectionLost = 3151;
} // namespace ErrNo

enum class Backend { SQLite, PostgreSQL };

// The declared kind of a column, one vocabulary for both backends (the schema declares it).
enum class FieldKind {
    Unknown,
    Boolean,
    TinyInt,
    SmallInt,
    Integer,
    Currency,
    Single,
    Double,
    Date,
    DateTime,
    Text, // TEXT(n): size() gives n
    Memo,
};

struct ColumnInfo {
    QString name;
    FieldKind kind = FieldKind::Unknown;
    int size = 0; // characters for Text, else 0
    bool nullable = true;
};

// Why a local (SQLite) data file cannot be used or read, in the clerk's words, without the
// library's English text.
TVDATA_EXPORT QString sqliteCause(const QSqlError& e);
// The system's reason for a failed file operation (an errno value), in the clerk's words.
TVDATA_EXPORT QString fileSystemCause(int code);

TVDATA_EXPORT QString fieldKindName(FieldKind kind); // "BOOLEAN", "TEXT", ...
TVDATA_EXPORT bool isNumericKind(FieldKind kind);    // TinyInt .. Double

// Identifier quoting, the same on both backends: "name" with inner quotes doubled.
// Use it for every table and column name put into SQL text ("SysUser", "System", "Month", 用户资料).
TVDATA_EXPORT QString qid(const QString& identifier);

class TVDATA_EXPORT Db {
public:
    // Opens an existing SQLite file. A missing file is an error (SQLite would silently create one).
    // Rollback-journal mode (the file may lie on a shared folder), write transactions begin
    // IMMEDIATE, and a statement waits for other connections' locks inside SQLite, longest
    // waiting first, up to the busy timeout. A file that is not a data file (or is damaged) is
    // refused with a description naming the file and the cause.
    static std::unique_ptr<Db> openLocal(const QString& path);
    // Opens an existing SQLite file for reading only (SQLite's read-only open): nothing is written
    // to the file or beside it, not even a journal, and a statement that would write fails.
    // Refuses what openLocal refuses.
    static std::unique_ptr<Db> openLocalReadOnly(const QString& path);
    // Creates a new, empty SQLite file; refuses when it exists. Used by the database tool only.
    // The file is readable and writable by its owner and group only (0660): the register holds
    // the operators' password hashes and the takings.
    static std::unique_ptr<Db> createLocal(const QString& path);
    // Opens database `database` on the PostgreSQL server "host" or "host:port" (handed to
    // setHostName/setPort, never spliced into a connection string). Authentication is libpq's own
    // (login user, PGUSER, ~/.pgpass, service file); no password is ever passed or stored.
    static std::unique_ptr<Db> openServer(const QString& hostPort,
                                          const QString& database = QStringLiteral("tv"));
    // The description of a failed connection: what went wrong in Chinese (server unreachable,
    // login refused, database missing), then the server's own words from `serverText`.
    static QString connectFailure(const QString& hostPort, const QString& database, const QString& serverText);
    // The database a step cannot go on without: `db` itself, or, when none is open, the error
    // "数据库未打开" the clerk is shown.
    static Db& required(Db* db);

    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    Backend backend() const { return backend_; }
    bool isLocal() const { return backend_ == Backend::SQLite; }
    bool isReadOnly() const { return readOnly_; }
    // File path (SQLite) or "host[:port]/database" (PostgreSQL), for messages.
    QString location() const { return location_; }
    // The underlying named connection, for what this class does not wrap (e.g. QSqlQueryModel).
    QSqlDatabase sqlDatabase() const;
    QString connectionName() const { return connectionName_; }
    void close();

    bool isOpen() const;

    // Prepares `sql` (placeholders "?"), binds `binds` in order and executes it. Returns the
    // executed query, positioned before its first row. Throws AppError on failure.
    // Read what you need and let the query go (or finish() it): on SQLite an unfinished SELECT
    // keeps the file read-locked, so other workstations' writes wait for it.
    // QDate, QDateTime, bool and Money values are bound through bindable() (the forms below), so
    // a QDateTime never reaches SQLite as Qt's "T" text.
    // PostgreSQL fetches the whole result at once; on SQLite rows are read as the query advances.
    //
    // Outside a transaction a statement is tried again when that is safe: on SQLite when the file
    // was busy and the busy timeout has not passed yet (SQLite answered without waiting); on
    // PostgreSQL when the connection broke (the connection is reopened once first) or the
    // statement lost a conflict. Inside a transaction nothing is tried again: the failure goes to
    // the caller (see writeTransaction()).
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    // Executes a statement and returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& binds = {});
    // Runs a statement as exec() does and hands the query to `reader`, positioned before its first
    // row; the query is finished when `reader` returns or throws, however many rows it read, so
    // it holds no lock on the file afterwards. `reader` must not keep the query.
    void read(const QString& sql, const QVariantList& binds, const std::function<void(QSqlQuery&)>& reader);
    // scalar(), execute() and read() with bound values keep their statement prepared on a local
    // file, one per SQL text (a small cache, emptied when it fills and when the connection
    // closes): the statements a window runs again and again are compiled once. A statement still
    // being read when the same text runs again (a reader that runs it itself) is not disturbed:
    // the second run gets a statement of its own. exec() hands its query to the caller, who may
    // keep it, and prepares afresh each time.
    int preparedStatements() const { return int(statements_.size()); }

    // Facts about a local file that statements are built from (whether a trigram table has a
    // column, how a column's dates spread), found by `find` the first time `key` is asked for and
    // kept while they still hold: a fact about the schema (FactKind::Schema) until the file's
    // schema changes (a table made or dropped by this or any other connection, a file put in its
    // place), a fact about the rows (FactKind::Rows) until anything in the file changes. Each
    // call reads the file's counters of both from its header as it is at that moment (see
    // readFileCounters; where the header cannot tell, a statement asks SQLite for the schema
    // version and the changes). Inside a transaction, whose own changes the header shows only
    // once it commits, and on the server `find` runs every time.
    enum class FactKind { Schema, Rows };
    QVariant fact(FactKind kind, const QString& key, const std::function<QVariant()>& find);

    // Runs `body` as one write transaction (Transaction guard, committed when body returns).
    // When the unit loses a conflict with another transaction (a deadlock or serialization
    // failure on PostgreSQL), it is rolled back and run again as a whole, a bounded number of
    // times with a growing pause; on SQLite, whose statements wait for the file themselves, only
    // while the busy timeout has not passed. Only then does the caller see ErrNo::FileBusy with a
    // Chinese description. `body` must
    // therefore do nothing outside the database that it cannot do twice (collect results in
    // locals it resets itself). Called inside an open transaction it is simply part of that one.
    void writeTransaction(const std::function<void()>& body);
    // How long a statement waits for other workstations' locks: on a local file for the file,
    // 10 s unless set otherwise; on the server for a row or table another transaction holds, 30 s
    // unless set otherwise (0: not at all). Then the caller sees ErrNo::FileBusy, and a write
    // unit is not run again.
    void setBusyTimeout(int milliseconds);
    // How many times the connection has been reopened after it broke (PostgreSQL).
    int reconnects() const { return reconnects_; }
    // How many times a write unit was run again after it lost a conflict (a deadlock on the
    // server) or found the file busy.
    int unitsRunAgain() const { return unitsRunAgain_; }
    // Runs a script of statements separated by ";" at line ends (schema scripts). "--" comments
    // are skipped. Throws on the first failing statement.
    void execScript(const QString& script);

    // Values to bind, in the form each backend stores. A null/invalid input binds SQL NULL.
    //  date:     "yyyy-MM-dd" (text on SQLite; PostgreSQL casts it to date)
    //  dateTime: "yyyy-MM-dd HH:mm:ss" with a blank (never Qt's "T"); timestamp on PostgreSQL
    //  boolean:  0/1 on SQLite, true/false on PostgreSQL
    //  money:    exact decimal text (Money::toSql); CURRENCY on SQLite, NUMERIC(19,4) on PostgreSQL
    QVariant bindDate(const QDate& d) const;
    QVariant bindable(const QVariant& v) const; // any value, converted as exec() does
    QVariant bindDateTime(const QDateTime& dt) const;
    QVariant bindBool(bool b) const;
    static QVariant bindMoney(Money m) { return m.toSql(); }

    // Reading back, the same on both backends (null gives an invalid date / false / 0).
    static QDate readDate(const QVariant& v);
    static QDateTime readDateTime(const QVariant& v); // local wall-clock time as stored
    static bool readBool(const QVariant& v);
    static Money readMoney(const QVariant& v);

    // The columns of a table in declared order with their kinds (read from the database's own
    // catalogue, cached). Throws AppError when the table does not exist.
    const std::vector<ColumnInfo>& columns(const QString& table);
    // How many characters a text column holds (what a box typing into it may take); 0 for a
    // column that is not text, is unknown, or cannot be read.
    int textWidth(const QString& table, const QString& column) noexcept;
    // Kind of one column; Unknown when the table has no such column.
    FieldKind columnKind(const QString& table, const QString& column);
    // Declared kind of a column of a query's result: the kind of the table column it reads, as
    // the driver names its table; Unknown for a computed or renamed column, or one whose table
    // cannot be read. Lists show a value by this kind, alike on both databases.
    FieldKind resultKind(const QSqlField& field) noexcept;
    // Primary-key column of a table (first one), or empty.
    QString primaryKey(const QString& table);
    bool tableExists(const QString& table);
    QStringList tables();

    // Tests only: `observer` sees every statement this connection sends, with its bound values,
    // before it is run (an empty function stops it). Lets a test check what reaches the server.
    using StatementObserver = std::function<void(const QString& sql, const QVariantList& binds)>;
    void setStatementObserver(StatementObserver observer) { statementObserver_ = std::move(observer); }
    // Tests only, local file: `observer` is called on this connection's thread each time one of
    // its statements begins to wait for a lock another connection holds. (On the server the
    // waiting shows in pg_locks.)
    void setLockWaitObserver(std::function<void()> observer) { wait_.onWaitBegins = std::move(observer); }

    // The statement that starts a write transaction ("BEGIN IMMEDIATE" on SQLite, "BEGIN").
    QString beginStatement() const;
    bool inTransaction() const { return txDepth_ > 0; }

    // Maps a driver error onto an AppError number: 3022 duplicate key, 3017 value too long,
    // 3421 conversion/type error, otherwise ErrNo::Generic. Exposed for code that runs its own
    // QSqlQuery.
    int errorNumber(const QSqlError& e) const;
    [[noreturn]] void raise(const QSqlError& e, const QString& sql = {}) const;

private:
    Db(Backend b, QString connectionName, QString location);
    static std::unique_ptr<Db> openSqlite(const QString& path, bool readOnly);
    // Session settings of a fresh connection (PRAGMAs, SET).
    void setUpSession();
    // Closes and opens the connection again; false when the server cannot be reached.
    bool reopen();
    bool isConnectionLost(const QSqlError& e) const;
    bool isBusy(const QSqlError& e) const;
    // One attempt; `error` is set when it failed. `reuse`: take the statement from the cache.
    QSqlQuery attempt(const QString& sql, const QVariantList& binds, QSqlError& error, bool reuse = false);
    // `reuse`: keep the statement prepared (a local file only).
    QSqlQuery run(const QString& sql, const QVariantList& binds, bool reuse);
    // Drops the statements that failed inside a PostgreSQL transaction, once the transaction (or
    // its savepoint) has been rolled back: freeing them while it is aborted fails on the server.
    void freeFailedStatements();
    // Whether a busy statement or unit that has been tried `attempt` + 1 times, starting
    // `waited` ago, is tried again.
    bool mayRunAgain(int attempt, const QElapsedTimer& waited) const;
    static void pause(int attempt);
    // The last statement waited out the busy timeout (its lock did not come in time).
    bool busyGaveUp() const;
    void clearBusyGaveUp();
    // The server's lock wait of this session (lock_timeout), from busyTimeout_.
    QString lockTimeoutStatement() const;
    // Waiting for another connection's lock on a local file, longest waiting first; fairWaiting_
    // false when SQLite's own busy timeout stays in charge.
    SqliteWait wait_;
    bool fairWaiting_ = false;
    mutable bool lockWaitEnded_ = false; // server: the last statement's lock wait ran out
    friend class Transaction;
    friend class Savepoint;
    Backend backend_;
    QString connectionName_;
    QString location_;
    bool readOnly_ = false;
    int txDepth_ = 0;
    int savepointSeq_ = 0;
    int busyTimeout_;
    int reconnects_ = 0;
    int unitsRunAgain_ = 0;
    bool broken_ = false;       // the server connection broke inside a transaction
    bool retryingUnit_ = false; // writeTransaction() retries; its statements do not
    QHash<QString, std::vector<ColumnInfo>> columnCache_;
    bool allColumnsRead_ = false; // PostgreSQL: every table's columns were read at once
    std::vector<QSqlQuery> failedInTransaction_;
    QHash<QString, QSqlQuery> statements_;
    // fact(): the counters the kept facts were found under (from the header or, with `byStatement`,
    // from SQLite), and the facts.
    struct FileCounters {
        bool byStatement = false;
        qint64 schema = -1, changes = -1, own = -1;
        bool operator==(const FileCounters&) const = default;
    };
    FileCounters fileCounters();
    FileCounters factCounters_;
    QHash<QString, QVariant> schemaFacts_, rowFacts_;
    // The SQLite connection beneath a local one (nullptr where the driver runs another SQLite).
    sqlite3* native_ = nullptr;
    StatementObserver statementObserver_;
};

} // namespace tv
