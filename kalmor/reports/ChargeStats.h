#pragma once
// The server's charges of a period: the records query (all collectors or one) and the statistics
// table, one row per collector with the number of charges and the sums of the four amounts, then
// a total row over the whole period.

#include "ChargePeriod.h"

#include <optional>

namespace tv::kalmor {

inline const QString kAllCollectors = QStringLiteral("所有收费员");

struct StatsRow {
    QString collector, period;
    int count = 0;
    Money mainFee, extFee, lateFee, total;
    QString remark;
};

class ChargeStats {
public:
    explicit ChargeStats(Db& db) : db_(db) {}

    // The operators' names in table order (empty names left out).
    QStringList collectors() const;
    // Every column of the period's charges; one collector's only when `collector` names one
    // (neither empty nor "所有收费员").
    fees::BoundQuery recordsQuery(const fees::Period& p, const QString& collector) const;
    // One row per collector in the given order, then one per other name the period's charges
    // carry (a collector no longer among the operators; an empty name for charges naming none),
    // then the total row of every charge of the period: the rows add up to it.
    QList<StatsRow> byCollector(const fees::Period& p, const QStringList& collectors) const;
    // The statistics of one named collector; nullopt when he has no charge in the period.
    std::optional<StatsRow> ofCollector(const fees::Period& p, const QString& collector) const;

    static QStringList columnNames();
    // The cells of the table, row after row.
    static QVariantList cells(const QList<StatsRow>& rows);

private:
    Db& db_;
};

} // namespace tv::kalmor
