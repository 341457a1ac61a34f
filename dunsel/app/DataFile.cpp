#include "DataFile.h"

#include "AppError.h"
#include "Db.h"
#include "DesktopShared.h"
#include "Dialogs.h"
#include "Password.h"
#include "RecordSet.h"
#include "Routines.h"
#include "Shared.h"

#include <QDir>

namespace tv::dunsel {

namespace {

QString& acceptedPassword() {
    static QString p;
    return p;
}

AppError fileError(const QString& path, const QString& cause) {
    return AppError(ErrNo::Generic,
                    QStringLiteral("不能使用数据文件“%1”：%2").arg(QDir::toNativeSeparators(path), cause));
}

// Asks the data file's password until it matches; throws when the clerk cancels.
void checkDataPassword(Db& db, const QString& path) {
    if (!db.tableExists(QStringLiteral("FileKey")))
        throw fileError(path, QStringLiteral("它不是本系统的数据文件。"));
    if (!acceptedPassword().isEmpty() && password::dataFileMatches(db, acceptedPassword()))
        return;
    for (;;) {
        const std::optional<QString> typed = secretBox(kDataPasswordPrompt, kDataPasswordTitle);
        if (!typed)
            throw fileError(path, QStringLiteral("没有输入数据文件的密码。"));
        if (password::dataFileMatches(db, *typed)) {
            acceptedPassword() = *typed;
            return;
        }
        beep();
        msgBox(kDataPasswordWrong, Buttons::OK, Icon::Critical);
    }
}

} // namespace

void forgetDataPassword() {
    acceptedPassword().clear();
}

bool OpenData() {
    // A second call (a new file chosen, a reopen after maintenance) starts afresh.
    Shared::closeData();
    const QString path = DesktopShared::sDataFile;
    if (path.isEmpty())
        throw fileError(path, QStringLiteral("没有指定数据文件。"));

    // The lock first, before the file is opened and its password asked, and held for as long as
    // the data is open: a restore or compaction in another copy is refused while this one holds
    // it, and one already under way finishes before this opens the file. Opened earlier, this
    // copy could go on working on a file renamed away beneath it.
    auto lock = std::make_unique<DataFileLock>(path);
    if (!lock->lockShared())
        throw fileError(path, lock->errorString());
    // The file and its password: failures reach the caller, which names them in its question.
    std::unique_ptr<Db> db = Db::openLocal(path);
    checkDataPassword(*db, path);

    std::unique_ptr<RecordSet> sysUser, levels, log, printSetup, system;
    try {
        auto table = [&](const QString& t) { return std::make_unique<RecordSet>(RecordSet::openTable(*db, t)); };
        sysUser = table(QStringLiteral("SysUser"));
        levels = table(QStringLiteral("收费级别"));
        // The log is only appended to; its rows are not fetched.
        log = std::make_unique<RecordSet>(
            *db, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(qid(QStringLiteral("上机日志"))),
            QVariantList{}, QStringLiteral("上机日志"));
        printSetup = table(QStringLiteral("PrintSetup"));
        system = table(QStringLiteral("System"));
    } catch (const std::exception& e) {
        // The recordsets go before the connection they stand on.
        sysUser.reset();
        levels.reset();
        log.reset();
        printSetup.reset();
        system.reset();
        db.reset();
        ShowError(e);
        return false;
    }
    Shared::cnn = std::move(db);
    DesktopShared::dataLock = std::move(lock);
    Shared::rsSysUser = std::move(sysUser);
    DesktopShared::rsLevels = std::move(levels);
    Shared::rsLog = std::move(log);
    Shared::rsPrintSetup = std::move(printSetup);
    Shared::rsSystem = std::move(system);
    return true;
}

bool IsLetter(const QString& s) {
    if (s.isEmpty())
        return false;
    // The character itself, not its upper case: "ı" and "ſ" upper-case to I and S.
    const char16_t c = s.at(0).unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

} // namespace tv::dunsel
