#pragma once
// The tables and saved queries of the desktop data file. A saved query is a view of the file:
// the fields checked in the column chooser, the table chosen in the query builder and the WHERE
// part the builder wrote (its values already rendered as checked literals). Names are quoted
// identifiers, so any text the clerk types is a name and never SQL.

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace tv {
class Db;
class ListSource;
}

namespace tv::dunsel {

struct DataEntry {
    QString name;
    bool query = false; // a saved query (view); otherwise a table
};

// The tables whose names do not begin with a Latin letter (the data's own, not the system's), then
// every saved query, each in the file's order.
QList<DataEntry> tablesAndQueries(Db& db);

// True for a name the database keeps for itself ("sqlite_" in any case at its start).
bool isReservedQueryName(const QString& name);

// The SELECT of a saved query: the fields (each must be a column of the table), the table (must
// exist) and the builder's WHERE part. AppError for a field or table the file does not have.
QString savedQuerySql(Db& db, const QStringList& fields, const QString& table, const QString& where);

// The name of the box a saved query's name is typed into, as refusals give it.
inline const QString kQueryNameBox = QStringLiteral("查询的名字");

// Stores a saved query. AppError when the name is reserved, holds a control character (ErrNo::Refused,
// naming kQueryNameBox) or the database refuses it (a name already used by a table or query among
// others).
void createSavedQuery(Db& db, const QString& name, const QString& selectSql);

// Deletes a saved query. AppError when there is none of that name.
void deleteSavedQuery(Db& db, const QString& name);

// The rows of a table or saved query, read by pages.
std::shared_ptr<ListSource> openEntry(Db& db, const QString& name);

} // namespace tv::dunsel
