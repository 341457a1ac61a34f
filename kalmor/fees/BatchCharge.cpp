#include "BatchCharge.h"

#include "AppError.h"
#include "Db.h"
#include "FeeRules.h"
#include "NumberCounter.h"
#include "SqliteNative.h"
#include "TextNum.h"
#include "Transaction.h"
#include "TypedAmount.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <string>
#include <sqlite3.h>
#include <unordered_map>
#include <utility>

namespace tv::kalmor {

int roundHalfEven(double value)
{
    if (!std::isfinite(value))
        return 0;
    double r = std::nearbyint(value); // the default rounding mode sends halves to the even number
    if (r > 2147483647.0)
        return 2147483647;
    if (r < -2147483648.0)
        return -2147483647 - 1;
    return int(r);
}

std::optional<int> batchMonths(const QString& monthsText)
{
    const QString t = monthsText.trimmed();
    if (t.isEmpty() || t.size() > 4)
        return std::nullopt;
    for (QChar c : t) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
    }
    const int m = t.toInt();
    if (m < 1 || m > kMaxBatchMonths)
        return std::nullopt;
    return m;
}

QString batchMonthsRefusal()
{
    return QStringLiteral("缴费月数必须是1到%1之间的整数，请重新输入！").arg(kMaxBatchMonths);
}

QDate batchNewEnd(const QDate& oldEnd, int months)
{
    if (!oldEnd.isValid())
        return QDate();
    const QDate first = QDate(oldEnd.year(), oldEnd.month(), 1).addMonths(months);
    return QDate(first.year(), first.month(), first.daysInMonth());
}

QString batchPeriod(const QDate& oldEnd, const QDate& newEnd)
{
    return periodText(QDate(oldEnd.year(), oldEnd.month(), 1).addMonths(1), newEnd);
}

namespace {

QString q(const char* id) { return qid(QString::fromUtf8(id)); }

// Keys per IN list when rows are read back for printing: well under both backends' limits.
constexpr int kChunk = 1000;

QString inList(int n)
{
    QStringList marks;
    marks.reserve(n);
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QString dayPrefix(const QDate& day) { return day.toString(QStringLiteral("yyyyMMdd")); }

// What a batch needs of a subscriber, read inside its transaction.
struct Current {
    QString huHao, type;
    QDate endDate;
    int mainSets = 0, extSets = 0;
    Money lateFee;
    qint64 rowId = 0; // where the file's own connection read him
};

// Where an end date moves to, with the texts the rows store: worked out once for each end date
// the batch meets, however many subscribers share it.
struct Move {
    QDate newEnd;
    QString period, oldText, newText;
};

struct Planned {
    int row;
    Current sub;
    const Move* move = nullptr;
    Money mainFee, extFee, lateFee, total;
    qint64 counter = 0;
    QString receiptNo;
};

ChargeRow readChargeRow(const QSqlQuery& r)
{
    ChargeRow c;
    c.receiptNo = r.value(0).toString();
    c.huHao = r.value(1).toString();
    c.day = Db::readDate(r.value(2));
    c.period = r.value(3).toString();
    c.mainFee = Db::readMoney(r.value(4));
    c.extFee = Db::readMoney(r.value(5));
    c.lateFee = Db::readMoney(r.value(6));
    c.total = Db::readMoney(r.value(7));
    c.collector = r.value(8).toString();
    c.remark = r.value(9).toString();
    return c;
}

QString chargeColumns()
{
    QStringList cols;
    for (const char* c : {"收费编号", "户号", "续费日期", "维护费起止日期", "主机费", "分机费", "滞纳金", "合计", "收费员", "备注"})
        cols << q(c);
    return cols.join(QStringLiteral(", "));
}

// The rows of a batch travel as bound texts that one statement unpacks, whatever the batch's size
// and without a limit on the number of bound values to work around: on SQLite one JSON array of
// rows (json_each), on PostgreSQL one array literal per column (unnest, which reads them several
// times faster than a JSON text of the same rows). Both give the rows in list order.
class BoundRows {
public:
    BoundRows(const Db& db, int columns, qsizetype rows)
        : json_(db.isLocal()), columns_(columns), texts_(json_ ? 1 : columns)
    {
        for (QString& t : texts_) {
            t.reserve((json_ ? columns : 1) * rows * 16);
            t += json_ ? u'[' : u'{';
        }
    }
    // The values of the next row, one for each column.
    void add(std::initializer_list<QStringView> values)
    {
        Q_ASSERT(int(values.size()) == columns_);
        if (json_) {
            QString& out = texts_[0];
            if (rows_ > 0)
                out += u',';
            out += u'[';
            int c = 0;
            for (QStringView v : values) {
                if (c++ > 0)
                    out += u',';
                quote(out, v);
            }
            out += u']';
        } else {
            int c = 0;
            for (QStringView v : values) {
                QString& out = texts_[c++];
                if (rows_ > 0)
                    out += u',';
                quote(out, v);
            }
        }
        ++rows_;
    }
    // The texts to bind: the JSON array, or the array literal of each column in order. Ends the
    // texts: no row is added after.
    QVariantList values()
    {
        QVariantList out;
        for (QString& t : texts_) {
            t += json_ ? u']' : u'}';
            out << std::exchange(t, QString());
        }
        return out;
    }

private:
    // A text in double quotes, with what must be escaped in JSON or in an array literal escaped.
    void quote(QString& out, QStringView s) const
    {
        out += u'"';
        qsizetype plain = 0;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const QChar c = s[i];
            const bool control = json_ && c.unicode() < 0x20;
            if (c != u'"' && c != u'\\' && !control)
                continue;
            out += s.mid(plain, i - plain);
            if (control) {
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QChar(u'0'));
            } else {
                out += u'\\';
                out += c;
            }
            plain = i + 1;
        }
        out += s.mid(plain);
        out += u'"';
    }

    bool json_;
    int columns_;
    QList<QString> texts_;
    qsizetype rows_ = 0;
};

// A count of sets as the batch reads it: a stored whole number as it is, anything else by its
// leading number (an empty one is none).
int setCount(const QVariant& v)
{
    if (v.isNull())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return int(std::clamp<qlonglong>(v.toLongLong(), INT_MIN, INT_MAX));
    default:
        return valInt(v.toString());
    }
}

// A column of the current row as Qt's driver gives it to a query of this connection (whole numbers
// as such, other numbers as their text, nothing as a null). `type`: the column's storage class,
// taken before anything else read the column.
QVariant driverValue(const NativeStatement& r, int column, int type)
{
    switch (type) {
    case SQLITE_INTEGER:
        return QVariant(r.int64(column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return r.blob(column).toByteArray();
    default: {
        const QStringView text = r.text16(column);
        return QString::fromUtf16(text.utf16(), text.size());
    }
    }
}

class BatchWriter {
public:
    BatchWriter(Db& db, const BatchInput& in, bool fileConnection) : db_(db), in_(in), nativeLooked_(!fileConnection) {}

    // The listed subscribers as they are now, locked against other desks until the commit. Their
    // names are not read here: only a subscriber the batch refuses or passes over is named.
    QHash<QString, Current> readCurrent(const QStringList& keys, const QHash<QString, int>& listed)
    {
        QHash<QString, Current> out;
        out.reserve(keys.size());
        if (native()) {
            // The row's own number is kept for the write, which then finds him without the key's
            // index. A list that covers a good part of the register is read in one pass over the
            // table, cheaper than a look-up by the key for each; a short one by its keys.
            const QString cols = QStringLiteral("rowid, %1, %2, %3, %4, %5, %6")
                                     .arg(q("户号"), q("用户类型"), q("终止日期"), q("主机数"), q("分机数"), q("滞纳金"));
            // Types, end dates and late fees repeat from subscriber to subscriber: each stored
            // value is made into its type, date or amount once, exactly as it is read.
            std::unordered_map<std::string, QString> types;
            std::unordered_map<std::string, QDate> dates;
            std::unordered_map<std::string, Money> fees;
            auto once = [](auto& memo, const NativeStatement& r, int column, auto make) {
                const int type = r.columnType(column);
                if (type != SQLITE_TEXT && type != SQLITE_FLOAT)
                    return make(driverValue(r, column, type));
                std::string key(1, char('0' + type));
                const QByteArrayView text = r.text(column);
                key.append(text.data(), std::size_t(text.size()));
                auto [it, added] = memo.try_emplace(std::move(key));
                if (added)
                    it->second = make(driverValue(r, column, type));
                return it->second;
            };
            auto take = [&](const NativeStatement& r, QString huHao) {
                Current c;
                c.rowId = r.int64(0);
                c.huHao = std::move(huHao);
                c.type = once(types, r, 2, [](const QVariant& v) { return v.toString(); });
                c.endDate = once(dates, r, 3, [](const QVariant& v) { return Db::readDate(v); });
                c.mainSets = setCount(driverValue(r, 4, r.columnType(4)));
                c.extSets = setCount(driverValue(r, 5, r.columnType(5)));
                c.lateFee = once(fees, r, 6, [](const QVariant& v) { return Db::readMoney(v); });
                out.insert(c.huHao, std::move(c));
            };
            NativeStatement last = statement(QStringLiteral("SELECT max(rowid) FROM %1").arg(q("用户资料")));
            const qint64 rows = last.next() ? last.int64(0) : 0;
            last.reset();
            if (rows > 0 && qint64(keys.size()) * 4 >= rows) {
                NativeStatement all = statement(QStringLiteral("SELECT %1 FROM %2").arg(cols, q("用户资料")));
                while (all.next()) {
                    // Only a text key can equal a listed one, as in the look-up by the key.
                    if (all.columnType(1) != SQLITE_TEXT)
                        continue;
                    const QStringView key = all.text16(1);
                    QString k = QString::fromUtf16(key.utf16(), key.size());
                    if (listed.contains(k))
                        take(all, std::move(k));
                }
                return out;
            }
            NativeStatement one = statement(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(cols, q("用户资料"), q("户号")));
            for (const QString& k : keys) {
                const QByteArray key = k.toUtf8();
                one.bindText(1, key);
                while (one.next())
                    take(one, k);
            }
            return out;
        }
        BoundRows list(db_, 1, keys.size());
        for (const QString& k : keys)
            list.add({k});
        const QString cols = QStringLiteral("%1, %2, %3, %4, %5, %6")
                                 .arg(q("户号"), q("用户类型"), q("终止日期"), q("主机数"), q("分机数"), q("滞纳金"));
        // SQLite's BEGIN IMMEDIATE already holds every other writer off; the server locks the rows,
        // in the order of their numbers as every other transaction that locks several subscribers
        // does, whatever the order of the list: a desk renewing two of them waits for the batch (or
        // the batch for the desk) instead of each holding what the other needs next.
        const QString sql = db_.isLocal()
            ? QStringLiteral("SELECT %1 FROM json_each(?) AS k CROSS JOIN %2 WHERE %2.%3 = k.value ->> 0").arg(cols, q("用户资料"), q("户号"))
            : QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ANY (CAST(? AS varchar[])) ORDER BY %3 FOR UPDATE")
                  .arg(cols, q("用户资料"), q("户号"));
        QSqlQuery r = db_.exec(sql, list.values());
        while (r.next()) {
            Current c;
            c.huHao = r.value(0).toString();
            c.type = r.value(1).toString();
            c.endDate = Db::readDate(r.value(2));
            c.mainSets = setCount(r.value(3));
            c.extSets = setCount(r.value(4));
            c.lateFee = Db::readMoney(r.value(5));
            out.insert(c.huHao, c);
        }
        return out;
    }

    // The names of these subscribers, read together.
    QHash<QString, QString> names(const QStringList& keys)
    {
        QHash<QString, QString> out;
        if (keys.isEmpty())
            return out;
        BoundRows list(db_, 1, keys.size());
        for (const QString& k : keys)
            list.add({k});
        const QString sql = db_.isLocal()
            ? QStringLiteral("SELECT %1, %2 FROM json_each(?) AS k CROSS JOIN %3 WHERE %3.%1 = k.value ->> 0").arg(q("户号"), q("名称"), q("用户资料"))
            : QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 = ANY (CAST(? AS varchar[]))").arg(q("户号"), q("名称"), q("用户资料"));
        QSqlQuery r = db_.exec(sql, list.values());
        while (r.next())
            out.insert(r.value(0).toString(), r.value(1).toString());
        return out;
    }

    // Every tariff at once: the batch looks each type up in memory.
    QHash<QString, Rates> readRates()
    {
        QHash<QString, Rates> out;
        QSqlQuery r = db_.exec(QStringLiteral("SELECT %1, %2, %3 FROM %4")
                                   .arg(q("类型名称"), q("主机维护费"), q("分机维护费"), q("用户类型")));
        while (r.next()) {
            if (!r.value(0).isNull())
                out.insert(r.value(0).toString(), Rates{Db::readMoney(r.value(1)), Db::readMoney(r.value(2))});
        }
        return out;
    }

    // The first free receipt numbers from the counter on, one for each planned charge. Returns
    // the position of the first charge whose number changed (the first of the numbers it held that
    // is taken now), -1 when they are the very numbers the plan holds already.
    int number(QList<Planned>& plan)
    {
        const QList<qint64> free = freePrefixedNumbers(db_, QStringLiteral("收费资料"), QStringLiteral("收费编号"),
                                                       dayPrefix(in_.today), 5, in_.counter, int(plan.size()));
        const QString head = dayPrefix(in_.today);
        int changed = -1;
        for (int i = 0; i < plan.size(); ++i) {
            if (changed < 0 && plan[i].counter != free[i])
                changed = i;
            plan[i].counter = free[i];
            // receiptNumber's text, its day written once for the whole batch
            plan[i].receiptNo = head + paddedNumber(free[i], 5);
        }
        return changed;
    }

    // The charge rows and the new end dates: two statements for the whole batch (through the
    // file's own connection, two statements compiled once and run for each row).
    void writeAll(const QList<Planned>& plan)
    {
        if (native()) {
            writeNative(plan);
            return;
        }
        const bool local = db_.isLocal();
        BoundRows rows(db_, 7, plan.size());
        BoundRows moves(db_, 3, plan.size());
        for (const Planned& p : plan) {
            rows.add({p.receiptNo, p.sub.huHao, p.move->period, p.mainFee.toExactString(), p.extFee.toExactString(),
                      p.lateFee.toExactString(), p.total.toExactString()});
            moves.add({p.sub.huHao, p.move->oldText, p.move->newText});
        }
        QString charges, ends, insertValues;
        if (local) {
            // Amounts go in as their exact decimal text, which the column stores as a number, just
            // as a bound amount is stored.
            charges = QStringLiteral("(SELECT value ->> 0 AS no, value ->> 1 AS huhao, value ->> 2 AS period, value ->> 3 AS main, "
                                     "value ->> 4 AS ext, value ->> 5 AS late, value ->> 6 AS total FROM json_each(?)) AS t");
            ends = QStringLiteral("(SELECT value ->> 0 AS huhao, value ->> 1 AS old_end, value ->> 2 AS new_end FROM json_each(?)) AS t");
            insertValues = QStringLiteral("t.no, t.huhao, ?, t.period, t.main, t.ext, t.late, t.total, ?, ?");
        } else {
            charges = QStringLiteral("unnest(CAST(? AS varchar[]), CAST(? AS varchar[]), CAST(? AS varchar[]), CAST(? AS numeric[]), "
                                     "CAST(? AS numeric[]), CAST(? AS numeric[]), CAST(? AS numeric[])) "
                                     "AS t(no, huhao, period, main, ext, late, total)");
            ends = QStringLiteral("unnest(CAST(? AS varchar[]), CAST(? AS date[]), CAST(? AS date[])) AS t(huhao, old_end, new_end)");
            insertValues = QStringLiteral("t.no, t.huhao, CAST(? AS date), t.period, t.main, t.ext, t.late, t.total, "
                                          "CAST(? AS varchar), CAST(? AS varchar)");
        }
        // The rows go in in list order, the order in which the unpacking gives them.
        db_.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4").arg(q("收费资料"), chargeColumns(), insertValues, charges),
                    QVariantList{db_.bindDate(in_.today), in_.collector, QStringLiteral("批量收费")} + rows.values());
        // The end date moves only where it still is the one planned; the rows are locked, so a
        // difference here is a fault, not another desk.
        const int moved = db_.execute(QStringLiteral("UPDATE %1 SET %2 = t.new_end, %3 = 0 FROM %4 WHERE %1.%5 = t.huhao AND %1.%2 = t.old_end")
                                          .arg(q("用户资料"), q("终止日期"), q("滞纳金"), ends, q("户号")),
                                      moves.values());
        if (moved != plan.size())
            throw AppError(ErrNo::Generic, QStringLiteral("批量收费时有%1位用户的有效日期未能更新").arg(plan.size() - moved));
    }

    // The same rows through the file's own connection, inside the same transaction: a statement
    // prepared once and run for each row costs less than SQLite unpacking every value of a JSON
    // text. Each value is bound as the text the JSON path hands over, so the columns store
    // exactly what they would store from it.
    void writeNative(const QList<Planned>& plan)
    {
        NativeStatement insert =
            statement(QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(q("收费资料"), chargeColumns()));
        const QByteArray today = db_.bindDate(in_.today).toString().toUtf8();
        const QByteArray collector = in_.collector.toUtf8();
        const QByteArray remark = QStringLiteral("批量收费").toUtf8();
        insert.bindText(3, today);
        insert.bindText(9, collector);
        insert.bindText(10, remark);
        // The texts of each end date's move, once for all the subscribers who share it.
        std::unordered_map<const Move*, std::array<QByteArray, 3>> moveTexts;
        auto textsOf = [&](const Move* m) -> const std::array<QByteArray, 3>& {
            auto [it, added] = moveTexts.try_emplace(m);
            if (added)
                it->second = {m->period.toUtf8(), m->oldText.toUtf8(), m->newText.toUtf8()};
            return it->second;
        };
        for (const Planned& p : plan) {
            const QByteArray row[] = {p.receiptNo.toUtf8(), p.sub.huHao.toUtf8(), textsOf(p.move)[0],
                                      p.mainFee.toExactString().toLatin1(), p.extFee.toExactString().toLatin1(),
                                      p.lateFee.toExactString().toLatin1(), p.total.toExactString().toLatin1()};
            const int at[] = {1, 2, 4, 5, 6, 7, 8};
            for (int i = 0; i < 7; ++i)
                insert.bindText(at[i], row[i]);
            insert.run();
        }
        // The end date moves only where it still is the one planned; the rows are locked, so a
        // difference here is a fault, not another desk.
        NativeStatement update = statement(QStringLiteral("UPDATE %1 SET %2 = ?, %3 = 0 WHERE rowid = ? AND %2 = ?")
                                               .arg(q("用户资料"), q("终止日期"), q("滞纳金")));
        qsizetype moved = 0;
        for (const Planned& p : plan) {
            const std::array<QByteArray, 3>& texts = textsOf(p.move);
            update.bindText(1, texts[2]);
            update.bindInt64(2, p.sub.rowId);
            update.bindText(3, texts[1]);
            moved += update.run();
        }
        if (moved != plan.size())
            throw AppError(ErrNo::Generic, QStringLiteral("批量收费时有%1位用户的有效日期未能更新").arg(plan.size() - moved));
    }

    // After a failed set-based write: the first subscriber whose own row cannot be stored, and why.
    // A receipt number another desk has just taken is no fault of the subscriber's, nor is a
    // conflict with another desk (that one ends the attempt, to be run again as a whole).
    // Everything tried here is undone again.
    int findCulprit(const QList<Planned>& plan, QString* why)
    {
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)").arg(q("收费资料"), chargeColumns());
        const QString update = QStringLiteral("UPDATE %1 SET %2 = ?, %3 = 0 WHERE %4 = ?").arg(q("用户资料"), q("终止日期"), q("滞纳金"), q("户号"));
        Savepoint all(db_);
        for (int i = 0; i < plan.size(); ++i) {
            const Planned& p = plan[i];
            Savepoint one(db_);
            try {
                db_.execute(insert, {p.receiptNo, p.sub.huHao, db_.bindDate(in_.today), p.move->period, Db::bindMoney(p.mainFee),
                                     Db::bindMoney(p.extFee), Db::bindMoney(p.lateFee), Db::bindMoney(p.total), in_.collector,
                                     QStringLiteral("批量收费")});
                db_.execute(update, {db_.bindDate(p.move->newEnd), p.sub.huHao});
                one.release();
            } catch (const AppError& e) {
                if (e.number() == ErrNo::FileBusy || e.number() == ErrNo::ConnectionLost)
                    throw;
                if (e.number() == ErrNo::DuplicateKey && isTaken(p.receiptNo))
                    continue;
                *why = e.description();
                return i;
            }
        }
        return -1;
    }

    bool isTaken(const QString& receiptNo)
    {
        return db_.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(q("收费资料"), q("收费编号")), {receiptNo}).isValid();
    }

private:
    // The file's own connection beneath Qt's, looked up once; none on the server or where the
    // driver runs another SQLite.
    sqlite3* native()
    {
        if (!nativeLooked_) {
            native_ = db_.isLocal() ? sqliteHandle(db_.sqlDatabase()) : nullptr;
            nativeLooked_ = true;
        }
        return native_;
    }

    // A statement prepared on the native connection; a failure is raised as the driver's would be,
    // so it reads (duplicate number, busy file, a trigger's refusal) as on every other path.
    NativeStatement statement(const QString& sql)
    {
        return NativeStatement(native_, sql.toUtf8(), [this, sql](const NativeFailure& f) {
            db_.raise(QSqlError(QStringLiteral("Unable to fetch row"), f.message, QSqlError::StatementError, QString::number(f.code)),
                      sql);
        });
    }

    Db& db_;
    const BatchInput& in_;
    sqlite3* native_ = nullptr;
    bool nativeLooked_ = false;
};

} // namespace

namespace {

// Ends a batch's transaction without storing anything: a refusal or a failure the outcome holds.
struct Abandoned {};

} // namespace

BatchOutcome BatchCharger::run(const BatchInput& in)
{
    // The extra late fee is taken from every subscriber: below 0 it would pay them, finer than
    // the fen no receipt could show it. Refused before anything is read or stored.
    if (in.extraLateFee < Money() || in.extraLateFee != in.extraLateFee.roundedToFen()) {
        BatchOutcome out;
        out.nextCounter = in.counter;
        out.refusal = BatchRefusal::BadLateFee;
        out.refusalText = amountRefusal(QStringLiteral("滞纳金"), in.extraLateFee < Money()
                                                                     ? AmountFault::Negative
                                                                     : AmountFault::FinerThanFen);
        return out;
    }
    QHash<QString, const Subscriber*> shown;
    shown.reserve(in.users.size());
    for (const Subscriber& s : in.users)
        shown.insert(s.huHao, &s);
    // The listed subscribers to read, each once, and the list row where each is first.
    QStringList keys;
    keys.reserve(in.tags.size());
    QHash<QString, int> firstRow;
    firstRow.reserve(in.tags.size());
    for (int row = 0; row < in.tags.size(); ++row) {
        const QString& tag = in.tags[row];
        if (!shown.contains(tag))
            continue;
        const qsizetype before = firstRow.size();
        int& first = firstRow[tag];
        if (firstRow.size() > before) {
            first = row;
            keys << tag;
        }
    }

    BatchOutcome out;
    BatchWriter writer(db_, in, fileConnection);
    QList<Planned> plan;
    std::unordered_map<qint64, Move> moves; // by the old end date's day number; its entries stay put
    try {
        // One unit: when it loses a conflict with another desk on the server it is run again as
        // a whole, from reading the subscribers on.
        db_.writeTransaction([&] {
            out = BatchOutcome();
            out.nextCounter = in.counter;
            plan.clear();
            moves.clear();
            const QHash<QString, Current> now = writer.readCurrent(keys, firstRow);
            const QHash<QString, Rates> rates = writer.readRates();
            // The subscribers passed over because another desk changed them are named as they
            // are named now, all read together once the list has been gone through.
            QList<int> changed;
            auto nameChanged = [&] {
                QStringList who;
                for (int i : changed)
                    who << out.skipped[i].huHao;
                const QHash<QString, QString> names = writer.names(who);
                for (int i : changed)
                    out.skipped[i].name = names.value(out.skipped[i].huHao);
            };
            auto nameOf = [&](const QString& huHao) { return writer.names({huHao}).value(huHao); };

            plan.reserve(keys.size());
            // The tariff of the type met last: a batch's subscribers mostly share a few types.
            QString lastType;
            auto lastRates = rates.constEnd();
            for (int row = 0; row < in.tags.size(); ++row) {
                const QString& tag = in.tags[row];
                const Subscriber* list = shown.value(tag);
                if (!list) {
                    out.skipped.append({row, tag, QString(), QStringLiteral("不在查找到的用户中")});
                    continue;
                }
                if (firstRow.value(tag) != row) {
                    out.skipped.append({row, tag, list->name, QStringLiteral("在列表中重复")});
                    continue;
                }
                auto cur = now.constFind(tag);
                if (cur == now.constEnd()) {
                    out.skipped.append({row, tag, list->name, QStringLiteral("用户资料中已没有此用户")});
                    continue;
                }
                const Current& c = *cur;
                if (!c.endDate.isValid()) {
                    out.refusal = BatchRefusal::NoEndDate;
                    out.refusedRow = row;
                    out.refusalText = nameOf(c.huHao) + QStringLiteral(" 户号: ") + c.huHao
                        + QStringLiteral("的有效日期没有记录!请移除此用户再批量执行收费！ ");
                    nameChanged();
                    throw Abandoned{};
                }
                if (c.endDate != list->endDate) {
                    changed << int(out.skipped.size());
                    out.skipped.append({row, tag, QString(),
                                        QStringLiteral("有效日期已被其他工作站改为") + isoDate(c.endDate)});
                    continue;
                }
                if (lastRates == rates.constEnd() || c.type != lastType) {
                    lastType = c.type;
                    lastRates = c.type.isEmpty() ? rates.constEnd() : rates.constFind(c.type);
                }
                const auto r = lastRates;
                if (r == rates.constEnd()) {
                    out.refusal = BatchRefusal::NoType;
                    out.refusedRow = row;
                    out.refusalText = QStringLiteral("找不到用户类型") + c.type
                        + QStringLiteral("的用户类型（类型），无法计算费用!添加此类型的费用标准才能执行此操作");
                    nameChanged();
                    throw Abandoned{};
                }
                Planned p;
                p.row = row;
                p.sub = c;
                auto [m, added] = moves.try_emplace(c.endDate.toJulianDay());
                if (added) {
                    m->second.newEnd = batchNewEnd(c.endDate, in.months);
                    m->second.period = batchPeriod(c.endDate, m->second.newEnd);
                    m->second.oldText = isoDate(c.endDate);
                    m->second.newText = isoDate(m->second.newEnd);
                }
                p.move = &m->second;
                const Amounts a = computeAmounts(*r, c.mainSets, c.extSets, in.months, Money(), Money(), Money());
                p.mainFee = a.mainFee;
                p.extFee = a.extFee;
                // The late-fee column holds all the late fee taken: his stored one and the extra one.
                // (A stored fee finer than the fen, from an older record, is taken to the fen.)
                p.lateFee = c.lateFee.roundedToFen() + in.extraLateFee;
                p.total = p.mainFee + p.extFee + p.lateFee;
                plan.append(std::move(p));
            }
            nameChanged();
            if (plan.isEmpty())
                return;

            // Other desks and batches take numbers between the look-up and the insert (the server
            // lets them; SQLite's write lock rules it out). The batch then goes on, inside this
            // transaction, from the first numbers still free, as a single charge does: each
            // look-up skips the numbers taken meanwhile, so only a number freed again in between
            // makes a try that changes nothing, and only such tries running end the batch.
            NumberTries tries(kReceiptNumberFailure);
            writer.number(plan);
            for (;;) {
                Savepoint sp(db_);
                try {
                    writer.writeAll(plan);
                    sp.release();
                    break;
                } catch (const AppError& e) {
                    if (e.number() == ErrNo::FileBusy || e.number() == ErrNo::ConnectionLost)
                        throw;
                    sp.rollback();
                    // The receipt number is the table's only unique key.
                    if (e.number() == ErrNo::DuplicateKey) {
                        if (stepHook)
                            stepHook(QStringLiteral("duplicate"));
                        QStringList tried;
                        for (const Planned& p : plan)
                            tried << p.receiptNo;
                        const int moved = writer.number(plan);
                        tries.refused(tried[std::max(moved, 0)], moved >= 0);
                        continue;
                    }
                    QString why;
                    const int at = writer.findCulprit(plan, &why);
                    out.failed = true;
                    if (at >= 0) {
                        out.failedRow = plan[at].row;
                        out.failedHuHao = plan[at].sub.huHao;
                        out.failedName = nameOf(plan[at].sub.huHao);
                        out.failure = why;
                    } else {
                        out.failure = e.description();
                    }
                    throw Abandoned{};
                }
            }
        });
    } catch (const Abandoned&) {
        return out;
    } catch (const std::exception& e) {
        const auto* app = dynamic_cast<const AppError*>(&e);
        out = BatchOutcome();
        out.nextCounter = in.counter;
        out.failed = true;
        out.failure = app ? app->description() : QString::fromUtf8(e.what());
        return out;
    }

    for (const Planned& p : plan) {
        out.charged.append({p.row, p.sub.huHao, p.receiptNo, p.counter, p.move->newEnd, p.total});
        out.total += p.total;
        out.nextCounter = std::max(out.nextCounter, p.counter + 1);
    }
    return out;
}

QHash<QString, ChargeRow> chargesByNumber(Db& db, const QStringList& receiptNos)
{
    QHash<QString, ChargeRow> out;
    for (int at = 0; at < receiptNos.size(); at += kChunk) {
        const QStringList part = receiptNos.mid(at, kChunk);
        QVariantList binds(part.begin(), part.end());
        QSqlQuery r = db.exec(QStringLiteral("SELECT %1 FROM %2 WHERE %3 IN (%4)")
                                  .arg(chargeColumns(), q("收费资料"), q("收费编号"), inList(int(part.size()))),
                              binds);
        while (r.next()) {
            ChargeRow c = readChargeRow(r);
            out.insert(c.receiptNo, c);
        }
    }
    return out;
}

QHash<QString, ChargeRow> newestCharges(Db& db, const QStringList& huHaos)
{
    // The newest charge in the history's order: charge date, then period, then number, newest first.
    QHash<QString, ChargeRow> out;
    for (int at = 0; at < huHaos.size(); at += kChunk) {
        const QStringList part = huHaos.mid(at, kChunk);
        QVariantList binds(part.begin(), part.end());
        QSqlQuery r = db.exec(QStringLiteral("SELECT %1 FROM (SELECT %1, ROW_NUMBER() OVER (PARTITION BY %2 ORDER BY %3 DESC, %4 DESC, %5 DESC) AS rn "
                                             "FROM %6 WHERE %2 IN (%7)) AS h WHERE rn = 1")
                                  .arg(chargeColumns(), q("户号"), q("续费日期"), q("维护费起止日期"), q("收费编号"), q("收费资料"),
                                       inList(int(part.size()))),
                              binds);
        while (r.next()) {
            ChargeRow c = readChargeRow(r);
            out.insert(c.huHao, c);
        }
    }
    return out;
}

} // namespace tv::kalmor
