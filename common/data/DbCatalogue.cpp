// Reading the database's own catalogue: the tables, their columns with the kinds the schema
// declares, and primary keys.

#include "Db.h"

#include "AppError.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>

namespace tv {

namespace {

// Turns one column of SQLite's table_info into a ColumnInfo. SQLite hands back the declared type
// as it was written in CREATE TABLE, so the text is trimmed and upper-cased before it is compared:
// "text (20)" and "TEXT(20)" both give Text with size 20.
ColumnInfo parseDeclared(const QString& name, const QString& declared, bool notNull) {
    ColumnInfo c;
    c.name = name;
    c.nullable = !notNull;
    QString t = declared.trimmed().toUpper();
    // Anchored at the start only, so whatever follows the closing bracket, such as a COLLATE
    // clause, does not matter. A TEXT without a length does not match and falls through to the
    // table below, where it becomes Memo.
    static const QRegularExpression textRe(QStringLiteral("^TEXT\\s*\\(\\s*(\\d+)\\s*\\)"));
    auto m = textRe.match(t);
    if (m.hasMatch()) {
        c.kind = FieldKind::Text;
        c.size = m.captured(1).toInt();
        return c;
    }
    // Cuts the declaration at the first blank and then at the first bracket: "DOUBLE PRECISION" is
    // looked up as "DOUBLE", "CURRENCY(19,4)" as "CURRENCY". A word missing from the table gives
    // Unknown, not an error.
    QString word = t.section(u' ', 0, 0).section(u'(', 0, 0);
    static const QHash<QString, FieldKind> kinds = {
        {QStringLiteral("BOOLEAN"), FieldKind::Boolean},   {QStringLiteral("TINYINT"), FieldKind::TinyInt},
        {QStringLiteral("SMALLINT"), FieldKind::SmallInt}, {QStringLiteral("INTEGER"), FieldKind::Integer},
        {QStringLiteral("CURRENCY"), FieldKind::Currency}, {QStringLiteral("SINGLE"), FieldKind::Single},
        {QStringLiteral("DOUBLE"), FieldKind::Double},     {QStringLiteral("DATE"), FieldKind::Date},
        {QStringLiteral("DATETIME"), FieldKind::DateTime}, {QStringLiteral("MEMO"), FieldKind::Memo},
        {QStringLiteral("TEXT"), FieldKind::Memo},
    };
    c.kind = kinds.value(word, FieldKind::Unknown);
    return c;
}

// Kind of a server column from the two names pgColumnsSql() selects. `domain` is empty for a
// column of a plain type, because the SQL NULL reads as an empty string.
FieldKind pgKind(const QString& dataType, const QString& domain) {
    static const QHash<QString, FieldKind> domains = {
        {QStringLiteral("tinyint"), FieldKind::TinyInt},   {QStringLiteral("currency"), FieldKind::Currency},
        {QStringLiteral("single"), FieldKind::Single},     {QStringLiteral("double"), FieldKind::Double},
        {QStringLiteral("datetime"), FieldKind::DateTime}, {QStringLiteral("memo"), FieldKind::Memo},
    };
    // The domain has to be asked first: a domain's column also carries its base type, so a
    // "tinyint" domain over smallint would otherwise come out as SmallInt. A domain not listed
    // here is judged by its base type.
    if (!domain.isEmpty() && domains.contains(domain))
        return domains.value(domain);
    static const QHash<QString, FieldKind> types = {
        {QStringLiteral("boolean"), FieldKind::Boolean},
        {QStringLiteral("smallint"), FieldKind::SmallInt},
        {QStringLiteral("integer"), FieldKind::Integer},
        {QStringLiteral("bigint"), FieldKind::Integer},
        {QStringLiteral("numeric"), FieldKind::Currency},
        {QStringLiteral("real"), FieldKind::Single},
        {QStringLiteral("double precision"), FieldKind::Double},
        {QStringLiteral("date"), FieldKind::Date},
        {QStringLiteral("timestamp without time zone"), FieldKind::DateTime},
        {QStringLiteral("timestamp with time zone"), FieldKind::DateTime},
        {QStringLiteral("character varying"), FieldKind::Text},
        {QStringLiteral("character"), FieldKind::Text},
        {QStringLiteral("text"), FieldKind::Memo},
    };
    return types.value(dataType, FieldKind::Unknown);
}

// The columns of the current schema's tables and views, read from PostgreSQL's own catalogue: what
// information_schema.columns gives (name, data type, the length of a character type, domain,
// nullability), at a fraction of the cost of its view on a new connection. A domain's column has
// its base type as data type and the domain's length. `filter` narrows the tables.
QString pgColumnsSql(const QString& filter) {
    // PostgreSQL stores the length of a character type plus 4 as the type modifier: varchar(20)
    // has 24, which gives 20 here. Without a declared length the modifier is -1, the CASE gives
    // NULL and the size is read as 0. format_type() with NULL leaves the modifier out of the name,
    // so the names match the keys in pgKind(). System columns have numbers below 1, and a dropped
    // column keeps its row in pg_attribute; both are left out. `filter` goes in as SQL text, so it
    // begins with " AND" and leaves its values to placeholders.
    return QStringLiteral(
               "SELECT c.relname, a.attname, format_type(b.base, NULL), "
               "CASE WHEN b.base IN ('varchar'::regtype, 'bpchar'::regtype) AND b.mod >= 4 THEN b.mod - 4 END, "
               "CASE WHEN t.typtype = 'd' THEN t.typname END, "
               "CASE WHEN a.attnotnull OR (t.typtype = 'd' AND t.typnotnull) THEN 'NO' ELSE 'YES' END "
               "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid JOIN pg_type t ON t.oid = a.atttypid "
               "CROSS JOIN LATERAL (SELECT CASE WHEN t.typtype = 'd' THEN t.typbasetype ELSE a.atttypid END AS base, "
               "CASE WHEN t.typtype = 'd' THEN t.typtypmod ELSE a.atttypmod END AS mod) b "
               "WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
               "AND c.relkind IN ('r', 'p', 'v', 'f', 'm') AND a.attnum > 0 AND NOT a.attisdropped%1 "
               "ORDER BY c.relname, a.attnum")
        .arg(filter);
}

} // namespace

// The switch has no default, so a compiler that checks enum switches can point out a kind added
// without a name. Unknown leaves the switch and gets the name at the end.
QString fieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Boolean:
        return QStringLiteral("BOOLEAN");
    case FieldKind::TinyInt:
        return QStringLiteral("TINYINT");
    case FieldKind::SmallInt:
        return QStringLiteral("SMALLINT");
    case FieldKind::Integer:
        return QStringLiteral("INTEGER");
    case FieldKind::Currency:
        return QStringLiteral("CURRENCY");
    case FieldKind::Single:
        return QStringLiteral("SINGLE");
    case FieldKind::Double:
        return QStringLiteral("DOUBLE");
    case FieldKind::Date:
        return QStringLiteral("DATE");
    case FieldKind::DateTime:
        return QStringLiteral("DATETIME");
    case FieldKind::Text:
        return QStringLiteral("TEXT");
    case FieldKind::Memo:
        return QStringLiteral("MEMO");
    case FieldKind::Unknown:
        break;
    }
    return QStringLiteral("UNKNOWN");
}

bool isNumericKind(FieldKind k) {
    switch (k) {
    case FieldKind::TinyInt:
    case FieldKind::SmallInt:
    case FieldKind::Integer:
    case FieldKind::Currency:
    case FieldKind::Single:
    case FieldKind::Double:
        return true;
    default:
        return false;
    }
}

bool Db::tableExists(const QString& table) {
    // No table is named with a NUL, and the server refuses such a text: a name typed with one is
    // no table, not a failure of the database.
    if (table.contains(QChar(u'\0')))
        return false;
    // The comparison with sqlite_master is case-sensitive although SQLite's own statements ignore
    // case in table names: "sysuser" does not find a table created as "SysUser". Views do not
    // count here, as their type is 'view'.
    if (backend_ == Backend::SQLite)
        return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                      {table})
                   .toInt() > 0;
    return scalar(QStringLiteral(
                      "SELECT count(*) FROM information_schema.tables WHERE table_schema = current_schema() "
                      "AND table_name = ?"),
                  {table})
               .toInt() > 0;
}

// A local file lists its tables in the order of their rows in sqlite_master, the server by name.
// Views are left out on both.
QStringList Db::tables() {
    QStringList out;
    QSqlQuery q =
        backend_ == Backend::SQLite
            // Only the data's own tables: a search index's virtual table and its shadow tables
            // are not for the clerk's lists of tables.
            ? exec(QStringLiteral("SELECT m.name FROM sqlite_master m JOIN pragma_table_list t ON t.name = m.name "
                                  "AND t.schema = 'main' WHERE m.type = 'table' AND t.type = 'table' "
                                  "AND m.name NOT LIKE 'sqlite%' ORDER BY m.rowid"))
            : exec(QStringLiteral(
                  "SELECT table_name FROM information_schema.tables WHERE table_schema = current_schema() "
                  "AND table_type = 'BASE TABLE' ORDER BY table_name"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// Goes through columns(), so the catalogue is read only when the table is not cached yet.
// columns() throws for an unknown table, and an exception leaving a noexcept function would end
// the program, hence the catch of everything.
int Db::textWidth(const QString& table, const QString& column) noexcept {
    try {
        for (const ColumnInfo& c : columns(table))
            if (c.name == column)
                return c.kind == FieldKind::Text ? c.size : 0;
    } catch (...) { // the box then takes any length; the write itself refuses a value too long (3017)
    }
    return 0;
}

// The result refers to the entry inside columnCache_. A later call for another table may insert
// there and move the entries, so copy what has to outlive that call. While an entry is kept, a
// column added to the table meanwhile does not show.
const std::vector<ColumnInfo>& Db::columns(const QString& table) {
    auto it = columnCache_.find(table);
    if (it != columnCache_.end())
        return *it;
    std::vector<ColumnInfo> cols;
    if (backend_ == Backend::SQLite) {
        QSqlQuery q = exec(QStringLiteral("PRAGMA table_info(%1)").arg(qid(table)));
        while (q.next())
            cols.push_back(
                parseDeclared(q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0));
    } else {
        // `at` is the position of the column name in the row; type, length, domain and nullability
        // follow it in the order pgColumnsSql() selects them. Both callers pass 1, since field 0
        // is the table name.
        auto read = [](QSqlQuery& q, int at) {
            ColumnInfo c;
            c.name = q.value(at).toString();
            c.kind = pgKind(q.value(at + 1).toString(), q.value(at + 3).toString());
            if (c.kind == FieldKind::Text)
                c.size = q.value(at + 2).toInt();
            c.nullable = q.value(at + 4).toString() == u"YES";
            return c;
        };
        if (!allColumnsRead_) {
            // Every table's columns in one query the first time any is asked for: a round for each
            // table would cost many times over at start-up.
            allColumnsRead_ = true;
            // The flag is already set at this point: if this query fails, the error goes to the
            // caller and later calls ask for their one table below.
            QSqlQuery q = exec(pgColumnsSql(QString()));
            QHash<QString, std::vector<ColumnInfo>> all;
            // Rows arrive sorted by table and column number, so appending keeps each table's
            // columns in declared order.
            while (q.next())
                all[q.value(0).toString()].push_back(read(q, 1));
            for (auto a = all.begin(); a != all.end(); ++a)
                if (!columnCache_.contains(a.key()))
                    columnCache_.insert(a.key(), std::move(a.value()));
            // Looked up afresh, because the inserts above may have invalidated the earlier
            // iterator.
            it = columnCache_.find(table);
            if (it != columnCache_.end())
                return *it;
        }
        // A table made since.
        QSqlQuery q = exec(pgColumnsSql(QStringLiteral(" AND c.relname = ?")), {table});
        while (q.next())
            cols.push_back(read(q, 1));
    }
    // No rows means no such table on either backend. Nothing is cached for it, so a table created
    // later is found by the next call.
    if (cols.empty())
        throw AppError(ErrNo::Generic, QStringLiteral("找不到表“%1”。").arg(table));
    return *columnCache_.insert(table, std::move(cols));
}

// Column names are compared exactly, case included. A missing column gives Unknown, but a missing
// table throws out of columns().
FieldKind Db::columnKind(const QString& table, const QString& column) {
    for (const ColumnInfo& c : columns(table))
        if (c.name == column)
            return c.kind;
    return FieldKind::Unknown;
}

FieldKind Db::resultKind(const QSqlField& field) noexcept {
    // A computed column has no table. Without this test each one would cost a catalogue query that
    // finds nothing, as misses are not cached.
    if (field.tableName().isEmpty())
        return FieldKind::Unknown;
    // A renamed column carries its alias as the field name, which the table does not have, so
    // columnKind() answers Unknown.
    try {
        return columnKind(field.tableName(), field.name());
    } catch (...) {
        return FieldKind::Unknown;
    }
}

QString Db::primaryKey(const QString& table) {
    if (backend_ == Backend::SQLite) {
        QSqlQuery q = exec(QStringLiteral("PRAGMA table_info(%1)").arg(qid(table)));
        // Field 5 is the column's place in the primary key, counted from 1, and 0 for a column
        // outside it. Returning early destroys the query, which releases its read lock on the
        // file.
        while (q.next())
            if (q.value(5).toInt() == 1)
                return q.value(1).toString();
        return {};
    }
    // to_regclass() reads its argument as an SQL identifier and folds an unquoted one to lower
    // case, so the name is quoted although it is bound: SysUser would otherwise be sought as
    // sysuser. It gives NULL for an unknown table, no row matches, and the result is an empty
    // string. Of a key with several columns the one declared earliest in the table is taken.
    return scalar(QStringLiteral(
                      "SELECT a.attname FROM pg_index i JOIN pg_attribute a ON a.attrelid = i.indrelid "
                      "AND a.attnum = ANY(i.indkey) WHERE i.indrelid = to_regclass(?) AND i.indisprimary "
                      "ORDER BY a.attnum LIMIT 1"),
                  {qid(table)})
        .toString();
}

} // namespace tv
