#pragma once
// The charges of a period: the records query (all collectors or one) and the statistics table,
// one row per collector with the number of charges and the sums of the four amounts, then a
// total row over the whole period. Charge dates carry no time of day, so the period's bounds
// compare as dates: its first and its last day are both in, whatever the pickers' hours.

#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <optional>

namespace tv {
class Db;
}

namespace tv::fees {

inline const QString kAllCollectors = QStringLiteral("所有收费员");

struct Period {
    QDateTime start, end;
};

// The period options: 1 this month, 2 this quarter, 3 this year (from 00:00 of the first day to
// 23:59 of the last); 0 (custom) leaves the period as it is.
Period periodOption(int index, const QDateTime& now, const Period& current);
// "yy年MM月dd日至yy年MM月dd日".
QString periodLabel(const Period& p);
// The charge dates the period covers, both ends included.
QDate firstChargeDay(const QDateTime& start);
QDate lastChargeDay(const QDateTime& end);

struct StatsRow {
    QString collector, period;
    int count = 0;
    Money mainFee, extFee, lateFee, total;
    QString remark;
};

struct BoundQuery {
    QString sql;
    QVariantList binds;
};

class ChargeStats {
public:
    explicit ChargeStats(Db& db) : db_(db) {}

    // The operators' names in table order (empty names left out).
    QStringList collectors() const;
    // Every column of the period's charges; one collector's only when `collector` names one
    // (neither empty nor "所有收费员").
    BoundQuery recordsQuery(const Period& p, const QString& collector) const;
    // One row per collector in the given order, then the total row of every charge of the period
    // (those by names not among the collectors too).
    QList<StatsRow> byCollector(const Period& p, const QStringList& collectors) const;
    // The statistics of one named collector; nullopt when he has no charge in the period.
    std::optional<StatsRow> ofCollector(const Period& p, const QString& collector) const;

    static QStringList columnNames();
    // The cells of the table, row after row.
    static QVariantList cells(const QList<StatsRow>& rows);

private:
    Db& db_;
};

} // namespace tv::fees
