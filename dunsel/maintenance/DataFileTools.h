#pragma once
// The desktop data file's maintenance without windows: the integrity check, a consistent backup
// of a file in use, the check of a file offered for a restore, the atomic replacement of the live
// file and the compaction.
//
// Every copy is made by SQLite itself over a connection of its own (the backup by SQLite's online
// backup of the file's pages, the compaction by VACUUM INTO, which rebuilds the file), so it is a
// consistent picture of the file even while other copies of the program write to it; a raw file
// copy of a file being written can catch half a transaction. A file is never written in place:
// the new content goes to a temporary file beside the target, is flushed to the disk and renamed
// over the target, so a crash leaves either the old or the new file, never a mix.

#include "AppError.h"

#include <QString>
#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>

namespace tv::dunsel {

class DataFileLock;

namespace ErrNo {
// Another copy of the program has the data file open (the exclusive lock was refused); the
// windows show it as "数据已被写保护!确认没有其它用户打开原有数据!".
constexpr int FileLocked = 70;
// The file offered for a restore is not a usable data file (description says why).
constexpr int NotADataFile = 3049;
} // namespace ErrNo

// What the integrity check found.
struct CheckResult {
    bool opened = false;  // the file could be opened and read as a database at all
    bool ok = false;      // opened, and both checks answered "ok" / nothing
    QStringList lines;    // the checks' own result lines (or the open error)
    QStringList missingTables; // system tables the file lacks (the candidate check only)
    // The first `count` lines, one per line, for a message box.
    QString firstLines(int count = 8) const;
};

class DataFileTools {
public:
    // Called while the check walks the tables: the object being read, tables done, tables in all.
    using Progress = std::function<void(const QString& object, int done, int total)>;

    // PRAGMA integrity_check (table by table, reported to `progress`, then the whole file) and
    // PRAGMA foreign_key_check. A missing file, a file that is not a database or one that cannot
    // be read is not ok, with the reason in `lines`.
    static CheckResult check(const QString& file, const Progress& progress = {});

    // The tables every desktop data file has, and each table's columns (the desktop schema
    // script, as SQLite builds it), in the script's order.
    static QStringList requiredTables();
    static const QList<QPair<QString, QStringList>>& requiredColumns();

    // A file offered for a restore: it opens as SQLite (read only: the backup is not touched),
    // passes the integrity check, has every table of the schema with every one of its columns,
    // and holds the one FileKey row with a password hash the check on opening can match. What
    // fails is named in `lines`.
    static CheckResult checkCandidate(const QString& file);

    // A consistent copy of `source` (which may be open and written by other copies) written as
    // `target`, which is replaced atomically when it exists. An existing target is a data file
    // another copy of the program may have open: its lock is taken without waiting first and held
    // until it is replaced (FileLocked, the target untouched, while another copy holds it).
    // Throws AppError.
    static void backup(const QString& source, const QString& target);
    // Compaction: the same consistent, rebuilt copy (VACUUM INTO drops the free pages).
    static void compact(const QString& source, const QString& target);

    // Replaces the live data file by a copy of `source`, atomically (temporary file beside the
    // live file, flushed, renamed over it; a stale rollback journal of the old file is removed
    // first, so SQLite cannot play it back into the new content). The new file keeps the live
    // file's permissions. The caller holds the exclusive lock. Throws AppError.
    static void replaceLive(const QString& live, const QString& source);

    // The whole restore: checks the candidate (NotADataFile with the reason), takes the
    // exclusive lock without waiting (FileLocked while another copy has the data open), replaces
    // the live file and gives the lock up. The caller has closed its own data first. On any
    // refusal the live file is left as it was.
    static void restore(const QString& live, const QString& candidate);
    // Replacement of the live file by a copy: the exclusive lock, then replaceLive.
    static void replaceLocked(const QString& live, const QString& source);
    // Takes `lock` exclusively without waiting; FileLocked while another copy holds it, the
    // lock's own description for any other failure. Throws AppError.
    static void lockExclusive(DataFileLock& lock);

    // Paths compared as the files they name: canonical paths, and for a file that does not
    // exist (yet) its absolute, cleaned path.
    static QString canonicalPath(const QString& path);
    static bool samePath(const QString& a, const QString& b);
};

} // namespace tv::dunsel
