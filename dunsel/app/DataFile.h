#pragma once
// Opening the desktop data file TV.Dat: the shared connection and the recordsets every window
// uses, after the data-file password has been given.

#include <QString>

namespace tv::dunsel {

// Opens DesktopShared::sDataFile as the shared connection with the operators, the charge levels,
// the operator log, the page setups and the System row. Whatever was open before is closed
// first. All or nothing: on any failure nothing is left open.
// - The file missing, not a database, not a desktop data file, or its password not given: throws
//   AppError with a description naming the file (nothing has been shown).
// - A table that cannot be opened: shown through the error box; returns false.
// The password is asked through the dialog seam until it matches or the clerk cancels; the one
// accepted is kept for this run only, so reopening after a repair, restore or compaction asks
// again only when the file's password is no longer that one.
bool OpenData();

// Forgets the data-file password accepted in this run (tests).
void forgetDataPassword();

// True when the first character is one of the 26 Latin letters in either case (a Chinese character,
// "ı" or "ſ" is not).
bool IsLetter(const QString& s);

inline const QString kDataPasswordPrompt = QStringLiteral("请输入数据文件的密码:");
inline const QString kDataPasswordTitle = QStringLiteral("数据文件密码");
inline const QString kDataPasswordWrong = QStringLiteral("数据文件的密码错误!");

} // namespace tv::dunsel
