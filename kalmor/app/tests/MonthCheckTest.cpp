/*
 * Checks the comparison of a recorded month with today's date, the month's number and the refusal
 * texts. A month is numbered as years since 2000 times 100 plus the month: November 2003 is 311
 * and May 2010 is 1005.
 */
#include "MonthCheck.h"

#include <gtest/gtest.h>

using tv::MonthCheck;

namespace {

struct Case {
    int recorded;
    QDate today;
    MonthCheck expected;
};

TEST(MonthCheck, RecordedMonthAgainstToday) {
    // The numbers jump at the turn of the year: from 312 to January 2004, which is 401, is a
    // difference of 89 but one month on, so plain subtraction cannot decide it.
    const Case cases[] = {
        {311, QDate(2003, 11, 13), MonthCheck::Same},
        {311, QDate(2003, 12, 1), MonthCheck::Advance},     // next month
        {312, QDate(2004, 1, 5), MonthCheck::Advance},      // January after a December
        {311, QDate(2004, 2, 1), MonthCheck::NotJanuary},   // later year, not January
        {303, QDate(2003, 5, 20), MonthCheck::TooFarAhead}, // two months on
        {312, QDate(2003, 11, 30), MonthCheck::Before},
        {912, QDate(2010, 1, 2), MonthCheck::Advance}, // 2009 -> 2010 in January
        {1001, QDate(2010, 2, 28), MonthCheck::Advance},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tv::checkMonth(c.recorded, c.today), c.expected)
            << c.recorded << " on " << c.today.toString(Qt::ISODate).toStdString();
}

TEST(MonthCheck, MonthNumberAndMessages) {
    EXPECT_EQ(tv::monthNumber(QDate(2003, 11, 13)), 311);
    EXPECT_EQ(tv::monthNumber(QDate(2010, 5, 1)), 1005);
    // Advance lets the program go on, so it has no text.
    EXPECT_TRUE(tv::monthCheckMessage(MonthCheck::Advance).isEmpty());
    EXPECT_TRUE(tv::monthCheckMessage(MonthCheck::TooFarAhead).contains(QStringLiteral("差2个月")));
    EXPECT_TRUE(tv::monthCheckMessage(MonthCheck::NotJanuary).contains(QStringLiteral("应该是1月份")));
    EXPECT_TRUE(tv::monthCheckMessage(MonthCheck::Before).contains(QStringLiteral("小于等于当前日期值!")));
}

} // namespace
