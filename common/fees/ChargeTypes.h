#pragma once
// The business charge types (table 收费类型): the one-off charges with their standard amounts.
// The editor works on one recordset over the whole table, opened once and kept for the rest of
// the run.

#include <QString>

namespace tv {
class Db;
class RecordSet;
} // namespace tv

namespace tv::tariffs {

inline const QString kChargeTypeTable = QStringLiteral("收费类型");

namespace ctcol {
inline const QString MingCheng = QStringLiteral("类型名称");
inline const QString JinE = QStringLiteral("收费金额");
inline const QString ShuoMing = QStringLiteral("说明");
inline const QString BeiZhu = QStringLiteral("备注");
} // namespace ctcol

// The editor's recordset: opened on `db` the first time, then the same one every time (also
// after the window was closed). Asking with another connection opens it afresh there.
RecordSet& chargeTypeRecordset(Db& db);
// Forgets the recordset (the next request opens it again).
void resetChargeTypeRecordset();

// The basic charges every office needs; they cannot be deleted, only changed. Exact names.
bool isProtectedChargeType(const QString& name);

// Stands on the first row whose name equals `name` (as a literal); false when there is none.
bool findChargeType(RecordSet& rs, const QString& name);

struct ChargeTypeInput {
    QString name;
    QString amountText;  // an amount to the fen, "12.5元" is 12.5; "abc" or "2o" is refused
    QString description; // stored as typed
    QString remark;      // stored as typed
};

// Writes the four fields into a new row (adding) or the current row, and stores it. An amount text
// that is no amount is refused before anything is written (AppError naming 收费金额). On failure
// the pending row or change is dropped and the error goes to the caller.
void saveChargeType(RecordSet& rs, const ChargeTypeInput& input, bool adding);

} // namespace tv::tariffs
