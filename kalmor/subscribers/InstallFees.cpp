/*
 * Computes opening fees from set counts, dates and tariff rates. calcFees gets the month count
 * first, because the maintenance boxes multiply by it, then fills each box that has a rate.
 * sumFeeTexts goes back from box texts to a total. maintenanceMonths and openingPeriodStart share
 * the calcDate cut-off and must change together.
 */
#include "InstallFees.h"

#include "TextNum.h"
#include "TypedAmount.h"

namespace tv::kalmor {

int maintenanceMonths(const QDate& installed, const QDate& end, int calcDate)
{
    if (!installed.isValid() || !end.isValid())
        return 0;
    // With calcDate 15 and an end in June, 20 March gives 3 months and 10 March gives 4.
    int m = (end.year() - installed.year()) * 12 + end.month() - installed.month();
    if (installed.day() <= calcDate)
        ++m;
    return m < 0 ? 0 : m;
}

Money times(Money rate, Money quantity)
{
    // Both factors carry kScale, so the product carries it twice; 128 bits hold it before the
    // division.
    const __int128 p = static_cast<__int128>(rate.units()) * quantity.units();
    __int128 q = p / Money::kScale;
    const __int128 r = p % Money::kScale;
    // The remainder takes the sign of p, hence two branches: with a scale of 10,000, -25,000 gives
    // q -2, r -5,000, and so -3.
    if (r >= Money::kScale / 2)
        ++q;
    else if (r <= -Money::kScale / 2)
        --q;
    return Money::fromUnits(static_cast<std::int64_t>(q));
}

FeeResult calcFees(const std::optional<Tariff>& tariff, const QString& mainSets, const QString& extSets,
                   const QDate& installed, const QDate& end, int calcDate)
{
    FeeResult r;
    const Money z = Money::fromText(mainSets);
    const Money f = Money::fromText(extSets);
    r.months = maintenanceMonths(installed, end, calcDate);
    if (!tariff)
        return r;
    auto put = [&](FeeBox box, const std::optional<Money>& rate, Money qty) {
        // A fee put into a box is whole fen, as the box takes it back (sets may be typed "2.5").
        if (rate)
            r.boxes[box] = times(*rate, qty).roundedToFen();
    };
    put(ZhuJiCZF, tariff->zhuJiCZF, z);
    put(FenJiCZF, tariff->fenJiCZF, f);
    put(ZhuJiCLF, tariff->zhuJiCLF, z);
    put(FenJiCLF, tariff->fenJiCLF, f);
    // Sets times months comes first: 2 sets for 4 months make a quantity of 8 for the monthly
    // rate.
    put(ZhuJiWHF, tariff->zhuJiWHF, times(z, Money::yuan(r.months)));
    put(FenJiWHF, tariff->fenJiWHF, times(f, Money::yuan(r.months)));
    return r;
}

Money sumFeeTexts(const std::array<QString, FeeBoxCount>& texts)
{
    Money sum;
    // A box that holds no amount counts as 0; saving refuses it.
    for (const QString& t : texts)
        if (const TypedAmount a = readAmount(t); a.ok())
            sum += a.value;
    return sum;
}

QDate openingPeriodStart(const QDate& installed, int calcDate)
{
    // In December this passes month 13 and relies on dateSerial to carry it into January.
    if (installed.day() > calcDate)
        return dateSerial(installed.year(), installed.month() + 1, 1);
    return installed;
}

} // namespace tv::kalmor
