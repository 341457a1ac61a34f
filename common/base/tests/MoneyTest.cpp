/*
 * Pins down Money as a fixed-point amount with four decimals: parsing, formatting, arithmetic and
 * reading database values. Parsing takes the whole text or refuses it, while fromText settles for
 * a leading number or zero. Most expectations compare against a parsed amount, so the parsing test
 * is the one to look at first when several fail.
 */
#include "Money.h"

#include <gtest/gtest.h>
#include <limits>

using tv::Money;

TEST(Money, ParsesAndFormatsExactly)
{
    struct Case { const char* in; const char* fen; const char* exact; };
    // The fen column is rounded from the four-decimal value, half away from zero: -3.005 gives
    // -3.01, while -0.004 gives 0.00 without a minus sign although the exact form keeps it.
    const Case cases[] = {
        {"0", "0.00", "0.0000"},
        {"12.5", "12.50", "12.5000"},
        {"-3.005", "-3.01", "-3.0050"},   // half away from zero at fen
        {"0.004", "0.00", "0.0040"},
        {"0.005", "0.01", "0.0050"},
        {"1.23456", "1.23", "1.2346"},   // beyond four decimals rounds once
        {" 7 ", "7.00", "7.0000"},
        {"99999999999.99", "99999999999.99", "99999999999.9900"},
        {"-0.004", "0.00", "-0.0040"},
        {"1000000", "1000000.00", "1000000.0000"},
        {"10.0001", "10.00", "10.0001"},
    };
    for (const Case& c : cases) {
        auto m = Money::parse(QString::fromUtf8(c.in));
        ASSERT_TRUE(m.has_value()) << c.in;
        EXPECT_EQ(m->toString().toStdString(), c.fen) << c.in;
        EXPECT_EQ(m->toExactString().toStdString(), c.exact) << c.in;
    }
    // One unit is 0.0001, so these are the ends of the 64-bit range. The minimum has no positive
    // counterpart in 64 bits, so formatting cannot simply negate it.
    EXPECT_EQ(Money::fromUnits(std::numeric_limits<std::int64_t>::min()).toExactString(), QStringLiteral("-922337203685477.5808"));
    EXPECT_EQ(Money::fromUnits(std::numeric_limits<std::int64_t>::max()).toExactString(), QStringLiteral("922337203685477.5807"));
    for (const char* bad : {"", "abc", "1.2.3", "1e5", "--1", "."})
        EXPECT_FALSE(Money::parse(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(Money, ReadsTypedTextByItsLeadingNumber)
{
    EXPECT_EQ(Money::fromText(QStringLiteral("12.5元")), Money::parse("12.5").value());
    EXPECT_EQ(Money::fromText(QString()), Money());
    EXPECT_EQ(Money::fromText(QStringLiteral("abc")), Money());
    EXPECT_EQ(Money::fromText(QStringLiteral("3。5")), Money::parse("3.5").value());
}

TEST(Money, ArithmeticStaysExact)
{
    // 0.1 added ten times is exactly 1, unlike binary floating point.
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum += Money::parse("0.1").value();
    EXPECT_EQ(sum, Money::yuan(1));
    EXPECT_EQ((Money::parse("8.33").value() * 12).toString(), QStringLiteral("99.96"));
    EXPECT_EQ((-Money::fen(5)).toGeneralString(), QStringLiteral("-0.05"));
    EXPECT_EQ(Money::yuan(12).toGeneralString(), QStringLiteral("12"));
}

TEST(Money, ReadsDatabaseValues)
{
    EXPECT_EQ(Money::fromSql(QVariant(QStringLiteral("12.3400"))), Money::parse("12.34").value());
    // 12.34 has no exact binary form, so the double must be rounded to four decimals to equal the
    // parsed amount.
    EXPECT_EQ(Money::fromSql(QVariant(12.34)), Money::parse("12.34").value());
    EXPECT_EQ(Money::fromSql(QVariant(qlonglong(5))), Money::yuan(5));
    EXPECT_EQ(Money::fromSql(QVariant()), Money());
    EXPECT_FALSE(Money::fromDouble(std::numeric_limits<double>::infinity()).has_value());
}
