#pragma once
// The administration commands both editions' main windows run the same way: the operator log
// (shown in the list viewer, or emptied: the administrator only) and the change of the logged-in
// operator's own password. The help commands are in HelpFile.h.

#include <QString>
#include <optional>

namespace tv::admin {

// The whole operator log, oldest first.
QString operatorLogSql();
// Shows the operator log in the list viewer titled "上机日志" (the administrator only, otherwise
// "您无此权限"). The log is counted and read a page at a time.
void showOperatorLog();
// Whether the operators window may open now: for the administrator alone (the menu item is
// enabled for him only, and the command holds to that too, whoever calls it) with the right
// 用户管理; the opening is logged.
bool operatorsMayOpen();
// Deletes every row of the operator log and logs "删除上机日志" (the administrator only).
void deleteOperatorLog();
// A new password as the operator typed it twice: none (empty or cancelled), two entries that
// differ (or the second cancelled), or accepted.
enum class NewPassword { Empty, Mismatch, Accepted };
NewPassword newPassword(const std::optional<QString>& first, const std::optional<QString>& again);
// Asks the new password twice (masked) and stores it for the logged-in operator by the password
// rule; two entries that differ change nothing.
void changePassword();

} // namespace tv::admin
