#pragma once
// The SQLite connection beneath a Qt connection, for what Qt's driver does not offer (the online
// backup, a function of our own in a statement). The driver and this library use the one system
// libsqlite3; where they would not (a driver built with its own copy of SQLite), no handle is
// given and the callers keep to plain statements.

#include "TvDataExport.h"

#include <QSqlDatabase>

struct sqlite3;

namespace tv {

// The open SQLite connection of `db`, or nullptr when `db` is no open SQLite connection or its
// driver runs another SQLite than the one this program links.
TVDATA_EXPORT sqlite3* sqliteHandle(const QSqlDatabase& db);

} // namespace tv
