#pragma once
// Running numbers kept as counters in the per-user settings (receipt numbers, work-order numbers)
// and stored as text, the counter written in decimal and padded with zeros to a width. The unique
// key on the number keeps numbers unique across workstations; these helpers read a counter
// safely and find the numbers not yet taken, so a workstation whose counter lags behind the
// others continues at once from the first free number instead of trying one number after another.

#include "TvDataExport.h"

#include <QList>
#include <QString>
#include <functional>

namespace tv {

class Db;

// The largest counter the helpers handle: 18 digits, so the next number never overflows.
constexpr qint64 kMaxCounter = 999999999999999999LL;
// The largest a counter setting may hold, for the settings check and readCounter alike: it is the
// last number used, so the next one is still one the helpers handle.
constexpr qint64 kMaxCounterSetting = kMaxCounter - 1;

// Reads the counter setting app/section/key (defaultText when it is not set). Throws AppError
// (ErrNo::Generic) whose description names the setting when its text is not a plain number from 0
// to kMaxCounterSetting (leading zeros and blanks around it are allowed).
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

// The statement the look-ups above read taken numbers with: the texts of table.column of one
// length (bound first) from a lowest to a highest text (bound second and third), in byte order, at
// most a number of them (bound last). A range of the key's index on length and text in byte order
// on both databases.
TVDATA_EXPORT QString takenNumbersQuery(const Db& db, const QString& table, const QString& column);

// How many refusals running that get nowhere (a number refused as taken, yet free when it is
// looked up) a numbered insert takes before it gives up.
constexpr int kMaxStalledNumberTries = 10;

// Counts the refusals of a numbered insert. A refusal after which the first free number lies
// further on is progress, however many there are; a number refused though free (given back
// meanwhile) is tried again, but only so many times running.
class TVDATA_EXPORT NumberTries {
public:
    // `failure` is the message given up with, %1 the number refused last.
    explicit NumberTries(QString failure) : failure_(std::move(failure)) {}
    // The number `text` was refused as taken; `progress`: the next try is a number further on.
    // Throws AppError (ErrNo::Generic) with the failure message at the kMaxStalledNumberTries-th
    // refusal running without progress.
    void refused(const QString& text, bool progress);

private:
    QString failure_;
    int stalled_ = 0;
};

// A row to be stored under a running number.
struct NumberedInsert {
    std::function<QString(qint64)> text;              // the number as it is stored
    std::function<void(const QString& text)> insert;  // writes the row; AppError 3022 when taken
    std::function<qint64(qint64)> firstFree;          // the first number from n on that nobody has
    QString failure;                                  // see NumberTries
    // Asked when a refused number is free when looked up: true when the refusal is the row's own
    // (another key it repeats), whose error is then thrown as it came. Without it such a number
    // counts as given back meanwhile and is tried again.
    std::function<bool()> refusedForAnotherKey;
};

// Stores a row under the first number from `from` on that is free, inside the transaction open on
// `db`, each try in a savepoint. A number another desk takes in that very moment sends the next
// try to the first free number from it on, however far `from` lags; that number itself again
// when it was given back meanwhile. Returns the number stored; any error other than a taken
// number, or the NumberTries failure, is thrown with nothing of the tries left.
TVDATA_EXPORT qint64 insertUnderFreeNumber(Db& db, qint64 from, const NumberedInsert& row);

} // namespace tv
