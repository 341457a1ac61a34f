#pragma once
// The desktop's charge statistics "收费记录表": the shared window over the data file's charges,
// per operator with the sums of 实缴合计 and 优惠金额; the detail list in the desktop list viewer,
// the table in the list printer's preview.

#include "ChargeStatsDialog.h"

#include <functional>

namespace tv {
class Db;
}

namespace tv::dunsel {

class fRPDangBanVuzEvuz : public fees::ChargeStatsDialog {
    Q_OBJECT
public:
    explicit fRPDangBanVuzEvuz(std::function<Db*()> data, QWidget* parent = nullptr);

protected:
    QStringList operatorNames() override;
    fees::BoundQuery recordsQuery(const fees::Period& p, const QString& who) override;
    void showRecords(const fees::BoundQuery& q, const QString& title) override;
    void setViewerTitle(const QString& title) override;
    std::optional<QVariantList> statistics(const fees::Period& p, const QString& who,
                                           const QStringList& operators) override;
    QStringList columnNames() const override;
    void printTable(const QStringList& names, const QVariantList& cells, const QString& title) override;
    void reportError(const std::exception& e) override;

private:
    Db& data() const;
    std::function<Db*()> data_;
};

} // namespace tv::dunsel
