/*
 * Builds the date ranges the day view shows and turns a range into SQL on an edition's table.
 * Listing and deleting a node share condition(), so both select rows by the same test. Table and
 * column names come from the subclass and pass through qid, while dates travel as bound values.
 */
#include "DayTree.h"

#include "Db.h"
#include "Transaction.h"

namespace tv::fees {

QList<DayNode> monthNodes(const QDate& today)
{
    QList<DayNode> nodes;
    QDate first(today.year(), today.month(), 1);
    // The month ends on the day before the next month's first, whatever its length: 1 February
    // 2024 gives 1 March, then back to 29 February.
    nodes.append({QStringLiteral("本月收费记录"), first, first.addMonths(1).addDays(-1)});
    // Stops at today, so a charge dated later this month is reached only through the month node.
    for (QDate d = first; d <= today; d = d.addDays(1))
        nodes.append({QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()), d, d});
    return nodes;
}

QString ChargeDayTable::condition(const DayNode& node, QVariantList* binds) const
{
    const QString day = qid(dayColumn());
    if (node.from == node.to) {
        *binds << db_.bindDate(node.from);
        return QStringLiteral("(%1 = ?)").arg(day);
    }
    *binds << db_.bindDate(node.from) << db_.bindDate(node.to);
    return QStringLiteral("(%1 BETWEEN ? AND ?)").arg(day);
}

QString ChargeDayTable::query(const DayNode& node, QVariantList* binds) const
{
    // A whole order (by day, then receipt number), so the list viewer's pages, read one at a
    // time, neither repeat nor skip a charge.
    return QStringLiteral("SELECT * FROM %1 WHERE %2 ORDER BY %3, %4")
        .arg(qid(table()), condition(node, binds), qid(dayColumn()), qid(numberColumn()));
}

int ChargeDayTable::remove(const DayNode& node, const std::function<void(int)>& alsoWrite)
{
    QVariantList binds;
    Transaction tx(db_);
    int n = db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(qid(table()), condition(node, &binds)), binds);
    // An empty std::function would throw when called. The commit waits for this write, so both are
    // stored together.
    if (alsoWrite)
        alsoWrite(n);
    tx.commit();
    return n;
}

int ChargeDayTable::removeAll(const std::function<void(int)>& alsoWrite)
{
    Transaction tx(db_);
    int n = db_.execute(QStringLiteral("DELETE FROM %1").arg(qid(table())));
    if (alsoWrite)
        alsoWrite(n);
    tx.commit();
    return n;
}

QString nodeDeletionLog(const DayNode& node, int removed)
{
    const QString f = QStringLiteral("yyyy-MM-dd");
    // A day gives 2024-05-07, a month 2024-05-01至2024-05-31.
    const QString days = node.from == node.to ? node.from.toString(f)
                                              : node.from.toString(f) + QStringLiteral("至") + node.to.toString(f);
    return QStringLiteral("删除%1的收费记录%2条").arg(days).arg(removed);
}

QString allDeletionLog(int removed)
{
    return QStringLiteral("删除所有收费记录%1条").arg(removed);
}

} // namespace tv::fees
