#pragma once
// Amounts the fee editors of both editions accept: exact to the fen.

#include <QString>

namespace tv::tariffs {

// True when the amount a box holds (read by its leading number, as the box is read when saved)
// has no more than two decimals that matter: "12.5", "12.50", "12.500" and "abc" are, "1.005" is not.
bool isExactToFen(const QString& typed);
// What the editors say when an amount is finer than a fen, after the box's caption.
inline const QString kFinerThanFen = QStringLiteral("只能精确到分(小数点后最多两位)!");

} // namespace tv::tariffs
