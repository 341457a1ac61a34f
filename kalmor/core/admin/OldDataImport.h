#pragma once
// Taking over the data file of the older counter system: its tables YH (subscribers), BT
// (suspensions) and SF (charges) are copied into 用户资料, 工程申请 and 收费资料. The old file
// is read as a local data file. The caller holds the transaction around a copy, so a failing row
// leaves the destination as it was.

#include <QString>

namespace tv {

class Db;

namespace admin {

enum class OldTable { YH, BT, SF };

// Copies every row of the source table into its destination, in the source's order; returns
// the number of rows copied. Throws AppError on the first failing row (a duplicate key included).
int importOldTable(Db& source, Db& dest, OldTable table);

// The question asked before the copy is kept.
QString importQuestion(OldTable table, int count);

} // namespace admin
} // namespace tv
