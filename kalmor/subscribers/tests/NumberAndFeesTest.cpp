/*
 * Checks account number formatting and fee arithmetic against fixed inputs, with no database
 * involved. The fee tests pass a sample tariff, set counts, two dates and a cut-off day to
 * calcFees, then compare the month count and the six resulting boxes. Helpers flatten the boxes to
 * one string and add them up, so a wrong box and a wrong sum show separately. Each test builds its
 * own values, so the tests can run in any order.
 */
#include "InstallFees.h"
#include "SubscriberNumber.h"
#include "TestSupport.h"
#include "TextNum.h"

using tv::Money;

namespace tv::kalmor {
void PrintTo(const Money& m, std::ostream* os) { *os << m.toExactString().toStdString(); }
} // namespace tv::kalmor

TEST(SubscriberNumber, PrefixIsTwoDigitYearMonthDay)
{
    EXPECT_EQ(tv::kalmor::huHaoDatePrefix(QDate(2003, 12, 5)), "031205");
    // Year, month and day each keep their leading zero, so the prefix is six characters even for 1
    // January 2004.
    EXPECT_EQ(tv::kalmor::huHaoDatePrefix(QDate(2004, 1, 1)), "040101");
}

TEST(SubscriberNumber, RuleTable)
{
    struct Case {
        qint64 n;
        bool useDate;
        const char* expected;
    };
    // Without the date the number is padded to six digits; with it, the prefix is followed by at
    // least five. So 37 gives 000037 or 040101 + 00037. Padding is a minimum width, not a limit:
    // 100000 after the prefix makes twelve characters, and no digit is cut off.
    const Case cases[] = {
        {0, false, "000000"},        {0, true, "04010100000"},
        {37, false, "000037"},       {37, true, "04010100037"},
        {99999, false, "099999"},    {99999, true, "04010199999"},
        {100000, false, "100000"},   {100000, true, "040101100000"},
        {1234567, false, "1234567"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tv::kalmor::makeHuHao(c.n, c.useDate, "040101"), QString::fromUtf8(c.expected))
            << c.n << " useDate=" << c.useDate;
}

namespace {
// All six rates differ, so a result put into the wrong box changes the expected text. Tests that
// need another rate alter their own copy.
tv::kalmor::Tariff sampleTariff()
{
    tv::kalmor::Tariff t;
    t.name = QStringLiteral("普通用户");
    t.zhuJiCZF = Money::yuan(300);
    t.fenJiCZF = Money::yuan(100);
    t.zhuJiCLF = Money::yuan(50);
    t.fenJiCLF = Money::yuan(20);
    t.zhuJiWHF = Money::yuan(15);
    t.fenJiWHF = Money::yuan(5);
    return t;
}

QString texts(const tv::kalmor::FeeResult& r)
{
    QStringList out;
    // An empty box prints as "-", which keeps "no amount" distinct from a calculated 0.
    for (const auto& b : r.boxes)
        out << (b ? b->toGeneralString() : QStringLiteral("-"));
    return out.join(u' ');
}

Money total(const tv::kalmor::FeeResult& r)
{
    Money s;
    for (const auto& b : r.boxes)
        if (b)
            s += *b;
    return s;
}
} // namespace

TEST(InstallFees, WorkedCases)
{
    struct Case {
        QDate installed;
        QDate end;
        int calcDate;
        QString mainSets, extSets;
        int months;
        // Box order is zhuJiCZF, fenJiCZF, zhuJiCLF, fenJiCLF, zhuJiWHF, fenJiWHF. Only the last
        // two are multiplied by the months: in the first row 15 x 10 = 150 and 5 x 10 = 50.
        const char* boxes;
        int total;
    };
    const int y = 2026;
    const Case cases[] = {
        // installed before the cut-off day pays for its own month
        {QDate(y, 3, 10), QDate(y, 12, 31), 25, "1", "1", 10, "300 100 50 20 150 50", 670},
        // after it: one month less
        {QDate(y, 3, 28), QDate(y, 12, 31), 25, "1", "1", 9, "300 100 50 20 135 45", 650},
        // the cut-off day itself still pays, the day after does not
        {QDate(y, 3, 25), QDate(y, 3, 31), 25, "1", "0", 1, "300 0 50 0 15 0", 365},
        {QDate(y, 3, 26), QDate(y, 3, 31), 25, "1", "0", 0, "300 0 50 0 0 0", 350},
        // CalcDate 0: no installation pays for its month; 31: every one does
        {QDate(y, 3, 1), QDate(y, 5, 31), 0, "1", "0", 2, "300 0 50 0 30 0", 380},
        {QDate(y, 3, 31), QDate(y, 5, 31), 31, "1", "0", 3, "300 0 50 0 45 0", 395},
        // counts read by their leading number; empty counts give zeros
        {QDate(y, 3, 10), QDate(y, 12, 31), 25, "2台", "", 10, "600 0 100 0 300 0", 1000},
        {QDate(y, 3, 10), QDate(y, 12, 31), 25, "", "", 10, "0 0 0 0 0 0", 0},
        // an end date before the installation month pays for no month, never a negative fee
        {QDate(y, 6, 10), QDate(y, 3, 31), 25, "1", "1", 0, "300 100 50 20 0 0", 470},
        // across years
        {QDate(y, 11, 5), QDate(y + 1, 2, 28), 25, "1", "2", 4, "300 200 50 40 60 40", 690},
    };
    // EXPECT lets the remaining rows run after a failure; the installation date in the message
    // tells which row it was.
    for (const Case& c : cases) {
        auto r = tv::kalmor::calcFees(sampleTariff(), c.mainSets, c.extSets, c.installed, c.end, c.calcDate);
        EXPECT_EQ(r.months, c.months) << c.installed.toString() << " " << c.end.toString();
        EXPECT_EQ(texts(r), QString::fromUtf8(c.boxes)) << c.installed.toString();
        EXPECT_EQ(total(r), Money::yuan(c.total)) << c.installed.toString();
    }
}

TEST(InstallFees, FractionalRatesStayExact)
{
    tv::kalmor::Tariff t = sampleTariff();
    t.zhuJiWHF = Money::parse("15.5");
    t.fenJiWHF = Money::parse("12.3");
    // 1 January to 31 December counts both end months, which gives the 12 in the products below.
    auto r = tv::kalmor::calcFees(t, "3", "7", QDate(2026, 1, 1), QDate(2026, 12, 31), 25);
    EXPECT_EQ(r.boxes[tv::kalmor::ZhuJiWHF], Money::parse("558"));   // 15.5 x 12 x 3
    EXPECT_EQ(r.boxes[tv::kalmor::FenJiWHF], Money::parse("1033.2")); // 12.3 x 12 x 7
}

TEST(InstallFees, MissingTariffOrRateLeavesBoxes)
{
    auto none = tv::kalmor::calcFees(std::nullopt, "1", "1", QDate(2026, 3, 10), QDate(2026, 12, 31), 25);
    // The month count depends on the dates alone, so it is filled in even without a tariff.
    EXPECT_EQ(none.months, 10);
    for (const auto& b : none.boxes)
        EXPECT_FALSE(b.has_value());

    tv::kalmor::Tariff t = sampleTariff();
    t.fenJiCLF.reset();
    auto r = tv::kalmor::calcFees(t, "1", "1", QDate(2026, 3, 10), QDate(2026, 12, 31), 25);
    EXPECT_FALSE(r.boxes[tv::kalmor::FenJiCLF].has_value());
    // A missing rate empties just its own box; this one is still 15 x 10 months x 1 set.
    EXPECT_EQ(r.boxes[tv::kalmor::ZhuJiWHF], Money::yuan(150));
}

TEST(InstallFees, SumCountsTheAmountsAndNothingElse)
{
    EXPECT_EQ(tv::kalmor::sumFeeTexts({"300", "100", "50", "20", "150", "50"}), Money::yuan(670));
    // "2o" is not 2 and "-1" no fee: until saving refuses them they count as 0.
    EXPECT_EQ(tv::kalmor::sumFeeTexts({"80元", "", "abc", "0.1", "2o", "-1"}), Money::parse("80.1"));
}

TEST(InstallFees, OpeningPeriodStartMatchesMonthCount)
{
    EXPECT_EQ(tv::kalmor::openingPeriodStart(QDate(2026, 3, 10), 25), QDate(2026, 3, 10));
    // Past the cut-off day the period begins on the first of the next month, rolling into the next
    // year after December; otherwise it begins on the installation day itself.
    EXPECT_EQ(tv::kalmor::openingPeriodStart(QDate(2026, 3, 28), 25), QDate(2026, 4, 1));
    EXPECT_EQ(tv::kalmor::openingPeriodStart(QDate(2026, 12, 28), 25), QDate(2027, 1, 1));
    for (QDate installed : {QDate(2026, 3, 10), QDate(2026, 3, 28)}) {
        const QDate end(2026, 12, 31);
        // Both routes must agree, or the period would cover a different number of months than is
        // charged: 10 March gives 10 and 28 March, moved to 1 April, gives 9.
        EXPECT_EQ(tv::monthsInclusive(tv::kalmor::openingPeriodStart(installed, 25), end),
                  tv::kalmor::maintenanceMonths(installed, end, 25));
    }
}
