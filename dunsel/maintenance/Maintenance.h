#pragma once
// The data-file tools as the program's windows start them: repair, restore and compaction from
// the login window's options, backup and compaction from the main window. Repair, restore and
// compaction from the login window first need an operator with the right "系统设置" and his
// password: before the login nobody's rights have been checked yet.

#include "AppError.h"

#include <QString>

namespace tv {
class Db;
}

namespace tv::dunsel {

struct DataFileHost;

// The right the maintenance tools need.
inline const QString kMaintenanceRight = QStringLiteral("系统设置");

enum class OperatorCheck { Allowed, UnknownOperator, WrongPassword, NoRight };
// Checks an operator on the data: his password by the password rule (an Id still in the clear
// is accepted once and then stored as a hash) and his right "系统设置". Throws AppError when
// the data cannot be read, or (ErrNo::Refused) when the name holds a text no lookup takes.
OperatorCheck checkMaintenanceOperator(Db& db, const QString& name, const QString& typed);
// The same on a connection of its own to `dataFile`, saying what failed ("没有找到操作员!",
// "密码错误!", the rights box). True when the operator may run the tools.
bool allowMaintenance(const QString& dataFile, const QString& name, const QString& typed);
// Asks an operator name and password (input prompts, the password masked) and checks them as
// allowMaintenance does. False when refused or cancelled.
bool askMaintenanceOperator(DataFileHost& host);

// The login window's options. `name` and `typed`: the operator and password of the login
// window; each is checked for the right before the tool runs. The login window stays open.
enum class LoginTool { Repair, Restore, Compact };
void runLoginTool(LoginTool tool, DataFileHost& host, const QString& name, const QString& typed);
// The same, asking the operator and password first.
void runLoginTool(LoginTool tool, DataFileHost& host);

// The tools themselves (the caller has checked the operator).
// Repair: closes the data, checks it in the repair window, offers a restore when it failed,
// reopens the data.
void runRepair(DataFileHost& host);
// Restore: the backup window in restore mode; the data is closed for the replacement and
// reopened afterwards.
void runRestore(DataFileHost& host);
// Backup: the backup window in backup mode, with the data open.
void runBackup(DataFileHost& host);
// Compaction (the main window's item "压缩数据" and the login option "压缩修复数据。").
void mnuCompar_Click(DataFileHost& host);

// A failure of the tools: a refused exclusive lock as "数据已被写保护!确认没有其它用户打开原有数据!",
// any other by its description, followed by "如有问题，请与程序开发商联系!" (critical box).
void showToolError(const AppError& e);

} // namespace tv::dunsel
