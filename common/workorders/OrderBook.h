#pragma once
// The table of work orders (工程申请) as both editions keep it: orders read by their number and
// in number order, edited and deleted, and a new order stored in one write unit with the check
// that its subscriber is still the one loaded, the number it is stored under and its effect on
// the subscriber register. Each edition hands in its columns (they differ) as a table of fields
// of its own order type, and what the check and the effect do.

#include "AppError.h"
#include "Transaction.h"

#include <QDate>
#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>
#include <span>

namespace tv {
class Db;
}

namespace tv::workorders {

// The subscriber's state no longer allows the order (a suspension of one already suspended, a
// reconnection of one being billed): the window's warning is the description.
class OrderRefused : public AppError {
public:
    explicit OrderRefused(const QString& warning) : AppError(ErrNo::Generic, warning) {}
};

// The subscriber the order was started for is no longer the one in the register (deleted, or his
// number given to another account): nothing is stored. The description says what became of him.
class SubscriberReplaced : public AppError {
public:
    explicit SubscriberReplaced(const QString& text) : AppError(ErrNo::Generic, text) {}
};

// Another desk changed the order since the window read it: the edit is not stored. The
// description names the order, in the words the payment window uses for an end date changed
// meanwhile.
class OrderChanged : public AppError {
public:
    explicit OrderChanged(const QString& number)
        : AppError(ErrNo::Generic, QStringLiteral("已有另外的用户更改了'") + number + QStringLiteral("'的工程申请单! "))
    {
    }
};

// The number an order is stored under and the counter of that number.
struct OrderNumber {
    QString number;
    qint64 counter = 0;
};

// The rows of 工程申请 without knowing an edition's order type: values in the order of `columns`.
class OrderRows {
public:
    // `columns`: every column an order is written to, in table order, the number (工单编号)
    // first. `dateTimes`: the table's date columns hold date-times (they are stored at 00:00).
    OrderRows(Db& db, QStringList columns, bool dateTimes);

    Db& db() const { return db_; }
    const QStringList& columns() const { return columns_; }

    // The order of that number. Here and in subscriberWhere() a text no search criterion takes is
    // refused (AppError ErrNo::Refused naming the column).
    std::optional<QSqlRecord> find(const QString& number) const;
    // find() inside a write transaction, the row locked until it ends (the server's other
    // sessions wait; SQLite's write transaction already holds the file).
    std::optional<QSqlRecord> findLocked(const QString& number) const;
    std::optional<QSqlRecord> first() const;
    // The order after `number` in number order; nullopt past the last.
    std::optional<QSqlRecord> after(const QString& number) const;

    // The subscriber (a row of 用户资料) whose `column` equals `value`, the first in the order of
    // `orderBy` when several have it.
    std::optional<QSqlRecord> subscriberWhere(const QString& column, const QString& value,
                                              const QString& orderBy = QString()) const;

    // Every column but the number of the order `number`; no such order: "no current record".
    void update(const QString& number, const QVariantList& values);
    void deleteOrder(const QString& number);
    void deleteAll();

    // Stores a new order in one write unit (run again as a whole when it loses a conflict with
    // another desk, so the callbacks must only gather what they return): `check` first, which
    // throws when the subscriber is no longer the one the window loaded; then the row, `values`
    // given the number, under the first free number from `counter` on, written to the width of
    // `widthOf` (another desk's order on a number moves on to the first one nobody has, looked up,
    // however far the counter lags); then `effect`. On any failure nothing is stored.
    OrderNumber saveNew(qint64 counter, const QString& widthOf, const std::function<void()>& check,
                        const std::function<QVariantList(const QString& number)>& values,
                        const std::function<void(const OrderNumber&)>& effect);

    // A date as its column takes it, and back.
    QVariant bindDate(const QDate& d) const;
    QDate readDate(const QVariant& v) const;

private:
    std::optional<QSqlRecord> one(const QString& sql, const QVariantList& binds) const;
    void insert(const QVariantList& values);
    Db& db_;
    QStringList columns_;
    bool dateTimes_;
};

// One field of an edition's order type and the column it is stored in: a text or a date.
template <class Order>
struct OrderField {
    const char* column;
    QString Order::*text = nullptr;
    QDate Order::*date = nullptr;
};

// The texts of `fields` read from a record into `row` (a Null gives an empty text); the date
// fields are left to the caller.
template <class Row>
void readTexts(const QSqlRecord& rec, std::span<const OrderField<Row>> fields, Row& row)
{
    for (const OrderField<Row>& f : fields) {
        if (!f.text)
            continue;
        const QVariant v = rec.value(QString::fromUtf8(f.column));
        row.*f.text = v.isValid() && !v.isNull() ? v.toString() : QString();
    }
}

// `read` applied to the record when there is one.
template <class Read>
auto readRow(const std::optional<QSqlRecord>& rec, Read read) -> std::optional<decltype(read(*rec))>
{
    if (!rec)
        return std::nullopt;
    return read(*rec);
}

// The rows of 工程申请 as orders of an edition's type, through its table of fields (the number
// first, then every other column in table order).
template <class Order>
class OrderBook : public OrderRows {
public:
    using Fields = std::span<const OrderField<Order>>;
    OrderBook(Db& db, Fields fields, bool dateTimes)
        : OrderRows(db, columnsOf(fields), dateTimes), fields_(fields)
    {
    }

    std::optional<Order> order(const QString& number) const { return read(find(number)); }
    std::optional<Order> firstOrder() const { return read(first()); }
    std::optional<Order> nextOrder(const QString& number) const { return read(after(number)); }
    Order fromRecord(const QSqlRecord& rec) const
    {
        Order o;
        readTexts(rec, fields_, o);
        for (const OrderField<Order>& f : fields_)
            if (f.date)
                o.*f.date = readDate(rec.value(QString::fromUtf8(f.column)));
        return o;
    }
    // The order's values in column order; `withNumber` false leaves the number out.
    QVariantList values(const Order& o, bool withNumber = true) const
    {
        QVariantList out;
        for (std::size_t i = withNumber ? 0 : 1; i < fields_.size(); ++i) {
            const OrderField<Order>& f = fields_[i];
            out << (f.text ? QVariant(o.*f.text) : bindDate(o.*f.date));
        }
        return out;
    }
    // The edit `o` of the order `loaded` (as the window read it), in one transaction: the row must
    // still be `loaded`, or nothing is written (OrderChanged); no such order: "no current record".
    void updateOrder(const Order& loaded, const Order& o)
    {
        const QString number = loaded.*fields_.front().text;
        Transaction tx(db());
        const std::optional<Order> now = read(findLocked(number));
        if (now && values(*now) != values(loaded))
            throw OrderChanged(number);
        update(number, values(o, false));
        tx.commit();
    }
    // saveNew with the order's own values: `order` takes the number drawn (the check may still
    // complete it from the subscriber it reads).
    OrderNumber saveOrder(Order& order, qint64 counter, const QString& widthOf, const std::function<void()>& check,
                          const std::function<void(const OrderNumber&)>& effect)
    {
        QString Order::*number = fields_.front().text;
        return saveNew(
            counter, widthOf, check,
            [&](const QString& n) {
                order.*number = n;
                return values(order);
            },
            effect);
    }

private:
    static QStringList columnsOf(Fields fields)
    {
        QStringList out;
        for (const OrderField<Order>& f : fields)
            out << QString::fromUtf8(f.column);
        return out;
    }
    std::optional<Order> read(const std::optional<QSqlRecord>& rec) const
    {
        return readRow(rec, [this](const QSqlRecord& r) { return fromRecord(r); });
    }
    Fields fields_;
};

} // namespace tv::workorders
