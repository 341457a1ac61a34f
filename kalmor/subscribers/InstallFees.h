#pragma once
// Opening fees of a new account: installation, material and maintenance fees for the main and
// the extension sets, from the tariff of the subscriber's type. Widget-free; the account window
// feeds it the texts of its boxes and writes back what it returns.

#include "Money.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>

namespace tv::kalmor {

// One row of 用户类型. A rate that is Null in the table stays empty: its amount is not computed.
struct Tariff {
    QString name;
    std::optional<Money> zhuJiCZF, fenJiCZF; // installation fee per set
    std::optional<Money> zhuJiCLF, fenJiCLF; // material fee per set
    std::optional<Money> zhuJiWHF, fenJiWHF; // maintenance fee per set and month
};

// The six fee boxes in the order they are summed.
enum FeeBox { ZhuJiCZF = 0, FenJiCZF, ZhuJiCLF, FenJiCLF, ZhuJiWHF, FenJiWHF, FeeBoxCount };

// Months of maintenance an opening pays for: from the installation month to the end month, both
// counted, except that an installation after the calcDate-th day does not pay for its own month.
// Never negative: an end date before the installation month pays for no month.
int maintenanceMonths(const QDate& installed, const QDate& end, int calcDate);

// rate x quantity, exact, rounded half away from zero to 1/10,000 yuan.
Money times(Money rate, Money quantity);

struct FeeResult {
    // A box left empty (nullopt) keeps whatever text it holds: its rate was missing.
    std::array<std::optional<Money>, FeeBoxCount> boxes;
    int months = 0;
};

// The whole computation. No tariff: only the month count is made. Counts are the boxes' texts
// read by their leading number ("2台" is 2, "" is 0); each fee is rounded to the fen.
FeeResult calcFees(const std::optional<Tariff>& tariff, const QString& mainSets, const QString& extSets,
                   const QDate& installed, const QDate& end, int calcDate);

// Sum of the six boxes' texts; a box that holds no amount counts as 0.
Money sumFeeTexts(const std::array<QString, FeeBoxCount>& texts);

// First day of the period the opening charge pays for: the installation day, or the first of the
// next month when the installation came after the calcDate-th day. So the payment window's
// month count equals maintenanceMonths().
QDate openingPeriodStart(const QDate& installed, int calcDate);

} // namespace tv::kalmor
