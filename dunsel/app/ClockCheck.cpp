#include "ClockCheck.h"

namespace tv::dunsel {

ClockCheck checkClock(int month, const QDate& recordedDay, const QDate& today) {
    const int cur = monthNumber(today);
    const int m = today.month();
    const int y = today.year() % 100;
    const int sm = month % 100;
    const int sy = month / 100;
    if (cur != month) {
        if (m - sm > 1)
            return ClockCheck::TooFarAhead;
        if (y != sy && m != 1)
            return ClockCheck::NotJanuary;
        if (cur < month)
            return ClockCheck::Before;
        // January of a later year passes the checks above whatever month was recorded.
        if ((y * 12 + m) - (sy * 12 + sm) > 1)
            return ClockCheck::TooFarAhead;
    }
    if (recordedDay.isValid() && recordedDay > today)
        return ClockCheck::Before;
    return cur == month ? ClockCheck::SameMonth : ClockCheck::NewMonth;
}

QString clockCheckMessage(ClockCheck c) {
    switch (c) {
    case ClockCheck::TooFarAhead:
        return QStringLiteral(
            "警告: 由于人为更改了系统时间 ,系统月份值大于系统记录的最后月份差2个月，请确认系统月份是否有误?"
            "否则请通过系统管理员修改数据库system中的Month值!");
    case ClockCheck::NotJanuary:
        return QStringLiteral("警告: 由于人为更改了系统时间 ,系统的月份值应该是1月份，请确认系统月份是否有误?"
                              "否则请通过系统管理员修改数据库system中的Month值!");
    case ClockCheck::Before:
        return QStringLiteral(
            "警告: 由于人为更改了系统时间 ,系统日期值小于系统记录的最后日期数，请确认是否有误?"
            "通过系统管理员修改数据库system中的Month值要小于等于当前日期值!");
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
