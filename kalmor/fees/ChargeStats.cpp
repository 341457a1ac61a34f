#include "ChargeStats.h"

#include "ContainsSearch.h"
#include "Db.h"

#include <QHash>
#include <QSqlQuery>

namespace tv::fees {

namespace {

const QString kCharges = QStringLiteral("收费资料");

QString dayColumn() { return qid(QStringLiteral("续费日期")); }

} // namespace

Period periodOption(int index, const QDateTime& now, const Period& current)
{
    const QDate today = now.date();
    QDate first, last;
    switch (index) {
    case 1:
        first = QDate(today.year(), today.month(), 1);
        last = first.addMonths(1).addDays(-1);
        break;
    case 2:
        first = QDate(today.year(), (today.month() - 1) / 3 * 3 + 1, 1);
        last = first.addMonths(3).addDays(-1);
        break;
    case 3:
        first = QDate(today.year(), 1, 1);
        last = QDate(today.year(), 12, 31);
        break;
    default:
        return current;
    }
    return {QDateTime(first, QTime(0, 0)), QDateTime(last, QTime(23, 59))};
}

QString periodLabel(const Period& p)
{
    const QString f = QStringLiteral("yy年MM月dd日");
    return p.start.date().toString(f) + QStringLiteral("至") + p.end.date().toString(f);
}

QDate firstChargeDay(const QDateTime& start)
{
    // Charge dates carry no time of day: the period covers whole days, its first one included
    // whatever hour the start picker shows.
    return start.date();
}

QDate lastChargeDay(const QDateTime& end)
{
    return end.date();
}

QStringList ChargeStats::collectors() const
{
    // In the order the operators were added: SQLite would otherwise walk the name's key.
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(qid(QStringLiteral("Name")), qid(QStringLiteral("SysUser")));
    if (db_.isLocal())
        sql += QStringLiteral(" ORDER BY rowid");
    QSqlQuery r = db_.exec(sql);
    QStringList out;
    while (r.next()) {
        QString n = r.value(0).toString();
        if (!n.isEmpty())
            out << n;
    }
    return out;
}

BoundQuery ChargeStats::recordsQuery(const Period& p, const QString& collector) const
{
    BoundQuery q;
    q.sql = QStringLiteral("SELECT * FROM %1 WHERE (%2 BETWEEN ? AND ?)").arg(qid(kCharges), dayColumn());
    q.binds << db_.bindDate(firstChargeDay(p.start)) << db_.bindDate(lastChargeDay(p.end));
    if (!collector.isEmpty() && collector != kAllCollectors) {
        q.sql += QStringLiteral(" AND %1 = ?").arg(qid(QStringLiteral("收费员")));
        q.binds << collector;
    }
    // A whole order (by day, then receipt number), so the list viewer's pages, read one at a
    // time, neither repeat nor skip a charge.
    q.sql += QStringLiteral(" ORDER BY %1, %2").arg(dayColumn(), qid(QStringLiteral("收费编号")));
    return q;
}

namespace {

// An exact sum of a money column. PostgreSQL adds NUMERIC exactly; SQLite holds the amounts as
// binary doubles, so each is first made a whole number of 1/10,000 yuan and those are added.
QString moneySum(const Db& db, const QString& column)
{
    if (db.isLocal())
        return QStringLiteral("SUM(CAST(ROUND(%1 * 10000) AS INTEGER))").arg(qid(column));
    return QStringLiteral("SUM(%1)").arg(qid(column));
}

Money readSum(const Db& db, const QVariant& v)
{
    if (db.isLocal())
        return Money::fromUnits(v.isNull() ? 0 : v.toLongLong());
    return Db::readMoney(v); // Null (no rows) is 0
}

void readAmounts(const Db& db, const QSqlQuery& r, int first, StatsRow& row)
{
    row.count = r.value(first).toInt();
    row.mainFee = readSum(db, r.value(first + 1));
    row.extFee = readSum(db, r.value(first + 2));
    row.lateFee = readSum(db, r.value(first + 3));
    row.total = readSum(db, r.value(first + 4));
}

} // namespace

QList<StatsRow> ChargeStats::byCollector(const Period& p, const QStringList& collectors) const
{
    const QString label = periodLabel(p);
    QList<StatsRow> rows;
    QHash<QString, int> at;
    for (const QString& c : collectors) {
        if (at.contains(c))
            continue;
        at.insert(c, int(rows.size()));
        rows.append({c, label, 0, {}, {}, {}, {}, QStringLiteral("收费员收费记录")});
    }
    const QString amounts = QStringLiteral("COUNT(*), %1, %2, %3, %4")
                                .arg(moneySum(db_, QStringLiteral("主机费")), moneySum(db_, QStringLiteral("分机费")),
                                     moneySum(db_, QStringLiteral("滞纳金")), moneySum(db_, QStringLiteral("合计")));
    QVariantList bounds;
    const QString span = dateSpanCondition(db_, kCharges, dayColumn(), QStringLiteral("续费日期"), firstChargeDay(p.start),
                                           lastChargeDay(p.end), bounds);

    // One grouped pass. The collectors' rows are their groups; names that are no operator's get
    // no row. The total is the period's own, every charge of it counted: also those of a
    // collector who is no operator any more, or of none. It adds the groups' exact sums (whole
    // ten-thousandths on SQLite, NUMERIC on PostgreSQL), so it is what a sum over the period
    // would give, without a second pass over it.
    StatsRow sum{kAllCollectors, label, 0, {}, {}, {}, {}, QStringLiteral("所有收费员收费记录")};
    // SQLite would otherwise group by walking the collector's index, fetching the charges one by
    // one in its order; a pass over the period and a sort of its few names is much quicker.
    const QString collector = qid(QStringLiteral("收费员"));
    const QString groupBy = db_.isLocal() ? QStringLiteral("+") + collector : collector;
    QSqlQuery g = db_.exec(
        QStringLiteral("SELECT %1, %2 FROM %3 WHERE (%4) GROUP BY %5").arg(collector, amounts, qid(kCharges), span, groupBy),
        bounds);
    while (g.next()) {
        StatsRow group;
        readAmounts(db_, g, 1, group);
        sum.count += group.count;
        sum.mainFee += group.mainFee;
        sum.extFee += group.extFee;
        sum.lateFee += group.lateFee;
        sum.total += group.total;
        if (g.value(0).isNull())
            continue;
        auto it = at.constFind(g.value(0).toString());
        if (it != at.constEnd())
            readAmounts(db_, g, 1, rows[*it]);
    }
    rows.append(sum);
    return rows;
}

std::optional<StatsRow> ChargeStats::ofCollector(const Period& p, const QString& collector) const
{
    QList<StatsRow> rows = byCollector(p, {collector});
    StatsRow row = rows.first();
    if (row.count == 0)
        return std::nullopt;
    row.remark = QStringLiteral("按收费员统计收费记录");
    return row;
}

QStringList ChargeStats::columnNames()
{
    return {QStringLiteral("收费员"), QStringLiteral("  起  始  时  间 "), QStringLiteral("记录数量"),
            QStringLiteral("主机维护费"), QStringLiteral("分机维护费"), QStringLiteral("滞纳金"),
            QStringLiteral("实收合计"), QStringLiteral("说    明")};
}

QVariantList ChargeStats::cells(const QList<StatsRow>& rows)
{
    QVariantList c;
    for (const StatsRow& r : rows)
        c << r.collector << r.period << r.count << r.mainFee.toString() << r.extFee.toString() << r.lateFee.toString()
          << r.total.toString() << r.remark;
    return c;
}

} // namespace tv::fees
