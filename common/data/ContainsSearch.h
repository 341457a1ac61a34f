#pragma once
// Contains-searches ("the name has 海淀 in it") written once for every window that searches the
// register. The typed text is always a bound value, matched literally (% and _ are characters,
// not wildcards). Where the database keeps a trigram index of the column (PostgreSQL's pg_trgm,
// SQLite's FTS5 trigram table "<table>_trgm") the index finds the rows; the result is the same as
// a scan of the column.

#include "Db.h"
#include "TvDataExport.h"

#include <QDate>
#include <QString>
#include <QVariantList>

namespace tv {

// The LIKE pattern of a contains-search: the typed text with \, % and _ escaped (ESCAPE '\'),
// between two %.
TVDATA_EXPORT QString likeContainsPattern(const QString& typed);

// The condition "`column` of `table` contains `typed`" for a statement that names the table as
// `qualifier` (its quoted name or its alias). Appends its values to `binds`. Ignores case on both
// databases as SQLite's LIKE does. A text with a control character or longer than
// kMaxConditionLength is refused (AppError ErrNo::Refused naming the column).
TVDATA_EXPORT QString containsCondition(Db& db, const QString& table, const QString& qualifier, const QString& column,
                                        const QString& typed, QVariantList& binds);

// The condition "`column` equals `typed`" (a whole-value lookup: a number, a region, a type), `ref`
// being the column as the statement names it. Appends the text to `binds`. The text is refused as
// containsCondition refuses it (AppError ErrNo::Refused naming the column): PostgreSQL cannot
// take a NUL in a bound text at all.
TVDATA_EXPORT QString equalsCondition(const QString& ref, const QString& column, const QString& typed,
                                      QVariantList& binds);

// The condition "`column` of `table` between `from` and `to`" (both included; an empty date
// matches nothing), `ref` being the column as the statement names it. Appends its values to
// `binds`. A span that holds nearly every stored date (the search window's default from 1980 to
// today, a statistics period over all the years) keeps SQLite off the date's index: walking it
// over the whole table is far slower than a scan, and than the index of a selective criterion
// beside it. A narrow span keeps the index; the rows found are the same either way.
TVDATA_EXPORT QString dateSpanCondition(Db& db, const QString& table, const QString& ref, const QString& column,
                                        const QDate& from, const QDate& to, QVariantList& binds);

// The shortest typed text a trigram index serves; shorter texts are matched by a scan.
inline constexpr int kTrigramMinLength = 3;

} // namespace tv
