#pragma once
// Exact money arithmetic inside SQLite statements. The local files hold amounts as binary doubles
// (CURRENCY has numeric affinity), so a statement that adds or subtracts amounts first makes each
// a whole number of 1/10,000 yuan (Money's units), works on those, and turns the result back into
// an amount. PostgreSQL's NUMERIC needs none of this.

#include "Money.h"

#include <QString>

namespace tv {

// An amount expression as whole ten-thousandths of a yuan; Null counts as 0.
inline QString sqliteMoneyUnits(const QString& amount) {
    return QStringLiteral("CAST(ROUND(COALESCE(%1, 0) * %2) AS INTEGER)").arg(amount, QString::number(Money::kScale));
}

// Whole ten-thousandths back into a stored amount (whole yuan stay whole numbers).
inline QString sqliteMoneyFromUnits(const QString& units) {
    return QStringLiteral("(CASE WHEN (%1) % %2 = 0 THEN (%1) / %2 ELSE (%1) / %2.0 END)").arg(units, QString::number(Money::kScale));
}

} // namespace tv
