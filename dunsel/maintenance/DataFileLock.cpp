#include "DataFileLock.h"

#include "DataFileTools.h"
#include "Db.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

namespace tv::dunsel {

DataFileLock::DataFileLock(const QString& dataFile)
    : dataFile_(DataFileTools::canonicalPath(dataFile)), lockFile_(lockFilePath(dataFile)) {}

DataFileLock::~DataFileLock() { unlock(); }

QString DataFileLock::lockFilePath(const QString& dataFile) {
    return DataFileTools::canonicalPath(dataFile) + QStringLiteral(".lck");
}

bool DataFileLock::openFile() {
    if (fd_ >= 0)
        return true;
    const QByteArray path = QFile::encodeName(lockFile_);
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, kModeWithoutData);
    if (fd_ < 0 && (errno == EACCES || errno == EROFS))
        fd_ = ::open(path.constData(), O_RDONLY | O_CLOEXEC); // a read-only folder: flock works on it too
    if (fd_ < 0) {
        error_ = QStringLiteral("不能打开锁定文件“%1”：%2").arg(lockFile_, fileSystemCause(errno));
        return false;
    }
    matchDataFile();
    return true;
}

void DataFileLock::matchDataFile() {
    // Whoever may open the data file must be able to open its lock file too, or he cannot open the
    // data at all: the lock file takes the data file's read and write bits and group, whatever the
    // umask of the copy that made it. Only the lock file's owner can change it; for anybody else
    // it stays as its owner left it.
    struct stat data {};
    struct stat lock {};
    if (::fstat(fd_, &lock) != 0 || lock.st_uid != ::geteuid())
        return;
    const QByteArray dataPath = QFile::encodeName(dataFile_);
    const bool haveData = ::stat(dataPath.constData(), &data) == 0;
    const mode_t want = (haveData ? data.st_mode & 0666 : kModeWithoutData) | S_IRUSR | S_IWUSR;
    if ((lock.st_mode & 07777) != want)
        (void)::fchmod(fd_, want);
    if (haveData && lock.st_gid != data.st_gid)
        (void)::fchown(fd_, uid_t(-1), data.st_gid); // refused unless the owner belongs to that group
}

bool DataFileLock::tryLock(int operation) {
    for (;;) {
        if (::flock(fd_, operation | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool DataFileLock::lockShared(int waitMs) {
    if (mode_ == Mode::Shared)
        return true;
    if (!openFile())
        return false;
    QDeadlineTimer deadline(waitMs);
    while (!tryLock(LOCK_SH)) {
        if (errno != EWOULDBLOCK || deadline.hasExpired()) {
            error_ = errno == EWOULDBLOCK ? kBeingMaintained : fileSystemCause(errno);
            if (mode_ == Mode::None)
                unlock();
            return false;
        }
        QThread::msleep(50);
    }
    mode_ = Mode::Shared;
    return true;
}

bool DataFileLock::lockExclusive() {
    if (mode_ == Mode::Exclusive)
        return true;
    if (!openFile())
        return false;
    heldByOther_ = false;
    if (!tryLock(LOCK_EX)) {
        heldByOther_ = errno == EWOULDBLOCK;
        error_ = errno == EWOULDBLOCK ? QStringLiteral("数据已被写保护!确认没有其它用户打开原有数据!")
                                      : fileSystemCause(errno);
        if (mode_ == Mode::None)
            unlock();
        return false;
    }
    mode_ = Mode::Exclusive;
    return true;
}

void DataFileLock::unlock() {
    if (fd_ >= 0) {
        ::close(fd_); // closing the description releases the flock
        fd_ = -1;
    }
    mode_ = Mode::None;
}

} // namespace tv::dunsel
