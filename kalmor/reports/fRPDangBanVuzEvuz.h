#pragma once
// The server's charge statistics: the shared window over the server's charges, per collector
// with the four amounts; lists and prints through the fee context and the report hooks.

#include "ChargeStatsDialog.h"

namespace tv::kalmor {

class fRPDangBanVuzEvuz : public fees::ChargeStatsDialog {
    Q_OBJECT
public:
    explicit fRPDangBanVuzEvuz(QWidget* parent = nullptr);

protected:
    QStringList operatorNames() override;
    fees::BoundQuery recordsQuery(const fees::Period& p, const QString& who) override;
    void showRecords(const fees::BoundQuery& q, const QString& title) override;
    void setViewerTitle(const QString& title) override;
    std::optional<QVariantList> statistics(const fees::Period& p, const QString& who, const QStringList& operators) override;
    QStringList columnNames() const override;
    void printTable(const QStringList& names, const QVariantList& cells, const QString& title) override;
    void reportError(const std::exception& e) override;
};

} // namespace tv::kalmor
