/*
 * Counts the subscribers of a type for the deletion check, with the name bound as a parameter.
 */
#include "TariffRules.h"

#include "Db.h"

namespace tv::kalmor {

int subscribersOfType(Db& db, const QString& typeName) {
    return db
        .scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                    .arg(qid(QStringLiteral("用户资料")), qid(QStringLiteral("用户类型"))),
                {typeName})
        .toInt();
}

} // namespace tv::kalmor
