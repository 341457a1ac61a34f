#pragma once
// The start-up's guard against a workstation clock set back or far ahead, as both editions run
// it: the month recorded in the System row (YYMM) against today's month, and the warnings a
// refused start shows.

#include "TextNum.h"
#include "TvBaseExport.h"

#include <QDate>
#include <QString>

namespace tv {

enum class MonthCheck {
    Same,        // started again in the recorded month: nothing to do
    Advance,     // a later month that is allowed
    TooFarAhead, // two or more months later within the year
    NotJanuary,  // a later year, but not January
    Before       // a month before the recorded one
};

// The checks come in the order: two or more months ahead within the year, a later year but not
// January, an earlier month. January of a later year passes them whatever month was recorded.
TVBASE_EXPORT MonthCheck checkMonth(int recorded, const QDate& today);
// How many months today's month is after the recorded one (negative: before it).
TVBASE_EXPORT int monthsAfter(int recorded, const QDate& today);
// The warning shown for a refused start (empty for Same and Advance).
TVBASE_EXPORT QString monthCheckMessage(MonthCheck c);
inline const QString kMonthCheckTitle = QStringLiteral("时间错误警告");

} // namespace tv
