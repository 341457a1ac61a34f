#include "DupCheck.h"

#include "AppError.h"
#include "Password.h"
#include "Settings.h"
#include "SqliteNative.h"

#include <QDir>
#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>
#include <sqlite3.h>

namespace tv {

namespace {

// Whether case folding changes the character `u` of the basic plane (a table made once).
bool foldChanges(char32_t u)
{
    static const std::vector<bool> changes = [] {
        std::vector<bool> t(0x10000, false);
        for (char32_t c = 0; c < 0x10000; ++c) {
            const QChar ch{char16_t(c)};
            t[c] = !ch.isSurrogate() && ch.toCaseFolded() != ch;
        }
        return t;
    }();
    return u >= 0x10000 || changes[u];
}

// Whether folding leaves a UTF-8 text as it is: no character of it has a case (Chinese text,
// digits, lower-case letters). Malformed text is left to Qt's reading of it.
bool foldsToItself(const unsigned char* s, int n)
{
    for (int i = 0; i < n;) {
        const unsigned char c = s[i];
        char32_t u;
        int len;
        if (c < 0x80) {
            u = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            u = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            u = c & 0x0F;
            len = 3;
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        for (int k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80)
                return false;
            u = (u << 6) | (s[i + k] & 0x3F);
        }
        if ((len == 2 && u < 0x80) || (len == 3 && (u < 0x800 || (u >= 0xD800 && u < 0xE000))))
            return false; // over-long or a surrogate: Qt replaces it
        if (foldChanges(u))
            return false;
        i += len;
    }
    return true;
}

// tv_casefold(x): the key under which the checker compares a value, made in the database. It is
// the text the value reads as through Qt's driver (an integer in decimals, a real number in its
// shortest form, a text as it is), case-folded as SeenValues folds it; Null stays Null.
void caseFoldFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    sqlite3_value* v = argv[0];
    const int type = sqlite3_value_type(v);
    if (type == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QString text;
    if (type == SQLITE_INTEGER) {
        text = QVariant(qint64(sqlite3_value_int64(v))).toString();
    } else if (type == SQLITE_FLOAT) {
        text = QVariant(sqlite3_value_double(v)).toString();
    } else {
        const auto* bytes = sqlite3_value_text(v);
        const int n = sqlite3_value_bytes(v);
        // Most texts have nothing to fold: they are their own key, without a detour through QString.
        if (foldsToItself(bytes, n)) {
            sqlite3_result_text(ctx, reinterpret_cast<const char*>(bytes), n, SQLITE_TRANSIENT);
            return;
        }
        // The rest as the driver reads them: through SQLite's UTF-16, which keeps a byte-order
        // mark and replaces malformed bytes its own way.
        text = QString(static_cast<const QChar*>(sqlite3_value_text16(v)), sqlite3_value_bytes16(v) / 2);
    }
    const QByteArray key = text.toCaseFolded().toUtf8();
    sqlite3_result_text(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// tv_rowids(rowid): the row ids of a group, as a blob of 64-bit integers in the machine's order;
// Null for a group of one record, which holds no repeat. Unlike group_concat it writes no text
// for the many groups of one record a field of mostly distinct values has.
struct RowIds {
    qint64 first;
    std::vector<qint64>* more; // from the second record on
    bool any;
};

void rowIdsStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    auto* ids = static_cast<RowIds*>(sqlite3_aggregate_context(ctx, sizeof(RowIds)));
    if (!ids) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    const qint64 id = sqlite3_value_int64(argv[0]);
    if (!ids->any) {
        ids->first = id;
        ids->any = true;
        return;
    }
    try {
        if (!ids->more)
            ids->more = new std::vector<qint64>;
        ids->more->push_back(id);
    } catch (const std::bad_alloc&) {
        sqlite3_result_error_nomem(ctx);
    }
}

void rowIdsFinal(sqlite3_context* ctx)
{
    auto* ids = static_cast<RowIds*>(sqlite3_aggregate_context(ctx, 0));
    if (!ids || !ids->more) {
        sqlite3_result_null(ctx);
        return;
    }
    std::unique_ptr<std::vector<qint64>> more(ids->more);
    ids->more = nullptr;
    more->push_back(ids->first);
    sqlite3_result_blob64(ctx, more->data(), sqlite3_uint64(more->size() * sizeof(qint64)), SQLITE_TRANSIENT);
}

// Looking a record up by its row id costs about as much as passing over this many records.
constexpr quint64 kRecordsPassedPerLookup = 8;

// The text a column's value reads as through Qt's SQLite driver: an integer in decimals, a real
// number in its shortest form, a text as it is, a blob as UTF-8 (what caseFoldFunction folds).
QString driverText(const NativeStatement& s, int column)
{
    switch (s.columnType(column)) {
    case SQLITE_INTEGER:
        return QVariant(s.int64(column)).toString();
    case SQLITE_FLOAT:
        return QVariant(s.real(column)).toString();
    case SQLITE_BLOB:
        return QVariant(s.blob(column).toByteArray()).toString();
    case SQLITE_NULL:
        return QString();
    default: {
        // Valid UTF-8 (nearly every text) is read straight; malformed bytes and a leading
        // byte-order mark (which QString::fromUtf8 drops) take the driver's own way through
        // SQLite's UTF-16.
        const QByteArrayView view = s.text(column);
        if (!view.startsWith("\xEF\xBB\xBF") && view.isValidUtf8())
            return QString::fromUtf8(view);
        return s.text16(column).toString();
    }
    }
}

} // namespace

std::optional<QStringList> DupCheck::repeatsByGroups(const QString& table, const QString& field) {
    sqlite3* h = sqliteHandle(db_->sqlDatabase());
    if (!h)
        return std::nullopt;
    auto failed = [&](const QString& why) {
        return AppError(ErrNo::Generic, QStringLiteral("不能读取表“%1”：%2").arg(table, why));
    };
    const auto raise = [&](const NativeFailure& f) { throw failed(f.message); };
    const QString f = qid(field), t = qid(table);
    // Both reads see one state of the file, whatever other copies of the program write.
    if (sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw failed(QString::fromUtf8(sqlite3_errmsg(h)));
    struct End {
        sqlite3* h;
        ~End() { sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr); }
    } end{h};

    // One grouped query: the records of every key met more than once; all but the first of each
    // are repeats.
    std::vector<qint64> repeated;
    {
        const QByteArray sql = QStringLiteral("SELECT tv_rowids(rowid) FROM %2 WHERE %1 IS NOT NULL "
                                              "GROUP BY tv_casefold(%1) HAVING count(*) > 1")
                                   .arg(f, t)
                                   .toUtf8();
        // A table without row ids has no record order to ask for: it is read value by value.
        std::optional<NativeStatement> groups = NativeStatement::tryPrepare(h, sql, raise);
        if (!groups)
            return std::nullopt;
        std::vector<qint64> group;
        while (groups->next()) {
            const QByteArrayView ids = groups->blob(0);
            group.resize(size_t(ids.size()) / sizeof(qint64));
            if (!group.empty())
                std::memcpy(group.data(), ids.data(), group.size() * sizeof(qint64));
            const auto first = std::min_element(group.begin(), group.end());
            for (auto it = group.begin(); it != group.end(); ++it)
                if (it != first)
                    repeated.push_back(*it);
        }
    }
    // Their texts, in record order.
    QStringList found;
    if (repeated.empty())
        return found;
    found.reserve(qsizetype(repeated.size()));
    const auto [low, high] = std::minmax_element(repeated.begin(), repeated.end());
    const qint64 first = *low, last = *high;
    const quint64 distance = quint64(last) - quint64(first); // row ids may be negative
    // Where the repeats are most of the records between the first and the last of them (a field
    // most records share, as a street or a common name), one pass over those records costs less
    // than looking each one up by its row id; the pass needs them marked, not sorted.
    const bool pass = distance < quint64(repeated.size()) * kRecordsPassedPerLookup;
    std::vector<bool> marked;
    if (pass) {
        marked.assign(size_t(distance) + 1, false);
        for (const qint64 id : repeated)
            marked[size_t(quint64(id) - quint64(first))] = true;
    } else {
        std::sort(repeated.begin(), repeated.end());
    }
    const QByteArray sql =
        (pass ? QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid")
              : QStringLiteral("SELECT tv_rows.rowid, tv_rows.%1 FROM json_each(?1) AS tv_ids "
                               "JOIN %2 AS tv_rows ON tv_rows.rowid = tv_ids.value ORDER BY tv_ids.key"))
            .arg(f, t)
            .toUtf8();
    QByteArray ids; // bound as it is, so it outlives the statement
    NativeStatement texts(h, sql, raise);
    if (pass) {
        texts.bindInt64(1, first);
        texts.bindInt64(2, last);
    } else {
        ids = "[";
        for (size_t i = 0; i < repeated.size(); ++i) {
            if (i > 0)
                ids += ',';
            ids += QByteArray::number(repeated[i]);
        }
        ids += ']';
        texts.bindText(1, ids);
    }
    while (texts.next()) {
        if (pass) {
            const qint64 id = texts.int64(0);
            if (id < first || id > last || !marked[size_t(quint64(id) - quint64(first))])
                continue;
        }
        found << driverText(texts, 1);
    }
    // Every repeat was read: the read transaction keeps other copies' writes out.
    if (found.size() != qsizetype(repeated.size()))
        throw AppError(ErrNo::Generic, QStringLiteral("不能读取表“%1”：记录在读取时改变了。").arg(table));
    return found;
}

bool SeenValues::add(const QString& value) {
    const QString key = value.toCaseFolded();
    if (keys_.contains(key))
        return false;
    keys_.insert(key);
    return true;
}

std::unique_ptr<DupCheck> DupCheck::open(const QString& path) {
    if (path.trimmed().isEmpty())
        throw AppError(ErrNo::Generic, QStringLiteral("请先填写数据文件的路径。"));
    std::unique_ptr<DupCheck> check(new DupCheck);
    check->path_ = path;
    check->db_ = Db::openLocalReadOnly(path);
    // The functions live in this connection only; the file is not touched by them.
    if (sqlite3* h = sqliteHandle(check->db_->sqlDatabase()))
        check->grouped_ = sqlite3_create_function(h, "tv_casefold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                                  caseFoldFunction, nullptr, nullptr) == SQLITE_OK &&
                          sqlite3_create_function(h, "tv_rowids", 1, SQLITE_UTF8, nullptr, nullptr, rowIdsStep,
                                                  rowIdsFinal) == SQLITE_OK;
    // The password lives in FileKey; a file without it is not the desktop edition's data file.
    if (!check->db_->tableExists(QStringLiteral("FileKey")))
        throw AppError(ErrNo::Generic, QStringLiteral("“%1”不是有线电视收费系统（单机版）的数据文件。")
                                           .arg(QDir::toNativeSeparators(path)));
    return check;
}

bool DupCheck::unlock(const QString& typed) {
    unlocked_ = password::dataFileMatches(*db_, typed);
    return unlocked_;
}

void DupCheck::requireUnlocked() const {
    if (!unlocked_)
        throw AppError(ErrNo::Generic, QStringLiteral("数据文件的密码还没有核对。"));
}

QStringList DupCheck::tables() {
    requireUnlocked();
    QStringList names;
    // A search index's virtual table and its shadow tables hold no data of their own.
    QSqlQuery q = db_->exec(QStringLiteral(
        "SELECT m.name FROM sqlite_master m JOIN pragma_table_list t ON t.name = m.name AND t.schema = 'main' "
        "WHERE m.type = 'table' AND t.type = 'table' ORDER BY m.rowid"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

QStringList DupCheck::fields(const QString& table) {
    requireUnlocked();
    QStringList names;
    for (const ColumnInfo& c : db_->columns(table))
        names << c.name;
    return names;
}

void DupCheck::forEachValue(const QString& table, const QString& field,
                            const std::function<void(const QString&)>& each) {
    // SQLite reads a double-quoted name that is no column as a text literal: a field the table
    // lacks would make every record "repeat" its name.
    if (!fields(table).contains(field))
        throw AppError(ErrNo::Generic, QStringLiteral("表“%1”中没有“%2”这一项。").arg(table, field));
    const QString select = QStringLiteral("SELECT %1 FROM %2").arg(qid(field), qid(table));
    QSqlQuery q;
    try {
        // Record order: without it SQLite may read an index on the field, in sorted order, and
        // a repeat would be listed with another occurrence's letter case.
        q = db_->exec(select + QStringLiteral(" ORDER BY rowid"));
    } catch (const AppError&) {
        q = db_->exec(select); // a table without row ids
    }
    while (q.next()) {
        const QVariant v = q.value(0);
        if (v.isNull())
            continue;
        each(v.toString());
    }
}

QStringList DupCheck::repeats(const QString& table, const QString& field) {
    if (!fields(table).contains(field))
        throw AppError(ErrNo::Generic, QStringLiteral("表“%1”中没有“%2”这一项。").arg(table, field));
    if (grouped_) {
        if (std::optional<QStringList> found = repeatsByGroups(table, field))
            return *found;
    }
    SeenValues seen;
    QStringList found;
    forEachValue(table, field, [&](const QString& s) {
        if (!seen.add(s))
            found << s;
    });
    return found;
}

QString startPath() {
    const QString own = Settings::get(kQuostinApp, QStringLiteral("App"), QStringLiteral("DataPath"));
    if (!own.isEmpty())
        return own;
    return Settings::getFrom(kDesktopOrganisation, kAppName, QStringLiteral("App"), QStringLiteral("DataPath"));
}

} // namespace tv
