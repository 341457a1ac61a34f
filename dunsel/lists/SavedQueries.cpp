/*
 * Keeps the clerk's saved queries as SQLite views, so storing, listing, opening and deleting them
 * are plain statements on the data file. A query is made in two steps: savedQuerySql checks the
 * table and fields against the file and composes the SELECT, then createSavedQuery wraps that text
 * in a CREATE VIEW. Tables and views open alike through openEntry.
 */
#include "SavedQueries.h"

#include "AppError.h"
#include "Db.h"
#include "ListTable.h"
#include "TypedText.h"

#include <QSqlQuery>

namespace tv::dunsel {

namespace {

bool beginsWithLatinLetter(const QString& s)
{
    if (s.isEmpty())
        return false;
    // Upper-casing first lets one range test cover both cases.
    const char16_t c = s.at(0).toUpper().unicode();
    return c >= u'A' && c <= u'Z';
}

QStringList viewNames(Db& db)
{
    QStringList out;
    QSqlQuery q = db.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view' ORDER BY rowid"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

QList<DataEntry> tablesAndQueries(Db& db)
{
    QList<DataEntry> out;
    for (const QString& t : db.tables())
        if (!beginsWithLatinLetter(t))
            out.append({t, false});
    for (const QString& v : viewNames(db))
        out.append({v, true});
    return out;
}

bool isReservedQueryName(const QString& name)
{
    return name.startsWith(QStringLiteral("sqlite_"), Qt::CaseInsensitive);
}

QString savedQuerySql(Db& db, const QStringList& fields, const QString& table, const QString& where)
{
    if (table.isEmpty() || !db.tableExists(table))
        throw AppError(ErrNo::Generic, QStringLiteral("表“%1”不存在").arg(table));
    QStringList columns;
    for (const ColumnInfo& c : db.columns(table))
        columns << c.name;
    QStringList quoted;
    for (const QString& f : fields) {
        // The match is case-sensitive, and the first unknown field stops the whole query.
        if (!columns.contains(f))
            throw AppError(ErrNo::Generic, QStringLiteral("表“%1”中没有字段“%2”").arg(table, f));
        quoted << qid(f);
    }
    // The where text is appended as it stands, so it must bring its own WHERE keyword; an empty
    // one selects all rows.
    return QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + qid(table) +
           where;
}

void createSavedQuery(Db& db, const QString& name, const QString& selectSql)
{
    if (isReservedQueryName(name))
        throw AppError(ErrNo::Generic, QStringLiteral("查询的名字不能以“sqlite_”开头!"));
    requireText(kQueryNameBox, name);
    // SQLite allows no bound parameters in a view, so selectSql must already hold its values as
    // literals.
    db.execute(QStringLiteral("CREATE VIEW ") + qid(name) + QStringLiteral(" AS ") + selectSql);
}

void deleteSavedQuery(Db& db, const QString& name)
{
    // DROP VIEW fails on a table's name, so this cannot remove a table.
    db.execute(QStringLiteral("DROP VIEW ") + qid(name));
}

std::shared_ptr<ListSource> openEntry(Db& db, const QString& name)
{
    return querySource(db, QStringLiteral("SELECT * FROM ") + qid(name));
}

} // namespace tv::dunsel
