#pragma once
// Who has the desktop data file open. Every running copy of the program takes a shared lock on a
// small file beside the data file (TV.Dat.lck) before it opens the file, and holds it for as long
// as its data is open; a copy that is about to overwrite the data file (a restore, a compaction
// from its copy to its replacement, a backup onto a file in use) first closes its own data, then
// asks for the exclusive lock without waiting, and is refused while any other copy still holds
// its shared one. A copy starting meanwhile waits a moment, then is told the file is being
// maintained: so no copy ever opens a file that is about to be renamed away.
//
// The lock is an flock() on the sidecar file, held by one open file description: two
// DataFileLock objects in one process conflict like two processes do. On a network share the
// kernel hands flock() to the server's byte-range locks (NFS, SMB), so copies on other machines
// see it too. The sidecar file is made on first use and never deleted: deleting a lock file while
// another copy waits on it would split the lock in two. It has the data file's read and write bits
// and group (owner and group may read and write it when there is no data file yet), whatever the
// umask: everybody who may open the data file may open its lock file.

#include <QString>

namespace tv::dunsel {

// What a copy that cannot have its shared lock is told.
inline const QString kBeingMaintained =
    QStringLiteral("数据正由其它用户维护(恢复、压缩或替换)，请稍后再试!");

class DataFileLock {
public:
    enum class Mode { None, Shared, Exclusive };

    explicit DataFileLock(const QString& dataFile);
    ~DataFileLock();
    DataFileLock(const DataFileLock&) = delete;
    DataFileLock& operator=(const DataFileLock&) = delete;

    // The sidecar file of a data file: the data file's canonical path followed by ".lck".
    static QString lockFilePath(const QString& dataFile);

    // Shared lock, taken before the data is opened and held while it is open. A copy busy
    // replacing the file holds the exclusive lock; this waits for it up to `waitMs`. False
    // (errorString: kBeingMaintained while another copy holds the exclusive lock) when the lock
    // cannot be had or the sidecar file cannot be opened.
    bool lockShared(int waitMs = 10000);
    // Exclusive lock, without waiting: false at once while any other holder has the file.
    bool lockExclusive();
    // Gives the lock up (closes the sidecar file). Nothing when not locked.
    void unlock();

    Mode mode() const { return mode_; }
    bool isLocked() const { return mode_ != Mode::None; }
    QString lockFile() const { return lockFile_; }
    QString errorString() const { return error_; }
    // The last refusal came from another holder of the lock (not from a failure to open it).
    bool heldByOther() const { return heldByOther_; }

    // The lock file's mode while its data file does not exist (a target about to be written).
    static constexpr unsigned kModeWithoutData = 0660;

private:
    bool openFile();
    void matchDataFile();
    bool tryLock(int operation);
    QString dataFile_;
    QString lockFile_;
    int fd_ = -1;
    Mode mode_ = Mode::None;
    QString error_;
    bool heldByOther_ = false;
};

} // namespace tv::dunsel
