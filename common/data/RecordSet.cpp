/*
 * Keeps a cursor over the rows of a query or table, held whole in memory or, for a keyed table
 * opened paged, read in key order into a small cache. Values pass through normalize on the way in
 * and toBind on the way out, so both backends look alike to callers. Changes collect in a pending
 * row beside the stored ones: edit, addNew or setValue starts it, update writes it and
 * cancelUpdate drops it. Cursor, edit mode and the flag that puts the cursor on the pending row
 * are shared by these methods, so whatever moves or removes rows has to keep them in step. After a
 * write, a paged set empties its cache and finds its place again by key.
 */
#include "RecordSet.h"

#include "AppError.h"
#include "TextNum.h"
#include "TypedText.h"

#include <QHash>
#include <algorithm>
#include <QSqlRecord>

namespace tv {

namespace {

[[noreturn]] void noCurrent() {
    throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录。"));
}

// An invalid variant and a typed null both count as Null: normalize hands out the first and toBind
// sends the second.
bool isNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Fast reading of the stored ISO texts "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss" (whole tables of
// them are read at start-up); anything else goes the general way.
bool digits(const QChar* p, int n, int& out) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        const char16_t c = p[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        // Callers pass two or four characters, so v cannot overflow: "2024" runs through 2, 20,
        // 202 and 2024.
        v = v * 10 + (c - u'0');
    }
    // Set after the last character has passed, so a failed read leaves out untouched.
    out = v;
    return true;
}

// Looks at the first ten characters and ignores what follows, so a date-time text passes as well;
// a caller that wants a bare date checks the length itself.
bool parseIsoDate(const QString& s, QDate& d) {
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return false;
    int y, m, dd;
    if (!digits(s.constData(), 4, y) || !digits(s.constData() + 5, 2, m) || !digits(s.constData() + 8, 2, dd))
        return false;
    d = QDate(y, m, dd);
    // Digits alone do not make a date: 2023-02-30 gets this far and is refused here.
    return d.isValid();
}

bool parseIsoDateTime(const QString& s, QDateTime& dt) {
    QDate d;
    if (!parseIsoDate(s, d))
        return false;
    // A bare date counts as the start of that day.
    if (s.size() == 10) {
        dt = d.startOfDay();
        return true;
    }
    // Exactly 19 characters are taken; a text with fractions of a second or a zone suffix is left
    // to the general reader.
    if (s.size() != 19 || (s[10] != u' ' && s[10] != u'T') || s[13] != u':' || s[16] != u':')
        return false;
    int h, mi, sec;
    if (!digits(s.constData() + 11, 2, h) || !digits(s.constData() + 14, 2, mi) ||
        !digits(s.constData() + 17, 2, sec))
        return false;
    QTime t(h, mi, sec);
    if (!t.isValid())
        return false;
    dt = QDateTime(d, t);
    return true;
}

// A stored value in the form a recordset hands out, whatever the backend returned.
QVariant normalize(const QVariant& v, FieldKind kind) {
    // Whatever kind of Null the driver returned, callers get an invalid variant.
    if (isNullValue(v))
        return QVariant();
    switch (kind) {
    case FieldKind::Date: {
        QDate d;
        // The length test keeps a date-time text off this path, since parseIsoDate would accept
        // its first ten characters.
        if (v.typeId() == QMetaType::QString && v.toString().size() == 10 && parseIsoDate(v.toString(), d))
            return QVariant(d);
        d = Db::readDate(v);
        // A value that is no date is handed out unchanged rather than as Null, so the stored
        // content stays visible.
        return d.isValid() ? QVariant(d) : v;
    }
    case FieldKind::DateTime: {
        QDateTime dt;
        if (v.typeId() == QMetaType::QString && parseIsoDateTime(v.toString(), dt))
            return QVariant(dt);
        dt = Db::readDateTime(v);
        return dt.isValid() ? QVariant(dt) : v;
    }
    case FieldKind::Boolean:
        if (v.typeId() == QMetaType::QString) {
            QString s = v.toString().trimmed().toLower();
            if (s != u"0" && s != u"1" && s != u"true" && s != u"false" && s != u"t" && s != u"f")
                return v; // not a boolean: left for the database to refuse
        }
        return QVariant(Db::readBool(v));
    case FieldKind::Currency: {
        if (v.typeId() == QMetaType::QString) {
            // Currency is kept as its general text, so two normalized amounts are compared as
            // texts in sameValue and no floating-point rounding comes in.
            auto m = Money::parse(v.toString());
            return m ? QVariant(m->toGeneralString()) : v;
        }
        if (v.canConvert<Money>() && v.typeId() == qMetaTypeId<Money>())
            return QVariant(v.value<Money>().toGeneralString());
        return QVariant(Money::fromSql(v).toGeneralString());
    }
    case FieldKind::TinyInt:
    case FieldKind::SmallInt:
    case FieldKind::Integer:
        if (v.typeId() == QMetaType::Int)
            return v;
        // Drivers differ in the integer type they return; 64-bit and boolean results become int so
        // that callers meet one type.
        if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Bool)
            return QVariant(v.toInt());
        return v;
    case FieldKind::Single:
    case FieldKind::Double:
        // A text in a number column is kept as it is; toBind passes it on unchanged and the
        // database decides about it.
        if (v.typeId() == QMetaType::QString)
            return v;
        return QVariant(v.toDouble());
    case FieldKind::Text:
    case FieldKind::Memo:
        // A text column holds text: "000001" is not found by the number 1.
        if (v.typeId() == QMetaType::QString)
            return v;
        if (v.typeId() == QMetaType::QDate)
            return QVariant(isoDate(v.toDate()));
        if (v.typeId() == QMetaType::QDateTime)
            return QVariant(isoDateTime(v.toDateTime()));
        if (v.typeId() == QMetaType::Double)
            return QVariant(formatGeneral(v.toDouble()));
        return QVariant(v.toString());
    default:
        if (v.typeId() == QMetaType::QDateTime)
            return QVariant(Db::readDateTime(v));
        return v;
    }
}

// The value to bind for a column of `kind`. A value that does not convert is bound as it is, so
// the database refuses it with a conversion error rather than storing something else.
QVariant toBind(const Db& db, const QVariant& v, FieldKind kind) {
    // The invalid variant that stands for Null has no type, so a Null typed as text is bound in
    // its place.
    if (isNullValue(v))
        return QVariant(QMetaType::fromType<QString>());
    switch (kind) {
    case FieldKind::Date:
        if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
            return db.bindDate(Db::readDate(v));
        // A text is bound as a date when it has just the ten characters of one; a text that also
        // carries a time goes out as it is, so no time is cut off silently.
        if (Db::readDate(v).isValid() && v.toString().trimmed().size() == 10)
            return db.bindDate(Db::readDate(v));
        return v;
    case FieldKind::DateTime: {
        // A date in a date-time column means midnight at its start, the same reading
        // parseIsoDateTime gives a bare date.
        if (v.typeId() == QMetaType::QDate)
            return db.bindDateTime(v.toDate().startOfDay());
        QDateTime dt = Db::readDateTime(v);
        return dt.isValid() ? db.bindDateTime(dt) : v;
    }
    case FieldKind::Boolean:
        if (v.typeId() == QMetaType::QString) {
            QVariant n = normalize(v, kind);
            // normalize returns a bool for the six accepted words and the text itself otherwise,
            // so the type tells whether the conversion worked.
            if (n.typeId() != QMetaType::Bool)
                return v;
            return db.bindBool(n.toBool());
        }
        return db.bindBool(Db::readBool(v));
    case FieldKind::Currency:
        if (v.typeId() == qMetaTypeId<Money>())
            return v.value<Money>().toSql();
        if (v.typeId() == QMetaType::QString) {
            auto m = Money::parse(v.toString());
            return m ? m->toSql() : v;
        }
        return Money::fromSql(v).toSql();
    default:
        // SQLite has no boolean type, so a bool meant for a column of another kind is sent as 1 or
        // 0.
        if (v.typeId() == QMetaType::Bool && db.backend() == Backend::SQLite)
            return QVariant(v.toBool() ? 1 : 0);
        return v;
    }
}

// Equality as the in-memory searches and key comparisons use it. Two Nulls are equal here, unlike
// in SQL, and a Null equals nothing else.
bool sameValue(const QVariant& a, const QVariant& b) {
    const bool an = isNullValue(a), bn = isNullValue(b);
    if (an || bn)
        return an && bn;
    // One date is enough to have both sides read as dates; a side that cannot be read makes the
    // answer false.
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate)
        return Db::readDate(a) == Db::readDate(b) && Db::readDate(a).isValid();
    if (a.typeId() == QMetaType::QDateTime || b.typeId() == QMetaType::QDateTime)
        return Db::readDateTime(a) == Db::readDateTime(b) && Db::readDateTime(a).isValid();
    // Two texts are compared exactly, so "000001" differs from "1" and "1.0" from "1".
    if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString)
        return a.toString() == b.toString();
    // For mixed types the numbers decide when both sides convert, so the integer 5 equals the text
    // "5.0"; otherwise the texts are compared.
    bool ok1 = false, ok2 = false;
    double x = a.toDouble(&ok1), y = b.toDouble(&ok2);
    if (ok1 && ok2 && (a.typeId() != QMetaType::QString || b.typeId() != QMetaType::QString))
        return x == y;
    return a.toString() == b.toString();
}

} // namespace

struct RecordSet::Impl {
    // Borrowed from the caller: the connection has to outlive the set.
    Db* db = nullptr;
    QString sql;
    QVariantList binds;
    // Empty for a query opened without a table; needTable then refuses changes and the column
    // kinds stay Unknown.
    QString table;
    QString key;
    QStringList fields;
    // Column name to position. When a query returns two columns of one name, the later one wins,
    // because insert overwrites.
    QHash<QString, int> index;
    // Runs parallel to fields and steers both normalize and toBind.
    QVector<FieldKind> kinds;
    // The declared kind of each column, for showing it: for a query, that of the table column it
    // reads (its values stay as the driver gives them).
    QVector<FieldKind> shownKinds;
    // Stays empty in a paged set, whose rows live in runs.
    QVector<QVector<QVariant>> rows;
    int pos = 0; // -1: BOF; rows.size(): EOF
    // -1 when there is no key or the query does not return it; stored rows are then found by all
    // their values and bookmarks are positions.
    int keyIndex = -1;
    EditMode mode = EditMode::None;
    QVector<QVariant> pending;
    // Marks the columns set since the edit began; update writes these and leaves the others out of
    // the statement.
    QVector<bool> changed;
    // Where cancelUpdate puts the cursor when a new row is abandoned; removing a row before it
    // moves it down by one.
    int posBeforeAdd = -1;
    // The stored row an Edit changes, fixed when the edit starts: other readers may move the
    // cursor meanwhile, and the save still goes to this row.
    int editRow = -1;
    // The cursor stands on the pending row. Any move takes it to the stored rows, so other
    // readers never see another window's unsaved entry in place of a stored row.
    bool onPending = false;

    // Paged mode: a whole keyed table is not held in memory. Its rows are read in key order, a
    // page at a time, into a few cached runs of consecutive positions; the count is read when first
    // needed, and again after every write.
    bool paged = false;
    mutable int count = -1; // -1: not read since the last write or requery
    // Rows at consecutive positions from start on. used is the tick of the last hit, so the
    // smallest value marks the run untouched longest.
    struct Run {
        int start = 0;
        QVector<QVector<QVariant>> rows;
        quint64 used = 0;
    };
    // Mutable because const readers fill it. The order of the runs means nothing, and two runs may
    // overlap.
    mutable std::vector<Run> runs;
    mutable quint64 tick = 0;
    QVariant editKey; // paged: the key of the row an Edit changes
    static constexpr int kPageRows = 200;
    // With 200 rows to a run, at most 8 x 200 = 1600 rows are cached.
    static constexpr int kRuns = 8;

    int n() const {
        if (!paged)
            return int(rows.size());
        // Even a const question such as eof() can run this statement once the count has been
        // dropped.
        if (count < 0)
            count = db->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + qid(table)).toInt();
        return count;
    }
    // An empty set is at both ends at once, whatever pos holds.
    bool bof() const { return n() == 0 || pos < 0; }
    bool eof() const { return n() == 0 || pos >= n(); }
    bool onRow() const { return !bof() && !eof(); }

    QString keyId() const { return qid(key); }
    QString from() const { return QStringLiteral("SELECT * FROM ") + qid(table); }
    // Needs keyIndex >= 0, which openPaged sees to by paging only tables that have a primary key.
    QVariant keyBind(const QVariant& k) const { return toBind(*db, k, kinds[keyIndex]); }

    // The statement has to return its columns in the order of fields, because the kinds are
    // applied by position.
    QVector<QVector<QVariant>> readRows(const QString& sql, const QVariantList& binds) const {
        const int cols = int(fields.size());
        QVector<QVector<QVariant>> out;
        db->read(sql, binds, [&](QSqlQuery& q) {
            while (q.next()) {
                QVector<QVariant> row(cols);
                for (int i = 0; i < cols; ++i)
                    row[i] = normalize(q.value(i), kinds[i]);
                out.push_back(std::move(row));
            }
        });
        return out;
    }

    // Adding a run can move or drop others, so a pointer got from runWith or rowAt must not be
    // used after a further read.
    void remember(int start, QVector<QVector<QVariant>> rs) const {
        if (rs.isEmpty())
            return;
        if (int(runs.size()) >= kRuns) {
            auto oldest = std::min_element(runs.begin(), runs.end(),
                                           [](const Run& a, const Run& b) { return a.used < b.used; });
            runs.erase(oldest);
        }
        // A new run gets the newest tick, so it is not the next one to be dropped.
        runs.push_back(Run{start, std::move(rs), ++tick});
    }

    // A hit also renews the run's tick, which keeps the runs around the cursor in the cache.
    const Run* runWith(int i) const {
        for (Run& r : runs)
            if (i >= r.start && i < r.start + int(r.rows.size())) {
                r.used = ++tick;
                return &r;
            }
        return nullptr;
    }

    // The stored row at position i, read when it is not at hand; null when there is none (another
    // workstation may have deleted rows since the count was read).
    const QVector<QVariant>* rowAt(int i) const {
        // This check can itself read the count of a paged set.
        if (i < 0 || i >= n())
            return nullptr;
        if (!paged)
            return &rows[i];
        if (const Run* r = runWith(i))
            return &r->rows[i - r->start];
        // A cached neighbour supplies a key to read on from, which spares the database an OFFSET
        // that walks over all rows before the position.
        const Run* before = runWith(i - 1);
        const Run* after = before ? nullptr : runWith(i + 1);
        if (before) {
            // Moving forward: the rows after the last one at hand.
            remember(i, readRows(from() + QStringLiteral(" WHERE %1 > ? ORDER BY %1 LIMIT %2").arg(keyId()).arg(kPageRows),
                                 {keyBind(before->rows.last()[keyIndex])}));
        } else if (after || i >= n() - kPageRows) {
            // Moving backward, or near the end: read downwards from the row after, or from the last.
            QVector<QVector<QVariant>> rs;
            if (after) {
                rs = readRows(from() + QStringLiteral(" WHERE %1 < ? ORDER BY %1 DESC LIMIT %2").arg(keyId()).arg(kPageRows),
                              {keyBind(after->rows.first()[keyIndex])});
            } else {
                // Reads just the rows from i to the end. With 1000 rows and i = 850 that is 150
                // rows; last is then 999 and start comes out as 850.
                rs = readRows(from() + QStringLiteral(" ORDER BY %1 DESC LIMIT %2").arg(keyId()).arg(n() - i), {});
            }
            // The rows came in descending order, while runs are kept ascending.
            std::reverse(rs.begin(), rs.end());
            const int last = after ? i : n() - 1;
            // Rows added elsewhere can make the result longer than the positions up to last, and
            // start would turn negative. With last = 5 six rows fit; of eight, the first two are
            // cut and start is 0.
            if (rs.size() > last + 1)
                rs.remove(0, rs.size() - (last + 1));
            const int start = last - int(rs.size()) + 1;
            remember(start, std::move(rs));
        } else {
            // With no neighbour at hand a whole aligned page is read: position 450 lies in the
            // page from 400 to 599.
            const int start = i / kPageRows * kPageRows;
            remember(start, readRows(from() + QStringLiteral(" ORDER BY %1 LIMIT %2 OFFSET %3")
                                                  .arg(keyId())
                                                  .arg(kPageRows)
                                                  .arg(start),
                                     {}));
        }
        // Searched again because the read may have brought fewer rows than the count promised; the
        // answer is then null.
        if (const Run* r = runWith(i))
            return &r->rows[i - r->start];
        return nullptr;
    }

    // Rows change under the cache: drop it; the count is read again when next needed.
    void reread() {
        runs.clear();
        count = -1;
    }

    // The number of smaller keys is the zero-based position in key order, whether or not k itself
    // is stored: among 3, 7 and 9, key 7 stands at 1.
    int positionOf(const QVariant& k) const {
        return db->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 < ?").arg(qid(table), keyId()),
                          {keyBind(k)})
            .toInt();
    }

    // Stands on the stored row with key k; false when there is none.
    bool seekKey(const QVariant& k) {
        if (isNullValue(k))
            return false;
        // Asking for keys from k on, not for k alone, fills the cache with the rows that follow in
        // the same read.
        auto rs = readRows(from() + QStringLiteral(" WHERE %1 >= ? ORDER BY %1 LIMIT %2").arg(keyId()).arg(kPageRows),
                           {keyBind(k)});
        // When k is gone, the first row returned is the next larger key, so the key has to be
        // compared.
        if (rs.isEmpty() || !sameValue(rs.first()[keyIndex], k))
            return false;
        pos = positionOf(k);
        // Has to come before remember: it may empty the cache, and the fresh run would go with it.
        catchUp();
        remember(pos, std::move(rs));
        return true;
    }

    // A matching row found by SQL: stands on it.
    void standOn(const QVector<QVariant>& row) {
        pos = positionOf(row[keyIndex]);
        catchUp();
        // A run of one row is enough, since a step either way reads on from its key.
        remember(pos, {row});
    }

    // A row found by key may lie beyond the count read earlier (other workstations added rows):
    // the count is read again so the cursor stands on it, not at EOF.
    void catchUp() {
        if (pos >= n())
            reread();
    }

    // Throws for an unknown name, where fieldIndex returns -1.
    int fieldIdx(const QString& name) const {
        int i = index.value(name, -1);
        if (i < 0)
            throw AppError(ErrNo::Generic, QStringLiteral("在集合中找不到项目“%1”。").arg(name));
        return i;
    }

    void fetch() {
        // Column kinds are read before the query runs: no second statement while rows stream in.
        const std::vector<ColumnInfo>* tableColumns = table.isEmpty() ? nullptr : &db->columns(table);
        QSqlRecord rec;
        // A paged set needs just the column names here, so its statement asks for no rows.
        db->read(paged ? from() + QStringLiteral(" WHERE 1 = 0") : sql, paged ? QVariantList{} : binds, [&](QSqlQuery& q) {
            rec = q.record();
            // Cleared inside the callback, so a statement that fails before reaching it leaves the
            // earlier columns and rows in place.
            fields.clear();
            index.clear();
            kinds.clear();
            for (int i = 0; i < rec.count(); ++i) {
                fields << rec.fieldName(i);
                index.insert(rec.fieldName(i), i);
                // A column that does not belong to the table, such as a computed one, stays
                // Unknown.
                FieldKind k = FieldKind::Unknown;
                if (tableColumns)
                    for (const ColumnInfo& c : *tableColumns)
                        if (c.name == rec.fieldName(i))
                            k = c.kind;
                kinds << k;
            }
            rows.clear();
            const int cols = int(fields.size());
            while (q.next()) {
                QVector<QVariant> row(cols);
                for (int i = 0; i < cols; ++i)
                    row[i] = normalize(q.value(i), kinds[i]);
                rows.push_back(std::move(row));
            }
        });
        shownKinds = kinds;
        if (!tableColumns)
            for (int i = 0; i < rec.count(); ++i)
                shownKinds[i] = db->resultKind(rec.field(i));
        // The key counts only when the result contains it; a query that leaves it out gets -1.
        keyIndex = key.isEmpty() ? -1 : index.value(key, -1);
        if (paged)
            reread();
        pos = 0;
        dropPending();
    }

    // Ends an edit without touching pos; placing the cursor is up to the caller.
    void dropPending() {
        mode = EditMode::None;
        pending.clear();
        changed.clear();
        editRow = -1;
        editKey = QVariant();
        onPending = false;
    }

    // Returns a copy, because a cached row of a paged set can be dropped by the next read. The
    // pending row is given while the cursor stands on it, otherwise the stored one.
    QVector<QVariant> currentValues() const {
        if (mode != EditMode::None && onPending)
            return pending;
        const QVector<QVariant>* row = onRow() ? rowAt(pos) : nullptr;
        if (!row)
            noCurrent();
        return *row;
    }

    // The stored row, even while a pending one is shown. The reference holds until the next read
    // or change of the set.
    const QVector<QVariant>& currentRow() const {
        const QVector<QVariant>* row = onRow() ? rowAt(pos) : nullptr;
        if (!row)
            noCurrent();
        return *row;
    }

    void needTable() const {
        if (table.isEmpty())
            throw AppError(ErrNo::Generic, QStringLiteral("记录集是只读的。"));
    }

    // WHERE clause that finds the stored row `row`: by key, or by all its original values.
    QString whereFor(const QVector<QVariant>& row, QVariantList& binds) const {
        // Binds are appended in the order of the question marks, so a caller with marks further
        // left in the statement adds its own first.
        if (keyIndex >= 0) {
            binds << toBind(*db, row[keyIndex], kinds[keyIndex]);
            return qid(key) + QStringLiteral(" = ?");
        }
        QStringList parts;
        // Both operators treat Null as a comparable value, IS in SQLite and IS NOT DISTINCT FROM
        // in PostgreSQL.
        const QString same = db->backend() == Backend::SQLite ? QStringLiteral(" IS ?")
                                                              : QStringLiteral(" IS NOT DISTINCT FROM ?");
        for (int i = 0; i < fields.size(); ++i) {
            // Written out without a mark, so a Null adds nothing to binds.
            if (isNullValue(row[i])) {
                parts << qid(fields[i]) + QStringLiteral(" IS NULL");
            } else {
                parts << qid(fields[i]) + same;
                binds << toBind(*db, row[i], kinds[i]);
            }
        }
        return parts.join(QStringLiteral(" AND "));
    }

    // WHERE clause for an UPDATE or DELETE of exactly that stored row.
    QString targetWhere(const QVector<QVariant>& row, QVariantList& binds) const {
        QString where = whereFor(row, binds);
        if (keyIndex >= 0)
            return where;
        // Without a key two rows may hold the same values; change only one of them.
        const QString rowId =
            db->backend() == Backend::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid");
        // PostgreSQL has no LIMIT on UPDATE or DELETE, so the inner SELECT picks one row by its
        // physical id and the outer statement matches that id.
        return QStringLiteral("%1 IN (SELECT %1 FROM %2 WHERE %3 LIMIT 1)").arg(rowId, qid(table), where);
    }
};

RecordSet::RecordSet(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}

RecordSet::RecordSet(Db& db, const QString& sql, const QVariantList& binds, const QString& table,
                     const QString& keyColumn)
    : d(std::make_unique<Impl>()) {
    d->db = &db;
    d->sql = sql;
    d->binds = binds;
    d->table = table;
    d->key = keyColumn;
    // A key named by the caller wins; otherwise the table's primary key is used, and the key may
    // stay empty.
    if (!table.isEmpty() && keyColumn.isEmpty())
        d->key = db.primaryKey(table);
    // The query runs at once, so its errors come out of the constructor.
    d->fetch();
}

// No order is asked for, so the rows stand as the database returns them, unlike a paged set, which
// goes by key.
RecordSet RecordSet::openTable(Db& db, const QString& table) {
    return RecordSet(db, QStringLiteral("SELECT * FROM ") + qid(table), {}, table);
}

RecordSet RecordSet::openPaged(Db& db, const QString& table) {
    const QString key = db.primaryKey(table);
    // Paging moves from key to key, so a table without one is held whole instead; isPaged tells
    // which happened.
    if (key.isEmpty())
        return openTable(db, table);
    auto d = std::make_unique<Impl>();
    d->db = &db;
    d->sql = QStringLiteral("SELECT * FROM ") + qid(table);
    d->table = table;
    d->key = key;
    d->paged = true;
    d->fetch();
    return RecordSet(std::move(d));
}

bool RecordSet::isPaged() const {
    return d->paged;
}

// Defaulted here, where Impl is complete, because unique_ptr needs the full type to destroy it.
RecordSet::RecordSet(RecordSet&&) noexcept = default;
RecordSet& RecordSet::operator=(RecordSet&&) noexcept = default;
RecordSet::~RecordSet() = default;

// Runs the same statement with the same binds. The cursor returns to the first row and a pending
// entry is dropped unsaved.
void RecordSet::requery() {
    d->fetch();
}

Db& RecordSet::db() const {
    return *d->db;
}
QString RecordSet::sql() const {
    return d->sql;
}
QString RecordSet::table() const {
    return d->table;
}
QString RecordSet::keyColumn() const {
    return d->key;
}

int RecordSet::fieldCount() const {
    return int(d->fields.size());
}
// An index out of range gives an empty name, not an error.
QString RecordSet::fieldName(int i) const {
    return d->fields.value(i);
}
QStringList RecordSet::fieldNames() const {
    return d->fields;
}
int RecordSet::fieldIndex(const QString& name) const {
    return d->index.value(name, -1);
}
FieldKind RecordSet::fieldKind(const QString& name) const {
    int i = fieldIndex(name);
    // The declared kind meant for display; values of a plain query were not converted by it.
    return i < 0 ? FieldKind::Unknown : d->shownKinds[i];
}

int RecordSet::recordCount() const {
    // A pending new row is not counted until update has stored it.
    return d->n();
}
bool RecordSet::bof() const {
    return d->bof();
}
bool RecordSet::eof() const {
    return d->eof();
}
int RecordSet::absolutePosition() const {
    // Goes by stored rows: while a new row is pending, this is still the position the cursor had
    // before it.
    return d->onRow() ? d->pos : -1;
}

void RecordSet::setAbsolutePosition(int pos) {
    // The position after the last row is refused too, so EOF cannot be reached this way.
    if (pos < 0 || pos >= d->n())
        noCurrent();
    d->pos = pos;
    d->onPending = false;
}

void RecordSet::moveFirst() {
    d->pos = 0;
    d->onPending = false;
}
void RecordSet::moveLast() {
    d->pos = d->n() - 1;
    // Without rows n() - 1 would be -1; an empty set rests at 0, as after moveFirst.
    if (d->n() == 0)
        d->pos = 0;
    d->onPending = false;
}

void RecordSet::moveNext() {
    // The step from the last row to EOF is allowed; the one after it throws.
    if (d->eof())
        noCurrent();
    ++d->pos;
    d->onPending = false;
}

void RecordSet::movePrevious() {
    // From EOF this leads back to the last row, and from the first row to BOF; a further step
    // throws.
    if (d->bof())
        noCurrent();
    --d->pos;
    d->onPending = false;
}

QVariant RecordSet::value(const QString& field) const {
    return value(d->fieldIdx(field));
}

QVariant RecordSet::value(int index) const {
    const QVector<QVariant> row = d->currentValues();
    if (index < 0 || index >= row.size())
        throw AppError(ErrNo::Generic, QStringLiteral("在集合中找不到项目。"));
    return row[index];
}

bool RecordSet::isNull(const QString& field) const {
    return isNullValue(value(field));
}

QString RecordSet::text(const QString& field) const {
    QVariant v = value(field);
    // Null reads as an empty text, so a caller that must tell the two apart asks isNull.
    if (isNullValue(v))
        return QString();
    switch (v.typeId()) {
    // Dates come out in ISO form whatever the locale, and doubles through formatGeneral rather
    // than QVariant's own conversion.
    case QMetaType::QDate:
        return isoDate(v.toDate());
    case QMetaType::QDateTime:
        return isoDateTime(v.toDateTime());
    case QMetaType::Double:
        return formatGeneral(v.toDouble());
    default:
        return v.toString();
    }
}

Money RecordSet::money(const QString& field) const {
    return Money::fromSql(value(field));
}
QDate RecordSet::date(const QString& field) const {
    return Db::readDate(value(field));
}
QDateTime RecordSet::dateTime(const QString& field) const {
    return Db::readDateTime(value(field));
}
bool RecordSet::flag(const QString& field) const {
    return Db::readBool(value(field));
}
qlonglong RecordSet::integer(const QString& field) const {
    return value(field).toLongLong();
}
double RecordSet::number(const QString& field) const {
    QVariant v = value(field);
    // Currency is held as text, so it is read through val here; a Null ends up as 0.
    if (v.typeId() == QMetaType::QString)
        return val(v.toString());
    return v.toDouble();
}

namespace {

// A text looked for whole is refused as a search criterion is, naming the field, whichever way the
// set compares it: PostgreSQL cannot take a NUL in a bound text, and a set held in memory answers
// the same as one read by pages.
void requireLookup(const QString& field, const QVariant& value) {
    if (value.typeId() == QMetaType::QString)
        requireText(field, value.toString(), TextUse::Condition);
}

} // namespace

bool RecordSet::findFirst(const Predicate& pred) {
    // Before the first row, so findNext starts with row 0.
    d->pos = -1;
    return findNext(pred);
}

namespace {

// Reads the rows of a paged set after `after` (exclusive; all rows when null) in key order, or
// before it in reverse key order, a batch at a time, and returns the first that `pred` accepts.
// Only one batch is held at a time, on either backend.
template <typename Impl>
bool scanPaged(const Impl& d, const RecordSet::Predicate& pred, const QVariant* after, bool forward,
               QVector<QVariant>& match) {
    constexpr int kBatch = 1000;
    QVariant bound;
    bool bounded = after != nullptr;
    // The key is copied, since it moves on with each batch.
    if (bounded)
        bound = *after;
    for (;;) {
        QString sql = d.from();
        QVariantList binds;
        if (bounded) {
            sql += QStringLiteral(" WHERE %1 %2 ?").arg(d.keyId(), forward ? QStringLiteral(">") : QStringLiteral("<"));
            binds << d.keyBind(bound);
        }
        sql += QStringLiteral(" ORDER BY %1%2 LIMIT %3")
                   .arg(d.keyId(), forward ? QString() : QStringLiteral(" DESC"))
                   .arg(kBatch);
        const QVector<QVector<QVariant>> rows = d.readRows(sql, binds);
        for (const QVector<QVariant>& row : rows) {
            RecordSet::Row r = [&](const QString& f) { return row[d.fieldIdx(f)]; };
            if (pred(r)) {
                // Copied out, because the batch ends with this call.
                match = row;
                return true;
            }
        }
        // A short batch was the last one. When exactly 1000 rows remain, one more read returns
        // none and ends the loop here.
        if (rows.size() < kBatch)
            return false;
        // The next batch starts strictly beyond this key, so rows added or deleted meanwhile
        // cannot shift the scan and make it repeat a row.
        bound = rows.last()[d.keyIndex];
        bounded = true;
    }
}

} // namespace

bool RecordSet::findNext(const Predicate& pred) {
    d->onPending = false;
    if (d->paged) {
        // A search from EOF does not wrap round. A pos of -1 passes even when the count is 0, so a
        // search from the start asks the table itself.
        if (d->eof() && d->pos >= 0) {
            d->pos = d->n();
            return false;
        }
        QVariant after;
        // Taken from the stored row; when that was deleted elsewhere and is not cached, this
        // throws for want of a current record.
        if (d->pos >= 0)
            after = d->currentRow()[d->keyIndex];
        QVector<QVariant> match;
        if (!scanPaged(*d, pred, d->pos >= 0 ? &after : nullptr, true, match)) {
            // No match leaves the cursor at EOF, the same as for a set held in memory.
            d->pos = d->n();
            return false;
        }
        d->standOn(match);
        return true;
    }
    // The current row is skipped, so repeated calls step from match to match; from BOF the search
    // begins at 0.
    int start = d->pos < 0 ? 0 : d->pos + 1;
    for (int i = start; i < d->n(); ++i) {
        const QVector<QVariant>& row = d->rows[i];
        Row r = [&](const QString& f) { return row[d->fieldIdx(f)]; };
        if (pred(r)) {
            d->pos = i;
            return true;
        }
    }
    d->pos = d->n();
    return false;
}

bool RecordSet::findPrevious(const Predicate& pred) {
    d->onPending = false;
    if (d->paged) {
        if (d->bof()) {
            d->pos = -1;
            return false;
        }
        QVariant before;
        // At EOF there is no key to start below, so the scan runs down from the last row.
        if (d->pos < d->n())
            before = d->currentRow()[d->keyIndex];
        QVector<QVariant> match;
        if (!scanPaged(*d, pred, d->pos < d->n() ? &before : nullptr, false, match)) {
            d->pos = -1;
            return false;
        }
        d->standOn(match);
        return true;
    }
    // From EOF the last row is tried first, otherwise the one before the cursor.
    int start = d->pos >= d->n() ? d->n() - 1 : d->pos - 1;
    for (int i = start; i >= 0; --i) {
        const QVector<QVariant>& row = d->rows[i];
        Row r = [&](const QString& f) { return row[d->fieldIdx(f)]; };
        if (pred(r)) {
            d->pos = i;
            return true;
        }
    }
    // A backward search without a match ends at BOF, the mirror of findNext.
    d->pos = -1;
    return false;
}

bool RecordSet::findFirst(const QString& field, const QVariant& value) {
    requireLookup(field, value);
    if (d->paged) {
        // At BOF findNext adds no lower bound on the key, so the whole table is searched.
        d->pos = -1;
        return findNext(field, value);
    }
    const int i = d->fieldIdx(field);
    // Converted once, to the form the stored values have: for a text column the number 1 is looked
    // for as "1".
    QVariant want = normalize(value, d->kinds[i]);
    return findFirst([&](const Row& r) { return sameValue(r(field), want); });
}

bool RecordSet::findNext(const QString& field, const QVariant& value) {
    requireLookup(field, value);
    const int i = d->fieldIdx(field);
    QVariant want = normalize(value, d->kinds[i]);
    if (!d->paged)
        return findNext([&](const Row& r) { return sameValue(r(field), want); });
    // The database finds the next match in key order; only that row is read.
    d->onPending = false;
    if (d->eof() && d->pos >= 0) {
        d->pos = d->n();
        return false;
    }
    QVariantList binds;
    QString where;
    // In SQL "= NULL" matches no row, so a Null is asked for with IS NULL and takes no bind.
    if (isNullValue(want)) {
        where = qid(field) + QStringLiteral(" IS NULL");
    } else {
        where = qid(field) + QStringLiteral(" = ?");
        binds << toBind(*d->db, want, d->kinds[i]);
    }
    if (d->pos >= 0) {
        where += QStringLiteral(" AND %1 > ?").arg(d->keyId());
        // Bound after the value looked for, as its mark stands further right.
        binds << d->keyBind(d->currentRow()[d->keyIndex]);
    }
    // Ordering by key with LIMIT 1 gives the nearest match after the cursor, the row a
    // step-by-step scan would stop at.
    auto rows = d->readRows(d->from() + QStringLiteral(" WHERE %1 ORDER BY %2 LIMIT 1").arg(where, d->keyId()), binds);
    if (rows.isEmpty()) {
        d->pos = d->n();
        return false;
    }
    d->standOn(rows.first());
    return true;
}

// Brings one row up to date without reading the whole query again: it is replaced, appended or
// removed in memory, and the result tells whether the database still returns it.
bool RecordSet::rereadRow(const QString& field, const QVariant& value) {
    requireLookup(field, value);
    const int i = d->fieldIdx(field);
    const QVariant want = normalize(value, d->kinds[i]);
    if (d->paged) { // a paged set reads the rows it stands on from the table anyway
        // A failed findFirst leaves the cursor at EOF, so the present place is kept to go back to.
        const QVariant here = d->onRow() ? bookmark() : QVariant();
        if (findFirst(field, want))
            return true;
        if (here.isValid())
            moveToBookmark(here);
        return false;
    }
    QVariantList binds = d->binds;
    // The query is wrapped as a subselect, so its own binds come first and the value looked for
    // comes last.
    binds << toBind(*d->db, want, d->kinds[i]);
    const auto fresh = d->readRows(
        QStringLiteral("SELECT * FROM (%1) %2 WHERE %3 = ?").arg(d->sql, qid(QStringLiteral("r")), qid(field)), binds);
    int at = -1;
    for (int r = 0; r < d->n() && at < 0; ++r)
        if (sameValue(d->rows[r][i], want))
            at = r;
    if (!fresh.isEmpty()) {
        // A row new to the set goes to the end, whatever order the query asks for.
        if (at < 0) {
            d->rows.push_back(fresh.first());
            at = d->n() - 1;
        } else {
            d->rows[at] = fresh.first();
        }
        d->pos = at;
        d->onPending = false;
        return true;
    }
    // Gone from the database, so it goes here too, and positions behind it drop by one: removing
    // row 3 takes pos 5 to 4, while pos 3 now means the row that followed.
    if (at >= 0) {
        d->rows.removeAt(at);
        if (d->pos > at)
            --d->pos;
        if (d->mode == EditMode::Editing) {
            // An edit of the vanished row has nothing left to save to and is dropped; an edit
            // further down follows its row.
            if (d->editRow == at)
                d->dropPending();
            else if (d->editRow > at)
                --d->editRow;
        } else if (d->mode == EditMode::Adding && d->posBeforeAdd > at) {
            --d->posBeforeAdd;
        }
    }
    return false;
}

QVariant RecordSet::bookmark() const {
    if (!d->onRow())
        noCurrent();
    // A key still finds its row after others were added or removed; the position used without one
    // is good just while the rows stay put.
    if (d->keyIndex >= 0)
        return d->currentRow()[d->keyIndex];
    return QVariant(d->pos);
}

bool RecordSet::moveToBookmark(const QVariant& bookmark) {
    if (d->keyIndex < 0) {
        bool ok = false;
        int p = bookmark.toInt(&ok);
        // Positions outside the present rows are refused without moving the cursor.
        if (!ok || p < 0 || p >= d->n())
            return false;
        d->pos = p;
        d->onPending = false;
        return true;
    }
    if (d->paged) {
        const int was = d->pos;
        // Normalized first, so a key handed over in another type still compares equal to the
        // stored one.
        if (!d->seekKey(normalize(bookmark, d->kinds[d->keyIndex]))) {
            d->pos = was;
            return false;
        }
        d->onPending = false;
        return true;
    }
    // A plain walk through memory; without a hit, the cursor and a pending row stay as they were.
    for (int i = 0; i < d->n(); ++i) {
        if (sameValue(d->rows[i][d->keyIndex], bookmark)) {
            d->pos = i;
            d->onPending = false;
            return true;
        }
    }
    return false;
}

EditMode RecordSet::editMode() const {
    return d->mode;
}

void RecordSet::addNew() {
    d->needTable();
    if (d->mode == EditMode::Adding)
        return; // the pending new row goes on
    // One entry can be pending at a time, so a running edit is given up unsaved.
    if (d->mode == EditMode::Editing)
        cancelUpdate();
    d->posBeforeAdd = d->pos;
    // Starts with Null in all fields and none marked as changed, so columns left alone get the
    // database's defaults.
    d->pending = QVector<QVariant>(d->fields.size());
    d->changed = QVector<bool>(d->fields.size(), false);
    d->mode = EditMode::Adding;
    d->onPending = true;
}

void RecordSet::edit() {
    d->needTable();
    if (d->mode != EditMode::None)
        return;
    // Throws when there is no current row, before the mode changes, so a failed edit leaves no
    // half-started state.
    d->pending = d->currentRow();
    d->changed = QVector<bool>(d->fields.size(), false);
    d->mode = EditMode::Editing;
    d->editRow = d->pos;
    // Kept apart from the pending row, so the stored row is found even when the key itself is
    // changed.
    if (d->paged)
        d->editKey = d->pending[d->keyIndex];
    d->onPending = true;
}

bool RecordSet::onPendingRow() const {
    return d->mode != EditMode::None && d->onPending;
}

void RecordSet::returnToPending() {
    if (d->mode == EditMode::None)
        return;
    // In a paged set the position is worked out again from the key, since rows added or removed
    // before it have shifted it.
    if (d->mode == EditMode::Editing)
        d->pos = d->paged ? d->positionOf(d->editKey) : d->editRow;
    d->onPending = true;
}

void RecordSet::setValue(const QString& field, const QVariant& value) {
    // Looked up first, so an unknown field throws before an edit is started.
    const int i = d->fieldIdx(field);
    // Setting a value outside an edit begins one on the current row; otherwise it goes to the
    // pending row even if the cursor has moved away.
    if (d->mode == EditMode::None)
        edit();
    else
        returnToPending();
    d->pending[i] = normalize(value, d->kinds[i]);
    d->changed[i] = true;
}

void RecordSet::update() {
    if (d->mode == EditMode::None)
        return;
    d->needTable();
    Db& db = *d->db;
    QStringList cols;
    QVariantList binds;
    for (int i = 0; i < d->fields.size(); ++i) {
        // Columns not set are left out, so an old value does not overwrite what another
        // workstation stored there meanwhile.
        if (!d->changed[i])
            continue;
        cols << qid(d->fields[i]);
        binds << toBind(db, d->pending[i], d->kinds[i]);
    }
    if (d->mode == EditMode::Adding) {
        QString sql;
        // An INSERT with an empty column list is not valid SQL, so a row with nothing set takes
        // this form.
        if (cols.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qid(d->table));
        } else {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(qid(d->table), cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        }
        // When this throws, the pending row and mode are still in place, so the entry can be
        // corrected and saved again.
        db.execute(sql, binds);
        if (d->paged) {
            d->reread();
            // A key assigned by the database is still Null in the pending row and cannot be looked
            // up; the cursor then goes to the last row in key order.
            if (!d->seekKey(d->pending[d->keyIndex]))
                d->pos = d->n() - 1;
        } else {
            // Held as it was entered; a column the database filled with a default shows as Null
            // until it is read again.
            d->rows.push_back(d->pending);
            d->pos = d->n() - 1;
        }
    } else {
        // Without a changed column no statement runs, and the edit simply ends.
        if (!cols.isEmpty()) {
            QStringList sets;
            for (const QString& c : cols)
                sets << c + QStringLiteral(" = ?");
            QString where;
            if (d->paged) {
                where = d->keyId() + QStringLiteral(" = ?");
                // Follows the SET values in binds, as the WHERE clause follows them in the
                // statement.
                binds << d->keyBind(d->editKey);
            } else {
                where = d->targetWhere(d->rows[d->editRow], binds);
            }
            int n = db.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                   .arg(qid(d->table), sets.join(QStringLiteral(", ")), where),
                               binds);
            // No row matched: its key is gone or, without a key, one of its values differs by now.
            // The edit stays pending.
            if (n == 0)
                throw AppError(ErrNo::Generic,
                               QStringLiteral("找不到要更新的行，它已被其他用户修改或删除。"));
        }
        if (d->paged) {
            d->reread();
            // If the saved row cannot be found by its key, the cursor falls back to the old
            // position, or to EOF when the set has become shorter.
            if (!d->seekKey(d->pending[d->keyIndex]))
                d->pos = qMin(d->editRow, d->n());
        } else {
            d->rows[d->editRow] = d->pending;
            d->pos = d->editRow;
        }
    }
    // Comes last, so it is reached when the write has gone through and not after an error.
    d->dropPending();
}

void RecordSet::cancelUpdate() {
    // The cursor goes back when it still stands on the new row; if a reader has moved it since,
    // that place is kept. The bounds turn a former BOF into 0.
    if (d->mode == EditMode::Adding && d->onPending)
        d->pos = qBound(0, d->posBeforeAdd, d->n());
    d->dropPending();
}

void RecordSet::remove() {
    d->needTable();
    if (d->mode != EditMode::None && d->onPending) {
        // Deleting the row being entered drops the entry; an edited row is deleted as stored.
        const bool adding = d->mode == EditMode::Adding;
        // Takes the cursor off the pending row, so the code below works on the stored one.
        cancelUpdate();
        if (adding)
            return;
    }
    // A copy, because the cache it came from is emptied before its key is compared further down.
    const QVector<QVariant> row = d->currentRow();
    QVariantList binds;
    QString where = d->targetWhere(row, binds);
    QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(qid(d->table), where);
    int n = d->db->execute(sql, binds);
    // Nothing in memory has changed yet, so the set stays as it was when the row was already gone.
    if (n == 0)
        throw AppError(ErrNo::Generic, QStringLiteral("找不到要删除的行，它已被其他用户修改或删除。"));
    if (d->paged) {
        // The row that followed now stands at this position.
        d->reread();
        // Compared by key, as positions may have shifted since the edit began.
        if (d->mode == EditMode::Editing && sameValue(d->editKey, row[d->keyIndex]))
            d->dropPending();
        else if (d->mode == EditMode::Adding && d->posBeforeAdd > d->pos)
            --d->posBeforeAdd;
        return;
    }
    // pos is left alone: it now means the following row, or EOF when the last row was removed.
    d->rows.removeAt(d->pos);
    // Another window's pending entry stays pending, on the same stored row.
    if (d->mode == EditMode::Editing) {
        if (d->editRow == d->pos)
            d->dropPending();
        else if (d->editRow > d->pos)
            --d->editRow;
    } else if (d->mode == EditMode::Adding && d->posBeforeAdd > d->pos) {
        // Keeps the return place of the pending new row on the same stored row.
        --d->posBeforeAdd;
    }
}

} // namespace tv
