#pragma once
// The SQLite connection beneath a Qt connection, for what Qt's driver does not offer (the online
// backup, a function of our own in a statement, the waiting for another connection's lock). The
// driver and this library use the one system libsqlite3; where they would not (a driver built with
// its own copy of SQLite), no handle is given and the callers keep to plain statements.

#include "TvDataExport.h"

#include <QSqlDatabase>
#include <QSqlError>

#include <functional>

struct sqlite3;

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

// Opens the Qt connection `name` to the SQLite file `path` (SQLite's read-only open when
// `readOnly`) with `wait` in charge of waiting for other connections' locks before its first
// statement touches the file. Every connection to a data file is opened here, so none of them
// waits behind newcomers. `*fair` tells whether `wait` took over; where it could not (another
// SQLite beneath the driver), SQLite's own busy timeout waits the same time. False with `error`
// set when the file cannot be opened; the connection is then removed again.
TVDATA_EXPORT bool openSqliteConnection(const QString& name, const QString& path, bool readOnly, SqliteWait& wait,
                                        QSqlError* error, bool* fair = nullptr);

} // namespace tv
