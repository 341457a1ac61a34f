#include "SqliteNative.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QVariant>
#include <cstring>
#include <sqlite3.h>

namespace tv {

sqlite3* sqliteHandle(const QSqlDatabase& db)
{
    if (!db.isOpen() || !db.driver())
        return nullptr;
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || std::strcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    sqlite3* handle = *static_cast<sqlite3* const*>(v.constData());
    if (!handle)
        return nullptr;
    // A handle of another copy of SQLite must never reach this one's functions: the driver's
    // own answer to sqlite_source_id() must be the one this library was built against.
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT sqlite_source_id()")) || !q.next())
        return nullptr;
    if (q.value(0).toString() != QString::fromLatin1(sqlite3_sourceid()))
        return nullptr;
    return handle;
}

} // namespace tv
