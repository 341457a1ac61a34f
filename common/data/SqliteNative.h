#pragma once
// The SQLite connection beneath a Qt connection, for what Qt's driver does not offer (the online
// backup, a function of our own in a statement, the waiting for another connection's lock, a
// statement compiled once and run row by row without a QVariant for each value). The
// driver and this library use the one system libsqlite3; where they would not (a driver built with
// its own copy of SQLite), no handle is given and the callers keep to plain statements.

#include "TvDataExport.h"

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringView>

#include <functional>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tv {

// The open SQLite connection of `db`, or nullptr when `db` is no open SQLite connection or its
// driver runs another SQLite than the one this program links.
TVDATA_EXPORT sqlite3* sqliteHandle(const QSqlDatabase& db);

// How a connection waits for another connection's lock on a local file, longest waiting first.
// SQLite's own busy handler waits longer and longer between looks, so the connections that have
// waited longest look least often and the file goes to the newest comers again and again: with
// eight desks writing, a backup or a desk starting could wait out its whole time while the others
// went on. Here a connection looks more often the longer it has waited, so the one waiting longest
// takes the file at the next moment it is free; each gives up once its time has passed.
//
// One object per connection, living as long as the connection (SQLite calls back into it).
class TVDATA_EXPORT SqliteWait {
public:
    explicit SqliteWait(int timeoutMs = 10000) : timeoutMs_(timeoutMs) {}
    SqliteWait(const SqliteWait&) = delete;
    SqliteWait& operator=(const SqliteWait&) = delete;

    // Takes over the waiting of `connection` (nullptr: nothing, false).
    bool install(sqlite3* connection);

    // How long one statement waits for a lock before it is told the file is busy.
    void setTimeout(int milliseconds);
    int timeout() const { return timeoutMs_; }
    // The last wait ran out of time (cleared by clearGaveUp()).
    bool gaveUp() const { return gaveUp_; }
    void clearGaveUp() { gaveUp_ = false; }
    // Called on the connection's own thread each time a statement begins to wait for a lock that
    // another connection holds (tests watch a desk that should wait for another this way).
    std::function<void()> onWaitBegins;

private:
    static int onBusy(void* self, int count);
    int timeoutMs_;
    qint64 since_ = 0;
    bool gaveUp_ = false;
};

// Two counters of the header of the file `connection` has open as its main database, read from
// the file as it is now, without a statement or a lock: the file change counter (`changes`, which
// every commit moves, whichever connection made it) and the schema cookie (`schema`, which every
// change of the schema moves). False where the file cannot tell them so: no connection or file, a
// file without a page yet, a file in WAL mode (whose commits leave the header as it is).
TVDATA_EXPORT bool readFileCounters(sqlite3* connection, quint32& changes, quint32& schema);

// Opens the Qt connection `name` to the SQLite file `path` (SQLite's read-only open when
// `readOnly`) with `wait` in charge of waiting for other connections' locks before its first
// statement touches the file. Every connection to a data file is opened here, so none of them
// waits behind newcomers. `*fair` tells whether `wait` took over; where it could not (another
// SQLite beneath the driver), SQLite's own busy timeout waits the same time. False with `error`
// set when the file cannot be opened; the connection is then removed again.
TVDATA_EXPORT bool openSqliteConnection(const QString& name, const QString& path, bool readOnly, SqliteWait& wait,
                                        QSqlError* error, bool* fair = nullptr);

// What SQLite said when a statement on its own connection failed: its result code and its own
// words for it, both taken at once (the connection's next call may replace the words).
struct NativeFailure {
    int code = 0;
    QString message;
};

// Tells a failure as its caller tells it: raised as that caller's error (a busy file, a duplicate
// key, its own message). A handler that returns leaves the statement to throw an AppError with
// SQLite's words.
using NativeFailureHandler = std::function<void(const NativeFailure&)>;

// One statement prepared on a SQLite connection of sqliteHandle(), for work Qt's driver does too
// slowly or not at all. Finalised when it goes; moved, never copied. Every failure (preparing,
// binding, stepping) goes to the handler it was made with, and a failed step leaves it ready to
// run again.
class TVDATA_EXPORT NativeStatement {
public:
    // Prepares `sql` (UTF-8) on `connection`. A failure goes to `onFailure` with the statement
    // already finalised.
    NativeStatement(sqlite3* connection, QByteArrayView sql, NativeFailureHandler onFailure = {});
    // The same, but a text SQLite cannot prepare (a table it does not have, a column a table
    // lacks) gives nothing instead of a failure; what fails later goes to `onFailure`.
    static std::optional<NativeStatement> tryPrepare(sqlite3* connection, QByteArrayView sql,
                                                     NativeFailureHandler onFailure = {});
    ~NativeStatement();
    NativeStatement(NativeStatement&& other) noexcept;
    NativeStatement& operator=(NativeStatement&& other) noexcept;
    NativeStatement(const NativeStatement&) = delete;
    NativeStatement& operator=(const NativeStatement&) = delete;

    // Binds parameter `at` (from 1). SQLite keeps no copy of a text: its bytes must stay where
    // they are until the statement has run with them.
    void bindText(int at, QByteArrayView utf8);
    void bindInt64(int at, qint64 value);

    // The next row: true while there is one; false once the statement is done, and then it is
    // reset, ready to run again with the same or new bindings.
    bool next();
    // Runs it through to the end; the number of rows it inserted, changed or deleted.
    int run();
    // Back to before its first row (bindings kept).
    void reset();

    // The columns of the current row, from 0. A column's storage class (SQLITE_INTEGER, …) is
    // what was stored only before anything else read the column. A text or blob stays valid until
    // the next row or another reading of the same column as another kind.
    int columnType(int column) const;
    qint64 int64(int column) const;
    double real(int column) const;
    QByteArrayView text(int column) const;    // UTF-8
    QStringView text16(int column) const;     // UTF-16
    QByteArrayView blob(int column) const;

private:
    NativeStatement(sqlite3* connection, NativeFailureHandler onFailure);
    [[noreturn]] void fail(int code) const;

    sqlite3* connection_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    NativeFailureHandler onFailure_;
};

} // namespace tv
