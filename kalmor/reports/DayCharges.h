#pragma once
// The server's charges by day: its table 收费资料 dates a charge by 续费日期.

#include "DayTree.h"

namespace tv::kalmor {

class DayCharges : public fees::ChargeDayTable {
public:
    explicit DayCharges(Db& db) : fees::ChargeDayTable(db) {}

protected:
    QString table() const override { return QStringLiteral("收费资料"); }
    QString dayColumn() const override { return QStringLiteral("续费日期"); }
    QString numberColumn() const override { return QStringLiteral("收费编号"); }
};

} // namespace tv::kalmor
