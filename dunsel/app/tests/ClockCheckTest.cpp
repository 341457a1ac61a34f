#include "TestSupport.h"

#include "ClockCheck.h"

using namespace tv::dunsel;

namespace {

struct Case {
    int month;
    QDate recordedDay;
    QDate today;
    ClockCheck expected;
};

TEST(ClockCheckTable, MonthAndDayAgainstToday) {
    const Case cases[] = {
        // the recorded month, a new month, a month skipped, a wrong year, the clock set back
        {311, QDate(2003, 11, 30), QDate(2003, 12, 5), ClockCheck::NewMonth},
        {309, QDate(2003, 9, 30), QDate(2003, 11, 5), ClockCheck::TooFarAhead},
        {1011, QDate(2010, 11, 30), QDate(2011, 3, 2), ClockCheck::NotJanuary},
        {312, QDate(2003, 12, 1), QDate(2003, 11, 30), ClockCheck::Before},
        // January after more than one month across the year end: one deduction would bill them as one
        {1011, QDate(2010, 11, 30), QDate(2011, 1, 10), ClockCheck::TooFarAhead},
        {311, QDate(2003, 11, 30), QDate(2004, 1, 10), ClockCheck::TooFarAhead},
        {1012, QDate(2010, 12, 31), QDate(2012, 1, 2), ClockCheck::TooFarAhead},
        // January right after December is a new month
        {312, QDate(2003, 12, 31), QDate(2004, 1, 2), ClockCheck::NewMonth},
        // the same month; a recorded day after today means the clock went back
        {311, QDate(2003, 11, 12), QDate(2003, 11, 13), ClockCheck::SameMonth},
        {311, QDate(2003, 11, 13), QDate(2003, 11, 13), ClockCheck::SameMonth},
        {311, QDate(2003, 11, 20), QDate(2003, 11, 13), ClockCheck::Before},
        {311, QDate(), QDate(2003, 11, 13), ClockCheck::SameMonth},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(checkClock(c.month, c.recordedDay, c.today)), int(c.expected))
            << c.month << " " << c.recordedDay.toString(Qt::ISODate).toStdString() << " "
            << c.today.toString(Qt::ISODate).toStdString();
}

TEST(ClockCheckTable, MessagesAndTheDailyGuard) {
    EXPECT_TRUE(clockCheckMessage(ClockCheck::TooFarAhead).contains(QStringLiteral("差2个月")));
    EXPECT_TRUE(clockCheckMessage(ClockCheck::NotJanuary).contains(QStringLiteral("应该是1月份")));
    EXPECT_TRUE(clockCheckMessage(ClockCheck::Before).contains(QStringLiteral("系统日期值小于系统记录的最后日期数")));
    EXPECT_TRUE(clockCheckMessage(ClockCheck::NewMonth).isEmpty());
    EXPECT_TRUE(lateFeeDayDue(QDate(2003, 11, 12), QDate(2003, 11, 13)));
    EXPECT_TRUE(lateFeeDayDue(QDate(), QDate(2003, 11, 13)));
    EXPECT_FALSE(lateFeeDayDue(QDate(2003, 11, 13), QDate(2003, 11, 13)));
    EXPECT_FALSE(lateFeeDayDue(QDate(2003, 11, 14), QDate(2003, 11, 13)));
}

} // namespace
