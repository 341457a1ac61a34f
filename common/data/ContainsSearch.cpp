#include "ContainsSearch.h"

#include "TypedText.h"

namespace tv {

namespace {

// An FTS5 phrase that matches the text as typed: the whole text in double quotes, quotes doubled.
QString ftsPhrase(const QString& typed)
{
    return QLatin1Char('"') + QString(typed).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

// The local file keeps the trigram table only where the schema made one (a file made before it
// has none, and is searched by a scan). Asked once per connection and schema: a restore or a
// compaction, or the table made or dropped, asks again.
bool hasTrigramTable(Db& db, const QString& table, const QString& column)
{
    const QString fts = table + QStringLiteral("_trgm");
    return db
        .fact(Db::FactKind::Schema, QStringLiteral("trigram\n%1\n%2").arg(fts, column),
              [&] {
                  return db.scalar(QStringLiteral("SELECT COUNT(*) FROM pragma_table_info(?) WHERE name = ?"), {fts, column})
                             .toLongLong() > 0;
              })
        .toBool();
}

// Whether fewer than kFewOutside dated rows lie outside [lo, hi]. Each side is counted off the
// date's index and stops at the bound, so the question costs little on any table. Asked once per
// connection and span until a row of the file changes.
constexpr int kFewOutside = 1000;
bool spansNearlyEveryDate(Db& db, const QString& table, const QString& column, const QVariant& lo, const QVariant& hi)
{
    if (lo.isNull() || hi.isNull())
        return false;
    const QString key = QStringLiteral("span\n%1\n%2\n%3\n%4").arg(table, column, lo.toString(), hi.toString());
    return db
        .fact(Db::FactKind::Rows, key,
              [&] {
                  const QString side = QStringLiteral("(SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %2 %3 ? LIMIT %4))");
                  const QString t = qid(table), c = qid(column), n = QString::number(kFewOutside);
                  const QVariant outside = db.scalar(QStringLiteral("SELECT %1 + %2")
                                                         .arg(side.arg(t, c, QStringLiteral("<"), n),
                                                              side.arg(t, c, QStringLiteral(">"), n)),
                                                     {lo, hi});
                  return outside.toLongLong() < kFewOutside;
              })
        .toBool();
}

} // namespace

QString dateSpanCondition(Db& db, const QString& table, const QString& ref, const QString& column, const QDate& from,
                          const QDate& to, QVariantList& binds)
{
    const QVariant lo = db.bindDate(from), hi = db.bindDate(to);
    // PostgreSQL weighs the span by its own statistics; SQLite's files have none.
    const bool offIndex = db.isLocal() && spansNearlyEveryDate(db, table, column, lo, hi);
    binds << lo << hi;
    return (offIndex ? QStringLiteral("+") : QString()) + ref + QStringLiteral(" BETWEEN ? AND ?");
}

QString likeContainsPattern(const QString& typed)
{
    QString e;
    e.reserve(typed.size() + 2);
    e += u'%';
    for (QChar c : typed) {
        if (c == u'\\' || c == u'%' || c == u'_')
            e += u'\\';
        e += c;
    }
    e += u'%';
    return e;
}

QString equalsCondition(const QString& ref, const QString& column, const QString& typed, QVariantList& binds)
{
    requireText(column, typed, TextUse::Condition);
    binds << typed;
    return ref + QStringLiteral(" = ?");
}

QString containsCondition(Db& db, const QString& table, const QString& qualifier, const QString& column,
                          const QString& typed, QVariantList& binds)
{
    // The window refuses such a text naming its box; a caller that did not ask is refused here,
    // before any statement sees it.
    requireText(column, typed, TextUse::Condition);
    const QString ref = qualifier + QLatin1Char('.') + qid(column);
    if (!db.isLocal()) {
        // pg_trgm serves ILIKE itself; the planner takes the index when the text is long enough.
        binds << likeContainsPattern(typed);
        return ref + QStringLiteral(" ILIKE ? ESCAPE '\\'");
    }
    const QString like = ref + QStringLiteral(" LIKE ? ESCAPE '\\'");
    if (typed.toUcs4().size() < kTrigramMinLength || !hasTrigramTable(db, table, column)) {
        binds << likeContainsPattern(typed);
        return like;
    }
    // The index picks the candidate rows; LIKE keeps its own rules on them (the index folds case
    // more widely than LIKE does), so the rows are exactly those a scan finds.
    binds << ftsPhrase(typed) << likeContainsPattern(typed);
    return QStringLiteral("(%1.rowid IN (SELECT rowid FROM %2 WHERE %3 MATCH ?) AND %4)")
        .arg(qualifier, qid(table + QStringLiteral("_trgm")), qid(column), like);
}

} // namespace tv
