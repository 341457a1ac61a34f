/*
 * Narrows the shared month check by two rules, the year-end gap and the recorded day, and supplies
 * the matching warning texts.
 */
#include "ClockCheck.h"

namespace tv::dunsel {

// The month is judged before the day. With 2511 recorded, January 2026 is two months on and
// refused; with 2512 it is a new month.
ClockCheck checkClock(int month, const QDate& recordedDay, const QDate& today) {
    switch (checkMonth(month, today)) {
    case MonthCheck::TooFarAhead:
        return ClockCheck::TooFarAhead;
    case MonthCheck::NotJanuary:
        return ClockCheck::NotJanuary;
    case MonthCheck::Before:
        return ClockCheck::Before;
    case MonthCheck::Advance:
        // January of a later year passes the month checks whatever month was recorded.
        if (monthsAfter(month, today) > 1)
            return ClockCheck::TooFarAhead;
        break;
    case MonthCheck::Same:
        break;
    }
    // An invalid day means none recorded and is skipped; a day equal to today passes.
    if (recordedDay.isValid() && recordedDay > today)
        return ClockCheck::Before;
    return monthNumber(today) == month ? ClockCheck::SameMonth : ClockCheck::NewMonth;
}

QString clockCheckMessage(ClockCheck c) {
    switch (c) {
    case ClockCheck::TooFarAhead:
        return monthCheckMessage(MonthCheck::TooFarAhead);
    case ClockCheck::NotJanuary:
        return monthCheckMessage(MonthCheck::NotJanuary);
    case ClockCheck::Before:
        return monthCheckMessage(MonthCheck::Before);
    case ClockCheck::SameMonth:
    case ClockCheck::NewMonth:
        break;
    }
    return QString();
}

bool lateFeeDayDue(const QDate& recordedDay, const QDate& today) {
    return !recordedDay.isValid() || recordedDay < today;
}

} // namespace tv::dunsel
