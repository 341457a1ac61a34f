#pragma once
// A row of the operator log (上机日志) written as part of the caller's own write: inside its
// transaction, so the change and its log row are stored together or not at all. (The routine
// for a log row of its own, shown to the clerk when it fails, is WriteLog.)

#include "TvDataExport.h"

#include <QString>

namespace tv {

class Db;

// Appends the row (operator, action, done, the present time by the program's clock). A failure
// throws AppError, which rolls the caller's transaction back.
TVDATA_EXPORT void appendLogRow(Db& db, const QString& who, const QString& action, bool done);

} // namespace tv
