#pragma once
// How a new subscriber's number is made from the counter of the System row.

#include <QDate>
#include <QString>
#include <cstdint>

namespace tv::kalmor {

// "YYMMDD" of the given day: the prefix an account window keeps from the moment it loads.
QString huHaoDatePrefix(const QDate& day);

// The subscriber number for counter value n. With the date rule: prefix + n padded to at least
// five digits; without: n padded to at least six digits. Larger values keep all their digits.
QString makeHuHao(std::int64_t n, bool useDate, const QString& datePrefix);

} // namespace tv::kalmor
