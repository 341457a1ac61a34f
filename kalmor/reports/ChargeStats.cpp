/*
 * Builds the charge statistics and the query behind the record list. byCollector has periodTotals
 * do the summing and turns the result into rows; ofCollector picks one of those rows, and cells
 * flattens them for the table. Amounts and cells are matched by position, so the summed columns,
 * fill, columnNames and cells must keep the same order.
 */
#include "ChargeStats.h"

#include "Db.h"

#include <QSet>

namespace tv::kalmor {

using namespace fees;

namespace {

const QString kCharges = QStringLiteral("收费资料");

QString dayColumn() { return qid(QStringLiteral("续费日期")); }

// Sums 0 to 3 follow the column list byCollector passes to periodTotals; changing that list means
// changing these indexes.
void fill(StatsRow& row, const ChargeTotals& t)
{
    row.count = t.count;
    row.mainFee = t.sums.value(0);
    row.extFee = t.sums.value(1);
    row.lateFee = t.sums.value(2);
    row.total = t.sums.value(3);
}

} // namespace

QStringList ChargeStats::collectors() const
{
    return operatorNames(db_);
}

BoundQuery ChargeStats::recordsQuery(const Period& p, const QString& collector) const
{
    BoundQuery q;
    // BETWEEN takes in both ends, so charges dated on the first or the last day belong to the
    // period.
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

QList<StatsRow> ChargeStats::byCollector(const Period& p, const QStringList& collectors) const
{
    const QString label = periodLabel(p);
    const PeriodTotals totals =
        periodTotals(db_,
                     {kCharges, QStringLiteral("续费日期"), QStringLiteral("收费员"),
                      {QStringLiteral("主机费"), QStringLiteral("分机费"), QStringLiteral("滞纳金"), QStringLiteral("合计")}},
                     p);
    // The rows come from the names the charges carry, so they add up to the total row.
    QList<StatsRow> rows;
    for (const auto& [c, t] : totalsByName(totals, collectors)) {
        StatsRow row{c, label, 0, {}, {}, {}, {}, QStringLiteral("收费员收费记录")};
        fill(row, t);
        rows.append(row);
    }
    StatsRow sum{kAllCollectors, label, 0, {}, {}, {}, {}, QStringLiteral("所有收费员收费记录")};
    fill(sum, totals.all);
    rows.append(sum);
    return rows;
}

std::optional<StatsRow> ChargeStats::ofCollector(const Period& p, const QString& collector) const
{
    // The asked name comes first even without charges, and the total row is always there, so
    // first() has a row to read; a count of 0 means he collected nothing.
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
    // Eight cells a row in the order of columnNames, so row n starts at cell 8 * n.
    QVariantList c;
    for (const StatsRow& r : rows)
        c << r.collector << r.period << r.count << r.mainFee.toString() << r.extFee.toString() << r.lateFee.toString()
          << r.total.toString() << r.remark;
    return c;
}

} // namespace tv::kalmor
