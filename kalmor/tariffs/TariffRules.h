#pragma once
// Rules the tariff editors share: amounts are exact to the fen, a subscriber type in use stays,
// and a text box holds no more than its column.

#include <QString>

namespace tv {
class Db;
}

namespace tv::kalmor {

// The number of subscribers whose 用户类型 is exactly this name.
int subscribersOfType(Db& db, const QString& typeName);

} // namespace tv::kalmor
