#include "Maintenance.h"

#include "DataFileHost.h"
#include "DataFileLock.h"
#include "DataFileTools.h"
#include "Db.h"
#include "Dialogs.h"
#include "Password.h"
#include "Routines.h"
#include "TextBox.h"
#include "WaitCursor.h"
#include "sBeiFen.h"
#include "sRepair.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include <optional>

namespace tv::dunsel {

namespace {
// The operator's name as the refusal of a name no lookup takes calls it.
const QString kOperatorBox = QStringLiteral("操作员");
} // namespace

DataFileHost::~DataFileHost() = default;

void showToolError(const AppError& e) {
    const QString text = e.number() == ErrNo::FileLocked ? QStringLiteral("数据已被写保护!确认没有其它用户打开原有数据!")
                                                         : e.description();
    msgBox(text + kCallDeveloper, Buttons::OK, Icon::Critical);
}

OperatorCheck checkMaintenanceOperator(Db& db, const QString& name, const QString& typed) {
    // The name typed at the prompt is refused as a search's criterion is, before the statement.
    requireText(kOperatorBox, name, TextUse::Condition);
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM \"SysUser\" WHERE \"Name\" = ?").arg(qid(kMaintenanceRight)),
                          {name});
    if (!q.next())
        return OperatorCheck::UnknownOperator;
    const bool hasRight = Db::readBool(q.value(0));
    q.finish();
    if (typed.isEmpty() || !password::checkOperator(db, name, typed))
        return OperatorCheck::WrongPassword;
    password::upgradePlain(db, name, typed);
    return hasRight ? OperatorCheck::Allowed : OperatorCheck::NoRight;
}

bool allowMaintenance(const QString& dataFile, const QString& name, const QString& typed) {
    OperatorCheck result;
    try {
        // A connection of its own, which may store an upgraded password: under the lock as well.
        DataFileLock lock(dataFile);
        if (!lock.lockShared())
            throw AppError(tv::ErrNo::Generic, lock.errorString());
        std::unique_ptr<Db> db = Db::openLocal(dataFile);
        result = checkMaintenanceOperator(*db, name, typed);
    } catch (const AppError& e) {
        ShowError(e);
        return false;
    }
    switch (result) {
    case OperatorCheck::Allowed:
        return true;
    case OperatorCheck::UnknownOperator:
        beep();
        msgBox(QStringLiteral("没有找到操作员!"), Buttons::OK, Icon::Critical);
        break;
    case OperatorCheck::WrongPassword:
        beep();
        msgBox(QStringLiteral("密码错误!"), Buttons::OK, Icon::Critical);
        break;
    case OperatorCheck::NoRight:
        beep();
        msgBox(QStringLiteral("对不起，您无'") + kMaintenanceRight + QStringLiteral("'权限!请通过管理员为您设置该权限!"),
               Buttons::OK, Icon::Critical);
        break;
    }
    return false;
}

bool askMaintenanceOperator(DataFileHost& host) {
    const std::optional<QString> name =
        inputBox(QStringLiteral("请输入有“系统设置”权限的操作员:"), QString(), host.operatorName());
    if (!name || name->trimmed().isEmpty() || !answerTaken(kOperatorBox, name->trimmed()))
        return false;
    const std::optional<QString> typed = secretBox(QStringLiteral("请输入操作员“%1”的密码:").arg(name->trimmed()));
    if (!typed)
        return false;
    return allowMaintenance(host.dataFile(), name->trimmed(), *typed);
}

namespace {

void runTool(LoginTool tool, DataFileHost& host) {
    switch (tool) {
    case LoginTool::Repair:
        runRepair(host);
        break;
    case LoginTool::Restore:
        runRestore(host);
        break;
    case LoginTool::Compact:
        mnuCompar_Click(host);
        break;
    }
}

} // namespace

void runLoginTool(LoginTool tool, DataFileHost& host, const QString& name, const QString& typed) {
    if (allowMaintenance(host.dataFile(), name, typed))
        runTool(tool, host);
}

void runLoginTool(LoginTool tool, DataFileHost& host) {
    if (askMaintenanceOperator(host))
        runTool(tool, host);
}

void runRepair(DataFileHost& host) {
    host.closeData();
    bool restore = false;
    {
        // The check reads the file like any copy that opens it: under the shared lock, so that no
        // restore elsewhere renames the file away while it is read. Given up before a restore.
        DataFileLock lock(host.dataFile());
        if (!lock.lockShared()) {
            showToolError(AppError(tv::ErrNo::Generic, lock.errorString()));
            host.reopenData();
            return;
        }
        sRepair w(host.dataFile(), host.owner());
        w.exec();
        restore = w.restoreWanted();
    }
    if (restore) {
        sBeiFen w(host, false, host.owner());
        w.exec();
    }
    host.reopenData();
}

void runRestore(DataFileHost& host) {
    host.closeData();
    {
        sBeiFen w(host, false, host.owner());
        w.exec();
    }
    host.reopenData();
}

void runBackup(DataFileHost& host) {
    sBeiFen w(host, true, host.owner());
    w.exec();
}

void mnuCompar_Click(DataFileHost& host) {
    if (msgBox(QStringLiteral("经压缩优化的数据可以使数据得以修复并使文件减小。是否继续?"), Buttons::YesNo,
               Icon::Question) != Answer::Yes)
        return;
    if (host.openForms() != 0) {
        msgBox(QStringLiteral("必须关闭所有窗口"), Buttons::OK, Icon::Exclamation);
        return;
    }
    const QString dataFile = host.dataFile();
    // A target that exists is asked about below, once, with the name the copy really takes: the
    // dialog does not ask first.
    QString target = Dialogs::instance().saveFileNoReplaceQuestion(
        QStringLiteral("压缩数据"), QFileInfo(dataFile).absolutePath(), QStringLiteral("Brevan收费系统数据文件 (TV.Dat)"));
    if (target.isEmpty())
        return; // the clerk cancelled the dialog
    if (!target.endsWith(QStringLiteral(".dat")))
        target += QStringLiteral(".dat");
    if (DataFileTools::samePath(target, dataFile)) {
        msgBox(QStringLiteral("不能替换现有数据!由于数据已在使用中，您可以退出系统后再替换现有数据!压缩数据失败!"),
               Buttons::OK, Icon::Critical);
        return;
    }
    if (QFileInfo::exists(target) &&
        msgBox(QStringLiteral("目标文件 ' ") + target + QStringLiteral(" ' 已存在!覆盖吗?"), Buttons::YesNo,
               Icon::Question, QString(), 2) != Answer::Yes)
        return;

    host.closeData();
    // From the copy to its replacement, the question included, no other copy may open the file:
    // a row written there after the copy was taken would be lost with the replaced file. While
    // another copy still has the file open the compacted copy is made all the same, but it may
    // not replace the live file.
    DataFileLock maintenance(dataFile);
    std::optional<AppError> refused;
    try {
        DataFileTools::lockExclusive(maintenance);
    } catch (const AppError& e) {
        refused = e;
    }
    bool compacted = false;
    WaitCursor wait;
    try {
        DataFileTools::compact(dataFile, target);
        compacted = true;
    } catch (const AppError& e) {
        wait.restore();
        maintenance.unlock(); // nothing replaces the file now: no copy waits for the clerk to read why
        if (e.number() == ErrNo::FileLocked)
            showToolError(e); // the target is a data file another copy has open
        else
            ShowError(e);
    }
    wait.restore();
    if (compacted &&
        msgBox(QStringLiteral("修复压缩后的数据已保存于 '") + target +
                   QStringLiteral("',该数据大小已减小并已得到优化，要替换现在数据吗?"),
               Buttons::YesNo, Icon::Information) == Answer::Yes) {
        std::optional<AppError> failed = refused;
        if (!failed) {
            try {
                WaitCursor replacing;
                DataFileTools::replaceLive(dataFile, target);
            } catch (const AppError& e) {
                failed = e;
            }
        }
        // Replaced or not, the file is what it stays: other copies may open it while the clerk
        // reads the outcome.
        maintenance.unlock();
        if (failed) {
            showToolError(*failed);
            compacted = false;
        } else {
            msgBox(QStringLiteral("成功替换现有数据"), Buttons::OK, Icon::Information);
        }
    }
    maintenance.unlock(); // before this copy takes its own shared lock again
    if (host.reopenData())
        host.writeLog(QStringLiteral("压缩数据"), compacted);
}

} // namespace tv::dunsel
