#pragma once
// How every money box of both editions reads what the clerk typed: an amount exact to the fen,
// optionally followed by "元", or a refusal that names the box. A text is an amount as a whole or
// not at all: "2o" is not 2, "xy5" is not 0, "1.005" is not 1.01.

#include "Money.h"
#include "TvBaseExport.h"

#include <QString>

namespace tv {

enum class AmountFault {
    None,
    Empty,        // nothing but blanks; the box decides whether that is 0
    NotAnAmount,  // letters, two points, an exponent, a sign alone...
    FinerThanFen, // decimals beyond the fen that are not zeros ("1.005")
    Negative,     // "-3": no money box takes less than nothing
    TooLarge,     // beyond any amount the office can take or pay
};

struct TypedAmount {
    Money value; // the amount when the fault is None (0 when Empty)
    AmountFault fault = AmountFault::None;
    bool ok() const { return fault == AmountFault::None; }
};

// Reads a money box's text: blanks around are ignored, the full-width "。" counts as ".", and one
// "元" may follow the digits ("12.5元" is 12.50). Digits with decimals down to the fen; zeros
// beyond it change nothing ("12.500" is 12.50).
TVBASE_EXPORT TypedAmount readAmount(const QString& text);

// The largest amount a money box takes: a billion yuan less a fen. Months or sets multiplied by
// it stay exact.
inline constexpr Money kLargestAmount = Money::fen(100'000'000'000 - 1);

// The name a message gives a box: its label without the access key, the colon and the blanks
// that only space the characters out ("滞 纳 金：" is 滞纳金, "选择(&X)" is 选择).
TVBASE_EXPORT QString boxName(const QString& label);

// What the clerk is told when the box with this label refuses its text, e.g.
// "滞纳金不是有效的金额，请重新输入!". Empty for AmountFault::None.
TVBASE_EXPORT QString amountRefusal(const QString& label, AmountFault fault);

} // namespace tv
