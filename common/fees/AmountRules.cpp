/*
 * Judges a typed amount by its decimal digits as text, turning to Money only when an exponent
 * shifts the point.
 */
#include "AmountRules.h"

#include "Money.h"
#include "TextNum.h"

namespace tv::tariffs {

bool isExactToFen(const QString& typed) {
    const QString lead = leadingNumber(typed);
    const int e = lead.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (e >= 0) // "1.5e-3": only its value tells
        return Money::fromText(typed).units() % Money::kFen == 0;
    const int point = lead.indexOf(QLatin1Char('.'));
    if (point < 0)
        return true;
    // Starts at the third decimal: "12.500" passes on its trailing zero, "1.005" fails at the 5.
    for (int i = point + 3; i < lead.size(); ++i)
        if (lead.at(i) != QLatin1Char('0'))
            return false;
    return true;
}

} // namespace tv::tariffs
