#include "FeeRules.h"

#include <gtest/gtest.h>

using namespace tv;
using namespace tv::kalmor;

namespace {

struct SpanCase {
    QDate paidUpTo, today;
    QDate start, end;
    int months;
};

TEST(FeeRules, ProposedSpanAndMonthCount)
{
    const SpanCase cases[] = {
        // Paid to mid-December: the whole next year.
        {{2003, 12, 15}, {2003, 12, 20}, {2004, 1, 1}, {2004, 12, 31}, 12},
        // Paid to the end of March: April to December of next year.
        {{2003, 3, 31}, {2003, 5, 14}, {2003, 4, 1}, {2004, 12, 31}, 21},
        // Paid to the end of November: December and the whole next year.
        {{2003, 11, 30}, {2003, 11, 2}, {2003, 12, 1}, {2004, 12, 31}, 13},
        // Three years in arrears: up to the end of this year, every month counted.
        {{2000, 5, 31}, {2003, 5, 14}, {2000, 6, 1}, {2003, 12, 31}, 43},
        // The year after the end date already past, by a day.
        {{2001, 12, 31}, {2003, 1, 1}, {2002, 1, 1}, {2003, 12, 31}, 24},
        // The example of a search: 1 June to 31 December of the next year.
        {{2003, 5, 20}, {2003, 5, 21}, {2003, 6, 1}, {2004, 12, 31}, 19},
    };
    for (const SpanCase& c : cases) {
        Span s = proposeSpan(c.paidUpTo, c.today);
        EXPECT_EQ(s.start, c.start) << c.paidUpTo.toString().toStdString();
        EXPECT_EQ(s.end, c.end) << c.paidUpTo.toString().toStdString();
        EXPECT_EQ(monthsOf(s.start, s.end), c.months) << c.paidUpTo.toString().toStdString();
    }
    // An end month before the start month counts zero or fewer months.
    EXPECT_EQ(monthsOf({2004, 3, 1}, {2004, 3, 31}), 1);
    EXPECT_EQ(monthsOf({2004, 3, 1}, {2004, 2, 29}), 0);
    EXPECT_EQ(monthsOf({2004, 3, 1}, {2003, 12, 31}), -2);
}

TEST(FeeRules, AmountsExactToTheFen)
{
    struct Case {
        const char* mainRate;
        const char* extRate;
        int mainSets, extSets, months;
        const char *discount, *late, *business;
        const char *mainFee, *extFee, *due;
    };
    const Case cases[] = {
        {"15.5", "0", 1, 0, 12, "0", "0", "0", "186", "0", "186"},
        {"15.5", "12.3", 1, 2, 12, "0", "0", "0", "186", "295.2", "481.2"},
        {"12.3", "7.7", 3, 1, 7, "0.1", "2.35", "30", "258.3", "53.9", "344.45"},
        // A float rate would give 12.300000190734863 per month; the money stays exact.
        {"12.3", "0", 1, 0, 1000, "0", "0", "0", "12300", "0", "12300"},
        // Negative months follow their sign.
        {"15.5", "0", 1, 0, -2, "0", "0", "0", "-31", "0", "-31"},
        // Rates and typed amounts finer than the fen: each amount is rounded once, half away
        // from zero, and the amount due is the sum of the rounded amounts.
        {"12.345", "0.3333", 1, 2, 1, "0.005", "0", "0", "12.35", "0.67", "13.01"},
        {"0.3333", "0.3333", 1, 1, 1, "0", "1.004", "0.125", "0.33", "0.33", "1.79"},
        {"10.005", "0", 1, 0, -1, "0", "0", "0", "-10.01", "0", "-10.01"},
    };
    for (const Case& c : cases) {
        Rates r{*Money::parse(c.mainRate), *Money::parse(c.extRate)};
        Amounts a = computeAmounts(r, c.mainSets, c.extSets, c.months, *Money::parse(c.discount),
                                   *Money::parse(c.late), *Money::parse(c.business));
        EXPECT_EQ(a.mainFee, *Money::parse(c.mainFee)) << c.mainRate << " x " << c.months;
        EXPECT_EQ(a.extFee, *Money::parse(c.extFee)) << c.extRate;
        EXPECT_EQ(a.due, *Money::parse(c.due)) << c.due;
        EXPECT_EQ(a.mainFee.toGeneralString(), QString::fromLatin1(c.mainFee));
    }
}

TEST(FeeRules, ReceiptNumbersAndPeriods)
{
    EXPECT_EQ(receiptNumber({2003, 5, 14}, 17), QStringLiteral("2003051400017"));
    EXPECT_EQ(receiptNumber({2003, 5, 14}, 2), QStringLiteral("2003051400002"));
    EXPECT_EQ(receiptNumber({2003, 5, 14}, 1234567), QStringLiteral("200305141234567"));
    EXPECT_EQ(periodText({2004, 1, 1}, {2004, 12, 31}), QStringLiteral("2004.01-2004.12"));
    EXPECT_EQ(counterAfterStored(QStringLiteral("00001")), 2);
    EXPECT_EQ(counterAfterStored(QStringLiteral("18")), 19);
    EXPECT_EQ(counterAfterStored(QString()), 1);
}

TEST(FeeRules, UndoRestoresTheEndBeforeThePeriod)
{
    struct Case {
        const char* period;
        QDate today;
        QDate restored, start, end;
        bool moved;
    };
    const Case cases[] = {
        {"2004.01-2004.12", {2004, 6, 1}, {2003, 12, 31}, {2004, 1, 1}, {2004, 12, 31}, false},
        {"2004.01-2004.12", {2006, 6, 1}, {2003, 12, 31}, {2004, 1, 1}, {2006, 12, 31}, true},
        {"2004.03-2004.12", {2004, 6, 1}, {2004, 2, 29}, {2005, 1, 1}, {2005, 12, 31}, false},
    };
    for (const Case& c : cases) {
        QDate e = endBeforePeriod(QString::fromLatin1(c.period));
        EXPECT_EQ(e, c.restored) << c.period;
        bool moved = false;
        Span s = spanAfterUndo(e, c.today, &moved);
        EXPECT_EQ(s.start, c.start) << c.period;
        EXPECT_EQ(s.end, c.end) << c.period;
        EXPECT_EQ(moved, c.moved) << c.period;
    }
    EXPECT_FALSE(endBeforePeriod(QStringLiteral("junk")).isValid());
    EXPECT_EQ(monthsOf({2004, 1, 1}, {2006, 12, 31}), 36);
}

TEST(FeeRules, RemarkNamesANonZeroBusinessFee)
{
    EXPECT_EQ(chargeRemark("x", "迁移费", "30"), QStringLiteral("x合计含迁移费30元"));
    EXPECT_EQ(chargeRemark("x", kOnlyMonthly, ""), QStringLiteral("x"));
    EXPECT_EQ(chargeRemark("x", "报停费", "0"), QStringLiteral("x"));
}

} // namespace
