/*
 * Holds one recordset over the charge-type table in a function-local static, so its callers share
 * one cursor and one pending edit. Changing a row takes findChargeType first, which moves the
 * cursor, then saveChargeType with adding false, which edits whatever row the cursor is on.
 */
#include "ChargeTypes.h"

#include "AppError.h"
#include "Db.h"
#include "RecordSet.h"
#include "TypedAmount.h"

#include <memory>

namespace tv::tariffs {

namespace {
struct Held {
    Db* db = nullptr;
    std::unique_ptr<RecordSet> rs;
};
Held& held() {
    static Held h;
    return h;
}
} // namespace

RecordSet& chargeTypeRecordset(Db& db) {
    Held& h = held();
    if (!h.rs || h.db != &db) {
        // Dropped before reopening: if openTable throws, rs stays null and the next call tries
        // again, whatever db still holds.
        h.rs.reset();
        h.rs = std::make_unique<RecordSet>(RecordSet::openTable(db, kChargeTypeTable));
        h.db = &db;
    }
    return *h.rs;
}

void resetChargeTypeRecordset() {
    held().rs.reset();
    held().db = nullptr;
}

bool isProtectedChargeType(const QString& name) {
    return name == QStringLiteral("迁移费") || name == QStringLiteral("转户费") ||
           name == QStringLiteral("报停费");
}

bool findChargeType(RecordSet& rs, const QString& name) {
    if (rs.recordCount() <= 0)
        return false;
    return rs.findFirst(ctcol::MingCheng, name);
}

void saveChargeType(RecordSet& rs, const ChargeTypeInput& input, bool adding) {
    // Parsed before addNew or edit, so a refused amount leaves no pending row to cancel.
    const TypedAmount amount = readAmount(input.amountText);
    if (!amount.ok())
        throw AppError(ErrNo::Generic, amountRefusal(ctcol::JinE, amount.fault));
    try {
        if (adding)
            rs.addNew();
        else
            rs.edit();
        rs.setValue(ctcol::MingCheng, input.name);
        rs.setValue(ctcol::JinE, QVariant::fromValue(amount.value));
        rs.setValue(ctcol::ShuoMing, input.description);
        rs.setValue(ctcol::BeiZhu, input.remark);
        rs.update();
    } catch (...) {
        try {
            // None when addNew or edit itself failed: there is nothing to cancel then.
            if (rs.editMode() != EditMode::None)
                rs.cancelUpdate();
        } catch (...) {
            // cleanup only: the write's own failure goes on up just below
        }
        throw;
    }
}

} // namespace tv::tariffs
