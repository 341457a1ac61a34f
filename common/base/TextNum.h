#pragma once
// How typed texts become numbers and dates, and how numbers and dates become texts, the way the
// clerks' boxes have always read and shown them.

#include "TvBaseExport.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace tv {

// The leading numeric part of a text, as text: blanks skipped, optional sign, digits, one ".",
// and an exponent when digits follow it. "。" counts as ".". "12.5元" -> "12.5", "abc" -> "".
TVBASE_EXPORT QString leadingNumber(const QString& text);
// The value of the leading numeric part; "" and "abc" give 0.
TVBASE_EXPORT double val(const QString& text);
// Whole-number reading of the leading part (truncated toward zero, clamped to the int range).
TVBASE_EXPORT int valInt(const QString& text);

// General number form: up to 15 significant digits, no trailing zeros, no exponent for
// ordinary magnitudes ("12.5", "3", "-0.25").
TVBASE_EXPORT QString formatGeneral(double value);

// A date from parts that overflow as clerks' formulas expect: month 14 is February of the next
// year, month 0 is December of the year before, day 0 is the last day of the month before,
// day 32 of January is 1 February.
TVBASE_EXPORT QDate dateSerial(int year, int month, int day);
// Adds whole months, keeping the day where the target month allows it, else its last day.
TVBASE_EXPORT QDate addMonths(const QDate& d, int months);
// The month as the System row keeps it: two-digit year times 100 plus the month (311 for
// November 2003, 1101 for January 2011).
TVBASE_EXPORT int monthNumber(const QDate& d);
// Whole months between the months of two dates, both counted: (y2-y1)*12 + m2-m1 + 1.
TVBASE_EXPORT int monthsInclusive(const QDate& from, const QDate& to);

// Texts stored in SQLite: "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" (blank, never "T").
TVBASE_EXPORT QString isoDate(const QDate& d);
TVBASE_EXPORT QString isoDateTime(const QDateTime& dt);
// The system's short date and time forms: "2004-1-5", and "2004-1-5 9:05:00" when the time is
// not midnight.
TVBASE_EXPORT QString shortDate(const QDate& d);
TVBASE_EXPORT QString shortDateTime(const QDateTime& dt);
// A date typed by the clerk: "2003-12-31", "2003/12/31", "2003.12.31", "2003年12月31日" or
// "20031231"; an invalid date for anything else.
TVBASE_EXPORT QDate typedDate(const QString& text);
// Reads a stored date or date-time (ISO text with blank or "T", or a QDate/QDateTime value).
TVBASE_EXPORT QDate dateFromSql(const QVariant& v);
TVBASE_EXPORT QDateTime dateTimeFromSql(const QVariant& v);

} // namespace tv
