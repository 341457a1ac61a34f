#include "OrderBook.h"

#include "AppError.h"
#include "Db.h"
#include "NumberCounter.h"
#include "Transaction.h"
#include "TypedText.h"

#include <QSqlQuery>

namespace tv::workorders {

namespace {

const QString kOrders = QStringLiteral("工程申请");
const QString kNumber = QStringLiteral("工单编号");

void requireRow(int changed)
{
    if (changed == 0)
        throw AppError(ErrNo::NoCurrentRecord, QStringLiteral("没有当前记录!"));
}

} // namespace

OrderRows::OrderRows(Db& db, QStringList columns, bool dateTimes)
    : db_(db), columns_(std::move(columns)), dateTimes_(dateTimes)
{
}

std::optional<QSqlRecord> OrderRows::one(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery r = db_.exec(sql, binds);
    if (!r.next())
        return std::nullopt;
    return r.record();
}

std::optional<QSqlRecord> OrderRows::find(const QString& number) const
{
    // A number typed to look an order up is refused as a search's criterion is.
    requireText(kNumber, number, TextUse::Condition);
    return one(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(qid(kOrders), qid(kNumber)), {number});
}

std::optional<QSqlRecord> OrderRows::findLocked(const QString& number) const
{
    requireText(kNumber, number, TextUse::Condition);
    return one(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?%3")
                   .arg(qid(kOrders), qid(kNumber), db_.isLocal() ? QString() : QStringLiteral(" FOR UPDATE")),
               {number});
}

std::optional<QSqlRecord> OrderRows::first() const
{
    return one(QStringLiteral("SELECT * FROM %1 ORDER BY %2 LIMIT 1").arg(qid(kOrders), qid(kNumber)), {});
}

std::optional<QSqlRecord> OrderRows::after(const QString& number) const
{
    return one(QStringLiteral("SELECT * FROM %1 WHERE %2 > ? ORDER BY %2 LIMIT 1").arg(qid(kOrders), qid(kNumber)), {number});
}

std::optional<QSqlRecord> OrderRows::subscriberWhere(const QString& column, const QString& value, const QString& orderBy) const
{
    requireText(column, value, TextUse::Condition);
    QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(qid(QStringLiteral("用户资料")), qid(column));
    if (!orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY %1 LIMIT 1").arg(qid(orderBy));
    return one(sql, {value});
}

void OrderRows::update(const QString& number, const QVariantList& values)
{
    QStringList sets;
    for (qsizetype i = 1; i < columns_.size(); ++i)
        sets << qid(columns_[i]) + QStringLiteral(" = ?");
    QVariantList binds = values;
    binds << number;
    requireRow(db_.execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(qid(kOrders), sets.join(QStringLiteral(", ")), qid(kNumber)), binds));
}

void OrderRows::deleteOrder(const QString& number)
{
    requireRow(db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(qid(kOrders), qid(kNumber)), {number}));
}

void OrderRows::deleteAll()
{
    Transaction tx(db_);
    db_.execute(QStringLiteral("DELETE FROM %1").arg(qid(kOrders)));
    tx.commit();
}

void OrderRows::insert(const QVariantList& values)
{
    QStringList cols;
    for (const QString& c : columns_)
        cols << qid(c);
    db_.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                 .arg(qid(kOrders), cols.join(QStringLiteral(", ")),
                      QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
             values);
}

OrderNumber OrderRows::saveNew(qint64 counter, const QString& widthOf, const std::function<void()>& check,
                               const std::function<QVariantList(const QString& number)>& values,
                               const std::function<void(const OrderNumber&)>& effect)
{
    OrderNumber result;
    // One unit: when it loses a conflict with another desk it is run again as a whole, the check
    // and the numbering included.
    db_.writeTransaction([&] {
        result = OrderNumber();
        if (check)
            check();
        // Another desk may have the number: the shared routine goes on at the first number nobody
        // has, however far this desk's counter lags; a number given back meanwhile is tried again,
        // and only tries that keep getting nowhere end the unit. After a refusal the numbers are as
        // wide as the one refused.
        QString width = widthOf;
        QString number;
        NumberedInsert row;
        row.text = [&](qint64 n) { return paddedNumber(n, int(width.size())); };
        row.insert = [&](const QString& text) {
            number = text;
            insert(values(text));
        };
        row.firstFree = [&](qint64 n) {
            width = number;
            return nextFreeNumber(db_, kOrders, kNumber, int(width.size()), n);
        };
        row.failure = QStringLiteral("不能为工程申请单取得工单编号（%1一再被当作重复编号），单据没有保存。");
        const qint64 next = insertUnderFreeNumber(db_, counter, row);
        result.number = number;
        result.counter = next;
        if (effect)
            effect(result);
    });
    return result;
}

QVariant OrderRows::bindDate(const QDate& d) const
{
    if (!dateTimes_)
        return db_.bindDate(d);
    return d.isValid() ? db_.bindDateTime(QDateTime(d, QTime(0, 0))) : QVariant();
}

QDate OrderRows::readDate(const QVariant& v) const
{
    return dateTimes_ ? Db::readDateTime(v).date() : Db::readDate(v);
}

} // namespace tv::workorders
