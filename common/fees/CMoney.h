#pragma once
// An amount written in Chinese capital numerals, the form financial documents require
// ("壹佰元整"). The receipt prints it after "合计(大写):".

#include "Money.h"

#include <QString>

namespace tv {

class CMoney {
public:
    // The amount rounded to fen and written in capitals: "负" before a negative amount, "零" for
    // gaps, "整" after 元 or 角 when no smaller unit follows; zero is "零元整".
    static QString ToCapital(Money amount);
};

} // namespace tv
