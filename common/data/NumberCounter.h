#pragma once
// Running numbers kept as counters in the per-user settings (receipt numbers, work-order numbers)
// and stored as text, the counter written in decimal and padded with zeros to a width. The unique
// key on the number keeps numbers unique across workstations; these helpers read a counter
// safely and find the numbers not yet taken, so a workstation whose counter lags behind the
// others continues at once from the first free number instead of trying one number after another.

#include "TvDataExport.h"

#include <QList>
#include <QString>

namespace tv {

class Db;

// The largest counter the helpers handle: 18 digits, so the next number never overflows.
constexpr qint64 kMaxCounter = 999999999999999999LL;

// Reads the counter setting app/section/key (defaultText when it is not set). Throws AppError
// (ErrNo::Generic) whose description names the setting when its text is not a plain number of
// 1 to 18 digits (blanks around it are allowed).
TVDATA_EXPORT qint64 readCounter(const QString& app, const QString& section, const QString& key,
                                 const QString& defaultText);

// The text of a counter: decimal, padded with zeros on the left to `width` characters; a counter
// with more digits is written in full.
TVDATA_EXPORT QString paddedNumber(qint64 number, int width);

// The smallest number >= from whose padded text is not in table.column.
TVDATA_EXPORT qint64 nextFreeNumber(Db& db, const QString& table, const QString& column, int width, qint64 from);
// The `count` smallest such numbers, ascending.
TVDATA_EXPORT QList<qint64> freeNumbers(Db& db, const QString& table, const QString& column, int width, qint64 from,
                                        int count);

// The same for numbers stored behind a fixed head (a receipt number is the day "yyyyMMdd" followed
// by the padded counter): the text looked for is prefix + paddedNumber(n, width).
TVDATA_EXPORT QList<qint64> freePrefixedNumbers(Db& db, const QString& table, const QString& column,
                                                const QString& prefix, int width, qint64 from, int count);

} // namespace tv
