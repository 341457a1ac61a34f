#pragma once
// What a clerk may type into a money box, and what the box then says: the table the money-box
// tests of the windows share. A refused text is told with the box's name in front.

namespace tvtest {

struct TypedAmountCase {
    const char* text;
    const char* refusal; // after the box's name; nullptr: taken, as 12.50
};

inline constexpr TypedAmountCase kTypedAmounts[] = {
    {"2x0a", "不是有效的金额，请重新输入!"},
    {"2o", "不是有效的金额，请重新输入!"},
    {"xy5", "不是有效的金额，请重新输入!"},
    {"1.005", "只能精确到分(小数点后最多两位)!"},
    {"-3", "不能是负数，请重新输入!"},
    {"12.50", nullptr},
    {"12.5元", nullptr},
};

} // namespace tvtest
