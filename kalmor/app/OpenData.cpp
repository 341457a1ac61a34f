/*
 * Opens all data the program works with and leaves it in the shared connections and recordsets.
 * OpenData first drops what an earlier call left, opens the print data file, lets the user choose
 * between server and local file, connects, and then opens the tables. A failed server connection
 * is offered once for retry or for switching to the local file. Local file failures are thrown as
 * DataFileError with the path in the text, so the caller can tell them from server failures.
 */
#include "OpenData.h"

#include "AppError.h"
#include "Dialogs.h"
#include "Modal.h"
#include "Routines.h"
#include "Settings.h"
#include "ServerShared.h"
#include "Shared.h"
#include "fLinkData.h"
#include "fMain.h"
#include "fSplash.h"

#include <QDir>

namespace tv::kalmor {

namespace {

// Returned by reference, so setServerDatabaseName can assign through it. The value is created at
// first use and applies to later connections, not to one already open.
QString& databaseName() {
    static QString n = QStringLiteral("tv");
    return n;
}

QString inFolder(const QString& name) {
    // The slash is added only when the folder does not already end in one, so a drive root does
    // not get two.
    QString f = QDir::fromNativeSeparators(programFolder());
    if (!f.endsWith(u'/'))
        f += u'/';
    return f + name;
}

// Sets sConnString to match the connection: the server's name, or the path of the local file. For
// a local file serverName is ignored, and openLocalRecordsets later uses the path in its errors.
void connect(bool server, const QString& serverName) {
    if (server) {
        Shared::cnn = Db::openServer(serverName, databaseName());
        ServerShared::sConnString = serverName;
    } else {
        ServerShared::sConnString = localDataPath();
        Shared::cnn = Db::openLocal(ServerShared::sConnString);
    }
}

// Needs Shared::cnn to be connected already. An exception part way leaves some recordsets open, so
// callers run closeShared afterwards.
void openRecordsets() {
    Db& db = *Shared::cnn;
    auto table = [&](const QString& t) { return std::make_unique<RecordSet>(RecordSet::openTable(db, t)); };
    Shared::rsSysUser = table(QStringLiteral("SysUser"));
    ServerShared::rsUserType = table(QStringLiteral("用户类型"));
    // The log is only appended to; its rows are not fetched.
    Shared::rsLog = std::make_unique<RecordSet>(
        db, QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(qid(QStringLiteral("上机日志"))),
        QVariantList{}, QStringLiteral("上机日志"));
    Shared::rsSystem = table(QStringLiteral("System"));
    // The register and the work orders grow with the town: read by pages, not held whole.
    auto paged = [&](const QString& t) { return std::make_unique<RecordSet>(RecordSet::openPaged(db, t)); };
    ServerShared::rsUsers = paged(QStringLiteral("用户资料"));
    ServerShared::rsProjects = paged(QStringLiteral("工程申请"));
    ServerShared::rsAreas = table(QStringLiteral("区域"));
}

void closeShared() {
    Shared::closeData();
    ServerShared::bLocalDb = false;
}

// The failure of a local file, with the file's name in it.
DataFileError fileError(const QString& path, const std::exception& e, bool printFile) {
    // An AppError carries its own description. Other exceptions have just what(), which is read as
    // UTF-8.
    const auto* app = dynamic_cast<const AppError*>(&e);
    const QString text = app ? app->description() : QString::fromUtf8(e.what());
    // A text that already names the file is kept as it is, so the path does not appear twice.
    if (text.contains(path))
        return DataFileError(text, printFile);
    return DataFileError(QStringLiteral("不能使用数据文件“%1”：%2").arg(path, text), printFile);
}

// Turns each standard exception into a DataFileError, which lets OpenData treat local and server
// failures differently.
void openLocalRecordsets() {
    try {
        openRecordsets();
    } catch (const std::exception& e) {
        throw fileError(ServerShared::sConnString, e, false);
    }
}

} // namespace

QString localDataPath() {
    return inFolder(QStringLiteral("Tv.mdb"));
}
QString printDataPath() {
    return inFolder(QStringLiteral("print.dat"));
}
QString serverDatabaseName() {
    return databaseName();
}
void setServerDatabaseName(const QString& name) {
    databaseName() = name;
}

// Returns true once everything is open. False means the user gave up or the error has already been
// shown; other failures are thrown for the caller to report.
bool OpenData() {
    // A second call (another server name, or the login window's double-click) starts afresh.
    closeShared();

    try {
        // The print data is a local file even when the server is used, so it is opened before the
        // choice. The true flag marks its errors as belonging to the print file.
        ServerShared::printDb = Db::openLocal(printDataPath());
        Shared::rsPrintSetup =
            std::make_unique<RecordSet>(RecordSet::openTable(*ServerShared::printDb, QStringLiteral("PrintSetup")));
    } catch (const std::exception& e) {
        setStatus(QStringLiteral("打开数据时出错！"));
        closeShared();
        throw fileError(printDataPath(), e, true);
    }

    fSplash::closeSplash();
    {
        // The window ends with this block. Its outcome is read afterwards from the static bLinkSql
        // and from the main window's bUnload.
        fLinkData choice(fMain::instance());
        execModal(choice);
    }
    // Cancel in the data choice ends the program: nothing more is opened or asked.
    if (fMain::instance() && fMain::instance()->bUnload)
        return false;

    const QString server = Settings::get(kProgramApp, QStringLiteral("system"), QStringLiteral("Server"));
    bool useServer = fLinkData::bLinkSql;
    if (useServer) {
        setStatus(QStringLiteral("正在连接SqlServer数据,请稍候...."));
        ServerShared::bLocalDb = false;
    } else {
        setStatus(QStringLiteral("正在连接本地数据,请稍候...."));
        ServerShared::bLocalDb = true;
    }

    try {
        connect(useServer, server);
    } catch (const std::exception& e) {
        Shared::cnn.reset();
        // The local file was chosen: the question about the server would not help.
        if (!useServer) {
            setStatus(QStringLiteral("打开数据时出错！"));
            closeShared();
            throw fileError(localDataPath(), e, false);
        }
        fSplash::closeSplash();
        // The server's own reason (unreachable, login refused, no database) beside the question,
        // so the clerk knows whether retrying can help.
        const auto* failure = dynamic_cast<const AppError*>(&e);
        const QString reason = failure ? failure->description() : QString::fromUtf8(e.what());
        const Answer a = msgBox(QStringLiteral("打开SqlServer数据库时发生错误，请按配置方法创建数据库，或按忽"
                                               "略连接本地数据库'Tv.mdb(必须将Tv.mdb放在安装目录下)") +
                                    (reason.isEmpty() ? QString() : QStringLiteral("\n\n") + reason),
                                Buttons::AbortRetryIgnore, Icon::Exclamation);
        // Both answers only set the flags; the attempt itself follows below. Abort falls to the
        // last branch and ends the call.
        if (a == Answer::Retry) {
            setStatus(QStringLiteral("正在连接Sqlserver数据,请稍候...."));
            useServer = true;
            ServerShared::bLocalDb = false;
        } else if (a == Answer::Ignore) {
            useServer = false;
            ServerShared::bLocalDb = true;
        } else {
            return false;
        }
        // The one further attempt: failures go to the caller.
        try {
            // Retry uses the same server name as before. Failures to connect and to open the
            // tables are handled alike here, with no second question.
            if (useServer) {
                connect(true, server);
                openRecordsets();
            } else {
                try {
                    connect(false, server);
                } catch (const std::exception& e) {
                    throw fileError(localDataPath(), e, false);
                }
                openLocalRecordsets();
            }
        } catch (...) {
            // Drops whatever the attempt had opened before passing the error on, so that no
            // half-open state remains.
            closeShared();
            throw;
        }
        // This path has opened its recordsets already and returns here, since the code below would
        // open them again.
        setStatus(QStringLiteral("就绪"));
        return true;
    }

    try {
        if (useServer) {
            openRecordsets();
        } else {
            try {
                openLocalRecordsets();
            } catch (const DataFileError&) {
                setStatus(QStringLiteral("打开数据时出错！"));
                closeShared();
                throw;
            }
        }
    } catch (const DataFileError&) {
        // Rethrown unchanged so that the general handler below does not show it too. The status
        // and the closing were dealt with in the inner handler.
        throw;
    } catch (const std::exception& e) {
        setStatus(QStringLiteral("打开数据时出错！"));
        fSplash::closeSplash();
        // What arrives here is a server failure while opening the tables. It is shown on the spot,
        // and false tells the caller not to go on.
        ShowError(e);
        closeShared();
        return false;
    }
    setStatus(QStringLiteral("就绪"));
    return true;
}

} // namespace tv::kalmor
