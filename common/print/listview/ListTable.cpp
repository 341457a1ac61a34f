#include "ListTable.h"

#include "AppError.h"

#include "Money.h"
#include "RecordSet.h"
#include "TextNum.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace tv {

QStringList ListTable::fieldNames() const
{
    QStringList names;
    for (const ListField& f : fields)
        names << f.name;
    return names;
}

int ListTable::indexOf(const QString& fieldName) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == fieldName)
            return i;
    return -1;
}

namespace {

FieldKind kindFromType(QMetaType t)
{
    switch (t.id()) {
    case QMetaType::Bool: return FieldKind::Boolean;
    case QMetaType::Short:
    case QMetaType::UShort: return FieldKind::SmallInt;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return FieldKind::Integer;
    case QMetaType::Float: return FieldKind::Single;
    case QMetaType::Double: return FieldKind::Double;
    case QMetaType::QDate: return FieldKind::Date;
    case QMetaType::QDateTime: return FieldKind::DateTime;
    case QMetaType::QString: return FieldKind::Text;
    default: return FieldKind::Unknown;
    }
}

} // namespace

ListTable ListTable::fromQuery(QSqlQuery& query, Db* db)
{
    ListTable t;
    const QSqlRecord rec = query.record();
    const int n = rec.count();
    t.fields.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QSqlField f = rec.field(i);
        ListField lf{f.name(), db ? db->resultKind(f) : FieldKind::Unknown};
        if (lf.kind == FieldKind::Unknown)
            lf.kind = kindFromType(f.metaType());
        t.fields << lf;
    }
    while (query.next()) {
        QList<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << query.value(i);
        t.rows << std::move(row);
    }
    return t;
}

ListTable ListTable::select(Db& db, const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = db.exec(sql, binds);
    return fromQuery(q, &db);
}

namespace {

class TableSource final : public ListSource {
public:
    explicit TableSource(ListTable t) : table_(std::move(t)) {}
    const QList<ListField>& fields() const override { return table_.fields; }
    int count() const override { return table_.rowCount(); }
    QList<QList<QVariant>> rows(int first, int n) override
    {
        if (first < 0 || n <= 0 || first >= table_.rowCount())
            return {};
        return table_.rows.mid(first, n);
    }

private:
    ListTable table_;
};

// The statement as the clerk's query wrote it, without a closing ";" so that it can be wrapped
// and given a page's LIMIT.
QString bareStatement(const QString& sql)
{
    QString s = sql.trimmed();
    while (s.endsWith(QLatin1Char(';')))
        s = s.left(s.size() - 1).trimmed();
    return s;
}

// A statement that limits its own rows takes the page's LIMIT around it.
bool hasOwnLimit(const QString& sql)
{
    static const QRegularExpression limit(QStringLiteral("\\bLIMIT\\s+[^\\s]+(\\s+OFFSET\\s+[^\\s]+)?$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return limit.match(sql).hasMatch();
}

// The statement without its closing ORDER BY, for counting: the order changes no count, and a
// database asked to count an ordered result may sort every row first. Only an ORDER BY at the
// statement's own level (outside brackets and quotes) and with nothing after it is dropped.
QString withoutFinalOrder(const QString& sql)
{
    int depth = 0;
    QChar quote;
    int orderAt = -1;
    for (int i = 0; i < sql.size(); ++i) {
        const QChar c = sql[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (depth == 0 && (i == 0 || sql[i - 1].isSpace())
                   && sql.mid(i, 5).compare(QLatin1String("ORDER"), Qt::CaseInsensitive) == 0) {
            static const QRegularExpression orderBy(QStringLiteral("^ORDER\\s+BY\\b"),
                                                    QRegularExpression::CaseInsensitiveOption);
            if (orderBy.match(sql.mid(i)).hasMatch())
                orderAt = i;
        }
    }
    if (orderAt < 0 || hasOwnLimit(sql))
        return sql;
    return sql.left(orderAt).trimmed();
}

class QuerySource final : public ListSource {
public:
    QuerySource(Db& db, const QString& sql, const QVariantList& binds)
        : db_(db), sql_(bareStatement(sql)), binds_(binds)
    {
        // The count first: the viewer shows it with the first page.
        count_ = int(db_.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1) AS list_count").arg(withoutFinalOrder(sql_)), binds_).toLongLong());
        // The fields come from the first page's statement, which also serves the first page.
        firstPage_ = read(0, kFirstPageRows);
        havePage_ = true;
    }

    const QList<ListField>& fields() const override { return fields_; }
    int count() const override { return count_; }

    QList<QList<QVariant>> rows(int first, int n) override
    {
        if (first < 0 || n <= 0 || first >= count_)
            return {};
        if (havePage_ && first + n <= kFirstPageRows) {
            // The first page, read with the count, is served once; later calls read again.
            havePage_ = false;
            QList<QList<QVariant>> page = firstPage_.mid(first, n);
            firstPage_.clear();
            return page;
        }
        return read(first, n);
    }

private:
    static constexpr int kFirstPageRows = 100;

    // The page's LIMIT goes onto the statement itself rather than around it, so the columns keep
    // the names the statement gives them (a wrapped SELECT renames duplicates on SQLite).
    QList<QList<QVariant>> read(int first, int n)
    {
        QVariantList binds = binds_;
        binds << n << first;
        QSqlQuery q = db_.exec(hasOwnLimit(sql_)
                                   ? QStringLiteral("SELECT * FROM (%1) AS list_page LIMIT ? OFFSET ?").arg(sql_)
                                   : sql_ + QStringLiteral(" LIMIT ? OFFSET ?"),
                               binds);
        ListTable t = ListTable::fromQuery(q, &db_);
        if (fields_.isEmpty())
            fields_ = t.fields;
        return std::move(t.rows);
    }

    Db& db_;
    QString sql_;
    QVariantList binds_;
    int count_ = 0;
    QList<ListField> fields_;
    QList<QList<QVariant>> firstPage_;
    bool havePage_ = false;
};

} // namespace

std::shared_ptr<ListSource> tableSource(ListTable table) { return std::make_shared<TableSource>(std::move(table)); }

std::shared_ptr<ListSource> querySource(Db& db, const QString& sql, const QVariantList& binds)
{
    return std::make_shared<QuerySource>(db, sql, binds);
}

ListRows::ListRows(std::shared_ptr<ListSource> source) : source_(std::move(source))
{
    if (source_)
        fields = source_->fields();
}

QStringList ListRows::fieldNames() const
{
    QStringList names;
    for (const ListField& f : fields)
        names << f.name;
    return names;
}

QList<QList<QVariant>> ListRows::rows(int first, int n) const
{
    return source_ ? source_->rows(first, n) : QList<QList<QVariant>>{};
}

ListTable ListTable::fromRecordSet(RecordSet& r)
{
    ListTable t;
    const int n = r.fieldCount();
    for (int i = 0; i < n; ++i) {
        const QString name = r.fieldName(i);
        t.fields << ListField{name, r.fieldKind(name)};
    }
    // A copy positioned on its own, so the caller's position stays where it was.
    const int count = r.recordCount();
    t.rows.reserve(count);
    const bool had = r.hasCurrent();
    const int keep = had ? r.absolutePosition() : -1;
    const bool atEof = !had && r.eof();
    for (int p = 0; p < count; ++p) {
        r.setAbsolutePosition(p);
        QList<QVariant> row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row << r.value(i);
        t.rows << std::move(row);
    }
    if (had)
        r.setAbsolutePosition(keep);
    else if (count > 0) {
        if (atEof) {
            r.moveLast();
            r.moveNext();
        } else {
            r.moveFirst();
            r.movePrevious();
        }
    }
    return t;
}

namespace {

// A date as stored: text on the local file (yyyy-MM-dd, a date-time's date first), a date on the
// server.
QString dateValueText(const QVariant& value)
{
    const QDate d = dateFromSql(value);
    return d.isValid() ? isoDate(d) : value.toString();
}

QString dateTimeValueText(const QVariant& value)
{
    const QDateTime dt = dateTimeFromSql(value);
    if (!dt.isValid())
        return value.toString();
    return dt.time() == QTime(0, 0) ? isoDate(dt.date()) : isoDateTime(dt);
}

// An amount in its general form (as Money::toGeneralString writes it: no trailing zeros, no
// point for a whole amount), written by its digits.
QString moneyText(const Money& m)
{
    const std::int64_t units = m.units();
    const bool negative = units < 0;
    std::uint64_t a = negative ? std::uint64_t(-(units + 1)) + 1 : std::uint64_t(units);
    std::uint64_t whole = a / std::uint64_t(Money::kScale);
    std::uint64_t frac = a % std::uint64_t(Money::kScale);
    char16_t buf[32];
    int n = 0;
    if (negative && a != 0)
        buf[n++] = u'-';
    char16_t digits[24];
    int d = 0;
    do {
        digits[d++] = char16_t(u'0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    while (d > 0)
        buf[n++] = digits[--d];
    if (frac != 0) {
        buf[n++] = u'.';
        for (std::uint64_t place = std::uint64_t(Money::kScale) / 10; place > 0 && frac != 0; place /= 10) {
            buf[n++] = char16_t(u'0' + frac / place);
            frac %= place;
        }
    }
    return QString(reinterpret_cast<const QChar*>(buf), n);
}

} // namespace

QString listMoneyText(const Money& m) { return moneyText(m); }

QString defaultText(const QVariant& value, FieldKind kind)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (kind) {
    case FieldKind::Currency:
        return moneyText(Money::fromSql(value));
    case FieldKind::Date:
        return dateValueText(value);
    case FieldKind::DateTime:
        return dateTimeValueText(value);
    default:
        break;
    }
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return formatGeneral(value.toDouble());
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return isoDate(value.toDate());
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? isoDate(dt.date()) : isoDateTime(dt);
    }
    default:
        return value.toString();
    }
}

namespace {
EditionWords& editionWordsStore()
{
    static EditionWords w;
    return w;
}

// A yes/no value as stored: 0/1 on the local file, a boolean on the server, "true"/"false" text.
bool truthOf(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == u"true" || s == u"t")
            return true;
        if (s == u"false" || s == u"f" || s.isEmpty())
            return false;
        return val(s) != 0.0;
    }
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool();
    return v.toDouble() != 0.0;
}
} // namespace

const EditionWords& editionWords()
{
    return const_cast<const EditionWords&>(editionWordsStore());
}

void setEditionWords(const EditionWords& words)
{
    editionWordsStore() = words;
}

const CellWord* wordFor(const ListField& field, const CellWords& words)
{
    for (const CellWord& w : words)
        if (field.name == w.field)
            return &w;
    return nullptr;
}

QString cellText(const QVariant& value, const ListField& field, const CellWord* word)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (word)
        return truthOf(value) ? word->whenTrue : word->whenFalse;
    if (field.kind == FieldKind::Boolean || value.metaType().id() == QMetaType::Bool)
        return truthOf(value) ? QStringLiteral("是") : QStringLiteral("否");
    return defaultText(value, field.kind);
}

QString cellText(const QVariant& value, const ListField& field, const CellWords& words)
{
    return cellText(value, field, wordFor(field, words));
}

} // namespace tv
