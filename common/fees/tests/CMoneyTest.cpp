/*
 * Checks the capital-character wording of amounts against a table of amounts and expected texts.
 */
#include "CMoney.h"

#include <gtest/gtest.h>

using tv::CMoney;
using tv::Money;

namespace {

struct Case {
    const char* amount;
    const char* capital;
};

class CapitalTable : public ::testing::TestWithParam<Case> {};

TEST_P(CapitalTable, WritesStandardFinancialForm)
{
    // The parse result is dereferenced unchecked, so each amount in the table must be parsable.
    const Case& c = GetParam();
    EXPECT_EQ(CMoney::ToCapital(*Money::parse(QString::fromUtf8(c.amount))).toStdString(), std::string(c.capital))
        << c.amount;
}

// A run of zeros gives a single 零 (1005.5), 整 closes amounts without fen, and the third decimal is
// rounded: 2.456 reads as 2.46, 0.004 as zero.
INSTANTIATE_TEST_SUITE_P(
    Amounts, CapitalTable,
    ::testing::Values(Case{"316", "叁佰壹拾陆元整"}, Case{"1005.5", "壹仟零伍元伍角整"},
                      Case{"12.05", "壹拾贰元零伍分"}, Case{"0.5", "伍角整"}, Case{"100000", "壹拾万元整"},
                      Case{"0", "零元整"}, Case{"-86", "负捌拾陆元整"}, Case{"-0.25", "负贰角伍分"},
                      Case{"0.05", "伍分"}, Case{"10", "壹拾元整"}, Case{"1010", "壹仟零壹拾元整"},
                      Case{"100010", "壹拾万零壹拾元整"}, Case{"10001000", "壹仟万壹仟元整"},
                      Case{"100000000", "壹亿元整"}, Case{"100010000", "壹亿零壹万元整"},
                      Case{"1000000001", "壹拾亿零壹元整"}, Case{"186.30", "壹佰捌拾陆元叁角整"},
                      Case{"2.456", "贰元肆角陆分"}, Case{"0.004", "零元整"}));

} // namespace
