/*
 * Lists the current month's charge days as nodes and turns a node into the query or the delete
 * over its charges. Both go through the same condition, so a delete picks rows by the same date
 * test as the list.
 */
#include "DayCharges.h"

#include "Db.h"
#include "Transaction.h"

namespace tv::fees {

namespace {
const QString kCharges = QStringLiteral("收费资料");
}

QList<DayNode> monthNodes(const QDate& today)
{
    QList<DayNode> nodes;
    QDate first(today.year(), today.month(), 1);
    // The month node is open: its test has no upper bound, so it also takes charges dated after
    // today, which no day node covers. On 3 March the list is this node, then 1, 2 and 3 March.
    nodes.append({QStringLiteral("本月收费记录"), first, true});
    for (QDate d = first; d <= today; d = d.addDays(1))
        nodes.append({QStringLiteral("%1月%2日").arg(d.month()).arg(d.day()), d, false});
    return nodes;
}

QString DayCharges::condition(const DayNode& node, QVariantList* binds) const
{
    *binds << db_.bindDate(node.from);
    return QStringLiteral("(%1 %2 ?)").arg(qid(QStringLiteral("续费日期")), node.open ? QStringLiteral(">=") : QStringLiteral("="));
}

QString DayCharges::query(const DayNode& node, QVariantList* binds) const
{
    return QStringLiteral("SELECT * FROM %1 WHERE %2").arg(qid(kCharges), condition(node, binds));
}

int DayCharges::remove(const DayNode& node)
{
    QVariantList binds;
    Transaction tx(db_);
    int n = db_.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(qid(kCharges), condition(node, &binds)), binds);
    tx.commit();
    return n;
}

int DayCharges::removeAll()
{
    Transaction tx(db_);
    int n = db_.execute(QStringLiteral("DELETE FROM %1").arg(qid(kCharges)));
    tx.commit();
    return n;
}

} // namespace tv::fees
