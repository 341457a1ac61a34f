#include "ChargePeriod.h"

#include "ContainsSearch.h"
#include "Db.h"
#include "MoneySql.h"

#include <QSet>
#include <QSqlQuery>

namespace tv::fees {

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

QStringList operatorNames(Db& db)
{
    // In the order the operators were added: SQLite would otherwise walk the name's key.
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(qid(QStringLiteral("Name")), qid(QStringLiteral("SysUser")));
    if (db.isLocal())
        sql += QStringLiteral(" ORDER BY rowid");
    QSqlQuery r = db.exec(sql);
    QStringList out;
    while (r.next()) {
        QString n = r.value(0).toString();
        if (!n.isEmpty())
            out << n;
    }
    return out;
}

namespace {

// An exact sum of a money column. PostgreSQL adds NUMERIC exactly; SQLite holds the amounts as
// binary doubles, so each is first made a whole number of 1/10,000 yuan and those are added.
QString moneySum(const Db& db, const QString& column)
{
    if (db.isLocal())
        return QStringLiteral("SUM(%1)").arg(sqliteMoneyUnits(qid(column)));
    return QStringLiteral("SUM(%1)").arg(qid(column));
}

Money readSum(const Db& db, const QVariant& v)
{
    if (db.isLocal())
        return Money::fromUnits(v.isNull() ? 0 : v.toLongLong());
    return Db::readMoney(v); // Null (no rows) is 0
}

} // namespace

PeriodTotals periodTotals(Db& db, const ChargeColumns& columns, const Period& p)
{
    QString amounts = QStringLiteral("COUNT(*)");
    for (const QString& a : columns.amounts)
        amounts += QStringLiteral(", ") + moneySum(db, a);
    QVariantList bounds;
    const QString span = dateSpanCondition(db, columns.table, qid(columns.day), columns.day, firstChargeDay(p.start),
                                           lastChargeDay(p.end), bounds);
    // SQLite would otherwise group by walking the operator's index, fetching the charges one by
    // one in its order; a pass over the period and a sort of its few names is much quicker.
    const QString who = qid(columns.byOperator);
    const QString groupBy = db.isLocal() ? QStringLiteral("+") + who : who;
    QSqlQuery g = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE (%4) GROUP BY %5")
                              .arg(who, amounts, qid(columns.table), span, groupBy),
                          bounds);
    // The period's total adds the groups' exact sums, so it is what a sum over the period would
    // give, without a second pass over it: every charge counted, also those of an operator who is
    // no operator any more, or of none.
    PeriodTotals out;
    out.all.sums = QList<Money>(columns.amounts.size());
    while (g.next()) {
        ChargeTotals group;
        group.count = g.value(1).toInt();
        for (int i = 0; i < columns.amounts.size(); ++i)
            group.sums << readSum(db, g.value(2 + i));
        out.all.count += group.count;
        for (int i = 0; i < columns.amounts.size(); ++i)
            out.all.sums[i] += group.sums[i];
        if (!g.value(0).isNull())
            out.byOperator.insert(g.value(0).toString(), group);
    }
    return out;
}

QList<QPair<QString, ChargeTotals>> totalsByName(const PeriodTotals& totals, const QStringList& operators)
{
    QHash<QString, ChargeTotals> groups = totals.byOperator;
    ChargeTotals unnamed = totals.all;
    for (const ChargeTotals& g : std::as_const(totals.byOperator)) {
        unnamed.count -= g.count;
        for (int i = 0; i < unnamed.sums.size() && i < g.sums.size(); ++i)
            unnamed.sums[i] -= g.sums[i];
    }
    if (unnamed.count > 0) {
        ChargeTotals& blank = groups[QString()];
        if (blank.sums.isEmpty())
            blank.sums = QList<Money>(unnamed.sums.size());
        blank.count += unnamed.count;
        for (int i = 0; i < unnamed.sums.size(); ++i)
            blank.sums[i] += unnamed.sums[i];
    }
    QStringList order;
    QSet<QString> seen;
    for (const QString& name : operators) {
        if (!seen.contains(name)) {
            seen.insert(name);
            order << name;
        }
    }
    QStringList others;
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        if (!seen.contains(it.key()) && it->count > 0)
            others << it.key();
    }
    others.sort();
    if (others.removeOne(QString()))
        others << QString(); // the charges naming none come last
    order << others;
    QList<QPair<QString, ChargeTotals>> rows;
    for (const QString& name : std::as_const(order))
        rows.append({name, groups.value(name)});
    return rows;
}

} // namespace tv::fees
