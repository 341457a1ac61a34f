#pragma once
// The next cable number to offer for a new account: one above the largest number part of the
// 有线编号 in use (the text after its first character), and never below the running value the
// account window keeps raising after each new account.

#include <QString>

namespace tv {
class Db;
}

namespace tv::dunsel {

// The number part of a cable number: the digits at the start of the text after its first
// character ("A0107" -> 107, "A12b" -> 12, "AX1" -> 0). Throws AppError (6) past the 64-bit range.
qint64 banHaoNumber(const QString& cableNumber);

// Raises `sngNextBanHao` to the largest number part in 用户资料 when that is larger, then adds 1.
// True when it returns; a failure to read the table is thrown (AppError) to the caller.
bool FindNextBanHao(Db& db, qint64& sngNextBanHao);

} // namespace tv::dunsel
