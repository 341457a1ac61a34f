// The one reading of a money box: an amount to the fen, or a refusal naming the box.

#include "TypedAmount.h"

#include <gtest/gtest.h>

using tv::AmountFault;
using tv::Money;

TEST(TypedAmount, AcceptsAmountsToTheFenAndRefusesEverythingElse)
{
    // A null value means the row checks the fault alone; the rows marked Empty still expect an
    // amount of 0. "1000000000" is one fen above kLargestAmount, which is 999999999.99. The
    // 23-digit number does not fit 64 bits at all and must still be told as too large, not as
    // something that is no amount. "-0" is accepted because its value is zero, not below it.
    const struct {
        const char* text;
        AmountFault fault;
        const char* value; // as Money's "0.00" text when accepted
    } cases[] = {
        {"12.50", AmountFault::None, "12.50"},
        {"12.5元", AmountFault::None, "12.50"},
        {" 12.5 元 ", AmountFault::None, "12.50"},
        {"12.500", AmountFault::None, "12.50"}, // zeros beyond the fen change nothing
        {"0", AmountFault::None, "0.00"},
        {"+7", AmountFault::None, "7.00"},
        {".5", AmountFault::None, "0.50"},
        {"3.", AmountFault::None, "3.00"},
        {"10。05", AmountFault::None, "10.05"},
        {"007.1", AmountFault::None, "7.10"},
        {"-0", AmountFault::None, "0.00"},
        {"999999999.99", AmountFault::None, "999999999.99"},
        {"", AmountFault::Empty, "0.00"},
        {"   ", AmountFault::Empty, "0.00"},
        {"2x0a", AmountFault::NotAnAmount, nullptr},
        {"2o", AmountFault::NotAnAmount, nullptr},
        {"xy5", AmountFault::NotAnAmount, nullptr},
        {"元", AmountFault::NotAnAmount, nullptr},
        {"12元5", AmountFault::NotAnAmount, nullptr},
        {"1.2.3", AmountFault::NotAnAmount, nullptr},
        {"1e3", AmountFault::NotAnAmount, nullptr},
        {"1,000", AmountFault::NotAnAmount, nullptr},
        {".", AmountFault::NotAnAmount, nullptr},
        {"-", AmountFault::NotAnAmount, nullptr},
        {"--3", AmountFault::NotAnAmount, nullptr},
        {"1.005", AmountFault::FinerThanFen, nullptr},
        {"0.005", AmountFault::FinerThanFen, nullptr},
        {"0.001元", AmountFault::FinerThanFen, nullptr},
        {"-3", AmountFault::Negative, nullptr},
        {"-0.01", AmountFault::Negative, nullptr},
        {"1000000000", AmountFault::TooLarge, nullptr},
        {"99999999999999999999999", AmountFault::TooLarge, nullptr},
    };
    for (const auto& c : cases) {
        const tv::TypedAmount a = tv::readAmount(QString::fromUtf8(c.text));
        EXPECT_EQ(a.fault, c.fault) << c.text;
        // ok() must be false for Empty too, although the value is a usable 0: a box that allows
        // blanks has to look at the fault itself.
        EXPECT_EQ(a.ok(), c.fault == AmountFault::None) << c.text;
        if (c.value) {
            EXPECT_EQ(a.value.toString().toStdString(), c.value) << c.text;
        }
    }
    // A negative amount is refused but still handed back, so a caller can see what was typed.
    EXPECT_EQ(tv::readAmount(QStringLiteral("-3")).value, Money::yuan(-3));
}

TEST(TypedAmount, TheRefusalNamesTheBoxByItsLabel)
{
    // Blanks between the characters go along with the colon, whether full-width as here or plain
    // ASCII as in a later case.
    EXPECT_EQ(tv::boxName(QStringLiteral("滞 纳 金：")), QStringLiteral("滞纳金"));
    EXPECT_EQ(tv::boxName(QStringLiteral("交 来")), QStringLiteral("交来"));
    EXPECT_EQ(tv::boxName(QStringLiteral("收费金额：")), QStringLiteral("收费金额"));
    EXPECT_EQ(tv::boxName(QStringLiteral("初 装 费:")), QStringLiteral("初装费"));
    // The asterisk after the label is dropped as well, so it does not appear in a message.
    EXPECT_EQ(tv::boxName(QStringLiteral("主机初装费 *:")), QStringLiteral("主机初装费"));
    EXPECT_EQ(tv::boxName(QStringLiteral("分机初装费 ：")), QStringLiteral("分机初装费"));
    // Here the access key stands after the first colon and has a colon of its own; the key letter
    // goes with it, as it does in the bracketed form below.
    EXPECT_EQ(tv::boxName(QStringLiteral("输 入: &Z:")), QStringLiteral("输入"));
    EXPECT_EQ(tv::boxName(QStringLiteral("收费(&Q):")), QStringLiteral("收费"));
    // In this label the marked letter is part of the word, so only the & is removed and the A
    // stays.
    EXPECT_EQ(tv::boxName(QStringLiteral("&Amount:")), QStringLiteral("Amount"));
    EXPECT_EQ(tv::amountRefusal(QStringLiteral("输 入: &I:"), AmountFault::NotAnAmount),
              QStringLiteral("输入不是有效的金额，请重新输入!"));
    // A line break and the indent after it are spacing like the blanks, but brackets without an
    // access key belong to the name.
    EXPECT_EQ(tv::boxName(QStringLiteral("宽带月租\n  (个人)")), QStringLiteral("宽带月租(个人)"));

    EXPECT_EQ(tv::amountRefusal(QStringLiteral("滞 纳 金："), AmountFault::NotAnAmount),
              QStringLiteral("滞纳金不是有效的金额，请重新输入!"));
    EXPECT_EQ(tv::amountRefusal(QStringLiteral("交 来"), AmountFault::FinerThanFen),
              QStringLiteral("交来只能精确到分(小数点后最多两位)!"));
    EXPECT_EQ(tv::amountRefusal(QStringLiteral("优惠金额:"), AmountFault::Negative),
              QStringLiteral("优惠金额不能是负数，请重新输入!"));
    // Empty has a wording of its own, for boxes that do not take blanks as 0.
    EXPECT_EQ(tv::amountRefusal(QStringLiteral("收费金额："), AmountFault::Empty),
              QStringLiteral("收费金额不能为空，请输入金额!"));
    EXPECT_EQ(tv::amountRefusal(QStringLiteral("增加收费:"), AmountFault::TooLarge),
              QStringLiteral("增加收费的金额太大，请重新输入!"));
    // Without a fault there is nothing to tell, whatever the label.
    EXPECT_TRUE(tv::amountRefusal(QStringLiteral("交来"), AmountFault::None).isEmpty());
}
