#pragma once
// The start-up's guard against a workstation clock set back or far ahead: today against the
// month and the day the billing runs recorded in the System row.

#include "MonthCheck.h"
#include "TextNum.h"

#include <QDate>
#include <QString>
#include <QVariant>

namespace tv::dunsel {

enum class ClockCheck {
    SameMonth,   // the recorded month: no monthly deduction is due
    NewMonth,    // the month after the recorded one: the deduction may run
    TooFarAhead, // two or more months later (within the year, or across the year end)
    NotJanuary,  // a later year, but not January
    Before       // a month before the recorded one, or a day before the recorded day
};

// Today against System.Month (YYMM) and System.Date (Null when no run recorded a day yet): the
// month checks the server's start-up runs too, then the desktop's own. A new month reached
// across the year end after more than one month counts as too far ahead as well: one deduction
// would bill the months as one. A recorded day after today means the clock was set back.
ClockCheck checkClock(int month, const QDate& recordedDay, const QDate& today);

// The warning of a refused start (empty for SameMonth and NewMonth), under kMonthCheckTitle.
QString clockCheckMessage(ClockCheck c);

// Whether the daily late-fee question is due: only for a recorded day before today (or none).
bool lateFeeDayDue(const QDate& recordedDay, const QDate& today);

} // namespace tv::dunsel
