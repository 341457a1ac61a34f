/*
 * Weighs the recorded month against today's, both packed as two-digit year times 100 plus month.
 * The first test that matches in checkMonth decides, and monthCheckMessage turns that verdict into
 * the warning.
 */
#include "MonthCheck.h"

#include "TextNum.h"

namespace tv {

MonthCheck checkMonth(int recorded, const QDate& today) {
    const int cur = monthNumber(today);
    if (cur == recorded)
        return MonthCheck::Same;
    const int mm = today.month();
    const int yy = today.year() % 100;
    // Compares the months within their years only. From 312 to 401 this is 1 - 12 = -11, so
    // January after December passes on.
    if (mm - recorded % 100 > 1)
        return MonthCheck::TooFarAhead;
    if (yy != recorded / 100 && mm != 1)
        return MonthCheck::NotJanuary;
    if (cur < recorded)
        return MonthCheck::Before;
    return MonthCheck::Advance;
}

int monthsAfter(int recorded, const QDate& today) {
    // Unpacks to running months first, since packed values jump at New Year: 401 against 311 is 49
    // - 47 = 2.
    return ((today.year() % 100) * 12 + today.month()) - ((recorded / 100) * 12 + recorded % 100);
}

QString monthCheckMessage(MonthCheck c) {
    switch (c) {
    case MonthCheck::TooFarAhead:
        return QStringLiteral(
            "警告: 由于人为更改了系统时间 ,系统月份值大于系统记录的最后月份差2个月，请确认系统月份是否有误?"
            "否则请通过系统管理员修改数据库system中的Month值!");
    case MonthCheck::NotJanuary:
        return QStringLiteral("警告: 由于人为更改了系统时间 ,系统的月份值应该是1月份，请确认系统月份是否有误?"
                              "否则请通过系统管理员修改数据库system中的Month值!");
    case MonthCheck::Before:
        return QStringLiteral(
            "警告: 由于人为更改了系统时间 ,系统日期值小于系统记录的最后日期数，请确认是否有误?"
            "通过系统管理员修改数据库system中的Month值要小于等于当前日期值!");
    case MonthCheck::Same:
    case MonthCheck::Advance:
        break;
    }
    return QString();
}

} // namespace tv
