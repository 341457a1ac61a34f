/*
 * Reads, totals and deletes the charges of the data file for the day view and the statistics
 * window. Deletions go through the shared day table, which calls back with the number deleted so
 * that the log row is written before the transaction ends. Statistics take one set of totals for a
 * period, shape it into rows and flatten these into cells, whose order must match the column
 * names.
 */
#include "DesktopCharges.h"

#include "Db.h"
#include "OperatorLog.h"

#include <QSet>

namespace tv::dunsel {

namespace {
const QString kCharges = QStringLiteral("收费资料");
const QString kDay = QStringLiteral("收费日期");
const QString kOperator = QStringLiteral("操作员");
} // namespace

void DesktopDayCharges::log(const QString& who, const QString& action)
{
    appendLogRow(db(), who, action, true);
}

// The log row is written from the callback, once the count is known. If it fails, the deletion is
// undone too: with an operator name too long for the log, no charge is lost.
int DesktopDayCharges::removeLogged(const fees::DayNode& node, const QString& who)
{
    return remove(node, [&](int n) { log(who, fees::nodeDeletionLog(node, n)); });
}

int DesktopDayCharges::removeAllLogged(const QString& who)
{
    return removeAll([&](int n) { log(who, fees::allDeletionLog(n)); });
}

QStringList DesktopChargeStats::operators() const
{
    return fees::operatorNames(db_);
}

fees::BoundQuery DesktopChargeStats::recordsQuery(const fees::Period& p, const QString& who) const
{
    fees::BoundQuery q;
    q.sql = QStringLiteral("SELECT * FROM %1 WHERE (%2 BETWEEN ? AND ?)").arg(qid(kCharges), qid(kDay));
    // Binds follow the order of the question marks: first day, last day, then the operator if one
    // is added below. BETWEEN includes both ends.
    q.binds << db_.bindDate(fees::firstChargeDay(p.start)) << db_.bindDate(fees::lastChargeDay(p.end));
    if (!who.isEmpty() && who != kAllOperators) {
        q.sql += QStringLiteral(" AND %1 = ?").arg(qid(kOperator));
        q.binds << who;
    }
    // A whole order (by day, then receipt number), so the list viewer's pages, read one at a
    // time, neither repeat nor skip a charge.
    q.sql += QStringLiteral(" ORDER BY %1, %2").arg(qid(kDay), qid(QStringLiteral("收费编号")));
    return q;
}

fees::PeriodTotals DesktopChargeStats::totals(const fees::Period& p) const
{
    // The order of the two sum columns matters: row() reads the first as paid and the second as
    // discount.
    return fees::periodTotals(db_, {kCharges, kDay, kOperator, {QStringLiteral("实缴合计"), QStringLiteral("优惠金额")}}, p);
}

namespace {

DesktopStatsRow row(const QString& who, const QString& period, const fees::ChargeTotals& t, const QString& remark)
{
    return {who, period, t.count, t.sums.value(0), t.sums.value(1), remark};
}

} // namespace

QList<DesktopStatsRow> DesktopChargeStats::byOperator(const fees::Period& p, const QStringList& operators) const
{
    const QString label = fees::periodLabel(p);
    const fees::PeriodTotals t = totals(p);
    // The rows come from the names the charges carry (an operator deleted since keeps his row),
    // so they add up to the total row.
    QList<DesktopStatsRow> rows;
    // An operator without charges still gets a row with count 0. In the tests' May, counts of 0,
    // 2, 1 and 1 give the total of 4, the last being a deleted operator's who is not in the given
    // list.
    for (const auto& [name, totals] : fees::totalsByName(t, operators))
        rows.append(row(name, label, totals, QStringLiteral("操作员收费记录")));
    rows.append(row(kAllOperators, label, t.all, QStringLiteral("所有操作员收费记录")));
    return rows;
}

std::optional<DesktopStatsRow> DesktopChargeStats::wholePeriod(const fees::Period& p) const
{
    const fees::PeriodTotals t = totals(p);
    // No row at all, rather than a row of zeros, lets the caller tell an empty period apart.
    if (t.all.count == 0)
        return std::nullopt;
    return row(kAllOperators, fees::periodLabel(p), t.all, QStringLiteral("按操作员统计收费记录"));
}

QStringList DesktopChargeStats::columnNames()
{
    return {QStringLiteral("操作员"), QStringLiteral("  起  始  时  间 "), QStringLiteral("记录数量"),
            QStringLiteral("实 缴 合 计"), QStringLiteral("优 惠 金 额"), QStringLiteral("说    明")};
}

QVariantList DesktopChargeStats::cells(const QList<DesktopStatsRow>& rows)
{
    // One flat list, six cells to a row in the order of columnNames(): five rows give 30 cells.
    QVariantList c;
    for (const DesktopStatsRow& r : rows)
        c << r.who << r.period << r.count << r.paid.toString() << r.discount.toString() << r.remark;
    return c;
}

} // namespace tv::dunsel
