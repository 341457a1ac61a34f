#pragma once
// The desktop's charges (收费资料 of the data file: 收费日期, 操作员, 实缴合计, 优惠金额) as its day
// view and its charge statistics read them, without windows. Every deletion writes its
// operator-log row in the same transaction as the deletion itself.

#include "ChargePeriod.h"
#include "DayTree.h"

#include <optional>

namespace tv {
class Db;
}

namespace tv::dunsel {

inline const QString kAllOperators = QStringLiteral("所有操作员");

class DesktopDayCharges : public fees::ChargeDayTable {
public:
    explicit DesktopDayCharges(Db& db) : ChargeDayTable(db) {}

    // Deletes a node's charges and logs it for the operator `who` ("删除2003-05-01的收费记录3条"),
    // as one transaction; the number deleted.
    int removeLogged(const fees::DayNode& node, const QString& who);
    // Deletes every charge of every month and logs it, as one transaction; the number deleted.
    int removeAllLogged(const QString& who);

protected:
    QString table() const override { return QStringLiteral("收费资料"); }
    QString dayColumn() const override { return QStringLiteral("收费日期"); }
    QString numberColumn() const override { return QStringLiteral("收费编号"); }

private:
    void log(const QString& who, const QString& action);
};

struct DesktopStatsRow {
    QString who, period;
    int count = 0;
    Money paid, discount; // sums of 实缴合计 and 优惠金额
    QString remark;
};

class DesktopChargeStats {
public:
    explicit DesktopChargeStats(Db& db) : db_(db) {}

    // The operators' names in the order they were added.
    QStringList operators() const;
    // Every column of the period's charges (its first and last day included); one operator's
    // only when `who` names one (neither empty nor "所有操作员").
    fees::BoundQuery recordsQuery(const fees::Period& p, const QString& who) const;
    // One row per operator in the given order ("操作员收费记录"), then the total row of every
    // charge of the period ("所有操作员", "所有操作员收费记录"): also those of an operator deleted
    // since.
    QList<DesktopStatsRow> byOperator(const fees::Period& p, const QStringList& operators) const;
    // The statistics when one operator is chosen: a single row over every charge of the period,
    // whoever took it ("所有操作员", "按操作员统计收费记录"); nullopt when the period has none.
    std::optional<DesktopStatsRow> wholePeriod(const fees::Period& p) const;

    static QStringList columnNames();
    // The cells of the table, row after row; the sums as "0.00".
    static QVariantList cells(const QList<DesktopStatsRow>& rows);

private:
    fees::PeriodTotals totals(const fees::Period& p) const;
    Db& db_;
};

} // namespace tv::dunsel
