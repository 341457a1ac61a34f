#include "ChargeStats.h"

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
    // A charge dated d counts from d 00:00: a start later that day leaves the day out.
    return start.time() == QTime(0, 0) ? start.date() : start.date().addDays(1);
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
    return q;
}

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
    // One pass over the period's charges; the sums are exact (an empty amount counts as 0).
    QSqlQuery r = db_.exec(QStringLiteral("SELECT %1, %2, %3, %4, %5 FROM %6 WHERE (%7 BETWEEN ? AND ?)")
                               .arg(qid(QStringLiteral("收费员")), qid(QStringLiteral("主机费")), qid(QStringLiteral("分机费")),
                                    qid(QStringLiteral("滞纳金")), qid(QStringLiteral("合计")), qid(kCharges), dayColumn()),
                           {db_.bindDate(firstChargeDay(p.start)), db_.bindDate(lastChargeDay(p.end))});
    while (r.next()) {
        auto it = at.constFind(r.value(0).toString());
        if (r.value(0).isNull() || it == at.constEnd())
            continue;
        StatsRow& row = rows[*it];
        ++row.count;
        row.mainFee += Db::readMoney(r.value(1));
        row.extFee += Db::readMoney(r.value(2));
        row.lateFee += Db::readMoney(r.value(3));
        row.total += Db::readMoney(r.value(4));
    }
    StatsRow sum{kAllCollectors, label, 0, {}, {}, {}, {}, QStringLiteral("所有收费员收费记录")};
    for (const StatsRow& row : rows) {
        sum.count += row.count;
        sum.mainFee += row.mainFee;
        sum.extFee += row.extFee;
        sum.lateFee += row.lateFee;
        sum.total += row.total;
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
