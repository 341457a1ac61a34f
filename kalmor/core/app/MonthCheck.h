#pragma once
// The start-up's guard against a workstation clock set back or far ahead: the month recorded in
// the System row against today's month.

#include "TextNum.h"

#include <QDate>
#include <QString>

namespace tv {

enum class MonthCheck {
    Same,        // started again in the recorded month: nothing to do
    Advance,     // a later month that is allowed: record it
    TooFarAhead, // two or more months later within the year
    NotJanuary,  // a later year, but not January
    Before       // a month before the recorded one
};

MonthCheck checkMonth(int recorded, const QDate& today);
// The warning shown for a refused start (empty for Same and Advance).
QString monthCheckMessage(MonthCheck c);
inline const QString kMonthCheckTitle = QStringLiteral("时间错误警告");

} // namespace tv
